#pragma once
// What the seal (with the calendar parts) and the word-art object share: they show a material image
// set — the preview on the canvas and in thumbnails, the full image at 300 dpi — through the
// display and print pipelines. Each keeps its own descriptor, folders and resource rules.

#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>

#include "objects/drawobj.h"
#include "platform/image.h"

class CMaterialPictureObj : public CDrawObj {
public:
    /// Makes the object show a material: thumbnail and preview, the aspect, the initial placement on
    /// the canvas's current page and the display image. A preview that cannot be read gives the
    /// aspect 1 (a square).
    void LoadMaterialFile(const QString& path);

    /// Loading: the extension string, then the thumbnail; storing: the extension and the thumbnail
    /// at 32 bits. Archive errors propagate.
    void SerializeThumbnailFile(Archive& ar);
    /// The preview in either direction; touches nothing in the archive.
    void SerializePreviewFile(Archive& ar);
    /// Thumbnail, preview, then the full image M + E.
    void SerializeImageData(Archive& ar);

    void RenderImage() override;
    /// Reloads the material at full resolution (after FreeResources) and draws the 300-dpi
    /// rendering at the shown rectangle: of an object far larger than the page, the part on it.
    void DrawForPrint(QPainter& painter, int x, int y) override;
    void DrawScaled(QPainter& painter, int x, int y, CCanvas* canvas) override;
    void DrawOnView(QPainter& painter, int originX, int originY, CCanvas* canvas) override;
    /// Thumbnail and preview and the aspect; no placement, no rendering.
    void LoadResources() override;

    QString m_strFilePath;     // full path of the material file (stored form)
    float m_fFullRatio = 0.0f; // width / height of the full image, set when it is loaded for printing
    Image m_imgDisplay;        // the rendered picture: canvas, thumbnails, print sheet
    Image m_imgPrint;          // 300-dpi rendering, for one print call
    Image m_imgPreview;        // 800-pixel preview, the source of the display image
    Image m_imgThumb;          // 200-pixel thumbnail
    Image m_imgFull;           // full resolution, loaded for printing
    QString m_strExt;          // image extension of the material

protected:
    CMaterialPictureObj();

    /// Whether the material file may be opened at all.
    virtual bool MayOpenMaterial() const { return true; }
    /// Reads the material file with the routine; false when it is missing, damaged (its images are
    /// then emptied) or may not be opened.
    bool ReadMaterial(const std::function<void(Archive&)>& routine);
    /// Copies the base fields, the five images (those with pixels) and the material fields.
    void CopyMaterialTo(CMaterialPictureObj& target) const;

private:
    /// Reloads the material whole and renders the part of the 300-dpi picture that `area` (see
    /// RenderPrintPipeline) shows into m_imgPrint, lying at `at`; false when it could not be made.
    bool LoadFullResolution(const QRect& area, QPoint& at);
};
