#pragma once
// A mask material: a grey picture whose grey value becomes the opacity of a photo (white shows it,
// black hides it), held at three sizes. Every photo embeds one; the mask panel reads thumbnails
// through a temporary one. Never put in a page's object list and never stored as an object.
//
// Mask file (".lkk" in "masks\"): the thumbnail block, the preview block, the archive string
// "Cobaltreed", the full-size block. Every image is stored with 32 bits per pixel.

#include <QString>

#include "objects/drawobj.h"
#include "platform/image.h"

class CDrawMaskObj : public CDrawObj {
public:
    CDrawMaskObj() = default;
    ~CDrawMaskObj() override;

    Image m_imgPreview; // longer side 800 pixels; 8-bit grey after reading
    Image m_imgThumb;   // longer side 200 pixels; 32 bits per pixel
    Image m_imgFull;    // full size; 8-bit grey after reading

    /// Reads or writes the thumbnail block; read as stored, without conversion.
    void SerializeThumbnail(Archive& ar);
    /// Reads or writes the preview block; a preview read becomes 8-bit grey. Follows the thumbnail.
    void SerializePreview(Archive& ar);
    /// Reads or writes a whole mask file. Writing derives the thumbnail and the preview from the full
    /// mask first. Reading a signature other than "Cobaltreed" reports "Error Format!" and leaves the
    /// full mask as it was (thumbnail and preview are already read). Archive errors propagate.
    void SerializeImageData(Archive& ar);
    /// Thumbnail := the full mask, nearest-neighbour resized to a longer side of 200, 32 bits.
    void MakeThumbnail();
    /// Preview := the full mask, smooth-resized to a longer side of 800, 32 bits.
    void MakePreview();
    /// Frees the three images.
    void FreeResources() override;

    /// The signature between the preview and the full-size block of mask and border files.
    static const QString& Signature();
    /// Reports a material file whose signature is wrong (message box "Error Format!"); while a
    /// QuietReports lives on the calling thread, only counts the report there.
    static void ReportBadFormat();

    /// Material files read ahead on a worker thread, where no message may be shown: a read that
    /// would have reported something is then done again on the page's thread.
    class QuietReports {
    public:
        QuietReports();
        ~QuietReports();
        QuietReports(const QuietReports&) = delete;
        QuietReports& operator=(const QuietReports&) = delete;
        /// Reports held back on this thread since this object was made.
        int Count() const { return m_count; }

    private:
        friend class CDrawMaskObj;
        QuietReports* m_previous;
        int m_count = 0;
    };
};
