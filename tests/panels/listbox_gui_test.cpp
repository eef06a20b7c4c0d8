// The owner-drawn list boxes: entries in the order of adding, the menu-like look, measuring, the
// wheel, the selection look, a theme change and the entries' names for screen readers.
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "panels/listboxcustompainted.h"
#include "panels/listboxmenulike.h"
#include "platform/dialogtemplate_gui.h"
#include "support/accessiblenames.h"
#include "support/usermouse.h"

namespace {

// A square filled with one solid colour, so any pixel probed inside the drawn icon reads back
// exactly that colour, as the yellow and red checks in the height test rely on.
QPixmap Icon(int size, QColor colour = Qt::yellow)
{
    QPixmap p(size, size);
    p.fill(colour);
    return p;
}

// Each role gets its own colour, so a grabbed pixel tells which role painted it. In these tests
// Button shows the gutter, Dark its dividing column, Window the body of a menu-like entry,
// Highlight the selected entry and Base the background and margins of a plain list.
QPalette TestPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    p.setColor(QPalette::Button, QColor(0x50, 0x50, 0x50));
    p.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    p.setColor(QPalette::Highlight, QColor(0x00, 0x60, 0xc0));
    p.setColor(QPalette::Dark, QColor(0x40, 0x40, 0x40));
    return p;
}

// With no frame the viewport is not inset by a border. Waiting for exposure means grabs and clicks
// reach a laid-out, painted list. EXPECT is used because ASSERT cannot be used in a function that
// returns a value.
template <class List> std::unique_ptr<List> Shown(int w = 200, int h = 150)
{
    auto list = std::make_unique<List>();
    list->setPalette(TestPalette());
    list->setFrameShape(QFrame::NoFrame);
    list->resize(w, h);
    list->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    return list;
}

// Grabbing the viewport rather than the whole widget keeps pixel coordinates in the same space as
// visualItemRect.
QImage Grab(QAbstractItemView& list)
{
    return list.viewport()->grab().toImage();
}

// The delta is in Qt's wheel units, where 120 is one notch; the point (10, 10) only has to lie
// inside the viewport.
void SendWheel(QAbstractItemView& list, int delta)
{
    usermouse::Wheel(list.viewport(), QPoint(10, 10), delta);
}

// Rows with no entry are still painted menu-like: columns 0 to 8 in Button, column 9 in Dark, and
// column 10 to the right edge in Window. This is checked at the top, middle and bottom rows.
TEST(ListBoxMenuLike, EmptyListIsAnEmptyMenuItemWithATenPixelGutter)
{
    auto list = Shown<CListBoxMenuLike>();
    EXPECT_EQ(list->GetIconAreaWidth(), 10);
    const QImage image = Grab(*list);
    const QPalette p = TestPalette();
    for (int y : {0, 70, image.height() - 1}) {
        EXPECT_EQ(image.pixelColor(0, y), p.color(QPalette::Button)) << y;
        EXPECT_EQ(image.pixelColor(8, y), p.color(QPalette::Button)) << y;
        EXPECT_EQ(image.pixelColor(9, y), p.color(QPalette::Dark)) << y;
        EXPECT_EQ(image.pixelColor(10, y), p.color(QPalette::Window)) << y;
        EXPECT_EQ(image.pixelColor(image.width() - 1, y), p.color(QPalette::Window)) << y;
    }
}

// Adding b, a, c to a list set to sorted leaves them as b, a, c, because menu-like entries keep
// their text and data in m_arrItems records rather than in the list's own item text.
TEST(ListBoxMenuLike, EntriesKeepTheOrderOfAddingWhateverTheSortStyle)
{
    auto list = Shown<CListBoxMenuLike>();
    list->SetSorted(true);
    QSignalSpy changes(list.get(), &CListBoxCustomPainted::selchange);
    for (const char* text : {"b", "a", "c"})
        list->AddItem(Icon(16), QString::fromLatin1(text), 7);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->GetText(0), QStringLiteral("b"));
    EXPECT_EQ(list->GetText(1), QStringLiteral("a"));
    EXPECT_EQ(list->GetText(2), QStringLiteral("c"));
    EXPECT_TRUE(list->GetString(1).isEmpty()); // the list itself keeps no text
    EXPECT_EQ(list->m_arrItems[1]->m_nData, 7);

    // A click and an arrow key each emit selchange once, so the count goes 1, then 2. SetCurSel
    // and ResetContent leave it at 2, and after emptying the current selection is -1.
    usermouse::Click(list->viewport(), list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_EQ(list->GetText(list->GetCurSel()), QStringLiteral("a"));
    EXPECT_EQ(changes.count(), 1);
    QTest::keyClick(list.get(), Qt::Key_Down);
    EXPECT_EQ(list->GetCurSel(), 2);
    EXPECT_EQ(changes.count(), 2);
    // Choosing by code reports nothing, nor does emptying the list.
    list->SetCurSel(0);
    EXPECT_EQ(list->GetCurSel(), 0);
    list->ResetContent();
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(list->count(), 0);
    EXPECT_TRUE(list->m_arrItems.isEmpty());
    EXPECT_EQ(list->GetCurSel(), -1);
}

// The accessible names come from the records' texts even though GetString on the same entry
// returns an empty string.
TEST(ListBoxMenuLike, EveryEntryHasItsTextAsItsAccessibleName)
{
    auto list = Shown<CListBoxMenuLike>();
    list->SetSorted(true);
    const QStringList texts = {QStringLiteral("影楼相册"), QStringLiteral("照片书"), QStringLiteral("台历")};
    for (const QString& text : texts)
        list->AddItem(Icon(16), text, 0);
    EXPECT_EQ(AccessibleNames(list.get()), texts);
    EXPECT_TRUE(list->GetString(0).isEmpty()); // still drawn from the records, not from the list

    // A refilled list names its new entries.
    list->ResetContent();
    list->AddItem(QPixmap(), QStringLiteral("全部"), 0);
    EXPECT_EQ(AccessibleNames(list.get()), QStringList({QStringLiteral("全部")}));

    // A list that keeps its texts names them as before.
    auto plain = Shown<CListBoxCustomPainted>();
    plain->AddString(QStringLiteral("一"));
    EXPECT_EQ(AccessibleNames(plain.get()), QStringList({QStringLiteral("一")}));
}

// Case-sensitive comparison puts "B" and "C" before "a" because upper-case letters sort below
// lower-case ones. Case-insensitive comparison gives a, B, C.
TEST(ListBoxCustomPainted, ListsWithTextsSortByTheirComparison)
{
    struct Row {
        bool caseSensitive;
        QStringList want;
    };
    for (const Row& row : {Row{true, {"B", "C", "a"}}, Row{false, {"a", "B", "C"}}}) {
        CListBoxCustomPainted list;
        list.m_bCaseSensitive = row.caseSensitive;
        list.SetSorted(true);
        for (const char* text : {"C", "a", "B"})
            list.AddString(QString::fromLatin1(text));
        QStringList got;
        for (int i = 0; i < list.count(); ++i)
            got << list.GetString(i);
        EXPECT_EQ(got, row.want) << row.caseSensitive;
    }
}

// An entry's height is the larger of its icon and its text, plus 8. Entry 0 has a 32-pixel icon
// and one line of text. Entry 1 has a 16-pixel icon and three lines, so the text wins. Entry 2 has
// no icon and one unwrapped line. The width MeasureItem returns is the viewport's.
TEST(ListBoxMenuLike, EntryHeightIsIconOrTextPlusEight)
{
    auto list = Shown<CListBoxMenuLike>(220, 300);
    list->AddItem(Icon(32), QStringLiteral("one line"), 0);
    list->AddItem(Icon(16, Qt::red), QStringLiteral("one\ntwo\nthree"), 0);
    list->AddItem(QPixmap(), QStringLiteral("a long text that is never wrapped into a second line at all"),
                  0);
    const QFontMetrics metrics(list->font());
    const int lines3 =
        metrics.boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft, QStringLiteral("a\nb\nc")).height();
    EXPECT_EQ(list->MeasureItem(0), QSize(list->viewport()->width(), std::max(32, metrics.height()) + 8));
    EXPECT_EQ(list->MeasureItem(1).height(), lines3 + 8);
    EXPECT_EQ(list->MeasureItem(2).height(), metrics.height() + 8);
    EXPECT_EQ(list->visualItemRect(list->item(1)).height(), lines3 + 8);
    // 42 is the widest icon, 32, plus the 10 an empty list reports.
    EXPECT_EQ(list->GetIconAreaWidth(), 42);

    // The icon sits in the gutter; the selected entry has the hot look.
    list->SetCurSel(1);
    const QImage image = Grab(*list);
    const QRect first = list->visualItemRect(list->item(0));
    // x 21 falls inside both icons in the gutter, so each row shows its own icon colour.
    EXPECT_EQ(image.pixelColor(21, first.center().y()), QColor(Qt::yellow));
    const QRect second = list->visualItemRect(list->item(1));
    EXPECT_EQ(image.pixelColor(21, second.center().y()), QColor(Qt::red));
    // Near the right edge the unselected row shows Window, while the selected row shows Highlight.
    EXPECT_EQ(image.pixelColor(first.right() - 5, first.center().y()), TestPalette().color(QPalette::Window));
    EXPECT_EQ(image.pixelColor(second.right() - 5, second.center().y()),
              TestPalette().color(QPalette::Highlight));
}

// Forty entries in 100 pixels give the list a scroll bar. Each event moves exactly one line
// whatever its size: a delta of 0 or below scrolls down and a positive one scrolls up. For
// example, -960 moves from 1 to 2, and 360 moves from 4 to 3.
TEST(ListBoxCustomPainted, WheelScrollsOneLinePerNotch)
{
    auto list = Shown<CListBoxCustomPainted>(150, 100);
    for (int i = 0; i < 40; ++i)
        list->AddString(QStringLiteral("entry %1").arg(i));
    QScrollBar* bar = list->verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 5; })); // laid out from the event loop
    const struct {
        int delta;
        int value;
    } rows[] = {{120, 0}, {-120, 1}, {-960, 2}, {0, 3}, {-1, 4}, {360, 3}, {1, 2}};
    for (const auto& r : rows) {
        SendWheel(*list, r.delta);
        EXPECT_EQ(bar->value(), r.value) << r.delta;
    }
    // Without a scroll bar the wheel does nothing.
    auto shortList = Shown<CListBoxCustomPainted>(150, 300);
    shortList->AddString(QStringLiteral("one"));
    // The short wait lets layout run. One entry in 300 pixels leaves the bar at no range, so the
    // wheel changes nothing.
    QTest::qWait(10);
    SendWheel(*shortList, -120);
    EXPECT_EQ(shortList->verticalScrollBar()->value(), 0);
}

TEST(ListBoxCustomPainted, SelectionLookFollowsFocusAndFlag)
{
    auto list = Shown<CListBoxCustomPainted>();
    list->AddString(QStringLiteral("first"));
    list->AddString(QStringLiteral("second"));
    list->SetCurSel(1);
    const QRect r = list->visualItemRect(list->item(1));
    // r.right() - 4 sits inside the entry but outside its 2-pixel margin and clear of the drawn
    // text.
    const QPoint probe(r.right() - 4, r.center().y()); // inside the margins, clear of the text
    const QPalette p = TestPalette();

    list->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->hasFocus(); }));
    EXPECT_EQ(Grab(*list).pixelColor(probe), p.color(QPalette::Highlight));
    EXPECT_EQ(Grab(*list).pixelColor(r.right(), r.center().y()),
              p.color(QPalette::Base)); // the 2-pixel margin

    list->clearFocus();
    // Without focus the selection is drawn in Button while m_bShowSelAlways is set. Clearing the
    // flag makes the selected entry look unselected.
    EXPECT_EQ(Grab(*list).pixelColor(probe), p.color(QPalette::Button));
    list->m_bShowSelAlways = false;
    EXPECT_EQ(Grab(*list).pixelColor(probe), p.color(QPalette::Base));
    // Entry heights of lists with texts: the text, at least 16.
    EXPECT_EQ(list->MeasureItem(0).height(), std::max(16, QFontMetrics(list->font()).height()));
}

TEST(ListBoxMenuLike, ThemeChangeRepaintsInTheNewColours)
{
    auto list = Shown<CListBoxMenuLike>();
    list->AddItem(Icon(16), QStringLiteral("x"), 0);
    const QPoint probe(list->viewport()->width() - 5, list->viewport()->height() - 5);
    // The probe lies in the empty area below the single entry, on the menu-like background. x 2 in
    // the later check lies in the gutter.
    EXPECT_EQ(Grab(*list).pixelColor(probe), TestPalette().color(QPalette::Window));
    QPalette changed = TestPalette();
    changed.setColor(QPalette::Window, QColor(0x80, 0x10, 0x10));
    changed.setColor(QPalette::Button, QColor(0x10, 0x80, 0x10));
    list->setPalette(changed);
    const QImage image = Grab(*list);
    EXPECT_EQ(image.pixelColor(probe), QColor(0x80, 0x10, 0x10));
    EXPECT_EQ(image.pixelColor(2, probe.y()), QColor(0x10, 0x80, 0x10));
}

// Control 7 is sorted, carries true, a tooltip and a left-column anchor. Control 8 has no style
// and carries false, and the list that takes its place ends up hidden.
TEST(ListBoxCustomPainted, TakesThePlaceOfItsTemplateControl)
{
    res::DialogResource resource;
    resource.id = 9001;
    resource.width = 100;
    resource.height = 80;
    resource.controls.push_back({7,
                                 res::ControlKind::Custom,
                                 {},
                                 10,
                                 10,
                                 40,
                                 50,
                                 res::Sorted,
                                 true,
                                 QStringLiteral("tip"),
                                 0,
                                 res::kAnchorLeftColumn,
                                 0});
    resource.controls.push_back(
        {8, res::ControlKind::Custom, {}, 60, 10, 30, 50, res::NoStyle, false, {}, 0, res::kNotAnchored, 0});
    QWidget window;
    DialogTemplate tmpl(resource, &window);
    CListBoxMenuLike list(&window);
    CListBoxMenuLike hidden;
    // SubclassDlgItem takes the template control's place: it fails for an unknown id and otherwise
    // copies the id as the object name, along with the tooltip, the sorted style and the geometry
    // converted from dialog units.
    ASSERT_TRUE(list.SubclassDlgItem(7, &tmpl));
    ASSERT_TRUE(hidden.SubclassDlgItem(8, &tmpl));
    EXPECT_FALSE(list.SubclassDlgItem(99, &tmpl));
    EXPECT_EQ(tmpl.control(7), &list);
    EXPECT_EQ(list.objectName(), QStringLiteral("7"));
    EXPECT_EQ(list.toolTip(), QStringLiteral("tip"));
    EXPECT_TRUE(list.IsSorted());
    EXPECT_FALSE(hidden.IsSorted());
    EXPECT_EQ(hidden.parentWidget(), &window);
    EXPECT_TRUE(hidden.isHidden());
    EXPECT_EQ(list.geometry(), DialogTemplate::toPixels(10, 10, 40, 50));
    EXPECT_EQ(window.findChildren<QFrame*>(QStringLiteral("7")).size(), 1); // the placeholder is gone
    // The anchor now moves the list box.
    window.show();
    window.resize(window.width() + 30, window.height() + 40);
    // After the window grows by 30 and 40 pixels, the list's new rectangle follows from its
    // left-column anchor rather than staying at its template size.
    EXPECT_EQ(list.geometry(), QRect(20, 20, 80, 140));
}

} // namespace
