// The one rule by which a page's objects follow a change of the page's size: the builders' template
// fitting, the template panel's page replacement and the page properties dialog all use it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "document/pageobj.h"
#include "objects/drawphotoobj.h"
#include "objects/drawsealobj.h"
#include "panels/pagerescale.h"

namespace {

using Rect = std::array<int, 4>; // x, y, w, h

struct Object {
    bool photo;
    Rect object, picture; // before
    Rect objectAfter, pictureAfter;
};

struct Case {
    const char* what;
    int fromW, fromH, toW, toH;
    std::vector<Object> objects;
    Rect back, backAfter; // the page's background object, both rectangles
};

void setRects(CDrawObj& o, const Rect& object, const Rect& picture)
{
    o.m_xoffset = object[0];
    o.m_yoffset = object[1];
    o.m_wi = object[2];
    o.m_hei = object[3];
    o.m_pxoffset = picture[0];
    o.m_pyoffset = picture[1];
    o.m_pwi = picture[2];
    o.m_phei = picture[3];
    o.m_sxoffset = 7;
    o.m_syoffset = 8;
    o.m_swi = 9;
    o.m_shei = 10;
}

Rect objectRect(const CDrawObj& o)
{
    return {o.m_xoffset, o.m_yoffset, o.m_wi, o.m_hei};
}
Rect pictureRect(const CDrawObj& o)
{
    return {o.m_pxoffset, o.m_pyoffset, o.m_pwi, o.m_phei};
}

} // namespace

TEST(PageRescaleTest, WorkedCasesOfTheFittingTheReplacementAndThePageDialog)
{
    const Case cases[] = {
        // Template fitting: a template page twice as wide as the base page (sx 0.5, sy 1.0). The
        // photo's picture keeps its size (the larger factor is 1.0) while its left edge halves; odd
        // values truncate.
        {"fitting, half as wide",
         4000,
         1000,
         2000,
         1000,
         {{true, {1000, 200, 1600, 600}, {900, 100, 1800, 800}, {500, 200, 800, 600}, {450, 100, 1800, 800}},
          {false, {333, 0, 401, 300}, {333, 0, 401, 300}, {166, 0, 200, 300}, {166, 0, 200, 300}}},
         {0, 0, 4000, 1000},
         {0, 0, 2000, 1000}},
        // Replacement: a 1000 x 1000 library page onto a 2000 x 1000 page (sx 2, sy 1).
        {"replacement, twice as wide",
         1000,
         1000,
         2000,
         1000,
         {{true, {100, 100, 400, 400}, {0, 0, 400, 400}, {200, 100, 800, 400}, {0, 0, 800, 800}},
          {false, {100, 100, 400, 400}, {100, 100, 400, 400}, {200, 100, 800, 400}, {200, 100, 800, 400}}},
         {0, 0, 1000, 1000},
         {0, 0, 2000, 1000}},
        // Replacement: 2000 x 1000 onto 3000 x 1500, every value times 1.5 and truncated.
        {"replacement, one and a half",
         2000,
         1000,
         3000,
         1500,
         {{false, {333, 333, 333, 101}, {333, 1, 333, 3}, {499, 499, 499, 151}, {499, 1, 499, 4}}},
         {0, 0, 2000, 1000},
         {0, 0, 3000, 1500}},
        // Page dialog: 200 x 100 made 400 x 100 doubles x and widths and both picture sizes of a
        // photo (the larger of 2 and 1).
        {"page dialog, twice as wide",
         200,
         100,
         400,
         100,
         {{true, {10, 20, 50, 40}, {5, 15, 60, 50}, {20, 20, 100, 40}, {10, 15, 120, 100}},
          {false, {10, 20, 50, 40}, {10, 20, 50, 40}, {20, 20, 100, 40}, {20, 20, 100, 40}}},
         {0, 0, 200, 100},
         {0, 0, 400, 100}},
        // A 6200-wide template cover onto a 3000-wide custom cover: the factor 3000 / 6200 in single
        // precision times 6200, 2480, 372 and 3348 gives 3000, 1200, 180 and 1620 once the product is
        // rounded to single precision (in double they fall just short: 2999, 1199, 179, 1619). The
        // photos' pictures take the larger factor, here 1.
        {"fitting, 6200 onto 3000",
         6200,
         2400,
         3000,
         2400,
         {{true,
           {372, 240, 2480, 1920},
           {372, 240, 2480, 1920},
           {180, 240, 1200, 1920},
           {180, 240, 2480, 1920}},
          {true,
           {3348, 240, 2480, 1920},
           {3348, 240, 2480, 1920},
           {1620, 240, 1200, 1920},
           {1620, 240, 2480, 1920}},
          {false, {0, 0, 6200, 2400}, {0, 0, 6200, 2400}, {0, 0, 3000, 2400}, {0, 0, 3000, 2400}}},
         {0, 0, 6200, 2400},
         {0, 0, 3000, 2400}},
        // The same cover onto 3000 x 1000: 1000 / 2400 likewise reaches 100, 800 and 1000, and the
        // photos' pictures follow the larger factor, 3000 / 6200.
        {"fitting, 6200 x 2400 onto 3000 x 1000",
         6200,
         2400,
         3000,
         1000,
         {{true,
           {372, 240, 2480, 1920},
           {372, 240, 2480, 1920},
           {180, 100, 1200, 800},
           {180, 100, 1200, 929}},
          {false,
           {3348, 0, 2480, 2400},
           {3348, 0, 2480, 2400},
           {1620, 0, 1200, 1000},
           {1620, 0, 1200, 1000}}},
         {0, 0, 6200, 2400},
         {0, 0, 3000, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPageObj page;
        for (const Object& o : c.objects) {
            CDrawObj* object = o.photo ? static_cast<CDrawObj*>(new CDrawPhotoObj) : new CDrawSealObj;
            setRects(*object, o.object, o.picture);
            page.m_listObjects.append(object);
        }
        setRects(page.m_backObj, c.back, c.back);
        pagerescale::RescalePageObjects(page, pagerescale::Factor(c.toW, c.fromW),
                                        pagerescale::Factor(c.toH, c.fromH));
        for (int i = 0; i < page.m_listObjects.size(); ++i) {
            SCOPED_TRACE(i);
            const CDrawObj& object = *page.m_listObjects[i];
            EXPECT_EQ(objectRect(object), c.objects[i].objectAfter);
            EXPECT_EQ(pictureRect(object), c.objects[i].pictureAfter);
            // The shown rectangle is left to the next rendering.
            EXPECT_EQ((Rect{object.m_sxoffset, object.m_syoffset, object.m_swi, object.m_shei}),
                      (Rect{7, 8, 9, 10}));
        }
        EXPECT_EQ(objectRect(page.m_backObj), c.backAfter);
        EXPECT_EQ(pictureRect(page.m_backObj), c.backAfter);
        page.DeleteAllObjects();
    }
}

TEST(PageRescaleTest, ProductInSinglePrecision)
{
    const float f = pagerescale::Factor(3000, 6200);
    EXPECT_EQ(f, static_cast<float>(3000.0 / 6200.0));
    // Products that land just below a whole number in double and on it in single precision.
    EXPECT_EQ(pagerescale::Scaled(6200, f), 3000);
    EXPECT_EQ(pagerescale::Scaled(5828, f), 2820);
    // Truncated toward zero, negative values too.
    EXPECT_EQ(pagerescale::Scaled(333, 1.5f), 499);
    EXPECT_EQ(pagerescale::Scaled(-333, 1.5f), -499);
    EXPECT_EQ(pagerescale::Scaled(-372, f), -180);
    EXPECT_EQ(pagerescale::Scaled(0, f), 0);
    // Beyond the int range the product saturates.
    EXPECT_EQ(pagerescale::Scaled(INT32_MAX, 2.0f), INT32_MAX);
    EXPECT_EQ(pagerescale::Scaled(INT32_MIN, 2.0f), INT32_MIN);
}
