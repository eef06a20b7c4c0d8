#pragma once
// What the fuzz targets share: the application started once (a GUI application on the offscreen
// platform, since text and pictures need fonts and image readers), an install folder, and files of
// one input written where the program reads them.
//
// The install folder is the sample library named by RONDIX_FUZZ_INSTALL when it is set (CI
// generates one), so that designs find their photos, masks, borders and materials; otherwise an
// empty temporary folder.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "app/talvorapp.h"
#include "platform/fspath.h"
#include "platform/image.h"

namespace fuzz {

inline QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

/// Designs name the library's photos, which every input decodes again: at an eighth of their size
/// the targets run many more inputs. Done once per folder.
inline void shrinkPhotos(const QString& folder)
{
    const QString mark = folder + QStringLiteral("/.fuzz-photos-shrunk");
    if (QFile::exists(mark))
        return;
    for (const char* sub : {"photo", "photo2"}) {
        QDir dir(folder + QLatin1Char('/') + QLatin1String(sub));
        for (const QString& name : dir.entryList({QStringLiteral("*.jpg")}, QDir::Files)) {
            Image photo;
            const QString path = dir.filePath(name);
            if (photo.Load(path) &&
                photo.SmoothStretch(std::max(1, photo.Width() / 8), std::max(1, photo.Height() / 8)))
                photo.Save(path, 90);
        }
    }
    QFile(mark).open(QIODevice::WriteOnly);
}

/// Starts the application once and makes `install` (or the sample library, or an empty folder)
/// the install folder; loads its catalogue.
inline void Init(const QString& install = QString())
{
    static bool done = false;
    if (done)
        return;
    done = true;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char arg0[] = "rondix_fuzz";
    static char* argv[] = {arg0, nullptr};
    new QGuiApplication(argc, argv); // lives as long as the process
    // Damaged pictures are what the targets feed in: the image readers need not say so each time.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false"));
    QString folder = install;
    if (folder.isEmpty())
        folder = qEnvironmentVariable("RONDIX_FUZZ_INSTALL");
    if (folder.isEmpty() || !QDir(folder).exists()) {
        folder = scratch().filePath(QStringLiteral("install"));
        for (const char* sub : {"page", "templet", "product", "photo", "photo2", "masks", "borders", "back",
                                "seal", "font", "pattern", "language/2052"})
            QDir().mkpath(folder + QLatin1Char('/') + QLatin1String(sub));
    }
    shrinkPhotos(folder);
    CTALVORApp::SetExecutablePathForTesting(QDir(folder).absoluteFilePath(QStringLiteral("rondix")));
    theApp.LoadContentXml();
    theApp.m_strDesignSource = QStringLiteral("system");
}

/// A folder of its own for the files of one input (the same every time).
inline QString Scratch()
{
    return scratch().path();
}

/// Writes bytes to a file-system path; false when it cannot be written.
inline bool Write(const QString& path, const uint8_t* data, size_t size)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) ==
           static_cast<qint64>(size);
}

/// Splits an input into parts at a separator line, so that one input can carry several files.
inline QList<QByteArray> Parts(const uint8_t* data, size_t size, int count)
{
    const QByteArray all(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    static const QByteArray separator("\n--rondix-part--\n");
    QList<QByteArray> parts;
    qsizetype from = 0;
    while (parts.size() < count - 1) {
        const qsizetype at = all.indexOf(separator, from);
        if (at < 0)
            break;
        parts.append(all.mid(from, at - from));
        from = at + separator.size();
    }
    parts.append(all.mid(from));
    while (parts.size() < count)
        parts.append(QByteArray());
    return parts;
}

/// Stops the run: a broken invariant is a finding like a crash.
[[noreturn]] inline void Finding(const char* what)
{
    fprintf(stderr, "finding: %s\n", what);
    std::abort();
}

} // namespace fuzz
