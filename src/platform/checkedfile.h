#pragma once
// One file being written: the bytes go into a new temporary file beside the target, and only once
// every write, the flush, the sync to disk and the close have succeeded can the temporary file be
// renamed over the target. A failure at any step leaves the target as it was.
//
// This is what QSaveFile promises, checked at every step: Qt's own commit() renames the temporary
// file even when the flush of its last buffered bytes failed (a full disk), which leaves a
// truncated file in place of the old one.

#include <QIODevice>
#include <QString>

#include <cstdint>

class CheckedFile : public QIODevice {
public:
    /// `target` is a file-system path. A target that is a symbolic link is written through it.
    explicit CheckedFile(const QString& target);
    /// Removes the temporary file unless it was installed.
    ~CheckedFile() override;
    CheckedFile(const CheckedFile&) = delete;
    CheckedFile& operator=(const CheckedFile&) = delete;

    /// Creates the temporary file (with the target's permissions when it exists) and opens the
    /// device for writing. False, with Failure() set, when it cannot be created or the target is
    /// write-protected or not a regular file.
    bool Create();
    /// Writes what is still buffered, syncs the file to disk and closes it, checking every result.
    /// False when any write so far or any of these steps failed.
    bool Finish();
    /// Renames the finished temporary file over the target. False when not finished or the rename
    /// failed; the target is then unchanged.
    bool Install();
    /// Closes and removes the temporary file.
    void Discard();

    /// Why the file failed, or an empty string.
    QString Failure() const { return m_failure; }
    /// The file-system path that Install replaces.
    QString Target() const { return m_target; }

    bool isSequential() const override { return true; }

    /// Whether `fsPath` is a regular file whose mode bits give this user no write permission (the
    /// owner's bit for the owner and for root). Such a file is never replaced: Create fails with
    /// ReadOnlyMessage().
    static bool IsWriteProtected(const QString& fsPath);
    /// The failure of a write refused because its target is read-only, as the user reads it.
    static QString ReadOnlyMessage();
    /// Whether something other than a regular file is at `fsPath` (a folder, a device, a FIFO, a
    /// socket; a symbolic link counts as what it points to). A write never replaces it: Create
    /// fails with NotAFileMessage().
    static bool IsNotAFile(const QString& fsPath);
    /// The failure of a write refused because its target is not a regular file, as the user reads it.
    static QString NotAFileMessage();

    /// Tests: every byte written from now on by any checked file uses up this many bytes of "free
    /// space"; when none is left, writes fail as on a full disk. A negative value lifts the limit.
    static void SetSpaceForTesting(int64_t bytes);
    /// Tests: what is left of that space (negative without a limit).
    static int64_t SpaceForTesting();

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool Fail(const QString& why);
    bool FailErrno(const char* step);
    bool WriteOut(const char* data, int64_t size);
    bool FlushBuffer();

    QString m_target;
    QString m_temp;
    int m_fd = -1;
    QByteArray m_buffer;
    QString m_failure;
    bool m_finished = false;
    bool m_installed = false;
};
