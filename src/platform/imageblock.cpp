// The LZMA image block: how an image is stored inside an archive.
#include "platform/archive.h"
#include "platform/image.h"
#include "platform/lzmablock.h"
#include "platform/lzmadecoder.h"
#include "platform/threadpool.h"

#include <QtEndian>

#include <cstring>
#include <new>
#include <vector>

namespace {

// Bytes of the payload header and masks, enough to know the payload's real size.
constexpr int kPayloadHead = 52;
// The smallest payload: header, masks, one row of one DWORD, position.
constexpr int64_t kMinPayload = kPayloadHead + 4 + 8;
// Largest packed size a writer can produce for the largest payload.
constexpr int64_t kMaxPackedSize = lzma::kMaxUnpackedSize + lzma::kMaxUnpackedSize / 3 + 128;

thread_local ImageBlockBatch* t_batch = nullptr;

} // namespace

ImageBlockBatch::ImageBlockBatch() : m_previous(t_batch)
{
    t_batch = this;
}

ImageBlockBatch::~ImageBlockBatch()
{
    t_batch = m_previous;
}

ImageBlockBatch* ImageBlockBatch::Active()
{
    return t_batch;
}

namespace {

// The payload a block of `image` holds: the image at 32 bits; empty when there is none to store.
QByteArray blockPayload(const Image& image)
{
    Image copy = image;
    if (!copy.ConvertTo32Bit() ||
        Image::PayloadSize(copy.Width(), copy.Height(), 32) > lzma::kMaxUnpackedSize)
        return QByteArray();
    return copy.ToPayload();
}

} // namespace

void ImageBlockBatch::Add(const Image& image)
{
    if (!image.IsValid())
        return;
    const QByteArray payload = blockPayload(image);
    if (!payload.isEmpty() && !m_packed.contains(payload)) {
        m_packed.insert(payload, Packed());
        m_payloads.append(payload);
    }
}

void ImageBlockBatch::CompressAll()
{
    std::vector<Packed> results(m_payloads.size());
    threads::Run(static_cast<int>(m_payloads.size()), [&](int i) {
        Packed& r = results[i];
        r.code = lzma::Compress(m_payloads[i], &r.packed, &r.props);
    });
    for (qsizetype i = 0; i < m_payloads.size(); ++i)
        m_packed[m_payloads[i]] = std::move(results[i]);
    m_payloads.clear();
}

const ImageBlockBatch::Packed* ImageBlockBatch::Find(const QByteArray& payload) const
{
    if (!m_payloads.isEmpty())
        return nullptr; // not packed yet
    const auto it = m_packed.constFind(payload);
    return it == m_packed.constEnd() ? nullptr : &*it;
}

void WriteImageBlock(Archive& ar, const Image& image)
{
    if (!image.IsValid()) {
        ar.WriteInt(0);
        ar.WriteInt(0);
        return;
    }
    Image copy = image;
    if (!copy.ConvertTo32Bit())
        throw ArchiveException(ArchiveException::BadData, "图像无法转换");
    if (Image::PayloadSize(copy.Width(), copy.Height(), 32) > lzma::kMaxUnpackedSize)
        throw ArchiveException(ArchiveException::BadData, "图像太大，无法保存");
    const QByteArray payload = copy.ToPayload();
    if (payload.isEmpty())
        throw ArchiveException(ArchiveException::BadData, "图像无法压缩");
    const ImageBlockBatch* batch = ImageBlockBatch::Active();
    QByteArray packed;
    QByteArray props;
    int code = lzma::SZ_OK;
    if (const ImageBlockBatch::Packed* done = batch ? batch->Find(payload) : nullptr) {
        code = done->code;
        packed = done->packed;
        props = done->props;
    } else {
        code = lzma::Compress(payload, &packed, &props);
    }
    if (code != lzma::SZ_OK || packed.size() > kMaxPackedSize)
        throw ArchiveException(ArchiveException::BadData, "图像无法压缩");
    ar.WriteInt(static_cast<int32_t>(payload.size()));
    ar.WriteInt(static_cast<int32_t>(packed.size()));
    ar.WriteBytes(props);
    ar.WriteBytes(packed);
}

void ReadPackedImageBlock(Archive& ar, PackedImageBlock& block)
{
    block = PackedImageBlock();
    const int32_t unpacked = ar.ReadInt();
    const int32_t packedSize = ar.ReadInt();
    if (packedSize == 0)
        return; // no image stored; nothing else belongs to the block
    if (unpacked < 0 || unpacked > lzma::kMaxUnpackedSize || packedSize < 0 || packedSize > kMaxPackedSize)
        throw ArchiveException(ArchiveException::BadData, "图像数据块的大小无效");
    ar.Require(5 + int64_t(packedSize));
    block.props = ar.ReadBytes(5);
    block.packed = ar.ReadBytes(packedSize);
    block.unpacked = unpacked;
    block.packedSize = packedSize;
}

int ReadImageBlock(Archive& ar, Image& image, int maxSide, BlockZero zero)
{
    image.Destroy();
    PackedImageBlock block;
    ReadPackedImageBlock(ar, block);
    return UnpackImageBlock(block, image, maxSide, zero);
}

void DeferredImageBlocks::Read(Archive& ar, Image& image, int maxSide, BlockZero zero,
                               std::function<void(Image&)> finish)
{
    image.Destroy();
    Item item;
    ReadPackedImageBlock(ar, item.block);
    item.image = &image;
    item.maxSide = maxSide;
    item.zero = zero;
    item.finish = std::move(finish);
    m_items.append(std::move(item));
}

void DeferredImageBlocks::Unpack()
{
    const QList<Item> items = std::move(m_items);
    m_items.clear();
    threads::Run(static_cast<int>(items.size()), [&](int i) {
        const Item& item = items[i];
        UnpackImageBlock(item.block, *item.image, item.maxSide, item.zero);
        if (item.finish)
            item.finish(*item.image);
    });
}

int UnpackImageBlock(const PackedImageBlock& block, Image& image, int maxSide, BlockZero zero)
{
    image.Destroy();
    if (block.packedSize == 0) {
        if (zero == BlockZero::BlankImage)
            image.Create(200, 200, 32);
        return lzma::SZ_OK;
    }
    const int32_t unpacked = block.unpacked;
    // From here on the block has been read whole: what follows only decides whether it holds a
    // usable image. The claimed size is trusted only once the payload's own header confirms it.
    if (unpacked < kMinPayload)
        return lzma::SZ_ERROR_DATA;
    LzmaDecoder decoder;
    int code = decoder.Start(block.packed, block.props, unpacked);
    char head[kPayloadHead];
    if (code == lzma::SZ_OK)
        code = decoder.Read(head, kPayloadHead);
    if (code != lzma::SZ_OK)
        return code;
    if (Image::PayloadSizeFromHeader(head, kPayloadHead) != unpacked)
        return lzma::SZ_ERROR_DATA;
    // Width and height of the bitmap header (offsets 4 and 8, little-endian, checked above).
    const auto headerInt = [&](int offset) { return qFromLittleEndian<int32_t>(head + offset); };
    if (maxSide > 0 && (headerInt(4) > maxSide || headerInt(8) > maxSide))
        return lzma::SZ_ERROR_DATA;

    QByteArray payload;
    try {
        payload.resize(unpacked);
    } catch (const std::bad_alloc&) {
        return lzma::SZ_ERROR_MEM;
    }
    std::memcpy(payload.data(), head, kPayloadHead);
    code = decoder.Read(payload.data() + kPayloadHead, unpacked - kPayloadHead);
    if (code == lzma::SZ_OK)
        code = decoder.Finish();
    if (code != lzma::SZ_OK)
        return code;
    if (!image.FromPayload(payload))
        return lzma::SZ_ERROR_DATA;
    return lzma::SZ_OK;
}
