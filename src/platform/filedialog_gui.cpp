#include "platform/filedialog_gui.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSet>
#include <QWindow>

#include <algorithm>
#include <iterator>
#include <limits>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>

#include "platform/checkedfile.h"
#include "platform/fspath.h"
#include "platform/widgetprompts_gui.h"

namespace {

// The object names of the views of Qt's dialog that show the files: the list and the details.
constexpr const char* kFileViews[] = {"listView", "treeView"};

bool IsFileView(const QObject& object)
{
    return std::any_of(std::begin(kFileViews), std::end(kFileViews),
                       [&object](const char* name) { return object.objectName() == QLatin1String(name); });
}

// One name of the name field, as the file system finds it.
struct Found {
    enum Kind { Missing, File, Folder } kind = Missing;
    QString path; // absolute
};

// The names in the field: each between a pair of quotes, and each stretch of text outside quotes
// that is not blank (a name of its own, blanks inside kept). A field that names one existing
// entry as a whole (a name that holds quotes itself) is that one name.
QStringList SplitNames(const QString& text, const QDir& folder)
{
    if (QFileInfo::exists(folder.absoluteFilePath(text)))
        return {text};
    QStringList names;
    const QStringList parts = text.split(QLatin1Char('"'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString name = i % 2 ? parts[i] : parts[i].trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

// "~" and "~user" at the start of a name, as the shell and Qt's own dialog read them; an entry of
// the folder that is really called so comes first.
QString ExpandTilde(const QString& name, const QDir& folder)
{
    const QString literal = folder.absoluteFilePath(name);
    if (!name.startsWith(QLatin1Char('~')) || QFileInfo(literal).exists() || QFileInfo(literal).isSymLink())
        return literal;
    const qsizetype slash = name.indexOf(QLatin1Char('/'));
    const QString user = name.mid(1, slash < 0 ? -1 : slash - 1);
    QString home;
    if (user.isEmpty()) {
        home = QDir::homePath();
    } else if (const passwd* pw = ::getpwnam(QFile::encodeName(user).constData())) {
        home = QFile::decodeName(pw->pw_dir);
    } else {
        return literal;
    }
    return slash < 0 ? home : home + name.mid(slash);
}

// Finds one name of the field: a path of its own, or a name in the folder shown. ".." goes up
// from where a folder link really leads, as it does for every program that opens the file; a name
// that ends in '/' names a folder only.
Found Resolve(const QString& name, const QDir& folder)
{
    Found found;
    const QString raw = QDir::isAbsolutePath(name) ? name : ExpandTilde(name, folder);
    struct stat st;
    if (::stat(QFile::encodeName(raw).constData(), &st) != 0)
        return found;
    found.kind = S_ISDIR(st.st_mode) ? Found::Folder : Found::File;
    QString path = raw;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (!path.split(QLatin1Char('/')).contains(QLatin1String(".."))) {
        found.path = QDir::cleanPath(path);
    } else if (found.kind == Found::Folder) {
        found.path = QFileInfo(path).canonicalFilePath();
    } else {
        // The file keeps its own name (it may be a link); the folder it lies in is resolved.
        const qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
        const QString parent = QFileInfo(cut > 0 ? path.left(cut) : QStringLiteral("/")).canonicalFilePath();
        found.path = (parent == QLatin1String("/") ? QString() : parent) + path.mid(cut);
    }
    if (found.path.isEmpty())
        found.kind = Found::Missing;
    return found;
}

// The names of a refusal, one per line: the first few of many, and how many there are in all.
QString NameLines(const QStringList& names)
{
    if (names.size() <= FileDialog::kNamesListed)
        return names.join(QLatin1Char('\n'));
    return names.mid(0, FileDialog::kNamesListed).join(QLatin1Char('\n')) +
           QStringLiteral("\n……共 %1 个").arg(names.size());
}

// The refusal of names that are not there, in Qt's own words, each name as it was typed (with the
// path it was looked for in, when it was typed with one).
QString NotFoundText(const QStringList& names)
{
    return QFileDialog::tr("%1\nFile not found.\nPlease verify the correct file name was given.")
        .arg(NameLines(names));
}

} // namespace

FileDialog::FileDialog(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
    : QFileDialog(parent, caption, folder, filter)
{
    setOption(QFileDialog::DontUseNativeDialog);
    // The replace question is asked here, about the file that will really be written.
    setOption(QFileDialog::DontConfirmOverwrite);
    if (QLineEdit* field = NameField()) {
        // Qt's own field holds 32767 characters, fewer than a few hundred photo names, and cuts a
        // longer paste without a word (copying the text once for every character it keeps): the
        // field takes whatever is typed or pasted into it.
        field->setMaxLength(std::numeric_limits<int>::max());
        // Qt selects the row of each name typed one row at a time, and answers every single
        // selection with work over all the rows selected: several hundred names pasted at once
        // held the window for half a minute. Several names are selected here in one step; one
        // name is still Qt's own.
        if (disconnect(field, SIGNAL(textChanged(QString)), this, SLOT(_q_autoCompleteFileName(QString))))
            connect(field, &QLineEdit::textChanged, this, [this](const QString& text) { SelectNamed(text); });
        // Qt writes the names of the rows selected in the list into the field unless the field has
        // the keyboard; whatever the user types or pastes there comes through textEdited. The
        // answer is the selected rows until the user has typed into the field after selecting them.
        connect(field, &QLineEdit::textEdited, this, [this] { m_typed = true; });
        if (const auto* list = findChild<QListView*>(QStringLiteral("listView"))) {
            if (QItemSelectionModel* selection = list->selectionModel())
                connect(selection, &QItemSelectionModel::selectionChanged, this, [this, field] {
                    if (!field->hasFocus())
                        m_typed = false;
                });
            // The list of completions for a folder typed into the field stays open once that
            // folder is entered (it then offers the folder's files); the next click into the file
            // list would only close it.
            if (auto* files = qobject_cast<QFileSystemModel*>(list->model()))
                connect(files, &QFileSystemModel::rootPathChanged, this, [this] { HideCompletions(); });
        }
    }
    // Qt's views answer Enter by activating their current row alone: a folder there is entered and
    // the other rows selected are dropped. The detail view shares the list's selection.
    for (const char* name : kFileViews)
        if (auto* view = findChild<QAbstractItemView*>(QLatin1String(name)))
            view->installEventFilter(this);
    // Watched after Qt's completer, which watches it too, so seen first.
    if (QAbstractItemView* completions = Completions())
        completions->installEventFilter(this);
}

bool FileDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && watched == Completions()) {
        // The list of completions holds the mouse while it is up. Qt's completer closes it on a
        // press elsewhere and drops that press; Qt passes it on only where the window system lets
        // the list grab the mouse. The press goes where the user pressed: the first click on a row
        // after typing selects the row.
        auto* popup = static_cast<QWidget*>(watched);
        const auto* press = static_cast<const QMouseEvent*>(event);
        const QPoint global = press->globalPosition().toPoint();
        if (popup->rect().contains(popup->mapFromGlobal(global)))
            return false;
        popup->setAttribute(Qt::WA_NoMouseReplay); // where Qt passes it on, it must not come twice
        popup->hide();
        const QPoint at = mapFromGlobal(global);
        if (QWindow* window = windowHandle(); window && rect().contains(at)) {
            QMouseEvent again(QEvent::MouseButtonPress, at, at, press->globalPosition(), press->button(),
                              press->buttons(), press->modifiers(), press->pointingDevice());
            again.setTimestamp(press->timestamp());
            QCoreApplication::sendEvent(window, &again);
        }
        return true;
    }
    if (event->type() == QEvent::KeyPress && IsFileView(*watched)) {
        const int key = static_cast<const QKeyEvent*>(event)->key();
        const auto* list = findChild<QListView*>(QStringLiteral("listView"));
        const QItemSelectionModel* selection = list ? list->selectionModel() : nullptr;
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && selection && selection->selectedRows().size() > 1) {
            accept(); // as 打开
            return true;
        }
    }
    return QFileDialog::eventFilter(watched, event);
}

void FileDialog::showEvent(QShowEvent* event)
{
    if (!m_shown) {
        m_shown = true;
        if (const QLineEdit* field = NameField())
            m_suggestion = field->text();
    }
    QFileDialog::showEvent(event);
}

QAbstractItemView* FileDialog::Completions() const
{
    const QLineEdit* field = NameField();
    QCompleter* completer = field ? field->completer() : nullptr;
    return completer ? completer->popup() : nullptr;
}

void FileDialog::HideCompletions()
{
    if (QAbstractItemView* completions = Completions())
        completions->hide();
}

QLineEdit* FileDialog::NameField() const
{
    return findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

void FileDialog::SelectedRows(QStringList* files, QStringList* folders) const
{
    const auto* list = findChild<QListView*>(QStringLiteral("listView"));
    const QItemSelectionModel* selection = list ? list->selectionModel() : nullptr;
    const auto* model = list ? qobject_cast<const QFileSystemModel*>(list->model()) : nullptr;
    if (!selection || !model)
        return;
    QModelIndexList rows = selection->selectedRows();
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& row : std::as_const(rows)) {
        if (row.parent() != list->rootIndex())
            continue;
        (model->isDir(row) ? folders : files)->append(model->filePath(row));
    }
}

void FileDialog::SelectNamed(const QString& text)
{
    if (!text.contains(QLatin1Char('"'))) {
        QMetaObject::invokeMethod(this, "_q_autoCompleteFileName", Qt::DirectConnection,
                                  Q_ARG(QString, text));
        return;
    }
    // Text that is not being typed is what Qt wrote there for the rows selected in the list.
    const QLineEdit* field = NameField();
    auto* list = findChild<QListView*>(QStringLiteral("listView"));
    auto* files = list ? qobject_cast<QFileSystemModel*>(list->model()) : nullptr;
    if (!field || !field->hasFocus() || !files || !list->selectionModel())
        return;
    const QDir folder = directory();
    const QModelIndex root = list->rootIndex();
    std::vector<int> named;
    for (const QString& name : SplitNames(text, folder)) {
        const QString path = folder.absoluteFilePath(name);
        if (!QFileInfo::exists(path))
            continue;
        const QModelIndex row = files->index(path);
        if (row.isValid() && row.parent() == root)
            named.push_back(row.row());
    }
    // Neighbouring rows as one range: a selection of thousands of single rows is slow to ask.
    std::sort(named.begin(), named.end());
    QItemSelection rows;
    for (size_t i = 0; i < named.size();) {
        size_t last = i;
        while (last + 1 < named.size() && named[last + 1] <= named[last] + 1)
            ++last;
        rows.select(files->index(named[i], 0, root), files->index(named[last], 0, root));
        i = last + 1;
    }
    list->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void FileDialog::Refuse(const QString& text)
{
    QHash<QAbstractButton*, int> answers;
    WidgetPrompts::MakeMessageBox(this, {text, windowTitle(), prompts::Ok, prompts::Warning}, &answers)
        ->exec();
}

void FileDialog::accept()
{
    m_chosen.clear();
    QLineEdit* field = NameField();
    if (!field) {
        QFileDialog::accept();
        return;
    }
    if (acceptMode() == AcceptSave)
        TakeSavePath(*field);
    else if (fileMode() == ExistingFiles)
        TakeFiles(*field);
    else if (fileMode() == ExistingFile)
        TakeFile(*field);
    else
        AcceptAsQt();
}

void FileDialog::AcceptAsQt()
{
    QFileDialog::accept();
    if (isVisible())
        HideCompletions();
}

void FileDialog::EnterFolder(const QString& folder)
{
    setDirectory(folder);
    if (QLineEdit* field = NameField()) {
        field->setText(acceptMode() == AcceptSave ? m_suggestion : QString());
        field->selectAll();
    }
    HideCompletions();
}

namespace {

// A name that Qt's own dialog reads as a pattern of names to show.
bool IsPattern(const QString& name)
{
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?')) || name.contains(QLatin1Char('['));
}

} // namespace

void FileDialog::TakeFiles(QLineEdit& field)
{
    if (!m_typed) {
        QStringList files, folders;
        SelectedRows(&files, &folders);
        if (!files.isEmpty()) {
            m_chosen = files;
            QDialog::accept();
            return;
        }
        if (!folders.isEmpty()) {
            AcceptAsQt(); // a folder selected alone is entered
            return;
        }
    }
    const QString text = field.text();
    const QDir folder = directory();
    const QStringList names = SplitNames(text, folder);
    // Nothing, "..", a pattern to filter the list by: Qt's own.
    if (names.isEmpty() || (names.size() == 1 && (names.first() == QLatin1String("..") ||
                                                   (IsPattern(names.first()) && !text.contains(QLatin1Char('"')) &&
                                                    Resolve(names.first(), folder).kind == Found::Missing)))) {
        AcceptAsQt();
        return;
    }
    QStringList paths, missing, folders;
    QSet<QString> seen;
    QString onlyFolder;
    for (const QString& name : names) {
        const Found found = Resolve(name, folder);
        if (found.kind == Found::Missing) {
            missing << name;
        } else if (found.kind == Found::Folder) {
            folders << name;
            onlyFolder = found.path;
        } else if (!seen.contains(found.path)) {
            seen.insert(found.path);
            paths << found.path;
        }
    }
    if (names.size() == 1 && folders.size() == 1) {
        // A folder named alone is entered, as Qt's own dialog does.
        EnterFolder(onlyFolder);
        return;
    }
    if (!missing.isEmpty() || !folders.isEmpty()) {
        QStringList reasons;
        if (!missing.isEmpty())
            reasons << NotFoundText(missing);
        if (!folders.isEmpty())
            reasons << NameLines(folders) + QStringLiteral("\n是文件夹，不是文件。");
        Refuse(reasons.join(QStringLiteral("\n\n")));
        return;
    }
    m_chosen = paths;
    QDialog::accept();
}

void FileDialog::TakeFile(QLineEdit& field)
{
    QString path;
    if (!m_typed) {
        QStringList files, folders;
        SelectedRows(&files, &folders);
        if (files.isEmpty()) {
            AcceptAsQt();
            return;
        }
        path = files.first();
    } else {
        const QDir folder = directory();
        const QStringList names = SplitNames(field.text(), folder);
        if (names.size() != 1 || names.first() == QLatin1String("..") ||
            (IsPattern(names.first()) && Resolve(names.first(), folder).kind == Found::Missing)) {
            AcceptAsQt();
            return;
        }
        const Found found = Resolve(names.first(), folder);
        if (found.kind == Found::Missing) {
            Refuse(NotFoundText(names));
            return;
        }
        if (found.kind == Found::Folder) {
            EnterFolder(found.path);
            return;
        }
        path = found.path;
    }
    // A FIFO or a device named like a design would only block or fail the reading.
    if (!fspath::isRegularFile(path)) {
        Refuse(QFileInfo(path).fileName() + QStringLiteral("\n不是普通文件，不能打开!"));
        return;
    }
    m_chosen = {path};
    QDialog::accept();
}

void FileDialog::TakeSavePath(QLineEdit& field)
{
    const QStringList files = selectedFiles();
    if (files.isEmpty()) {
        AcceptAsQt();
        return;
    }
    // A folder is entered (".." goes up). One named in the field gives the field back the name it
    // held, where the next name is typed; one selected in the list is Qt's own.
    if (QFileInfo(files.first()).isDir()) {
        const QString text = field.text();
        const Found named = text.isEmpty() ? Found() : Resolve(text, directory());
        if (named.kind == Found::Folder)
            EnterFolder(named.path);
        else
            AcceptAsQt();
        return;
    }
    const QString path = m_complete ? m_complete(files.first()) : files.first();
    const QFileInfo target(path);
    // A missing folder typed with its '/', a path through one, or a file typed as a folder would
    // only fail the write once the dialog is gone, naming a file the user never typed (a bare
    // extension in that folder). Refused as the folder chooser refuses a missing folder.
    if (!QFileInfo(target.path()).isDir()) {
        Refuse(QFileDialog::tr("%1\nDirectory not found.\nPlease verify the correct directory name was given.")
                   .arg(field.text()));
        return;
    }
    const QString name = target.fileName();
    if (fspath::isFileNameTooLong(name)) {
        Refuse(name + QStringLiteral("\n文件名过长"));
        return;
    }
    if (CheckedFile::IsNotAFile(path)) {
        Refuse(name + QLatin1Char('\n') + CheckedFile::NotAFileMessage());
        return;
    }
    if (CheckedFile::IsWriteProtected(path)) {
        Refuse(name + QLatin1Char('\n') + CheckedFile::ReadOnlyMessage());
        return;
    }
    if (target.exists()) {
        // As in Qt's own question: Enter keeps the file.
        QHash<QAbstractButton*, int> answers;
        const std::unique_ptr<QMessageBox> box = WidgetPrompts::MakeMessageBox(
            this,
            {QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(name), windowTitle(),
             prompts::YesNo, prompts::Warning, prompts::IdNo},
            &answers);
        box->exec();
        if (answers.value(box->clickedButton(), prompts::IdNo) != prompts::IdYes)
            return;
    }
    m_chosen = {path};
    QFileDialog::accept();
}
