#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "imagefilters_testing.h"
#include "platform/imagefilters.h"

using namespace filtertest;

namespace {

// The six pixels a b c / d e f of a 3 x 2 picture.
constexpr QRgb a = 0xFF010203, b = 0x80040506, c = 0x00070809, d = 0xFF0A0B0C, e = 0x200D0E0F, f = 0xFF101112;

Image abcdef()
{
    return FromPixels(3, 2, {a, b, c, d, e, f});
}

std::vector<QRgb> pixelsOf(const Image& img)
{
    std::vector<QRgb> out;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x)
            out.push_back(At(img, x, y));
    return out;
}

} // namespace

TEST(GeometryFilters, FlipAndMirror)
{
    Image flip = abcdef(), mirror = abcdef();
    ASSERT_TRUE(filters::Flip(flip));
    ASSERT_TRUE(filters::Mirror(mirror));
    EXPECT_EQ(pixelsOf(flip), (std::vector<QRgb>{d, e, f, a, b, c}));
    EXPECT_EQ(pixelsOf(mirror), (std::vector<QRgb>{c, b, a, f, e, d}));

    // Odd heights keep the middle row; 8-bit images turn too.
    Image grey(2, 3, 8);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            grey.qimage().scanLine(y)[x] = static_cast<uchar>(10 * y + x);
    ASSERT_TRUE(filters::Flip(grey));
    ASSERT_TRUE(filters::Mirror(grey));
    const uchar expected[3][2] = {{21, 20}, {11, 10}, {1, 0}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(grey.qimage().constScanLine(y)[x], expected[y][x]) << x << "," << y;

    Image empty;
    EXPECT_FALSE(filters::Flip(empty));
    EXPECT_FALSE(filters::Mirror(empty));
}

TEST(Rotate, QuarterTurnsMoveWholePixels)
{
    struct Case {
        int degrees, w, h;
        std::vector<QRgb> pixels;
    } cases[] = {
        {90, 2, 3, {d, a, e, b, f, c}},  {180, 3, 2, {f, e, d, c, b, a}},  {270, 2, 3, {c, f, b, e, a, d}},
        {-90, 2, 3, {c, f, b, e, a, d}}, {-270, 2, 3, {d, a, e, b, f, c}}, {450, 2, 3, {d, a, e, b, f, c}},
        {360, 3, 2, {a, b, c, d, e, f}}, {0, 3, 2, {a, b, c, d, e, f}},    {-720, 3, 2, {a, b, c, d, e, f}},
    };
    for (const Case& t : cases) {
        Image img = abcdef();
        ASSERT_TRUE(filters::Rotate(img, t.degrees)) << t.degrees;
        EXPECT_EQ(img.Width(), t.w) << t.degrees;
        EXPECT_EQ(img.Height(), t.h) << t.degrees;
        EXPECT_EQ(pixelsOf(img), t.pixels) << t.degrees;
        EXPECT_EQ(img.ColorBits(), 32);
    }
}

TEST(Rotate, OtherAnglesFillTheBoundingBoxRoundedUp)
{
    struct Case {
        int degrees, w, h;
    } cases[] = {
        {30, 224, 187},                  // 173.2 + 50, 100 + 86.6
        {1, 202, 104},                   // 199.97 + 1.75, 3.49 + 99.98
        {359, 202, 104}, {45, 213, 213}, // 212.13
        {135, 213, 213}, {-30, 224, 187},
    };
    for (const Case& t : cases) {
        Image img = Solid(200, 100, qRgba(40, 50, 60, 255));
        ASSERT_TRUE(filters::Rotate(img, t.degrees)) << t.degrees;
        EXPECT_EQ(img.Width(), t.w) << t.degrees;
        EXPECT_EQ(img.Height(), t.h) << t.degrees;
    }
}

TEST(Rotate, BilinearEdgesAndOutside)
{
    // A uniform square turned by 45 degrees: a diamond in a 15 x 15 box, transparent white around
    // it, its colour unchanged wherever it shows (colours are weighted by alpha), its alpha symmetric.
    Image img = Solid(10, 10, qRgba(200, 100, 50, 255));
    ASSERT_TRUE(filters::Rotate(img, 45));
    ASSERT_EQ(img.Width(), 15);
    ASSERT_EQ(img.Height(), 15);
    for (auto [x, y] : {std::pair{0, 0}, {14, 0}, {0, 14}, {14, 14}})
        EXPECT_EQ(At(img, x, y), 0x00FFFFFFu) << x << "," << y;
    EXPECT_EQ(At(img, 7, 7), qRgba(200, 100, 50, 255));
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 15; ++x) {
            const QRgb p = At(img, x, y);
            if (qAlpha(p) > 0) {
                EXPECT_EQ(p & 0xFFFFFF, qRgb(200, 100, 50) & 0xFFFFFF) << x << "," << y;
            }
            EXPECT_NEAR(qAlpha(p), qAlpha(At(img, 14 - x, y)), 1) << x << "," << y;
            EXPECT_NEAR(qAlpha(p), qAlpha(At(img, x, 14 - y)), 1) << x << "," << y;
        }
    EXPECT_GT(qAlpha(At(img, 7, 0)), 0); // the tips reach the box's edges, partly covered
    EXPECT_LT(qAlpha(At(img, 7, 0)), 255);

    // A 24-bit picture stays opaque: white outside.
    Image rgb = Solid(10, 10, qRgb(0, 0, 0), 24);
    ASSERT_TRUE(filters::Rotate(rgb, 45));
    EXPECT_EQ(rgb.ColorBits(), 24);
    EXPECT_EQ(At(rgb, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(At(rgb, 7, 7), 0xFF000000u);

    Image grey(4, 4, 8), empty;
    EXPECT_FALSE(filters::Rotate(grey, 90));
    EXPECT_EQ(grey.Width(), 4);
    EXPECT_FALSE(filters::Rotate(empty, 45));
}

TEST(StretchPart, AWindowIsThatWindowOfTheWholeStretchedPixelForPixel)
{
    // A grey mask stretched up, down, down to less than half on one side while the other grows (Qt
    // resizes those another way), and not at all: each window made alone holds the pixels the
    // whole stretch holds there.
    Image grey(53, 41, 8);
    {
        const Image noise = Noise(53, 41, 5);
        for (int y = 0; y < 41; ++y)
            for (int x = 0; x < 53; ++x)
                grey.qimage().scanLine(y)[x] = static_cast<uchar>(noise.qimage().pixel(x, y) & 0xFF);
    }
    const QSize sizes[] = {{53, 41},  {977, 613}, {31, 29},  {900, 13},
                           {11, 700}, {20, 19},   {53, 300}, {3000, 41}};
    for (const QSize size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        Image whole = grey;
        ASSERT_TRUE(whole.Stretch(size.width(), size.height()));
        for (const QRect window :
             {QRect(QPoint(0, 0), size),
              QRect(size.width() / 3, size.height() / 4, size.width() / 2 + 1, size.height() / 2 + 1),
              QRect(size.width() - 1, size.height() - 1, 1, 1)}) {
            const Image part = filters::StretchPart(grey, size, window);
            Image expected = whole;
            expected.qimage() = whole.qimage().copy(window);
            EXPECT_TRUE(SamePixels(part, expected)) << window.x() << "," << window.y();
        }
    }
    // A mask numbered across more than 8 bits, stretched over a side far beyond the image limit:
    // the window far along it picks what the numbering says.
    Image numbered(1000, 1, 8);
    for (int x = 0; x < 1000; ++x)
        numbered.qimage().scanLine(0)[x] = static_cast<uchar>(x / 4);
    const Image far = filters::StretchPart(numbered, QSize(400000000, 3), QRect(200000000, 1, 400, 2));
    ASSERT_TRUE(far.IsValid());
    EXPECT_EQ(far.qimage().constScanLine(0)[0], 500 / 4);
    EXPECT_EQ(far.qimage().constScanLine(1)[399], 500 / 4);
    // Other depths, a window beyond the whole or without area give nothing.
    EXPECT_FALSE(filters::StretchPart(Noise(8, 8, 1), QSize(100, 100), QRect(0, 0, 5, 5)).IsValid());
    EXPECT_FALSE(filters::StretchPart(grey, QSize(100, 100), QRect(90, 90, 20, 5)).IsValid());
    EXPECT_FALSE(filters::StretchPart(grey, QSize(100, 100), QRect()).IsValid());
    EXPECT_FALSE(filters::StretchPart(Image(), QSize(100, 100), QRect(0, 0, 5, 5)).IsValid());
}

TEST(Rotate, APartTurnsIntoThePixelsOfTheWholeTurned)
{
    // A window of the turned picture made from a part of the picture that reaches one pixel beyond
    // what the window samples is that window of the whole picture turned, pixel for pixel.
    const Image whole = Noise(37, 23, 7);
    const QSize size(37, 23);
    for (int degrees : {0, 30, 45, 90, 180, 211, 270, 333, -20}) {
        SCOPED_TRACE(degrees);
        Image turned = whole;
        ASSERT_TRUE(filters::Rotate(turned, degrees));
        ASSERT_EQ(QSize(turned.Width(), turned.Height()), filters::TurnedSize(size, degrees));
        const QRect window(turned.Width() / 4, turned.Height() / 3, turned.Width() / 3, turned.Height() / 3);
        // The part sampled: the window's corners turned back, one pixel more on every side.
        const double r = -degrees * M_PI / 180, cs = std::cos(r), sn = std::sin(r);
        double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
        for (int x : {window.left(), window.right() + 1})
            for (int y : {window.top(), window.bottom() + 1}) {
                const double u = x - turned.Width() / 2.0, v = y - turned.Height() / 2.0;
                const double sx = u * cs - v * sn + size.width() / 2.0,
                             sy = u * sn + v * cs + size.height() / 2.0;
                left = std::min(left, sx), right = std::max(right, sx);
                top = std::min(top, sy), bottom = std::max(bottom, sy);
            }
        const QRect held = QRect(QPoint(int(std::floor(left)) - 2, int(std::floor(top)) - 2),
                                 QPoint(int(std::ceil(right)) + 2, int(std::ceil(bottom)) + 2))
                               .intersected(QRect(QPoint(0, 0), size));
        Image part = whole;
        part.qimage() = whole.qimage().copy(held);
        ASSERT_TRUE(filters::RotatePart(part, degrees, size, held.topLeft(), window));
        Image expected = turned;
        expected.qimage() = turned.qimage().copy(window);
        EXPECT_TRUE(SamePixels(part, expected));
    }
    // A window beyond the image limit or without area is refused; the picture stays.
    Image part = whole;
    EXPECT_FALSE(filters::RotatePart(part, 45, size, QPoint(0, 0), QRect(0, 0, 1 << 16, 1 << 16)));
    EXPECT_FALSE(filters::RotatePart(part, 45, size, QPoint(0, 0), QRect()));
    EXPECT_TRUE(SamePixels(part, whole));
}
