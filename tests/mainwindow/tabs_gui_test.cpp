// The tab commands: which panel each chooses, what each refuses with, and when crop mode is left.
#include <QPushButton>

#include "mainwindowfixture.h"

using namespace mwtest;

namespace {

// The state built before each command. EmptySelection opens a design and selects nothing.
// PhotoFirst and OtherFirst select a photo and another object in opposite orders.
// DesignWithoutPage calls OpenDesign(false), which leaves the design without a current page.
enum Setup { NoDesign, EmptySelection, PhotoFirst, OtherFirst, DesignWithoutPage };

// One row of kCases. The message is compared with prompts.messages[0] together with the fixed
// caption, icon and button, and the panel is the value m_nCurPanel must hold afterwards.
struct TabCase {
    const char* name;
    Setup setup;
    bool cropDown; // crop button checked before the tab
    int tab;
    const char16_t* message; // empty: none
    int panel;               // panel after the command
    // This is the size of prompts.messages at the moment the crop button emits clicked. For
    // example, 1 means the click came after the one message, and 0 means it came before.
    int clickAfterMessages;  // crop button clicked after this many messages; -1 not clicked
};

// Every case starts on panel 6, so a refused command expects 6 and differs from an accepted colour
// command only by its message. For example, "colour, photo first" also ends on 6, but with no
// message.
const TabCase kCases[] = {
    {"photo without design", NoDesign, false, 1010, u"", 0, -1},
    {"masks without design", NoDesign, false, 1009, u"无法执行指定操作!", 6, -1},
    {"border without design", NoDesign, false, 1012, u"无法执行指定操作!", 6, -1},
    {"seal without design", NoDesign, false, 1027, u"无法执行指定操作!", 6, -1},
    {"back without design", NoDesign, false, 1028, u"无法执行指定操作!", 6, -1},
    {"effect without design", NoDesign, false, 1045, u"无法执行指定操作!", 6, -1},
    {"colour without design", NoDesign, false, 1046, u"无法执行指定操作!", 6, -1},
    {"shadow without design", NoDesign, false, 1047, u"无法执行指定操作!", 6, -1},
    {"text without design", NoDesign, false, 1078, u"无法执行指定操作!", 6, -1},
    {"word-art without design", NoDesign, false, 1190, u"无法执行指定操作!", 6, -1},
    {"template without design", NoDesign, false, 1296, u"无法执行指定操作!", 6, -1},
    {"seal", EmptySelection, false, 1027, u"", 3, -1},
    {"back", EmptySelection, false, 1028, u"", 4, -1},
    {"text", EmptySelection, false, 1078, u"", 8, -1},
    {"word-art", EmptySelection, false, 1190, u"", 9, -1},
    {"template", EmptySelection, false, 1296, u"", 10, -1},
    {"masks, nothing selected", EmptySelection, false, 1009, u"请选择照片!", 6, -1},
    {"border, nothing selected", EmptySelection, false, 1012, u"请选择照片!", 6, -1},
    {"effect, nothing selected", EmptySelection, false, 1045, u"请选择对象!", 6, -1},
    {"colour, nothing selected", EmptySelection, false, 1046, u"请选择对象!", 6, -1},
    {"shadow, nothing selected", EmptySelection, false, 1047, u"请选择对象!", 6, -1},
    {"masks, photo first", PhotoFirst, false, 1009, u"", 1, -1},
    {"border, photo first", PhotoFirst, false, 1012, u"", 2, -1},
    {"effect, photo first", PhotoFirst, false, 1045, u"", 5, -1},
    {"colour, photo first", PhotoFirst, false, 1046, u"", 6, -1},
    {"shadow, photo first", PhotoFirst, false, 1047, u"", 7, -1},
    // Only the first selected object counts.
    {"masks, text then photo", OtherFirst, false, 1009, u"请选择照片!", 6, -1},
    {"border, text then photo", OtherFirst, false, 1012, u"请选择照片!", 6, -1},
    {"effect, text then photo", OtherFirst, false, 1045, u"", 5, -1},
    // Crop mode is left after the message when nothing is selected, before it otherwise.
    {"masks, nothing selected, cropping", EmptySelection, true, 1009, u"请选择照片!", 6, 1},
    {"border, text first, cropping", OtherFirst, true, 1012, u"请选择照片!", 6, 0},
    {"shadow, nothing selected, cropping", EmptySelection, true, 1047, u"请选择对象!", 6, 1},
    {"masks, photo first, cropping", PhotoFirst, true, 1009, u"", 1, -1},
    // A design whose current page is missing has no selection.
    {"masks without a page", DesignWithoutPage, false, 1009, u"请选择照片!", 6, -1},
    {"effect without a page", DesignWithoutPage, false, 1045, u"请选择对象!", 6, -1},
};

} // namespace

using TabsTest = MainWindowTest;

TEST_F(TabsTest, PanelMessageAndCropState)
{
    for (const TabCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // The old dialog goes before the new one is built. The crop mode lives on theApp and would
        // otherwise carry over from a previous case.
        dlg.reset();
        theApp.m_bCropMode = 0;
        dlg = std::make_unique<TestDlg>();
        prompts.messages.clear();
        switch (c.setup) {
        case NoDesign:
            break;
        case EmptySelection:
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
        case DesignWithoutPage:
            OpenDesign(false);
            break;
        }
        dlg->m_nCurPanel = 6;
        dlg->ShowPanel();
        auto* crop = item<QPushButton>(1100);
        if (c.cropDown) {
            theApp.m_bCropMode = 1;
            crop->setChecked(true);
            // This runs the idle enabling rules against the checked button and m_bCropMode = 1.
            // The assertion makes sure a click from the command can actually reach the button.
            dlg->UpdateDialogControls();
            ASSERT_TRUE(crop->isEnabled());
        }
        int clickedAfter = -1;
        // The connection has the dialog as its context, so it ends when dlg is reset for the next
        // case. The lambda can therefore never write a clickedAfter that has gone out of scope.
        QObject::connect(crop, &QPushButton::clicked, dlg.get(),
                         [&] { clickedAfter = static_cast<int>(prompts.messages.size()); });

        // The command as its button gives it (the idle rules may have disabled the button).
        ASSERT_TRUE(dlg->RunCommand(c.tab, false));

        // An empty u"" literal gives an empty QString, which means no message at all is allowed.
        const QString message = QString::fromUtf16(c.message);
        if (message.isEmpty()) {
            EXPECT_TRUE(prompts.messages.isEmpty());
        } else {
            // ASSERT here returns from the whole test, so the cases after a failing row are not
            // run.
            ASSERT_EQ(prompts.messages.size(), 1);
            EXPECT_EQ(prompts.messages[0].text, message);
            EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("Information!"));
            EXPECT_EQ(prompts.messages[0].icon, prompts::Information);
            EXPECT_EQ(prompts.messages[0].buttons, prompts::Ok);
        }
        EXPECT_EQ(dlg->m_nCurPanel, c.panel);
        EXPECT_FALSE(dlg->Panel(c.panel)->isHidden());
        EXPECT_EQ(clickedAfter, c.clickAfterMessages);
        // The crop button is checkable, so a click from the command unchecks it. It stays checked
        // only when it started down and was never clicked.
        EXPECT_EQ(crop->isChecked(), c.cropDown && c.clickAfterMessages < 0);
    }
}
