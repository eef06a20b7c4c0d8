#pragma once
// Picture files made to cost a reader gigabytes of memory or of reading, as designs and material
// sets from others may name them:
// - a 32-byte GIF whose logical screen makes a canvas of 211 million pixels around a 4 x 255
//   picture (picturebytes::screenGif), and the same bytes under another signature, which Qt's GIF
//   reader takes all the same;
// - a 2 GiB JPEG that begins as one (start, JFIF segment, quantisation table) and then holds zeros;
// - a 1 GiB JPEG of 16384 APP1 segments of 64 KiB, a frame and a scan after them;
// - a real progressive JPEG of under a kilobyte whose frame declares 16384 x 16384 pixels, whose
//   coefficients a decoder holds whole (about 800 MB).
// The large ones are sparse: their zeros take no disk.

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

#include "support/picturebytes.h"

namespace crafted {

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

/// SOI, a JFIF segment and a quantisation table: how a JPEG photo begins.
inline QByteArray jpegStart()
{
    using namespace picturebytes;
    return soi + segment(0xE0, QByteArray("JFIF\0", 5) + raw({1, 1, 0, 0, 1, 0, 1, 0, 0})) + dqt();
}

constexpr int64_t kZerosSize = int64_t(2) << 30;
constexpr int kApp1Segments = 16384;
constexpr int kHugeSide = 16384;

/// A real 40 x 40 progressive JPEG (under a kilobyte) whose frame says it is `side` x `side` pixels.
inline QByteArray progressiveJpeg(int side)
{
    QImage image(40, 40, QImage::Format_RGB32);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            image.setPixel(x, y, qRgb(x * 8 % 256, y * 8 % 256, (x + y) * 4 % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.setProgressiveScanWrite(true);
    if (!writer.write(image))
        return QByteArray();
    // The frame's height and width, found by walking the segments from the start.
    for (qsizetype at = 2; at + 9 <= bytes.size();) {
        const int marker = uint8_t(bytes[at + 1]);
        const int length = uint8_t(bytes[at + 2]) << 8 | uint8_t(bytes[at + 3]);
        if (marker == 0xC2) {
            bytes.replace(at + 5, 4, picturebytes::be16(side) + picturebytes::be16(side));
            return bytes;
        }
        at += 2 + length;
    }
    return QByteArray();
}

struct Picture {
    const char* name;     // for test names: letters, digits and '_'
    const char* fileName; // as a design or material set names it
    bool (*write)(const QString& path);
};

inline const std::vector<Picture>& All()
{
    using namespace picturebytes;
    static const std::vector<Picture> all = {
        {"GifScreen", "screen.gif", [](const QString& path) { return writeFile(path, screenGif()); }},
        {"GifScreenOtherSignature", "signature.gif",
         [](const QString& path) { return writeFile(path, screenGif(QByteArray("NOTGIF", 6))); }},
        {"JpegStartThenZeros", "zeros.jpg",
         [](const QString& path) {
             return writeSparse(path, kZerosSize, {{0, jpegStart()}});
         }},
        {"JpegApp1Segments", "segments.jpg",
         [](const QString& path) {
             std::vector<std::pair<int64_t, QByteArray>> pieces{{0, soi}};
             int64_t at = 2;
             for (int i = 0; i < kApp1Segments; ++i, at += 2 + 0xFFFF)
                 pieces.emplace_back(at, raw({0xFF, 0xE1, 0xFF, 0xFF}));
             const QByteArray tail =
                 dqt() + frame(0xC0, 64, 64, 3) + dht(0x00) + dht(0x10) + scan(3) + coded + eoi;
             pieces.emplace_back(at, tail);
             return writeSparse(path, at + tail.size(), pieces);
         }},
        {"JpegProgressiveHuge", "progressive.jpg",
         [](const QString& path) {
             const QByteArray bytes = progressiveJpeg(kHugeSide);
             return !bytes.isEmpty() && writeFile(path, bytes);
         }},
    };
    return all;
}

} // namespace crafted
