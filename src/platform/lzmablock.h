#pragma once
// LZMA image blocks: unpacked size (int32), packed size (int32), the five LZMA property bytes and
// the packed data. Raw LZMA1 with lc 3, lp 0, pb 2, dictionary 1 << 24, nice length 32, no end
// marker; readers accept data with or without an end marker.

#include <QByteArray>
#include <QHash>
#include <QList>

#include <cstdint>
#include <functional>

class Archive;
class Image;

namespace lzma {

/// Result codes in the LzmaLib numbering (0 OK, 1 data error, 2 memory, 7 output EOF, ...).
enum Code {
    SZ_OK = 0,
    SZ_ERROR_DATA = 1,
    SZ_ERROR_MEM = 2,
    SZ_ERROR_UNSUPPORTED = 4,
    SZ_ERROR_PARAM = 5,
    SZ_ERROR_INPUT_EOF = 6,
    SZ_ERROR_OUTPUT_EOF = 7,
};

/// Compresses `in`; on success fills `packed` and the five `props` bytes. The output is never
/// truncated: a payload that does not shrink is still stored whole.
int Compress(const QByteArray& in, QByteArray* packed, QByteArray* props);
/// Decompresses exactly `unpackedSize` bytes.
int Uncompress(const QByteArray& packed, const QByteArray& props, int64_t unpackedSize, QByteArray* out);

/// Largest unpacked payload a reader accepts.
constexpr int64_t kMaxUnpackedSize = (int64_t(1) << 30) + 1024;

} // namespace lzma

/// What a packed size of 0 (no image stored; nothing follows the two sizes) reads as.
enum class BlockZero {
    EmptyImage, // the image stays empty
    BlankImage, // thumbnails: a blank all-zero 200 x 200 32-bit image
};

/// Compresses image blocks of a file side by side before the file is written. The images that
/// will be written are added first; CompressAll packs them over the thread pool; while the batch
/// lives on this thread, WriteImageBlock takes the packed bytes of an added image from it (any
/// other image is packed as it is written). The bytes written are exactly those of packing each
/// block in turn: the same payload always packs the same way.
class ImageBlockBatch {
public:
    ImageBlockBatch();
    ~ImageBlockBatch();
    ImageBlockBatch(const ImageBlockBatch&) = delete;
    ImageBlockBatch& operator=(const ImageBlockBatch&) = delete;

    /// An image that will be written as a block (empty images are left out).
    void Add(const Image& image);
    /// Packs the added images.
    void CompressAll();

    struct Packed {
        int code = 0;
        QByteArray packed;
        QByteArray props;
    };
    /// The batch active on this thread, or null.
    static ImageBlockBatch* Active();
    /// The packed form of a payload packed by CompressAll; null when it was not added.
    const Packed* Find(const QByteArray& payload) const;

private:
    QList<QByteArray> m_payloads;
    QHash<QByteArray, Packed> m_packed;
    ImageBlockBatch* m_previous = nullptr;
};

/// Longest side, in pixels, that a block may declare for what it holds. Thumbnails and previews are
/// made at fixed sizes (100 or 200 pixels, 800 pixels), so a block that declares far more is refused
/// before its pixels are unpacked: a small file cannot ask for gigabytes.
namespace blockside {
constexpr int kThumbnail = 1024; // page, album and material thumbnails
constexpr int kPreview = 4096;   // material and photo previews
constexpr int kFull = 0;         // full images: only the image limit (Image::kMaxPixels)
} // namespace blockside

/// Writes `image` (converted to 32 bits on a copy) as one block. When compression fails nothing is
/// written and ArchiveException(BadData) is raised, so the save fails as a whole instead of leaving
/// a stream that readers would misread. An empty image is written as the two sizes 0 and nothing
/// else, which every reader takes as "no image stored".
void WriteImageBlock(Archive& ar, const Image& image);
/// Reads one block into `image`. Returns the LZMA result code (SZ_OK when the image was rebuilt,
/// and for a block with no image stored; SZ_ERROR_DATA when the payload is not a usable image or
/// declares a side longer than `maxSide`, 0 for no limit but the image limit); archive-level
/// problems (truncation, lying sizes) raise ArchiveException. On any failure the image is left
/// empty, except for the blank thumbnail case. The block is always read whole.
int ReadImageBlock(Archive& ar, Image& image, int maxSide, BlockZero zero = BlockZero::EmptyImage);
/// A block read from the archive but not unpacked yet. Reading is cheap and must follow the
/// stream's order; unpacking is the work, and blocks read one after another may be unpacked side
/// by side.
struct PackedImageBlock {
    int32_t unpacked = 0;
    int32_t packedSize = 0; // 0: no image stored
    QByteArray props;
    QByteArray packed;
};
/// The reading half of ReadImageBlock: raises ArchiveException as it does.
void ReadPackedImageBlock(Archive& ar, PackedImageBlock& block);
/// The unpacking half of ReadImageBlock, with its results.
int UnpackImageBlock(const PackedImageBlock& block, Image& image, int maxSide,
                     BlockZero zero = BlockZero::EmptyImage);
/// Blocks read one after another from an archive and unpacked later, side by side: reading a
/// block is cheap and must follow the stream, unpacking it is the work. Each image is emptied when
/// its block is read (as ReadImageBlock does) and rebuilt by Unpack, which then applies the block's
/// own finishing step (a conversion, say). A block whose reading raised is left out, so after an
/// ArchiveException the caller unpacks what was read before it, as reading block by block would
/// have left it.
class DeferredImageBlocks {
public:
    void Read(Archive& ar, Image& image, int maxSide, BlockZero zero = BlockZero::EmptyImage,
              std::function<void(Image&)> finish = {});
    /// Unpacks every block read since the last call.
    void Unpack();

private:
    struct Item {
        Image* image = nullptr;
        int maxSide = 0;
        BlockZero zero = BlockZero::EmptyImage;
        std::function<void(Image&)> finish;
        PackedImageBlock block;
    };
    QList<Item> m_items;
};
/// A block of a full image: only the image limit applies.
inline int ReadImageBlock(Archive& ar, Image& image, BlockZero zero = BlockZero::EmptyImage)
{
    return ReadImageBlock(ar, image, blockside::kFull, zero);
}
