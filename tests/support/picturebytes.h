#pragma once
// Picture files built byte by byte for the photo check's tests: JPEG segments, BMP headers, GIF,
// icon and SVG files, and files far larger than they take on disk (sparse).

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QString>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace picturebytes {

inline QByteArray be16(int v)
{
    const char b[2] = {char(v >> 8), char(v)};
    return QByteArray(b, 2);
}

inline QByteArray le16(uint32_t v)
{
    const char b[2] = {char(v), char(v >> 8)};
    return QByteArray(b, 2);
}

inline QByteArray le32(uint32_t v)
{
    const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    return QByteArray(b, 4);
}

inline QByteArray raw(std::initializer_list<int> list)
{
    QByteArray out;
    for (const int b : list)
        out += char(b);
    return out;
}

// --- JPEG ---

inline const QByteArray soi = raw({0xFF, 0xD8});
inline const QByteArray eoi = raw({0xFF, 0xD9});

/// A marker segment: 0xFF, the marker, the length (2 + the data), the data.
inline QByteArray segment(int marker, const QByteArray& data)
{
    return raw({0xFF, marker}) + be16(int(data.size()) + 2) + data;
}

/// A quantisation table `id` of 8-bit values 1.
inline QByteArray dqt(int id = 0)
{
    return segment(0xDB, QByteArray(1, char(id)) + QByteArray(64, 1));
}

/// A frame header: 8-bit precision unless given, components 1, 2 ... with the sampling factors
/// given (0xHV) and quantisation table 0.
inline QByteArray frame(int marker, int width, int height, std::vector<int> sampling, int precision = 8)
{
    QByteArray d(1, char(precision));
    d += be16(height) + be16(width) + char(sampling.size());
    for (size_t i = 0; i < sampling.size(); ++i)
        d += raw({int(i) + 1, sampling[i], 0});
    return segment(marker, d);
}

/// A frame of `count` components sampled 1x1.
inline QByteArray frame(int marker, int width, int height, int count)
{
    return frame(marker, width, height, std::vector<int>(size_t(count), 0x11));
}

/// A scan header for components 1 ... `count` with tables 0xDA (DC, AC), spectral selection and
/// successive approximation as given.
inline QByteArray scan(int count, int ss = 0, int se = 63, int ahal = 0, int tables = 0x00)
{
    QByteArray d(1, char(count));
    for (int i = 0; i < count; ++i)
        d += raw({i + 1, tables});
    d += raw({ss, se, ahal});
    return segment(0xDA, d);
}

/// A Huffman table (0x00 DC 0, 0x10 AC 0 ...) of one code of one bit, for symbol `symbol`.
inline QByteArray dht(int classAndId, int symbol = 0)
{
    QByteArray d(1, char(classAndId));
    QByteArray counts(16, 0);
    counts[0] = 1;
    return segment(0xC4, d + counts + char(symbol));
}

/// Some coded data after a scan header (zeros: every block decodes grey).
inline const QByteArray coded = QByteArray(16, 0);

/// A whole small JPEG: SOI, quantisation table, the frame and scan given, coded data, EOI.
inline QByteArray jpeg(const QByteArray& frameSegment, const QByteArray& scanSegment,
                       const QByteArray& before = QByteArray())
{
    return soi + before + dqt() + frameSegment + scanSegment + coded + eoi;
}

// --- BMP ---

/// A BMP file of `width` x `height` at `bits` per pixel with an info header of `headerSize` bytes
/// (12: the OS/2 core header), every row there (or `pixelBytes` bytes when given, for run-length
/// data), a full palette for up to 8 bits and, for compression 3 after a 40- or 64-byte header,
/// three 5-6-5 masks.
struct Bmp {
    int headerSize = 40;
    int width = 4;
    int height = 4;
    int planes = 1;
    int bits = 24;
    uint32_t compression = 0;
    uint32_t colours = 0;
    int64_t pixelBytes = -1;

    QByteArray Bytes() const
    {
        const bool core = headerSize == 12;
        const int64_t rows = (int64_t(bits) * width + 31) / 32 * 4 * (height < 0 ? -height : height);
        const int64_t pixels = pixelBytes >= 0 ? pixelBytes : rows;
        QByteArray info = le32(uint32_t(headerSize));
        if (core) {
            info += le16(uint32_t(width)) + le16(uint32_t(height)) + le16(uint32_t(planes)) +
                    le16(uint32_t(bits));
        } else {
            info += le32(uint32_t(width)) + le32(uint32_t(height)) + le16(uint32_t(planes)) +
                    le16(uint32_t(bits));
            info += le32(compression) + le32(uint32_t(pixels)) + le32(2835) + le32(2835) + le32(colours) +
                    le32(0);
            QByteArray rest(headerSize - 40, 0);
            if (headerSize >= 108) // the masks in the header
                rest = le32(0xF800) + le32(0x07E0) + le32(0x001F) + le32(0) + rest.mid(16);
            info += rest.left(headerSize - 40);
        }
        QByteArray palette;
        if (bits <= 8) {
            const uint32_t entries = colours != 0 ? colours : 1u << bits;
            for (uint32_t i = 0; i < entries; ++i)
                palette += core ? raw({int(i * 7 % 256), 100, 200}) : raw({int(i * 7 % 256), 100, 200, 0});
        }
        QByteArray masks;
        if (compression == 3 && headerSize < 108)
            masks = le32(0xF800) + le32(0x07E0) + le32(0x001F);
        const uint32_t offset = uint32_t(14 + info.size() + palette.size() + masks.size());
        QByteArray data(pixels, char(0x5A));
        return "BM" + le32(uint32_t(offset + pixels)) + le32(0) + le32(offset) + info + palette + masks +
               data;
    }
};

/// Run-length data at 8 bits for a 4 x 4 picture: each row 4 pixels of index 3, then the end.
inline QByteArray rle8Rows()
{
    QByteArray d;
    for (int y = 0; y < 4; ++y)
        d += raw({4, 3, 0, 0});
    d[d.size() - 1] = 1; // the last end of line is the end of the picture
    return d;
}

// --- GIF and SVG ---

/// A 1 x 1 GIF of one colour.
inline QByteArray smallGif()
{
    return QByteArray("GIF89a", 6) + le16(1) + le16(1) + raw({0x80, 0, 0}) + raw({255, 0, 0, 0, 0, 255}) +
           raw({0x2C}) + le16(0) + le16(0) + le16(1) + le16(1) + raw({0}) + raw({2, 2, 0x44, 0x01, 0}) +
           raw({0x3B});
}

/// A 32-byte GIF whose image descriptor claims 3767 x 56148 pixels.
inline QByteArray tallGif()
{
    return QByteArray("GIF89a", 6) + le16(1) + le16(1) + raw({0, 0, 0}) + raw({0x2C}) + le16(0) + le16(0) +
           le16(3767) + le16(56148) + raw({0}) + raw({2, 2, 0x44, 0x01, 0}) + raw({0x3B, 0, 0, 0});
}

/// A GIF of a logical screen of `screenW` x `screenH` with a global table of two colours (red,
/// blue), the blocks `before`, then a picture of `w` x `h` at (`x`, `y`) whose code size and data
/// blocks follow (`data`: code size 2, one block of two bytes, the end), then the trailer.
inline QByteArray gif(int screenW, int screenH, int x, int y, int w, int h, const QByteArray& before = QByteArray(),
                      const QByteArray& data = raw({2, 2, 0x44, 0x01, 0}))
{
    return QByteArray("GIF89a", 6) + le16(uint32_t(screenW)) + le16(uint32_t(screenH)) + raw({0x80, 0, 0}) +
           raw({255, 0, 0, 0, 0, 255}) + before + raw({0x2C}) + le16(uint32_t(x)) + le16(uint32_t(y)) +
           le16(uint32_t(w)) + le16(uint32_t(h)) + raw({0}) + data + raw({0x3B});
}

/// A 32-byte GIF whose logical screen is 3767 x 56148 pixels, without colour table, holding one
/// picture of 4 x 255 at (0, 0): Qt's reader announces 4 x 255 and paints that picture onto a canvas
/// of the screen's size, 211 million pixels. `signature` replaces "GIF89a" (six bytes).
inline QByteArray screenGif(const QByteArray& signature = QByteArray("GIF89a", 6))
{
    return signature + le16(3767) + le16(56148) + raw({0, 0, 0}) + raw({0x2C}) + le16(0) + le16(0) + le16(4) +
           le16(255) + raw({0}) + raw({2, 2, 0x44, 0x01, 0}) + raw({0x3B, 0, 0, 0});
}

/// A GIF of w x h pixels in the four colours of `palette`, pixel (x, y) of colour index(x, y), the
/// index `transparent` (when not -1) transparent. The data is coded as encoders without compression
/// code it: a clear code before every pixel keeps every code 3 bits long.
template <class Index>
QByteArray colourGif(int w, int h, const std::array<QRgb, 4>& palette, Index index, int transparent = -1)
{
    QByteArray out = QByteArray("GIF89a", 6) + le16(uint32_t(w)) + le16(uint32_t(h)) + raw({0x81, 0, 0});
    for (const QRgb c : palette)
        out += raw({qRed(c), qGreen(c), qBlue(c)});
    if (transparent >= 0) // a graphic control extension naming it
        out += raw({0x21, 0xF9, 4, 1, 0, 0, transparent, 0});
    out += raw({0x2C}) + le16(0) + le16(0) + le16(uint32_t(w)) + le16(uint32_t(h)) + raw({0});
    QByteArray data;
    uint32_t bits = 0;
    int count = 0;
    const auto put = [&](int code) {
        bits |= uint32_t(code) << count;
        count += 3;
        while (count >= 8) {
            data += char(bits & 0xFF);
            bits >>= 8;
            count -= 8;
        }
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            put(4); // clear
            put(index(x, y) & 3);
        }
    }
    put(5); // end of information
    if (count > 0)
        data += char(bits & 0xFF);
    out += char(2); // code size
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        out += char(block.size()) + block;
    }
    return out + raw({0, 0x3B});
}

// --- icons ---

/// An icon file of one bitmap picture: its directory entry gives `entryW` x `entryH` (0 stands for
/// 256) and `bits`, the bitmap header `headerW` x 2 `headerH` and `bits` (or 0: the entry's) with
/// `colours` palette entries (0: the full palette); then the palette, the rows as Qt's reader reads
/// them and, below 24 bits, the one-bit mask, less `missing` bytes at the end.
struct Icon {
    int entryW = 16;
    int entryH = 16;
    int headerW = 16;
    int headerH = 16;
    int bits = 32;
    int headerBits = 32;
    uint32_t colours = 0;
    int64_t missing = 0;
    int type = 1;

    QByteArray Bytes() const
    {
        const int64_t w = entryW != 0 ? entryW : headerW;
        const int64_t h = entryH != 0 ? entryH : headerH;
        const int effective = headerBits != 0 ? headerBits : bits;
        const uint32_t entries = effective > 8 ? 0 : colours != 0 ? colours : 1u << effective;
        const auto stride = [](int64_t rowBits) { return (rowBits + 31) / 32 * 4; };
        const int64_t row = effective == 1 ? (entries == 2 ? stride(w) : stride(8 * w))
                            : effective == 4 ? (w + 7) / 8 * 4
                                             : stride(w * effective);
        QByteArray body = le32(40) + le32(uint32_t(headerW)) + le32(uint32_t(2 * headerH)) + le16(1) +
                          le16(uint32_t(headerBits)) + le32(0) + le32(0) + le32(0) + le32(0) +
                          le32(colours) + le32(0);
        for (uint32_t i = 0; i < entries; ++i)
            body += raw({int(i * 7 % 256), 100, 200, 0});
        body += QByteArray(row * h, char(0x5A));
        if (effective <= 8)
            body += QByteArray(stride(w) * h, 0);
        body.chop(missing);
        return le16(0) + le16(uint32_t(type)) + le16(1) + raw({entryW, entryH, 0, 0}) + le16(1) +
               le16(uint32_t(bits)) + le32(uint32_t(body.size())) + le32(22) + body;
    }
};

/// An SVG drawing whose one element is a picture taken from `href` (none when empty).
inline QByteArray svg(const QString& href = QString())
{
    QByteArray out = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                     "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"64\" height=\"48\">\n";
    if (href.isEmpty())
        out += "<rect width=\"64\" height=\"48\" fill=\"red\"/>\n";
    else
        out += "<image width=\"64\" height=\"48\" xlink:href=\"" + QFile::encodeName(href) + "\"/>\n";
    return out + "</svg>\n";
}

// --- large files ---

/// Writes `pieces` (offset, bytes) into a new file of `size` bytes whose other bytes are zeros that
/// take no disk (a sparse file). False when the file cannot be made.
inline bool writeSparse(const QString& path, int64_t size,
                        const std::vector<std::pair<int64_t, QByteArray>>& pieces)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = ::ftruncate(fd, off_t(size)) == 0;
    for (const auto& [at, bytes] : pieces)
        ok = ok && ::pwrite(fd, bytes.constData(), size_t(bytes.size()), off_t(at)) == ssize_t(bytes.size());
    return ::close(fd) == 0 && ok;
}

/// The bytes this process has read so far (rchar of /proc/self/io, which counts every read call,
/// this one's own included).
inline int64_t bytesRead()
{
    const int fd = ::open("/proc/self/io", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    char text[512];
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0)
        return -1;
    text[n] = 0;
    const QByteArray all(text, int(n));
    const qsizetype at = all.indexOf("rchar: ");
    return at < 0 ? -1 : all.mid(at + 7, all.indexOf('\n', at) - at - 7).toLongLong();
}

} // namespace picturebytes
