/*
 * Collects the files of one write on the current thread and installs them together. FileSet owns
 * the CheckedFile of each pending target; Commit installs them in order, keeps the old content of
 * each existing target beside it when more than one file is installed, and undoes the steps
 * already done, newest first, when one fails. FileTransaction shares one FileSet through a
 * thread-local pointer: the outermost creates, commits or cancels it, while nested ones only
 * report whether it has failed. WriteFile joins that set when there is one, and otherwise writes
 * through a set of its own that it commits at once.
 */
#include "platform/fileset.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/archive.h"
#include "platform/checkedfile.h"
#include "platform/fspath.h"

namespace {

// Set and cleared only by an outermost FileTransaction, so a transaction opened on another thread
// never joins this one.
thread_local FileSet* t_current = nullptr;

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// A free name beside `path` for keeping its old content while the set is installed.
QString backupName(const QString& path)
{
    const QFileInfo info(path);
    // Random base-36 tails are tried until lstat finds nothing there. lstat counts a dangling link
    // as taken, so a link is never replaced. fitFileName keeps the dot-prefixed name within one
    // file name's byte limit.
    for (;;) {
        const QString tail =
            QStringLiteral(".old.") + QString::number(QRandomGenerator::global()->generate(), 36);
        const QString candidate = info.absolutePath() + QLatin1Char('/') +
                                  fspath::fitFileName(QLatin1Char('.') + info.fileName(), tail);
        struct stat st;
        if (::lstat(native(candidate).constData(), &st) != 0)
            return candidate;
    }
}

// What installing one file changed, so that it can be undone.
struct Installed {
    QString target;
    QString backup;     // the old content, when there was an old file
    bool moved = false; // the old file was renamed away (no hard link possible)
};

void restore(const Installed& done)
{
    // With no backup the target did not exist before the commit, so undoing its step removes the
    // installed file.
    if (done.backup.isEmpty())
        ::unlink(native(done.target).constData());
    else
        ::rename(native(done.backup).constData(), native(done.target).constData());
}

} // namespace

FileSet::FileSet() = default;

FileSet::~FileSet()
{
    Cancel();
}

bool FileSet::Write(const QString& fsPath, const FileBody& body)
{
    if (Failed())
        return false;
    auto file = std::make_unique<CheckedFile>(fsPath);
    bool ok = file->Create();
    if (ok) {
        try {
            ok = body(*file);
        } catch (...) {
            // The set has failed; the caller learns why from the exception.
            m_error = QStringLiteral("无法写入 ") + fsPath;
            Cancel();
            throw;
        }
        // Returning false without the file recording a failure of its own gets an error naming the
        // path. Finish is still called, being on the left of &&, so the file is closed either way.
        if (!ok && file->Failure().isEmpty())
            m_error = QStringLiteral("无法写入 ") + fsPath;
        ok = file->Finish() && ok;
    }
    if (!ok) {
        if (m_error.isEmpty())
            m_error = file->Failure();
        Cancel();
        return false;
    }
    // A second write to the same target replaces the earlier CheckedFile, which is destroyed; the
    // order of first writes is kept.
    for (auto& pending : m_files) {
        if (pending->Target() == file->Target()) {
            pending = std::move(file);
            return true;
        }
    }
    m_files.push_back(std::move(file));
    return true;
}

bool FileSet::Commit()
{
    if (Failed()) {
        Cancel();
        return false;
    }
    // One file needs no backup: its rename replaces the old file in one step.
    const bool single = m_files.size() == 1;
    std::vector<Installed> done;
    bool ok = true;
    for (auto& file : m_files) {
        Installed step;
        step.target = file->Target();
        struct stat st;
        // Only a target that already exists gets a backup, and only when several files are
        // installed.
        if (!single && ::lstat(native(step.target).constData(), &st) == 0) {
            step.backup = backupName(step.target);
            // A hard link keeps the old file in place until the new one replaces it.
            if (::link(native(step.target).constData(), native(step.backup).constData()) != 0) {
                if (::rename(native(step.target).constData(), native(step.backup).constData()) != 0) {
                    m_error = QStringLiteral("无法保留原文件 ") + step.target;
                    ok = false;
                    break;
                }
                step.moved = true;
            }
        }
        // The failing step is not in `done`, so its own backup is put back or removed here before
        // the earlier steps are undone.
        if (!file->Install()) {
            m_error = file->Failure();
            if (step.moved)
                ::rename(native(step.backup).constData(), native(step.target).constData());
            else if (!step.backup.isEmpty())
                ::unlink(native(step.backup).constData());
            ok = false;
            break;
        }
        done.push_back(step);
    }
    if (!ok) {
        // Reverse order restores each target to its state before the commit.
        for (auto it = done.rbegin(); it != done.rend(); ++it)
            restore(*it);
    } else {
        for (const Installed& step : done) {
            if (!step.backup.isEmpty())
                ::unlink(native(step.backup).constData());
        }
    }
    // Cleared on both paths, so a second Commit installs nothing.
    m_files.clear();
    return ok;
}

void FileSet::Cancel()
{
    m_files.clear(); // each removes its temporary file
}

FileTransaction::FileTransaction()
{
    if (t_current) {
        m_set = t_current;
    } else {
        m_own = std::make_unique<FileSet>();
        m_set = m_own.get();
        t_current = m_set;
    }
}

FileTransaction::~FileTransaction()
{
    if (m_own) {
        // Cleared before cancelling so that a transaction opened afterwards starts a new set.
        t_current = nullptr;
        m_own->Cancel();
    }
}

bool FileTransaction::Commit(QString* error)
{
    bool ok;
    if (m_own) {
        t_current = nullptr;
        ok = m_own->Commit();
    } else {
        // A nested commit installs nothing; the outermost decides.
        ok = !m_set->Failed();
    }
    if (!ok && error)
        *error = m_set->ErrorString();
    return ok;
}

FileSet* FileTransaction::Current()
{
    return t_current;
}

bool WriteFile(const QString& fsPath, const FileBody& body, QString* error)
{
    if (FileSet* set = FileTransaction::Current()) {
        if (set->Write(fsPath, body))
            return true;
        if (error)
            *error = set->ErrorString();
        return false;
    }
    // Without a transaction the file is installed at once, by a set of one file, which needs no
    // backup.
    FileSet one;
    if (one.Write(fsPath, body) && one.Commit())
        return true;
    if (error)
        *error = one.ErrorString();
    return false;
}

bool WriteFile(const QString& fsPath, const QByteArray& bytes, QString* error)
{
    return WriteFile(
        fsPath, [&](QIODevice& device) { return device.write(bytes) == bytes.size(); }, error);
}

bool WriteArchiveFile(const QString& fsPath, const std::function<void(Archive&)>& body, QString* error)
{
    QString archiveError;
    const bool written = WriteFile(
        fsPath,
        [&](QIODevice& device) {
            try {
                Archive ar(&device, Archive::Store);
                body(ar);
            } catch (const ArchiveException& e) {
                archiveError = QString::fromUtf8(e.what());
                return false;
            }
            return true;
        },
        error);
    // The archive's own message replaces the generic one only when the body failed by an
    // ArchiveException.
    if (!written && error && !archiveError.isEmpty())
        *error = archiveError;
    return written;
}
