#include "objects/borderdrawobj.h"

#include "objects/drawmaskobj.h"
#include "objects/materialsize.h"
#include "platform/archive.h"
#include "platform/lzmablock.h"
#include "platform/threadpool.h"

#include <array>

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

// The full layers, in the stream's order. Each is an LZMA block of its own and unpacking them is
// most of reading a border, so they are read first and unpacked side by side. A damaged block
// still leaves the layers before it read, as when they are read one by one.
void readFullLayers(Archive& ar, const std::array<Image*, 3>& images, const std::array<Depth, 3>& depths)
{
    std::array<PackedImageBlock, 3> blocks;
    std::array<bool, 3> present{};
    int read = 0;
    const auto unpack = [&] {
        threads::Run(read, [&](int i) {
            if (!present[i])
                return;
            UnpackImageBlock(blocks[i], *images[i], blockside::kFull);
            convert(*images[i], depths[i]);
        });
    };
    try {
        for (; read < 3; ++read) {
            if (ar.ReadInt() == 0)
                continue;
            images[read]->Destroy();
            ReadPackedImageBlock(ar, blocks[read]);
            present[read] = true;
        }
    } catch (...) {
        unpack();
        throw;
    }
    unpack();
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
    }
    SerializeThumbnail(ar);
    SerializePreviews(ar);
    if (ar.IsStoring()) {
        ar.WriteString(CDrawMaskObj::Signature());
    } else if (ar.ReadString() != CDrawMaskObj::Signature()) {
        CDrawMaskObj::ReportBadFormat();
        return;
    }
    if (ar.IsStoring()) {
        serializeFlagged(ar, m_imgOverlay, Depth::Color32, blockside::kFull);
        serializeFlagged(ar, m_imgUnderlay, Depth::Color32, blockside::kFull);
        serializeFlagged(ar, m_imgShape, Depth::Gray8, blockside::kFull);
    } else {
        readFullLayers(ar, {&m_imgOverlay, &m_imgUnderlay, &m_imgShape},
                       {Depth::Color32, Depth::Color32, Depth::Gray8});
    }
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
