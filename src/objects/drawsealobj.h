#pragma once
// A picture made from a seal or calendar-part material: a decoration stamp ("seal\"), a month block
// ("months\"), a year block ("years\") or a month background ("monthsback\"). The same class is the
// item of the layout-print sheet, which fills its preview with a rendered page.

#include <QString>

#include "objects/drawobj.h"
#include "platform/image.h"

class CDrawSealObj : public CDrawObj {
    DECLARE_SERIAL(CDrawSealObj)
public:
    CDrawSealObj();
    ~CDrawSealObj() override;

    /// The material folder of a kind (0 seal, 1 months, 2 years, 3 month backgrounds); empty for
    /// any other kind.
    static QString FolderOfKind(int typemask);

    /// The "DrawObj" string, then "SealObj": the path below the kind's folder (the whole path for
    /// kinds outside 0..3) and the kind. Reading loads no image.
    void Serialize(Archive& ar) override;

    /// Makes the object show a material: thumbnail and preview, the aspect, the initial placement on
    /// the canvas's current page and the display image. A material whose preview cannot be read
    /// gets the aspect 1 (a square).
    void LoadMaterialFile(const QString& path);
    /// Copies every field and the five images (those with pixels) into another seal object.
    void CopyTo(CDrawSealObj& target) const;

    /// Loading: the extension string, then the thumbnail; storing: the extension and the
    /// thumbnail at 32 bits. Archive errors propagate.
    void SerializeThumbnailFile(Archive& ar);
    /// The preview in either direction; touches nothing in the archive.
    void SerializePreviewFile(Archive& ar);
    /// Thumbnail, preview, then the full image M + E.
    void SerializeImageData(Archive& ar);

    void RenderForView(CSheetView* view) override;
    void RenderImage() override;
    /// Reloads the material at full resolution (freeing every image first, the display image
    /// included) and draws the 300-dpi rendering at the shown rectangle.
    void DrawForPrint(QPainter& painter, int x, int y) override;
    void DrawScaled(QPainter& painter, int x, int y, CCanvas* canvas) override;
    void DrawOnView(QPainter& painter, int originX, int originY, CCanvas* canvas) override;
    void DrawOnSheet(QPainter& painter, QPoint origin, CSheetView* view) override;
    /// Thumbnail and preview and the aspect; no placement, no rendering.
    void LoadResources() override;
    /// Frees all five images, the display image included.
    void FreeResources() override;

    QString m_strFilePath;     // full path of the material file (stored form)
    float m_fFullRatio = 0.0f; // width / height of the full image, set when it is loaded for printing
    int m_typemask = 0;        // kind, see FolderOfKind
    Image m_imgDisplay;        // the rendered picture: canvas, thumbnails, print sheet
    Image m_imgPrint;          // 300-dpi rendering, for one print call
    Image m_imgPreview;        // 800-pixel preview, the source of the display image
    Image m_imgThumb;          // 200-pixel thumbnail
    Image m_imgFull;           // full resolution, loaded for printing
    QString m_strExt;          // image extension of the material

private:
    /// Reads the material file with the given routine; false when the file is missing, damaged or
    /// its path came from a file with a kind that has no folder.
    template <class Routine> bool ReadMaterial(Routine routine);
    void LoadFullResolution();
    void BuildPrintImage();

    // Set when a path was read from a file under a kind without a folder: such a path is kept for
    // writing back but never opened, so a file cannot point the program outside the library.
    bool m_bForeignPath = false;
};
