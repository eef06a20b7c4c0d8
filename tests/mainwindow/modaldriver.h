#pragma once
// Answers a modal dialog that a command is about to run: once a visible top-level widget of the
// class shows, the given function gets it (and typically fills it and clicks a button). Gives up
// after about four seconds so that a dialog that never came cannot block later tests.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace mwtest {

struct ModalAnswer {
    bool answered = false;
};

template <class T> std::shared_ptr<ModalAnswer> AnswerModal(std::function<void(T*)> fn)
{
    auto state = std::make_shared<ModalAnswer>();
    auto* timer = new QTimer;
    timer->setInterval(5);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, fn, state, ticks] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<T*>(w);
            if (dialog && dialog->isVisible()) {
                timer->stop();
                timer->deleteLater();
                state->answered = true;
                fn(dialog);
                return;
            }
        }
        if (++*ticks > 800) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
    return state;
}

} // namespace mwtest
