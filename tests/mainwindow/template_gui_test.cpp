// The main window as built from its template: every control with its caption, rectangle,
// visibility, tooltip, icon and anchor; its menus, accelerators, panels and the arrow beside the tab.
#include <QCoreApplication>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "mainwindowfixture.h"
#include "res/dialogresource.h"

using namespace mwtest;

namespace {

// One row of kControls, written in template terms. px turns the rectangle into pixels, and grown
// uses anchor to predict the rectangle after a resize.
struct Expected {
    int id;
    const char16_t* caption;
    int x, y, w, h; // dialog units
    bool shown;
    const char16_t* tooltip;
    char anchor; // L F R T B, '-' none
};

// Typed from the window's description, not from the resource table.
const Expected kControls[] = {
    {1026, u"", 341, 32, 97, 234, false, u"", 'R'},
    {1000, u"", 5, 32, 83, 234, true, u"", 'L'},
    {1005, u"", 90, 32, 245, 234, true, u"", 'F'},
    {1010, u"照片", 454, 36, 50, 13, true, u"添加照片", 'T'},
    {1009, u"蒙版", 454, 52, 39, 13, true, u"添加蒙版", 'T'},
    {1021, u"", 494, 52, 10, 13, true, u"删除蒙版", 'T'},
    {1012, u"边框", 454, 68, 39, 13, true, u"添加边框", 'T'},
    {1022, u"", 494, 68, 10, 13, true, u"删除边框", 'T'},
    {1028, u"背景", 454, 84, 39, 13, true, u"添加背景", 'T'},
    {1023, u"", 494, 84, 10, 13, true, u"删除背景", 'T'},
    {1027, u"装饰", 454, 100, 50, 13, true, u"添加图章", 'T'},
    {1190, u"艺术字", 454, 116, 50, 13, true, u"添加艺术字", 'T'},
    {1078, u"文字", 454, 132, 50, 13, true, u"添加文字", 'T'},
    {1045, u"效果", 454, 148, 50, 13, true, u"调整效果", 'T'},
    {1046, u"颜色", 454, 164, 50, 13, true, u"调整颜色", 'T'},
    {1047, u"阴影", 454, 180, 50, 13, true, u"添加阴影", 'T'},
    {1296, u"更换模板", 454, 196, 50, 13, true, u"更换模板", 'T'},
    {1303, u"增加内页", 454, 213, 50, 13, true, u"", 'T'},
    {1100, u"裁剪照片", 454, 249, 50, 17, true, u"裁剪", 'B'},
    {1112, u"", 489, 257, 15, 12, false, u"移动工具", 'T'},
    {1113, u"", 489, 257, 15, 12, false, u"拖手工具(空格键)", 'T'},
    {1114, u"", 489, 257, 15, 12, false, u"放大工具", 'T'},
    {1115, u"", 489, 257, 15, 12, false, u"缩小工具", 'T'},
    {1116, u"", 489, 257, 15, 12, false, u"适中屏幕", 'T'},
    {1097, u"", 489, 257, 15, 12, false, u"删除对象(Del)", 'T'},
    {1120, u"", 489, 257, 15, 12, false, u"撤销(Ctrl+Z)", 'T'},
    {1121, u"", 489, 257, 15, 12, false, u"恢复(Ctrl+Y)", 'T'},
    {1163, u"", 489, 257, 15, 12, false, u"帮助", 'T'},
    {1148, u"", 489, 257, 15, 12, false, u"显示中线", 'T'},
    {1162, u"", 489, 257, 15, 12, false, u"对象前移", 'T'},
    {1173, u"", 489, 257, 15, 12, false, u"对象后移", 'T'},
    {1020, u"保存设计", 469, 257, 35, 12, false, u"", '-'},
    {1264, u"设计向导", 5, 3, 64, 18, true, u"设计向导", '-'},
    {1326, u"打印 / 导出", 73, 3, 64, 18, true, u"打印/导出", '-'},
    {1325, u"打开 / 保存", 141, 3, 64, 18, true, u"打开/保存", '-'}, // 24 wide cut its caption
    {1154, u"", 213, 0, 291, 26, true, u"", 'T'},
};

// Each dialog unit is two pixels. For example, the photo tab {454, 36, 50, 13} becomes QRect(908,
// 72, 100, 26).
QRect px(int x, int y, int w, int h)
{
    return QRect(x * 2, y * 2, w * 2, h * 2);
}

// Where a control of the template rectangle `r` lies after the client area grew by (dx, dy).
QRect grown(const QRect& r, char anchor, int dx, int dy)
{
    // L keeps the left edge and stretches down, and F stretches right and down. R moves the left
    // edge with the right one and stretches down. T slides right only, and B slides right and
    // down. For example, crop button 1100, px → (908, 498, 100, 34), becomes (1108, 598, 100, 34)
    // with dx = 200 and dy = 100.
    switch (anchor) {
    case 'L':
        return r.adjusted(0, 0, 0, dy);
    case 'F':
        return r.adjusted(0, 0, dx, dy);
    case 'R':
        return r.adjusted(dx, 0, dx, dy);
    case 'T':
        return r.translated(dx, 0);
    case 'B':
        return r.translated(dx, dy);
    default:
        return r;
    }
}

// A separator becomes "-". Any other action becomes its command id from data() and its text, for
// example "32854 打开", so menus compare as plain string lists.
QStringList menuItems(QMenu* menu)
{
    QStringList items;
    for (QAction* a : menu->actions())
        items << (a->isSeparator() ? QStringLiteral("-")
                                   : QString::number(a->data().toInt()) + QLatin1Char(' ') + a->text());
    return items;
}

} // namespace

using TemplateTest = MainWindowTest;

TEST_F(TemplateTest, EveryControlWithCaptionRectangleVisibilityTooltipAndIcon)
{
    // 1018 x 538 is the template size in pixels, before the window is shown or resized.
    EXPECT_EQ(dlg->size(), QSize(1018, 538));
    for (const Expected& e : kControls) {
        SCOPED_TRACE(e.id);
        // ASSERT_NE ends the whole test at the first missing id, so the dereferences that follow
        // stay valid.
        QWidget* w = item(e.id);
        ASSERT_NE(w, nullptr);
        // The object name is the decimal control id.
        EXPECT_EQ(w->objectName(), QString::number(e.id));
        EXPECT_EQ(w->parentWidget(), dlg.get());
        EXPECT_EQ(w->geometry(), px(e.x, e.y, e.w, e.h));
        // The dialog is never shown in this test, so isVisible would be false everywhere. isHidden
        // tests the control's own flag instead.
        EXPECT_EQ(!w->isHidden(), e.shown);
        EXPECT_EQ(w->toolTip(), QString::fromUtf16(e.tooltip));
        if (auto* b = qobject_cast<QPushButton*>(w)) {
            EXPECT_EQ(b->text(), QString::fromUtf16(e.caption));
            // Every button with a tooltip carries a 16 x 16 icon.
            const bool hasTip = !QString::fromUtf16(e.tooltip).isEmpty();
            // The check runs both ways. A button with a tooltip must have an icon, for example
            // 1010. A button without one, such as 1020, must have none.
            EXPECT_EQ(!b->icon().isNull(), hasTip);
            if (hasTip) {
                EXPECT_EQ(b->iconSize(), QSize(16, 16));
            }
        }
    }
    // The arrow is shown once placed beside the first tab.
    EXPECT_FALSE(item(1300)->isHidden());
    // The arrow keeps a fixed pixel size; it is not converted from dialog units.
    EXPECT_EQ(item(1300)->size(), QSize(36, 38));
}

TEST_F(TemplateTest, ControlKinds)
{
    // The tabs, the crop button and three tool buttons toggle. The buttons in the second list only
    // act when clicked.
    for (int id :
         {1010, 1009, 1012, 1028, 1027, 1190, 1078, 1045, 1046, 1047, 1296, 1100, 1112, 1113, 1148}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(item<QPushButton>(id)->isCheckable());
    }
    for (int id :
         {1021, 1022, 1023, 1303, 1114, 1115, 1116, 1097, 1120, 1121, 1163, 1162, 1173, 1020, 1264}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(item<QPushButton>(id)->isCheckable());
    }
    auto* list = item<QListWidget>(1000);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->viewMode(), QListView::IconMode);
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(list->iconSize(), QSize(100, 100));
    // This is the same grey that the screenshot test probes inside the empty page list.
    EXPECT_EQ(list->palette().color(QPalette::Base), QColor(0x74, 0x74, 0x74));
    EXPECT_EQ(list->palette().color(QPalette::Text), QColor(0xdc, 0xdc, 0xdc));

    // These ids are bound to the dialog's own member widgets. The view also knows its owner and is
    // registered with theApp.
    EXPECT_EQ(item(1005), &dlg->m_view);
    EXPECT_EQ(dlg->m_view.m_pOwner, dlg.get());
    EXPECT_EQ(theApp.m_pView, &dlg->m_view);
    EXPECT_EQ(item(1300), &dlg->m_arrow);
    EXPECT_EQ(item(1154), &dlg->m_browser);

    // The two top menu buttons open the dialog's menus 277 and 275, whose items
    // MenusAcceleratorsAndStrings lists.
    EXPECT_EQ(item<QPushButton>(1326)->menu(), dlg->Menu(277));
    EXPECT_EQ(item<QPushButton>(1325)->menu(), dlg->Menu(275));
}

TEST_F(TemplateTest, TheTopButtonsShowTheirWholeCaptions)
{
    // sizeHint depends on the style and font of a shown, exposed window, so the window is exposed
    // before measuring.
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    for (int id : {1264, 1326, 1325}) {
        auto* button = item<QPushButton>(id);
        SCOPED_TRACE(button->text().toStdString());
        // The style's own measure of what the icon, the caption and a menu's arrow need.
        EXPECT_LE(button->sizeHint().width(), button->width());
    }
    // The open/save button stays clear of the banner to its right.
    EXPECT_LT(item(1325)->geometry().right(), item(1154)->geometry().left());
}

TEST_F(TemplateTest, InitialStateAndTitle)
{
    // Before UpdateCaption the title is the name alone. Afterwards it is the name, a space and the
    // given text.
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Quillary"));
    EXPECT_EQ(dlg->m_strProductTag, theApp.m_strProductTag);
    EXPECT_EQ(dlg->m_nCurPanel, 0);
    EXPECT_EQ(dlg->m_nNewDesignMode, 0);
    EXPECT_EQ(dlg->m_bPrintCenterLine + dlg->m_bPrintCenterHorz + dlg->m_bPrintCenterVert +
                  dlg->m_nPrintOrientation + dlg->m_bPrintMirror,
              0);
    EXPECT_FALSE(dlg->windowIcon().isNull());
    dlg->UpdateCaption(QStringLiteral("当前产品-[相册]"));
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Quillary 当前产品-[相册]"));
}

TEST_F(TemplateTest, ResizingFollowsTheAnchors)
{
    // The resize grows the client area by dx and dy, which grown then applies to every template
    // rectangle.
    const int dx = 200, dy = 100;
    dlg->show();
    dlg->resize(1018 + dx, 538 + dy);
    // Processing events lets the resize reach the layout code before the geometries are read.
    QCoreApplication::processEvents();
    ASSERT_EQ(dlg->size(), QSize(1018 + dx, 538 + dy));
    for (const Expected& e : kControls) {
        SCOPED_TRACE(e.id);
        EXPECT_EQ(item(e.id)->geometry(), grown(px(e.x, e.y, e.w, e.h), e.anchor, dx, dy));
    }
    // The shown panel follows its frame at once, and the arrow its tab; ShowPanel keeps them there.
    const QRect panel = px(341, 32, 97, 234).adjusted(dx, 0, dx, dy);
    // Photo panel 0 sits on frame 1026 and follows that frame's R anchor, moving right by dx and
    // stretching down by dy.
    EXPECT_EQ(dlg->m_dlgPhoto.geometry(), panel);
    const QRect tab = item(1010)->geometry();
    // The arrow lies 36 pixels left of the tab and 6 above it: (38 - 26) / 2 = 6 centres the
    // 38-high arrow on the 26-high tab.
    EXPECT_EQ(dlg->m_arrow.geometry(), QRect(tab.x() - 36, tab.y() - 6, 36, 38));
    // ShowPanel must keep the grown positions rather than fall back to the template rectangles.
    dlg->ShowPanel();
    EXPECT_EQ(dlg->m_dlgPhoto.geometry(), panel);
}

TEST_F(TemplateTest, MenusAcceleratorsAndStrings)
{
    const QStringList pageMenu = {QStringLiteral("32786 显   示"),
                                  QStringLiteral("-"),
                                  QStringLiteral("32775 属   性"),
                                  QStringLiteral("-"),
                                  QStringLiteral("32777 导   出"),
                                  QStringLiteral("32779 打   印"),
                                  QStringLiteral("-"),
                                  QStringLiteral("32773 删   除")};
    // Menu 147 is the page list's context menu.
    EXPECT_EQ(menuItems(dlg->Menu(147)), pageMenu);
    const QStringList canvasMenu = {QStringLiteral("32837 移动工具"),
                                    QStringLiteral("32838 拖手工具(空格键)"),
                                    QStringLiteral("-"),
                                    QStringLiteral("32839 放大工具"),
                                    QStringLiteral("32840 缩小工具"),
                                    QStringLiteral("32841 适合屏幕"),
                                    QStringLiteral("-"),
                                    QStringLiteral("32842 删除对象(Delete)"),
                                    QStringLiteral("-"),
                                    QStringLiteral("32843 对象前移"),
                                    QStringLiteral("32844 对象后移"),
                                    QStringLiteral("-"),
                                    QStringLiteral("32845 显示中线"),
                                    QStringLiteral("-"),
                                    QStringLiteral("32846 撤销(Ctrl+Z)"),
                                    QStringLiteral("32847 恢复(Ctrl+Y)")};
    EXPECT_EQ(menuItems(dlg->Menu(258)), canvasMenu);
    EXPECT_EQ(menuItems(dlg->Menu(275)),
              QStringList({QStringLiteral("32854 打开"), QStringLiteral("32855 保存")}));
    EXPECT_EQ(menuItems(dlg->Menu(277)),
              QStringList({QStringLiteral("32858 排版打印"), QStringLiteral("32861 全部打印"),
                           QStringLiteral("32859 全部导出")}));

    // The two accelerators map to 32846 and 32847, the same commands as the undo and redo items of
    // menu 258. The second entry's modifiers are not checked.
    const auto& accel = res::accelerators(263);
    ASSERT_EQ(accel.size(), 2u);
    EXPECT_EQ(accel[0].key, Qt::Key_Z);
    EXPECT_EQ(accel[0].modifiers, Qt::ControlModifier);
    EXPECT_EQ(accel[0].command, 32846);
    EXPECT_EQ(accel[1].key, Qt::Key_Y);
    EXPECT_EQ(accel[1].command, 32847);
    EXPECT_EQ(res::string(101), QStringLiteral("软件信息(&A)..."));
}

TEST_F(TemplateTest, ElevenPanelsNamedByClassAndOnlyTheCurrentShown)
{
    // Each entry gives a panel index, its class name as objectName, its template id and the tab
    // that selects it. The indices cover 0 to 10 in order.
    const struct {
        int index;
        const char* name;
        int templateId;
        int tab;
    } panels[] = {{0, "CDlgChildPhoto", 132, 1010},    {1, "CDlgChildMasks", 129, 1009},
                  {2, "CDlgChildBorder", 130, 1012},   {3, "CDlgChildSeal", 133, 1027},
                  {4, "CDlgChildBack", 134, 1028},     {5, "CDlgChildAdjust", 136, 1045},
                  {6, "CDlgChildColor", 137, 1046},    {7, "CDlgChildShadow", 138, 1047},
                  {8, "CDlgChildText", 140, 1078},     {9, "CDlgChildFont", 224, 1190},
                  {10, "CDlgChildTemplate", 259, 1296}};
    for (const auto& p : panels) {
        SCOPED_TRACE(p.name);
        CPageBase* panel = dlg->Panel(p.index);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->objectName(), QLatin1String(p.name));
        EXPECT_EQ(panel->TemplateId(), p.templateId);
        EXPECT_EQ(panel->parentWidget(), dlg.get());
        EXPECT_EQ(CTALVORDlg::PanelTabId(p.index), p.tab);

        dlg->m_nCurPanel = p.index;
        dlg->ShowPanel();
        // After each ShowPanel exactly one panel, the current one, is not hidden.
        for (int i = 0; i < CTALVORDlg::kPanelCount; ++i)
            EXPECT_EQ(!dlg->Panel(i)->isHidden(), i == p.index) << i;
        // The decoration slot shares the frame with its row of kind buttons at the top.
        EXPECT_EQ(panel->geometry(), p.index == 3 ? px(341, 44, 97, 222) : px(341, 32, 97, 234));
        // Left of the tab, centred on it: x = L - w, y = T - (h - H) / 2 with a 36 x 38 arrow and
        // 26-pixel tabs.
        const QRect tab = item(p.tab)->geometry();
        // For example, seal tab 1027 at (908, 200) puts the arrow at (872, 194), the rectangle the
        // screenshot test asserts.
        EXPECT_EQ(dlg->m_arrow.geometry(), QRect(tab.x() - 36, tab.y() - 6, 36, 38));
        EXPECT_FALSE(dlg->m_arrow.isHidden());
    }
    // Indices outside 0..10 on either side give nullptr.
    EXPECT_EQ(dlg->Panel(11), nullptr);
    EXPECT_EQ(dlg->Panel(-1), nullptr);
}

TEST_F(TemplateTest, IndexOutsideThePanelsShowsTheArrowOnly)
{
    dlg->m_nCurPanel = 4;
    dlg->ShowPanel();
    const QRect arrow = dlg->m_arrow.geometry();
    // Hiding the arrow first shows that ShowPanel shows it again even for an index with no panel.
    dlg->m_arrow.hide();
    dlg->m_nCurPanel = 11;
    dlg->ShowPanel();
    // With index 11, panel 4 (m_dlgBack) stays shown, and the arrow returns to panel 4's place.
    EXPECT_FALSE(dlg->m_dlgBack.isHidden());
    EXPECT_FALSE(dlg->m_arrow.isHidden());
    EXPECT_EQ(dlg->m_arrow.geometry(), arrow);
}

TEST_F(TemplateTest, CropLayoutHidesListArrowAndPanelTogether)
{
    // false hides the page list, the arrow and the current panel together but leaves canvas 1005
    // shown. true shows all three again.
    dlg->SetCropLayout(false);
    EXPECT_TRUE(item(1000)->isHidden());
    EXPECT_TRUE(dlg->m_arrow.isHidden());
    EXPECT_TRUE(dlg->m_dlgPhoto.isHidden());
    EXPECT_FALSE(item(1005)->isHidden());
    dlg->SetCropLayout(true);
    EXPECT_FALSE(item(1000)->isHidden());
    EXPECT_FALSE(dlg->m_arrow.isHidden());
    EXPECT_FALSE(dlg->m_dlgPhoto.isHidden());
}

TEST_F(TemplateTest, HotKeyValuesFromTheProfileWithTheirDefaults)
{
    // These are the values for a profile without the AppParam keys. The ids 10001 and 10002 are
    // fixed.
    EXPECT_EQ(dlg->m_hotKeyUndo.id, 10001);
    EXPECT_EQ(dlg->m_hotKeyUndo.key, 90);
    EXPECT_EQ(dlg->m_hotKeyUndo.modifiers, 2);
    EXPECT_EQ(dlg->m_hotKeyRedo.id, 10002);
    EXPECT_EQ(dlg->m_hotKeyRedo.key, 89);
    EXPECT_EQ(dlg->m_hotKeyRedo.modifiers, 2);

    {
        // The block ends ini after sync, so the written values are on disk before the second
        // dialog reads the profile.
        auto ini = profile::openWinIni();
        ini->setValue(QStringLiteral("AppParam/undokey"), 85);
        ini->setValue(QStringLiteral("AppParam/undomod"), 4);
        ini->setValue(QStringLiteral("AppParam/redokey"), QStringLiteral("x"));
        ini->sync();
    }
    TestDlg other;
    EXPECT_EQ(other.m_hotKeyUndo.key, 85);
    EXPECT_EQ(other.m_hotKeyUndo.modifiers, 4);
    // A key that is not a number reads as 0. redomod is never written, so its default of 2
    // remains.
    EXPECT_EQ(other.m_hotKeyRedo.key, 0); // not a number
    EXPECT_EQ(other.m_hotKeyRedo.modifiers, 2);
}
