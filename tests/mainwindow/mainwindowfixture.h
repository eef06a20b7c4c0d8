#pragma once
// Shared pieces of the main-window tests: a main window whose canvas state (tool, undo and redo
// entries) the test chooses, an open design with a page and a selection, and photo and non-photo
// objects.

#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "app/talvorapp.h"
#include "document/albumobj.h"
#include "document/designobj.h"
#include "document/pageobj.h"
#include "mainwindow/talvordlg.h"
#include "mainwindow/webbrowser2.h"
#include "objects/drawobj.h"
#include "platform/profile.h"
#include "support/testsupport.h"
#include "support/usermouse.h"
#include "support/windowsandbox.h"
#include "workflows/dlgnewcover.h"

namespace mwtest {

// Stands for the photo class until the program's own one is linked in.
class TestPhotoObj : public CDrawObj {
public:
    static const RuntimeClass classTestPhotoObj;
    const RuntimeClass* GetRuntimeClass() const override { return &classTestPhotoObj; }
    static CObject* Create() { return new TestPhotoObj; }
};
inline const RuntimeClass TestPhotoObj::classTestPhotoObj = {"CDrawPhotoObj",
                                                             static_cast<int>(sizeof(TestPhotoObj)), 0,
                                                             &TestPhotoObj::Create, &CDrawObj::classCDrawObj};

/// Fills the page dialog's name, width and height edits (an empty string leaves an edit as it is)
/// and presses OK.
inline void FillPageDialog(CDlgNewCover* d, const QString& name, const QString& width, const QString& height)
{
    if (!name.isEmpty())
        qobject_cast<QLineEdit*>(d->GetDlgItem(1032))->setText(name);
    if (!width.isEmpty())
        qobject_cast<QLineEdit*>(d->GetDlgItem(1033))->setText(width);
    if (!height.isEmpty())
        qobject_cast<QLineEdit*>(d->GetDlgItem(1034))->setText(height);
    qobject_cast<QPushButton*>(d->GetDlgItem(1))->click();
}

/// Chooses command `command` of the menu of button `button` (open/save 1325: open 32854, save
/// 32855; print/export 1326) as a user does: a click on the button drops the menu down, a click on
/// the item chooses it.
inline void ChooseFromMenuButton(CTALVORDlg& dlg, int button, int command)
{
    QTest::qWait(20); // the idle update enables the buttons
    auto* b = qobject_cast<QPushButton*>(dlg.GetDlgItem(button));
    ASSERT_NE(b, nullptr) << button;
    ASSERT_TRUE(b->isVisible()) << button;
    ASSERT_TRUE(b->isEnabled()) << button;
    QMenu* menu = b->menu();
    ASSERT_NE(menu, nullptr) << button;
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions())
        if (action->data().toInt() == command)
            chosen = action;
    ASSERT_NE(chosen, nullptr) << "no menu item " << command;
    EXPECT_TRUE(chosen->isEnabled()) << command;
    ASSERT_TRUE(usermouse::Choose(b, chosen));
    EXPECT_FALSE(menu->isVisible());
}

/// Chooses a command of the open/save button's menu (open 32854, save 32855).
inline void ChooseOpenSaveCommand(CTALVORDlg& dlg, int command)
{
    ChooseFromMenuButton(dlg, 1325, command);
}

/// Right-clicks row `row` of the page list (scrolled into view first) and chooses `command` of the
/// page menu, as a user does.
inline void ChoosePageMenu(CTALVORDlg& dlg, int row, int command)
{
    auto* list = qobject_cast<QListWidget*>(dlg.GetDlgItem(1000));
    ASSERT_NE(list, nullptr);
    ASSERT_LT(row, list->count());
    list->scrollToItem(list->item(row));
    const QPoint at = list->visualItemRect(list->item(row)).center();
    usermouse::Send(usermouse::Action::Press, list->viewport(), at, Qt::RightButton);
    usermouse::Send(usermouse::Action::Release, list->viewport(), at, Qt::RightButton);
    QMenu* menu = dlg.Menu(147);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible());
    for (QAction* action : menu->actions()) {
        if (action->data().toInt() == command) {
            usermouse::Click(menu, action);
            EXPECT_FALSE(menu->isVisible());
            return;
        }
    }
    FAIL() << "no page menu item " << command;
}

/// Registers the stand-in photo class unless the program's own one is there.
inline void RegisterPhotoClass()
{
    if (!RuntimeClass::Find("CDrawPhotoObj"))
        RuntimeClass::Register(&TestPhotoObj::classTestPhotoObj);
}

/// A new photo object (the program's class when it is registered).
inline CDrawObj* MakePhoto()
{
    RegisterPhotoClass();
    return static_cast<CDrawObj*>(RuntimeClass::Find("CDrawPhotoObj")->CreateObject());
}

/// An object of another kind (text, seal ...).
inline CDrawObj* MakeOther()
{
    return new CDrawObj;
}

class TestDlg : public CTALVORDlg {
public:
    int tool = 0;
    int undo = 0;
    int redo = 0;

protected:
    int CanvasTool() const override { return tool; }
    int UndoEntries() const override { return undo; }
    int RedoEntries() const override { return redo; }
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterPhotoClass(); // the photo class must be known before anything asks for it
        dlg = std::make_unique<TestDlg>();
    }
    void TearDown() override { dlg.reset(); }

    /// Opens an empty design on the canvas, with one current page when `withPage`.
    void OpenDesign(bool withPage = true)
    {
        auto* design = new CDesignObj;
        auto* album = new CAlbumObj;
        design->m_pAlbum = album;
        design->m_name = QStringLiteral("测试设计");
        dlg->m_view.m_pDesign = design;
        dlg->m_view.m_pAlbum = album;
        if (withPage) {
            CPageObj* page = album->AddPage(QStringLiteral("p1"), 2000, 1000);
            dlg->m_view.m_pPage = page;
        }
    }
    /// Adds objects to the current page and selects them in this order.
    void Select(std::initializer_list<CDrawObj*> objects)
    {
        CPageObj* page = dlg->m_view.m_pPage;
        for (CDrawObj* o : objects) {
            page->m_listObjects.append(o);
            page->m_listSelected.append(o);
        }
    }

    template <class T = QWidget> T* item(int id) const { return qobject_cast<T*>(dlg->GetDlgItem(id)); }

    WindowSandbox m_sandbox;
    ScriptedPrompts prompts;
    std::unique_ptr<TestDlg> dlg;
};

} // namespace mwtest
