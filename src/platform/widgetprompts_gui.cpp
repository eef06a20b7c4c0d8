#include "platform/widgetprompts_gui.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPushButton>

int WidgetPrompts::messageBox(QWidget* parent, const prompts::Message& message)
{
    QMessageBox box(parent);
    box.setWindowTitle(message.caption);
    box.setText(message.text);
    switch (message.icon) {
    case prompts::Error: box.setIcon(QMessageBox::Critical); break;
    case prompts::Question: box.setIcon(QMessageBox::Question); break;
    case prompts::Warning: box.setIcon(QMessageBox::Warning); break;
    case prompts::Information: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    struct Choice {
        const char* text;
        QMessageBox::ButtonRole role;
        int answer;
    };
    QList<Choice> choices;
    switch (message.buttons) {
    case prompts::OkCancel:
        choices = {{"确定", QMessageBox::AcceptRole, prompts::IdOk}, {"取消", QMessageBox::RejectRole, prompts::IdCancel}};
        break;
    case prompts::YesNoCancel:
        choices = {{"是", QMessageBox::YesRole, prompts::IdYes},
                   {"否", QMessageBox::NoRole, prompts::IdNo},
                   {"取消", QMessageBox::RejectRole, prompts::IdCancel}};
        break;
    case prompts::YesNo:
        choices = {{"是", QMessageBox::YesRole, prompts::IdYes}, {"否", QMessageBox::NoRole, prompts::IdNo}};
        break;
    default:
        choices = {{"确定", QMessageBox::AcceptRole, prompts::IdOk}};
        break;
    }
    QHash<QAbstractButton*, int> answers;
    for (const Choice& c : choices)
        answers.insert(box.addButton(QString::fromUtf8(c.text), c.role), c.answer);
    box.exec();
    // Closing the box without a button counts as its cancel (or only) button.
    const int fallback = choices.size() > 1 && message.buttons != prompts::YesNo ? prompts::IdCancel
                                                                                  : choices.last().answer;
    return answers.value(box.clickedButton(), fallback);
}

QStringList WidgetPrompts::file(QWidget* parent, const prompts::FileRequest& request)
{
    QFileDialog dialog(parent, request.caption, request.folder, request.filter);
    dialog.setDefaultSuffix(request.defaultSuffix);
    switch (request.kind) {
    case prompts::FileRequest::Open:
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case prompts::FileRequest::OpenMany:
        dialog.setFileMode(QFileDialog::ExistingFiles);
        break;
    case prompts::FileRequest::Save:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!request.fileName.isEmpty())
            dialog.selectFile(request.fileName);
        break;
    case prompts::FileRequest::Folder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

QColor WidgetPrompts::color(QWidget* parent, const QColor& initial)
{
    return QColorDialog::getColor(initial, parent);
}

bool WidgetPrompts::print(QWidget* parent, QPrinter& printer, bool properties)
{
    if (properties) {
        // The printer's own settings: paper, orientation and the queue's options.
        QPageSetupDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    return dialog.exec() == QDialog::Accepted;
}
