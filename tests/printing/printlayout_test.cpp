// The arithmetic of printing: sheets from paper, placements, turns, typed lengths, sheet items in
// printer pixels, centre lines, print-all turns and sizes, and the fit of the sheet view.
#include <gtest/gtest.h>

#include "objects/drawobj.h"
#include "printing/printersettings.h"
#include "printing/printlayout.h"
#include "printing/printpreviewview.h"

using namespace printlayout;

// SheetSize keeps the paper as it is for orientation 1, swaps width and length for 2, and for 0
// returns the sheet passed in. PaperLabel shows hundredths of a centimetre with two decimals, so
// 2100 reads as 21.00.
TEST(PrintLayout, SheetFromPaperAndItsLabel)
{
    struct Case {
        int orientation;
        QSize sheet;
        const char* label;
    };
    const Case cases[] = {
        {1, QSize(2100, 2970), "21.00 厘米 × 29.70 厘米"},
        {2, QSize(2970, 2100), "29.70 厘米 × 21.00 厘米"},
        {0, QSize(123, 456), "1.23 厘米 × 4.56 厘米"}, // other values keep the sheet
    };
    for (const Case& c : cases) {
        CPrinterSettings s;
        s.m_nOrientation = c.orientation;
        s.m_nPaperWidth = 2100;
        s.m_nPaperLength = 2970;
        const QSize sheet = SheetSize(s, QSize(123, 456));
        EXPECT_EQ(sheet, c.sheet) << c.orientation;
        EXPECT_EQ(PaperLabel(sheet), QString::fromUtf8(c.label));
    }
}

TEST(PrintLayout, PlacementsTurnsAndTypedLengths)
{
    // Each axis is half the sheet minus half the item: (2100 − 3000) / 2 = −450 and (2970 − 2000)
    // / 2 = 485, so the value is negative when the item is larger than the sheet.
    EXPECT_EQ(CentredOnSheet(QSize(2100, 2970), 3000, 2000), QPoint(-450, 485));
    EXPECT_EQ(CentredOnSheet(QSize(2101, 2971), 3, 3), QPoint(1049, 1484)); // halves truncate
    EXPECT_EQ(CentredOnSheet(QSize(0, 0), 0, 0), QPoint(0, 0));

    int a = 0;
    // Angles add and wrap by 360 once past ±180: 180 + 90 = 270 becomes −90 and −180 − 90 = −270
    // becomes 90, while exactly 180 and −180 are kept.
    a = TurnedAngle(a, 90);
    EXPECT_EQ(a, 90);
    a = TurnedAngle(a, 90);
    EXPECT_EQ(a, 180);
    a = TurnedAngle(a, 90);
    EXPECT_EQ(a, -90);
    EXPECT_EQ(TurnedAngle(-90, 180), 90);
    EXPECT_EQ(TurnedAngle(-90, -90), -180);
    EXPECT_EQ(TurnedAngle(-180, -90), 90);

    struct Typed {
        const char* text;
        int units;
    };
    // These cases pin rounding to the nearest hundredth. 0.29 and 4.85 are inexact in binary, so
    // truncating the value times 100 would give 28 and 484. Text that is not a number, and empty
    // text, give 0.
    const Typed typed[] = {{"1.5", 150}, {"0", 0},   {"-4.5", -450}, {"4.85", 485},
                           {"0.29", 29}, {"abc", 0}, {"", 0}};
    for (const Typed& t : typed)
        EXPECT_EQ(LengthFromCentimetres(QString::fromLatin1(t.text)), t.units) << t.text;
}

TEST(PrintLayout, SheetItemsInPrinterPixels)
{
    // Sheet lengths are 254 to the inch, so pixels are units × dpi / 254, truncated. At 600 dpi, x
    // 100 gives 236.2, which becomes 236, and width 254 gives exactly 600.
    CDrawObj item;
    item.m_sxoffset = 100;
    item.m_syoffset = 50;
    item.m_swi = 254;
    item.m_shei = 508;
    struct Case {
        int dpiX, dpiY;
        CRect rect;
    };
    const Case cases[] = {
        {600, 600, CRect(236, 118, 236 + 600, 118 + 1200)},
        {600, 1200, CRect(236, 236, 236 + 600, 236 + 2400)},
        {300, 300, CRect(118, 59, 118 + 300, 59 + 600)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ItemDeviceRect(item, c.dpiX, c.dpiY), c.rect) << c.dpiX << "x" << c.dpiY;
}

TEST(PrintLayout, CentreLines)
{
    struct Case {
        int rotate;
        bool vertical;
    };
    // Upright and upside-down items take a vertical centre line; items turned a quarter either way
    // take a horizontal one.
    const Case cases[] = {{0, true}, {180, true}, {-180, true}, {90, false}, {-90, false}};
    for (const Case& c : cases)
        EXPECT_EQ(ItemCenterLineVertical(c.rotate), c.vertical) << c.rotate;
    const CRect r(10, 20, 31, 61);
    // CRect takes left, top, right, bottom. The vertical line sits at (10 + 31) / 2 = 20,
    // truncated, and runs top to bottom; the horizontal one sits at (20 + 61) / 2 = 40 and runs
    // left to right.
    EXPECT_EQ(CenterLine(r, true), QLine(20, 20, 20, 61));
    EXPECT_EQ(CenterLine(r, false), QLine(10, 40, 31, 40));
}

TEST(PrintLayout, PrintAllTurnsAndSizesByOrientation)
{
    struct Case {
        int pageW, pageH, orientation;
        bool turn;
        int width, height; // truncated printed size at 300 dpi
    };
    // Here orientation 1 means portrait sheets and 0 means landscape ones. A page turns when its
    // shape disagrees with the orientation, a square page never turns, and the target is the image
    // size in the sheet's frame.
    const Case cases[] = {
        {2100, 2970, 1, false, 2480, 3507}, // portrait page, portrait sheets: as it is
        {2100, 2970, 0, true, 3507, 2480},  // portrait page, landscape sheets: turned, 2970 wide
        {2970, 2100, 0, false, 3507, 2480}, {2970, 2100, 1, true, 2480, 3507},
        {2000, 2000, 0, false, 2362, 2362}, {2000, 2000, 1, false, 2362, 2362},
    };
    for (const Case& c : cases) {
        // The image size passes through float and truncates: 2970 / 254 × 300 = 3507.87 gives
        // 3507.
        const QSize image(static_cast<int>(static_cast<float>(c.pageW / 254.0 * 300)),
                          static_cast<int>(static_cast<float>(c.pageH / 254.0 * 300)));
        const PageOnSheet p =
            PlacePage(c.pageW, c.pageH, image, c.orientation, false, false, 300, 300, QSize(2480, 3508));
        EXPECT_EQ(p.turn, c.turn) << c.pageW << "x" << c.pageH << " o" << c.orientation;
        EXPECT_EQ(p.target, CRect(0, 0, c.width, c.height))
            << c.pageW << "x" << c.pageH << " o" << c.orientation;
    }
    // Centring on the drawing rectangle, each axis on its own.
    const PageOnSheet p =
        PlacePage(1000, 1000, QSize(1181, 1181), 1, true, false, 300, 300, QSize(2480, 3508));
    // With the first flag set and the second clear, only x is centred on the 2480-wide sheet:
    // (2480 − 1181.1) × 0.5 = 649.45, truncated to 649, while y stays 0.
    EXPECT_EQ(p.x, static_cast<int>((2480 - 1000 * 300 / 254.0f) * 0.5));
    EXPECT_EQ(p.y, 0);
}

TEST(PrintLayout, SheetViewFit)
{
    struct Case {
        int cw, ch, W, H;
        float zoom;
        QPoint origin;
    };
    // The zoom is the smaller ratio of view to paper, capped at 1, and the origin centres the
    // paper in sheet units: 700 / 2970 = 0.2357, then 700 / 0.2357 = 2970 and (2970 − 2100) / 2 =
    // 435. A zero side in either axis gives zoom 1 and origin 0.
    const Case cases[] = {
        {700, 700, 2100, 2970, 0.23569024f, QPoint(435, 0)}, // A4 portrait in a square view
        {700, 700, 500, 300, 1.0f, QPoint(100, 200)},        // fits as it is: centred
        {700, 700, 0, 0, 1.0f, QPoint(0, 0)},                // no paper: no division by zero
        {700, 700, 2970, 0, 1.0f, QPoint(0, 0)},
    };
    for (const Case& c : cases) {
        float zoom = 0;
        QPoint origin;
        CPrintPreviewView::ComputeFit(c.cw, c.ch, c.W, c.H, zoom, origin);
        EXPECT_FLOAT_EQ(zoom, c.zoom) << c.W << "x" << c.H;
        EXPECT_EQ(origin, c.origin) << c.W << "x" << c.H;
    }
}
