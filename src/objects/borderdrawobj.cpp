#include "objects/borderdrawobj.h"

#include "objects/drawmaskobj.h"
#include "objects/materialsize.h"
#include "platform/archive.h"
#include "platform/lzmablock.h"

namespace {

constexpr int kThumbSide = 200;
constexpr int kPreviewSide = 800;

enum class Depth { Color32, Gray8 };

void convert(Image& image, Depth depth)
{
    if (depth == Depth::Gray8)
        image.ConvertToGray();
    else
        image.ConvertTo32Bit();
}

// One (flag, block) pair. On reading a zero flag leaves the image as it was.
void serializeFlagged(Archive& ar, Image& image, Depth depth, int maxSide)
{
    if (ar.IsStoring()) {
        const int32_t present = image.IsValid() ? 1 : 0;
        ar.WriteInt(present);
        if (present) {
            image.ConvertTo32Bit();
            WriteImageBlock(ar, image);
        }
        return;
    }
    if (ar.ReadInt() == 0)
        return;
    ReadImageBlock(ar, image, maxSide);
    convert(image, depth);
}

// Reading side of serializeFlagged, with the block unpacked later by `blocks`.
void readFlagged(Archive& ar, DeferredImageBlocks& blocks, Image& image, Depth depth, int maxSide)
{
    if (ar.ReadInt() == 0)
        return;
    blocks.Read(ar, image, maxSide, BlockZero::EmptyImage, [depth](Image& read) { convert(read, depth); });
}

// The size of the first present layer: a border may lack any of them.
const Image* firstPresent(std::initializer_list<const Image*> layers)
{
    for (const Image* layer : layers) {
        if (layer->IsValid())
            return layer;
    }
    return nullptr;
}

} // namespace

CBorderDrawObj::~CBorderDrawObj()
{
    DestroyImages();
}

void CBorderDrawObj::SerializeThumbnail(Archive& ar)
{
    if (ar.IsStoring()) {
        m_imgThumb.ConvertTo32Bit();
        WriteImageBlock(ar, m_imgThumb);
    } else {
        ReadImageBlock(ar, m_imgThumb, blockside::kThumbnail);
        m_imgThumb.ConvertTo32Bit();
    }
}

void CBorderDrawObj::SerializePreviews(Archive& ar)
{
    serializeFlagged(ar, m_imgOverlayPreview, Depth::Color32, blockside::kPreview);
    serializeFlagged(ar, m_imgUnderlayPreview, Depth::Color32, blockside::kPreview);
    serializeFlagged(ar, m_imgShapePreview, Depth::Gray8, blockside::kPreview);
}

void CBorderDrawObj::SerializeMaterial(Archive& ar)
{
    if (ar.IsStoring()) {
        m_imgOverlay.ConvertTo32Bit();
        m_imgUnderlay.ConvertTo32Bit();
        m_imgShape.ConvertTo32Bit();
        BuildThumbnail();
        BuildPreviews();
        SerializeThumbnail(ar);
        SerializePreviews(ar);
        ar.WriteString(CDrawMaskObj::Signature());
        serializeFlagged(ar, m_imgOverlay, Depth::Color32, blockside::kFull);
        serializeFlagged(ar, m_imgUnderlay, Depth::Color32, blockside::kFull);
        serializeFlagged(ar, m_imgShape, Depth::Gray8, blockside::kFull);
        return;
    }
    // Up to seven LZMA blocks follow one another; unpacking them is most of reading a border, so
    // they are read first and unpacked side by side. What a damaged file leaves is what reading
    // them one by one left: the pictures before the damage read, the damaged one empty.
    DeferredImageBlocks blocks;
    try {
        blocks.Read(ar, m_imgThumb, blockside::kThumbnail, BlockZero::EmptyImage,
                    [](Image& thumb) { thumb.ConvertTo32Bit(); });
        readFlagged(ar, blocks, m_imgOverlayPreview, Depth::Color32, blockside::kPreview);
        readFlagged(ar, blocks, m_imgUnderlayPreview, Depth::Color32, blockside::kPreview);
        readFlagged(ar, blocks, m_imgShapePreview, Depth::Gray8, blockside::kPreview);
        if (ar.ReadString() != CDrawMaskObj::Signature()) {
            blocks.Unpack();
            CDrawMaskObj::ReportBadFormat();
            return;
        }
        readFlagged(ar, blocks, m_imgOverlay, Depth::Color32, blockside::kFull);
        readFlagged(ar, blocks, m_imgUnderlay, Depth::Color32, blockside::kFull);
        readFlagged(ar, blocks, m_imgShape, Depth::Gray8, blockside::kFull);
    } catch (...) {
        blocks.Unpack();
        throw;
    }
    blocks.Unpack();
}

void CBorderDrawObj::BuildThumbnail()
{
    // The composition starts from the underlay. A border without one still gets a thumbnail: the
    // overlay is laid on a transparent picture of its own size.
    const Image* base = firstPresent({&m_imgUnderlay, &m_imgOverlay, &m_imgShape});
    m_imgThumb.Destroy();
    if (!base)
        return;
    Image a;
    if (m_imgUnderlay.IsValid()) {
        a = m_imgUnderlay;
        a.ConvertTo32Bit();
    } else {
        a.Create(base->Width(), base->Height(), 32);
    }
    Image b = m_imgOverlay;
    Image c = m_imgShape;
    c.ConvertToGray();

    const QSize size = LongerSideSize(a.Width(), a.Height(), kThumbSide);
    if (size.isEmpty())
        return;
    a.Stretch(size.width(), size.height());
    b.Stretch(size.width(), size.height());
    c.Stretch(size.width(), size.height());
    b.ConvertTo32Bit();
    a.CombineImage(b, 0, 0, 100);
    if (c.IsValid())
        a.AlphaFromGrayImage(c);
    m_imgThumb = a;
}

void CBorderDrawObj::BuildPreviews()
{
    m_imgOverlayPreview = m_imgOverlay;
    m_imgUnderlayPreview = m_imgUnderlay;
    m_imgShapePreview = m_imgShape;
    // The previews take the overlay's aspect; without an overlay the next present layer's.
    const Image* base = firstPresent({&m_imgOverlay, &m_imgUnderlay, &m_imgShape});
    if (!base)
        return;
    const QSize size = LongerSideSize(base->Width(), base->Height(), kPreviewSide);
    if (size.isEmpty())
        return;
    m_imgOverlayPreview.SmoothStretch(size.width(), size.height());
    m_imgUnderlayPreview.SmoothStretch(size.width(), size.height());
    m_imgShapePreview.SmoothStretch(size.width(), size.height());
}

void CBorderDrawObj::DestroyImages()
{
    m_imgThumb.Destroy();
    m_imgOverlayPreview.Destroy();
    m_imgUnderlayPreview.Destroy();
    m_imgShapePreview.Destroy();
    m_imgOverlay.Destroy();
    m_imgUnderlay.Destroy();
    m_imgShape.Destroy();
}
