// The photo check over arbitrary bytes, and its promise: every file it takes, as a photo or as a
// picture that a design or material names, loads at the size the check told. The file on disk and
// the same bytes in memory get the same verdict, and a photo is a picture.
//
// What the check does not read by design is made sound before the file is written, so that a
// failure to load is the header's: a JPEG file ends after its first scan header (its coded data,
// cut or damaged, shows grey or not at all whatever its header says), a PNG file's image data
// (also the PNG picture of an icon) is replaced by zeros stored in a zlib stream of the size its
// header needs, every chunk with a correct check sum, and a GIF's first picture gets data that
// decodes to nothing (a clear code and the end code), the file ending after it.
#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "fuzzsupport.h"
#include "platform/image.h"
#include "platform/pictureheader.h"

namespace {

// Pictures larger than this are checked, not loaded, so that a run stays quick.
constexpr int64_t kLoadPixels = int64_t(1) << 20;

uint32_t be32(const char* p)
{
    const auto* u = reinterpret_cast<const uint8_t*>(p);
    return uint32_t(u[0]) << 24 | uint32_t(u[1]) << 16 | uint32_t(u[2]) << 8 | u[3];
}

QByteArray be32Bytes(uint32_t v)
{
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(b, 4);
}

uint32_t crc32(const QByteArray& bytes)
{
    uint32_t c = 0xFFFFFFFFu;
    for (const char ch : bytes) {
        c ^= uint8_t(ch);
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

// `size` zero bytes as a zlib stream of stored blocks.
QByteArray storedZeros(int64_t size)
{
    QByteArray out("\x78\x01", 2);
    int64_t left = size;
    do {
        const int64_t n = std::min<int64_t>(left, 65535);
        left -= n;
        out += char(left == 0 ? 1 : 0);
        out += char(n & 0xFF);
        out += char(n >> 8);
        out += char(~n & 0xFF);
        out += char((~n >> 8) & 0xFF);
        out += QByteArray(qsizetype(n), 0);
    } while (left > 0);
    // The Adler-32 sum of zeros: a stays 1, b adds 1 for each byte.
    return out + be32Bytes(uint32_t(size % 65521) << 16 | 1);
}

// The bytes of filtered rows a PNG header asks for (each row a filter byte and its samples,
// interlaced pictures in seven passes); -1 when the header makes no sense or the picture is too
// large to load here.
int64_t pngRowBytes(const char* ihdr)
{
    const int64_t w = be32(ihdr);
    const int64_t h = be32(ihdr + 4);
    const int depth = uint8_t(ihdr[8]);
    const int type = uint8_t(ihdr[9]);
    const int channels = type == 2 ? 3 : type == 4 ? 2 : type == 6 ? 4 : 1;
    if (w <= 0 || h <= 0 || w > kLoadPixels || h > kLoadPixels || w * h > kLoadPixels || depth < 1 ||
        depth > 16)
        return -1;
    const auto row = [&](int64_t width) { return 1 + (width * channels * depth + 7) / 8; };
    if (ihdr[12] == 0)
        return h * row(w);
    int64_t total = 0;
    const int pass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                            {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    for (const auto& p : pass) {
        const int64_t cols = (w - p[0] + p[2] - 1) / p[2];
        const int64_t rows = (h - p[1] + p[3] - 1) / p[3];
        if (cols > 0 && rows > 0)
            total += rows * row(cols);
    }
    return total;
}

// The PNG with correct check sums, its first image data chunk holding sound data and the others
// none; bytes after the last whole chunk are kept.
QByteArray soundPng(const QByteArray& in)
{
    QByteArray out = in.left(8);
    qsizetype at = 8;
    int64_t rows = -1;
    bool first = true;
    bool dataWritten = false;
    while (at + 12 <= in.size()) {
        const int64_t length = be32(in.constData() + at);
        if (length > in.size() - at - 12)
            break;
        const QByteArray name = in.mid(at + 4, 4);
        QByteArray data = in.mid(at + 8, qsizetype(length));
        if (first && name == "IHDR" && length == 13)
            rows = pngRowBytes(data.constData());
        first = false;
        if (name == "IDAT" && rows >= 0) {
            data = dataWritten ? QByteArray() : storedZeros(rows);
            dataWritten = true;
        }
        out += be32Bytes(uint32_t(data.size())) + name + data + be32Bytes(crc32(name + data));
        at += 12 + qsizetype(length);
    }
    return out + in.mid(at);
}

// The JPEG up to the end of its first scan header (as it is when no such header is found).
QByteArray jpegHeader(const QByteArray& in)
{
    const auto byte = [&](qsizetype i) { return i < in.size() ? int(uint8_t(in[i])) : -1; };
    qsizetype at = 2;
    for (;;) {
        // Stray bytes (and 0xFF 0x00) before a marker are stepped over, as the decoder does.
        int marker = 0;
        while (marker == 0) {
            while (byte(at) >= 0 && byte(at) != 0xFF)
                ++at;
            while (byte(at) == 0xFF)
                ++at;
            marker = byte(at++);
        }
        if (marker < 0)
            break;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (at + 2 > in.size())
            break;
        const qsizetype length = byte(at) << 8 | byte(at + 1);
        if (marker == 0xDA)
            return in.left(at + length);
        at += length;
    }
    return in;
}

uint32_t le16(const QByteArray& in, qsizetype at)
{
    return uint32_t(uint8_t(in[at])) | uint32_t(uint8_t(in[at + 1])) << 8;
}

// The GIF up to its first picture's code size, then a data block of a clear code and the end code
// and the trailer (as it is when no picture is found).
QByteArray soundGif(const QByteArray& in)
{
    const auto byte = [&](qsizetype i) { return i < in.size() ? int(uint8_t(in[i])) : -1; };
    if (in.size() < 13)
        return in;
    qsizetype at = 13;
    if (in[10] & 0x80)
        at += 3 * (qsizetype(2) << (in[10] & 7));
    const auto skipBlocks = [&] {
        for (int n = byte(at++); n > 0; n = byte(at++))
            at += n;
    };
    for (;;) {
        const int introducer = byte(at++);
        if (introducer == 0x21) {
            const int label = byte(at++);
            if (label == 0xF9 || label == 0xFF)
                at += 1 + std::max(0, byte(at));
            skipBlocks();
            continue;
        }
        if (introducer != 0x2C || at + 9 > in.size())
            return in;
        const int flags = byte(at + 8);
        at += 9;
        if (flags & 0x80)
            at += 3 * (qsizetype(2) << (flags & 7));
        const int codeSize = byte(at);
        if (codeSize < 0 || codeSize > 12)
            return in;
        // Codes of codeSize + 1 bits, the first bits first.
        const uint32_t clear = uint32_t(1) << codeSize;
        const uint32_t codes = clear | (clear + 1) << (codeSize + 1);
        const int bytes = (2 * (codeSize + 1) + 7) / 8;
        QByteArray data = in.left(at + 1) + char(bytes);
        for (int i = 0; i < bytes; ++i)
            data += char(codes >> (8 * i));
        return data + char(0) + char(0x3B);
    }
}

// An icon whose first picture is a PNG file, that PNG made sound.
QByteArray soundIcon(const QByteArray& in)
{
    if (in.size() < 22)
        return in;
    const qsizetype offset = qsizetype(le16(in, 18) | le16(in, 20) << 16);
    if (offset < 22 || offset >= in.size() || !in.mid(offset).startsWith("\x89PNG"))
        return in;
    return in.left(offset) + soundPng(in.mid(offset));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init(fuzz::Scratch() + QStringLiteral("/install"));
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    switch (pictureheader::FormatOf(bytes.constData(), size_t(bytes.size()))) {
    case pictureheader::Format::Jpeg:
        bytes = jpegHeader(bytes);
        break;
    case pictureheader::Format::Png:
        bytes = soundPng(bytes);
        break;
    case pictureheader::Format::Gif:
        bytes = soundGif(bytes);
        break;
    case pictureheader::Format::Ico:
        bytes = soundIcon(bytes);
        break;
    default:
        break;
    }
    // A name that suits none of the formats: the check and the loader go by the content.
    const QString path = fuzz::Scratch() + QStringLiteral("/chosen.gif");
    if (!fuzz::Write(path, reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())))
        return 0;
    using pictureheader::Formats;
    const pictureheader::Picture photo = pictureheader::CheckFile(path, Image::kMaxPixels);
    const pictureheader::Picture picture = pictureheader::CheckFile(path, Image::kMaxPixels, Formats::Pictures);
    const auto same = [](const pictureheader::Picture& a, const pictureheader::Picture& b) {
        return a.format == b.format && a.width == b.width && a.height == b.height &&
               a.coefficientBytes == b.coefficientBytes && a.applicationBytes == b.applicationBytes &&
               a.commentBytes == b.commentBytes && a.pngOffset == b.pngOffset;
    };
    if (!same(photo, pictureheader::CheckBytes(bytes, Image::kMaxPixels)) ||
        !same(picture, pictureheader::CheckBytes(bytes, Image::kMaxPixels, Formats::Pictures)))
        fuzz::Finding("the file and its bytes in memory got different verdicts");
    if (Image::IsPictureFile(path) != bool(photo))
        fuzz::Finding("the photo check and the parser disagree");
    if (photo && !same(photo, picture))
        fuzz::Finding("a photo is not the same picture to the loaders");
    if (!picture || int64_t(picture.width) * picture.height > kLoadPixels)
        return 0;
    Image img;
    if (!img.Load(path))
        fuzz::Finding("a file taken as a picture does not load");
    if (img.Width() != picture.width || img.Height() != picture.height)
        fuzz::Finding("a picture loads at another size than its header tells");
    return 0;
}
