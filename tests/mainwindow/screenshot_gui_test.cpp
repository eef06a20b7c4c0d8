// The main window rendered offscreen, checked by pixel probes. Set RONDIX_SCREENSHOT_DIR to keep
// the picture for a look.
#include <QDir>
#include <QTest>

#include "mainwindowfixture.h"

using namespace mwtest;

using ScreenshotTest = MainWindowTest;

TEST_F(ScreenshotTest, PageListArrowAndColumns)
{
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    dlg->m_nCurPanel = 3;
    dlg->ShowPanel();
    const QImage shot = dlg->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString keep = qEnvironmentVariable("RONDIX_SCREENSHOT_DIR");
    if (!keep.isEmpty())
        shot.save(QDir(keep).filePath(QStringLiteral("mainwindow.png")));
    ASSERT_EQ(shot.size(), QSize(1018, 538));

    const QColor grey(0x74, 0x74, 0x74);
    const QColor arrow(255, 226, 127);
    // Inside the empty page list.
    EXPECT_EQ(shot.pixelColor(60, 300), grey);
    EXPECT_EQ(shot.pixelColor(20, 500), grey);
    // The arrow left of the seal tab (tab at 908, 200; arrow 36 x 38 at 872, 194).
    const QRect a = dlg->m_arrow.geometry();
    ASSERT_EQ(a, QRect(872, 194, 36, 38));
    EXPECT_EQ(shot.pixelColor(a.x() + 3, a.y() + 19), arrow);
    EXPECT_EQ(shot.pixelColor(a.x() + 30, a.y() + 19), arrow);
    EXPECT_EQ(shot.pixelColor(a.x() + 30, a.y() + 2), grey);
    EXPECT_EQ(shot.pixelColor(a.x() + 30, a.y() + 35), grey);
    // The tabs are drawn: the photo tab's face differs from the window background beside it.
    const QColor background = shot.pixelColor(1010, 300);
    bool tabDrawn = false;
    for (int x = 910; x < 1006 && !tabDrawn; ++x)
        tabDrawn = shot.pixelColor(x, 80) != background;
    EXPECT_TRUE(tabDrawn);
}
