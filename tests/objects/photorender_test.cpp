#include <QPainter>
#include <gtest/gtest.h>

#include <climits>

#include "document/pageobj.h"
#include "objects/drawphotoobj.h"
#include "objects/effectchain.h"
#include "objects/pictureobject.h"
#include "photofixtures.h"
#include "support/fakecanvas.h"

using namespace photofix;

namespace {

constexpr QRgb kPhoto = qRgba(250, 200, 20, 255);
constexpr QRgb kBlue = qRgba(0, 0, 255, 255);
constexpr QRgb kRed = qRgba(255, 0, 0, 255);

// A photo object with a frame and a photo rectangle (page units) and a plain preview.
void setUp(CDrawPhotoObj& o, CRect frame, CRect photo)
{
    o.m_xoffset = frame.left;
    o.m_yoffset = frame.top;
    o.m_wi = frame.Width();
    o.m_hei = frame.Height();
    o.m_pxoffset = photo.left;
    o.m_pyoffset = photo.top;
    o.m_pwi = photo.Width();
    o.m_phei = photo.Height();
    o.m_imgPreview = solid(80, 60, kPhoto);
}

// An image whose left half is `left` and right half `right`.
Image halves(int w, int h, QRgb left, QRgb right)
{
    Image img = solid(w, h, right);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x)
            img.qimage().setPixel(x, y, left);
    return img;
}

// A grey image: white on the top half, black below.
Image topWhite(int w, int h)
{
    Image img(w, h, 8);
    for (int y = 0; y < h / 2; ++y)
        std::memset(img.qimage().scanLine(y), 255, w);
    return img;
}

class PhotoRender : public ::testing::Test {
protected:
    void TearDown() override
    {
        theApp.m_bCropMode = 0;
        theApp.m_fZoom = m_appZoom;
    }
    FakeCanvas canvas{1.0f};
    float m_appZoom = theApp.m_fZoom;
};

} // namespace

TEST_F(PhotoRender, PhotoBoundsTurnAboutTheCentre)
{
    struct Case {
        int angle;
        CRect photo, bounds;
    } cases[] = {
        {0, CRect::FromSize(30, 40, 200, 100), CRect::FromSize(30, 40, 200, 100)},
        // Single-precision sine and cosine, truncated: 149.99999 becomes 149.
        {90, CRect::FromSize(0, 0, 200, 100), CRect::FromSize(49, -50, 101, 200)},
    };
    for (const Case& c : cases) {
        CDrawPhotoObj o;
        setUp(o, c.photo, c.photo);
        o.m_angle = c.angle;
        o.ComputePhotoBounds();
        EXPECT_EQ(CRect::FromSize(o.m_rxoffset, o.m_ryoffset, o.m_rwi, o.m_rhei), c.bounds) << c.angle;
    }
}

TEST_F(PhotoRender, OnlyThePartInsideTheFrameIsSeen)
{
    CDrawPhotoObj o;
    setUp(o, CRect::FromSize(50, 50, 100, 100), CRect::FromSize(100, 50, 100, 100));
    o.RenderImage();
    ASSERT_EQ(o.m_imgDisplay.qimage().size(), QSize(100, 100));
    EXPECT_EQ(CRect::FromSize(o.m_sxoffset, o.m_syoffset, o.m_swi, o.m_shei),
              CRect::FromSize(50, 50, 100, 100));
    EXPECT_EQ(qAlpha(px(o.m_imgDisplay, 49, 50)), 0) << "left of the photo: transparent";
    EXPECT_EQ(px(o.m_imgDisplay, 50, 50), kPhoto);
    EXPECT_EQ(px(o.m_imgDisplay, 99, 99), kPhoto);
}

TEST_F(PhotoRender, TurnedPhotoFillsItsBoundsInTheFrame)
{
    CDrawPhotoObj o;
    setUp(o, CRect::FromSize(0, 0, 200, 100), CRect::FromSize(0, 0, 200, 100));
    o.m_angle = 90; // bounds 101 x 200 at (49, -50)
    o.RenderImage();
    ASSERT_EQ(o.m_imgDisplay.qimage().size(), QSize(200, 100));
    EXPECT_EQ(qAlpha(px(o.m_imgDisplay, 48, 50)), 0);
    EXPECT_EQ(qAlpha(px(o.m_imgDisplay, 49, 50)), 255);
    EXPECT_EQ(qAlpha(px(o.m_imgDisplay, 149, 50)), 255);
    EXPECT_EQ(qAlpha(px(o.m_imgDisplay, 150, 50)), 0);
}

TEST_F(PhotoRender, CanvasZoomAndScroll)
{
    canvas.m_fZoom = 0.5f;
    canvas.m_nScrollX = 30;
    CDrawPhotoObj o;
    setUp(o, CRect::FromSize(100, 100, 200, 120), CRect::FromSize(100, 100, 100, 120));
    o.RenderImage();
    ASSERT_EQ(o.m_imgDisplay.qimage().size(), QSize(100, 60));
    EXPECT_EQ(px(o.m_imgDisplay, 49, 30), kPhoto);
    EXPECT_EQ(qAlpha(px(o.m_imgDisplay, 50, 30)), 0);
}

TEST_F(PhotoRender, MaskReplacesTheAlphaAfterTheChain)
{
    CDrawPhotoObj o;
    // The photo covers only the left 60 units of the 100-unit frame.
    setUp(o, CRect::FromSize(0, 0, 100, 100), CRect::FromSize(0, 0, 60, 100));
    o.m_mask.m_imgPreview = greySplit(20, 10, 4, 0, 255); // black on the left fifth, nearest-stretched
    o.m_smoothedge = 5;                                   // works on the alpha, which the mask then replaces
    o.RenderImage();
    EXPECT_EQ(qAlpha(px(o.m_imgDisplay, 19, 50)), 0) << "mask black";
    EXPECT_EQ(px(o.m_imgDisplay, 20, 50), kPhoto) << "mask white: exactly at the stretched edge";
    EXPECT_EQ(px(o.m_imgDisplay, 59, 0), kPhoto);
    EXPECT_EQ(px(o.m_imgDisplay, 60, 50), qRgba(0, 0, 0, 255)) << "outside the photo: the canvas's black";

    CDrawPhotoObj plain;
    setUp(plain, CRect::FromSize(0, 0, 100, 100), CRect::FromSize(0, 0, 60, 100));
    plain.RenderImage();
    EXPECT_EQ(qAlpha(px(plain.m_imgDisplay, 60, 50)), 0) << "without a mask it stays transparent";
}

TEST_F(PhotoRender, GreyMaskBlendsAndWhiteMaskChangesNothing)
{
    CDrawPhotoObj white, grey, none;
    for (CDrawPhotoObj* o : {&white, &grey, &none})
        setUp(*o, CRect::FromSize(0, 0, 40, 40), CRect::FromSize(0, 0, 40, 40));
    white.m_mask.m_imgPreview = greySplit(8, 8, 0, 0, 255);
    grey.m_mask.m_imgPreview = greySplit(8, 8, 0, 0, 100);
    for (CDrawPhotoObj* o : {&white, &grey, &none})
        o->RenderImage();
    EXPECT_EQ(white.m_imgDisplay.qimage(), none.m_imgDisplay.qimage());
    EXPECT_EQ(qAlpha(px(grey.m_imgDisplay, 10, 10)), 100);
}

TEST_F(PhotoRender, BorderLayersInTheirOrder)
{
    CDrawPhotoObj o;
    setUp(o, CRect::FromSize(0, 0, 100, 100), CRect::FromSize(0, 0, 100, 100));
    o.m_mask.m_imgPreview = greySplit(10, 10, 5, 255, 0); // photo only on the left
    o.m_border.m_imgUnderlayPreview = solid(10, 10, kBlue);
    o.m_border.m_imgShapePreview = topWhite(10, 10);    // cut the lower half away
    o.m_border.m_imgOverlayPreview = Image(10, 10, 32); // transparent but for the bottom-left quarter
    for (int y = 5; y < 10; ++y)
        for (int x = 0; x < 5; ++x)
            o.m_border.m_imgOverlayPreview.qimage().setPixel(x, y, kRed);
    o.RenderImage();
    EXPECT_EQ(px(o.m_imgDisplay, 20, 20), kPhoto) << "photo over the underlay";
    EXPECT_EQ(px(o.m_imgDisplay, 70, 20), kBlue) << "masked out: the underlay shows";
    EXPECT_EQ(qAlpha(px(o.m_imgDisplay, 70, 80)), 0) << "the shape cuts photo and underlay";
    EXPECT_EQ(px(o.m_imgDisplay, 15, 85), kRed) << "the overlay lies on top, after the cut";
}

TEST_F(PhotoRender, BlackMaskHidesThePhotoButNotTheBorder)
{
    CDrawPhotoObj o;
    setUp(o, CRect::FromSize(0, 0, 100, 100), CRect::FromSize(0, 0, 100, 100));
    o.m_mask.m_imgPreview = greySplit(10, 10, 0, 0, 0);
    o.m_border.m_imgOverlayPreview = halves(10, 10, kRed, qRgba(0, 0, 0, 0));
    o.RenderImage();
    EXPECT_EQ(px(o.m_imgDisplay, 20, 50), kRed);
    EXPECT_EQ(qAlpha(px(o.m_imgDisplay, 80, 50)), 0);
}

TEST_F(PhotoRender, OpacityAndTheShapeMask)
{
    CDrawPhotoObj half;
    setUp(half, CRect::FromSize(0, 0, 20, 20), CRect::FromSize(0, 0, 20, 20));
    half.m_imgPreview = solid(20, 20, qRgb(255, 255, 255));
    half.m_alpha = 50;
    half.RenderImage();
    EXPECT_EQ(qAlpha(px(half.m_imgDisplay, 5, 5)), 127);

    // Over a black underlay at 50 %, then made fully opaque by a white shape mask.
    half.m_border.m_imgUnderlayPreview = solid(4, 4, qRgb(0, 0, 0));
    half.m_border.m_imgShapePreview = greySplit(4, 4, 0, 0, 255);
    half.RenderImage();
    const QRgb p = px(half.m_imgDisplay, 5, 5);
    EXPECT_EQ(qAlpha(p), 255);
    EXPECT_NEAR(qRed(p), 127, 1);
}

TEST_F(PhotoRender, WithoutPreviewOnlyTheBorderShows)
{
    CDrawPhotoObj o;
    setUp(o, CRect::FromSize(0, 0, 50, 50), CRect::FromSize(0, 0, 50, 50));
    o.m_imgPreview.Destroy();
    o.RenderImage();
    ASSERT_EQ(o.m_imgDisplay.qimage().size(), QSize(50, 50));
    EXPECT_EQ(qAlpha(px(o.m_imgDisplay, 25, 25)), 0);
    o.m_border.m_imgUnderlayPreview = solid(5, 5, kBlue);
    o.RenderImage();
    EXPECT_EQ(px(o.m_imgDisplay, 25, 25), kBlue);
}

TEST_F(PhotoRender, ObjectRotationSetsTheFrameRectangle)
{
    CDrawPhotoObj o;
    setUp(o, CRect::FromSize(0, 0, 200, 100), CRect::FromSize(0, 0, 200, 100));
    o.m_rotate = 90;
    o.RenderImage();
    EXPECT_EQ(CRect::FromSize(o.m_sxoffset, o.m_syoffset, o.m_swi, o.m_shei),
              CRect::FromSize(49, -50, 101, 200));
    EXPECT_EQ(CRect::FromSize(o.m_xoffset, o.m_yoffset, o.m_wi, o.m_hei), CRect::FromSize(0, 0, 200, 100));
}

TEST_F(PhotoRender, HugeFrameFromAFileRendersNoLargerThanTheCanvasCanShow)
{
    // 100000 page units at zoom 1 would be a display image of 10^10 pixels. It is rendered at the
    // largest side the canvas can show (twice the page, at least kMinDisplaySide) and drawn
    // stretched over the frame.
    CDrawPhotoObj o;
    setUp(o, CRect::FromSize(0, 0, 100000, 100000), CRect::FromSize(0, 0, 100000, 100000));
    o.RenderImage();
    ASSERT_TRUE(o.m_imgDisplay.IsValid());
    EXPECT_EQ(o.m_imgDisplay.Width(), kMinDisplaySide);
    EXPECT_EQ(o.m_imgDisplay.Height(), kMinDisplaySide);
    EXPECT_EQ(o.m_imgDisplay.qimage().pixel(1000, 1000), kPhoto);
    const QSize onView = pictureobject::DisplaySizeOnView(o, o.m_imgDisplay);
    EXPECT_NEAR(onView.width(), 100000, 50);
    EXPECT_NEAR(onView.height(), 100000, 50);

    // With a page on the canvas the limit is twice the page's longer side on the canvas.
    CPageObj page;
    page.m_wi = 1500;
    page.m_hei = 1000;
    canvas.m_pPage = &page;
    canvas.m_fZoom = 2.0f; // the page is 3000 pixels wide: objects up to 6000 pixels render whole
    CDrawPhotoObj usual, huge;
    setUp(usual, CRect::FromSize(0, 0, 2900, 1000), CRect::FromSize(0, 0, 2900, 1000));
    setUp(huge, CRect::FromSize(0, 0, 30000, 3000), CRect::FromSize(0, 0, 30000, 3000));
    usual.RenderImage();
    huge.RenderImage();
    EXPECT_EQ(usual.m_imgDisplay.Width(), 5800);
    EXPECT_EQ(usual.m_fDisplayScale, 1.0f);
    EXPECT_EQ(huge.m_imgDisplay.Width(), 6000);
    EXPECT_EQ(huge.m_imgDisplay.Height(), 600);
    canvas.m_pPage = nullptr;
}

TEST_F(PhotoRender, FrameManyTimesItsPageRendersNoLargerThanTheCanvasShows)
{
    // A display image is no larger than twice the page on the canvas or the canvas's client area,
    // whichever is larger: every filter of the chain then runs over what the canvas can show, not
    // over millions of pixels of an object from a file that reaches far beyond its page.
    struct Case {
        const char* what;
        int pageW, pageH;
        CRect client;
        bool fit;    // else zoom 1
        int frame;   // square, page units
        int display; // the display image's side
    } cases[] = {
        // Fitted at zoom 0.12 the page is 240 pixels wide: the object of 1966 pixels renders at 480.
        {"far beyond a fitted page", 2000, 1500, CRect(0, 0, 240, 180), true, 16384, 480},
        // A page without size from a file: fitting falls back to zoom 1, the client area bounds.
        {"page of negative size", INT_MIN, INT_MIN, CRect(0, 0, 240, 180), true, 2048, 240},
        // One side negative: fitting falls back to zoom 1, the other side would be a page two
        // billion pixels long on the canvas.
        {"page of one negative side", INT_MIN, 2000000000, CRect(0, 0, 240, 180), true, 2048, 240},
        // Within the client area an object renders whole, however small the page.
        {"small page, large canvas", 100, 80, CRect(0, 0, 800, 600), false, 700, 700},
        {"within twice the page", 2000, 1500, CRect(0, 0, 240, 180), true, 4000, 480},
        // Neither the page nor the client area gives a measure.
        {"no measure", 0, 0, CRect(), false, 100000, kMinDisplaySide},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPageObj page;
        page.m_wi = c.pageW;
        page.m_hei = c.pageH;
        canvas.m_client = c.client;
        canvas.m_pPage = &page;
        canvas.m_fZoom = 1.0f;
        if (c.fit)
            canvas.FitPage(1);
        CDrawPhotoObj o;
        setUp(o, CRect::FromSize(0, 0, c.frame, c.frame), CRect::FromSize(0, 0, c.frame, c.frame));
        o.m_softglow = 100;
        o.RenderImage();
        canvas.m_pPage = nullptr;
        ASSERT_TRUE(o.m_imgDisplay.IsValid());
        EXPECT_EQ(o.m_imgDisplay.Width(), c.display);
        EXPECT_EQ(o.m_imgDisplay.Height(), c.display);
        // Drawn stretched over the whole frame on the canvas.
        const int onCanvas = CCanvas::TruncToInt(c.frame * double(canvas.m_fZoom));
        EXPECT_NEAR(pictureobject::DisplaySizeOnView(o, o.m_imgDisplay).width(), onCanvas, 10);
    }
}

TEST_F(PhotoRender, PhotoFarLargerThanItsFrameShowsThePartInTheFrame)
{
    // A photo rectangle from a file of 20000 units square, beyond what any image may hold, over a
    // frame of 100: the frame shows the photo, stretched only over the frame.
    CDrawPhotoObj o;
    setUp(o, CRect::FromSize(0, 0, 100, 100), CRect::FromSize(-10000, -10000, 20000, 20000));
    o.RenderImage();
    ASSERT_TRUE(o.m_imgDisplay.IsValid());
    EXPECT_EQ(o.m_imgDisplay.Width(), 100);
    EXPECT_EQ(o.m_imgDisplay.qimage().pixel(0, 0), kPhoto);
    EXPECT_EQ(o.m_imgDisplay.qimage().pixel(99, 99), kPhoto);
}

TEST_F(PhotoRender, DrawOnViewPlacesTheImageAndDimsItInCropMode)
{
    canvas.m_fZoom = 0.5f;
    canvas.m_nScrollX = 10;
    canvas.m_nScrollY = 4;
    CDrawPhotoObj o;
    o.m_imgDisplay = solid(10, 10, kRed);
    o.m_sxoffset = 100;
    o.m_syoffset = 60;
    for (const int crop : {0, 1}) {
        theApp.m_bCropMode = crop;
        QImage target(100, 100, QImage::Format_ARGB32);
        target.fill(Qt::white);
        {
            QPainter p(&target);
            o.DrawOnView(p, 20, 40, &canvas); // left 0.5 x 120 - 10 = 50, top 0.5 x 100 - 4 = 46
        }
        EXPECT_EQ(target.pixel(49, 46), qRgb(255, 255, 255)) << crop;
        EXPECT_EQ(target.pixel(50, 45), qRgb(255, 255, 255)) << crop;
        EXPECT_EQ(target.pixel(60, 56), qRgb(255, 255, 255)) << crop;
        const QRgb in = target.pixel(50, 46);
        EXPECT_EQ(qRed(in), 255) << crop;
        EXPECT_NEAR(qGreen(in), crop ? 102 : 0, 1) << crop; // 60 %: 40 % of the white stays
        EXPECT_EQ(target.pixel(59, 55), in) << crop;
    }
}

TEST_F(PhotoRender, DrawScaledUsesTheApplicationZoom)
{
    theApp.m_fZoom = 0.25f;
    canvas.m_fZoom = 2.0f; // not used by thumbnails
    CDrawPhotoObj o;
    o.m_imgDisplay = solid(40, 40, kRed);
    o.m_sxoffset = 400;
    o.m_syoffset = 200;
    o.m_swi = 80;
    o.m_shei = 40;
    QImage target(200, 200, QImage::Format_ARGB32);
    target.fill(Qt::white);
    {
        QPainter p(&target);
        o.DrawScaled(p, 7, 3, &canvas); // at (7 + 100, 3 + 50), 20 x 10
    }
    EXPECT_EQ(target.pixel(107, 53), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(126, 62), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(127, 62), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixel(126, 63), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixel(106, 53), qRgb(255, 255, 255));
}

TEST_F(PhotoRender, PrintImageAt300DpiWithTheFullMask)
{
    TempInstall inst;
    writePicture(inst.path("pics/p.png"), 64, 64, kPhoto);
    writeMask(inst.path("masks/m.lkk"), halves(300, 300, qRgb(0, 0, 0), qRgb(255, 255, 255)));
    writeBorder(inst.path("borders/b.lkk"), Image(), solid(40, 40, kBlue), Image());
    CDrawPhotoObj o;
    setUp(o, CRect::FromSize(254, 508, 1000, 1000), CRect::FromSize(254, 508, 1000, 1000));
    o.photopath = inst.path("pics/p.png");
    o.maskpath = theApp.GetMaskFolder() + QStringLiteral("m.lkk");
    o.borderpath = theApp.GetBorderFolder() + QStringLiteral("b.lkk");
    o.LoadResources();
    o.RenderImage();
    ASSERT_TRUE(o.m_imgDisplay.IsValid());

    o.LoadFullResolution();
    ASSERT_EQ(o.m_imgPrint.qimage().size(), QSize(1181, 1181)); // 1000 / 254 x 300 = 1181.1
    EXPECT_FALSE(o.m_imgFull.IsValid()) << "freed once copied";
    EXPECT_FALSE(o.m_imgPreview.IsValid());
    EXPECT_FALSE(o.m_imgDisplay.IsValid());
    EXPECT_EQ(o.m_mask.m_imgFull.Width(), 300);
    EXPECT_EQ(o.m_border.m_imgUnderlay.Width(), 40);
    EXPECT_EQ(px(o.m_imgPrint, 589, 600), kBlue) << "the full mask's black half (590 = 1181 x 150 / 300)";
    EXPECT_EQ(px(o.m_imgPrint, 591, 600), kPhoto);

    QImage page(1600, 1900, QImage::Format_ARGB32);
    page.fill(Qt::white);
    {
        QPainter p(&page);
        o.DrawForPrint(p, 10, 20); // at (10 + 300, 20 + 600)
    }
    EXPECT_FALSE(o.m_imgPrint.IsValid());
    EXPECT_EQ(page.pixel(310 + 1180, 620 + 1180), kPhoto);
    EXPECT_EQ(page.pixel(310 + 1181, 620 + 1180), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(310 + 1180, 619), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(310 + 100, 620 + 100), kBlue) << "masked out: the underlay";
}

TEST_F(PhotoRender, MissingPhotoPrintsItsPlaceholder)
{
    TempInstall inst;
    writePicture(inst.path("photo/h.jpg"), 40, 30, kBlue);
    writePicture(inst.path("photo/v.jpg"), 30, 40, kRed);
    CDrawPhotoObj o;
    setUp(o, CRect::FromSize(0, 0, 254, 254), CRect::FromSize(0, 0, 254, 254));
    o.photopath = inst.path("pics/gone.jpg");
    o.LoadFullResolution();
    ASSERT_EQ(o.m_imgPrint.qimage().size(), QSize(300, 300));
    EXPECT_NEAR(qBlue(px(o.m_imgPrint, 150, 150)), 255, 2) << "h.jpg, the landscape placeholder";
    EXPECT_NEAR(qRed(px(o.m_imgPrint, 150, 150)), 0, 2);
    EXPECT_EQ(o.photopath, inst.path("pics/gone.jpg"));
}

TEST_F(PhotoRender, ObjectRotationTurnsThePictureClockwise)
{
    CDrawPhotoObj o;
    setUp(o, CRect::FromSize(0, 0, 200, 100), CRect::FromSize(0, 0, 200, 100));
    o.m_imgPreview = halves(80, 40, kRed, kBlue); // red left, blue right
    o.m_rotate = 90;
    o.RenderImage();
    const QSize size = o.m_imgDisplay.qimage().size();
    ASSERT_GE(size.width(), 100);
    ASSERT_LE(size.width(), 101);
    ASSERT_GE(size.height(), 200);
    ASSERT_LE(size.height(), 201);
    // Turned clockwise, the left half lies on top and the right half below.
    EXPECT_EQ(px(o.m_imgDisplay, 50, 40), kRed);
    EXPECT_EQ(px(o.m_imgDisplay, 50, 160), kBlue);
}
