#pragma once
// A texture pattern of the "pattern\" folder: the pattern file's path, its image extension and its
// three pictures. Used only for the time of one operation (the texture picker's thumbnails, a text's
// texture fill); it is never placed on a page and reports the base's class.

#include <QString>

#include "objects/drawobj.h"
#include "platform/image.h"

class CDrawPatternObj : public CDrawObj {
public:
    CDrawPatternObj() = default;
    ~CDrawPatternObj() override = default;

    /// Sets the path and reads the thumbnail and the preview; a missing or damaged pattern file
    /// leaves the extension and both images empty.
    void LoadMaterialFile(const QString& path);
    /// Loading: the extension string, then the thumbnail beside the pattern file. Storing: the
    /// extension string, and the thumbnail saved at 32 bits. Archive errors propagate.
    void SerializeThumbnailFile(Archive& ar);
    /// The preview file in either direction; touches nothing in the archive.
    void SerializePreviewFile(Archive& ar);
    /// Sets the path and reads the full image, always path + ".jpg" whatever the extension.
    void LoadFullImage(const QString& path);
    /// The "DrawObj" string, then "PatternObj" with the path below the pattern folder.
    void Serialize(Archive& ar) override;

    QString patternpath; // full path of the pattern file (stored form)
    Image m_imgPreview;  // M + ".s" + E
    Image m_imgThumb;    // M + ".t" + E
    Image m_imgFull;     // M + ".jpg"
    QString m_strExt;    // E, with its point
};
