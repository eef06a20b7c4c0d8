// The main window's command map, its idle update rules and its accelerators.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QMenu>
#include <QPushButton>

#include <map>

#include "app/talvorapp.h"
#include "document/pageobj.h"
#include "mainwindow/talvordlg.h"
#include "objects/drawobj.h"
#include "platform/dialogtemplate_gui.h"
#include "res/dialogresource.h"

namespace {

using Handler = void (CTALVORDlg::*)();

// Maps each command id, a control of the template or a menu item, to its handler; a button and its
// menu item often share one handler. The function-local static is built once on first use.
// HasCommandHandler and RunCommand both look ids up here, and the update pass disables plain
// buttons and menu items whose id is not listed and has no update rule.
const std::map<int, Handler>& commandMap()
{
    static const std::map<int, Handler> map = {
        {1010, &CTALVORDlg::OnTabPhoto},
        {1009, &CTALVORDlg::OnTabMasks},
        {1012, &CTALVORDlg::OnTabBorder},
        {1027, &CTALVORDlg::OnTabSeal},
        {1028, &CTALVORDlg::OnTabBack},
        {1045, &CTALVORDlg::OnTabAdjust},
        {1046, &CTALVORDlg::OnTabColor},
        {1047, &CTALVORDlg::OnTabShadow},
        {1078, &CTALVORDlg::OnTabText},
        {1190, &CTALVORDlg::OnTabFont},
        {1296, &CTALVORDlg::OnTabTemplate},
        {1410, &CTALVORDlg::OnSealKindSeal},
        {1411, &CTALVORDlg::OnSealKindMonth},
        {1412, &CTALVORDlg::OnSealKindYear},
        {1413, &CTALVORDlg::OnSealKindMonthBack},
        {1021, &CTALVORDlg::OnDeleteMask},
        {1022, &CTALVORDlg::OnDeleteBorder},
        {1023, &CTALVORDlg::OnDeleteBackground},
        {1097, &CTALVORDlg::OnDeleteSelection},
        {32842, &CTALVORDlg::OnDeleteSelectionMenu},
        {1100, &CTALVORDlg::OnCrop},
        {1112, &CTALVORDlg::OnMoveTool},
        {32837, &CTALVORDlg::OnMoveTool},
        {1113, &CTALVORDlg::OnHandTool},
        {32838, &CTALVORDlg::OnHandTool},
        {1114, &CTALVORDlg::OnZoomIn},
        {32839, &CTALVORDlg::OnZoomIn},
        {1115, &CTALVORDlg::OnZoomOut},
        {32840, &CTALVORDlg::OnZoomOut},
        {1116, &CTALVORDlg::OnFitScreen},
        {32841, &CTALVORDlg::OnFitScreen},
        {1162, &CTALVORDlg::OnBringForward},
        {32843, &CTALVORDlg::OnBringForward},
        {1173, &CTALVORDlg::OnSendBackward},
        {32844, &CTALVORDlg::OnSendBackward},
        {32845, &CTALVORDlg::OnToggleCenterLine},
        {1148, &CTALVORDlg::OnShowCenterLine},
        {1120, &CTALVORDlg::OnUndo},
        {32846, &CTALVORDlg::OnUndo},
        {1121, &CTALVORDlg::OnRedo},
        {32847, &CTALVORDlg::OnRedo},
        {1163, &CTALVORDlg::OnHelp},
        {1264, &CTALVORDlg::OnNewDesign},
        {32854, &CTALVORDlg::OnOpenDesign},
        {32855, &CTALVORDlg::OnSaveDesign},
        {1020, &CTALVORDlg::OnSaveAsTemplate},
        {32858, &CTALVORDlg::OnLayoutPrint},
        {32861, &CTALVORDlg::OnPrintAll},
        {32859, &CTALVORDlg::OnExportAll},
        {1303, &CTALVORDlg::OnAddInnerPage},
        // The page list's menu; these were the application object's commands.
        {32773, &CTALVORDlg::OnPageDelete},
        {32775, &CTALVORDlg::OnPageProperties},
        {32777, &CTALVORDlg::OnPageExport},
        {32779, &CTALVORDlg::OnPagePrint},
        {32786, &CTALVORDlg::OnPageShow},
        {16, &CTALVORDlg::OnAbout},
    };
    return map;
}

using Tri = CTALVORDlg::Tri;

// Turns a condition into On or Off, never Keep, so a rule built from it always sets that state.
Tri tri(bool on)
{
    return on ? Tri::On : Tri::Off;
}

} // namespace

bool CTALVORDlg::HasCommandHandler(int id)
{
    return commandMap().count(id) != 0;
}

int CTALVORDlg::CanvasTool() const
{
    return m_view.m_nTool;
}

int CTALVORDlg::UndoEntries() const
{
    return static_cast<int>(m_view.m_undo.m_undoList.size());
}

int CTALVORDlg::RedoEntries() const
{
    return static_cast<int>(m_view.m_undo.m_redoList.size());
}

// Takes one snapshot for a whole update pass. photoFirst reads the first selected object only
// after design, page and selection are known to be there. The tool and the undo and redo counts
// come through the virtual getters, so a subclass can supply them without a canvas.
CTALVORDlg::UiState CTALVORDlg::CurrentUiState() const
{
    UiState s;
    s.designOpen = m_view.m_pAlbum != nullptr;
    s.hasPage = m_view.m_pPage != nullptr;
    s.cropping = theApp.m_bCropMode != 0;
    const QList<CDrawObj*> selection = Selection();
    s.selection = !selection.isEmpty();
    s.photoFirst = s.designOpen && s.hasPage && s.selection && selection.first()->IsPhotoObject();
    s.curPanel = m_nCurPanel;
    s.sealMode = m_nSealMode;
    s.tool = CanvasTool();
    s.undoEntries = UndoEntries();
    s.redoEntries = RedoEntries();
    return s;
}

// Resets `u` to all Keep first, so a rule sets only the states it names. Returning true means the
// id has an update handler, even one that changes nothing; the caller then skips its own fallback
// for that id.
bool CTALVORDlg::UpdateRule(int id, const UiState& s, ControlUpdate& u)
{
    u = ControlUpdate();
    const Tri notCropping = tri(!s.cropping);
    // Rules that look at the page's selection keep their state while a design has no current page.
    const bool pageMissing = s.designOpen && !s.hasPage && !s.cropping;
    // With a design open but no current page and no crop, a rule wrapped here yields Keep. The
    // control keeps whatever state the last pass gave it rather than being disabled.
    auto needsPage = [&](bool rule) { return pageMissing ? Tri::Keep : tri(rule); };

    switch (id) {
    case 1010:
        u.checked = tri(s.curPanel == 0);
        u.visible = notCropping;
        return true;
    case 1009:
    case 1012:
        u.enabled = needsPage(!s.cropping && s.photoFirst);
        u.checked = tri(s.curPanel == (id == 1009 ? 1 : 2));
        u.visible = notCropping;
        return true;
    case 1027:
    case 1028:
    case 1078:
    case 1190: {
        // Tab ids to panel indices: 1027 is 3, 1028 is 4, 1078 is 8 and 1190 is 9.
        const int panel = id == 1027 ? 3 : id == 1028 ? 4 : id == 1078 ? 8 : 9;
        u.enabled = tri(s.designOpen);
        u.checked = tri(s.curPanel == panel);
        u.visible = notCropping;
        return true;
    }
    case 1045:
    case 1046:
    case 1047:
        u.enabled = needsPage(s.designOpen && !s.cropping && s.selection);
        // The three tabs are consecutive: 1045 is panel 5, 1046 is 6 and 1047 is 7.
        u.checked = tri(s.curPanel == 5 + (id - 1045));
        u.visible = notCropping;
        return true;
    case 1296:
        u.enabled = tri(s.designOpen && !s.cropping);
        u.checked = tri(s.curPanel == 10);
        u.visible = notCropping;
        return true;
    case 1410:
    case 1411:
    case 1412:
    case 1413:
        // The kinds of the decoration slot, shown above its panel.
        u.enabled = tri(s.designOpen);
        // Kind buttons 1410 to 1413 map to seal modes 0 to 3; for example 1412 is checked when
        // m_nSealMode is 2.
        u.checked = tri(s.sealMode == id - 1410);
        u.visible = tri(!s.cropping && s.curPanel == 3);
        return true;
    case 1021:
    case 1022:
        u.enabled = needsPage(!s.cropping && s.photoFirst);
        u.visible = notCropping;
        return true;
    case 1023:
        u.enabled = tri(s.designOpen);
        u.visible = notCropping;
        return true;
    case 1100:
        // While cropping the button stays enabled so the crop can be finished. Outside crop mode
        // it is enabled only when the first selected object is a photo.
        u.enabled = needsPage(s.designOpen && (s.cropping || s.photoFirst));
        return true;
    case 1264:
        u.enabled = notCropping;
        u.visible = notCropping;
        return true;
    case 1326:
        u.enabled = tri(s.designOpen);
        u.visible = notCropping;
        return true;
    case 1303:
        u.enabled = tri(s.designOpen && !s.cropping);
        u.visible = notCropping;
        return true;
    case 1112:
    case 32837:
        u.checked = tri(s.tool == 0);
        return true;
    case 1113:
    case 32838:
        u.checked = tri(s.tool == 1);
        return true;
    case 1120:
    case 32846:
        // Undo is enabled only above one entry: with exactly one, the button and menu item are
        // disabled. Redo is enabled from a single entry.
        u.enabled = tri(s.undoEntries > 1);
        return true;
    case 1121:
    case 32847:
        u.enabled = tri(s.redoEntries >= 1);
        return true;
    case 1097:
    case 1114:
    case 1115:
    case 1116:
    case 1162:
    case 1173:
    case 1020:
    case 1325:
        // These ids return true with nothing set, so the push-button fallback in the update pass
        // never changes them. For these buttons the enabled state is whatever was last set
        // elsewhere.
        return true; // an update handler that changes nothing
    default:
        return false;
    }
}

// A checked state reaches only checkable buttons; other widgets ignore it.
void CTALVORDlg::ApplyUpdate(QWidget* widget, const ControlUpdate& u)
{
    if (u.enabled != Tri::Keep)
        widget->setEnabled(u.enabled == Tri::On);
    if (u.checked != Tri::Keep)
        if (auto* button = qobject_cast<QAbstractButton*>(widget); button && button->isCheckable())
            button->setChecked(u.checked == Tri::On);
    if (u.visible != Tri::Keep)
        widget->setVisible(u.visible == Tri::On);
}

// A checked state makes the action checkable before it is set. Visibility is not applied to menu
// actions.
void CTALVORDlg::ApplyUpdate(QAction* action, const ControlUpdate& u)
{
    if (u.enabled != Tri::Keep)
        action->setEnabled(u.enabled == Tri::On);
    if (u.checked != Tri::Keep) {
        action->setCheckable(true);
        action->setChecked(u.checked == Tri::On);
    }
}

// A linear search over the direct actions of each menu in m_menus, in list order; the first action
// whose data equals `id` wins. An action without integer data reads as 0.
QAction* CTALVORDlg::FindAction(int id) const
{
    for (QMenu* menu : m_menus)
        for (QAction* action : menu->actions())
            if (action->data().toInt() == id)
                return action;
    return nullptr;
}

// The pending flag is cleared first, so input arriving during or after this pass can queue a new
// one. The pass stops when there is no template or the window is being destroyed. Template
// controls are visited first, then every menu action.
void CTALVORDlg::UpdateDialogControls()
{
    m_bUpdatePending = false;
    if (!m_pTemplate || m_bDestroying)
        return;
    const UiState state = CurrentUiState();
    ControlUpdate update;
    for (const res::ControlResource& c : m_pTemplate->resource().controls) {
        QWidget* widget = GetDlgItem(c.id);
        if (UpdateRule(c.id, state, update)) {
            ApplyUpdate(widget, update);
            continue;
        }
        // A plain push button without an update handler is enabled exactly when its command is
        // handled.
        auto* button = qobject_cast<QPushButton*>(widget);
        // Checkable buttons and buttons that open a menu are left as they are.
        if (button && !button->isCheckable() && !button->menu())
            button->setEnabled(HasCommandHandler(c.id));
    }
    for (QMenu* menu : std::as_const(m_menus)) {
        for (QAction* action : menu->actions()) {
            const int id = action->data().toInt();
            // Separators and actions without a command id carry 0 and are skipped.
            if (!id)
                continue;
            if (UpdateRule(id, state, update))
                ApplyUpdate(action, update);
            else
                action->setEnabled(HasCommandHandler(id));
        }
    }
}

// Decides in this order: an explicit enabled state from the update rule; false when no handler
// exists; then the control's current enabled state; then the menu action's; otherwise true. For
// 1114 the rule keeps the state and a handler exists, so the zoom-in button's own enabled state
// decides.
bool CTALVORDlg::IsCommandEnabled(int id)
{
    ControlUpdate update;
    if (UpdateRule(id, CurrentUiState(), update) && update.enabled != Tri::Keep)
        return update.enabled == Tri::On;
    if (!HasCommandHandler(id))
        return false;
    if (QWidget* widget = GetDlgItem(id))
        return widget->isEnabled();
    if (QAction* action = FindAction(id))
        return action->isEnabled();
    return true;
}

// An unknown id never runs. After the handler runs, the signal is sent and a full update pass runs
// at once, so controls reflect the command's effect before control returns.
bool CTALVORDlg::RunCommand(int id, bool checkEnabled)
{
    const auto it = commandMap().find(id);
    if (it == commandMap().end())
        return false;
    if (checkEnabled && !IsCommandEnabled(id))
        return false;
    (this->*(it->second))();
    emit commandRun(id);
    UpdateDialogControls();
    return true;
}

// Coalesces updates: at most one queued pass waits in the event loop at a time, however many
// inputs arrive before it runs.
void CTALVORDlg::ScheduleUpdate()
{
    if (m_bUpdatePending)
        return;
    m_bUpdatePending = true;
    QMetaObject::invokeMethod(this, &CTALVORDlg::UpdateDialogControls, Qt::QueuedConnection);
}

// Only key presses, key releases, mouse-button releases and wheel events on widgets of this window
// are looked at. Everything else passes through untouched.
bool CTALVORDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (m_bDestroying || !watched->isWidgetType())
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::MouseButtonRelease &&
        type != QEvent::Wheel)
        return false;
    if (static_cast<QWidget*>(watched)->window() != this)
        return false;
    // A right-button release on the page list's viewport opens the page menu at the list position.
    // The event is not consumed, so the list still handles it.
    if (type == QEvent::MouseButtonRelease && m_listPages && watched == m_listPages->viewport()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            OnPageListRClick(mouse->position().toPoint());
            UpdateDialogControls();
        }
    }
    if (type == QEvent::KeyPress) {
        // Accelerators come before any control sees the key, and are consumed even when their
        // command is disabled.
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is dropped so a keypad key matches the same accelerator as its
        // main-keyboard twin. Other modifiers must match exactly, so Ctrl+Shift+Z does not trigger
        // a Ctrl+Z entry.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        for (const res::AcceleratorResource& accel : res::accelerators(263)) {
            if (key->key() == accel.key && modifiers == accel.modifiers) {
                RunCommand(accel.command, true);
                return true;
            }
        }
    }
    // The controls' states follow what the input did once it has been handled.
    ScheduleUpdate();
    // Returning false lets the watched widget handle every event that is not an accelerator.
    return false;
}
