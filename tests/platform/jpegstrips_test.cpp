#include "platform/jpegstrips.h"

#include <QBuffer>
#include <QImageWriter>
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/threadpool.h"

namespace {

// Gradients with noise and sharp edges: every block codes something different.
QImage picture(int w, int h, QImage::Format format = QImage::Format_RGB32)
{
    QImage img(w, h, QImage::Format_RGB32);
    uint32_t seed = 12345u + w * 7u + h;
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int noise = (seed >> 24) & 31;
            const int edge = ((x / 37 + y / 29) & 1) * 90;
            row[x] = qRgb((x * 255 / w + noise) & 255, (y * 255 / h + edge) & 255, (noise * 5 + edge) & 255);
        }
    }
    return format == QImage::Format_RGB32 ? img : img.convertToFormat(format);
}

QImage decode(const QByteArray& jpeg)
{
    return QImage::fromData(jpeg, "JPEG").convertToFormat(QImage::Format_RGB32);
}

int be16(const QByteArray& b, qsizetype at)
{
    return (static_cast<uint8_t>(b[at]) << 8) | static_cast<uint8_t>(b[at + 1]);
}

// The markers of a file after its scan header: restart markers in the order met, and the offset
// of the restart interval segment (or -1).
struct Markers {
    QList<int> restarts;
    int interval = -1;
};

Markers markers(const QByteArray& b)
{
    Markers m;
    qsizetype pos = 2;
    while (pos + 4 <= b.size()) {
        const uint8_t marker = static_cast<uint8_t>(b[pos + 1]);
        const int length = be16(b, pos + 2);
        if (marker == 0xDD)
            m.interval = be16(b, pos + 4);
        pos += 2 + length;
        if (marker == 0xDA)
            break;
    }
    for (; pos + 1 < b.size(); ++pos) {
        if (static_cast<uint8_t>(b[pos]) != 0xFF)
            continue;
        const uint8_t next = static_cast<uint8_t>(b[pos + 1]);
        if (next >= 0xD0 && next <= 0xD7)
            m.restarts.append(next - 0xD0);
    }
    return m;
}

QList<QByteArray> encodeBands(const QImage& img, int quality, bool progressive = false)
{
    QList<QByteArray> bands;
    for (int y = 0; y < img.height(); y += jpegstrips::kStripRows) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(quality);
        writer.setProgressiveScanWrite(progressive);
        EXPECT_TRUE(writer.write(img.copy(0, y, img.width(), std::min(jpegstrips::kStripRows, img.height() - y))));
        bands.append(bytes);
    }
    return bands;
}

} // namespace

// A picture encoded in bands decodes to exactly the pixels of the picture encoded whole: sides on
// and off the block grid, a last band of one row, of a whole band, several restart marker cycles.
TEST(JpegBands, DecodeToThePixelsOfTheWholeEncoding)
{
    const struct {
        int w, h, quality;
    } cases[] = {
        {300, 257, 100}, {613, 1000, 100}, {16, 513, 90}, {640, 512, 75}, {1001, 2305, 100}, {2480, 3508, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " q" << c.quality);
        const QImage img = picture(c.w, c.h);
        QByteArray banded, whole;
        ASSERT_TRUE(jpegstrips::Encode(img, c.quality, banded));
        ASSERT_TRUE(jpegstrips::EncodeWhole(img, c.quality, whole));
        const QImage a = decode(banded), b = decode(whole);
        ASSERT_EQ(a.size(), QSize(c.w, c.h));
        EXPECT_TRUE(a == b);

        // One restart interval per band of 16-row blocks (4:2:0), markers 0..7 over and over.
        const Markers m = markers(banded);
        const int bands = (c.h + jpegstrips::kStripRows - 1) / jpegstrips::kStripRows;
        EXPECT_EQ(m.interval, (c.w + 15) / 16 * (jpegstrips::kStripRows / 16));
        ASSERT_EQ(m.restarts.size(), bands - 1);
        for (int i = 0; i < m.restarts.size(); ++i)
            EXPECT_EQ(m.restarts[i], i % 8);
        EXPECT_TRUE(markers(whole).restarts.isEmpty());
        EXPECT_EQ(markers(whole).interval, -1);
    }
}

// What fits in one band, and grey pictures, are the writer's own bytes.
TEST(JpegBands, OneBandAndGreyPicturesAreEncodedWhole)
{
    for (const QImage& img : {picture(500, jpegstrips::kStripRows), picture(7, 1), picture(300, 600, QImage::Format_Grayscale8)}) {
        QByteArray banded, whole;
        ASSERT_TRUE(jpegstrips::Encode(img, 100, banded));
        ASSERT_TRUE(jpegstrips::EncodeWhole(img, 100, whole));
        EXPECT_EQ(banded, whole);
    }
}

// The bytes do not depend on how many threads encode them.
TEST(JpegBands, TheSameBytesOnOneThreadAndOnMany)
{
    const QImage img = picture(900, 1300);
    QByteArray many, one;
    ASSERT_TRUE(jpegstrips::Encode(img, 100, many));
    threads::SetPoolSizeForTesting(1);
    ASSERT_TRUE(jpegstrips::Encode(img, 100, one));
    threads::SetPoolSizeForTesting(0);
    EXPECT_EQ(many, one);
}

// Bands that cannot be joined leave the output alone: progressive scans, a cut band, bands of
// another width, a band of the wrong height, a height that does not add up.
TEST(JpegBands, BandsThatCannotBeJoinedAreRefused)
{
    constexpr int rows = 2 * jpegstrips::kStripRows + 88;
    const QImage img = picture(320, rows);
    const QList<QByteArray> good = encodeBands(img, 100);
    ASSERT_EQ(good.size(), 3);
    QByteArray out = "untouched";
    ASSERT_TRUE(jpegstrips::Join(good, rows, out));
    EXPECT_TRUE(decode(out) == decode([&] {
                    QByteArray whole;
                    jpegstrips::EncodeWhole(img, 100, whole);
                    return whole;
                }()));

    QList<QList<QByteArray>> bad;
    bad.append(encodeBands(img, 100, true));
    QList<QByteArray> cut = good;
    cut[1].chop(40);
    bad.append(cut);
    QList<QByteArray> narrower = good;
    narrower[2] = encodeBands(picture(319, rows), 100)[2];
    bad.append(narrower);
    QList<QByteArray> shortBand = good;
    shortBand[0] = encodeBands(picture(320, jpegstrips::kStripRows - 1), 100)[0];
    bad.append(shortBand);
    QList<QByteArray> otherQuality = good;
    otherQuality[1] = encodeBands(img, 80)[1];
    bad.append(otherQuality);
    for (qsizetype i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        out = "untouched";
        EXPECT_FALSE(jpegstrips::Join(bad[i], rows, out));
        EXPECT_EQ(out, QByteArray("untouched"));
    }
    EXPECT_FALSE(jpegstrips::Join(good, rows + 1, out));
    EXPECT_FALSE(jpegstrips::Join({}, rows, out));
    EXPECT_EQ(out, QByteArray("untouched"));
}
