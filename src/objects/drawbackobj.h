#pragma once
// The page background: a background material stretched over the whole page. Every page holds one
// by value; it is not in the page's object list.

#include <QString>

#include "objects/drawobj.h"
#include "platform/image.h"

class CDrawBackObj : public CDrawObj {
public:
    CDrawBackObj() = default;
    ~CDrawBackObj() override;

    /// The "DrawObj" string, then the "BackObj" string (path below the background folder and the
    /// image extension). Loading takes the material file when the "BackObj" root is found.
    void Serialize(Archive& ar) override;

    /// Makes the material file the background: its extension and thumbnail, then the preview; with
    /// a preview and a current page on the canvas the object covers that page.
    void LoadMaterialFile(const QString& path);
    /// Loading: the extension string into m_extname and the thumbnail; storing: the extension and
    /// the thumbnail at 32 bits. Archive errors propagate.
    void SerializeThumbnailFile(Archive& ar);
    /// The preview in either direction; touches nothing in the archive.
    void SerializePreviewFile(Archive& ar);

    /// Rereads thumbnail and preview from the material file; frame and photo rectangles := object.
    void LoadResources() override;
    void FreeResources() override;
    /// The preview stretched over the page on the canvas; only a 32-bit preview is drawn.
    void DrawOnView(QPainter& painter, int originX, int originY, CCanvas* canvas) override;
    /// The canvas's page colour, then the preview (any depth), at the application zoom.
    void DrawScaled(QPainter& painter, int x, int y, CCanvas* canvas) override;
    /// The full image at 300 dpi over m_wi x m_hei, which must be the printed page's own size: the
    /// page sets them before it calls this (CPageObj keeps them equal to its size after reading).
    void DrawForPrint(QPainter& painter, int x, int y) override;

    QString m_strFilePath; // full path of the material file; empty = no background
    Image m_imgThumb;      // 200-pixel thumbnail
    Image m_imgPreview;    // 800-pixel preview: canvas and thumbnail drawing
    Image m_imgFull;       // full resolution, loaded for printing
    Image m_imgPrint;      // the full image at the page's 300-dpi size, for one print call
    QString m_extname;     // image extension of the material (".jpg", ".png" ...)

private:
    /// Reads the material file with the thumbnail and, when `withPreview`, the preview routine.
    /// False when the file is missing or damaged.
    bool ReadMaterial(bool withPreview);
    void LoadFullImage();
    void BuildPrintImage();
};
