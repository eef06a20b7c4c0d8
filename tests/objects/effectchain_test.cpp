#include <gtest/gtest.h>

#include "objects/drawobj.h"
#include "objects/effectchain.h"
#include "platform/image.h"
#include "support/fakecanvas.h"

namespace {

void objectRect(CDrawObj& o, int x, int y, int w, int h)
{
    o.m_xoffset = o.m_pxoffset = x;
    o.m_yoffset = o.m_pyoffset = y;
    o.m_wi = o.m_pwi = w;
    o.m_hei = o.m_phei = h;
}

Image solid(int w, int h, QRgb c, int bpp = 32)
{
    Image img(w, h, bpp);
    img.qimage().fill(c);
    return img;
}

} // namespace

TEST(EffectChain, RotationSetsTheFrameThroughRotatePoint)
{
    struct Case {
        int rotate;
        int swi, shei, sx, sy;
    } cases[] = {
        {90, 101, 200, 49, -50}, // single-precision sine and cosine, truncated: 149.99999 becomes 149
        {180, 200, 100, 0, 0},
        {0, 11, 12, 13, 14},     // no rotation: the frame stays as the caller set it
    };
    for (const Case& c : cases) {
        CDrawObj o;
        objectRect(o, 0, 0, 200, 100);
        o.m_swi = 11;
        o.m_shei = 12;
        o.m_sxoffset = 13;
        o.m_syoffset = 14;
        o.m_rotate = c.rotate;
        Image img = solid(20, 10, qRgba(1, 2, 3, 255));
        ApplyRotationAndShadowForPrint(o, img);
        EXPECT_EQ(o.m_swi, c.swi) << c.rotate;
        EXPECT_EQ(o.m_shei, c.shei) << c.rotate;
        EXPECT_EQ(o.m_sxoffset, c.sx) << c.rotate;
        EXPECT_EQ(o.m_syoffset, c.sy) << c.rotate;
    }
}

TEST(EffectChain, PrintPixels)
{
    struct Case {
        int units, pixels;
    } cases[] = {{2100, 2480}, {2970, 3507}, {254, 300}, {1, 1}, {0, 0}, {-254, -300}, {100, 118}};
    for (const Case& c : cases)
        EXPECT_EQ(ToPrintPixels(c.units), c.pixels) << c.units;
}

TEST(EffectChain, DisplayPipelinePlacesTheStretchedSource)
{
    FakeCanvas canvas(0.5f, 7, 9); // scroll must not move the picture inside the object
    CDrawObj o;
    objectRect(o, 100, 100, 200, 100);       // 100 x 50 client pixels
    o.m_pxoffset = 140;                      // picture 20 px right of the object's left edge
    o.m_pwi = 80;                            // 40 px wide
    o.m_swi = 1;
    Image display;
    RenderDisplayPipeline(o, solid(4, 4, qRgba(200, 0, 0, 255)), display, &canvas);
    ASSERT_EQ(display.Width(), 100);
    EXPECT_EQ(display.Height(), 50);
    EXPECT_EQ(display.ColorBits(), 32);
    EXPECT_EQ(qAlpha(display.qimage().pixel(10, 25)), 0);   // left of the picture: transparent
    EXPECT_EQ(display.qimage().pixel(30, 25), qRgba(200, 0, 0, 255));
    EXPECT_EQ(qAlpha(display.qimage().pixel(70, 25)), 0);   // right of it
    EXPECT_EQ(o.m_swi, 200);                                // frame := object rectangle
    EXPECT_EQ(o.m_sxoffset, 100);
}

TEST(EffectChain, OpacityAndDepthOfTheSource)
{
    CDrawObj o;
    objectRect(o, 0, 0, 10, 10);
    o.m_alpha = 50;
    Image display;
    RenderDisplayPipeline(o, solid(2, 2, qRgba(0, 0, 255, 255)), display, nullptr);
    ASSERT_TRUE(display.IsValid());
    EXPECT_EQ(qAlpha(display.qimage().pixel(5, 5)), 127);

    o.m_alpha = 250; // bounded to 100
    RenderDisplayPipeline(o, solid(2, 2, qRgba(0, 0, 255, 255)), display, nullptr);
    EXPECT_EQ(qAlpha(display.qimage().pixel(5, 5)), 255);

    // A 24-bit source does not blend: the object shows nothing, but keeps its size.
    RenderDisplayPipeline(o, solid(2, 2, qRgb(0, 0, 255), 24), display, nullptr);
    ASSERT_TRUE(display.IsValid());
    EXPECT_EQ(qAlpha(display.qimage().pixel(5, 5)), 0);

    // An empty source likewise.
    RenderDisplayPipeline(o, Image(), display, nullptr);
    ASSERT_TRUE(display.IsValid());
    EXPECT_EQ(qAlpha(display.qimage().pixel(5, 5)), 0);
}

TEST(EffectChain, SizesWithoutAreaOrBeyondTheLimitBuildNothing)
{
    for (auto [w, h] : {std::pair{0, 10}, std::pair{10, 0}, std::pair{2000000000, 2000000000}}) {
        CDrawObj o;
        objectRect(o, 0, 0, w, h);
        Image display = solid(3, 3, 0);
        RenderDisplayPipeline(o, solid(2, 2, qRgba(0, 0, 255, 255)), display, nullptr);
        EXPECT_FALSE(display.IsValid()) << w << "x" << h;
    }
}

TEST(EffectChain, PrintPipelineConvertsEachValueOnItsOwn)
{
    CDrawObj o;
    objectRect(o, 1, 1, 2100, 254);
    o.m_pxoffset = 128; // (int)(151.18) - (int)(1.18) = 150
    o.m_pwi = 254;
    Image print;
    RenderPrintPipeline(o, solid(2, 2, qRgba(0, 200, 0, 255)), print);
    ASSERT_EQ(print.Width(), 2480);
    EXPECT_EQ(print.Height(), 300);
    EXPECT_EQ(qAlpha(print.qimage().pixel(149, 10)), 0);
    EXPECT_EQ(print.qimage().pixel(150, 10), qRgba(0, 200, 0, 255));
    EXPECT_EQ(print.qimage().pixel(449, 10), qRgba(0, 200, 0, 255));
    EXPECT_EQ(qAlpha(print.qimage().pixel(450, 10)), 0);
}
