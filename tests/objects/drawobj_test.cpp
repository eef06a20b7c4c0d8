/*
 * Tests CDrawObj, the base of the page objects: the order and defaults of the DrawObj descriptor
 * it writes to the archive, its round trip, how reading tolerates garbled, missing and reordered
 * children, its default adjustments and initial placement, and its interaction geometry of handle
 * hit tests, rectangle intersection, handle drags and tracker drawing. Each object keeps three
 * rectangles, the object (m_wi, m_hei, m_xoffset, m_yoffset), the frame (m_s...) and the picture
 * (m_p...), and most tests make them equal through frame() first. Canvas-dependent methods get a
 * FakeCanvas whose zoom, scroll and page origin each test sets.
 */
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "document/pageobj.h"
#include "objects/drawobj.h"
#include "platform/archive.h"
#include "platform/descriptor.h"
#include "support/archivebytes.h"
#include "support/fakecanvas.h"

namespace {

// Runs Serialize in storing mode and returns the bytes written.
QByteArray storeObj(CDrawObj& o)
{
    return StoreBytes([&](Archive& ar) { o.Serialize(ar); });
}

// Runs the same Serialize in loading mode over the given bytes.
void loadObj(CDrawObj& o, const QByteArray& bytes)
{
    LoadBytes(bytes, [&](Archive& ar) { o.Serialize(ar); });
}

// Archive bytes holding a single string, used to feed a hand-written descriptor to loadObj.
QByteArray descriptorBytes(const QString& text)
{
    return StoreBytes([&](Archive& ar) { ar.WriteString(text); });
}

// A frame of W x H at (x, y) with its object and photo rectangles equal to it.
void frame(CDrawObj& o, int x, int y, int w, int h)
{
    o.m_xoffset = o.m_sxoffset = o.m_pxoffset = x;
    o.m_yoffset = o.m_syoffset = o.m_pyoffset = y;
    o.m_wi = o.m_swi = o.m_pwi = w;
    o.m_hei = o.m_shei = o.m_phei = h;
}

} // namespace

// Only the order of the 39 child tags is checked: each must be found after the one before, so
// swapping two fields in the writer fails here. The two float fields are written with six
// decimals.
TEST(DrawObj, DescriptorChildrenInOrder)
{
    CDrawObj o;
    const QString text = LoadArchive(storeObj(o)).ar().ReadString();
    const QStringList children = {
        "m_wi", "m_hei", "m_xoffset", "m_yoffset", "m_swi", "m_shei", "m_sxoffset", "m_syoffset", "m_pwi",
        "m_phei", "m_pxoffset", "m_pyoffset", "m_photo_scale", "m_lock", "m_visible", "m_angle", "m_locktop",
        "m_blur_sharp", "m_smoothedge", "m_alpha", "m_softglow", "m_rotate", "m_flip", "m_mirror",
        "m_brightness", "m_contrast", "m_gamma", "m_r", "m_g", "m_b", "m_grayscale", "m_saturation",
        "m_shadow_alpha", "m_shadow_smooth", "m_shadow_r", "m_shadow_g", "m_shadow_b", "m_shadow_offset",
        "m_shadow_mask"};
    // Guards the list itself against a lost or duplicated name.
    ASSERT_EQ(children.size(), 39);
    int last = -1;
    for (const QString& c : children) {
        // The angle brackets keep a short name from matching inside a longer one: without them m_r
        // would be found inside m_rotate.
        const int at = text.indexOf(QLatin1Char('<') + c + QLatin1Char('>'));
        ASSERT_GT(at, last) << c.toStdString();
        last = at;
    }
    EXPECT_TRUE(text.contains(QStringLiteral("<m_photo_scale>1.000000</m_photo_scale>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<m_gamma>1.000000</m_gamma>")));
}

// Gives every stored field a distinct value: the twelve geometry fields negative multiples of 7
// (m_wi -7, m_hei -14, up to m_pyoffset -84) and the 25 int fields 13 upward, plus the two floats,
// 39 in all, matching the descriptor's children.
TEST(DrawObj, RoundTripKeepsEveryStoredField)
{
    CDrawObj o;
    int v = 1;
    for (int32_t* f : {&o.m_wi, &o.m_hei, &o.m_xoffset, &o.m_yoffset, &o.m_swi, &o.m_shei, &o.m_sxoffset,
                       &o.m_syoffset, &o.m_pwi, &o.m_phei, &o.m_pxoffset, &o.m_pyoffset})
        *f = -v++ * 7;
    for (int* f : {&o.m_lock, &o.m_visible, &o.m_angle, &o.m_locktop, &o.m_blur_sharp, &o.m_smoothedge,
                   &o.m_alpha, &o.m_softglow, &o.m_rotate, &o.m_flip, &o.m_mirror, &o.m_brightness,
                   &o.m_contrast, &o.m_r, &o.m_g, &o.m_b, &o.m_grayscale, &o.m_saturation, &o.m_shadow_alpha,
                   &o.m_shadow_smooth, &o.m_shadow_r, &o.m_shadow_g, &o.m_shadow_b, &o.m_shadow_offset,
                   &o.m_shadow_mask})
        *f = v++;
    o.m_photo_scale = 1.333333f;
    o.m_gamma = 0.25;
    o.m_bFromProduct = 1; // never stored

    CDrawObj back;
    loadObj(back, storeObj(o));
    // Equal bytes from both stores show every stored field survived, the six-decimal photo scale
    // included.
    EXPECT_EQ(storeObj(back), storeObj(o));
    EXPECT_EQ(back.m_wi, -7);
    EXPECT_EQ(back.m_shadow_mask, o.m_shadow_mask);
    EXPECT_FLOAT_EQ(back.m_photo_scale, 1.333333f);
    EXPECT_EQ(back.m_gamma, 0.25);
    EXPECT_EQ(back.m_bFromProduct, 0);
}

// Reading takes the leading digits of a garbled number (12abc gives 12), an empty element gives 0,
// and each absent child takes a reader default whatever the object held before: alpha 100, shadow
// red 102, visible 1, shadow mask 5, photo scale 1.
TEST(DrawObj, MissingChildrenTakeReaderDefaults)
{
    CDrawObj o;
    o.m_alpha = 3;
    o.m_shadow_r = 3;
    o.m_visible = 0;
    o.m_shadow_mask = 1;
    loadObj(o, descriptorBytes(QStringLiteral("xml version='1.0' encoding='utf-8'<DrawObj><m_wi>12abc</m_wi>"
                                              "<m_hei/></DrawObj>")));
    EXPECT_EQ(o.m_wi, 12);
    EXPECT_EQ(o.m_hei, 0);
    EXPECT_EQ(o.m_alpha, 100);
    EXPECT_EQ(o.m_shadow_r, 102);
    EXPECT_EQ(o.m_visible, 1);
    EXPECT_EQ(o.m_shadow_mask, 5);
    EXPECT_EQ(o.m_photo_scale, 1.0f);
}

// Children are searched in the writer's order, each search starting after the last child found, so
// an element standing earlier in the text is missed, while m_alpha still follows m_wi and is
// found.
TEST(DrawObj, ChildrenOutOfOrderBeforeTheLastFoundTakeDefaults)
{
    CDrawObj o;
    loadObj(o, descriptorBytes(QStringLiteral("xml version='1.0' encoding='utf-8'<DrawObj><m_hei>5</m_hei>"
                                              "<m_wi>9</m_wi><m_alpha>40</m_alpha></DrawObj>")));
    EXPECT_EQ(o.m_wi, 9);
    EXPECT_EQ(o.m_hei, 0); // stands before m_wi, searched after it: not found
    EXPECT_EQ(o.m_alpha, 40);
}

// A descriptor whose root is not DrawObj changes nothing, even when it holds a child with a known
// name.
TEST(DrawObj, MissingRootKeepsValues)
{
    CDrawObj o;
    o.m_wi = 77;
    o.m_alpha = 50;
    loadObj(o, descriptorBytes(QStringLiteral("xml version='1.0' encoding='utf-8'<PageObj><m_wi>1</m_wi></PageObj>")));
    EXPECT_EQ(o.m_wi, 77);
    EXPECT_EQ(o.m_alpha, 50);
}

// SetDefaultAdjustments overrides the values set above and also unlocks and shows the object.
TEST(DrawObj, DefaultAdjustments)
{
    CDrawObj o;
    o.m_gamma = 3;
    o.m_shadow_mask = 0;
    o.m_alpha = 1;
    o.SetDefaultAdjustments();
    EXPECT_EQ(o.m_gamma, 1.0);
    EXPECT_EQ(o.m_alpha, 100);
    EXPECT_EQ(o.m_shadow_alpha, 75);
    EXPECT_EQ(o.m_shadow_smooth, 10);
    EXPECT_EQ(o.m_shadow_g, 102);
    EXPECT_EQ(o.m_shadow_mask, 5);
    EXPECT_EQ(o.m_lock, 0);
    EXPECT_EQ(o.m_visible, 1);
}

// SetInitialPlacement gives the longer side of the object 0.66 of the page's shorter side, shapes
// the other side by m_photo_scale as width over height, and centres it: scale 1.5 gives 1320 x 880
// at ((3000 - 1320) / 2, (2000 - 880) / 2) = (840, 560), scale 0.5 gives 660 x 1320 at (1170,
// 340).
TEST(DrawObj, InitialPlacement)
{
    FakeCanvas canvas;
    CPageObj page;
    page.m_wi = 3000;
    page.m_hei = 2000;
    canvas.m_pPage = &page;
    struct Case {
        float scale;
        int w, h, x, y;
    } cases[] = {
        {1.5f, 1320, 880, 840, 560},  // c = (int)(2000 * 0.66) = 1320
        {0.5f, 660, 1320, 1170, 340},
        {1.0f, 1320, 1320, 840, 340},
        {std::numeric_limits<float>::quiet_NaN(), 1320, 1320, 840, 340}, // unmeasured: square
    };
    for (const Case& c : cases) {
        CDrawObj o;
        o.m_photo_scale = c.scale;
        o.SetInitialPlacement(&canvas);
        EXPECT_EQ(o.m_wi, c.w);
        EXPECT_EQ(o.m_hei, c.h);
        EXPECT_EQ(o.m_xoffset, c.x);
        EXPECT_EQ(o.m_yoffset, c.y);
        // Spot-checks that the frame and picture rectangles receive the same placement.
        EXPECT_EQ(o.m_swi, c.w);
        EXPECT_EQ(o.m_phei, c.h);
        EXPECT_EQ(o.m_syoffset, c.y);
        EXPECT_EQ(o.m_pxoffset, c.x);
    }
}

// Each of the eight handles owns a square from 5 pixels before its point up to, but not including,
// 5 after it: at zoom 1 (95, 100) hits handle 1 while (94, 100) and (105, 100) miss, and (304,
// 204) still hits handle 5. A point on no handle returns 0.
TEST(DrawObj, HitTestHandleSquaresAreHalfOpen)
{
    FakeCanvas canvas(1.0f);
    CDrawObj o;
    frame(o, 100, 100, 200, 100);
    // Handles: 1 (100,100) 2 (200,100) 3 (300,100) 4 (300,150) 5 (300,200) 6 (200,200) 7 (100,200) 8 (100,150)
    struct Case {
        int x, y, handle;
    } cases[] = {
        {100, 100, 1}, {95, 100, 1},  {105, 100, 0}, {100, 95, 1},  {100, 105, 0},
        {200, 100, 2}, {300, 100, 3}, {300, 150, 4}, {304, 204, 5}, {200, 200, 6},
        {100, 200, 7}, {100, 150, 8}, {150, 150, 0}, {94, 100, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(o.HitTestHandle(&canvas, QPoint(c.x, c.y)), c.handle) << c.x << "," << c.y;
}

// Page coordinates are shifted by the page origin, scaled by the zoom and moved back by the scroll
// before the handle squares are tested; FakeCanvas here has zoom 0.5 and scroll (10, 20).
TEST(DrawObj, HitTestUsesZoomScrollAndOrigin)
{
    FakeCanvas canvas(0.5f, 10, 20);
    CPageObj page;
    page.m_ptOrigin = QPoint(40, 60);
    canvas.m_pPage = &page;
    CDrawObj o;
    frame(o, 0, 0, 200, 100);
    // Handle 1 lies at canvas (40, 60): pixel (0.5 * 40 - 10, 0.5 * 60 - 20) = (10, 10).
    // A point 9 page units left is 4.5 pixels left: (int)(15.5 - 10) = 5 -> inside [5, 15).
    EXPECT_EQ(o.HitTestHandle(&canvas, QPoint(31, 60)), 1);
    // 29 maps to (int)(14.5 - 10) = 4, one pixel before the square that starts at 5.
    EXPECT_EQ(o.HitTestHandle(&canvas, QPoint(29, 60)), 0);
    // The bottom-right corner of the 200 x 100 frame, shifted by the origin, is handle 5.
    EXPECT_EQ(o.HitTestHandle(&canvas, QPoint(40 + 200, 60 + 100)), 5);
}

// The query rectangle is in canvas units, so the object at (0, 0) covers 10..109 by 10..59 once
// the page origin (10, 10) is added.
TEST(DrawObj, IntersectsRect)
{
    FakeCanvas canvas;
    CPageObj page;
    page.m_ptOrigin = QPoint(10, 10);
    canvas.m_pPage = &page;
    CDrawObj o;
    frame(o, 0, 0, 100, 50);
    EXPECT_TRUE(o.IntersectsRect(&canvas, CRect::FromSize(10, 10, 1, 1)));
    EXPECT_TRUE(o.IntersectsRect(&canvas, CRect::FromSize(109, 59, 1, 1)));
    EXPECT_FALSE(o.IntersectsRect(&canvas, CRect::FromSize(110, 59, 1, 1))); // right edge exclusive
    EXPECT_FALSE(o.IntersectsRect(&canvas, CRect::FromSize(9, 9, 1, 1)));
    EXPECT_TRUE(o.IntersectsRect(&canvas, CRect(120, 70, 50, 30))); // normalised first
}

// Dragging a handle of a 200 x 100 frame at the origin: a corner keeps the 2:1 aspect (handle 5 to
// x 300 gives 300 x 150 whatever the y), an edge changes one side, and crossing the opposite edge
// flips so the size stays positive (handle 8 to x 300 leaves 200..300). The object rectangle and
// picture follow the frame.
TEST(DrawObj, MoveHandleToTable)
{
    struct Case {
        const char* what;
        int handle, px, py;
        int swi, shei, sx, sy; // expected frame
        int wi, hei, x, y;     // expected object rectangle
    } cases[] = {
        {"corner 5 keeps aspect", 5, 300, 999, 300, 150, 0, 0, 300, 150, 0, 0},
        {"edge 6 changes height only", 6, 50, 200, 200, 200, 0, 0, 200, 200, 0, 0},
        {"edge 4", 4, 250, 0, 250, 100, 0, 0, 250, 100, 0, 0},
        {"corner 1 to the left", 1, -100, 0, 300, 150, -100, -50, 300, 150, -100, -50},
        {"edge 8 past the right edge flips", 8, 300, 0, 100, 100, 200, 0, 100, 100, 200, 0},
        {"edge 2 past the bottom flips", 2, 0, 150, 200, 50, 0, 100, 200, 50, 0, 100},
    };
    for (const Case& c : cases) {
        FakeCanvas canvas;
        CDrawObj o;
        frame(o, 0, 0, 200, 100);
        o.MoveHandleTo(&canvas, c.handle, QPoint(c.px, c.py));
        EXPECT_EQ(o.m_swi, c.swi) << c.what;
        EXPECT_EQ(o.m_shei, c.shei) << c.what;
        EXPECT_EQ(o.m_sxoffset, c.sx) << c.what;
        EXPECT_EQ(o.m_syoffset, c.sy) << c.what;
        EXPECT_EQ(o.m_wi, c.wi) << c.what;
        EXPECT_EQ(o.m_hei, c.hei) << c.what;
        EXPECT_EQ(o.m_xoffset, c.x) << c.what;
        EXPECT_EQ(o.m_yoffset, c.y) << c.what;
        EXPECT_EQ(o.m_pwi, o.m_wi) << c.what;
        EXPECT_EQ(o.m_pxoffset, c.x) << c.what;
        // Exactly one invalidation is expected per move.
        EXPECT_EQ(canvas.invalidated, 1) << c.what;
    }
}

namespace {
// Counts RenderImage calls, records the x offset at that moment, and asks MoveHandleTo to keep the
// picture covering the frame.
class PhotoLike : public CDrawObj {
public:
    int rendered = 0;
    int offsetAtRender = 0;
    void RenderImage() override
    {
        ++rendered;
        offsetAtRender = m_xoffset;
    }

protected:
    bool KeepsPictureCovering() const override { return true; }
};
} // namespace

// With KeepsPictureCovering true, the picture grows by the larger of the width and height factors
// so it still covers the resized frame, and the cropped 300 x 150 picture becomes 600 x 300. The
// second object shows RenderImage runs once per drag and sees the old geometry.
TEST(DrawObj, MoveHandleToPhotoKeepsPictureCoveringAndRendersBeforeMoving)
{
    FakeCanvas canvas;
    PhotoLike o;
    frame(o, 0, 0, 200, 100);
    o.m_pwi = 300; // cropped: the picture is larger than the frame
    o.m_phei = 150;
    o.MoveHandleTo(&canvas, 6, QPoint(0, 200)); // height x 2, width x 1
    EXPECT_EQ(o.m_pwi, 600);  // max(1, 2) = 2
    EXPECT_EQ(o.m_phei, 300);
    EXPECT_EQ(o.m_wi, 200);
    EXPECT_EQ(o.m_hei, 200);
    EXPECT_EQ(o.rendered, 1);

    PhotoLike p;
    frame(p, 100, 100, 200, 100);
    p.MoveHandleTo(&canvas, 8, QPoint(50, 0)); // left edge moves 50 left
    EXPECT_EQ(p.offsetAtRender, 100);          // rendered before the offsets moved
    EXPECT_EQ(p.m_xoffset, 50);
    EXPECT_EQ(p.m_pxoffset, 50);
    EXPECT_EQ(p.m_sxoffset, 50);
}

// With a zero-height frame a corner drag is expected to change nothing, the width included.
TEST(DrawObj, MoveHandleToWithoutFrameDoesNothing)
{
    FakeCanvas canvas;
    CDrawObj o;
    frame(o, 0, 0, 200, 0);
    o.MoveHandleTo(&canvas, 5, QPoint(300, 300));
    EXPECT_EQ(o.m_swi, 200);
    EXPECT_EQ(o.m_shei, 0);
}

// GetHandleDragRect gives left, top, right, bottom without normalising: handle 8 dragged to x 300
// gives left 300 and right 200, where MoveHandleTo yields 200..300, and handle 1 to x -100 keeps
// the 2:1 aspect with top -50.
TEST(DrawObj, HandleDragRectIsNotNormalised)
{
    FakeCanvas canvas;
    CDrawObj o;
    frame(o, 0, 0, 200, 100);
    EXPECT_EQ(o.GetHandleDragRect(&canvas, 5, QPoint(300, 0)), CRect(0, 0, 300, 150));
    EXPECT_EQ(o.GetHandleDragRect(&canvas, 8, QPoint(300, 0)), CRect(300, 0, 200, 100));
    EXPECT_EQ(o.GetHandleDragRect(&canvas, 2, QPoint(0, 150)), CRect(0, 150, 200, 100));
    EXPECT_EQ(o.GetHandleDragRect(&canvas, 1, QPoint(-100, 0)), CRect(-100, -50, 200, 100));
}

// DrawTracker in state 1 inverts each handle square, reaching 3 pixels before the corner, and the
// outline; where both cover the corner pixel the two inversions cancel to white.
TEST(DrawObj, TrackerInvertsHandlesAndOutline)
{
    FakeCanvas canvas(1.0f);
    CDrawObj o;
    frame(o, 20, 20, 40, 30);
    QImage img(100, 100, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        o.DrawTracker(p, &canvas, 1);
    }
    EXPECT_EQ(img.pixel(19, 19), qRgb(0, 0, 0)) << "handle square inverted";
    EXPECT_EQ(img.pixel(20, 20), qRgb(255, 255, 255)) << "handle and outline invert twice";
    EXPECT_EQ(img.pixel(17, 17), qRgb(0, 0, 0)) << "handle square spans -3";
    EXPECT_EQ(img.pixel(16, 16), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(40, 35), qRgb(255, 255, 255)) << "inside untouched";
    EXPECT_EQ(img.pixel(30, 20), qRgb(0, 0, 0)) << "outline inverted";

    QImage none(100, 100, QImage::Format_RGB32);
    none.fill(Qt::white);
    {
        QPainter p(&none);
        o.DrawTracker(p, &canvas, 3);
    }
    EXPECT_EQ(none.pixel(20, 20), qRgb(255, 255, 255)) << "state above 2 draws nothing";
}
