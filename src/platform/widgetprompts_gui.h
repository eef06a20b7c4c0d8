#pragma once
// The real dialogs behind the prompts layer: message boxes, file and folder dialogs, colour dialog.

#include <QHash>

#include <memory>

#include "platform/prompts.h"

class QAbstractButton;
class QFileDialog;
class QMessageBox;

class WidgetPrompts : public prompts::Answerer {
public:
    int messageBox(QWidget* parent, const prompts::Message& message) override;
    QStringList file(QWidget* parent, const prompts::FileRequest& request) override;
    QColor color(QWidget* parent, const QColor& initial) override;
    bool print(QWidget* parent, QPrinter& printer, bool properties) override;

    /// The message box for `message`, not yet shown: Chinese buttons, and wide enough for its
    /// caption and the title bar's icon and buttons. `answers` receives each button's answer.
    static std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, const prompts::Message& message,
                                                       QHash<QAbstractButton*, int>* answers);
    /// The file or folder dialog for `request`, not yet shown: large enough that its detail view
    /// shows every column (name, size, type, date) without cutting them.
    static std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, const prompts::FileRequest& request);
    /// The width in pixels a window needs for `caption` in its title bar, with the title bar's
    /// icon and buttons.
    static int TitleBarWidth(const QString& caption);
};
