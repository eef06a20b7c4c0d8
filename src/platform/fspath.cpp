#include "platform/fspath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBoundaryFinder>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fspath {

namespace {

// Finds `name` in `folder` ignoring case; returns the entry's real name or an empty string.
QString findInsensitive(const QString& folder, const QString& name)
{
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return QString();
}

} // namespace

QString toFs(const QString& path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (p.isEmpty() || QFileInfo::exists(p))
        return p;

    // Rebuild the path component by component, taking the first case-insensitive match where the
    // component does not exist as written.
    const bool absolute = p.startsWith(QLatin1Char('/'));
    const QStringList parts = p.split(QLatin1Char('/'));
    QString built = absolute ? QStringLiteral("/") : QString();
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) {
            if (!part.isEmpty()) {
                built += part;
                if (i + 1 < parts.size())
                    built += QLatin1Char('/');
            }
            continue;
        }
        QString candidate = built + part;
        if (!QFileInfo::exists(candidate)) {
            const QString real = findInsensitive(built, part);
            if (real.isEmpty())
                return p; // nothing matches: give the path as written
            candidate = built + real;
        }
        built = candidate;
        if (i + 1 < parts.size())
            built += QLatin1Char('/');
    }
    return built;
}

bool exists(const QString& path)
{
    return QFileInfo::exists(toFs(path));
}

bool isRegularFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    struct stat st;
    return ::stat(QFile::encodeName(toFs(path)).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool openRegular(QFile& file, const QString& fsPath)
{
    if (fsPath.isEmpty())
        return false;
    const int fd = ::open(QFile::encodeName(fsPath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // Reads of a regular file never wait anyway; the flag only kept the open from blocking.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool isSafeComponent(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20)
            return false;
    }
    return true;
}

bool isSafeRelative(const QString& path)
{
    if (path.isEmpty())
        return false;
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (p.startsWith(QLatin1Char('/')))
        return false;
    const QStringList parts = p.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (!isSafeComponent(part))
            return false;
    }
    return true;
}

QString safeFileName(const QString& name, const QString& fallback)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20)
            out += QLatin1Char('_');
        else
            out += c;
    }
    // Neither hidden nor beginning with a blank, whatever mix of the two the name begins with.
    qsizetype lead = 0;
    while (lead < out.size() && (out[lead] == QLatin1Char('.') || out[lead].isSpace()))
        ++lead;
    out.remove(0, lead);
    out = out.trimmed();
    if (out.isEmpty())
        return fallback;
    return out;
}

bool isFileNameTooLong(const QString& name)
{
    return QFile::encodeName(name).size() > kMaxFileNameBytes;
}

QString fitFileName(const QString& stem, const QString& tail, int maxBytes)
{
    qsizetype room = maxBytes - QFile::encodeName(tail).size();
    if (QFile::encodeName(stem).size() <= room)
        return stem + tail;
    // Whole characters as the user sees them: a letter with its accents, a surrogate pair.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, stem);
    qsizetype kept = 0;
    for (qsizetype next = characters.toNextBoundary(); next > 0; next = characters.toNextBoundary()) {
        const qsizetype bytes = QFile::encodeName(stem.mid(kept, next - kept)).size();
        if (bytes > room)
            break;
        room -= bytes;
        kept = next;
    }
    // A name cut after a blank would end in it, before the extension.
    QString cut = stem.left(kept);
    while (!cut.isEmpty() && cut.back().isSpace())
        cut.chop(1);
    return cut + tail;
}

QString fitFileNameOr(const QString& stem, const QString& fallback, const QString& tail, int maxBytes)
{
    const QString name = fitFileName(stem, tail, maxBytes);
    return name.size() > tail.size() ? name : fitFileName(fallback, tail, maxBytes);
}

} // namespace fspath
