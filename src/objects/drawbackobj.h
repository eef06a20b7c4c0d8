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

    /// Makes the material file the background.
    void LoadMaterialFile(const QString& path);
    void FreeResources() override;

    QString m_strFilePath;  // full path of the material file; empty = no background
    Image m_imgThumb;       // 200-pixel thumbnail
    Image m_imgPreview;     // 800-pixel preview: canvas and thumbnail drawing
    Image m_imgFull;        // full resolution, loaded for printing
    Image m_imgPrint;       // the full image at the page's 300-dpi size, for one print call
    QString m_extname;      // image extension of the material (".jpg", ".png" ...)
};
