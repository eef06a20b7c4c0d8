#include "platform/image.h"

#include <QBuffer>
#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <tuple>

#include <sys/stat.h>

#include "platform/decodebudget.h"
#include "platform/pictureheader.h"
#include "platform/threadpool.h"
#include "support/picturebytes.h"
#include "support/pngfiles.h"
#include "support/processcost.h"

namespace {

QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray out;
    for (int b : list)
        out.append(static_cast<char>(b));
    return out;
}

void put32(QByteArray& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>(v >> (8 * i)));
}

void put16(QByteArray& out, uint16_t v)
{
    out.append(static_cast<char>(v));
    out.append(static_cast<char>(v >> 8));
}

// Header and masks of a payload as another writer might produce them.
QByteArray headerBytes(int32_t width, int32_t height, uint16_t bpp, uint32_t compression = 0,
                       uint32_t rmask = 0, uint32_t gmask = 0, uint32_t bmask = 0)
{
    QByteArray out;
    put32(out, 40);
    put32(out, static_cast<uint32_t>(width));
    put32(out, static_cast<uint32_t>(height));
    put16(out, 1);
    put16(out, bpp);
    put32(out, compression);
    for (int i = 0; i < 5; ++i)
        put32(out, 0);
    put32(out, rmask);
    put32(out, gmask);
    put32(out, bmask);
    return out;
}

QRgb pixel(const Image& img, int x, int y)
{
    return img.qimage().pixel(x, y);
}

int greyAt(const Image& img, int x, int y)
{
    return img.qimage().constScanLine(y)[x];
}

} // namespace

TEST(ImageCreate, DepthsSizesAndStartValues)
{
    Image img;
    ASSERT_TRUE(img.Create(3, 2, 32));
    EXPECT_EQ(img.ColorBits(), 32);
    EXPECT_EQ(pixel(img, 2, 1), 0x00000000u);
    ASSERT_TRUE(img.Create(3, 2, 24));
    EXPECT_EQ(pixel(img, 2, 1), 0xFF000000u);
    ASSERT_TRUE(img.Create(3, 2, 8));
    EXPECT_EQ(img.qimage().format(), QImage::Format_Grayscale8);
    EXPECT_EQ(greyAt(img, 2, 1), 0);

    for (auto [w, h, bpp] : {std::tuple{0, 5, 32}, {5, -1, 32}, {5, 5, 16}, {5, 5, 1}, {16385, 16384, 8}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h << "@" << bpp);
        Image bad(4, 4, 32);
        EXPECT_FALSE(bad.Create(w, h, bpp));
        EXPECT_FALSE(bad.IsValid());
        EXPECT_EQ(bad.ColorBits(), 0);
    }
}

TEST(ImageConvert, ExactPixelValues)
{
    Image img(2, 1, 32);
    img.qimage().setPixel(0, 0, qRgba(200, 100, 50, 0));
    img.qimage().setPixel(1, 0, qRgba(255, 255, 255, 77));

    Image to24 = img;
    ASSERT_TRUE(to24.ConvertTo24Bit());
    EXPECT_EQ(to24.ColorBits(), 24);
    // Alpha is dropped, not composited: the colour stays as stored.
    EXPECT_EQ(pixel(to24, 0, 0), qRgba(200, 100, 50, 255));
    EXPECT_EQ(pixel(to24, 1, 0), qRgba(255, 255, 255, 255));
    ASSERT_TRUE(to24.ConvertTo32Bit());
    EXPECT_EQ(to24.ColorBits(), 32);
    EXPECT_EQ(pixel(to24, 0, 0), qRgba(200, 100, 50, 255));

    Image grey = img;
    ASSERT_TRUE(grey.ConvertToGray());
    EXPECT_EQ(grey.ColorBits(), 8);
    // (30 R + 59 G + 11 B) / 100 truncated: 12450 / 100 = 124 (Qt's own grey would give 126).
    EXPECT_EQ(greyAt(grey, 0, 0), 124);
    EXPECT_EQ(greyAt(grey, 1, 0), 255);

    ASSERT_TRUE(grey.ConvertTo32Bit());
    EXPECT_EQ(pixel(grey, 0, 0), qRgba(124, 124, 124, 255));
    Image grey24(1, 1, 8);
    grey24.qimage().scanLine(0)[0] = 7;
    ASSERT_TRUE(grey24.ConvertTo24Bit());
    EXPECT_EQ(grey24.ColorBits(), 24);
    EXPECT_EQ(pixel(grey24, 0, 0), qRgba(7, 7, 7, 255));

    Image empty;
    EXPECT_FALSE(empty.ConvertTo32Bit());
    EXPECT_FALSE(empty.ConvertTo24Bit());
    EXPECT_FALSE(empty.ConvertToGray());
}

TEST(ImageConvert, FromQImagePicksOrForcesDepth)
{
    QImage argb(1, 1, QImage::Format_ARGB32_Premultiplied);
    argb.fill(qRgba(100, 50, 0, 128));
    const Image a = Image::FromQImage(argb);
    EXPECT_EQ(a.ColorBits(), 32);
    EXPECT_EQ(a.qimage().format(), QImage::Format_ARGB32);

    QImage rgb(1, 1, QImage::Format_RGB888);
    rgb.fill(QColor(1, 2, 3));
    const Image b = Image::FromQImage(rgb);
    EXPECT_EQ(b.ColorBits(), 24);
    EXPECT_EQ(pixel(b, 0, 0), qRgba(1, 2, 3, 255));

    QImage grey(1, 1, QImage::Format_Grayscale8);
    grey.fill(90);
    EXPECT_EQ(Image::FromQImage(grey).ColorBits(), 8);
    const Image g32 = Image::FromQImage(grey, 32);
    EXPECT_EQ(g32.ColorBits(), 32);
    EXPECT_EQ(pixel(g32, 0, 0), qRgba(90, 90, 90, 255));

    const Image forcedGrey = Image::FromQImage(rgb, 8);
    EXPECT_EQ(forcedGrey.ColorBits(), 8);
    EXPECT_EQ(greyAt(forcedGrey, 0, 0), (30 * 1 + 59 * 2 + 11 * 3) / 100);

    EXPECT_FALSE(Image::FromQImage(rgb, 16).IsValid());
    EXPECT_FALSE(Image::FromQImage(QImage()).IsValid());
}

TEST(ImagePayload, SizeIn64Bits)
{
    EXPECT_EQ(Image::PayloadSize(2, 2, 32), 16 + 60);
    EXPECT_EQ(Image::PayloadSize(3, 1, 24), 12 + 60);
    EXPECT_EQ(Image::PayloadSize(10, 3, 1), 12 + 60);
    // Beyond 32 bits: 65536 rows of 65536 pixels at 4 bytes.
    EXPECT_EQ(Image::PayloadSize(65536, 65536, 32), (int64_t(1) << 34) + 60);
    EXPECT_EQ(Image::PayloadSize(0, 1, 32), -1);

    // From a header: what the header claims, or -1 when it would be refused.
    const QByteArray ok = headerBytes(3, 2, 24);
    EXPECT_EQ(Image::PayloadSizeFromHeader(ok.constData(), ok.size()), 24 + 60);
    EXPECT_EQ(Image::PayloadSizeFromHeader(ok.constData(), 51), -1);
    const QByteArray huge = headerBytes(16384, 16384, 32);
    EXPECT_EQ(Image::PayloadSizeFromHeader(huge.constData(), huge.size()), (int64_t(1) << 30) + 60);
    const QByteArray bad = headerBytes(3, 2, 24, 1);
    EXPECT_EQ(Image::PayloadSizeFromHeader(bad.constData(), bad.size()), -1);
}

TEST(ImagePayload, WrittenBytesMatchHandBuiltLayout)
{
    // 2 x 2 at 32 bits: rows of 8 bytes, bottom row first, B G R A.
    Image img32(2, 2, 32);
    img32.qimage().setPixel(0, 0, qRgba(0x11, 0x12, 0x13, 0x14));
    img32.qimage().setPixel(1, 0, qRgba(0x21, 0x22, 0x23, 0x24));
    img32.qimage().setPixel(0, 1, qRgba(0x31, 0x32, 0x33, 0x34));
    img32.qimage().setPixel(1, 1, qRgba(0x41, 0x42, 0x43, 0x44));
    img32.m_xPos = -2;
    img32.m_yPos = 0x01020304;
    // clang-format off
    const QByteArray expected32 = bytes({
        40, 0, 0, 0,   2, 0, 0, 0,    2, 0, 0, 0,    1, 0,  32, 0,  0, 0, 0, 0, // size, w, h, planes, bpp, compr.
        0, 0, 0, 0,    0, 0, 0, 0,    0, 0, 0, 0,    0, 0, 0, 0,    0, 0, 0, 0, // image size, ppm x/y, used, important
        0, 0, 0, 0,    0, 0, 0, 0,    0, 0, 0, 0,                               // masks
        0x33, 0x32, 0x31, 0x34,  0x43, 0x42, 0x41, 0x44,                        // bottom row
        0x13, 0x12, 0x11, 0x14,  0x23, 0x22, 0x21, 0x24,                        // top row
        0xFE, 0xFF, 0xFF, 0xFF,  0x04, 0x03, 0x02, 0x01,                        // x, y position
    });
    // clang-format on
    EXPECT_EQ(img32.ToPayload().toHex(' '), expected32.toHex(' '));

    // 3 x 1 at 24 bits: 9 pixel bytes padded to 12; resolution from the members.
    Image img24(3, 1, 24);
    img24.qimage().setPixel(0, 0, qRgb(0xA1, 0xA2, 0xA3));
    img24.qimage().setPixel(1, 0, qRgb(0xB1, 0xB2, 0xB3));
    img24.qimage().setPixel(2, 0, qRgb(0xC1, 0xC2, 0xC3));
    img24.m_xPelsPerMeter = 3780;
    img24.m_yPelsPerMeter = 11811;
    // clang-format off
    const QByteArray expected24 = bytes({
        40, 0, 0, 0,   3, 0, 0, 0,    1, 0, 0, 0,    1, 0,  24, 0,  0, 0, 0, 0,
        0, 0, 0, 0,    0xC4, 0x0E, 0, 0,  0x23, 0x2E, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,
        0, 0, 0, 0,    0, 0, 0, 0,    0, 0, 0, 0,
        0xA3, 0xA2, 0xA1,  0xB3, 0xB2, 0xB1,  0xC3, 0xC2, 0xC1,  0, 0, 0,
        0, 0, 0, 0,    0, 0, 0, 0,
    });
    // clang-format on
    EXPECT_EQ(img24.ToPayload().toHex(' '), expected24.toHex(' '));

    // 3 x 2 at 8 bits: grey bytes, rows padded from 3 to 4 bytes, no palette.
    Image img8(3, 2, 8);
    const uint8_t top[3] = {1, 2, 3}, bottom[3] = {4, 5, 6};
    std::memcpy(img8.qimage().scanLine(0), top, 3);
    std::memcpy(img8.qimage().scanLine(1), bottom, 3);
    const QByteArray payload8 = img8.ToPayload();
    ASSERT_EQ(payload8.size(), 8 + 60);
    EXPECT_EQ(payload8.mid(14, 2), bytes({8, 0}));
    EXPECT_EQ(payload8.mid(52, 8), bytes({4, 5, 6, 0, 1, 2, 3, 0}));

    EXPECT_TRUE(Image().ToPayload().isEmpty());
}

TEST(ImagePayload, RoundTripAtEachDepth)
{
    for (int bpp : {8, 24, 32}) {
        SCOPED_TRACE(bpp);
        Image img(5, 3, bpp);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                if (bpp == 8)
                    img.qimage().scanLine(y)[x] = static_cast<uint8_t>(x * 50 + y);
                else
                    img.qimage().setPixel(x, y, qRgba(x * 50, y * 80, x + y, bpp == 32 ? x * 60 + 3 : 255));
            }
        }
        img.m_xPelsPerMeter = 100;
        img.m_yPelsPerMeter = 200;
        img.m_xPos = -7;
        img.m_yPos = 9;
        QByteArray payload = img.ToPayload();
        ASSERT_EQ(payload.size(), Image::PayloadSize(5, 3, bpp));

        // Longer buffers (the writer's scratch space) are accepted.
        payload.append(1024, '\x55');
        Image back;
        ASSERT_TRUE(back.FromPayload(payload));
        EXPECT_EQ(back.ColorBits(), bpp);
        EXPECT_EQ(back.qimage(), img.qimage());
        EXPECT_EQ(back.m_xPelsPerMeter, 100);
        EXPECT_EQ(back.m_yPelsPerMeter, 200);
        EXPECT_EQ(back.m_xPos, -7);
        EXPECT_EQ(back.m_yPos, 9);
    }
}

TEST(ImagePayload, ReadsSixteenBitPixels)
{
    // 2 x 1, 16-bit: row of 4 bytes, no padding.
    struct Case {
        const char* name;
        uint32_t compression, rmask, gmask, bmask;
        uint16_t p0, p1;
        QRgb e0, e1;
    };
    const Case cases[] = {
        // Without compression 3 the masks in the payload are ignored and 5-5-5 is used.
        {"555", 0, 0xF800, 0x07E0, 0x001F, 0x7C00, 0x4210, qRgb(255, 0, 0), qRgb(132, 132, 132)},
        {"565", 3, 0xF800, 0x07E0, 0x001F, 0x07E0, 0x0821, qRgb(0, 255, 0), qRgb(8, 4, 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray payload = headerBytes(2, 1, 16, c.compression, c.rmask, c.gmask, c.bmask);
        put16(payload, c.p0);
        put16(payload, c.p1);
        put32(payload, 5);
        put32(payload, 6);
        Image img;
        ASSERT_TRUE(img.FromPayload(payload));
        EXPECT_EQ(img.ColorBits(), 24);
        EXPECT_EQ(pixel(img, 0, 0), c.e0);
        EXPECT_EQ(pixel(img, 1, 0), c.e1);
        EXPECT_EQ(img.m_xPos, 5);
        EXPECT_EQ(img.m_yPos, 6);
    }
}

TEST(ImagePayload, ReadsLowDepthsAsGrey)
{
    // 1-bit, 10 x 2: each row is 2 bytes of bits padded to 4; bottom row first.
    QByteArray one = headerBytes(10, 2, 1);
    one.append(bytes({0xFF, 0xC0, 0, 0})); // bottom: all ten set
    one.append(bytes({0xA5, 0x40, 0, 0})); // top: 1010010101
    put32(one, 0);
    put32(one, 0);
    Image img;
    ASSERT_TRUE(img.FromPayload(one));
    EXPECT_EQ(img.ColorBits(), 8);
    const int topRow[10] = {255, 0, 255, 0, 0, 255, 0, 255, 0, 255};
    for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(greyAt(img, x, 0), topRow[x]) << x;
        EXPECT_EQ(greyAt(img, x, 1), 255) << x;
    }

    // 4-bit, 3 x 1: high nibble first, grey = index * 17.
    QByteArray four = headerBytes(3, 1, 4);
    four.append(bytes({0x0F, 0x70, 0, 0}));
    put32(four, 0);
    put32(four, 0);
    ASSERT_TRUE(img.FromPayload(four));
    EXPECT_EQ(img.ColorBits(), 8);
    EXPECT_EQ(greyAt(img, 0, 0), 0);
    EXPECT_EQ(greyAt(img, 1, 0), 255);
    EXPECT_EQ(greyAt(img, 2, 0), 7 * 17);
}

TEST(ImagePayload, HostileHeadersAreRefused)
{
    auto withTail = [](QByteArray header, int64_t pixelBytes) {
        header.append(QByteArray(pixelBytes + 8, '\0'));
        return header;
    };
    struct Case {
        const char* name;
        QByteArray payload;
    };
    const Case cases[] = {
        {"zero width", withTail(headerBytes(0, 1, 32), 4)},
        {"negative width", withTail(headerBytes(-1, 1, 32), 4)},
        {"zero height", withTail(headerBytes(1, 0, 32), 4)},
        {"top-down height", withTail(headerBytes(1, -1, 32), 4)},
        {"compression 1", withTail(headerBytes(1, 1, 8, 1), 4)},
        {"compression 2", withTail(headerBytes(1, 1, 8, 2), 4)},
        {"bpp 0", withTail(headerBytes(1, 1, 0), 4)},
        {"bpp 2", withTail(headerBytes(1, 1, 2), 4)},
        {"bpp 15", withTail(headerBytes(1, 1, 15), 4)},
        {"bpp 48", withTail(headerBytes(1, 1, 48), 8)},
        {"one byte short", withTail(headerBytes(3, 2, 24), 24).chopped(1)},
        {"no position", withTail(headerBytes(1, 1, 32), 4).chopped(8)},
        {"header only", headerBytes(1, 1, 32)},
        {"truncated header", headerBytes(1, 1, 32).left(51)},
        {"empty", QByteArray()},
        {"claims 65536 x 65536", withTail(headerBytes(65536, 65536, 32), 4)},
        {"claims 2^31-1 square", withTail(headerBytes(0x7FFFFFFF, 0x7FFFFFFF, 1), 4)},
        {"one pixel over the limit", withTail(headerBytes(16385, 16384, 1), 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image img(2, 2, 32);
        img.m_xPos = 3;
        EXPECT_FALSE(img.FromPayload(c.payload));
        EXPECT_FALSE(img.IsValid());
        EXPECT_EQ(img.m_xPos, 0);
    }
}

class ImageFiles : public testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(ImageFiles, PngKeepsAlphaUnpremultiplied)
{
    Image img(2, 1, 32);
    img.qimage().setPixel(0, 0, qRgba(200, 100, 50, 3));
    img.qimage().setPixel(1, 0, qRgba(10, 20, 30, 255));
    img.m_xPelsPerMeter = 11811;
    img.m_yPelsPerMeter = 3780;
    ASSERT_TRUE(img.Save(path("a.png")));

    Image back;
    ASSERT_TRUE(back.Load(path("a.png")));
    EXPECT_EQ(back.ColorBits(), 32);
    // Premultiplying at alpha 3 would have lost these colour values.
    EXPECT_EQ(pixel(back, 0, 0), qRgba(200, 100, 50, 3));
    EXPECT_EQ(pixel(back, 1, 0), qRgba(10, 20, 30, 255));
    EXPECT_EQ(back.m_xPelsPerMeter, 11811);
    EXPECT_EQ(back.m_yPelsPerMeter, 3780);

    // A 24-bit image is written without alpha and loads as 24 bits; grey stays grey.
    Image opaque(1, 1, 24);
    ASSERT_TRUE(opaque.Save(path("b.png")));
    ASSERT_TRUE(back.Load(path("b.png")));
    EXPECT_EQ(back.ColorBits(), 24);
    Image grey(1, 1, 8);
    grey.qimage().scanLine(0)[0] = 77;
    ASSERT_TRUE(grey.Save(path("c.PNG")));
    ASSERT_TRUE(back.Load(path("c.PNG")));
    EXPECT_EQ(back.ColorBits(), 8);
    EXPECT_EQ(greyAt(back, 0, 0), 77);
}

TEST_F(ImageFiles, JpegAtQuality100FlattenedOnWhite)
{
    Image img(16, 16, 32);
    img.qimage().fill(qRgba(0, 0, 0, 0)); // fully transparent black
    ASSERT_TRUE(img.Save(path("x.jpg"), 100));

    // Quality 100 makes every quantisation table entry 1.
    QFile file(path("x.jpg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    const qsizetype dqt = data.indexOf(QByteArray("\xFF\xDB", 2));
    ASSERT_GE(dqt, 0);
    const int length = (uint8_t(data[dqt + 2]) << 8) | uint8_t(data[dqt + 3]);
    ASSERT_EQ((length - 2) % 65, 0);
    for (int t = 0; t < (length - 2) / 65; ++t) {
        const qsizetype table = dqt + 4 + t * 65;
        EXPECT_EQ(uint8_t(data[table]) >> 4, 0) << "8-bit table";
        for (int i = 1; i <= 64; ++i)
            ASSERT_EQ(uint8_t(data[table + i]), 1) << "table " << t << " entry " << i;
    }

    Image back;
    ASSERT_TRUE(back.Load(path("x.jpg")));
    EXPECT_EQ(back.ColorBits(), 24);
    EXPECT_EQ(back.Width(), 16);
    const QRgb p = pixel(back, 8, 8);
    EXPECT_GE(qRed(p), 250);
    EXPECT_GE(qGreen(p), 250);
    EXPECT_GE(qBlue(p), 250);
}

TEST_F(ImageFiles, BmpRoundTripsAt24Bits)
{
    Image img(3, 2, 24);
    img.qimage().setPixel(0, 0, qRgb(1, 2, 3));
    img.qimage().setPixel(2, 1, qRgb(250, 128, 7));
    ASSERT_TRUE(img.Save(path("p.bmp")));
    Image back;
    ASSERT_TRUE(back.Load(path("p.bmp")));
    EXPECT_EQ(back.ColorBits(), 24);
    EXPECT_EQ(back.qimage(), img.qimage());
}

TEST_F(ImageFiles, FailuresLeaveNoImageAndNoFile)
{
    Image img(2, 2, 32);
    EXPECT_FALSE(img.Load(path("missing.png")));
    EXPECT_FALSE(img.IsValid());

    QFile junk(path("x.lkk"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("\xFF\xFE\xFF\x04.\0p\0n\0g\0", 12);
    junk.close();
    EXPECT_FALSE(img.Load(path("x.lkk")));

    Image good(2, 2, 24);
    EXPECT_FALSE(good.Save(path("out.unknownext")));
    EXPECT_FALSE(QFile::exists(path("out.unknownext")));
    EXPECT_FALSE(good.Save(path("no/such/folder/out.png")));
    EXPECT_FALSE(Image().Save(path("empty.png")));
    EXPECT_FALSE(QFile::exists(path("empty.png")));
}

// Which chosen files are photos, told from their headers: JPEG, PNG and BMP pictures by their
// content whatever their names, every kind of file that is not one (or that the decoders give
// nothing or black rows for, or that only another reader would read: SVG, GIF, icons), and a JPEG
// file cut in its pixel data, whose part there decodes. Every file taken loads.
TEST_F(ImageFiles, WhichFilesArePictures)
{
    using namespace picturebytes;
    QImage photo(64, 48, QImage::Format_RGB32);
    photo.fill(qRgb(200, 40, 40));
    const auto encoded = [&photo](const char* format) {
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(photo.save(&buffer, format, 90)) << format;
        return out;
    };
    const QByteArray jpeg = encoded("JPEG");
    const QByteArray bmp = encoded("BMP");
    ASSERT_EQ(bmp.size(), 54 + 64 * 3 * 48);           // rows of 192 bytes after a 54-byte header
    const qsizetype scanAt = jpeg.indexOf("\xFF\xDA"); // the start of the pixel data
    ASSERT_GT(scanAt, 0);
    // A PNG whose image data is large enough to be cut inside it.
    pngfiles::Picture p;
    p.width = 64;
    p.height = 48;
    p.samples.assign(size_t(64 * 48 * 3), 90);
    const QByteArray png = pngfiles::file(p);
    const QByteArray pngHead = pngfiles::signature() + pngfiles::header(p, false);
    const QByteArray pngData = pngfiles::chunk("IDAT", pngfiles::storedZlib(pngfiles::scanlines(p, false)));
    const QByteArray pngEnd = pngfiles::chunk("IEND", QByteArray());
    pngfiles::Picture huge = p;
    huge.width = 16385; // one column over the pixel limit
    huge.height = 16384;
    // The same JPEG claiming 16385 x 16384 pixels in its frame header.
    QByteArray hugeJpeg = jpeg;
    const qsizetype frameAt = hugeJpeg.indexOf("\xFF\xC0");
    ASSERT_GT(frameAt, 0);
    hugeJpeg.replace(frameAt + 5, 4, QByteArray("\x40\x00\x40\x01", 4));
    // Photos in the other forms the decoders take.
    QImage grey(40, 30, QImage::Format_Grayscale8);
    grey.fill(90);
    QByteArray greyJpeg;
    {
        QBuffer buffer(&greyJpeg);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(grey.save(&buffer, "JPEG", 90));
    }
    QByteArray progressive;
    {
        QBuffer buffer(&progressive);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setProgressiveScanWrite(true);
        ASSERT_TRUE(writer.write(photo));
    }
    const QByteArray adobe = segment(0xEE, QByteArray("Adobe\0\x64\0\0\0\0\x02", 12)); // CMYK as YCCK
    Bmp rle8;
    rle8.bits = 8;
    rle8.compression = 1;
    rle8.pixelBytes = rle8Rows().size();
    QByteArray rle8File = rle8.Bytes();
    rle8File.replace(rle8File.size() - rle8Rows().size(), rle8Rows().size(), rle8Rows());
    const auto bmpWith = [](auto change) {
        Bmp b;
        change(b);
        return b.Bytes();
    };
    const auto pngWith = [&](int width, int depth, int colourType, int compression, int filter,
                             int interlace) {
        QByteArray d = pngfiles::be32(uint32_t(width)) + pngfiles::be32(48);
        d += raw({depth, colourType, compression, filter, interlace});
        return pngfiles::signature() + pngfiles::chunk("IHDR", d) + pngData + pngEnd;
    };
    QByteArray badCheckSum = png;
    badCheckSum[29] = char(badCheckSum[29] ^ 1); // the last byte of the header's check sum
    pngfiles::Picture wide;
    wide.width = 1000000;
    wide.height = 1;
    wide.colourType = 0;
    wide.samples.assign(size_t(wide.width), 7);
    pngfiles::Picture tooWide = wide;
    tooWide.width = 1000001;
    tooWide.samples.assign(size_t(tooWide.width), 7);

    // Drawings that name a picture: themselves, and a FIFO that nothing writes into.
    const QString fifo = path(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    const struct {
        const char* name;
        QByteArray bytes;
        bool picture;
    } files[] = {
        {"photo.jpg", jpeg, true},
        {"photo.jpeg", jpeg, true},
        {"photo.bmp", bmp, true},
        {"photo.png", png, true},
        {"png named.jpg", png, true}, // known by their content
        {"jpeg named.png", jpeg, true},
        {"bmp named.jpg", bmp, true},
        {"grey.jpg", greyJpeg, true},
        {"progressive.jpg", progressive, true},
        {"cmyk.jpg", soi + adobe + dqt() + frame(0xC0, 16, 8, 4) + scan(4) + coded + eoi, true},
        {"arithmetic coded.jpg", picturebytes::jpeg(frame(0xC9, 16, 8, 3), scan(3)), true},
        {"twelve-bit.jpg", picturebytes::jpeg(frame(0xC1, 16, 8, std::vector<int>(3, 0x11), 12), scan(3)),
         false},
        {"lossless.jpg", picturebytes::jpeg(frame(0xC3, 16, 8, 3), scan(3)), false},
        {"no quantisation table.jpg", soi + frame(0xC0, 16, 8, 3) + scan(3) + coded + eoi, false},
        {"jpeg start and zeros.jpg", jpeg.left(scanAt / 2) + QByteArray(8192, 0), false},
        {"gif header and zeros.jpg", smallGif().left(13) + QByteArray(8192, 0), false},
        {"small.gif", smallGif(), false},
        {"gif named.png", smallGif(), false},
        {"tall.gif", tallGif(), false},
        {"screen.gif", screenGif(), false},
        {"drawing.svg", svg(), false},
        {"drawing named.png", svg(), false},
        {"self.svg", svg(path(QStringLiteral("self.svg"))), false},
        {"fifo.svg", svg(fifo), false},
        {"icon.ico", pngfiles::iconDirectory(uint32_t(png.size())) + png, false},
        {"os2.bmp", bmpWith([](Bmp& b) { b.headerSize = 12; }), true},
        {"v5 header.bmp", bmpWith([](Bmp& b) { b.headerSize = 124; }), true},
        {"rle8.bmp", rle8File, true},
        {"bitfields.bmp", bmpWith([](Bmp& b) { b.bits = 16, b.compression = 3; }), true},
        {"top-down.bmp", bmpWith([](Bmp& b) { b.height = -4; }), true},
        {"two planes.bmp", bmpWith([](Bmp& b) { b.planes = 2; }), false},
        {"two bits.bmp", bmpWith([](Bmp& b) { b.bits = 2; }), false},
        {"run-length 24-bit.bmp", bmpWith([](Bmp& b) { b.compression = 1; }), false},
        {"text after the data.png",
         pngHead + pngData + pngfiles::chunk("tEXt", QByteArray("Comment\0x", 9)) + pngEnd, true},
        {"a million wide.png", pngfiles::file(wide), true},
        {"a million and one wide.png", pngfiles::file(tooWide), false},
        {"three-bit grey.png", pngWith(64, 3, 0, 0, 0, 0), false},
        {"colour type 5.png", pngWith(64, 8, 5, 0, 0, 0), false},
        {"sixteen-bit palette.png", pngWith(64, 16, 3, 0, 0, 0), false},
        {"compression 1.png", pngWith(64, 8, 2, 1, 0, 0), false},
        {"filter 1.png", pngWith(64, 8, 2, 0, 1, 0), false},
        {"interlace 2.png", pngWith(64, 8, 2, 0, 0, 2), false},
        {"no width.png", pngWith(0, 8, 2, 0, 0, 0), false},
        {"header check sum wrong.png", badCheckSum, false},
        {"cut in its pixel data.jpg", jpeg.left(scanAt + (jpeg.size() - scanAt) / 2), true},
        {"cut before its pixel data.jpg", jpeg.left(scanAt), false},
        {"cut in its header.jpg", jpeg.left(40), false},
        {"empty.jpg", QByteArray(), false},
        {"empty.png", QByteArray(), false},
        {"notes.txt", "not a picture at all\n", false},
        {"text.png", "not a picture at all\n", false},
        {"text.jpg", "not a picture at all\n", false},
        {"text.bmp", "not a picture at all\n", false},
        {"signature only.png", pngfiles::signature(), false},
        {"header only.png", pngHead, false},
        {"no image data.png", pngHead + pngEnd, false},
        {"cut in its image data.png", pngHead + pngData.left(pngData.size() / 2), false},
        {"no end.png", pngHead + pngData, false},
        {"end without its check sum.png", png.chopped(4), false},
        {"unknown critical chunk.png", pngHead + pngfiles::chunk("ABCD", "x") + pngData + pngEnd, false},
        {"over the pixel limit.png", pngfiles::signature() + pngfiles::header(huge, false) + pngData + pngEnd,
         false},
        {"over the pixel limit.jpg", hugeJpeg, false},
        {"icon cut short.ico", pngfiles::iconDirectory(uint32_t(png.size())) + png.chopped(12), false},
        {"one byte short.bmp", bmp.chopped(1), false},
        {"half.bmp", bmp.left(bmp.size() / 2), false},
        {"header only.bmp", bmp.left(54), false},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        QFile out(path(f.name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(f.bytes);
        out.close();
        EXPECT_EQ(Image::IsPictureFile(out.fileName()), f.picture);
        Image img;
        if (f.picture) {
            EXPECT_TRUE(img.Load(out.fileName())); // and the program shows it
        }
    }

    // Loading reads what the check vouches for, as its content says: JPEG, PNG and BMP files, and
    // the GIF and icon files that designs and materials may name; never an SVG drawing, nor a GIF
    // whose canvas its bytes cannot fill, whatever its name.
    const struct {
        const char* name;
        QSize loaded; // empty: not loaded
    } loads[] = {
        {"jpeg named.png", QSize(64, 48)},
        {"bmp named.jpg", QSize(64, 48)},
        {"png named.jpg", QSize(64, 48)},
        {"small.gif", QSize(1, 1)},
        {"gif named.png", QSize(1, 1)},
        {"tall.gif", QSize(1, 1)}, // its picture is cut to its logical screen
        {"screen.gif", QSize()},
        {"icon.ico", QSize(64, 48)},
        {"a million and one wide.png", QSize()}, // beyond libpng's own limit
        {"drawing.svg", QSize()},
        {"drawing named.png", QSize()},
        {"self.svg", QSize()},
        {"fifo.svg", QSize()},
    };
    for (const auto& l : loads) {
        SCOPED_TRACE(l.name);
        Image img;
        EXPECT_EQ(img.Load(path(l.name)), !l.loaded.isEmpty());
        EXPECT_EQ(img.qimage().size(), l.loaded.isEmpty() ? QSize(0, 0) : l.loaded);
    }
    Image red;
    ASSERT_TRUE(red.Load(path("jpeg named.png")));
    const QRgb middle = red.qimage().pixel(32, 24);
    EXPECT_NEAR(qRed(middle), 200, 3);
    EXPECT_NEAR(qGreen(middle), 40, 3);
    EXPECT_NEAR(qBlue(middle), 40, 3);

    // Not regular files at all, even named as pictures; the FIFO, which nothing writes into, is not
    // waited on.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder.jpg")));
    const QString fifoJpg = path(QStringLiteral("fifo.jpg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifoJpg).constData(), 0600), 0);
    for (const QString& name : {QStringLiteral("folder.jpg"), QStringLiteral("fifo.jpg"),
                                QStringLiteral("missing.jpg"), QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(Image::IsPictureFile(name.startsWith(QLatin1Char('/')) ? name : path(name)));
    }
    EXPECT_FALSE(Image::IsPictureFile(QString()));
}

namespace {

// A photo-like gradient with fine detail, so that decoding at a reduced scale and resizing differ
// where they can.
QImage gradient(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = qRgb(x * 255 / w, y * 255 / h, ((x / 7 + y / 5) & 3) * 60);
    }
    return img;
}

bool allAlpha255(const QImage& img)
{
    for (int y = 0; y < img.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(row[x]) != 255)
                return false;
    }
    return true;
}

// Largest channel difference of two ARGB32 images of the same size.
int maxDifference(const QImage& a, const QImage& b)
{
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width() * 4; ++x)
            most = std::max(most, std::abs(int(a.constScanLine(y)[x]) - int(b.constScanLine(y)[x])));
    return most;
}

} // namespace

// JPEG pictures are decoded straight into the image's memory: the pixels are exactly what Qt's
// reader gives, with alpha 255.
TEST_F(ImageFiles, JpegLoadsAsTheReaderDecodesIt)
{
    for (const auto& [name, w, h] : {std::tuple{"a.jpg", 640, 480}, std::tuple{"b.jpeg", 1203, 797}}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(gradient(w, h).save(path(name), "JPEG", 90));
        Image img;
        ASSERT_TRUE(img.Load(path(name)));
        EXPECT_EQ(img.ColorBits(), 24);
        EXPECT_TRUE(img.IsOpaque());
        EXPECT_TRUE(allAlpha255(img.qimage()));
        const QImage read = QImageReader(path(name)).read().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(img.qimage(), read);
    }
}

// A JPEG picture larger than needed is decoded at 1/8, 1/4 or 1/2, the smallest of these that
// still covers the size asked for and divides both sides exactly; otherwise whole.
TEST_F(ImageFiles, JpegLoadsCoveringAtTheFastScales)
{
    struct Case {
        const char* name;
        int w, h;
        QSize atLeast;
        QSize expected;
    };
    const Case cases[] = {
        {"no size asked", 1600, 1200, QSize(), QSize(1600, 1200)},
        {"half exactly", 1600, 1200, QSize(800, 600), QSize(800, 600)},
        {"one pixel over half", 1600, 1200, QSize(801, 600), QSize(1600, 1200)},
        {"one row over half", 1600, 1200, QSize(700, 601), QSize(1600, 1200)},
        {"a quarter", 1600, 1200, QSize(400, 300), QSize(400, 300)},
        {"an eighth", 1600, 1200, QSize(199, 100), QSize(200, 150)},
        {"larger than the picture", 1600, 1200, QSize(2000, 1000), QSize(1600, 1200)},
        {"an eighth does not divide", 1604, 1200, QSize(150, 150), QSize(401, 300)},
        {"no scale divides", 1601, 1200, QSize(100, 100), QSize(1601, 1200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QStringLiteral("%1x%2.jpg").arg(c.w).arg(c.h));
        if (!QFile::exists(file)) {
            ASSERT_TRUE(gradient(c.w, c.h).save(file, "JPEG", 92));
        }
        Image img;
        QSize full;
        ASSERT_TRUE(img.LoadCovering(file, c.atLeast, &full));
        EXPECT_EQ(full, QSize(c.w, c.h));
        EXPECT_EQ(img.qimage().size(), c.expected);
        EXPECT_EQ(img.ColorBits(), 24);
        EXPECT_TRUE(allAlpha255(img.qimage()));
        if (c.expected.width() != c.w) {
            // The decoder averages blocks: close to the whole picture resized smoothly.
            Image whole;
            ASSERT_TRUE(whole.Load(file));
            whole.SmoothStretch(c.expected.width(), c.expected.height());
            EXPECT_LE(maxDifference(img.qimage(), whole.qimage()), 48);
        }
    }

    // Other pictures, and every picture while the reference paths are taken, load whole.
    ASSERT_TRUE(gradient(1600, 1200).save(path("p.png")));
    Image png;
    ASSERT_TRUE(png.LoadCovering(path("p.png"), QSize(100, 100)));
    EXPECT_EQ(png.qimage().size(), QSize(1600, 1200));
    Image::SetReferencePathsForTesting(true);
    Image whole;
    const bool loaded = whole.LoadCovering(path("1600x1200.jpg"), QSize(100, 100));
    Image::SetReferencePathsForTesting(false);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(whole.qimage().size(), QSize(1600, 1200));
}

namespace {

// A JPEG written by Qt of `w` x `h` (progressive when asked), its bytes.
QByteArray writtenJpeg(const QImage& picture, bool progressive)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    return writer.write(picture) ? buffer.data() : QByteArray();
}

// `jpeg` with extended XMP segments of `total` bytes in all after its start: the second picture
// that phone cameras keep there, in segments of 64 KiB (here of zeros).
void writeWithExtendedXmp(const QString& path, const QByteArray& jpeg, int64_t total)
{
    const QByteArray signature("http://ns.adobe.com/xmp/extension/\0", 35);
    const QByteArray guid(32, 'A');
    constexpr int64_t kChunk = 65000;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(jpeg.left(2));
    for (int64_t offset = 0; offset < total; offset += kChunk) {
        const int64_t n = std::min(kChunk, total - offset);
        const QByteArray head = signature + guid + picturebytes::be16(int(total >> 16)) +
                                picturebytes::be16(int(total & 0xFFFF)) + picturebytes::be16(int(offset >> 16)) +
                                picturebytes::be16(int(offset & 0xFFFF));
        f.write(picturebytes::raw({0xFF, 0xE1}) + picturebytes::be16(int(2 + head.size() + n)) + head);
        f.write(QByteArray(qsizetype(n), 0));
    }
    f.write(jpeg.mid(2));
    ASSERT_EQ(f.error(), QFile::NoError);
}

} // namespace

// Each way a picture is loaded reserves, before it decodes, at least what the decode holds at its
// peak: the pixels and their conversion, a progressive JPEG's coefficients at any scale, a GIF's
// canvas however small its picture, the segments a JPEG reader keeps.
TEST_F(ImageFiles, EveryDecodeHoldsNoMoreThanItReserved)
{
    const QImage photo = gradient(2000, 1500);
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        return path(name);
    };
    ASSERT_TRUE(photo.save(path("photo.png")));
    ASSERT_TRUE(photo.save(path("photo.bmp")));
    ASSERT_TRUE(photo.convertToFormat(QImage::Format_Grayscale8).save(path("grey.jpg"), "JPEG", 90));
    // A canvas of 2000 x 1500 for a picture of one pixel, padded with a comment so that the file
    // may hold its pixels.
    QByteArray padding = picturebytes::raw({0x21, 0xFE});
    for (int i = 0; i < 2; ++i)
        padding += picturebytes::raw({255}) + QByteArray(255, 'c');
    padding += picturebytes::raw({0});
    picturebytes::Icon icon;
    icon.entryW = icon.entryH = 0;
    icon.headerW = icon.headerH = 256;
    const QString files[] = {
        write("baseline.jpg", writtenJpeg(photo, false)),
        write("progressive.jpg", writtenJpeg(photo, true)),
        path("grey.jpg"),
        path("photo.png"),
        path("photo.bmp"),
        write("canvas.gif", picturebytes::gif(2000, 1500, 0, 0, 1, 1, padding)),
        write("icon.ico", icon.Bytes()),
    };
    writeWithExtendedXmp(path("xmp.jpg"), writtenJpeg(photo, false), int64_t(17) << 20);
    const struct {
        const char* name;
        std::function<bool(const QString&)> load;
    } loaders[] = {
        {"whole", [](const QString& p) { return Image().Load(p); }},
        {"covering a quarter", [](const QString& p) { return Image().LoadCovering(p, QSize(500, 375)); }},
        {"scaled to a thumbnail",
         [](const QString& p) {
             Image img;
             return img.LoadScaled(p, [](QSize) { return QSize(200, 150); }, true) != Image::ScaledLoad::Failed;
         }},
    };
    // The readers' own code and tables are loaded once, before anything is measured.
    for (const QString& file : files)
        ASSERT_TRUE(Image().Load(file)) << file.toStdString();
    const QStringList measured = QStringList(std::begin(files), std::end(files)) << path("xmp.jpg");
    for (const QString& file : measured) {
        for (const auto& l : loaders) {
            SCOPED_TRACE(QFileInfo(file).fileName().toStdString() + ", " + l.name);
            decodebudget::ResetPeakForTesting();
            bool loaded = false;
            const int64_t held = pngfiles::peakGrowth([&] { loaded = l.load(file); });
            EXPECT_TRUE(loaded);
            const int64_t reserved = decodebudget::PeakForTesting();
            EXPECT_EQ(decodebudget::ReservedForTesting(), 0);
            // Under the address sanitizer, freed memory stays resident a while: resident sizes then
            // say nothing of a decode's own.
            if (held < 0 || processcost::kAddressSanitizer)
                continue;
            // (A little more for what any code allocates on its way.)
            EXPECT_LE(held, reserved + (int64_t(1) << 20)) << held / 1024 << " KB held, " << reserved / 1024
                                                           << " KB reserved";
        }
    }
}

// A photo whose metadata before the frame takes tens of megabytes (the second picture that phone
// cameras keep in extended XMP segments) is a photo: checked from a few bytes of each segment,
// loaded with its segments' memory reserved.
TEST_F(ImageFiles, PhotosWithLargeMetadataAreTaken)
{
    const QImage photo = gradient(1600, 1200);
    const QByteArray jpeg = writtenJpeg(photo, false);
    Image plain;
    {
        QFile f(path(QStringLiteral("plain.jpg")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(jpeg) == jpeg.size());
    }
    ASSERT_TRUE(plain.Load(path(QStringLiteral("plain.jpg"))));
    for (const int megabytes : {17, 40, 60}) {
        SCOPED_TRACE(megabytes);
        const QString file = path(QStringLiteral("xmp%1.jpg").arg(megabytes));
        writeWithExtendedXmp(file, jpeg, int64_t(megabytes) << 20);
        const int64_t before = picturebytes::bytesRead();
        EXPECT_TRUE(Image::IsPictureFile(file));
        EXPECT_LT(picturebytes::bytesRead() - before, int64_t(64) << 10);
        const pictureheader::Picture checked = pictureheader::CheckFile(file, Image::kMaxPixels);
        EXPECT_GE(checked.applicationBytes, int64_t(megabytes) << 20);
        Image img;
        ASSERT_TRUE(img.Load(file));
        EXPECT_EQ(img.qimage(), plain.qimage());
        QFile::remove(file);
    }
}

// The quick smooth resize takes Qt's 8-bit path for opaque pictures: downscaled they come out as
// SmoothStretch makes them, upscaled within a few levels; pictures with alpha are resized by
// SmoothStretch itself.
TEST(ImageResize, QuickSmoothStretch)
{
    struct Case {
        const char* name;
        int bpp;
        bool alpha;
        QSize to;
        int maxDifference;
    };
    const Case cases[] = {
        {"24-bit down", 24, false, QSize(233, 170), 0},
        {"24-bit up", 24, false, QSize(1402, 1018), 2},
        {"24-bit mixed", 24, false, QSize(350, 1000), 2},
        {"opaque 32-bit down", 32, false, QSize(101, 77), 0},
        {"opaque 32-bit up", 32, false, QSize(900, 900), 2},
        {"alpha down", 32, true, QSize(233, 170), 0},
        {"alpha up", 32, true, QSize(1402, 1018), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage picture = gradient(701, 509).convertToFormat(QImage::Format_ARGB32);
        if (c.alpha)
            for (int y = 0; y < picture.height(); ++y)
                reinterpret_cast<QRgb*>(picture.scanLine(y))[y % 701] &= 0x80FFFFFFu;
        Image source = Image::FromQImage(picture, c.bpp);
        source.qimage().setDotsPerMeterX(4567);
        source.qimage().setText(QStringLiteral("k"), QStringLiteral("v"));
        Image quick = source, smooth = source;
        ASSERT_TRUE(quick.SmoothStretchQuick(c.to.width(), c.to.height()));
        ASSERT_TRUE(smooth.SmoothStretch(c.to.width(), c.to.height()));
        EXPECT_EQ(quick.ColorBits(), c.bpp);
        EXPECT_EQ(quick.qimage().format(), QImage::Format_ARGB32);
        ASSERT_EQ(quick.qimage().size(), c.to);
        EXPECT_LE(maxDifference(quick.qimage(), smooth.qimage()), c.maxDifference);
        if (!c.alpha) {
            EXPECT_TRUE(allAlpha255(quick.qimage()));
        }
        EXPECT_EQ(quick.qimage().dotsPerMeterX(), smooth.qimage().dotsPerMeterX());
        EXPECT_EQ(quick.qimage().text(QStringLiteral("k")), smooth.qimage().text(QStringLiteral("k")));

        Image::SetReferencePathsForTesting(true);
        Image reference = source;
        reference.SmoothStretchQuick(c.to.width(), c.to.height());
        Image::SetReferencePathsForTesting(false);
        EXPECT_EQ(reference.qimage(), smooth.qimage());
    }
}

namespace {

// Pixels with every alpha, colours at alpha 0 and 1 included: the colours of nearly transparent
// pixels are what a premultiplied detour would lose.
QImage everyAlpha(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    uint32_t state = 12345;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            state = state * 1664525u + 1013904223u;
            row[x] = state;
        }
    }
    return img;
}

} // namespace

// The nearest-neighbour resize copies straight pixels whole, whatever their alpha, from the pixel
// under each target pixel's centre as Qt picks it (found here by resizing an opaque picture whose
// pixels hold their own position, which Qt copies exactly).
TEST(ImageResize, NearestCopiesStraightPixelsWhole)
{
    const QImage source = everyAlpha(97, 61);
    QImage positions(97, 61, QImage::Format_RGB32);
    for (int y = 0; y < 61; ++y)
        for (int x = 0; x < 97; ++x)
            positions.setPixel(x, y, 0xFF000000u | uint32_t(x) << 8 | uint32_t(y));
    for (const QSize to : {QSize(40, 30), QSize(250, 131), QSize(33, 200), QSize(1, 1), QSize(97, 60)}) {
        SCOPED_TRACE(testing::Message() << to.width() << "x" << to.height());
        Image img = Image::FromQImage(source, 32);
        ASSERT_TRUE(img.Stretch(to.width(), to.height()));
        ASSERT_EQ(img.qimage().format(), QImage::Format_ARGB32);
        ASSERT_EQ(img.qimage().size(), to);
        const QImage picked = positions.scaled(to, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        int wrong = 0;
        for (int y = 0; y < to.height(); ++y)
            for (int x = 0; x < to.width(); ++x) {
                const QRgb at = picked.pixel(x, y);
                const QRgb expected = source.pixel(int(at >> 8 & 0xFF), int(at & 0xFF));
                if (img.qimage().pixel(x, y) != expected && ++wrong <= 3)
                    ADD_FAILURE() << x << "," << y << ": " << std::hex << img.qimage().pixel(x, y)
                                  << " != " << expected;
            }
        EXPECT_EQ(wrong, 0);
    }
}

// The smooth resize weighs colours by their alpha (a transparent pixel's colour never shows) and
// keeps the colours of nearly transparent pixels where it works at 16 bits per channel.
TEST(ImageResize, SmoothWeighsColoursByAlpha)
{
    // Shrunk below half: opaque red beside transparent blue averages to half-transparent red.
    QImage stripes(4, 2, QImage::Format_ARGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            stripes.setPixel(x, y, x % 2 ? qRgba(0, 0, 255, 0) : qRgba(255, 0, 0, 255));
    Image down = Image::FromQImage(stripes, 32);
    ASSERT_TRUE(down.SmoothStretch(1, 1));
    const QRgb half = down.qimage().pixel(0, 0);
    EXPECT_EQ(half & 0x00FFFFFFu, 0x00FF0000u);
    EXPECT_NEAR(qAlpha(half), 128, 1);

    // Sampled between pixels: the transparent green pixel lends only its transparency.
    QImage pair(2, 1, QImage::Format_ARGB32);
    pair.setPixel(0, 0, qRgba(255, 0, 0, 255));
    pair.setPixel(1, 0, qRgba(0, 255, 0, 0));
    Image up = Image::FromQImage(pair, 32);
    ASSERT_TRUE(up.SmoothStretch(4, 1));
    // Sample positions -0.25, 0.25, 0.75 and 1.25 (the ends held at the edge pixels).
    const int alphas[] = {255, 191, 64, 0};
    for (int x = 0; x < 4; ++x) {
        const QRgb p = up.qimage().pixel(x, 0);
        EXPECT_NEAR(qAlpha(p), alphas[x], 1) << x;
        if (qAlpha(p) > 0) {
            EXPECT_EQ(p & 0x00FFFFFFu, 0x00FF0000u) << x;
        }
    }

    // A uniform colour at alpha 3 keeps its colour within a level (premultiplied at 8 bits, red
    // would come back as 170).
    QImage faint(3, 3, QImage::Format_ARGB32);
    faint.fill(qRgba(200, 100, 50, 3));
    for (const QSize to : {QSize(7, 7), QSize(2, 2), QSize(3, 5)}) {
        SCOPED_TRACE(testing::Message() << to.width() << "x" << to.height());
        Image img = Image::FromQImage(faint, 32);
        ASSERT_TRUE(img.SmoothStretch(to.width(), to.height()));
        int farthest = 0;
        for (int y = 0; y < to.height(); ++y)
            for (int x = 0; x < to.width(); ++x) {
                const QRgb p = img.qimage().pixel(x, y);
                ASSERT_EQ(qAlpha(p), 3);
                farthest = std::max(
                    {farthest, std::abs(qRed(p) - 200), std::abs(qGreen(p) - 100), std::abs(qBlue(p) - 50)});
            }
        EXPECT_LE(farthest, 1);
    }

    // Opaque grey steps sampled between pixels: 0.25 x 255 = 63.75, 0.75 x 255 = 191.25.
    QImage steps(2, 1, QImage::Format_ARGB32);
    steps.setPixel(0, 0, qRgb(0, 0, 0));
    steps.setPixel(1, 0, qRgb(255, 255, 255));
    Image grey = Image::FromQImage(steps, 24);
    ASSERT_TRUE(grey.SmoothStretch(4, 1));
    const int levels[] = {0, 64, 191, 255};
    for (int x = 0; x < 4; ++x)
        EXPECT_NEAR(qRed(grey.qimage().pixel(x, 0)), levels[x], 1) << x;
    EXPECT_TRUE(allAlpha255(grey.qimage()));
}

// Large pictures are converted in bands of rows over the thread pool: the same pixels as on one
// thread, and the picture's metadata goes along.
TEST(ImageResize, SmoothResizeOfLargePicturesOnAnyNumberOfThreads)
{
    QImage big = everyAlpha(1300, 1000);
    big.setDotsPerMeterX(11811);
    big.setText(QStringLiteral("k"), QStringLiteral("v"));
    for (const QSize to : {QSize(1000, 800), QSize(1500, 1100), QSize(200, 150)}) {
        Image one = Image::FromQImage(big, 32), many = one;
        threads::SetPoolSizeForTesting(1);
        ASSERT_TRUE(one.SmoothStretch(to.width(), to.height()));
        threads::SetPoolSizeForTesting(0);
        ASSERT_TRUE(many.SmoothStretch(to.width(), to.height()));
        EXPECT_TRUE(one.qimage() == many.qimage());
        EXPECT_EQ(many.qimage().format(), QImage::Format_ARGB32);
        EXPECT_EQ(many.qimage().dotsPerMeterX(), 11811);
        EXPECT_EQ(many.qimage().text(QStringLiteral("k")), QStringLiteral("v"));
    }
}

// Drawing blends premultiplied colours over what lies below; an image shrunk below half its size is
// averaged over every pixel (as SmoothStretch shrinks), not sampled between a few of them.
TEST(ImageDraw, BlendsAndAveragesWhenShrunk)
{
    const auto drawn = [](const Image& img, QSize canvas, const QRect& target, int percent) {
        QImage out(canvas, QImage::Format_RGB32);
        out.fill(Qt::white);
        QPainter painter(&out);
        img.AlphaBlendOn(painter, target, percent);
        painter.end();
        return out;
    };
    Image half(1, 1, 32);
    half.qimage().setPixel(0, 0, qRgba(200, 100, 50, 128));
    // Premultiplied (100, 50, 25) plus white x 127 / 255.
    EXPECT_EQ(drawn(half, QSize(1, 1), QRect(0, 0, 1, 1), 100).pixel(0, 0), qRgb(227, 177, 152));
    // At 60 percent the alpha is 77: (60, 30, 15) plus white x 178 / 255.
    const QRgb faded = drawn(half, QSize(1, 1), QRect(0, 0, 1, 1), 60).pixel(0, 0);
    EXPECT_NEAR(qRed(faded), 238, 1);
    EXPECT_NEAR(qGreen(faded), 208, 1);
    EXPECT_NEAR(qBlue(faded), 193, 1);

    // One white pixel in each four: shrunk to a quarter, each target pixel is their mean.
    QImage line(8, 2, QImage::Format_RGB32);
    line.fill(Qt::black);
    for (int y = 0; y < 2; ++y) {
        line.setPixel(0, y, qRgb(255, 255, 255));
        line.setPixel(7, y, qRgb(255, 255, 255));
    }
    for (int bpp : {8, 24, 32}) {
        SCOPED_TRACE(bpp);
        const Image img = Image::FromQImage(line, bpp);
        const QImage out = drawn(img, QSize(2, 1), QRect(0, 0, 2, 1), 100);
        EXPECT_NEAR(qRed(out.pixel(0, 0)), 64, 1);
        EXPECT_NEAR(qRed(out.pixel(1, 0)), 64, 1);
        // At its own size every depth draws as it is.
        EXPECT_TRUE(drawn(img, QSize(8, 2), QRect(0, 0, 8, 2), 100) == line);
    }
}
