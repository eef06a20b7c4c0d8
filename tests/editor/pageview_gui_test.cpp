/*
 * Drives CPageView with real Qt mouse and key events against a FakeOwner, which counts refreshes,
 * deletes and commands and logs which property panels get filled. The fixture fits a 1600 x 1000
 * page holding two solid objects into an 800 x 600 view, so each test can predict client pixels
 * from page units at zoom 0.5. The tests cover picking and dragging objects, resizing by handle,
 * the space-held tool and its scroll limits, and arrow-key steps. They also cover the context
 * menu, panel dispatch by run-time class, painting and the busy guard, the crop tool, and painting
 * while an export runs on another thread.
 */
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QSemaphore>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "app/talvorapp.h"
#include "document/albumobj.h"
#include "document/pageobj.h"
#include "editor/canvasowner.h"
#include "editor/pageview.h"
#include "support/fakecrop.h"
#include "support/solidobj.h"

namespace {

// kGrey fills the canvas outside the page, and the whole canvas while the view is busy; kWhite is
// the empty page.
const QRgb kGrey = qRgb(0x74, 0x74, 0x74);
const QRgb kWhite = qRgb(255, 255, 255);

// Appends its name to the shared log each time the view fills it, so a test reads which panels
// were filled and in what order.
class RecordingPanel : public CObjectPanel {
public:
    RecordingPanel(const char* name, QStringList& log) : m_name(QString::fromLatin1(name)), m_log(log) {}
    void FillFromObject(CDrawObj*) override { m_log << m_name; }

private:
    QString m_name;
    QStringList& m_log;
};

// Each override only counts or records. ColorPanel returns null when colorShown is false, and
// IsCommandEnabled is true only for ids listed in enabled.
class FakeOwner : public CCanvasOwner {
public:
    void RefreshPageThumbnail() override { ++refreshed; }
    void OnDeleteSelection() override { ++deleted; }
    void OnCanvasCommand(int id) override { commands << id; }
    CObjectPanel* AdjustPanel() override { return &adjust; }
    CObjectPanel* ColorPanel() override { return colorShown ? &color : nullptr; }
    CObjectPanel* ShadowPanel() override { return &shadow; }
    CObjectPanel* TextPanel() override { return &text; }
    bool IsCommandEnabled(int id) override { return enabled.contains(id); }

    int refreshed = 0;
    int deleted = 0;
    QList<int> commands;
    QList<int> enabled;
    bool colorShown = true;
    QStringList panelLog;
    RecordingPanel adjust{"adjust", panelLog};
    RecordingPanel color{"color", panelLog};
    RecordingPanel shadow{"shadow", panelLog};
    RecordingPanel text{"text", panelLog};
};

// An object whose run-time class carries the name of one of the object kinds the panels show.
class KindObj : public SolidObj {
public:
    // Overriding GetRuntimeClass lets one 10 x 10 solid object pose as any kind, so panel dispatch
    // is tested by class alone.
    KindObj(const RuntimeClass* cls) : SolidObj(Qt::red, 0, 0, 10, 10), m_class(cls) {}
    const RuntimeClass* GetRuntimeClass() const override { return m_class; }
    const RuntimeClass* m_class;
};
// kDerivedPhotoClass names kPhotoClass as its base; the panel test uses it to check that a class
// derived from the photo kind gets the photo panels.
const RuntimeClass kPhotoClass = {"CDrawPhotoObj", 0, 0, nullptr, RUNTIME_CLASS(CDrawObj)};
const RuntimeClass kDerivedPhotoClass = {"CDrawPhotoObjSub", 0, 0, nullptr, &kPhotoClass};
const RuntimeClass kSealClass = {"CDrawSealObj", 0, 0, nullptr, RUNTIME_CLASS(CDrawObj)};
const RuntimeClass kFontClass = {"CDrawFontObj", 0, 0, nullptr, RUNTIME_CLASS(CDrawObj)};
const RuntimeClass kTextClass = {"CDrawTextObj", 0, 0, nullptr, RUNTIME_CLASS(CDrawObj)};
const RuntimeClass kBackClass = {"CDrawBackObj", 0, 0, nullptr, RUNTIME_CLASS(CDrawObj)};

// A 1600 x 1000 page in an 800 x 600 canvas: zoom 0.5, origin (0, 100). Object A covers the page
// rectangle (100, 100) to (300, 200): client pixels (50, 100) to (150, 150).
class PageViewTest : public ::testing::Test {
protected:
    // FitPage(1) picks the zoom and origin, which the first test pins at 0.5 and (0, 100). Client
    // = (page + origin) × zoom: a's corner (100, 100) lands at client (50, 100), and b's (1000,
    // 600) at (500, 350).
    void SetUp() override
    {
        view.resize(800, 600);
        view.m_pOwner = &owner;
        theApp.m_pView = &view;
        page = album.AddPage(QStringLiteral("1"), 1600, 1000);
        page->m_pagetypetag = QStringLiteral("normal");
        view.m_pAlbum = &album;
        view.m_pPage = page;
        view.FitPage(1);
        a = add(Qt::red, 100, 100, 200, 100);
        b = add(Qt::blue, 1000, 600, 200, 200); // client (500, 350) to (600, 450)
    }
    // Resets the application-wide state the tests change (view pointer, crop mode, zoom), so each
    // test starts from the same state.
    void TearDown() override
    {
        album.DeleteAll();
        theApp.m_pView = nullptr;
        theApp.m_bCropMode = 0;
        theApp.m_fZoom = 0.5f;
    }

    SolidObj* add(const QColor& c, int x, int y, int w, int h)
    {
        auto* o = new SolidObj(c, x, y, w, h);
        page->m_listObjects.append(o);
        return o;
    }
    // Tracks held buttons across calls as Qt expects: a press adds its button, a release removes
    // it and a move keeps the set. Each event also carries the global position mapped from the
    // client point.
    void mouse(QEvent::Type type, Qt::MouseButton button, QPoint p)
    {
        Qt::MouseButtons buttons = m_buttons;
        if (type == QEvent::MouseButtonPress)
            buttons |= button;
        else if (type == QEvent::MouseButtonRelease)
            buttons &= ~button;
        m_buttons = buttons;
        QMouseEvent e(type, QPointF(p), view.mapToGlobal(QPointF(p)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&view, &e);
    }
    void press(QPoint p, Qt::MouseButton b = Qt::LeftButton) { mouse(QEvent::MouseButtonPress, b, p); }
    void release(QPoint p, Qt::MouseButton b = Qt::LeftButton) { mouse(QEvent::MouseButtonRelease, b, p); }
    void move(QPoint p) { mouse(QEvent::MouseMove, Qt::NoButton, p); }
    void drag(QPoint from, QPoint to)
    {
        press(from);
        move(to);
        release(to);
    }
    // Returns whether the view accepted the key, which tells a handled key from one passed on.
    bool key(QEvent::Type type, int k, bool autoRepeat = false)
    {
        QKeyEvent e(type, k, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(&view, &e);
        return e.isAccepted();
    }
    // Converts to RGB32 so that pixels compare directly with qRgb values.
    QImage grab() { return view.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    CPageView view;
    FakeOwner owner;
    CAlbumObj album;
    CPageObj* page = nullptr;
    SolidObj* a = nullptr;
    SolidObj* b = nullptr;
    // Starts empty, so the first press holds only its own button.
    Qt::MouseButtons m_buttons;
};

// Gives the rectangle the tests read back after an edit. Some tests also compare the model and
// print offsets with it to check that all three moved together.
QRect shown(const CDrawObj* o)
{
    return QRect(o->m_sxoffset, o->m_syoffset, o->m_swi, o->m_shei);
}

} // namespace

TEST_F(PageViewTest, ClickSelectsTheObjectUnderTheCursorAndEmptyAreaClears)
{
    ASSERT_FLOAT_EQ(view.m_fZoom, 0.5f);
    ASSERT_EQ(page->m_ptOrigin, QPoint(0, 100));
    // Client (60, 110) is page (120, 120), inside a.
    press(QPoint(60, 110));
    EXPECT_EQ(page->m_listSelected, QList<CDrawObj*>({a}));
    EXPECT_TRUE(view.HasCapture());
    release(QPoint(60, 110));
    EXPECT_FALSE(view.HasCapture());
    EXPECT_EQ(shown(a), QRect(100, 100, 200, 100)); // a click moves nothing
    // A click that selects counts one refresh on release even though nothing moved.
    EXPECT_EQ(owner.refreshed, 1);

    // Client (400, 500) is page (800, 900), on neither object, so the press clears the selection.
    press(QPoint(400, 500));
    EXPECT_TRUE(page->m_listSelected.isEmpty());
    release(QPoint(400, 500));
    EXPECT_EQ(owner.refreshed, 1); // nothing was edited

    // Locked and top-locked objects cannot be picked.
    a->m_lock = 1;
    b->m_locktop = 1;
    // The same clicks now land on a locked a and a top-locked b: nothing gets selected and a stays
    // put.
    press(QPoint(60, 110));
    release(QPoint(60, 110));
    press(QPoint(550, 400));
    release(QPoint(550, 400));
    EXPECT_TRUE(page->m_listSelected.isEmpty());
    EXPECT_EQ(shown(a), QRect(100, 100, 200, 100));
}

TEST_F(PageViewTest, DragMovesAllThreeRectanglesAndRefreshesOncePerRelease)
{
    press(QPoint(60, 110));
    move(QPoint(70, 120));
    move(QPoint(80, 130)); // 20 pixels at zoom 0.5: 40 units each way
    release(QPoint(80, 130));
    // The shown, model and print offsets all end at (140, 140), so the drag updates all three
    // rectangles.
    EXPECT_EQ(shown(a), QRect(140, 140, 200, 100));
    EXPECT_EQ(QPoint(a->m_xoffset, a->m_yoffset), QPoint(140, 140));
    EXPECT_EQ(QPoint(a->m_pxoffset, a->m_pyoffset), QPoint(140, 140));
    EXPECT_EQ(owner.refreshed, 1);
}

TEST_F(PageViewTest, PressOnASelectedObjectKeepsTheWholeSelection)
{
    page->m_listSelected = {a, b};
    // The drag is +10, -10 pixels, that is +20, -20 units. Because the press lands on b, which is
    // already selected, both selected objects move.
    drag(QPoint(520, 370), QPoint(530, 360)); // on b
    EXPECT_EQ(page->m_listSelected, QList<CDrawObj*>({a, b}));
    EXPECT_EQ(shown(a), QRect(120, 80, 200, 100));
    EXPECT_EQ(shown(b), QRect(1020, 580, 200, 200));
    EXPECT_EQ(owner.refreshed, 1);
}

TEST_F(PageViewTest, HandleDragResizesOnceOnRelease)
{
    page->SelectObject(a);
    press(QPoint(150, 150)); // handle 5 at (300, 300) canvas units
    move(QPoint(180, 150));
    move(QPoint(200, 150));
    EXPECT_EQ(shown(a), QRect(100, 100, 200, 100)); // nothing changes while dragging
    // The dotted inverted frame of the new size: (100, 200) to (400, 350) units, client (50, 100)
    // to (200, 175); its bottom edge is row 174, dots where x + y is even.
    const QImage during = grab();
    // At row 174, x = 180 makes x + y even, so that pixel is a dot inverting the white page to
    // black; x = 181 is a gap and stays white.
    EXPECT_EQ(during.pixel(180, 174), qRgb(0, 0, 0));
    EXPECT_EQ(during.pixel(181, 174), kWhite);
    release(QPoint(200, 150));
    // Handle 5 dragged to x = 400: 300 wide, the aspect 2 keeps the height at 150.
    EXPECT_EQ(shown(a), QRect(100, 100, 300, 150));
    EXPECT_EQ(QSize(a->m_wi, a->m_hei), QSize(300, 150));
    EXPECT_EQ(owner.refreshed, 1);
    EXPECT_EQ(grab().pixel(180, 174), qRgb(255, 0, 0)); // the frame is gone, the object grew
}

TEST_F(PageViewTest, WithTwoSelectedAHandleIsNoHandle)
{
    page->m_listSelected = {a, b};
    // Handle 1 of a lies inside a: the press moves the whole selection instead of resizing.
    drag(QPoint(50, 100), QPoint(60, 100));
    // A 10-pixel drag is 20 units in x for both objects. Neither changes size.
    EXPECT_EQ(shown(a), QRect(120, 100, 200, 100));
    EXPECT_EQ(shown(b), QRect(1020, 600, 200, 200));
}

TEST_F(PageViewTest, SpaceHoldsTheHandToolAndPans)
{
    view.m_fZoom = 1.0f;
    view.FitPage(0); // 1600 x 1000 pixels in 800 x 600
    // Space while idle switches to tool 1, saves the previous tool 0 in m_nSavedTool, and is
    // accepted.
    EXPECT_TRUE(key(QEvent::KeyPress, Qt::Key_Space));
    EXPECT_EQ(view.m_nTool, 1);
    EXPECT_EQ(view.m_nSavedTool, 0);
    // Auto-repeat arrives as release and press pairs: the tool stays until the real release.
    key(QEvent::KeyRelease, Qt::Key_Space, true);
    key(QEvent::KeyPress, Qt::Key_Space, true);
    EXPECT_EQ(view.m_nTool, 1);
    EXPECT_EQ(view.m_nSavedTool, 0);

    press(QPoint(400, 300));
    move(QPoint(300, 250));
    // At zoom 1, dragging 100 left and 50 up scrolls 100 right and 50 down.
    EXPECT_EQ(QPoint(view.m_nScrollX, view.m_nScrollY), QPoint(100, 50));
    move(QPoint(-2000, -2000)); // limited to the scaled page less the client
    // The limits are 1600 - 800 = 800 across and 1000 - 600 = 400 down.
    EXPECT_EQ(QPoint(view.m_nScrollX, view.m_nScrollY), QPoint(800, 400));
    release(QPoint(-2000, -2000));
    EXPECT_TRUE(page->m_listSelected.isEmpty()); // the move tool stayed out of it

    // The real release restores the saved tool and marks none as saved (-1). A second release
    // finds nothing saved and leaves the tool alone.
    key(QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_EQ(view.m_nTool, 0);
    EXPECT_EQ(view.m_nSavedTool, -1);
    key(QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_EQ(view.m_nTool, 0);
}

TEST_F(PageViewTest, PanningStaysAtZeroOnAxesWhereThePageFits)
{
    view.m_nTool = 1;
    view.m_fZoom = 0.55f; // 880 x 550 pixels: only the width exceeds the client
    view.FitPage(0);
    drag(QPoint(400, 300), QPoint(300, 200));
    // At 0.55 the page is 880 pixels wide, 80 over the client, so the 100-pixel pan stops at 80.
    // It is 550 high, within 600, so the vertical scroll stays 0.
    EXPECT_EQ(QPoint(view.m_nScrollX, view.m_nScrollY), QPoint(80, 0));
    view.m_fZoom = 0.25f;
    view.FitPage(0);
    // At 0.25 the page is 400 x 250 and fits both ways, so the same drag scrolls nothing.
    drag(QPoint(400, 300), QPoint(300, 200));
    EXPECT_EQ(QPoint(view.m_nScrollX, view.m_nScrollY), QPoint(0, 0));
}

TEST_F(PageViewTest, SpaceDuringAMoveDragDoesNotSwitchTools)
{
    press(QPoint(60, 110));
    // While a move drag is under way, space is refused and the tool does not change, so the drag
    // still moves a by 20 units.
    EXPECT_FALSE(key(QEvent::KeyPress, Qt::Key_Space));
    EXPECT_EQ(view.m_nTool, 0);
    move(QPoint(70, 110));
    release(QPoint(70, 110));
    EXPECT_EQ(shown(a), QRect(120, 100, 200, 100));
}

TEST_F(PageViewTest, ArrowKeysStepByTheTruncatedInverseZoom)
{
    struct Case {
        float zoom;
        int key;
        QPoint delta;
    };
    // The step is (int)(1 / zoom): 2 at 0.5 and 3 at 0.3. At 1.5 it is 0, so the key is still
    // accepted and refreshes but moves nothing.
    const Case cases[] = {
        {0.5f, Qt::Key_Right, {2, 0}}, {0.5f, Qt::Key_Left, {-2, 0}}, {0.3f, Qt::Key_Down, {0, 3}},
        {0.3f, Qt::Key_Up, {0, -3}},   {1.5f, Qt::Key_Right, {0, 0}}, // above 1 nothing moves
    };
    page->SelectObject(a);
    int refreshed = 0;
    for (const Case& c : cases) {
        view.m_fZoom = c.zoom;
        const QRect before = shown(a);
        EXPECT_TRUE(key(QEvent::KeyPress, c.key));
        EXPECT_EQ(shown(a).topLeft() - before.topLeft(), c.delta) << c.zoom << " " << c.key;
        EXPECT_EQ(QPoint(a->m_xoffset, a->m_yoffset), shown(a).topLeft());
        EXPECT_EQ(QPoint(a->m_pxoffset, a->m_pyoffset), shown(a).topLeft());
        EXPECT_EQ(owner.refreshed, ++refreshed);
    }
    // Without a selection the refresh still runs; without a design the key passes on.
    page->m_listSelected.clear();
    // With nothing selected the key is still accepted and refreshes.
    EXPECT_TRUE(key(QEvent::KeyPress, Qt::Key_Left));
    EXPECT_EQ(owner.refreshed, ++refreshed);
    view.m_pAlbum = nullptr;
    // With no album the view declines the key, and no refresh runs.
    EXPECT_FALSE(key(QEvent::KeyPress, Qt::Key_Left));
    EXPECT_EQ(owner.refreshed, refreshed);
    view.m_pAlbum = &album;
}

TEST_F(PageViewTest, DeleteRunsTheOwnersCommandOutsideCropMode)
{
    key(QEvent::KeyPress, Qt::Key_Delete);
    EXPECT_EQ(owner.deleted, 1);
    // In crop mode Delete never reaches OnDeleteSelection.
    theApp.m_bCropMode = 1;
    key(QEvent::KeyPress, Qt::Key_Delete);
    EXPECT_EQ(owner.deleted, 1);
}

TEST_F(PageViewTest, RightClickSelectsAndOpensTheContextMenuOnRelease)
{
    // Only these ids count as enabled; each entry's enabled flag below comes from
    // IsCommandEnabled.
    owner.enabled = {32837, 32841, 32845};
    press(QPoint(60, 110), Qt::RightButton);
    EXPECT_EQ(page->m_listSelected, QList<CDrawObj*>({a}));
    // The press selects but does not build the menu; the menu appears only on release.
    EXPECT_EQ(view.findChild<QMenu*>(), nullptr);
    release(QPoint(60, 110), Qt::RightButton);
    EXPECT_EQ(owner.refreshed, 0); // a right click edits nothing
    EXPECT_FALSE(view.HasCapture());

    QMenu* menu = view.findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    QStringList entries;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            entries << QStringLiteral("-");
        else
            entries << QStringLiteral("%1 %2 %3")
                           .arg(action->data().toInt())
                           .arg(action->text())
                           .arg(action->isEnabled());
    }
    const QStringList expected = {
        "32837 移动工具 1",
        "32838 拖手工具(空格键) 0",
        "-",
        "32839 放大工具 0",
        "32840 缩小工具 0",
        "32841 适合屏幕 1",
        "-",
        "32842 删除对象(Delete) 0",
        "-",
        "32843 对象前移 0",
        "32844 对象后移 0",
        "-",
        "32845 显示中线 1",
        "-",
        "32846 撤销(Ctrl+Z) 0",
        "32847 恢复(Ctrl+Y) 0",
    };
    EXPECT_EQ(entries, expected);
    // Separators count as actions, so index 5 is id 32841. Triggering it passes the action's id to
    // OnCanvasCommand.
    menu->actions().at(5)->trigger();
    EXPECT_EQ(owner.commands, QList<int>({32841}));
    menu->close();
}

TEST_F(PageViewTest, SelectionFillsThePanelsByObjectKind)
{
    struct Case {
        const RuntimeClass* cls;
        QStringList panels;
    };
    // Photo, seal and font kinds, and a class derived from photo, fill adjust, color and shadow in
    // that order. The text kind adds the text panel. The background kind and a plain CDrawObj fill
    // none.
    const Case cases[] = {
        {&kPhotoClass, {"adjust", "color", "shadow"}},
        {&kDerivedPhotoClass, {"adjust", "color", "shadow"}},
        {&kSealClass, {"adjust", "color", "shadow"}},
        {&kFontClass, {"adjust", "color", "shadow"}},
        {&kTextClass, {"adjust", "color", "shadow", "text"}},
        {&kBackClass, {}},
        {RUNTIME_CLASS(CDrawObj), {}},
    };
    for (const Case& c : cases) {
        KindObj o(c.cls);
        owner.panelLog.clear();
        view.SyncPanelsToObject(&o);
        EXPECT_EQ(owner.panelLog, c.panels) << c.cls->m_lpszClassName;
    }
    // Panels without a window are passed over.
    owner.colorShown = false;
    owner.panelLog.clear();
    KindObj text(&kTextClass);
    view.SyncPanelsToObject(&text);
    EXPECT_EQ(owner.panelLog, QStringList({"adjust", "shadow", "text"}));

    // A click that selects goes through the same path.
    owner.colorShown = true;
    // Page (1400, 100) maps to client (700, 100), so the click at (702, 102) falls on this object
    // rather than on a or b.
    auto* photo = new KindObj(&kPhotoClass);
    photo->m_sxoffset = 1400;
    photo->m_syoffset = 100; // client (700, 100)
    page->m_listObjects.append(photo);
    owner.panelLog.clear();
    press(QPoint(702, 102));
    release(QPoint(702, 102));
    EXPECT_EQ(owner.panelLog, QStringList({"adjust", "color", "shadow"}));
}

TEST_F(PageViewTest, PaintedPageAndBusyGuard)
{
    // With the page tagged albumpage, column 400 is the page's middle, so the black pixel there is
    // the inverted centre line over the white page.
    page->m_pagetypetag = QStringLiteral("albumpage");
    const QImage img = grab();
    EXPECT_EQ(img.size(), QSize(800, 600));
    EXPECT_EQ(img.pixel(400, 20), kGrey);
    EXPECT_EQ(img.pixel(700, 60), kWhite);
    EXPECT_EQ(img.pixel(60, 110), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(400, 50), qRgb(0, 0, 0)); // the inverted centre line
    EXPECT_EQ(img.pixel(550, 400), qRgb(0, 0, 255));

    // Between BeginBusy and EndBusy the view paints no page: both an object's pixel and the page
    // area come out grey.
    view.BeginBusy();
    const QImage busy = grab();
    view.EndBusy();
    EXPECT_EQ(busy.pixel(60, 110), kGrey);
    EXPECT_EQ(busy.pixel(700, 60), kGrey);
}

TEST_F(PageViewTest, CropToolTurnsByWholeDegreesOfTheDraggedAngle)
{
    FakeCrop crop(&view);
    crop.m_rcPhoto = {400, 200, 200,
                      200}; // canvas units (200, 300) to (600, 500): client (100, 150) to (300, 250)
    crop.UpdateImage();
    // In crop mode the view sends its mouse work to m_pCropObj, and the fake records every call in
    // log.
    view.m_pCropObj = &crop;
    theApp.m_bCropMode = 1;
    page->m_listSelected = {a};

    // Outside the bounds the press turns about the centre (200, 200); the drag sweeps about 1 radian.
    press(QPoint(300, 200));
    const QImage during = grab();
    move(QPoint(200 + static_cast<int>(100 * std::cos(1.0)), 200 + static_cast<int>(100 * std::sin(1.0))));
    release(QPoint(254, 284));
    // About 1 radian is 57.3 degrees; the angle keeps only the 57 whole degrees.
    EXPECT_EQ(crop.m_nAngle, 57);
    EXPECT_TRUE(crop.log.contains("ComputePhotoCorners"));
    EXPECT_EQ(crop.log.last(), "UpdateImage");
    // The painted page drew the tracker once and the turn outline drew it again to hide it.
    EXPECT_EQ(crop.log.count("DrawTracker"), 2);
    EXPECT_EQ(during.pixel(100, 150), qRgb(255, 0, 255)); // the outline's first dot inverts the green photo
    EXPECT_EQ(during.pixel(150, 200), qRgb(0, 255, 0));
    EXPECT_TRUE(page->m_listSelected == QList<CDrawObj*>({a})); // the move tool stays out in crop mode

    // A drag back to the starting direction adds nothing.
    press(QPoint(300, 200));
    move(QPoint(254, 284));
    move(QPoint(300, 200));
    release(QPoint(300, 200));
    EXPECT_EQ(crop.m_nAngle, 57);

    // Inside the bounds the press moves the bounds and the photo together.
    drag(QPoint(150, 200), QPoint(160, 210));
    // A 10-pixel drag is 20 units each way. The bounds and the photo move together, and the
    // selected object a stays where it was.
    EXPECT_EQ(QPoint(crop.m_rcBounds.x, crop.m_rcBounds.y), QPoint(220, 220));
    EXPECT_EQ(QPoint(crop.m_rcPhoto.x, crop.m_rcPhoto.y), QPoint(220, 220));
    EXPECT_EQ(shown(a), QRect(100, 100, 200, 100));

    // On a corner handle the press scales through the crop object once, on release.
    crop.log.clear();
    press(QPoint(310, 260)); // (620, 520) canvas units: the moved bottom-right corner
    move(QPoint(320, 270));
    // Nothing reaches the crop object during the drag. The single MoveHandleTo on release gets
    // handle 5 and the release point divided by the zoom: (330, 280) becomes 660,560.
    EXPECT_FALSE(crop.log.join(' ').contains("MoveHandleTo"));
    release(QPoint(330, 280));
    EXPECT_TRUE(crop.log.contains("MoveHandleTo 5 660,560"));
}

TEST_F(PageViewTest, ExportOnAWorkerPaintsNoPageUntilItHasRestored)
{
    QTemporaryDir dir;
    CPageObj* second = album.AddPage(QStringLiteral("2"), 800, 500);
    auto* o = new SolidObj(Qt::green, 0, 0, 100, 100);
    second->m_listObjects.append(o);
    QSemaphore inside, go;
    bool first = true;
    // On the first print the worker signals inside and then waits on go, holding the export at the
    // second page while the main thread grabs.
    o->onPrint = [&] {
        if (!first)
            return;
        first = false;
        inside.release();
        go.acquire();
    };
    bool ok = false;
    std::thread worker([&] { ok = album.ExportAllPages(dir.path()); });
    inside.acquire();
    const QImage during = grab(); // the worker holds the second page current with its images loaded
    go.release();
    worker.join();
    EXPECT_TRUE(ok);
    // Mid-export the view paints grey over both the object and the page area.
    EXPECT_EQ(during.pixel(60, 110), kGrey);
    EXPECT_EQ(during.pixel(700, 60), kGrey);
    // After the export the view has its own page back and is no longer busy; once pending events
    // run it paints a in red again.
    EXPECT_EQ(view.m_pPage, page);
    EXPECT_FALSE(view.IsBusy());
    QCoreApplication::processEvents();
    const QImage after = grab();
    EXPECT_EQ(after.pixel(60, 110), qRgb(255, 0, 0));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"1.jpg", "2.jpg"}));
    // a ends with exactly one load and one render.
    EXPECT_EQ(a->loaded, 1);
    EXPECT_EQ(a->rendered, 1);
}
