// A PNG photo with a 16-bit transparent colour on the page, in print and export: the photo's
// print image, and the page it is drawn on, have exactly the one pixel of that colour clear.
#include <QPainter>
#include <gtest/gtest.h>

#include "objects/drawphotoobj.h"
#include "photofixtures.h"
#include "support/pngfiles.h"

using namespace photofix;

TEST(PhotoPngPrint, SixteenBitTransparentColourPrintsExactlyItsOnePixelClear)
{
    constexpr QRgb kBase = qRgb(200, 40, 40);
    TempInstall inst;
    writeBytes(inst.path("pics/keyed.png"), pngfiles::keyedSixteenBit(300, 300, kBase, 100, 120));
    CDrawPhotoObj o;
    // Frame and photo one inch square: 300 x 300 print pixels, the photo's own.
    o.m_wi = o.m_pwi = 254;
    o.m_hei = o.m_phei = 254;
    o.photopath = inst.path("pics/keyed.png");
    o.LoadResources();
    o.RenderImage();
    o.LoadFullResolution();
    ASSERT_EQ(o.m_imgPrint.qimage().size(), QSize(300, 300));
    int clear = 0, base = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x) {
            clear += qAlpha(px(o.m_imgPrint, x, y)) == 0;
            base += px(o.m_imgPrint, x, y) == kBase;
        }
    EXPECT_EQ(clear, 1);
    EXPECT_EQ(qAlpha(px(o.m_imgPrint, 100, 120)), 0);
    EXPECT_EQ(base, 300 * 300 - 3);
    EXPECT_EQ(px(o.m_imgPrint, 101, 120), qRgb(18, 86, 154));
    EXPECT_EQ(px(o.m_imgPrint, 102, 120), qRgb(18, 86, 155));

    // On the white page the one pixel stays white.
    QImage page(400, 400, QImage::Format_ARGB32);
    page.fill(Qt::white);
    {
        QPainter p(&page);
        o.DrawForPrint(p, 0, 0);
    }
    EXPECT_EQ(page.pixel(100, 120), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(99, 120), kBase);
    EXPECT_EQ(page.pixel(299, 299), kBase);
}
