#pragma once
// PNG files built byte by byte for tests: chunks with their CRC, image data in a zlib stream of
// stored (uncompressed) blocks, pixels of any colour type and bit depth, interlaced or not, and a
// file with a text chunk of any size written to disk a block at a time. Also the growth of the
// process's resident memory while a piece of code runs.

#include <QByteArray>
#include <QFile>
#include <QRgb>
#include <QString>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace pngfiles {

inline uint32_t crcUpdate(uint32_t crc, const char* data, size_t size)
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ static_cast<uint8_t>(data[i])) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

inline QByteArray be32(uint32_t v)
{
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(b, 4);
}

inline const QByteArray& signature()
{
    static const QByteArray s("\x89PNG\r\n\x1a\n", 8);
    return s;
}

/// A chunk: length, name, data, CRC of name and data.
inline QByteArray chunk(const char* name, const QByteArray& data)
{
    const QByteArray body = QByteArray(name, 4) + data;
    return be32(uint32_t(data.size())) + body + be32(crcUpdate(0, body.constData(), size_t(body.size())));
}

/// A zlib stream holding `raw` in stored blocks.
inline QByteArray storedZlib(const QByteArray& raw)
{
    QByteArray out("\x78\x01", 2);
    qsizetype at = 0;
    do {
        const qsizetype n = std::min<qsizetype>(raw.size() - at, 65535);
        const bool last = at + n == raw.size();
        out += char(last ? 1 : 0);
        out += char(n & 0xFF);
        out += char(n >> 8);
        out += char(~n & 0xFF);
        out += char((~n >> 8) & 0xFF);
        out += raw.mid(at, n);
        at += n;
    } while (at < raw.size());
    uint32_t a = 1, b = 0;
    for (const char c : raw) {
        a = (a + static_cast<uint8_t>(c)) % 65521;
        b = (b + a) % 65521;
    }
    return out + be32(b << 16 | a);
}

/// A picture as the file holds it: samples of `depth` bits, `channels` per pixel (1 grey or
/// palette index, 2 grey and alpha, 3 RGB, 4 RGBA), row by row.
struct Picture {
    int width = 0;
    int height = 0;
    int depth = 8;
    int colourType = 2; // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
    std::vector<uint16_t> samples;

    int Channels() const
    {
        switch (colourType) {
        case 2:
            return 3;
        case 4:
            return 2;
        case 6:
            return 4;
        default:
            return 1;
        }
    }
    uint16_t Sample(int x, int y, int c) const { return samples[(size_t(y) * width + x) * Channels() + c]; }
};

inline QByteArray header(const Picture& p, bool interlaced)
{
    QByteArray d = be32(uint32_t(p.width)) + be32(uint32_t(p.height));
    d += char(p.depth);
    d += char(p.colourType);
    d += char(0);
    d += char(0);
    d += char(interlaced ? 1 : 0);
    return chunk("IHDR", d);
}

/// The filtered rows (filter type 0) of the whole picture, or of its seven Adam7 passes.
inline QByteArray scanlines(const Picture& p, bool interlaced)
{
    struct Pass {
        int x0, y0, dx, dy;
    };
    const std::vector<Pass> passes =
        interlaced ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                       {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                   : std::vector<Pass>{{0, 0, 1, 1}};
    QByteArray out;
    for (const Pass& pass : passes) {
        for (int y = pass.y0; y < p.height; y += pass.dy) {
            if (pass.x0 >= p.width)
                break;
            out += char(0);
            uint32_t bits = 0;
            int filled = 0;
            for (int x = pass.x0; x < p.width; x += pass.dx) {
                for (int c = 0; c < p.Channels(); ++c) {
                    const uint16_t v = p.Sample(x, y, c);
                    if (p.depth == 16) {
                        out += char(v >> 8);
                        out += char(v & 0xFF);
                    } else if (p.depth == 8) {
                        out += char(v);
                    } else {
                        bits = bits << p.depth | v;
                        filled += p.depth;
                        if (filled == 8) {
                            out += char(bits);
                            bits = 0;
                            filled = 0;
                        }
                    }
                }
            }
            if (filled > 0)
                out += char(bits << (8 - filled));
        }
    }
    return out;
}

/// The whole file: signature, header, `before` (chunks between the header and the image data),
/// the image data in one chunk, `after`, end.
inline QByteArray file(const Picture& p, bool interlaced = false, const QByteArray& before = QByteArray(),
                       const QByteArray& after = QByteArray())
{
    return signature() + header(p, interlaced) + before +
           chunk("IDAT", storedZlib(scanlines(p, interlaced))) + after + chunk("IEND", QByteArray());
}

/// A w x h 16-bit RGB file of the colour `base` (each 8-bit value v stored as v x 257) whose
/// transparent colour (tRNS) is (0x1234, 0x5678, 0x9ABC): the pixel at `at` has that colour, and
/// the two pixels after it in its row (where the row has them) differ from it only in the low and
/// only in the high byte of their blue.
inline QByteArray keyedSixteenBit(int w, int h, QRgb base, int atX, int atY)
{
    Picture p;
    p.width = w;
    p.height = h;
    p.depth = 16;
    p.colourType = 2;
    for (int i = 0; i < w * h; ++i) {
        p.samples.push_back(uint16_t(qRed(base) * 257));
        p.samples.push_back(uint16_t(qGreen(base) * 257));
        p.samples.push_back(uint16_t(qBlue(base) * 257));
    }
    const auto set = [&](int x, uint16_t blue) {
        if (x >= w)
            return;
        const size_t at = (size_t(atY) * w + x) * 3;
        p.samples[at] = 0x1234;
        p.samples[at + 1] = 0x5678;
        p.samples[at + 2] = blue;
    };
    set(atX, 0x9ABC);
    set(atX + 1, 0x9ABD);
    set(atX + 2, 0x9BBC);
    const QByteArray key("\x12\x34\x56\x78\x9A\xBC", 6);
    return file(p, false, chunk("tRNS", key));
}

/// The directory of an icon file whose one picture is a PNG file of `pngBytes` bytes right after it.
inline QByteArray iconDirectory(uint32_t pngBytes)
{
    const auto le = [](uint32_t v, int n) {
        QByteArray b;
        for (int i = 0; i < n; ++i)
            b += char(v >> (8 * i));
        return b;
    };
    return le(0, 2) + le(1, 2) + le(1, 2) + QByteArray(4, 0) + le(1, 2) + le(32, 2) + le(pngBytes, 4) + le(22, 4);
}

/// Writes `png` with a tEXt chunk of `textBytes` bytes (a keyword and letters) inserted after its
/// header, a block at a time: the file's size costs no memory. With `asIcon`, inside an icon file.
inline bool writeWithHugeText(const QString& path, const QByteArray& png, qint64 textBytes, bool asIcon = false)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (asIcon)
        f.write(iconDirectory(uint32_t(png.size() + textBytes + 12)));
    const qsizetype headerEnd = 8 + 25;
    f.write(png.left(headerEnd));
    f.write(be32(uint32_t(textBytes)) + QByteArray("tEXt"));
    uint32_t crc = crcUpdate(0, "tEXt", 4);
    QByteArray block(1 << 20, 'x');
    std::memcpy(block.data(), "Comment\0", 8);
    for (qint64 done = 0; done < textBytes;) {
        const qint64 n = std::min<qint64>(textBytes - done, block.size());
        if (f.write(block.constData(), n) != n)
            return false;
        crc = crcUpdate(crc, block.constData(), size_t(n));
        std::memset(block.data(), 'x', 8);
        done += n;
    }
    f.write(be32(crc));
    f.write(png.mid(headerEnd));
    return f.error() == QFile::NoError;
}

inline int64_t statusKilobytes(const char* field)
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    int64_t value = -1;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0)
            value = std::atoll(line + n);
    std::fclose(f);
    return value;
}

/// How far the process's resident memory rose above what it held before `body` ran, at its
/// highest while it ran (bytes); -1 where the peak cannot be reset (no /proc/self/clear_refs).
inline int64_t peakGrowth(const std::function<void()>& body)
{
    // Writing 5 there sets the peak (VmHWM) back to what is resident now.
    const int reset = ::open("/proc/self/clear_refs", O_WRONLY);
    if (reset < 0)
        return -1;
    const bool ok = ::write(reset, "5", 1) == 1;
    ::close(reset);
    const int64_t before = statusKilobytes("VmRSS:");
    if (!ok || before < 0)
        return -1;
    body();
    return (statusKilobytes("VmHWM:") - before) * 1024;
}

} // namespace pngfiles
