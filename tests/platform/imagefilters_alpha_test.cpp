#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "imagefilters_testing.h"
#include "platform/imagefilters.h"

using namespace filtertest;

namespace {

std::vector<int> alphaRow(const Image& img, int y)
{
    std::vector<int> out;
    for (int x = 0; x < img.Width(); ++x)
        out.push_back(qAlpha(At(img, x, y)));
    return out;
}

} // namespace

TEST(SmoothEdge, FadesOverTheWidth)
{
    // Alpha x d / (w + 1) at distance d from the nearest transparent pixel; outside counts as one.
    struct Case {
        int size, width;
        std::vector<int> middleRow;
    } cases[] = {
        {5, 1, {128, 255, 255, 255, 128}},
        {5, 0, {128, 255, 255, 255, 128}}, // width below 1 counts as 1
        {9, 3, {64, 128, 191, 255, 255, 255, 191, 128, 64}},
        {4, 9, {26, 51, 51, 26}}, // wider than the picture: 255 x 1 / 10, 255 x 2 / 10
    };
    for (const Case& c : cases) {
        Image img = Solid(c.size, c.size, qRgba(10, 20, 30, 255));
        ASSERT_TRUE(filters::SmoothEdge(img, c.width));
        EXPECT_EQ(alphaRow(img, c.size / 2), c.middleRow) << c.size << " " << c.width;
        EXPECT_EQ(At(img, 0, 0) & 0xFFFFFF, qRgb(10, 20, 30) & 0xFFFFFF); // colours stay
    }

    // Round halo around a transparent hole: (6, 6) lies sqrt(2) from it, (7, 6) sqrt(5).
    Image hole = Solid(11, 11, qRgba(10, 20, 30, 255));
    hole.qimage().setPixel(5, 5, qRgba(1, 2, 3, 0));
    ASSERT_TRUE(filters::SmoothEdge(hole, 3));
    EXPECT_EQ(At(hole, 5, 5), qRgba(1, 2, 3, 0));
    EXPECT_EQ(qAlpha(At(hole, 6, 6)), 90);  // 255 x 1.414 / 4
    EXPECT_EQ(qAlpha(At(hole, 7, 6)), 143); // 255 x 2.236 / 4
    EXPECT_EQ(qAlpha(At(hole, 5, 4)), 64);

    // Partly transparent pixels are scaled, not replaced.
    Image half = Solid(3, 1, qRgba(0, 0, 0, 100));
    ASSERT_TRUE(filters::SmoothEdge(half, 1));
    EXPECT_EQ(alphaRow(half, 0), (std::vector<int>{50, 50, 50}));
}

TEST(SmoothEdge, MatchesDistancesOnALargeImage)
{
    // Scattered transparent pixels and a transparent block in a picture large enough to be split
    // over the cores; each sampled pixel is checked against a search of its neighbourhood.
    const int W = 900, H = 700, width = 6;
    Image in = Noise(W, H, 21, true);
    for (int i = 0; i < W * H; i += 487)
        in.qimage().setPixel(i % W, i / W, 0);
    for (int y = 300; y < 340; ++y)
        for (int x = 400; x < 470; ++x)
            in.qimage().setPixel(x, y, 0);
    Image out = in;
    ASSERT_TRUE(filters::SmoothEdge(out, width));
    const int r = width + 1;
    for (int y = 0; y < H; y += 3)
        for (int x = 0; x < W; x += 5) {
            const int edge = std::min({x + 1, y + 1, W - x, H - y});
            int d2 = edge * edge;
            for (int v = std::max(0, y - r); v <= std::min(H - 1, y + r); ++v)
                for (int u = std::max(0, x - r); u <= std::min(W - 1, x + r); ++u)
                    if (qAlpha(At(in, u, v)) == 0)
                        d2 = std::min(d2, (u - x) * (u - x) + (v - y) * (v - y));
            const int a = qAlpha(At(in, x, y));
            const int expected = d2 >= r * r ? a : static_cast<int>(a * std::sqrt(double(d2)) / r + 0.5);
            ASSERT_EQ(qAlpha(At(out, x, y)), expected) << x << "," << y;
        }
}

TEST(SmoothEdge, NeedsA32BitImage)
{
    Image rgb = Solid(5, 5, qRgb(1, 2, 3), 24), empty;
    const Image before = rgb;
    EXPECT_FALSE(filters::SmoothEdge(rgb, 2));
    EXPECT_TRUE(SamePixels(rgb, before));
    EXPECT_FALSE(filters::SmoothEdge(empty, 2));
}

TEST(AddShadow, UnionGeometry)
{
    // The picture moves inside the grown image by the growth on the left and top.
    struct Case {
        int dx, dy, softness, w, h, x, y;
    } cases[] = {
        {5, 5, 2, 11, 10, 0, 0},  // down-right
        {3, 3, 5, 14, 13, 2, 2},  // softness larger than the distance: shifted by s - d
        {-4, -4, 2, 10, 9, 6, 6}, // up-left
        {0, -4, 2, 8, 9, 2, 6},   // up
        {-1, 7, 3, 10, 13, 4, 0}, // down, a little left
        {0, 0, 0, 8, 7, 2, 2},    // softness below 2 counts as 2
    };
    for (const Case& c : cases) {
        Image img = Noise(4, 3, 9, true);
        const Image picture = img;
        ASSERT_TRUE(filters::AddShadow(img, c.dx, c.dy, c.softness, 100, qRgb(0, 0, 0)));
        EXPECT_EQ(img.Width(), c.w) << c.dx << "," << c.dy << "," << c.softness;
        EXPECT_EQ(img.Height(), c.h) << c.dx << "," << c.dy << "," << c.softness;
        EXPECT_EQ(img.ColorBits(), 32);
        EXPECT_EQ(At(img, c.x, c.y), At(picture, 0, 0)) << c.dx << "," << c.dy << "," << c.softness;
        EXPECT_EQ(At(img, c.x + 3, c.y + 2), At(picture, 3, 2)) << c.dx << "," << c.dy << "," << c.softness;
    }
}

TEST(AddShadow, HandComputedShadow)
{
    // A 2 x 2 picture, shadow 2 right, softness 2: the result is 6 x 6 with the picture at (0, 2)
    // and the silhouette at (2..3, 2..3), blurred with blocks reaching one pixel left and up.
    const QRgb red = qRgba(200, 0, 0, 255);
    Image img = Solid(2, 2, red);
    ASSERT_TRUE(filters::AddShadow(img, 2, 0, 2, 100, qRgb(10, 20, 30)));
    ASSERT_EQ(img.Width(), 6);
    ASSERT_EQ(img.Height(), 6);
    struct Case {
        int x, y;
        QRgb p;
    } cases[] = {
        {0, 2, red},
        {1, 3, red},
        {2, 2, qRgba(10, 20, 30, 64)}, // one silhouette pixel of four: (255 + 2) / 4
        {3, 3, qRgba(10, 20, 30, 255)},
        {4, 3, qRgba(10, 20, 30, 128)}, // two of four
        {3, 4, qRgba(10, 20, 30, 128)},
        {4, 4, qRgba(10, 20, 30, 64)},
        {5, 3, qRgba(10, 20, 30, 0)},
        {0, 0, qRgba(10, 20, 30, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(At(img, c.x, c.y), c.p) << c.x << "," << c.y;

    // Opacity scales the silhouette (truncated) before the blur.
    for (auto [opacity, alpha] : {std::pair{50, 127}, {1, 2}, {0, 0}, {150, 255}}) {
        Image pic = Solid(2, 2, red);
        ASSERT_TRUE(filters::AddShadow(pic, 2, 0, 2, opacity, qRgb(10, 20, 30)));
        EXPECT_EQ(qAlpha(At(pic, 3, 3)), alpha) << opacity;
    }

    // A half-transparent picture is laid over its own shadow with the image blend.
    Image glass = Solid(4, 4, qRgba(200, 0, 0, 128));
    ASSERT_TRUE(filters::AddShadow(glass, 0, 0, 2, 100, qRgb(0, 0, 0)));
    EXPECT_EQ(At(glass, 4, 4), qRgba(134, 0, 0, 192)); // over a shadow of (0, 0, 0, 128)
}

TEST(AddShadow, SoftEdgeOfALargeShadow)
{
    // Along a row through the shadow, below the picture, the alpha ramps down over the block: the
    // block of 20 reaches 10 columns left and 9 right, so column x sees last - x + 11 (0..20) of its
    // columns inside the silhouette, whose last column is 300 + 699.
    const int W = 700, H = 500, d = 300, s = 20;
    Image img = Solid(W, H, qRgba(9, 9, 9, 255));
    ASSERT_TRUE(filters::AddShadow(img, d, d, s, 100, qRgb(50, 60, 70)));
    ASSERT_EQ(img.Width(), W + d + s);
    ASSERT_EQ(img.Height(), H + d + s);
    const int last = d + W - 1;
    const int y = d + H - 100; // below the picture, inside the silhouette
    for (int x = last - 15; x < img.Width(); ++x) {
        const int inside = std::clamp(last - (x - s / 2) + 1, 0, s);
        const int expected = (255 * inside * s + s * s / 2) / (s * s);
        ASSERT_EQ(At(img, x, y), qRgba(50, 60, 70, expected)) << x;
    }
    EXPECT_EQ(At(img, W + 5, 5), qRgba(50, 60, 70, 0));
}

TEST(AddShadow, NeedsA32BitImage)
{
    Image rgb = Solid(5, 5, qRgb(1, 2, 3), 24), empty;
    EXPECT_FALSE(filters::AddShadow(rgb, 5, 5, 2, 50, qRgb(0, 0, 0)));
    EXPECT_EQ(rgb.Width(), 5);
    EXPECT_FALSE(filters::AddShadow(empty, 5, 5, 2, 50, qRgb(0, 0, 0)));
}
