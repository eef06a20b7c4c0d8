#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "imagefilters_testing.h"
#include "platform/imagefilters.h"

using namespace filtertest;

namespace {

// The box blur straight from its definition: the alpha-weighted mean of the L x L block reaching
// L / 2 back and (L - 1) / 2 ahead, pixels beyond the edge repeating the edge pixel.
Image directBoxBlur(const Image& in, int L)
{
    Image out = in;
    const int W = in.Width(), H = in.Height(), lo = L / 2, hi = (L - 1) / 2;
    const uint64_t n = uint64_t(L) * L;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            uint64_t a = 0, c[3] = {0, 0, 0};
            for (int dy = -lo; dy <= hi; ++dy)
                for (int dx = -lo; dx <= hi; ++dx) {
                    const QRgb p = At(in, std::clamp(x + dx, 0, W - 1), std::clamp(y + dy, 0, H - 1));
                    a += qAlpha(p);
                    c[0] += qAlpha(p) * qRed(p);
                    c[1] += qAlpha(p) * qGreen(p);
                    c[2] += qAlpha(p) * qBlue(p);
                }
            const QRgb own = At(in, x, y);
            const int alpha = int((a + n / 2) / n);
            const QRgb p = a == 0 ? qRgba(qRed(own), qGreen(own), qBlue(own), alpha)
                                  : qRgba(int((c[0] + a / 2) / a), int((c[1] + a / 2) / a),
                                          int((c[2] + a / 2) / a), alpha);
            out.qimage().setPixel(x, y, p);
        }
    return out;
}

} // namespace

TEST(BoxBlur, HandComputedBlocks)
{
    // Block 2 reaches one pixel left and up. A transparent pixel lends no colour, only its alpha.
    Image pair = FromPixels(2, 1, {qRgba(200, 0, 0, 255), qRgba(0, 0, 100, 0)});
    ASSERT_TRUE(filters::BoxBlur(pair, 2));
    EXPECT_EQ(At(pair, 0, 0), qRgba(200, 0, 0, 255));
    EXPECT_EQ(At(pair, 1, 0), qRgba(200, 0, 0, 128)); // alpha (510 + 2) / 4

    Image ramp = FromPixels(3, 1, {qRgb(0, 0, 0), qRgb(90, 0, 0), qRgb(180, 0, 0)});
    ASSERT_TRUE(filters::BoxBlur(ramp, 2));
    EXPECT_EQ(At(ramp, 0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(At(ramp, 1, 0), qRgb(45, 0, 0));
    EXPECT_EQ(At(ramp, 2, 0), qRgb(135, 0, 0));

    // Block 3 around a white corner of a black 3 x 3 image: the copied edges count it several times.
    struct Case {
        int x, y, red;
    } cases[] = {{0, 0, 113}, {1, 0, 57}, {0, 1, 57}, {1, 1, 28}, {2, 2, 0}}; // 4, 2, 1 and 0 of 9
    Image corner = Solid(3, 3, qRgb(0, 0, 0));
    corner.qimage().setPixel(0, 0, qRgb(255, 0, 0));
    ASSERT_TRUE(filters::BoxBlur(corner, 3));
    for (const Case& c : cases)
        EXPECT_EQ(At(corner, c.x, c.y), qRgb(c.red, 0, 0)) << c.x << "," << c.y;

    // Below 2 counts as 2.
    Image one = FromPixels(2, 1, {qRgba(200, 0, 0, 255), qRgba(0, 0, 100, 0)});
    ASSERT_TRUE(filters::BoxBlur(one, 0));
    EXPECT_TRUE(SamePixels(one, pair));
}

TEST(BoxBlur, MatchesTheDefinition)
{
    // Blocks larger than the image, even and odd blocks, and images large enough to be split over
    // the cores (the sums run across band boundaries).
    struct Case {
        int w, h, block;
    } cases[] = {{5, 4, 9}, {5, 4, 2}, {1, 1, 3}, {3, 7, 64}, {820, 700, 5}, {820, 700, 4}};
    for (const Case& c : cases) {
        const Image in = Noise(c.w, c.h, c.w * 31 + c.block);
        Image out = in;
        ASSERT_TRUE(filters::BoxBlur(out, c.block));
        EXPECT_TRUE(SamePixels(out, directBoxBlur(in, c.block))) << c.w << "x" << c.h << " block " << c.block;
    }
}

TEST(BoxBlur, DepthsAndEmptyImages)
{
    Image rgb = Noise(6, 5, 3, true);
    rgb.ConvertTo24Bit();
    ASSERT_TRUE(filters::BoxBlur(rgb, 4));
    EXPECT_EQ(rgb.ColorBits(), 24);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(qAlpha(At(rgb, x, y)), 255);

    Image grey(3, 3, 8), empty;
    EXPECT_FALSE(filters::BoxBlur(grey, 2));
    EXPECT_FALSE(filters::BoxBlur(empty, 2));
    EXPECT_FALSE(filters::GaussianBlur(grey, 4));
    EXPECT_FALSE(filters::GaussianBlur(empty, 4));
    EXPECT_FALSE(filters::Sharpen(grey, 4));
    EXPECT_FALSE(filters::SoftGlow(empty, 4, 40, 140));
}

TEST(GaussianBlur, KeepsUniformAreasAndLendsNoColourFromTransparentPixels)
{
    Image flat = Solid(900, 700, qRgba(123, 45, 67, 200));
    const Image before = flat;
    ASSERT_TRUE(filters::GaussianBlur(flat, 10));
    EXPECT_TRUE(SamePixels(flat, before));

    // Opaque red on the left, transparent black on the right.
    Image half = Solid(40, 20, 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            half.qimage().setPixel(x, y, qRgba(255, 0, 0, 255));
    ASSERT_TRUE(filters::GaussianBlur(half, 6));
    for (int x = 0; x < 40; ++x) {
        const QRgb p = At(half, x, 10);
        if (qAlpha(p) > 0) {
            EXPECT_EQ(p & 0xFFFFFF, 0xFF0000u) << x;
        }
        if (x > 0) {
            EXPECT_LE(qAlpha(p), qAlpha(At(half, x - 1, 10))) << x;
        }
    }
    EXPECT_EQ(qAlpha(At(half, 5, 10)), 255);
    EXPECT_GT(qAlpha(At(half, 19, 10)), 127);
    EXPECT_LT(qAlpha(At(half, 20, 10)), 128);
    EXPECT_EQ(At(half, 39, 10), 0u); // beyond the blur's reach
}

TEST(GaussianBlur, SpreadsByHalfTheRadius)
{
    for (int radius : {2, 8, 20}) {
        Image line = Solid(401, 1, 0);
        line.qimage().setPixel(200, 0, qRgba(255, 255, 255, 255));
        ASSERT_TRUE(filters::GaussianBlur(line, radius));
        double sum = 0, moment = 0;
        for (int x = 0; x < 401; ++x) {
            const int a = qAlpha(At(line, x, 0));
            EXPECT_NEAR(a, qAlpha(At(line, 400 - x, 0)), 1) << radius << " " << x; // symmetric
            sum += a;
            moment += a * double(x - 200) * (x - 200);
        }
        const double sigma = std::max(radius, 2) / 2.0;
        EXPECT_NEAR(sum, 255, 12) << radius;
        EXPECT_GT(moment / sum, 0.6 * sigma * sigma) << radius;
        EXPECT_LT(moment / sum, 1.25 * sigma * sigma + 0.5) << radius;
    }
    // Radius below 2 counts as 2.
    Image a = Noise(30, 20, 5), b = a;
    ASSERT_TRUE(filters::GaussianBlur(a, 0));
    ASSERT_TRUE(filters::GaussianBlur(b, 2));
    EXPECT_TRUE(SamePixels(a, b));
}

TEST(Sharpen, HandComputed)
{
    // Red 50 around a centre of 100 (green a dark centre of 10 among 50); pixels beyond the edge
    // repeat the edge pixel, alpha is kept.
    Image img = Solid(3, 3, qRgba(50, 50, 7, 90));
    img.qimage().setPixel(1, 1, qRgba(100, 10, 7, 90));
    struct Case {
        int v, x, y;
        QRgb out;
    } cases[] = {
        {4, 1, 1, qRgba(200, 0, 7, 90)}, // (12 x 100 - 400) / 4; green (120 - 400) / 4 clamps
        {4, 0, 0, qRgba(37, 60, 7, 90)}, // corner: (600 - 450) / 4 = 37.5 truncated; green (600 - 360) / 4
        {4, 1, 0, qRgba(37, 60, 7, 90)}, // edge
        {1, 1, 1, qRgba(255, 0, 7, 90)},
        {1, 0, 0, qRgba(0, 90, 7, 90)},      // (450 - 450) / 1; green 450 - 360
        {0, 1, 1, qRgba(255, 0, 7, 90)},     // v below 1 counts as 1
        {10000, 1, 1, qRgba(100, 9, 7, 90)}, // 1000400 / 10000; green (100080 - 400) / 10000 = 9.968
        {10000, 0, 0, qRgba(49, 50, 7, 90)}, // 499950 / 10000 = 49.995 truncated
    };
    for (const Case& c : cases) {
        Image out = img;
        ASSERT_TRUE(filters::Sharpen(out, c.v));
        EXPECT_EQ(At(out, c.x, c.y), c.out) << c.v << " at " << c.x << "," << c.y;
    }
}

TEST(SoftGlow, ScreensTheToneMappedGlow)
{
    // On a uniform image the glow equals the image: brightness 40 then contrast 140, then screen.
    // Red 100 -> 70 -> 46 -> 128; green 20 -> 14 -> 3 -> 23; blue 230 -> 161 -> 178 -> 247.
    for (int radius : {0, 2, 15}) {
        Image flat = Solid(50, 40, qRgba(100, 20, 230, 180));
        ASSERT_TRUE(filters::SoftGlow(flat, radius, 40, 140));
        EXPECT_EQ(At(flat, 0, 0), qRgba(128, 23, 247, 180)) << radius;
        EXPECT_EQ(At(flat, 25, 20), qRgba(128, 23, 247, 180)) << radius;
    }

    // A bright spot: screen never darkens, and the glow reaches the spot's surroundings.
    Image spot = Solid(41, 41, qRgb(60, 60, 60));
    for (int y = 18; y <= 22; ++y)
        for (int x = 18; x <= 22; ++x)
            spot.qimage().setPixel(x, y, qRgb(255, 255, 255));
    Image glow = spot;
    ASSERT_TRUE(filters::SoftGlow(glow, 8, 40, 140));
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 41; ++x)
            ASSERT_GE(qRed(At(glow, x, y)), qRed(At(spot, x, y))) << x << "," << y;
    EXPECT_GT(qRed(At(glow, 24, 20)), qRed(At(glow, 38, 20)));
    EXPECT_EQ(qAlpha(At(glow, 0, 0)), 255);
}
