#pragma once
// The real message boxes that commands show while an object of this class lives, as a user meets
// them: each one is read (text, caption, icon) and closed by a click on its first button, so that
// a command run on the real dialogs never waits on one, and a test can tell how many came.

#include <QAbstractButton>
#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QString>
#include <QTimer>

#include "support/usermouse.h"

namespace realdialogs {

class MessageBoxes {
public:
    struct Shown {
        QString text;
        QString caption;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
    };

    MessageBoxes()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { AnswerVisible(); });
        m_timer.start();
    }
    MessageBoxes(const MessageBoxes&) = delete;
    MessageBoxes& operator=(const MessageBoxes&) = delete;

    /// The boxes shown so far, in order.
    const QList<Shown>& shown() const { return m_shown; }

private:
    void AnswerVisible()
    {
        if (m_answering)
            return; // a click's own event processing
        m_answering = true;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible())
                continue;
            m_shown.push_back({box->text(), box->windowTitle(), box->icon()});
            usermouse::Click(box->buttons().value(0));
        }
        m_answering = false;
    }

    QTimer m_timer;
    QList<Shown> m_shown;
    bool m_answering = false;
};

} // namespace realdialogs
