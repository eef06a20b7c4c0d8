// The mouse reaches every control of the main window as the user sees it: each side panel (and
// each kind of the decoration slot) placed in its column, over a design with a selected photo; and
// of the start window and the information box.
#include <QTest>

#include "mainwindow/dlgabout.h"
#include "mainwindow/dlgfirstwindow.h"
#include "mainwindowfixture.h"
#include "support/controlreach.h"

using namespace mwtest;

using MainWindowReach = MainWindowTest;

TEST_F(MainWindowReach, EveryPanelAsShown)
{
    OpenDesign();
    Select({MakePhoto()});
    dlg->resize(1400, 900);
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    for (int panel = 0; panel < CTALVORDlg::kPanelCount; ++panel) {
        for (int sealMode = 0; sealMode < (panel == 3 ? 4 : 1); ++sealMode) {
            SCOPED_TRACE(testing::Message() << "panel " << panel << " kind " << sealMode);
            dlg->m_nCurPanel = panel;
            dlg->m_nSealMode = sealMode;
            dlg->ShowPanel();
            dlg->UpdateDialogControls();
            ASSERT_TRUE(dlg->ShownPanel()->isVisible());
            EXPECT_EQ(usermouse::UnreachedControls(dlg.get()), QStringList());
        }
    }
}

TEST_F(MainWindowReach, TheStartWindowAndTheInformationBox)
{
    TempInstall install;
    CDlgFirstWindow start;
    CDlgAbout about;
    for (QDialog* window : std::initializer_list<QDialog*>{&start, &about}) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_EQ(usermouse::UnreachedControls(window), QStringList());
        window->hide();
    }
}
