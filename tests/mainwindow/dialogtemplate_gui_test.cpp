// The template builder: widgets by kind with their ids, pixel rectangles, texts, visibility,
// tooltips and icons; substitution by the window; anchors on resize.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/dialogtemplate_gui.h"
#include "res/dialogresource.h"
#include "support/controlreach.h"

namespace {

res::DialogResource sample()
{
    using K = res::ControlKind;
    res::DialogResource d;
    d.id = 9000;
    d.caption = QStringLiteral("样本");
    d.width = 100;
    d.height = 50;
    d.font = QStringLiteral("微软雅黑");
    d.controls = {
        {1, K::PushButton, QStringLiteral("确定"), 10, 30, 40, 14, res::DefaultButton, true,
         QStringLiteral("tip"), 179, res::kAnchorBottomRight, 0},
        {2,
         K::PushLikeCheck,
         QStringLiteral("照片"),
         0,
         0,
         20,
         10,
         res::NoStyle,
         false,
         {},
         0,
         res::kNotAnchored,
         0},
        {3,
         K::MenuButton,
         QStringLiteral("打印"),
         0,
         0,
         20,
         10,
         res::NoStyle,
         true,
         {},
         0,
         res::kAnchorTopRight,
         277},
        {4,
         K::ListView,
         {},
         0,
         12,
         30,
         30,
         res::IconView | res::SingleSelection,
         true,
         {},
         0,
         res::kAnchorLeftColumn,
         0},
        {5, K::Edit, QStringLiteral("1.5"), 40, 0, 20, 10, res::ReadOnly, true, {}, 0, res::kAnchorFill, 0},
        {6,
         K::CheckBox,
         QStringLiteral("打印中线"),
         0,
         0,
         20,
         10,
         res::NoStyle,
         true,
         {},
         0,
         res::kAnchorRightColumn,
         0},
        {7,
         K::GroupBox,
         QStringLiteral("位置"),
         0,
         0,
         20,
         10,
         res::NoStyle,
         true,
         {},
         0,
         res::kNotAnchored,
         0},
        {8, K::ComboBox, {}, 0, 0, 20, 10, res::DropDownList, true, {}, 0, res::kNotAnchored, 0},
        {9, K::Label, QStringLiteral("厘米"), 0, 0, 20, 10, res::NoStyle, true, {}, 0, res::kNotAnchored, 0},
        {10, K::Custom, {}, 1, 2, 3, 4, res::NoStyle, true, {}, 0, res::kNotAnchored, 0},
    };
    return d;
}

} // namespace

TEST(DialogTemplate, BuildsEveryKind)
{
    QWidget parent;
    // The builder takes this parentless label from the factory for control 10 and reparents it to
    // the window; for any other id the factory returns nullptr, so those ids get the builder's own
    // widgets.
    QLabel* custom = new QLabel(QStringLiteral("mine"));
    DialogTemplate t(sample(), &parent, [&](const res::ControlResource& c, QWidget*) {
        return c.id == 10 ? static_cast<QWidget*>(custom) : nullptr;
    });
    // The template's 100 by 50 units come out as 200 by 100 pixels, so each unit is two pixels.
    EXPECT_EQ(parent.size(), QSize(200, 100));
    EXPECT_EQ(parent.windowTitle(), QStringLiteral("样本"));
    EXPECT_EQ(parent.font().families().value(0), QStringLiteral("微软雅黑"));

    auto* ok = t.control<QPushButton>(1);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->objectName(), QStringLiteral("1"));
    // The resource rectangle 10,30,40,14 doubled gives 20,60,80,28.
    EXPECT_EQ(ok->geometry(), QRect(20, 60, 80, 28));
    EXPECT_EQ(ok->text(), QStringLiteral("确定"));
    EXPECT_TRUE(ok->isDefault());
    EXPECT_FALSE(ok->isCheckable());
    EXPECT_EQ(ok->toolTip(), QStringLiteral("tip"));
    // Icon id 179 on control 1 yields a non-null icon shown at 16 by 16; controls with icon id 0,
    // such as control 2, get none.
    EXPECT_FALSE(ok->icon().isNull());
    EXPECT_EQ(ok->iconSize(), QSize(16, 16));
    EXPECT_FALSE(ok->isHidden());

    // Control 2 is a push-like check, so it becomes a checkable QPushButton, and its false
    // visibility flag leaves it hidden.
    auto* tab = t.control<QPushButton>(2);
    EXPECT_TRUE(tab->isCheckable());
    EXPECT_TRUE(tab->isHidden());
    EXPECT_TRUE(tab->icon().isNull());

    // The menu button's last field, 277, gives it a three-item menu; each action carries its
    // command number in data(), which the checks read.
    QMenu* menu = t.control<QPushButton>(3)->menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions()[2]->data().toInt(), 32859);
    EXPECT_EQ(menu->actions()[2]->text(), QStringLiteral("全部导出"));

    auto* list = t.control<QListWidget>(4);
    ASSERT_NE(list, nullptr);
    // The IconView and SingleSelection style bits map to the list's view mode and selection mode.
    EXPECT_EQ(list->viewMode(), QListView::IconMode);
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
    auto* edit = t.control<QLineEdit>(5);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(edit->text(), QStringLiteral("1.5"));
    EXPECT_NE(t.control<QCheckBox>(6), nullptr);
    EXPECT_EQ(t.control<QGroupBox>(7)->title(), QStringLiteral("位置"));
    // The DropDownList style gives a combo box whose text cannot be edited.
    EXPECT_FALSE(t.control<QComboBox>(8)->isEditable());
    EXPECT_EQ(t.control<QLabel>(9)->text(), QStringLiteral("厘米"));
    EXPECT_EQ(t.control(10), custom);
    EXPECT_EQ(custom->parentWidget(), &parent);
    EXPECT_EQ(custom->objectName(), QStringLiteral("10"));
    // The custom widget is still placed by the template: 1,2,3,4 doubled.
    EXPECT_EQ(custom->geometry(), QRect(2, 4, 6, 8));
    // An id that is not in the template yields nullptr.
    EXPECT_EQ(t.control(11), nullptr);
}

TEST(DialogTemplate, AnchorsOnResize)
{
    QWidget parent;
    DialogTemplate t(sample(), &parent);
    // Showing the window first and processing events after the resize lets the resize reach the
    // anchors before the geometries are read.
    parent.show();
    parent.resize(260, 130); // grown by 60 x 30
    QCoreApplication::processEvents();
    // Control 1 starts at (20,60) with size 80x28; bottom-right adds the whole 60 and 30 to its
    // position and keeps its size.
    EXPECT_EQ(t.control(1)->geometry(), QRect(80, 90, 80, 28)); // bottom-right
    EXPECT_EQ(t.control(3)->geometry(), QRect(60, 0, 40, 20));  // top-right
    // Control 4 starts at (0,24) with size 60x60; the left column keeps x and width and adds 30 to
    // the height.
    EXPECT_EQ(t.control(4)->geometry(), QRect(0, 24, 60, 90));  // left column
    // Control 5 starts at (80,0) with size 40x20; fill keeps the position and adds 60 and 30 to
    // the size.
    EXPECT_EQ(t.control(5)->geometry(), QRect(80, 0, 100, 50)); // fill
    // Control 6 starts at (0,0) with size 40x20; the right column adds 60 to x and 30 to the
    // height.
    EXPECT_EQ(t.control(6)->geometry(), QRect(60, 0, 40, 50));  // right column
    EXPECT_EQ(t.control(7)->geometry(), QRect(0, 0, 40, 20));   // not anchored
    // Going back to the template size restores the first layout, so anchors start again from the
    // built rectangle and the total change each time, not from the last step.
    parent.resize(200, 100);
    QCoreApplication::processEvents();
    EXPECT_EQ(t.control(5)->geometry(), QRect(80, 0, 40, 20));
}

TEST(DialogTemplate, AnchoredRectangles)
{
    // Each case gives a rectangle, an anchor and a growth. In the shrink case, width 30-50 and
    // height 40-60 both become 0.
    const QRect r(10, 20, 30, 40);
    const struct {
        res::Anchor anchor;
        int dx, dy;
        QRect want;
    } cases[] = {
        {res::kNotAnchored, 50, 60, r},
        {res::kAnchorLeftColumn, 50, 60, QRect(10, 20, 30, 100)},
        {res::kAnchorFill, 50, 60, QRect(10, 20, 80, 100)},
        {res::kAnchorRightColumn, 50, 60, QRect(60, 20, 30, 100)},
        {res::kAnchorTopRight, 50, 60, QRect(60, 20, 30, 40)},
        {res::kAnchorBottomRight, 50, 60, QRect(60, 80, 30, 40)},
        {res::kAnchorFill, -50, -60, QRect(10, 20, 0, 0)}, // shrunk past the control: empty, never negative
        {res::Anchor{50, 50, 50, 50, true}, 51, 11, QRect(35, 25, 30, 40)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DialogTemplate::anchored(r, c.anchor, c.dx, c.dy), c.want);
}

TEST(DialogTemplate, EveryControlOfEveryTemplateIsReachedAtItsCentre)
{
    // Each table as the builder lays it out, before a window adds pages or moves controls: no
    // control lies under one listed after it (group boxes frame the controls placed in them).
    int templates = 0;
    // Each group is a function that returns a list of templates. Every template is built into its
    // own window and checked once the window is exposed.
    for (auto group : {res::mainWindowDialogs, res::pageDialogs, res::materialPanelDialogs,
                       res::objectPanelDialogs, res::textPanelDialogs, res::wizardDialogs, res::buildDialogs,
                       res::printDialogs, res::templateDialogs}) {
        for (const res::DialogResource& resource : group()) {
            SCOPED_TRACE(resource.id);
            QWidget window;
            DialogTemplate t(resource, &window);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            // An empty list means a click at the centre of every control reached that control.
            EXPECT_EQ(usermouse::UnreachedControls(&window), QStringList());
            ++templates;
        }
    }
    // The lower bound stops the test from passing if the groups come back empty.
    EXPECT_GE(templates, 30);
}

TEST(DialogTemplate, IconsOfTheMainWindowExist)
{
    for (int id : {128, 155, 156, 157, 158, 159, 160, 161, 172, 173, 174, 175, 176, 177, 179,
                   185, 186, 187, 188, 189, 204, 205, 209, 215, 218, 219, 220, 225, 267}) {
        const QIcon icon = res::icon(id);
        EXPECT_FALSE(icon.isNull()) << id;
        // The pixmap check makes sure each icon actually draws at the 16 by 16 size that buttons
        // use.
        EXPECT_FALSE(icon.pixmap(16, 16).isNull()) << id;
    }
    // An id with no icon gives a null icon.
    EXPECT_TRUE(res::icon(1).isNull());
}
