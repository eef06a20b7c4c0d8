// The idle update rules over the window's states, against every control of the template.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "mainwindowfixture.h"
#include "res/dialogresource.h"

#include <set>

using namespace mwtest;

namespace {

enum State {
    NoDesign,
    Empty,
    PhotoFirst,
    OtherFirst,
    CropPhoto,
    NoPage,
    CropNoDesign,
    CropNoPage,
    StateCount
};
const char* const kStateNames[] = {"no design",  "empty selection", "photo first",     "other first",
                                   "crop photo", "no page",         "crop, no design", "crop, no page"};

struct Row {
    std::vector<int> ids;
    const char* enabled; // per state: '1' enabled, '0' disabled, 'k' kept as it was
    const char* visible; // per state: '1' shown, '0' hidden, 'k' kept
};

// One character per state, in the order of State.
const Row kRows[] = {
    {{1010}, "kkkkkkkk", "11110100"},
    {{1009, 1012, 1021, 1022}, "00100k00", "11110100"},
    {{1027, 1028, 1078, 1190, 1023}, "01111101", "11110100"},
    {{1326}, "01111101", "11110100"},
    {{1045, 1046, 1047}, "00110k00", "11110100"},
    {{1296, 1303}, "01110100", "11110100"},
    // The kinds of the decoration slot: shown only with that panel (the states keep the photo panel).
    {{1410, 1411, 1412, 1413}, "01111101", "00000000"},
    {{1100}, "00101k01", "11111111"},
    {{1264}, "11110100", "11110100"},
    {{1120, 1121}, "00000000", "00000000"},
    {{1163}, "11111111", "00000000"},
    {{1097, 1114, 1115, 1116, 1162, 1173, 1020}, "kkkkkkkk", "00000000"},
    {{1325}, "kkkkkkkk", "11111111"},
    {{1112, 1113, 1148}, "kkkkkkkk", "00000000"},
    {{1026}, "kkkkkkkk", "00000000"},
    {{1000, 1005, 1154}, "kkkkkkkk", "11111111"},
};

class UpdateRulesTest : public MainWindowTest {
protected:
    void Enter(State s)
    {
        switch (s) {
        case NoDesign:
            break;
        case Empty:
            OpenDesign();
            break;
        case PhotoFirst:
            OpenDesign();
            Select({MakePhoto(), MakeOther()});
            break;
        case OtherFirst:
            OpenDesign();
            Select({MakeOther(), MakePhoto()});
            break;
        case CropPhoto:
            OpenDesign();
            Select({MakePhoto()});
            theApp.m_bCropMode = 1;
            break;
        case NoPage:
            OpenDesign(false);
            break;
        case CropNoDesign:
            theApp.m_bCropMode = 1;
            break;
        case CropNoPage:
            OpenDesign(false);
            theApp.m_bCropMode = 1;
            break;
        case StateCount:
            break;
        }
    }
    void SetAll(bool enabled)
    {
        for (const res::ControlResource& c : res::dialog(102)->controls)
            item(c.id)->setEnabled(enabled);
    }
};

} // namespace

TEST_F(UpdateRulesTest, EnabledAndVisibleForEveryControlInEveryState)
{
    // Every control of the template is covered by exactly one row.
    std::set<int> covered;
    for (const Row& r : kRows)
        covered.insert(r.ids.begin(), r.ids.end());
    for (const res::ControlResource& c : res::dialog(102)->controls)
        if (c.id != 1300) { // placed by the panels, not by the idle pass
            EXPECT_TRUE(covered.count(c.id)) << c.id;
        }

    for (int s = 0; s < StateCount; ++s) {
        SCOPED_TRACE(kStateNames[s]);
        dlg.reset();
        theApp.m_bCropMode = 0;
        dlg = std::make_unique<TestDlg>();
        Enter(static_cast<State>(s));
        // Run the pass from both starting states, so that kept states show as kept.
        for (bool start : {false, true}) {
            SetAll(start);
            dlg->UpdateDialogControls();
            for (const Row& r : kRows) {
                const char enabled = r.enabled[s];
                const char visible = r.visible[s];
                for (int id : r.ids) {
                    SCOPED_TRACE(id);
                    QWidget* w = item(id);
                    const bool wantEnabled = enabled == 'k' ? start : enabled == '1';
                    EXPECT_EQ(w->isEnabled(), wantEnabled);
                    if (visible != 'k') {
                        EXPECT_EQ(!w->isHidden(), visible == '1');
                    }
                }
            }
        }
    }
}

TEST_F(UpdateRulesTest, TabsAreCheckedByTheCurrentPanel)
{
    OpenDesign();
    for (int panel = 0; panel < CTALVORDlg::kPanelCount; ++panel) {
        dlg->m_nCurPanel = panel;
        dlg->UpdateDialogControls();
        for (int i = 0; i < CTALVORDlg::kPanelCount; ++i) {
            const int tab = CTALVORDlg::PanelTabId(i);
            EXPECT_EQ(item<QPushButton>(tab)->isChecked(), i == panel) << "panel " << panel << " tab " << tab;
        }
    }
    // A click toggles the tab; the pass puts the check back where the panel is.
    item<QPushButton>(1027)->click();
    EXPECT_TRUE(item<QPushButton>(1027)->isChecked());
    EXPECT_FALSE(item<QPushButton>(1296)->isChecked());
    item<QPushButton>(1027)->click();
    EXPECT_TRUE(item<QPushButton>(1027)->isChecked());
}

TEST_F(UpdateRulesTest, ToolChecksAndUndoRedoEnabling)
{
    const struct {
        int tool, undo, redo;
        bool move, hand, undoOn, redoOn;
    } cases[] = {
        {0, 0, 0, true, false, false, false},
        {1, 1, 0, false, true, false, false},
        {2, 2, 1, false, false, true, true},
        {0, 5, 3, true, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tool << " " << c.undo << " " << c.redo);
        dlg->tool = c.tool;
        dlg->undo = c.undo;
        dlg->redo = c.redo;
        dlg->UpdateDialogControls();
        EXPECT_EQ(item<QPushButton>(1112)->isChecked(), c.move);
        EXPECT_EQ(item<QPushButton>(1113)->isChecked(), c.hand);
        EXPECT_EQ(item(1120)->isEnabled(), c.undoOn);
        EXPECT_EQ(item(1121)->isEnabled(), c.redoOn);
        QMenu* canvas = dlg->Menu(258);
        auto action = [&](int id) { return canvas->findChild<QAction*>(QString::number(id)); };
        EXPECT_EQ(action(32837)->isChecked(), c.move);
        EXPECT_EQ(action(32838)->isChecked(), c.hand);
        EXPECT_EQ(action(32846)->isEnabled(), c.undoOn);
        EXPECT_EQ(action(32847)->isEnabled(), c.redoOn);
        EXPECT_EQ(dlg->IsCommandEnabled(32846), c.undoOn);
        EXPECT_EQ(dlg->IsCommandEnabled(32847), c.redoOn);
        EXPECT_TRUE(action(32842)->isEnabled());
    }
}

TEST_F(UpdateRulesTest, PassRunsAfterCommandsAndInput)
{
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    QCoreApplication::processEvents();
    // A command that changes nothing the rules read still leaves the controls up to date.
    OpenDesign();
    item(1027)->setEnabled(false);
    ASSERT_TRUE(dlg->RunCommand(1010, false));
    EXPECT_TRUE(item(1027)->isEnabled());

    // A selection made on the canvas is picked up after the input that made it.
    Select({MakePhoto()});
    EXPECT_FALSE(item(1009)->isEnabled());
    usermouse::Send(usermouse::Action::Release, &dlg->m_view, QPoint(5, 5));
    QCoreApplication::processEvents();
    EXPECT_TRUE(item(1009)->isEnabled());
    EXPECT_TRUE(item(1100)->isEnabled());
}

TEST_F(UpdateRulesTest, NoDesignMeansOnlyThePhotoTabAndTheWizard)
{
    dlg->UpdateDialogControls();
    for (int id : {1009, 1012, 1027, 1028, 1045, 1046, 1047, 1078, 1190, 1296, 1303, 1326, 1100})
        EXPECT_FALSE(item(id)->isEnabled()) << id;
    EXPECT_TRUE(item(1010)->isEnabled());
    EXPECT_TRUE(item(1264)->isEnabled());
}
