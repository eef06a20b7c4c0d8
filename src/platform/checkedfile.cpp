#include "platform/checkedfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fspath.h"

namespace {

// Bytes collected before they go to the file: the archive writes many small items.
constexpr qsizetype kBufferSize = 64 * 1024;

std::atomic<int64_t> g_space{-1};

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// Why a system call failed, in the interface's language for the failures a user can act on; the
// system's own words for the rest.
QString systemError(int code)
{
    switch (code) {
    case ENOSPC:
        return QStringLiteral("磁盘空间不足");
    case EDQUOT:
        return QStringLiteral("超出了磁盘配额");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有权限");
    case EROFS:
        return QStringLiteral("磁盘是只读的");
    case ENOENT:
        return QStringLiteral("文件夹不存在");
    case ENOTDIR:
        return QStringLiteral("路径中有一项不是文件夹");
    case EISDIR:
        return QStringLiteral("同名的文件夹已存在");
    case ENAMETOOLONG:
        return QStringLiteral("文件名太长");
    case EFBIG:
        return QStringLiteral("文件太大");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("打开的文件太多");
    case EIO:
        return QStringLiteral("读写设备出错");
    default:
        return QStringLiteral("系统错误 %1: %2").arg(code).arg(QString::fromLocal8Bit(std::strerror(code)));
    }
}

} // namespace

CheckedFile::CheckedFile(const QString& target) : m_target(target)
{
    const QFileInfo info(target);
    if (info.isSymLink()) {
        const QString resolved = info.symLinkTarget();
        if (!resolved.isEmpty())
            m_target = resolved;
    }
}

CheckedFile::~CheckedFile()
{
    Discard();
}

QString CheckedFile::ReadOnlyMessage()
{
    return QStringLiteral("文件为只读，不能覆盖!");
}

QString CheckedFile::NotAFileMessage()
{
    return QStringLiteral("目标不是普通文件，不能覆盖!");
}

bool CheckedFile::IsNotAFile(const QString& fsPath)
{
    struct stat st;
    return ::stat(native(fsPath).constData(), &st) == 0 && !S_ISREG(st.st_mode);
}

bool CheckedFile::IsWriteProtected(const QString& fsPath)
{
    struct stat st;
    if (::stat(native(fsPath).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // The mode bits that apply to this user; root counts as the owner (access() would always
    // allow root, which is why it is not asked).
    const uid_t uid = ::geteuid();
    mode_t bit = S_IWOTH;
    if (uid == 0 || uid == st.st_uid)
        bit = S_IWUSR;
    else if (::getegid() == st.st_gid || ::group_member(st.st_gid))
        bit = S_IWGRP;
    return (st.st_mode & bit) == 0;
}

void CheckedFile::SetSpaceForTesting(int64_t bytes)
{
    g_space = bytes;
}

int64_t CheckedFile::SpaceForTesting()
{
    return g_space;
}

bool CheckedFile::Fail(const QString& why)
{
    if (m_failure.isEmpty())
        m_failure = why;
    setErrorString(m_failure);
    return false;
}

bool CheckedFile::FailErrno(const char* step)
{
    const int code = errno;
    return Fail(QString::fromUtf8(step) + QStringLiteral(" ") + m_target + QStringLiteral(": ") +
                systemError(code));
}

bool CheckedFile::Create()
{
    if (m_fd >= 0 || m_finished || m_installed)
        return Fail(QStringLiteral("文件已在使用中: ") + m_target);
    // The rename would replace a file whatever its own permissions say: a file the user made
    // read-only is refused as an editor refuses it, whoever runs the program.
    if (IsWriteProtected(m_target))
        return Fail(ReadOnlyMessage());
    // The rename would put a regular file in place of a device, a FIFO or a socket.
    if (IsNotAFile(m_target))
        return Fail(NotAFileMessage());
    const QFileInfo info(m_target);
    const QString folder = info.absolutePath();
    // A name no other writer picks: hidden, after the target, with a random tail; the target's
    // name is cut short where the whole would be longer than a file name may be.
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        const QString tail = QLatin1Char('.') + QString::number(QRandomGenerator::global()->generate(), 36);
        const QString candidate =
            folder + QLatin1Char('/') + fspath::fitFileName(QLatin1Char('.') + info.fileName(), tail);
        m_fd = ::open(native(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            m_temp = candidate;
        else if (errno != EEXIST)
            return FailErrno("无法为此文件创建临时文件");
    }
    if (m_fd < 0)
        return Fail(QStringLiteral("无法为此文件创建临时文件 ") + m_target);
    // The new file keeps the permissions of the one it replaces.
    struct stat old;
    if (::stat(native(m_target).constData(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(m_fd, old.st_mode & 07777);
    m_buffer.reserve(kBufferSize);
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    return true;
}

qint64 CheckedFile::readData(char*, qint64)
{
    return -1;
}

qint64 CheckedFile::writeData(const char* data, qint64 size)
{
    if (m_fd < 0 || !m_failure.isEmpty())
        return -1;
    if (m_buffer.size() + size > kBufferSize) {
        if (!FlushBuffer())
            return -1;
        if (size >= kBufferSize)
            return WriteOut(data, size) ? size : -1;
    }
    m_buffer.append(data, size);
    return size;
}

bool CheckedFile::WriteOut(const char* data, int64_t size)
{
    while (size > 0) {
        int64_t chunk = size;
        bool full = false;
        if (int64_t space = g_space.load(); space >= 0) {
            if (space < chunk) {
                chunk = space;
                full = true;
            }
            g_space -= chunk;
        }
        ssize_t written = chunk > 0 ? ::write(m_fd, data, static_cast<size_t>(chunk)) : 0;
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return FailErrno("无法写入");
        if (full && written == chunk) {
            errno = ENOSPC;
            return FailErrno("无法写入");
        }
        if (written == 0) {
            errno = ENOSPC;
            return FailErrno("无法写入");
        }
        data += written;
        size -= written;
    }
    return true;
}

bool CheckedFile::FlushBuffer()
{
    if (m_buffer.isEmpty())
        return true;
    const bool ok = WriteOut(m_buffer.constData(), m_buffer.size());
    m_buffer.clear();
    return ok;
}

bool CheckedFile::Finish()
{
    if (m_finished)
        return m_failure.isEmpty();
    if (m_fd < 0)
        return Fail(QStringLiteral("文件未创建: ") + m_target);
    bool ok = m_failure.isEmpty() && FlushBuffer();
    // A file system may report a full disk only when the data is synced or the file closed.
    if (ok && ::fsync(m_fd) != 0 && errno != EINVAL)
        ok = FailErrno("无法写入磁盘");
    if (::close(m_fd) != 0 && ok)
        ok = FailErrno("无法关闭");
    m_fd = -1;
    QIODevice::close();
    m_finished = ok;
    if (!ok)
        Discard();
    return ok;
}

bool CheckedFile::Install()
{
    if (!m_finished || m_installed || !m_failure.isEmpty())
        return Fail(QStringLiteral("文件未写完: ") + m_target);
    if (::rename(native(m_temp).constData(), native(m_target).constData()) != 0)
        return FailErrno("无法替换");
    m_installed = true;
    m_temp.clear();
    return true;
}

void CheckedFile::Discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (isOpen())
        QIODevice::close();
    if (!m_installed && !m_temp.isEmpty())
        ::unlink(native(m_temp).constData());
    m_temp.clear();
    m_buffer.clear();
    m_finished = false;
}
