#include "platform/filedialog_gui.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>

#include <algorithm>
#include <limits>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>

#include "platform/checkedfile.h"
#include "platform/fspath.h"
#include "platform/widgetprompts_gui.h"

namespace {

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
        // The list of completions for a folder typed into the field stays open once that folder is
        // entered (it then offers the folder's files); the next click into the file list would
        // only close it.
        if (const auto* list = findChild<QListView*>(QStringLiteral("listView")))
            if (auto* files = qobject_cast<QFileSystemModel*>(list->model()))
                connect(files, &QFileSystemModel::rootPathChanged, field, [field] {
                    if (QCompleter* completer = field->completer(); completer && completer->popup())
                        completer->popup()->hide();
                });
    }
}

QLineEdit* FileDialog::NameField() const
{
    return findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

QString FileDialog::SelectionText() const
{
    const auto* list = findChild<QListView*>(QStringLiteral("listView"));
    const QItemSelectionModel* selection = list ? list->selectionModel() : nullptr;
    if (!selection)
        return {};
    const auto* files = qobject_cast<const QFileSystemModel*>(list->model());
    QStringList names;
    for (const QModelIndex& row : selection->selectedRows()) {
        if (!files || !files->isDir(row))
            names << row.data().toString();
    }
    if (names.size() > 1)
        for (QString& name : names)
            name = QLatin1Char('"') + name + QLatin1Char('"');
    return names.join(QLatin1Char(' '));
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
        TakeSavePath();
    else if (fileMode() == ExistingFiles)
        TakeFiles(*field);
    else
        QFileDialog::accept();
}

void FileDialog::TakeFiles(QLineEdit& field)
{
    const QString text = field.text();
    // The field shows the rows selected in the list: those rows are the answer, as Qt gives them.
    const QString selected = SelectionText();
    if (!selected.isEmpty() && text == selected) {
        QFileDialog::accept();
        return;
    }
    // One name without quotes: Qt's own (a folder to enter, a pattern to filter by, "~", "..").
    if (!text.contains(QLatin1Char('"'))) {
        QFileDialog::accept();
        return;
    }
    const QDir folder = directory();
    const QStringList names = SplitNames(text, folder);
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
        setDirectory(onlyFolder);
        field.clear();
        return;
    }
    if (!missing.isEmpty() || !folders.isEmpty()) {
        QStringList reasons;
        if (!missing.isEmpty())
            reasons << QFileDialog::tr("%1\nFile not found.\nPlease verify the correct file name was given.")
                           .arg(NameLines(missing));
        if (!folders.isEmpty())
            reasons << NameLines(folders) + QStringLiteral("\n是文件夹，不是文件。");
        Refuse(reasons.join(QStringLiteral("\n\n")));
        return;
    }
    if (paths.isEmpty()) {
        QFileDialog::accept();
        return;
    }
    m_chosen = paths;
    QDialog::accept();
}

void FileDialog::TakeSavePath()
{
    QLineEdit* field = NameField();
    const QStringList files = selectedFiles();
    // A folder typed into the field is entered, ".." goes up: Qt's own.
    if (files.isEmpty() || field->text() == QLatin1String("..") || QFileInfo(files.first()).isDir()) {
        QFileDialog::accept();
        return;
    }
    const QString path = m_complete ? m_complete(files.first()) : files.first();
    const QFileInfo target(path);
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
        QHash<QAbstractButton*, int> answers;
        const prompts::Message question{
            QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(name), windowTitle(),
            prompts::YesNo, prompts::Warning};
        const std::unique_ptr<QMessageBox> box = WidgetPrompts::MakeMessageBox(this, question, &answers);
        // As in Qt's own question: Enter keeps the file.
        for (auto it = answers.cbegin(); it != answers.cend(); ++it)
            if (it.value() == prompts::IdNo)
                box->setDefaultButton(qobject_cast<QPushButton*>(it.key()));
        box->exec();
        if (answers.value(box->clickedButton(), prompts::IdNo) != prompts::IdYes)
            return;
    }
    m_chosen = {path};
    QFileDialog::accept();
}
