#include <gtest/gtest.h>

#include <climits>

#include "document/pageobj.h"
#include "objects/drawobj.h"
#include "objects/effectchain.h"
#include "platform/image.h"
#include "platform/imagefilters.h"
#include "platform/imagefilters_testing.h"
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
    } cases[] = {{2100, 2480}, {2970, 3507}, {254, 300}, {1, 1}, {0, 0}, {-254, -300}, {100, 118},
                 // Values from files beyond what 300-dpi pixels can count saturate.
                 {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, {1900000000, INT_MAX}};
    for (const Case& c : cases)
        EXPECT_EQ(ToPrintPixels(c.units), c.pixels) << c.units;
}

TEST(EffectChain, ExtremeValuesFromFilesSaturate)
{
    // The blur value INT_MIN acts as the strongest blur (-100), not as no blur.
    const Image picture = filtertest::Noise(40, 30, 3, true);
    Image strongest = picture, extreme = picture;
    CDrawObj o;
    o.m_blur_sharp = -100;
    ApplyEffectChainForPrint(o, strongest);
    o.m_blur_sharp = INT_MIN;
    ApplyEffectChainForPrint(o, extreme);
    EXPECT_FALSE(filtertest::SamePixels(strongest, picture));
    EXPECT_TRUE(filtertest::SamePixels(extreme, strongest));

    // A shadow distance that the zoom takes beyond the int range is the largest distance.
    FakeCanvas canvas(2.0f);
    CDrawObj far, farthest;
    far.m_shadow_offset = 4000; // beyond the largest distance used
    farthest.m_shadow_offset = INT_MAX;
    Image a = filtertest::Noise(4, 4, 8, true), b = a;
    ApplyRotationAndShadow(far, a, &canvas);
    ApplyRotationAndShadow(farthest, b, &canvas);
    EXPECT_TRUE(filtertest::SamePixels(a, b));
    // On the canvas the shadow grows the display image by at most 1024 pixels of distance and
    // 256 of softness on each side, whatever the file says (the panel sets 100 and 32 at most).
    farthest.m_shadow_smooth = INT_MAX;
    Image c = filtertest::Noise(4, 4, 8, true);
    ApplyRotationAndShadow(farthest, c, &canvas);
    EXPECT_EQ(c.Width(), 4 + 1024 + 256); // down-right: the softness adds on the far side only
    EXPECT_EQ(c.Height(), 4 + 1024 + 256);

    // Objects at the far ends of the int range, turned about their centres: the sums and the turned
    // corners saturate (the sanitizer build checks that no step overflows), and the frame is a
    // rectangle whose far edges still lie in the int range.
    struct Case {
        int x, y, w, h, rotate;
    } cases[] = {
        {INT_MAX - 100, 0, 1000, 10, 90}, {INT_MIN, INT_MIN, 20, 10, 180}, {0, 0, INT_MAX, INT_MAX, 45},
        {INT_MIN, INT_MAX, INT_MAX, INT_MIN, 270}, {1500000000, 0, 1000000000, 10, 180},
    };
    for (const Case& c : cases) {
        CDrawObj t;
        objectRect(t, c.x, c.y, c.w, c.h);
        t.m_rotate = c.rotate;
        Image img = solid(2, 2, qRgba(1, 2, 3, 255));
        ApplyRotationAndShadowForPrint(t, img);
        EXPECT_GE(t.m_swi, 0) << c.x << " " << c.w;
        EXPECT_GE(t.m_shei, 0) << c.x << " " << c.w;
        EXPECT_LE(int64_t(t.m_sxoffset) + t.m_swi, INT_MAX) << c.x << " " << c.w;
        EXPECT_LE(int64_t(t.m_syoffset) + t.m_shei, INT_MAX) << c.x << " " << c.w;
    }
    // Where the exact result fits, it is kept: 1.5e9 + 1e9 saturates, the centre 2e9 does not.
    CDrawObj t;
    objectRect(t, 1500000000, 0, 1000000000, 10);
    t.m_rotate = 180;
    Image img = solid(2, 2, qRgba(1, 2, 3, 255));
    ApplyRotationAndShadowForPrint(t, img);
    EXPECT_NEAR(t.m_sxoffset, 4000000000LL - INT_MAX, 1); // the saturated right edge turned about 2e9
    EXPECT_EQ(int64_t(t.m_sxoffset) + t.m_swi, INT_MAX);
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

TEST(EffectChain, SizesWithoutAreaBuildNothingHugeOnesStayWithinTheDisplayLimit)
{
    for (auto [w, h] : {std::pair{0, 10}, std::pair{10, 0}}) {
        CDrawObj o;
        objectRect(o, 0, 0, w, h);
        Image display = solid(3, 3, 0);
        RenderDisplayPipeline(o, solid(2, 2, qRgba(0, 0, 255, 255)), display, nullptr);
        EXPECT_FALSE(display.IsValid()) << w << "x" << h;
    }
    // Sizes from a file far beyond any page render at the largest side the canvas can show.
    struct Case {
        int w, h;
        QSize display;
    } cases[] = {
        {2000000000, 2000000000, QSize(kMinDisplaySide, kMinDisplaySide)},
        {2000000000, 1000, QSize(kMinDisplaySide, 1)},
        {16384, 8192, QSize(kMinDisplaySide, kMinDisplaySide / 2)},
        {2048, 1000, QSize(2048, 1000)},
    };
    for (const Case& c : cases) {
        CDrawObj o;
        objectRect(o, 0, 0, c.w, c.h);
        Image display;
        RenderDisplayPipeline(o, solid(2, 2, qRgba(0, 0, 255, 255)), display, nullptr);
        EXPECT_EQ(QSize(display.Width(), display.Height()), c.display) << c.w << "x" << c.h;
        EXPECT_EQ(qAlpha(display.qimage().pixel(0, 0)), 255) << c.w << "x" << c.h;
    }
}

TEST(EffectChain, ThinObjectsStayWithinTheDisplayPixelLimit)
{
    // A page of two billion units at zoom 1 puts no bound on a side; the pixel limit still holds
    // when the thin side of an object cannot shrink below one pixel.
    FakeCanvas canvas(1.0f);
    canvas.m_client = CRect(0, 0, 240, 180);
    CPageObj page;
    page.m_wi = page.m_hei = 2000000000;
    canvas.m_pPage = &page;
    struct Case {
        int w, h;
        QSize display;
    } cases[] = {
        {1, INT_MAX, QSize(1, int(kMaxDisplayPixels))},
        {INT_MAX, 1, QSize(int(kMaxDisplayPixels), 1)},
        {3, 2000000000, QSize(1, int(kMaxDisplayPixels))},
        {2000, 1000, QSize(2000, 1000)},
    };
    for (const Case& c : cases) {
        CDrawObj o;
        CRect object = CRect::FromSize(0, 0, c.w, c.h);
        CRect picture = object;
        FitDisplayRects(o, &canvas, object, picture);
        const QSize display(object.Width(), object.Height());
        EXPECT_EQ(display, c.display) << c.w << "x" << c.h;
        EXPECT_LE(int64_t(display.width()) * display.height(), kMaxDisplayPixels) << c.w << "x" << c.h;
    }
    canvas.m_pPage = nullptr;
}

TEST(EffectChain, PhotoRectangleFarBeyondTheObjectLaysOnlyThePartItShows)
{
    // A photo rectangle from a file 20000 units square over an object of 100 x 50: the canvas
    // shows the part of the photo under the object (left half red, right half blue), stretched no
    // larger than the object. Whole, the stretched picture would hold 4 * 10^8 pixels.
    Image source(200, 200, 32);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            source.qimage().setPixel(x, y, x < 100 ? qRgba(255, 0, 0, 255) : qRgba(0, 0, 255, 255));
    struct Case {
        int photoX; // the photo rectangle's left edge, object at 0
        QRgb colour;
    } cases[] = {{-2000, qRgba(255, 0, 0, 255)}, {-15000, qRgba(0, 0, 255, 255)}};
    for (const Case& c : cases) {
        CDrawObj o;
        objectRect(o, 0, 0, 100, 50);
        o.m_pxoffset = c.photoX;
        o.m_pyoffset = -5000;
        o.m_pwi = o.m_phei = 20000;
        Image display;
        RenderDisplayPipeline(o, source, display, nullptr);
        ASSERT_EQ(QSize(display.Width(), display.Height()), QSize(100, 50));
        for (const QPoint p : {QPoint(0, 0), QPoint(50, 25), QPoint(99, 49)})
            EXPECT_EQ(display.qimage().pixel(p), c.colour) << c.photoX << " " << p.x() << "," << p.y();
    }

    // What is stretched: the placement within the limit of work, else only the part over the
    // canvas.
    struct Lay {
        CRect placed;
        QSize made;
    } lays[] = {
        {CRect::FromSize(-10, -10, 300, 200), QSize(300, 200)},
        {CRect::FromSize(-15000, -5000, 20000, 20000), QSize(100, 50)},
        {CRect::FromSize(60, 20, 20000, 20000), QSize(40, 30)},
        {CRect::FromSize(200, 0, 20000, 20000), QSize()}, // beside the canvas
        // Small as an image, but each of its pixels would read a whole column of the picture.
        {CRect::FromSize(-50, 10, 20000, 1), QSize(100, 1)},
        {CRect::FromSize(-50, 10, 600, 1), QSize(600, 1)},
    };
    for (const Lay& l : lays) {
        Image canvas(100, 50, 32);
        EXPECT_EQ(LayStretchedPicture(canvas, source, l.placed, kMaxDisplayPixels / 256, false), l.made)
            << l.placed.left << "," << l.placed.top;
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

TEST(EffectChain, DefaultsLeaveTheCanvasUnchanged)
{
    FakeCanvas canvas(0.5f);
    const Image original = filtertest::Noise(40, 30, 4);
    CDrawObj o;
    Image img = original;
    ApplyEffectChain(o, img, &canvas);
    ApplyRotationAndShadow(o, img, &canvas);
    ApplyEffectChainForPrint(o, img);
    ApplyRotationAndShadowForPrint(o, img);
    EXPECT_TRUE(filtertest::SamePixels(img, original));

    // Only the value 1 turns the picture.
    o.m_flip = 2;
    o.m_mirror = 2;
    ApplyEffectChain(o, img, &canvas);
    EXPECT_TRUE(filtertest::SamePixels(img, original));
    o.m_flip = 1;
    ApplyEffectChain(o, img, &canvas);
    EXPECT_EQ(img.qimage().pixel(3, 0), original.qimage().pixel(3, 29));
}

TEST(EffectChain, GreyModeGivesGreyOrTone)
{
    CDrawObj o;
    o.m_grayscale = 1;
    Image img = filtertest::FromPixels(2, 1, {qRgba(10, 200, 30, 77), qRgba(128, 128, 128, 255)});
    ApplyEffectChainForPrint(o, img);
    EXPECT_EQ(img.qimage().pixel(0, 0), qRgba(124, 124, 124, 77));
    EXPECT_EQ(img.qimage().pixel(1, 0), qRgba(128, 128, 128, 255));

    // m_r = 1: the tone colour (129, 128, 128), whose hue is red.
    o.m_r = 1;
    img = filtertest::FromPixels(2, 1, {qRgba(10, 200, 30, 77), qRgba(128, 128, 128, 255)});
    ApplyEffectChainForPrint(o, img);
    EXPECT_EQ(img.qimage().pixel(0, 0), qRgba(152, 98, 98, 77));
    EXPECT_EQ(img.qimage().pixel(1, 0), qRgba(155, 102, 102, 255));

    // Grey mode off: the same values shift the colours.
    o.m_grayscale = 0;
    o.m_r = 300;
    o.m_b = -20;
    ApplyEffectChainForPrint(o, img);
    EXPECT_EQ(img.qimage().pixel(0, 0), qRgba(255, 98, 78, 77));
}

TEST(EffectChain, SmoothEdgeWidthIsAtLeastOnePixel)
{
    struct Case {
        float zoom; // 0: print
        int smoothedge;
        std::vector<int> row;
    } cases[] = {
        {0.25f, 1, {128, 255, 255, 255, 255, 128}}, // (int)0.25 = 0, taken as 1
        {0.0f, 1, {128, 255, 255, 255, 255, 128}},
        {0.5f, 6, {64, 128, 191, 191, 128, 64}}, // width 3
        {0.0f, 3, {64, 128, 191, 191, 128, 64}},
    };
    for (const Case& c : cases) {
        CDrawObj o;
        o.m_smoothedge = c.smoothedge;
        Image img = filtertest::Solid(6, 6, qRgba(1, 2, 3, 255));
        if (c.zoom > 0) {
            FakeCanvas canvas(c.zoom);
            ApplyEffectChain(o, img, &canvas);
        } else {
            ApplyEffectChainForPrint(o, img);
        }
        std::vector<int> row;
        for (int x = 0; x < 6; ++x)
            row.push_back(qAlpha(img.qimage().pixel(x, 2)));
        EXPECT_EQ(row, c.row) << c.zoom << " " << c.smoothedge;
    }
}

TEST(EffectChain, ShadowEdgeCases)
{
    // A 4 x 4 opaque picture; zoom 0 means the print variant. Shadow colour (10, 20, 30).
    struct Case {
        const char* what;
        float zoom;
        int offset, smooth, mask, alpha;
        int size, pictureAt; // square result, picture's top-left corner on the diagonal
        int x, y, shadowAlpha;
    } cases[] = {
        // Softness 0 still blurs with block 2: a pixel beside the silhouette's edge gets half.
        {"softness 0", 0.0f, 3, 0, 5, 100, 9, 0, 7, 5, 128},
        {"softness 0 on screen", 0.5f, 6, 0, 5, 100, 9, 0, 7, 5, 128},
        // Direction 9: 5 pixels right and down whatever the distance.
        {"mask 9", 0.0f, 50, 0, 9, 100, 11, 0, 8, 8, 255},
        {"mask 9 on screen", 0.5f, 50, 0, 9, 100, 11, 0, 8, 8, 255},
        {"mask 9 corner", 0.0f, 50, 0, 9, 100, 11, 0, 9, 9, 64},
        // Opacity below 1 counts as 1 %, above 100 as 100 %.
        {"alpha 0", 0.0f, 50, 0, 9, 0, 11, 0, 8, 8, 2},
        {"alpha 150", 0.0f, 50, 0, 9, 150, 11, 0, 8, 8, 255},
        // Softness larger than the distance: the picture shifts by s - d.
        {"softness 8, distance 3", 0.0f, 3, 8, 5, 100, 20, 5, 12, 12, 64},
        {"softness 8, distance 3 on screen", 0.5f, 6, 16, 5, 100, 20, 5, 12, 12, 64},
        // Up-left: the picture sits at the far corner of the grown image.
        {"up-left", 0.0f, 4, 2, 1, 100, 10, 6, 2, 2, 64},
    };
    for (const Case& c : cases) {
        CDrawObj o;
        o.m_shadow_offset = c.offset;
        o.m_shadow_smooth = c.smooth;
        o.m_shadow_mask = c.mask;
        o.m_shadow_alpha = c.alpha;
        o.m_shadow_r = 10;
        o.m_shadow_g = 20;
        o.m_shadow_b = 30;
        const Image picture = filtertest::Noise(4, 4, 8, true);
        Image img = picture;
        if (c.zoom > 0) {
            FakeCanvas canvas(c.zoom);
            ApplyRotationAndShadow(o, img, &canvas);
        } else {
            ApplyRotationAndShadowForPrint(o, img);
        }
        EXPECT_EQ(img.Width(), c.size) << c.what;
        EXPECT_EQ(img.Height(), c.size) << c.what;
        EXPECT_EQ(img.qimage().pixel(c.pictureAt, c.pictureAt), picture.qimage().pixel(0, 0)) << c.what;
        EXPECT_EQ(img.qimage().pixel(c.pictureAt + 3, c.pictureAt + 3), picture.qimage().pixel(3, 3))
            << c.what;
        EXPECT_EQ(img.qimage().pixel(c.x, c.y), qRgba(10, 20, 30, c.shadowAlpha)) << c.what;
    }
}

TEST(EffectChain, APrintPictureLargerThanItsPageIsMadeWhereThePageShowsIt)
{
    // An object just past the size made whole, under a page that shows its middle: the part made
    // for the page, drawn where it lies, gives the page the pixels the whole picture gives it,
    // whatever the turn, flip, mirror, blur, soft edge, glow, opacity and shadow.
    const int w = ToPrintPixels(3600), h = ToPrintPixels(3400);
    ASSERT_GT(int64_t(w) * h, kPrintWholePixels);
    const Image source = filtertest::Noise(w, h, 11);
    const QRect page(0, 0, 1200, 900);
    struct Case {
        const char* what;
        void (*set)(CDrawObj&);
        int tolerance; // the glow's Gaussian sums in floating point from the part's edge
    } cases[] = {
        {"turned 30 degrees, opacity, shadow down-right",
         [](CDrawObj& o) {
             o.m_rotate = 30;
             o.m_alpha = 70;
             o.m_shadow_offset = 40;
             o.m_shadow_smooth = 12;
         },
         0},
        {"flipped, mirrored, blurred with a soft edge, turned a quarter",
         [](CDrawObj& o) {
             o.m_flip = o.m_mirror = 1;
             o.m_blur_sharp = -40;
             o.m_smoothedge = 4;
             o.m_rotate = 90;
         },
         0},
        {"glowing, sharpened, turned back, shadow up-left",
         [](CDrawObj& o) {
             o.m_softglow = 6;
             o.m_blur_sharp = 3;
             o.m_rotate = -27;
             o.m_shadow_offset = 25;
             o.m_shadow_mask = 1;
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawObj whole, part;
        for (CDrawObj* o : {&whole, &part}) {
            o->SetDefaultAdjustments();
            objectRect(*o, -1200, -1000, 3600, 3400);
            c.set(*o);
        }
        Image all, some;
        RenderPrintPipeline(whole, source, all);
        ASSERT_TRUE(all.IsValid());
        QPoint at(-1, -1);
        ASSERT_TRUE(RenderPrintPipeline(part, StretchedSource(source), some, page, at));
        ASSERT_TRUE(some.IsValid());
        EXPECT_LT(int64_t(some.Width()) * some.Height(), int64_t(all.Width()) * all.Height() / 4);
        EXPECT_EQ(QRect(part.m_sxoffset, part.m_syoffset, part.m_swi, part.m_shei),
                  QRect(whole.m_sxoffset, whole.m_syoffset, whole.m_swi, whole.m_shei));
        // Both drawn onto the page where they lie.
        const QPoint corner(ToPrintPixels(whole.m_sxoffset), ToPrintPixels(whole.m_syoffset));
        const QImage fromAll = all.qimage().copy(page.translated(-corner));
        const QImage fromPart = some.qimage().copy(page.translated(-corner - at));
        int worst = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QRgb a = fromAll.pixel(x, y), b = fromPart.pixel(x, y);
                worst = std::max({worst, std::abs(qAlpha(a) - qAlpha(b)),
                                  qAlpha(a) ? std::abs(qRed(a) - qRed(b)) : 0,
                                  qAlpha(a) ? std::abs(qGreen(a) - qGreen(b)) : 0,
                                  qAlpha(a) ? std::abs(qBlue(a) - qBlue(b)) : 0});
            }
        EXPECT_LE(worst, c.tolerance);
        // Not an empty page: the object covers it.
        EXPECT_GT(qAlpha(fromPart.pixel(600, 450)), 0);
    }
}
