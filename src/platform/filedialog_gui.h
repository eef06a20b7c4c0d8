#pragma once
// The program's file dialog: Qt's own widget dialog, with what Qt's leaves undone for the
// program's uses.
// - The rows selected in the list are the answer, unless the user typed or pasted into the name
//   field after selecting them: every selected file comes back, however many, whatever their
//   names hold and however the list is sorted meanwhile. Folders among several selected rows are
//   left out, as the name field shows; a folder selected alone is entered. Enter over the file
//   views answers as 打开 does while several rows are selected.
// - Names typed or pasted into the name field, several at once ("a.jpg" "b.jpg", or a name without
//   quotes beside quoted ones), are taken from the field itself, each resolved as the file system
//   resolves it. A name that is not there, or a folder among several names, is refused by name and
//   the dialog stays up: no name is dropped without a word.
// - A folder entered from the name field leaves the field with the name it held before it was
//   typed (a save's suggestion), so that the next name typed lands in that folder.
// - The list of completions that typing brings up keeps no click meant for the dialog: the first
//   click on a row after typing selects the row.
// - A save asks before replacing the file that will really be written (the chosen name as the
//   caller completes it), and refuses a name that cannot be written as a file there, or whose
//   folder is not there (named as typed, in Qt's own words for a missing folder); an open refuses
//   what is not a regular file.

#include <QFileDialog>
#include <QStringList>

#include <functional>

class QAbstractItemView;
class QLineEdit;

class FileDialog : public QFileDialog {
public:
    FileDialog(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);

    /// Saves: the path written for a path chosen in the dialog (an extension added, say). Unset,
    /// the chosen path itself.
    void setCompletion(std::function<QString(const QString&)> complete) { m_complete = std::move(complete); }

    /// The files the user chose, once the dialog is accepted: absolute paths, each once, in the
    /// order given; a save's path completed.
    QStringList chosen() const { return m_chosen.isEmpty() ? selectedFiles() : m_chosen; }

    /// The most names a refusal lists; it says how many there are in all.
    static constexpr int kNamesListed = 10;

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* NameField() const;
    /// The files and the folders among the rows selected in the list, in the order the list shows
    /// them.
    void SelectedRows(QStringList* files, QStringList* folders) const;
    /// Selects the rows of the names in the field, as they are typed.
    void SelectNamed(const QString& text);
    void TakeFiles(QLineEdit& field);
    void TakeFile(QLineEdit& field);
    void TakeSavePath(QLineEdit& field);
    /// Qt's own answer to what the field holds (a folder to enter, a pattern to filter by, ".."),
    /// without its list of completions left over the files.
    void AcceptAsQt();
    /// Goes into `folder`, named in the name field, which gets back the name it held before.
    void EnterFolder(const QString& folder);
    /// The list of completions that typing into the name field brings up.
    QAbstractItemView* Completions() const;
    /// Hides the list of completions that typing into the name field brought up.
    void HideCompletions();
    /// Shows a refusal over the dialog, which stays up.
    void Refuse(const QString& text);

    std::function<QString(const QString&)> m_complete;
    QStringList m_chosen;
    /// The user typed or pasted into the name field since the rows of the list were last selected.
    bool m_typed = false;
    /// What the name field held when the dialog came up (a save's suggested name).
    QString m_suggestion;
    bool m_shown = false;
};
