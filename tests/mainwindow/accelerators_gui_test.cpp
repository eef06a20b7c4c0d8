// Ctrl+Z and Ctrl+Y: taken before any control sees them, run only while their rules enable them;
// the menu and canvas commands pass the same check; the hot-key handler.
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "mainwindowfixture.h"

using namespace mwtest;

using AcceleratorTest = MainWindowTest;

// Each row sets the dialog's undo and redo counts, clicks one key on item 1000 and checks the
// commandRun spy for exactly one emission with the expected id, or none. Ctrl+Z needs an undo
// count of at least two, so 0 and 1 run nothing and 2 runs. Ctrl+Y needs a redo count of one. The
// keypad modifier does not stop the key. Adding Shift, using Alt, or leaving out Control runs
// nothing, even with both counts set.
TEST_F(AcceleratorTest, RunOnlyWhileEnabled)
{
    const struct {
        int undo, redo;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int ran; // command run, 0 none
    } cases[] = {
        {0, 0, Qt::Key_Z, Qt::ControlModifier, 0},
        {1, 0, Qt::Key_Z, Qt::ControlModifier, 0}, // one entry is the page as it is
        {2, 0, Qt::Key_Z, Qt::ControlModifier, 32846},
        {2, 0, Qt::Key_Z, Qt::ControlModifier | Qt::KeypadModifier, 32846},
        {0, 0, Qt::Key_Y, Qt::ControlModifier, 0},
        {0, 1, Qt::Key_Y, Qt::ControlModifier, 32847},
        {2, 1, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, 0},
        {2, 1, Qt::Key_Z, Qt::AltModifier, 0},
        {2, 1, Qt::Key_Z, Qt::NoModifier, 0},
    };
    QSignalSpy ran(dlg.get(), &CTALVORDlg::commandRun);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.undo << " " << c.redo << " " << c.key << " " << c.modifiers);
        // The spy is cleared for each row so one row's emission is not counted against the next
        // row.
        ran.clear();
        dlg->undo = c.undo;
        dlg->redo = c.redo;
        QTest::keyClick(item(1000), c.key, c.modifiers);
        if (c.ran) {
            ASSERT_EQ(ran.size(), 1);
            EXPECT_EQ(ran[0][0].toInt(), c.ran);
        } else {
            EXPECT_TRUE(ran.isEmpty());
        }
    }
}

TEST_F(AcceleratorTest, TakenBeforeTheFocusedEditEvenWhenDisabled)
{
    auto* edit = new QLineEdit(&dlg->m_dlgText);
    QTest::keyClicks(edit, QStringLiteral("abc"));
    ASSERT_EQ(edit->text(), QStringLiteral("abc"));
    // Ctrl+Z is clicked on a line edit placed inside the dialog's m_dlgText. No undo count is set
    // in this test.
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    // The text is unchanged after Ctrl+Z.
    EXPECT_EQ(edit->text(), QStringLiteral("abc")); // the edit's own undo never saw the key

    // Keys of other windows are theirs.
    QLineEdit elsewhere;
    // This line edit has no parent, so it is a window of its own and outside the dialog.
    QTest::keyClicks(&elsewhere, QStringLiteral("xy"));
    QTest::keyClick(&elsewhere, Qt::Key_Z, Qt::ControlModifier);
    // The edit's own undo handled Ctrl+Z and changed its text, which shows the dialog only takes
    // the keys of its own window.
    EXPECT_NE(elsewhere.text(), QStringLiteral("xy"));
}

TEST_F(AcceleratorTest, CanvasAndMenuCommandsPassTheEnablingCheck)
{
    QSignalSpy ran(dlg.get(), &CTALVORDlg::commandRun);
    // Both ids are refused with the counts as the fixture leaves them, so the spy stays empty.
    dlg->OnCanvasCommand(32846);
    dlg->OnCanvasCommand(32847);
    EXPECT_TRUE(ran.isEmpty());
    // An undo count of 3 enables 32846. Id 32837 then runs as well, and the spy records both in
    // call order.
    dlg->undo = 3;
    dlg->OnCanvasCommand(32846);
    dlg->OnCanvasCommand(32837);
    ASSERT_EQ(ran.size(), 2);
    EXPECT_EQ(ran[0][0].toInt(), 32846);
    EXPECT_EQ(ran[1][0].toInt(), 32837);
    // IsCommandEnabled answers the enabling check directly: it is true for 32842 and false for an
    // id the dialog does not know.
    EXPECT_TRUE(dlg->IsCommandEnabled(32842));
    EXPECT_FALSE(dlg->IsCommandEnabled(99999));
}

TEST_F(AcceleratorTest, HotKeysRunOutsideCropModeOnly)
{
    QSignalSpy ran(dlg.get(), &CTALVORDlg::commandRun);
    // Hot keys 10001 and 10002 run the same ids as Ctrl+Z and Ctrl+Y, and 10003 runs nothing.
    dlg->OnHotKey(10001);
    dlg->OnHotKey(10002);
    dlg->OnHotKey(10003);
    ASSERT_EQ(ran.size(), 2);
    EXPECT_EQ(ran[0][0].toInt(), 32846);
    EXPECT_EQ(ran[1][0].toInt(), 32847);
    // With m_bCropMode set, hot key 10001 adds no emission.
    theApp.m_bCropMode = 1;
    dlg->OnHotKey(10001);
    EXPECT_EQ(ran.size(), 2);
}
