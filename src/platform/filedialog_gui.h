#pragma once
// The program's file dialog: Qt's own widget dialog, with what Qt's leaves undone for the
// program's uses.
// - Files selected in the list come back as Qt gives them, however many and whatever their names.
// - Names typed or pasted into the name field, several at once ("a.jpg" "b.jpg", or a name without
//   quotes beside quoted ones), are taken from the field itself, each resolved as the file system
//   resolves it. A name that is not there, or a folder among several names, is refused by name and
//   the dialog stays up: no name is dropped without a word.
// - A save asks before replacing the file that will really be written (the chosen name as the
//   caller completes it), and refuses a name that cannot be written as a file there.

#include <QFileDialog>
#include <QStringList>

#include <functional>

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

private:
    QLineEdit* NameField() const;
    /// What Qt writes into the name field for the rows selected in the list.
    QString SelectionText() const;
    /// Selects the rows of the names in the field, as they are typed.
    void SelectNamed(const QString& text);
    void TakeFiles(QLineEdit& field);
    void TakeSavePath();
    /// Shows a refusal over the dialog, which stays up.
    void Refuse(const QString& text);

    std::function<QString(const QString&)> m_complete;
    QStringList m_chosen;
};
