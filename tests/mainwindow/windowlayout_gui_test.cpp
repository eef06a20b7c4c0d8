// The main window at the sizes a user gives it: from its minimum up, larger and back, maximised and
// restored. Every visible control stays in its anchored place and is reached by the mouse, the side
// panel and the tab arrow follow their places, and the page stays in reach.
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "editor/pageview.h"
#include "mainwindowfixture.h"
#include "objects/drawphotoobj.h"
#include "platform/dialogtemplate_gui.h"
#include "res/dialogresource.h"
#include "support/flatphoto.h"
#include "support/usermouse.h"

using namespace mwtest;

namespace {

const QSize kMinimum(1018, 538); // the template's size

class WindowLayout : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        OpenDesign(); // one 2000 x 1000 page
        photo = FlatPhoto({200, 200, 600, 400}, {60, 40}, qRgba(40, 90, 200, 255));
        dlg->m_view.m_pPage->m_listObjects.append(photo);
        dlg->resize(1400, 900);
        dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        dlg->RunCommand(32841, true); // fitted, as a design is shown when it opens
        photo->RenderImage();
    }

    CPageView& view() { return dlg->m_view; }

    /// Resizes the window as the window system does and lets the resize reach every widget.
    void ResizeTo(QSize size)
    {
        dlg->resize(size);
        QCoreApplication::processEvents();
    }

    /// Chooses a command of the canvas menu: a right click on the canvas at `at`, then the item.
    void CanvasMenu(int command, QPoint at = QPoint(4, 4))
    {
        ASSERT_TRUE(usermouse::ChooseFromContextMenu(&view(), at, QString::number(command)));
    }

    /// The page's rectangle on the canvas, in the canvas's pixels.
    CRect PageOnCanvas()
    {
        const CPageObj* page = view().m_pPage;
        CRect r = CRect::FromSize(page->m_ptOrigin.x(), page->m_ptOrigin.y(), page->m_wi, page->m_hei);
        view().PageToClient(r);
        return r;
    }

    /// The page fills the canvas on one axis and lies inside it on both.
    /// A page smaller than the canvas is shown at 1:1 instead.
    void ExpectFitted()
    {
        const CRect r = PageOnCanvas();
        const int cw = view().width(), ch = view().height();
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.right, cw);
        EXPECT_LE(r.bottom, ch);
        if (view().m_pPage->m_wi <= cw && view().m_pPage->m_hei <= ch)
            EXPECT_EQ(view().m_fZoom, 1.0f);
        else
            EXPECT_TRUE(r.Width() >= cw - 1 || r.Height() >= ch - 1)
                << r.Width() << " x " << r.Height() << " in " << cw << " x " << ch;
    }

    /// On each axis the page lies inside the canvas, or, when it is larger, it covers the canvas
    /// and the hand tool's scroll range reaches both of its ends.
    void ExpectReachable()
    {
        const CRect r = PageOnCanvas();
        const CPageView& v = view();
        const struct {
            int lo, hi, client, scaled, scroll;
            const char* axis;
        } axes[] = {{r.left, r.right, v.width(), v.m_nScaledPageWidth, v.m_nScrollX, "x"},
                    {r.top, r.bottom, v.height(), v.m_nScaledPageHeight, v.m_nScrollY, "y"}};
        for (const auto& a : axes) {
            SCOPED_TRACE(a.axis);
            if (a.hi - a.lo <= a.client) {
                EXPECT_GE(a.lo, 0);
                EXPECT_LE(a.hi, a.client);
            } else {
                // The hand tool scrolls within 0 .. scaled - client; the page's ends must lie at
                // those limits.
                EXPECT_LE(a.lo + a.scroll, 0);
                EXPECT_GE(a.hi + a.scroll - (a.scaled - a.client), a.client - 1);
                EXPECT_GE(a.scroll, 0);
                EXPECT_LE(a.scroll, a.scaled - a.client);
            }
        }
    }

    /// Every visible control of the window lies inside it, in its anchored place, and a click on
    /// its centre reaches it; the shown panel sits over its frame and the arrow beside its tab.
    void ExpectLayout()
    {
        const QRect window = dlg->rect();
        const int dx = dlg->width() - kMinimum.width();
        const int dy = dlg->height() - kMinimum.height();
        for (const res::ControlResource& c : res::dialog(102)->controls) {
            QWidget* w = item(c.id);
            ASSERT_NE(w, nullptr) << c.id;
            if (w->isHidden())
                continue;
            SCOPED_TRACE(testing::Message() << "control " << c.id);
            // The decoration kinds are placed over the panel frame with the panel.
            const bool kindButton = c.id >= 1410 && c.id <= 1413;
            if (c.anchor.enabled && !kindButton) {
                const QRect base = DialogTemplate::toPixels(c.x, c.y, c.width, c.height);
                EXPECT_EQ(w->geometry(), DialogTemplate::anchored(base, c.anchor, dx, dy));
            }
            EXPECT_TRUE(window.contains(w->geometry())) << usermouse::Describe(w);
            EXPECT_TRUE(usermouse::Reaches(w, usermouse::CentreOf(w))) << usermouse::Describe(w);
        }

        CPageBase* panel = dlg->ShownPanel();
        ASSERT_NE(panel, nullptr);
        QRect frame = item(1026)->geometry();
        if (dlg->m_nCurPanel == 3)
            frame.setTop(frame.top() + DialogTemplate::toPixels(0, 0, 0, 12).height());
        EXPECT_FALSE(panel->isHidden());
        EXPECT_EQ(panel->geometry(), frame) << usermouse::Describe(panel);
        EXPECT_TRUE(window.contains(panel->geometry()));
        EXPECT_TRUE(usermouse::Reaches(panel, usermouse::CentreOf(panel))) << usermouse::Describe(panel);

        const QRect tab = item(CTALVORDlg::PanelTabId(dlg->m_nCurPanel))->geometry();
        const QWidget& arrow = dlg->m_arrow;
        EXPECT_FALSE(arrow.isHidden());
        EXPECT_EQ(arrow.geometry(),
                  QRect(tab.x() - arrow.width(), tab.y() - (arrow.height() - tab.height()) / 2, arrow.width(),
                        arrow.height()));
        EXPECT_TRUE(window.contains(arrow.geometry()));
        EXPECT_TRUE(usermouse::Reaches(&dlg->m_arrow, usermouse::CentreOf(&arrow)));
    }

    CDrawPhotoObj* photo = nullptr;
};

} // namespace

TEST_F(WindowLayout, EveryControlStaysInItsPlaceAtEverySize)
{
    // A tab clicked before each size; the panel it shows must follow the window from then on.
    const struct {
        QSize size;
        int tab;
    } rows[] = {
        {{1400, 900}, 1296}, {{1100, 700}, 1027},  {kMinimum, 1010},     {{1018, 900}, 1078},
        {{1600, 538}, 1190}, {{1366, 768}, 1028},  {{1920, 1080}, 1027}, {{1100, 700}, 1296},
        {{1019, 539}, 1010}, {{2560, 1440}, 1078}, {{1100, 700}, 1010},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << row.size.width() << " x " << row.size.height() << ", tab " << row.tab);
        usermouse::Click(item(row.tab));
        ASSERT_EQ(dlg->m_nCurPanel == 3 ? 1027 : CTALVORDlg::PanelTabId(dlg->m_nCurPanel), row.tab);
        ResizeTo(row.size);
        ASSERT_EQ(dlg->size(), row.size);
        ExpectLayout();
        ExpectFitted();
    }
}

TEST_F(WindowLayout, TheWindowGoesNoSmallerThanItsTemplate)
{
    EXPECT_EQ(dlg->minimumSize(), kMinimum);
    ResizeTo(QSize(700, 400));
    EXPECT_EQ(dlg->size(), kMinimum);
    ExpectLayout();
    ExpectFitted();
}

TEST_F(WindowLayout, MaximisingAndRestoringMoveThePanelAndRefitThePage)
{
    ResizeTo(QSize(1100, 700));
    usermouse::Click(item(1028));
    const QRect restoredPanel = dlg->m_dlgBack.geometry();

    // Maximised (here a window as large as a big screen), then back.
    ResizeTo(QSize(2400, 1300));
    ExpectLayout();
    ExpectFitted();
    EXPECT_NE(dlg->m_dlgBack.geometry(), restoredPanel);
    ResizeTo(QSize(1100, 700));
    ExpectLayout();
    ExpectFitted();
    EXPECT_EQ(dlg->m_dlgBack.geometry(), restoredPanel);

    // The window system's own maximise and restore. The test screen may be smaller than the window's
    // minimum, so only what holds at any size is checked there: the panel over its frame, the arrow
    // beside its tab, the page fitted.
    const float restoredZoom = view().m_fZoom;
    dlg->showMaximized();
    QCoreApplication::processEvents();
    ASSERT_NE(dlg->size(), QSize(1100, 700));
    EXPECT_EQ(dlg->m_dlgBack.geometry(), item(1026)->geometry());
    const QRect tab = item(1028)->geometry();
    EXPECT_EQ(dlg->m_arrow.pos(), QPoint(tab.x() - 36, tab.y() - 6));
    ExpectFitted();
    EXPECT_NE(view().m_fZoom, restoredZoom);
    dlg->showNormal();
    QCoreApplication::processEvents();
    ASSERT_EQ(dlg->size(), QSize(1100, 700));
    ExpectLayout();
    ExpectFitted();
    EXPECT_EQ(view().m_fZoom, restoredZoom);
}

TEST_F(WindowLayout, AZoomedPageStaysInReachAndKeepsItsZoom)
{
    CanvasMenu(32839); // 放大工具
    CanvasMenu(32839);
    const float zoom = view().m_fZoom;
    for (const QSize size :
         {QSize(1100, 700), kMinimum, QSize(1920, 1080), QSize(3000, 1600), QSize(1100, 700)}) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        ResizeTo(size);
        EXPECT_EQ(view().m_fZoom, zoom);
        ExpectLayout();
        ExpectReachable();
    }

    // The hand tool brings the page's far corner into the canvas.
    ResizeTo(kMinimum);
    ASSERT_GT(view().m_nScaledPageWidth, view().width());
    view().setFocus();
    QTest::keyPress(&view(), Qt::Key_Space);
    // Each drag across the canvas pans by its length; as many as the page needs.
    const int drags =
        std::max(view().m_nScaledPageWidth - view().width(), view().m_nScaledPageHeight - view().height()) /
            (view().height() - 10) +
        1;
    for (int i = 0; i < drags; ++i)
        usermouse::Drag(&view(), QPoint(view().width() - 5, view().height() - 5), QPoint(5, 5));
    QTest::keyRelease(&view(), Qt::Key_Space);
    const CRect page = PageOnCanvas();
    EXPECT_LE(page.right, view().width());
    EXPECT_GE(page.right, view().width() - 1);
    EXPECT_LE(page.bottom, view().height());

    // Fitting again makes later resizes refit.
    CanvasMenu(32841);
    ResizeTo(QSize(1500, 1000));
    ExpectFitted();
}

TEST_F(WindowLayout, InCropModeTheHiddenControlsStayHiddenAndReturnInPlace)
{
    usermouse::Click(item(1190)); // the word-art panel
    // Select the photo by clicking it, then crop.
    CRect r = CRect::FromSize(view().m_pPage->m_ptOrigin.x() + photo->m_xoffset,
                              view().m_pPage->m_ptOrigin.y() + photo->m_yoffset, photo->m_wi, photo->m_hei);
    view().PageToClient(r);
    usermouse::Click(&view(), QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    QCoreApplication::processEvents(); // the idle update enables the crop button
    ASSERT_EQ(view().m_pPage->m_listSelected.size(), 1);
    usermouse::Click(item(1100));
    ASSERT_EQ(theApp.m_bCropMode, 1);

    ResizeTo(QSize(1500, 950));
    EXPECT_TRUE(dlg->m_dlgFont.isHidden());
    EXPECT_TRUE(dlg->m_arrow.isHidden());
    EXPECT_TRUE(item(1000)->isHidden());
    EXPECT_TRUE(usermouse::Reaches(item(1100), usermouse::CentreOf(item(1100))));

    usermouse::Click(item(1100)); // 完成裁剪
    ASSERT_EQ(theApp.m_bCropMode, 0);
    ExpectLayout();
    ResizeTo(QSize(1100, 700));
    ExpectLayout();
}
