#include <gtest/gtest.h>

#include "app/talvorapp.h"
#include "document/pageobj.h"
#include "support/fakecanvas.h"

namespace {

// A canvas that also counts the template-category refills a fit asks for.
class FitCanvas : public FakeCanvas {
public:
    void RefillTemplateCategories() override { ++refilled; }
    int refilled = 0;
};

} // namespace

TEST(CanvasTransforms, PageAndClientConversionsTruncateTowardZero)
{
    struct Case {
        float zoom;
        int scrollX, scrollY;
        QPoint page, client;
    };
    const Case cases[] = {
        {0.5f, 0, 0, {101, 203}, {50, 101}},
        {0.5f, 30, 7, {101, 203}, {20, 94}},
        {0.3f, 0, 0, {10, 1000}, {3, 300}},
        {0.5f, 100, 0, {101, 0}, {-49, 0}}, // -49.5 truncates toward zero, not down
        {1.5f, 0, 0, {3, 5}, {4, 7}},
    };
    for (const Case& c : cases) {
        FakeCanvas canvas(c.zoom, c.scrollX, c.scrollY);
        QPoint p = c.page;
        canvas.PageToClientPoint(p);
        EXPECT_EQ(p, c.client) << c.zoom << " " << c.page.x();
    }

    FakeCanvas canvas(0.4f, 10, 0);
    CRect r(250, 0, 0, 100); // corners out of order are normalised after converting
    canvas.PageToClient(r);
    EXPECT_EQ(r, CRect(-10, 0, 90, 40));
    CRect c(0, 0, 40, 40);
    canvas.ClientToPage(c);
    // Divided in single precision, 10 / 0.4f and 50 / 0.4f round to 25 and 125 before truncating.
    EXPECT_EQ(c, CRect(25, 0, 125, 100));
}

TEST(CanvasFit, FitAndRecentreTable)
{
    struct Case {
        const char* name;
        int mode;
        int pageW, pageH;
        int clientW, clientH;
        float zoomBefore;
        float zoom;
        int scaledW, scaledH;
        QPoint origin;
    };
    const Case cases[] = {
        // Width-limited: the scaled width equals the client width, which is not greater: offset 0.
        {"width limited", 1, 1600, 1000, 800, 600, 1.0f, 0.5f, 800, 500, {0, 100}},
        // Smaller than the client both ways: zoom 1 and centred on both axes.
        {"small page", 1, 400, 300, 800, 600, 0.7f, 1.0f, 400, 300, {200, 150}},
        // Height-limited: a = 0.5 and 600 < 800 / 0.5, so zoom = 0.5 x 600 / 1000; 250 / 0.3f = 833.3.
        {"height limited", 1, 1000, 2000, 800, 600, 1.0f, 0.3f, 300, 600, {833, 0}},
        // The fit divides in double: 50 / 0.4f is 124.99999..., 200 / 0.4f is 499.99999....
        {"inexact zoom", 0, 1000, 1000, 500, 800, 0.4f, 0.4f, 400, 400, {124, 499}},
        // Mode 0 keeps a zoom that makes the page larger than the client: no centring.
        {"recentre zoomed in", 0, 1600, 1000, 800, 600, 1.0f, 1.0f, 1600, 1000, {0, 0}},
    };
    for (const Case& c : cases) {
        FitCanvas canvas;
        canvas.m_client = CRect(0, 0, c.clientW, c.clientH);
        canvas.m_fZoom = c.zoomBefore;
        CPageObj page;
        page.m_wi = c.pageW;
        page.m_hei = c.pageH;
        canvas.m_pPage = &page;
        canvas.FitPage(c.mode);
        EXPECT_FLOAT_EQ(canvas.m_fZoom, c.zoom) << c.name;
        EXPECT_EQ(canvas.m_nScaledPageWidth, c.scaledW) << c.name;
        EXPECT_EQ(canvas.m_nScaledPageHeight, c.scaledH) << c.name;
        EXPECT_EQ(page.m_ptOrigin, c.origin) << c.name;
        EXPECT_EQ(canvas.invalidated, 1) << c.name;
        EXPECT_EQ(canvas.refilled, 1) << c.name;
    }
}

TEST(CanvasFit, OnlyModeOneWritesTheApplicationZoom)
{
    FitCanvas canvas;
    CPageObj page;
    page.m_wi = 1600;
    page.m_hei = 1000;
    canvas.m_pPage = &page;
    theApp.m_fZoom = 0.25f;
    canvas.m_fZoom = 0.75f;
    canvas.FitPage(0);
    EXPECT_FLOAT_EQ(theApp.m_fZoom, 0.25f);
    canvas.FitPage(1);
    EXPECT_FLOAT_EQ(theApp.m_fZoom, 0.5f);
    theApp.m_fZoom = 0.5f;
}

TEST(CanvasFit, OtherModesOnlyRepaintAndNoPageDoesNothing)
{
    FitCanvas canvas;
    CPageObj page;
    page.m_wi = 1600;
    page.m_hei = 1000;
    page.m_ptOrigin = QPoint(7, 9);
    canvas.m_fZoom = 0.75f;
    canvas.FitPage(1); // no current page
    EXPECT_EQ(canvas.invalidated, 0);
    EXPECT_EQ(canvas.refilled, 0);
    EXPECT_FLOAT_EQ(canvas.m_fZoom, 0.75f);

    canvas.m_pPage = &page;
    for (int mode : {2, -1}) {
        canvas.FitPage(mode);
        EXPECT_FLOAT_EQ(canvas.m_fZoom, 0.75f);
        EXPECT_EQ(page.m_ptOrigin, QPoint(7, 9));
        EXPECT_EQ(canvas.m_nScaledPageWidth, 0);
    }
    EXPECT_EQ(canvas.invalidated, 2);
    EXPECT_EQ(canvas.refilled, 2);
}

TEST(CanvasFit, ScrollKeepsItsProportion)
{
    struct Case {
        int oldScaledW, oldScaledH, scrollX, scrollY;
        int clientW;
        int expectX, expectY;
    };
    // The page is 1200 x 2400 at zoom 0.5: 600 x 1200 pixels; the client is 600 pixels high.
    const Case cases[] = {
        {1200, 2400, 300, 400, 500, 100, 200}, // 600 x 300 / 1200 = 150, lowered to 600 - 500
        {1200, 2400, 300, 400, 400, 150, 200}, // 150 within the range 0..200
        {1200, 2400, 300, 400, 600, 0, 200},   // the scaled width fits: no horizontal scroll
        {1200, 2400, -50, 0, 400, 0, 0},       // a negative result is raised to 0
        {0, 2400, 37, 400, 400, 37, 400},      // first fit: old scaled width 0 keeps the offsets
        {1200, 0, 37, 400, 400, 37, 400},
    };
    for (const Case& c : cases) {
        FitCanvas canvas;
        canvas.m_client = CRect(0, 0, c.clientW, 600);
        CPageObj page;
        page.m_wi = 1200;
        page.m_hei = 2400;
        canvas.m_pPage = &page;
        canvas.m_fZoom = 0.5f;
        canvas.m_nScaledPageWidth = c.oldScaledW;
        canvas.m_nScaledPageHeight = c.oldScaledH;
        canvas.m_nScrollX = c.scrollX;
        canvas.m_nScrollY = c.scrollY;
        canvas.FitPage(0);
        EXPECT_EQ(canvas.m_nScrollX, c.expectX) << c.oldScaledW << " " << c.clientW;
        EXPECT_EQ(canvas.m_nScrollY, c.expectY) << c.oldScaledW << " " << c.clientW;
    }
}

TEST(CanvasFit, PagesWithoutSizeOrAnEmptyClientKeepAUsableZoom)
{
    struct Case {
        int pageW, pageH, clientW, clientH;
        float zoom;
    };
    // 0 / 0, a zero zoom and a negative one all fall back to 1; a page without height is width-limited.
    const Case cases[] = {{0, 3000, 800, 600, 1.0f},
                          {3000, 0, 800, 600, 800.0f / 3000.0f},
                          {1600, 1000, 0, 0, 1.0f},
                          {-5, 2000, 800, 600, 1.0f}};
    for (const Case& c : cases) {
        FitCanvas canvas;
        canvas.m_client = CRect(0, 0, c.clientW, c.clientH);
        CPageObj page;
        page.m_wi = c.pageW;
        page.m_hei = c.pageH;
        canvas.m_pPage = &page;
        canvas.FitPage(1);
        EXPECT_FLOAT_EQ(canvas.m_fZoom, c.zoom) << c.pageW << "x" << c.pageH;
        EXPECT_GE(page.m_ptOrigin.x(), 0);
        EXPECT_GE(page.m_ptOrigin.y(), 0);
    }
    theApp.m_fZoom = 0.5f;
}

TEST(CanvasBusy, GuardNestsAndRepaintsAtTheEnd)
{
    FakeCanvas canvas;
    EXPECT_FALSE(canvas.IsBusy());
    {
        CCanvasBusyGuard outer(&canvas);
        {
            CCanvasBusyGuard inner(&canvas);
            EXPECT_TRUE(canvas.IsBusy());
        }
        EXPECT_TRUE(canvas.IsBusy());
    }
    EXPECT_FALSE(canvas.IsBusy());
    EXPECT_EQ(canvas.invalidated, 2);
    CCanvasBusyGuard none(nullptr);
}
