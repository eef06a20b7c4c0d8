#pragma once
// Mouse input the way a user gives it: a point on the screen goes to whatever widget lies under it.
// The widget is found through the top-level window's own hit testing (QWidget::childAt), and the
// event is sent there, so a control hidden under another one cannot be clicked by a test either.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPoint>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <string>

namespace usermouse {

/// A short description of a widget for failure messages: class, object name, geometry.
inline std::string Describe(const QWidget* w)
{
    if (!w)
        return "(none)";
    const QRect g = w->geometry();
    return QStringLiteral("%1 \"%2\" at %3,%4 %5x%6")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
        .arg(g.x())
        .arg(g.y())
        .arg(g.width())
        .arg(g.height())
        .toStdString();
}

/// The widget that a click at `pos` (in the coordinates of the top-level `window`) reaches: the
/// deepest visible child under the point, or the window itself.
inline QWidget* WidgetAt(QWidget* window, QPoint pos)
{
    if (!window)
        return nullptr;
    QWidget* hit = window->childAt(pos);
    return hit ? hit : window;
}

/// The widget that a click on `target`'s local point `at` reaches.
inline QWidget* WidgetOver(QWidget* target, QPoint at)
{
    if (!target)
        return nullptr;
    QWidget* window = target->window();
    return WidgetAt(window, target->mapTo(window, at));
}

/// True when a click on `target`'s local point `at` reaches `target` or one of its children (a
/// list's viewport, a combo box's line edit).
inline bool Reaches(QWidget* target, QPoint at)
{
    QWidget* hit = WidgetOver(target, at);
    return hit && (hit == target || target->isAncestorOf(hit));
}

inline QPoint CentreOf(const QWidget* w) { return w->rect().center(); }

enum class Action { Click, DoubleClick, Press, Release, Move };

/// Sends one mouse action to the widget under `target`'s local point `at`, at that point in the
/// hit widget's coordinates. Returns the widget that received it. When `mustReach` is set, a point
/// covered by another widget is a test failure (the event still goes where the user's would).
inline QWidget* Send(Action action, QWidget* target, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                     Qt::KeyboardModifiers modifiers = {}, bool mustReach = true)
{
    if (!target) {
        ADD_FAILURE() << "no widget to click";
        return nullptr;
    }
    if (!target->isVisible())
        ADD_FAILURE() << "clicking a hidden widget: " << Describe(target);
    QWidget* window = target->window();
    const QPoint inWindow = target->mapTo(window, at);
    QWidget* hit = WidgetAt(window, inWindow);
    if (mustReach && hit != target && !target->isAncestorOf(hit))
        ADD_FAILURE() << "the point " << at.x() << "," << at.y() << " of " << Describe(target)
                      << " is covered by " << Describe(hit);
    // While a popup is up (a menu, a list of completions) it holds the mouse: the press goes to the
    // popup's window wherever it lands, and Qt's handling of popups decides what comes of it (as a
    // rule the popup closes and the press goes no further). The release goes to the window under
    // the pointer.
    QWidget* popup = QApplication::activePopupWidget();
    if (popup && action != Action::Move && action != Action::Release && hit != popup &&
        !popup->isAncestorOf(hit)) {
        const QPoint global = window->mapToGlobal(inWindow);
        QWindow* holder = popup->windowHandle();
        QTest::mousePress(holder, button, modifiers, holder->mapFromGlobal(global));
        if (action != Action::Press) {
            const QWidget* over = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : window;
            QWindow* under = over->windowHandle();
            QTest::mouseRelease(under, button, modifiers, under->mapFromGlobal(global));
        }
        if (QApplication::activePopupWidget() == popup) {
            ADD_FAILURE() << "a press outside left the popup up: " << Describe(popup);
            popup->close();
        }
        return popup;
    }
    const QPoint local = hit->mapFrom(window, inWindow);
    switch (action) {
    case Action::Click:
        QTest::mouseClick(hit, button, modifiers, local);
        break;
    case Action::DoubleClick:
        // A user's double click is a click followed by a second press that the system reports as
        // a double click.
        QTest::mouseClick(hit, button, modifiers, local);
        QTest::mouseDClick(hit, button, modifiers, local);
        break;
    case Action::Press:
        QTest::mousePress(hit, button, modifiers, local);
        break;
    case Action::Release:
        QTest::mouseRelease(hit, button, modifiers, local);
        break;
    case Action::Move:
        QTest::mouseMove(hit, local);
        break;
    }
    return hit;
}

/// Turns the mouse wheel by `delta` (eighths of a degree, 120 a notch; positive away from the user)
/// over `target`'s local point `at`: the event goes to the widget under the point. Returns that
/// widget.
inline QWidget* Wheel(QWidget* target, QPoint at, int delta)
{
    if (!target || !target->isVisible()) {
        ADD_FAILURE() << "turning the wheel over a hidden widget: " << Describe(target);
        return nullptr;
    }
    QWidget* window = target->window();
    const QPoint inWindow = target->mapTo(window, at);
    QWidget* hit = WidgetAt(window, inWindow);
    const QPointF local = hit->mapFrom(window, inWindow);
    QWheelEvent event(local, hit->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(hit, &event);
    return hit;
}

/// Clicks `target` at its local point `at` (its centre by default) as a user does.
inline QWidget* Click(QWidget* target, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers modifiers = {})
{
    return Send(Action::Click, target, at, button, modifiers);
}
inline QWidget* Click(QWidget* target) { return target ? Click(target, CentreOf(target)) : Send(Action::Click, target, {}); }

/// Double-clicks `target` at its local point `at` as a user does.
inline QWidget* DoubleClick(QWidget* target, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    return Send(Action::DoubleClick, target, at, button);
}

/// Drags from `target`'s local point `from` to `to`: the press goes to the widget under `from`,
/// which, as the mouse grabber, also gets the moves and the release. Returns that widget.
inline QWidget* Drag(QWidget* target, QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton,
                     int steps = 4)
{
    QWidget* grabber = Send(Action::Press, target, from, button);
    if (!grabber)
        return nullptr;
    const QPoint start = grabber->mapFrom(target->window(), target->mapTo(target->window(), from));
    const QPoint end = grabber->mapFrom(target->window(), target->mapTo(target->window(), to));
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(grabber, start + (end - start) * i / steps);
    QTest::mouseRelease(grabber, button, {}, end);
    return grabber;
}

/// Chooses entry `index` of a combo box as a user does: a click on the box (on its arrow when the
/// box has an edit field) opens the list, a click on the entry chooses it. Returns whether the
/// entry became the current one.
inline bool Choose(QComboBox* combo, int index)
{
    if (!combo || index < 0 || index >= combo->count()) {
        ADD_FAILURE() << "no entry " << index << " to choose in " << Describe(combo);
        return false;
    }
    QPoint at = CentreOf(combo);
    if (const QLineEdit* edit = combo->lineEdit())
        at.setX((edit->geometry().right() + combo->width()) / 2);
    Click(combo, at);
    QAbstractItemView* list = combo->view();
    if (!QTest::qWaitFor([list] { return list->isVisible(); })) {
        ADD_FAILURE() << "the list of " << Describe(combo) << " did not open";
        return false;
    }
    const QModelIndex entry = combo->model()->index(index, combo->modelColumn(), combo->rootModelIndex());
    list->scrollTo(entry);
    // The list takes no click in the time of a double click after opening (a press that opened it
    // and a release over it would choose at once); the user's second click comes later.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    Click(list->viewport(), list->visualRect(entry).center());
    (void)QTest::qWaitFor([list] { return !list->isVisible(); }, 1000);
    return combo->currentIndex() == index;
}

/// Clicks item `action` of a menu that is down.
inline QWidget* Click(QMenu* menu, QAction* action)
{
    if (!menu || !action || !menu->isVisible()) {
        ADD_FAILURE() << "no menu down to choose from: " << Describe(menu);
        return nullptr;
    }
    return Click(static_cast<QWidget*>(menu), menu->actionGeometry(action).center());
}

/// Chooses the item named `name` (its object name) of the context menu that a right click on
/// `target` at its local point `at` opens, as a user does. Returns whether the menu opened and the
/// item was there, enabled and clicked.
inline bool ChooseFromContextMenu(QWidget* target, QPoint at, const QString& name)
{
    Click(target, at, Qt::RightButton);
    QMenu* menu = nullptr;
    for (QMenu* m : target->findChildren<QMenu*>())
        if (m->isVisible())
            menu = m;
    if (!menu) {
        ADD_FAILURE() << "no context menu opened on " << Describe(target);
        return false;
    }
    QAction* action = menu->findChild<QAction*>(name);
    if (!action || !action->isEnabled()) {
        ADD_FAILURE() << "no enabled item " << name.toStdString() << " in the context menu of " << Describe(target);
        menu->close();
        return false;
    }
    Click(menu, action);
    QCoreApplication::processEvents();
    return true;
}

/// Chooses item `action` of the menu of push button `button` as a user does: a click on the
/// button drops the menu down (and waits in it), a click on the item chooses it. Returns whether
/// the menu came down and the item was clicked.
inline bool Choose(QPushButton* button, QAction* action)
{
    QMenu* menu = button ? button->menu() : nullptr;
    if (!menu || !action) {
        ADD_FAILURE() << "no menu item to choose on " << Describe(button);
        return false;
    }
    bool clicked = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!menu->isVisible())
            return;
        poll.stop();
        clicked = true;
        Click(menu, action);
    });
    poll.start();
    Click(button);
    if (!clicked)
        ADD_FAILURE() << "the menu of " << Describe(button) << " did not drop down";
    return clicked;
}

} // namespace usermouse
