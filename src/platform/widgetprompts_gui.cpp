#include "platform/widgetprompts_gui.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <QTreeView>

namespace {

// Qt's file list writes sizes and dates in the system's locale, which need not be the interface's:
// here they are written in Chinese, as the rest of the dialog is.
class ChineseFileDetails : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        constexpr int kSizeColumn = 1, kDateColumn = 3;
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || (index.column() != kSizeColumn && index.column() != kDateColumn))
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        const QLocale chinese(QLocale::Chinese, QLocale::China);
        if (index.column() == kDateColumn)
            return chinese.toString(files->lastModified(source), QLocale::ShortFormat);
        // Folders show no size, as in Qt's own list.
        return files->isDir(source) ? QString() : chinese.formattedDataSize(files->size(source));
    }
};

// A file dialog's size when it opens, in pixels: room for the side bar and for the detail view's
// four columns, within the screen.
constexpr int kFileDialogWidth = 960;
constexpr int kFileDialogHeight = 600;

} // namespace

int WidgetPrompts::TitleBarWidth(const QString& caption)
{
    // Window managers commonly set titles in a bold face; the icon and up to three buttons take
    // about a title bar's height each, and the frame a little more.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const int bar = std::max(QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight), 20);
    return QFontMetrics(font).horizontalAdvance(caption) + 4 * bar + 16;
}

std::unique_ptr<QMessageBox> WidgetPrompts::MakeMessageBox(QWidget* parent, const prompts::Message& message,
                                                           QHash<QAbstractButton*, int>* answers)
{
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(message.caption);
    box->setText(message.text);
    switch (message.icon) {
    case prompts::Error:
        box->setIcon(QMessageBox::Critical);
        break;
    case prompts::Question:
        box->setIcon(QMessageBox::Question);
        break;
    case prompts::Warning:
        box->setIcon(QMessageBox::Warning);
        break;
    case prompts::Information:
        box->setIcon(QMessageBox::Information);
        break;
    default:
        box->setIcon(QMessageBox::NoIcon);
        break;
    }
    struct Choice {
        const char* text;
        QMessageBox::ButtonRole role;
        int answer;
    };
    QList<Choice> choices;
    switch (message.buttons) {
    case prompts::OkCancel:
        choices = {{"确定", QMessageBox::AcceptRole, prompts::IdOk},
                   {"取消", QMessageBox::RejectRole, prompts::IdCancel}};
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
    for (const Choice& c : choices)
        answers->insert(box->addButton(QString::fromUtf8(c.text), c.role), c.answer);
    // The box sizes itself to its text and buttons; a short text under a long caption would leave
    // the caption cut in the title bar. A spacer across the box's grid holds it wide enough.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(TitleBarWidth(message.caption), 0, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    return box;
}

int WidgetPrompts::messageBox(QWidget* parent, const prompts::Message& message)
{
    QHash<QAbstractButton*, int> answers;
    const std::unique_ptr<QMessageBox> box = MakeMessageBox(parent, message, &answers);
    box->exec();
    // Closing the box without a button counts as its cancel (or only) button.
    const int fallback = message.buttons == prompts::OkCancel || message.buttons == prompts::YesNoCancel
                             ? prompts::IdCancel
                         : message.buttons == prompts::YesNo ? prompts::IdNo
                                                             : prompts::IdOk;
    return answers.value(box->clickedButton(), fallback);
}

std::unique_ptr<QFileDialog> WidgetPrompts::MakeFileDialog(QWidget* parent,
                                                           const prompts::FileRequest& request)
{
    auto dialog = std::make_unique<QFileDialog>(parent, request.caption, request.folder, request.filter);
    dialog->setDefaultSuffix(request.defaultSuffix);
    dialog->setProxyModel(new ChineseFileDetails(dialog.get()));
    switch (request.kind) {
    case prompts::FileRequest::Open:
        dialog->setFileMode(QFileDialog::ExistingFile);
        break;
    case prompts::FileRequest::OpenMany:
        dialog->setFileMode(QFileDialog::ExistingFiles);
        break;
    case prompts::FileRequest::Save:
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        if (!request.fileName.isEmpty())
            dialog->selectFile(request.fileName);
        break;
    case prompts::FileRequest::Folder:
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    // Qt opens its own dialog at 600 x 412, where the size, type and date columns are cut. The
    // dialog opens larger, and those columns take the width of what they show; the name column
    // has the rest.
    QSize size(kFileDialogWidth, kFileDialogHeight);
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    dialog->resize(size.expandedTo(dialog->minimumSizeHint()));
    if (auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    return dialog;
}

QStringList WidgetPrompts::file(QWidget* parent, const prompts::FileRequest& request)
{
    const std::unique_ptr<QFileDialog> dialog = MakeFileDialog(parent, request);
    if (dialog->exec() != QDialog::Accepted)
        return {};
    return dialog->selectedFiles();
}

QColor WidgetPrompts::color(QWidget* parent, const QColor& initial)
{
    return QColorDialog::getColor(initial, parent);
}

namespace {

// Qt's print dialog offers a page range, and odd or even pages, even when it is told to offer no
// page numbers, because the print system could pick those pages itself. The program's print
// commands print every page of what they print, so the dialog offers no choice of pages: the
// choices are greyed out, on every page of options and for every printer chosen.
class EveryPageOnly : public QObject {
public:
    explicit EveryPageOnly(QPrintDialog& dialog) : m_dialog(dialog) { dialog.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_dialog && event->type() == QEvent::Show)
            Restrict();
        else if (event->type() == QEvent::EnabledChange && watched != &m_dialog) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isEnabled())
                widget->setEnabled(false);
        }
        return false;
    }

private:
    void Restrict()
    {
        // The object names of Qt's own dialog.
        for (const char* name : {"printRange", "from", "to", "pagesRadioButton", "pagesLineEdit",
                                 "printCurrentPage", "printSelection", "pageSetCombo"})
            if (QWidget* w = m_dialog.findChild<QWidget*>(QLatin1String(name))) {
                w->setEnabled(false);
                w->removeEventFilter(this);
                w->installEventFilter(this);
            }
        if (auto* all = m_dialog.findChild<QRadioButton*>(QStringLiteral("printAll")))
            all->setChecked(true);
    }

    QPrintDialog& m_dialog;
};

} // namespace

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
    const EveryPageOnly everyPage(dialog);
    return dialog.exec() == QDialog::Accepted;
}
