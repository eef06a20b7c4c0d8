#pragma once
// Word-art: ready-made lettering stored as a picture material in the "font\" folder. The twin of
// the seal object, except that freeing its resources keeps the display image, so it still shows on
// the canvas after a print call or after its page's images were freed.

#include <QString>

#include "objects/drawobj.h"
#include "platform/image.h"

class CDrawFontObj : public CDrawObj {
    DECLARE_SERIAL(CDrawFontObj)
public:
    CDrawFontObj();
    ~CDrawFontObj() override;

    /// The "DrawObj" string, then "FontObj" with "sealpath", the path below the word-art folder.
    /// Reading loads no image.
    void Serialize(Archive& ar) override;

    /// Makes the object show a material: thumbnail and preview, the aspect, the initial placement on
    /// the canvas's current page and the display image. A preview that cannot be read gives the
    /// aspect 1 (a square).
    void LoadMaterialFile(const QString& path);
    /// Copies every field and the five images (those with pixels) into another word-art object.
    void CopyTo(CDrawFontObj& target) const;

    /// Loading: the extension string, then the thumbnail; storing: the extension and the
    /// thumbnail at 32 bits. Archive errors propagate.
    void SerializeThumbnailFile(Archive& ar);
    /// The preview in either direction; touches nothing in the archive.
    void SerializePreviewFile(Archive& ar);
    /// Thumbnail, preview, then the full image M + E.
    void SerializeImageData(Archive& ar);

    void RenderImage() override;
    /// Reloads the material at full resolution and draws the 300-dpi rendering at the shown
    /// rectangle; the display image survives.
    void DrawForPrint(QPainter& painter, int x, int y) override;
    void DrawScaled(QPainter& painter, int x, int y, CCanvas* canvas) override;
    void DrawOnView(QPainter& painter, int originX, int originY, CCanvas* canvas) override;
    /// Thumbnail and preview and the aspect; no placement, no rendering.
    void LoadResources() override;
    /// Frees the print image, preview, thumbnail and full image; the display image stays.
    void FreeResources() override;

    QString m_strFilePath;     // full path of the material file (stored form)
    float m_fFullRatio = 0.0f; // width / height of the full image, set when it is loaded for printing
    Image m_imgDisplay;        // the rendered picture: canvas and thumbnails
    Image m_imgPrint;          // 300-dpi rendering, for one print call
    Image m_imgPreview;        // 800-pixel preview, the source of the display image
    Image m_imgThumb;          // 200-pixel thumbnail
    Image m_imgFull;           // full resolution, loaded for printing
    QString m_strExt;          // image extension of the material

private:
    template <class Routine> bool ReadMaterial(Routine routine);
    void LoadFullResolution();
    void BuildPrintImage();
};
