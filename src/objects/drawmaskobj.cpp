/*
 * Reads and writes mask material files as a thumbnail block, a preview block, the signature string
 * and a full-size block, always in that order. Writing first rebuilds the thumbnail and preview
 * from the full mask, so the three stored images always agree. Reading turns the preview and the
 * full mask to grey, and stops before the full block when the signature differs. QuietReports
 * instances form a per-thread stack that ReportBadFormat consults: while one lives, a bad
 * signature is counted instead of shown.
 */
#include "objects/drawmaskobj.h"

#include "objects/materialsize.h"
#include "platform/archive.h"
#include "platform/lzmablock.h"
#include "platform/prompts.h"

namespace {

// Longer side, in pixels, that the thumbnail and preview are resized to.
constexpr int kThumbSide = 200;
constexpr int kPreviewSide = 800;

// Innermost QuietReports of this thread; null means reports are shown as message boxes.
thread_local CDrawMaskObj::QuietReports* t_quiet = nullptr;

} // namespace

// Pushes this guard and remembers the one it hides. Guards must therefore end in reverse order of
// creation, as scoped locals do.
CDrawMaskObj::QuietReports::QuietReports() : m_previous(t_quiet)
{
    t_quiet = this;
}

CDrawMaskObj::QuietReports::~QuietReports()
{
    // Pops back to the outer guard, which resumes counting; its own count was never touched by
    // reports made while this one lived.
    t_quiet = m_previous;
}

CDrawMaskObj::~CDrawMaskObj()
{
    FreeResources();
}

const QString& CDrawMaskObj::Signature()
{
    static const QString signature = QStringLiteral("Cobaltreed");
    return signature;
}

void CDrawMaskObj::ReportBadFormat()
{
    if (t_quiet) {
        // Only the innermost guard counts, so a caller reading Count() sees just the reports made
        // since its own guard began.
        ++t_quiet->m_count;
        return;
    }
    prompts::messageBox(QStringLiteral("Error Format!"), QStringLiteral("Error!"), prompts::Ok,
                        prompts::Error);
}

void CDrawMaskObj::SerializeThumbnail(Archive& ar)
{
    if (ar.IsStoring()) {
        m_imgThumb.ConvertTo32Bit();
        WriteImageBlock(ar, m_imgThumb);
    } else {
        // A block that does not decode leaves the image empty; the reader carries on.
        ReadImageBlock(ar, m_imgThumb, blockside::kThumbnail);
    }
}

void CDrawMaskObj::SerializePreview(Archive& ar)
{
    if (ar.IsStoring()) {
        m_imgPreview.ConvertTo32Bit();
        WriteImageBlock(ar, m_imgPreview);
    } else {
        ReadImageBlock(ar, m_imgPreview, blockside::kPreview);
        m_imgPreview.ConvertToGray();
    }
}

void CDrawMaskObj::SerializeImageData(Archive& ar)
{
    // The write order here must match the read order below: thumbnail, preview, signature, then
    // full mask.
    if (ar.IsStoring()) {
        m_imgFull.ConvertTo32Bit();
        MakeThumbnail();
        MakePreview();
        SerializeThumbnail(ar);
        SerializePreview(ar);
        ar.WriteString(Signature());
        WriteImageBlock(ar, m_imgFull);
        return;
    }
    SerializeThumbnail(ar);
    SerializePreview(ar);
    // Thumbnail and preview are already read at this point. A mismatch leaves m_imgFull exactly as
    // it was before the call.
    if (ar.ReadString() != Signature()) {
        ReportBadFormat();
        return;
    }
    ReadImageBlock(ar, m_imgFull, blockside::kFull);
    m_imgFull.ConvertToGray();
}

void CDrawMaskObj::MakeThumbnail()
{
    m_imgThumb = m_imgFull;
    const QSize size = LongerSideSize(m_imgThumb.Width(), m_imgThumb.Height(), kThumbSide);
    // An empty computed size skips the resize, so the thumbnail stays a full-size copy.
    if (!size.isEmpty())
        m_imgThumb.Stretch(size.width(), size.height());
    m_imgThumb.ConvertTo32Bit();
}

void CDrawMaskObj::MakePreview()
{
    m_imgPreview = m_imgFull;
    const QSize size = LongerSideSize(m_imgPreview.Width(), m_imgPreview.Height(), kPreviewSide);
    if (!size.isEmpty())
        m_imgPreview.SmoothStretch(size.width(), size.height());
    m_imgPreview.ConvertTo32Bit();
}

void CDrawMaskObj::FreeResources()
{
    m_imgPreview.Destroy();
    m_imgThumb.Destroy();
    m_imgFull.Destroy();
}
