// The arrow indicator's painting: grey ground, a pale yellow triangle filling the control with its
// tip at the middle of the right edge.
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "editor/viewshowarrow.h"

namespace {

QImage render(int w, int h)
{
    CViewShowArrow arrow;
    arrow.resize(w, h);
    // Converting to RGB32 makes every pixel opaque, so pixelColor can be compared exactly with the
    // two colours below.
    return arrow.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

const QColor kGrey(116, 116, 116);
const QColor kYellow(255, 226, 127);

} // namespace

TEST(ViewShowArrow, TriangleOfAnySize)
{
    // Each probe gives a control size, one pixel, and whether that pixel lies inside the triangle;
    // for 10 x 20, (9, 4) sits six rows above the tip at (10, 10), so it is grey.
    const struct {
        int w, h;
        int x, y;
        bool yellow;
    } probes[] = {
        // 10 x 20: the tip at (10, 10).
        {10, 20, 0, 10, true},
        {10, 20, 1, 5, true},
        {10, 20, 8, 10, true},
        {10, 20, 1, 17, true},
        {10, 20, 9, 4, false},
        {10, 20, 9, 15, false},
        {10, 20, 5, 19, false},
        {10, 20, 5, 1, false},
        // The main window's 36 x 38.
        {36, 38, 2, 19, true},
        {36, 38, 33, 19, true},
        {36, 38, 33, 3, false},
        {36, 38, 33, 35, false},
        {36, 38, 18, 2, false},
    };
    for (const auto& p : probes) {
        SCOPED_TRACE(testing::Message() << p.w << "x" << p.h << " at " << p.x << "," << p.y);
        const QImage img = render(p.w, p.h);
        // ASSERT stops this probe before pixelColor could read outside the image.
        ASSERT_EQ(img.size(), QSize(p.w, p.h));
        EXPECT_EQ(img.pixelColor(p.x, p.y), p.yellow ? kYellow : kGrey);
    }
}

TEST(ViewShowArrow, PaintsIntoAnOffsetRectangleOnly)
{
    QImage img(40, 40, QImage::Format_RGB32);
    // Black marks the pixels Paint leaves alone.
    img.fill(Qt::black);
    {
        QPainter p(&img);
        // The rectangle covers x 10..19 and y 10..29, so (9, 20), (20, 20) and (15, 30) lie
        // outside it and stay black.
        CViewShowArrow::Paint(p, QRect(10, 10, 10, 20));
    }
    EXPECT_EQ(img.pixelColor(9, 20), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(20, 20), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(11, 20), kYellow);
    EXPECT_EQ(img.pixelColor(19, 12), kGrey);
    EXPECT_EQ(img.pixelColor(15, 30), QColor(Qt::black));
}
