// The mouse reaches every control of the windows as the user sees them: the wizard on each step of
// both modes with its page in place, the kind chooser, the build progress, the page dialog, the
// template category dialogs and the fill and texture pickers. A control under another one fails,
// unless it is named below as covered by design.
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "panels/dlgfullstyle.h"
#include "panels/dlgpattern.h"
#include "support/controlreach.h"
#include "wizardfixture.h"
#include "workflows/dlgadditemleibie.h"
#include "workflows/dlgnewcover.h"
#include "workflows/dlgnewdlgcustom.h"
#include "workflows/dlgnewdsgbase.h"
#include "workflows/dlgsavecustom.h"
#include "workflows/dlgstatenewdsg.h"
#include "workflows/dlgtemplateopen.h"

namespace {

using namespace wiztest;

// The wizard's frame is the blank static whose rectangle is where the step's page is shown: the
// page lies over it.
const std::vector<usermouse::CoveredByDesign> kWizardByDesign = {
    {245, 1026, "the place of the pages; the page of the step lies over it"},
};

class ControlReach : public SampleLibraryTest {
protected:
    void TearDown() override { wizard.reset(); }

    void Open(int mode, const QString& kind = QString()) { OpenWizard(wizard, mode, kind, {1000, 700}); }
    /// Checks the step on show, then goes on to the next one (a template chosen, sizes typed).
    void CheckStepAndGoOn()
    {
        SCOPED_TRACE(wizard->m_nStep);
        ASSERT_NE(wizard->CurrentPage(), nullptr);
        EXPECT_EQ(usermouse::UnreachedControls(wizard.get(), kWizardByDesign), QStringList());
        if (wizard->CurrentPage() == &wizard->m_dlgLeibie) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !wizard->m_dlgLeibie.IsLoadingThumbnails(); }, 10000));
            ASSERT_GT(wizard->m_dlgLeibie.m_listTemplates->count(), 0);
            wizard->m_dlgLeibie.m_listTemplates->setCurrentRow(0);
        }
        if (auto* custom = dynamic_cast<CChildDlgNewDsgCustomSize*>(wizard->CurrentPage()))
            for (int id : {1035, 1036, 1033, 1034})
                qobject_cast<QLineEdit*>(custom->GetDlgItem(id))->setText(QStringLiteral("30"));
        wizard->OnNext();
    }

    ScriptedPrompts prompts;
    std::unique_ptr<CDlgNewDsgBase> wizard;
};

TEST_F(ControlReach, EveryWizardStepAsShown)
{
    const struct {
        int mode;
        const char* kind;
        int steps;
    } runs[] = {{0, "", 4}, {2, "album", 3}, {2, "photobook", 3}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.kind);
        Open(run.mode, QString::fromLatin1(run.kind));
        for (int step = 1; step <= run.steps; ++step) {
            ASSERT_EQ(wizard->m_nStep, step);
            CheckStepAndGoOn();
        }
        EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.value(0).text.toStdString();
    }
}

/// The window shown as it comes up (initialised by its own show or by the caller), then checked.
void ExpectAllReached(QWidget& window, bool maximised = false)
{
    SCOPED_TRACE(window.objectName().toStdString() + " " + window.windowTitle().toStdString());
    if (maximised)
        window.showMaximized();
    else
        window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(usermouse::UnreachedControls(&window), QStringList());
    window.hide();
}

TEST_F(ControlReach, TheOtherWorkflowWindowsAsShown)
{
    CDlgNewDlgCustom chooser;
    ExpectAllReached(chooser);
    CDlgStateNewDsg progress(nullptr);
    ExpectAllReached(progress);

    // The page dialog shows the spine for covers and the centre line for inner pages.
    for (const char* type : {"albumpage", "albumcover"}) {
        CDlgNewCover page;
        page.m_strPageType = QString::fromLatin1(type);
        ExpectAllReached(page);
    }

    CDlgTemplateOpen open;
    open.OnInitDialog();
    ExpectAllReached(open);
    CDlgSaveCustom save;
    save.OnInitDialog();
    ExpectAllReached(save);
    CDlgAddItemLeibie add;
    add.OnInitDialog();
    ExpectAllReached(add);

    CDlgFullStyle fill;
    fill.OnInitDialog();
    ExpectAllReached(fill);
    CDlgPattern textures;
    textures.OnInitDialog();
    ExpectAllReached(textures, true);
}

} // namespace
