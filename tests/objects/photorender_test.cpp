#include <QPainter>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "document/pageobj.h"
#include "objects/drawphotoobj.h"
#include "objects/effectchain.h"
#include "objects/pictureobject.h"
#include "objects/printrendercache.h"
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

// A picture of four quarters: green top left, yellow top right, cyan bottom left, magenta bottom
// right.
constexpr QRgb kGreen = qRgba(0, 160, 0, 255), kYellow = qRgba(240, 220, 0, 255),
               kCyan = qRgba(0, 200, 220, 255), kMagenta = qRgba(200, 0, 160, 255);
QImage quarters(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, y < h / 2 ? (x < w / 2 ? kGreen : kYellow) : (x < w / 2 ? kCyan : kMagenta));
    return img;
}

// A picture whose colours change smoothly, crossed by sharp lines, its alpha rising from
// `alphaFrom` on the left to opaque on the right: what a stretch moves shows.
QImage landscape(int w, int h, int alphaFrom = 255)
{
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool line = x % 37 == 0 || y % 29 == 0;
            img.setPixel(x, y,
                         line ? qRgba(20, 20, 20, 255)
                              : qRgba(x * 255 / w, y * 255 / h, 255 - (x + y) * 255 / (w + h),
                                      alphaFrom + (255 - alphaFrom) * x / w));
        }
    return img;
}

// A grey picture: rings of black, grey and white.
Image rings(int w, int h)
{
    Image img(w, h, 8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int r = static_cast<int>(std::hypot(x - w / 2, y - h / 2));
            img.qimage().scanLine(y)[x] = static_cast<uchar>(r % 11 < 4 ? 0 : r % 11 < 6 ? 128 + x : 255);
        }
    return img;
}

// Saves a picture file, making its folder.
bool savePicture(const QImage& picture, const QString& fsPath)
{
    return QDir().mkpath(QFileInfo(fsPath).path()) && picture.save(fsPath);
}

// `o` drawn at 300 dpi onto a white page of `page` pixels.
QImage printedOnPage(CDrawPhotoObj& o, QSize page)
{
    QImage sheet(page, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    o.DrawForPrint(p, 0, 0);
    return sheet;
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

TEST_F(PhotoRender, AFramePastTheSizeMadeWholePrintsThePartOnThePageAsTheWholeWould)
{
    // A frame just past the size made whole, under a page that shows its middle, with a mask, all
    // three border layers and the photo turned in its frame: the part made for the page, drawn
    // where it lies, gives the page the pixels the whole picture gives it, whatever the object's
    // turn, flip, mirror, effects, opacity and shadow. The masks are picked as the whole picks
    // them; the smoothly stretched pictures are resized another way and differ by rounding.
    TempInstall inst;
    ASSERT_TRUE(savePicture(landscape(300, 240), inst.path("pics/p.png")));
    writeMask(inst.path("masks/m.lkk"), rings(97, 83));
    writeBorder(inst.path("borders/b.lkk"), Image::FromQImage(landscape(120, 90, 0), 32),
                Image::FromQImage(quarters(64, 48), 32), rings(53, 61));
    const QSize page(1200, 900);
    struct Case {
        const char* what;
        void (*set)(CDrawObj&);
    } cases[] = {
        {"as it is", [](CDrawObj&) {}},
        {"turned 30 degrees, opacity, shadow down-right",
         [](CDrawObj& o) {
             o.m_rotate = 30;
             o.m_alpha = 70;
             o.m_shadow_offset = 40;
             o.m_shadow_smooth = 12;
         }},
        {"flipped, mirrored, blurred with a soft edge, turned a quarter, brighter",
         [](CDrawObj& o) {
             o.m_flip = o.m_mirror = 1;
             o.m_blur_sharp = -40;
             o.m_smoothedge = 4;
             o.m_rotate = 90;
             o.m_brightness = 130;
         }},
        {"sharpened, in grey, turned back, shadow up-left",
         [](CDrawObj& o) {
             o.m_blur_sharp = 3;
             o.m_grayscale = 1;
             o.m_rotate = -27;
             o.m_shadow_offset = 25;
             o.m_shadow_mask = 1;
         }},
    };
    ASSERT_GT(int64_t(ToPrintPixels(3600)) * ToPrintPixels(3400), kPrintWholePixels);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawPhotoObj whole, part;
        for (CDrawPhotoObj* o : {&whole, &part}) {
            setUp(*o, CRect::FromSize(-1200, -1000, 3600, 3400), CRect::FromSize(-1350, -1100, 3900, 3700));
            o->photopath = inst.path("pics/p.png");
            o->maskpath = theApp.GetMaskFolder() + QStringLiteral("m.lkk");
            o->borderpath = theApp.GetBorderFolder() + QStringLiteral("b.lkk");
            o->m_angle = 7;
            c.set(*o);
        }
        whole.LoadFullResolution();
        ASSERT_TRUE(whole.m_imgPrint.IsValid());
        const int64_t wholePixels = int64_t(whole.m_imgPrint.Width()) * whole.m_imgPrint.Height();
        part.LoadFullResolution(QRect(QPoint(0, 0), page));
        ASSERT_TRUE(part.m_imgPrint.IsValid());
        EXPECT_LT(int64_t(part.m_imgPrint.Width()) * part.m_imgPrint.Height(), wholePixels / 4);
        EXPECT_EQ(CRect::FromSize(part.m_sxoffset, part.m_syoffset, part.m_swi, part.m_shei),
                  CRect::FromSize(whole.m_sxoffset, whole.m_syoffset, whole.m_swi, whole.m_shei));

        PrintRenderCache cache;
        const QImage fromWhole = printedOnPage(whole, page);
        const QImage fromPart = printedOnPage(part, page);
        EXPECT_FALSE(cache.MissingPicture());
        int worst = 0;
        int64_t off = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QRgb a = fromWhole.pixel(x, y), b = fromPart.pixel(x, y);
                const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                        std::abs(qBlue(a) - qBlue(b))});
                worst = std::max(worst, d);
                off += d > 4;
            }
        EXPECT_LE(worst, 8);
        EXPECT_LE(off, int64_t(page.width()) * page.height() / 100);
        // Not an empty page: the photo covers it.
        EXPECT_NE(fromPart.pixel(600, 450), qRgb(255, 255, 255));
    }
}

TEST_F(PhotoRender, AFrameBeyondTheImageLimitPrintsThePartOnThePageOrSaysItCannot)
{
    // A frame forty thousand units wide (about four metres) around a page of 1200 x 900 pixels,
    // its photo's four quarters meeting in the page's middle: the page prints each quarter where
    // it lies, turned and mirrored as the whole would be, cut by the mask and the border's shape,
    // over the border's underlay. A frame two billion units large turned by 45 degrees has no
    // picture that can be made: nothing is drawn and the page rendering hears of it.
    TempInstall inst;
    ASSERT_TRUE(savePicture(quarters(400, 300), inst.path("pics/q.png")));
    // Black on its left half: the page's left half is masked out.
    writeMask(inst.path("masks/m.lkk"), greySplit(400, 300, 200, 0, 255));
    writeBorder(inst.path("borders/b.lkk"), Image(), solid(40, 30, kBlue), Image());
    writeBorder(inst.path("borders/s.lkk"), Image(), Image(), greySplit(40, 30, 20, 255, 0));
    const QSize page(1200, 900);
    const QRgb white = qRgb(255, 255, 255);
    struct Case {
        const char* what;
        int rotate, mirror, angle, width;
        const char *mask, *border;
        bool made;
        QRgb topLeft, topRight, bottomLeft, bottomRight;
    } cases[] = {
        {"as it is", 0, 0, 0, 40000, "", "", true, kGreen, kYellow, kCyan, kMagenta},
        {"masked", 0, 0, 0, 40000, "m.lkk", "", true, white, kYellow, white, kMagenta},
        {"masked over the border's underlay", 0, 0, 0, 40000, "m.lkk", "b.lkk", true, kBlue, kYellow, kBlue,
         kMagenta},
        {"cut by the border's shape", 0, 0, 0, 40000, "", "s.lkk", true, kGreen, white, kCyan, white},
        {"turned half round", 180, 0, 0, 40000, "", "", true, kMagenta, kCyan, kYellow, kGreen},
        {"mirrored", 0, 1, 0, 40000, "", "", true, kYellow, kGreen, kMagenta, kCyan},
        {"photo turned half round in its frame", 0, 0, 180, 40000, "", "", true, kMagenta, kCyan, kYellow,
         kGreen},
        {"two billion units, turned by 45 degrees", 45, 0, 0, 2000000000, "", "", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawPhotoObj o;
        // Centred on the page's middle (600, 450 pixels: 508, 381 units).
        const int w = c.width, h = c.width / 4 * 3;
        setUp(o, CRect::FromSize(508 - w / 2, 381 - h / 2, w, h),
              CRect::FromSize(508 - w / 2, 381 - h / 2, w, h));
        o.photopath = inst.path("pics/q.png");
        o.maskpath = theApp.GetMaskFolder() + QString::fromLatin1(c.mask);
        o.borderpath = theApp.GetBorderFolder() + QString::fromLatin1(c.border);
        o.m_rotate = c.rotate;
        o.m_mirror = c.mirror;
        o.m_angle = c.angle;
        PrintRenderCache cache;
        const QImage sheet = printedOnPage(o, page);
        EXPECT_EQ(cache.MissingPicture(), !c.made);
        EXPECT_FALSE(o.m_imgPrint.IsValid());
        if (!c.made) {
            EXPECT_EQ(sheet.pixel(600, 450), white);
            continue;
        }
        // The quarters meet in the middle, smoothed over a photo pixel (118 pixels) about it.
        for (const QPoint at : {QPoint(0, 0), QPoint(300, 225)})
            EXPECT_EQ(sheet.pixel(at), c.topLeft) << at.x() << "," << at.y();
        for (const QPoint at : {QPoint(1199, 0), QPoint(900, 225)})
            EXPECT_EQ(sheet.pixel(at), c.topRight) << at.x() << "," << at.y();
        for (const QPoint at : {QPoint(0, 899), QPoint(300, 675)})
            EXPECT_EQ(sheet.pixel(at), c.bottomLeft) << at.x() << "," << at.y();
        for (const QPoint at : {QPoint(1199, 899), QPoint(900, 675)})
            EXPECT_EQ(sheet.pixel(at), c.bottomRight) << at.x() << "," << at.y();
    }
}
