#include "platform/widgetprompts_gui.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeView>

#include "platform/filedialog_gui.h"

namespace {

// Qt's file list writes sizes and dates in the system's locale, which need not be the interface's:
// the detail view writes them in Chinese, as the rest of the dialog is. This is done where the view
// draws and measures its cells, not in a model between the dialog and its files: the dialog matches
// the names typed into its name field against its own file model, and with another model in between
// it keeps only some of several typed names.
class ChineseFileDetails : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int kSizeColumn = 1, kDateColumn = 3;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto* files = qobject_cast<const QFileSystemModel*>(index.model());
        if (!files)
            return;
        const QLocale chinese(QLocale::Chinese, QLocale::China);
        if (index.column() == kDateColumn)
            option->text = chinese.toString(files->lastModified(index), QLocale::ShortFormat);
        else if (index.column() == kSizeColumn) // folders show no size, as in Qt's own list
            option->text = files->isDir(index) ? QString() : chinese.formattedDataSize(files->size(index));
    }
};

// The system's type database knows nothing of the program's own files and names them after their
// contents (a design file becomes a "plain text document"); they are named here by their extension.
// Called from the file list's own worker thread: it reads only constant data.
class OwnFileKinds : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override
    {
        static constexpr struct {
            const char* suffix;
            const char16_t* name;
        } kKinds[] = {
            {"lkc", u"设计文件"},  {"lkm", u"模板文件"}, {"lkkp", u"页面文件"},
            {"lkks", u"产品文件"}, {"lkk", u"素材文件"}, {"lk", u"纹理文件"},
        };
        if (!info.isDir()) {
            const QString suffix = info.suffix();
            for (const auto& kind : kKinds)
                if (suffix.compare(QLatin1String(kind.suffix), Qt::CaseInsensitive) == 0)
                    return QString::fromUtf16(kind.name);
        }
        return QFileIconProvider::type(info);
    }
};

// The dialog's file model keeps a pointer to its icon provider and uses it from its worker thread
// until the model is gone. Made after the dialog's model, this child of the dialog is deleted after it.
class OwnFileKindsHolder : public QObject {
public:
    using QObject::QObject;
    OwnFileKinds provider;
};

// A file dialog's size when it opens, in pixels: room for the side bar and for the detail view's
// four columns, within the screen.
constexpr int kFileDialogWidth = 960;
constexpr int kFileDialogHeight = 600;

} // namespace

int WidgetPrompts::TitleBarWidth(const QString& caption)
{
    // The window manager draws the title bar in a font of its own, which the program cannot ask
    // for and which is often larger than the interface's: commonly a bold face of up to 11 points.
    // The bar is about two lines of that font high; the window's icon and up to three buttons take
    // about a bar's height each, and the frame's ends a little more.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    constexpr qreal kDesktopTitlePoints = 11;
    if (font.pointSizeF() > 0 && font.pointSizeF() < kDesktopTitlePoints)
        font.setPointSizeF(kDesktopTitlePoints);
    const QFontMetrics metrics(font);
    const int bar =
        std::max({QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight), 2 * metrics.height(), 20});
    return metrics.horizontalAdvance(caption) + 4 * bar + 16;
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
    for (const Choice& c : choices) {
        QPushButton* button = box->addButton(QString::fromUtf8(c.text), c.role);
        answers->insert(button, c.answer);
        if (message.defaultAnswer && *message.defaultAnswer == c.answer)
            box->setDefaultButton(button);
    }
    // The box sizes itself to its text and buttons; a short text under a long caption would leave
    // the caption cut in the title bar. A spacer across the box's grid holds it wide enough, within
    // the screen.
    int width = TitleBarWidth(message.caption);
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        width = std::min(width, screen->availableGeometry().width());
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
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
    auto dialog = std::make_unique<FileDialog>(parent, request.caption, request.folder, request.filter);
    dialog->setDefaultSuffix(request.defaultSuffix);
    dialog->setCompletion(request.complete);
    dialog->setIconProvider(&(new OwnFileKindsHolder(dialog.get()))->provider);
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
        auto* chinese = new ChineseFileDetails(details);
        details->setItemDelegateForColumn(ChineseFileDetails::kSizeColumn, chinese);
        details->setItemDelegateForColumn(ChineseFileDetails::kDateColumn, chinese);
    }
    return dialog;
}

QStringList WidgetPrompts::file(QWidget* parent, const prompts::FileRequest& request)
{
    const std::unique_ptr<QFileDialog> dialog = MakeFileDialog(parent, request);
    if (dialog->exec() != QDialog::Accepted)
        return {};
    return static_cast<FileDialog*>(dialog.get())->chosen();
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
