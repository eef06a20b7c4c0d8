#pragma once
// Files that belong together (a library page and the catalogue that lists it, the four files of a
// material set, a template with its pages) are written completely or not at all: each is first
// written whole beside its target (CheckedFile), and only when every one of them succeeded are they
// renamed over their targets; a rename that fails puts back the files already replaced.
//
// Every file the program writes goes through WriteFile. While a FileTransaction is open on the
// thread, WriteFile adds its file to the transaction instead of installing it at once, so that code
// which writes one file (the catalogue's save, a page's library file) joins the set its caller is
// writing without knowing about it.

#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class Archive;

class CheckedFile;

/// Writes the file's content into the device; false (or a write the device refused) fails the file.
using FileBody = std::function<bool(QIODevice&)>;

class FileSet {
public:
    FileSet();
    /// Removes every file not installed.
    ~FileSet();
    FileSet(const FileSet&) = delete;
    FileSet& operator=(const FileSet&) = delete;

    /// Writes `fsPath`'s new content beside it; a file already pending for the same path is
    /// replaced. False when writing failed; the whole set has then failed.
    bool Write(const QString& fsPath, const FileBody& body);
    /// Installs every pending file, or none: false when a write failed before or a rename fails
    /// now, and every target is then as it was.
    bool Commit();
    /// Removes every pending file.
    void Cancel();

    bool Failed() const { return !m_error.isEmpty(); }
    QString ErrorString() const { return m_error; }

private:
    std::vector<std::unique_ptr<CheckedFile>> m_files;
    QString m_error;
};

/// Makes WriteFile on this thread add to one set until Commit; transactions opened while one is
/// open join it, and only the outermost installs.
class FileTransaction {
public:
    FileTransaction();
    /// An outermost transaction that was not committed removes its pending files.
    ~FileTransaction();
    FileTransaction(const FileTransaction&) = delete;
    FileTransaction& operator=(const FileTransaction&) = delete;

    /// Outermost: installs every file written since it opened, or none. Nested: whether every
    /// write so far succeeded. On failure `error` says why.
    bool Commit(QString* error = nullptr);
    /// The set files join on this thread, or null.
    static FileSet* Current();

private:
    std::unique_ptr<FileSet> m_own; // null when nested
    FileSet* m_set = nullptr;
};

/// Writes one file through a temporary file and a rename, every step checked; inside a transaction
/// the file is installed with the others at the transaction's commit. False (with `error` set when
/// given) when it failed; the old file is then untouched.
bool WriteFile(const QString& fsPath, const FileBody& body, QString* error = nullptr);
/// The same for bytes at hand.
bool WriteFile(const QString& fsPath, const QByteArray& bytes, QString* error = nullptr);
/// Writes one file whose body is an archive that `body` stores. An ArchiveException raised by
/// `body` fails the write (nothing is installed) and its text becomes the error.
bool WriteArchiveFile(const QString& fsPath, const std::function<void(Archive&)>& body,
                      QString* error = nullptr);
