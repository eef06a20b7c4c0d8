/*
 * Tests CDrawPhotoObj2, a crop box over a photo, against a FakeCanvas whose zoom, scroll and page
 * origin the cases set. The Crop fixture places the box by setting the photo rectangle and angle
 * and calling UpdateImage, which computes the bounds and the display image. The tests then cover
 * corner drags through MoveHandleTo and GetHandleDragRect, hit testing, intersection, turned
 * corners, cursors, drawing and the inverting tracker. The last test hands a CDrawPhotoObj over
 * with BeginCrop and takes the result back with EndCrop. CSizedRect values are written as width,
 * height, x, y, the fields PrintTo prints.
 */
#include <QPainter>
#include <gtest/gtest.h>

#include "document/pageobj.h"
#include "objects/drawphotoobj.h"
#include "objects/drawphotoobj2.h"
#include "photofixtures.h"
#include "support/fakecanvas.h"

using namespace photofix;

// Lets gtest print a CSizedRect in failure messages as width x height at (x, y).
void PrintTo(const CSizedRect& r, std::ostream* os)
{
    *os << r.width << "x" << r.height << " at (" << r.x << ", " << r.y << ")";
}

namespace {

class Crop : public ::testing::Test {
protected:
    // Every test in the fixture uses this page, so a page.m_ptOrigin set in a test shifts the
    // canvas points of that test's objects.
    Crop() { canvas.m_pPage = &page; }
    // Puts theApp's crop mode back to 0, so the global does not carry over into later tests.
    ~Crop() override { theApp.m_bCropMode = 0; }

    // A crop object over a photo rectangle, its bounds computed.
    void place(CDrawPhotoObj2& crop, CSizedRect photo, int angle = 0)
    {
        crop.m_rcPhoto = photo;
        crop.m_nAngle = angle;
        // UpdateImage fills m_rcBounds and m_imgDisplay, and the tests below read both.
        crop.UpdateImage();
    }

    CPageObj page;
    FakeCanvas canvas{1.0f};
};

} // namespace

TEST_F(Crop, MoveHandleKeepsTheOppositeCornerAndScalesThePhoto)
{
    // Handles are numbered clockwise from 1 at the top-left, as HandleCursors shows, so 1, 3, 5
    // and 7 are the corners.
    struct Case {
        QPoint origin;
        int handle, x;
        CSizedRect bounds, photo;
    } cases[] = {
        {{0, 0}, 5, 600, {600, 450, 0, 0}, {600, 450, 0, 0}},        // scaled by 1.5
        {{0, 0}, 1, 100, {300, 225, 100, 75}, {300, 225, 100, 75}},  // by 0.75, moved by (100, 75)
        {{0, 0}, 5, -200, {200, 150, -200, 0}, {200, 150, -200, 0}}, // past the fixed corner: mirrored
        {{0, 0}, 3, 500, {500, 375, 0, -75}, {500, 375, 0, -75}},
        {{0, 0}, 7, -100, {500, 375, -100, 0}, {500, 375, -100, 0}},
        {{30, 20}, 5, 630, {600, 450, 0, 0}, {600, 450, 0, 0}}, // canvas points carry the origin
        {{30, 20}, 1, 130, {300, 225, 100, 75}, {300, 225, 100, 75}},
    };
    // For example, handle 3 to x 500 keeps the bottom-left corner (0, 300) and makes the width 500
    // and the height 375, so the top becomes 300 - 375 = -75.
    for (const Case& c : cases) {
        page.m_ptOrigin = c.origin;
        CDrawPhotoObj2 crop;
        place(crop, {400, 300, 0, 0});
        const int invalidated = canvas.invalidated;
        // Only x of the target counts, because the height follows the photo's 4:3 aspect; y is set
        // to 12345 to show that it is ignored.
        crop.MoveHandleTo(c.handle, QPoint(c.x, 12345));
        EXPECT_EQ(crop.m_rcBounds, c.bounds) << c.handle << " to " << c.x;
        EXPECT_EQ(crop.m_rcPhoto, c.photo) << c.handle << " to " << c.x;
        // Each drag repaints the canvas once.
        EXPECT_EQ(canvas.invalidated, invalidated + 1);
    }
}

TEST_F(Crop, PhotoLargerThanItsBoxFollowsTheBox)
{
    CDrawPhotoObj2 crop;
    place(crop, {400, 300, -50, -20});
    crop.MoveHandleTo(1, QPoint(50, 0)); // the box's left edge moves 100 right: scale 0.75
    // The photo's bottom-right corner (350, 280) stays fixed: 350 - 300 = 50 and 280 - 225 = 55.
    EXPECT_EQ(crop.m_rcPhoto, (CSizedRect{300, 225, 50, 55}));
}

TEST_F(Crop, NothingHappensWithoutABoxOrOnEdgeHandles)
{
    CDrawPhotoObj2 flat;
    // A drag does not resize a box of zero height. Its drag rect is the unchanged box, given as
    // left, top, right, bottom.
    place(flat, {400, 0, 10, 10});
    flat.MoveHandleTo(5, QPoint(600, 0));
    EXPECT_EQ(flat.m_rcPhoto, (CSizedRect{400, 0, 10, 10}));
    EXPECT_EQ(flat.GetHandleDragRect(5, QPoint(600, 0)), CRect(10, 10, 410, 10));

    CDrawPhotoObj2 crop;
    place(crop, {400, 300, 0, 0});
    // MoveHandleTo ignores the edge handles 2, 4, 6 and 8 and the out-of-range 0 and 9.
    for (const int handle : {2, 4, 6, 8, 0, 9}) {
        crop.MoveHandleTo(handle, QPoint(600, 600));
        EXPECT_EQ(crop.m_rcPhoto, (CSizedRect{400, 300, 0, 0})) << handle;
    }
}

TEST_F(Crop, HandleDragRectIsNotNormalised)
{
    CDrawPhotoObj2 crop;
    place(crop, {400, 300, 0, 0});
    struct Case {
        int handle, x;
        CRect rect;
    } cases[] = {
        {5, 600, CRect(0, 0, 600, 450)},     {1, 100, CRect(100, 75, 400, 300)},
        {5, -200, CRect(0, 0, -200, 150)},   {3, 500, CRect(0, -75, 500, 300)},
        {7, -100, CRect(-100, 0, 400, 375)}, {2, 500, CRect(0, 0, 400, 300)},
    };
    // Rects are left, top, right, bottom. Dragging past the fixed corner yields right < left,
    // which is kept as is, and handle 2 returns the unchanged box.
    for (const Case& c : cases)
        EXPECT_EQ(crop.GetHandleDragRect(c.handle, QPoint(c.x, 999)), c.rect) << c.handle << " to " << c.x;
}

TEST_F(Crop, HitSquaresAreHalfOpenAndOnlyCorners)
{
    CDrawPhotoObj2 crop;
    place(crop, {400, 300, 0, 0});
    struct Case {
        float zoom;
        int scrollX;
        QPoint point;
        int handle;
    } cases[] = {
        {1.0f, 0, {-5, -5}, 1},
        {1.0f, 0, {4, 4}, 1},
        {1.0f, 0, {5, 0}, 0},
        {1.0f, 0, {0, 5}, 0},
        {1.0f, 0, {404, 304}, 5},
        {1.0f, 0, {405, 300}, 0},
        {1.0f, 0, {400, -5}, 3},
        {1.0f, 0, {-3, 300}, 7},
        {1.0f, 0, {200, 0}, 0},
        {1.0f, 0, {400, 150}, 0}, // edge midpoints are never handles
        // Zoom 0.5, scrolled by 10: handle 5 lies at client (190, 150), its square from 185 to 194.
        {0.5f, 10, {389, 300}, 0},
        {0.5f, 10, {390, 300}, 5},
        {0.5f, 10, {409, 300}, 5},
        {0.5f, 10, {410, 300}, 0},
    };
    // The point is turned into client units first. At zoom 0.5 and scroll 10, x 389 gives 184.5,
    // truncated to 184, which lies outside the square, while 409 gives 194, inside it. At zoom 1 a
    // corner's square runs from 5 before the corner to 4 after it.
    for (const Case& c : cases) {
        canvas.m_fZoom = c.zoom;
        canvas.m_nScrollX = c.scrollX;
        EXPECT_EQ(crop.HitTestHandle(c.point), c.handle)
            << c.zoom << " " << c.point.x() << "," << c.point.y();
    }
}

TEST_F(Crop, IntersectsTheBoundsOnTheCanvas)
{
    page.m_ptOrigin = QPoint(30, 20);
    CDrawPhotoObj2 crop;
    place(crop, {400, 300, 0, 0});
    // With origin (30, 20), the 400 x 300 bounds cover canvas x 30 to 429 and y 20 to 319.
    EXPECT_TRUE(crop.IntersectsRect(CRect::FromSize(429, 319, 1, 1)));
    EXPECT_FALSE(crop.IntersectsRect(CRect::FromSize(430, 20, 1, 1)));
    EXPECT_FALSE(crop.IntersectsRect(CRect::FromSize(29, 19, 1, 1)));
    EXPECT_TRUE(crop.IntersectsRect(CRect(40, 40, 20, 20))) << "normalised first";
}

TEST_F(Crop, BoundsAndCornersOfTheTurnedPhoto)
{
    CDrawPhotoObj2 crop;
    crop.m_rcPhoto = {200, 100, 0, 0};
    crop.m_nAngle = 90;
    crop.ComputeBounds();
    // Turned a quarter about its centre (100, 50), the box becomes 200 high, starting at y -50;
    // its width and left edge come out as 101 and 49.
    EXPECT_EQ(crop.m_rcBounds, (CSizedRect{101, 200, 49, -50}));

    page.m_ptOrigin = QPoint(30, 20);
    crop.m_nAngle = 0;
    crop.ComputePhotoCorners();
    // At angle 0 the corners run top-left, bottom-left, bottom-right, top-right, each shifted by
    // the page origin.
    EXPECT_EQ(crop.m_ptCorners[0], QPoint(30, 20));
    EXPECT_EQ(crop.m_ptCorners[1], QPoint(30, 120));
    EXPECT_EQ(crop.m_ptCorners[2], QPoint(230, 120));
    EXPECT_EQ(crop.m_ptCorners[3], QPoint(230, 20));
    crop.m_nAngle = 90; // turned clockwise on screen about (130, 70)
    crop.ComputePhotoCorners();
    EXPECT_EQ(crop.m_ptCorners[0], QPoint(180, -29));
    EXPECT_EQ(crop.m_ptCorners[2], QPoint(79, 169));
}

TEST_F(Crop, HandleCursors)
{
    const Qt::CursorShape expected[] = {Qt::ArrowCursor,     Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                        Qt::SizeBDiagCursor, Qt::SizeHorCursor,   Qt::SizeFDiagCursor,
                                        Qt::SizeVerCursor,   Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    // Opposite corners share a diagonal cursor and opposite edges a straight one, while handle 0
    // gets the arrow.
    for (int handle = 0; handle <= 8; ++handle)
        EXPECT_EQ(CDrawPhotoObj2::GetHandleCursor(handle), expected[handle]) << handle;
}

TEST_F(Crop, DisplayImageFollowsTheBoundsOnScreen)
{
    canvas.m_fZoom = 0.5f;
    CDrawPhotoObj2 crop;
    crop.m_imgSource = solid(80, 60, qRgb(1, 2, 3));
    place(crop, {400, 300, 0, 0});
    // At zoom 0.5 the 400 x 300 bounds show as 200 x 150 screen pixels, and the display image is
    // made at that size from the 80 x 60 source.
    EXPECT_EQ(crop.m_imgDisplay.qimage().size(), QSize(200, 150));
    EXPECT_EQ(crop.m_imgSource.qimage().size(), QSize(80, 60)) << "the source stays";

    // A drag far beyond the page never allocates beyond the image limit.
    canvas.m_fZoom = 1.0f;
    // A width of 40000 means a height of 30000 at the 4:3 aspect, far more pixels than kMaxPixels
    // allows. The bounds keep the full size while the display image stays within the limit.
    crop.MoveHandleTo(5, QPoint(40000, 0));
    EXPECT_EQ(crop.m_rcBounds.width, 40000);
    EXPECT_LE(int64_t(crop.m_imgDisplay.Width()) * crop.m_imgDisplay.Height(), Image::kMaxPixels);
}

TEST_F(Crop, DrawShowsTheImageOverTheBounds)
{
    CDrawPhotoObj2 crop;
    crop.m_imgSource = solid(8, 6, qRgb(255, 0, 0));
    place(crop, {40, 30, 10, 5});
    QImage target(100, 100, QImage::Format_ARGB32);
    target.fill(Qt::white);
    {
        QPainter p(&target);
        // The two ints shift the drawing, so the bounds at (10, 5) land at (30, 35); red fills x
        // 30 to 69 and y 35 to 64.
        crop.Draw(p, 20, 30, &canvas);
    }
    EXPECT_EQ(target.pixel(30, 35), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(69, 64), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(70, 35), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixel(29, 35), qRgb(255, 255, 255));

    CDrawPhotoObj2 empty;
    // No source image is set here, so there is no display image to draw.
    place(empty, {40, 30, 10, 5});
    QImage blank(100, 100, QImage::Format_ARGB32);
    blank.fill(Qt::white);
    {
        QPainter p(&blank);
        empty.Draw(p, 20, 30, &canvas);
    }
    EXPECT_EQ(blank.pixel(30, 35), qRgb(255, 255, 255)) << "no preview: nothing drawn";
}

TEST_F(Crop, TrackerInvertsCornersAndOutline)
{
    CDrawPhotoObj2 crop;
    place(crop, {40, 30, 20, 20});
    QImage img(100, 100, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        // The tracker draws by inverting the pixels under the corner squares and the outline, so
        // on white they turn black.
        crop.DrawTracker(p, &canvas);
    }
    EXPECT_EQ(img.pixel(18, 18), qRgb(0, 0, 0)) << "corner square";
    EXPECT_EQ(img.pixel(62, 52), qRgb(0, 0, 0)) << "corner square of handle 5";
    EXPECT_EQ(img.pixel(40, 20), qRgb(0, 0, 0)) << "outline";
    EXPECT_EQ(img.pixel(40, 22), qRgb(255, 255, 255)) << "no square at the edge midpoint";
    EXPECT_EQ(img.pixel(40, 35), qRgb(255, 255, 255)) << "inside";
    {
        QPainter p(&img);
        // A second pass inverts the same pixels again and restores the white.
        crop.DrawTracker(p, &canvas);
    }
    for (const QPoint at : {QPoint(18, 18), QPoint(62, 52), QPoint(40, 20)})
        EXPECT_EQ(img.pixel(at), qRgb(255, 255, 255)) << "drawing twice removes it";
}

TEST_F(Crop, BeginAndEndHandThePhotoOverAndBack)
{
    CDrawPhotoObj photo;
    // The plain and the p-prefixed fields get the same values, so the frame and the photo box
    // start alike.
    photo.m_xoffset = photo.m_pxoffset = 10;
    photo.m_yoffset = photo.m_pyoffset = 10;
    photo.m_wi = photo.m_pwi = 100;
    photo.m_hei = photo.m_phei = 80;
    photo.m_angle = 0;
    photo.m_alpha = 40;
    photo.m_rotate = 30;
    photo.m_imgPreview = solid(50, 40, qRgb(0, 200, 0));
    // A mask preview that, as the checks below show, lets nothing through at frame x 10 and
    // everything at x 60.
    photo.m_mask.m_imgPreview = greySplit(10, 10, 5, 0, 255);
    // A stale frame value that BeginCrop must overwrite.
    photo.m_sxoffset = 999;

    CDrawPhotoObj2 crop;
    photo.BeginCrop(crop);
    // The frame: opaque red where the mask lets the photo through, nothing else changes it.
    EXPECT_EQ(CRect::FromSize(photo.m_sxoffset, photo.m_syoffset, photo.m_swi, photo.m_shei),
              CRect::FromSize(10, 10, 100, 80));
    ASSERT_EQ(photo.m_imgDisplay.qimage().size(), QSize(100, 80));
    EXPECT_EQ(qAlpha(px(photo.m_imgDisplay, 10, 40)), 0);
    EXPECT_EQ(px(photo.m_imgDisplay, 60, 40), qRgba(255, 0, 0, 255)) << "no m_alpha, no chain";

    // The crop box takes the 100 x 80 photo box at (10, 10) and the angle. The preview becomes the
    // crop's source, and since zoom is 1 the display image is made at the box's size.
    EXPECT_EQ(crop.m_rcPhoto, (CSizedRect{100, 80, 10, 10}));
    EXPECT_EQ(crop.m_nAngle, 0);
    EXPECT_EQ(crop.m_imgSource.qimage().size(), QSize(50, 40));
    EXPECT_EQ(crop.m_imgDisplay.qimage().size(), QSize(100, 80));

    crop.MoveHandleTo(5, QPoint(160, 0)); // the box 100 x 80 at (10, 10) grows to 150 x 120
    crop.m_nAngle = 7;
    // EndCrop writes the new box into the p-prefixed fields and the angle into m_angle. It leaves
    // the frame fields alone and renders the display image again.
    photo.EndCrop(crop);
    EXPECT_EQ(CRect::FromSize(photo.m_pxoffset, photo.m_pyoffset, photo.m_pwi, photo.m_phei),
              CRect::FromSize(10, 10, 150, 120));
    EXPECT_EQ(photo.m_angle, 7);
    EXPECT_EQ(photo.m_wi, 100) << "the frame stays";
    EXPECT_NE(px(photo.m_imgDisplay, 60, 40), qRgba(255, 0, 0, 255)) << "rendered again";
}
