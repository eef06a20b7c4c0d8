#include "samplelibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/talvorapp.h"
#include "document/designfile.h"
#include "platform/fspath.h"

namespace samplelib {

namespace {

// Makes the library into `cache/<stamp>`: generated into a folder of this process's own, then
// renamed into place whole, so that a reader never sees half a library. The lock keeps the test
// processes of one run from generating it side by side; the rename alone keeps it whole should a
// stale lock be broken.
QString Generate(QString* error)
{
#ifndef RONDIX_LIBRARY_GENERATOR
    *error = QStringLiteral("this test program was built without the library generator");
    return QString();
#else
    const QFileInfo generator(QStringLiteral(RONDIX_LIBRARY_GENERATOR));
    if (!generator.isExecutable()) {
        *error = QStringLiteral("no library generator at ") + generator.filePath();
        return QString();
    }
    // A new build of the generator (it links the program's writers) makes a new library.
    const QString stamp = QString::number(generator.lastModified().toMSecsSinceEpoch(), 16) +
                          QLatin1Char('-') + QString::number(generator.size(), 16);
    const QString cache = generator.absolutePath() + QStringLiteral("/test-sample-library/");
    const QString ready = cache + stamp;
    if (QFileInfo::exists(ready))
        return ready + QLatin1Char('/');

    QDir().mkpath(cache);
    QLockFile lock(cache + QStringLiteral("generating.lock"));
    lock.setStaleLockTime(5 * 60 * 1000);
    if (!lock.tryLock(10 * 60 * 1000)) {
        *error = QStringLiteral("cannot lock ") + cache;
        return QString();
    }
    if (QFileInfo::exists(ready))
        return ready + QLatin1Char('/'); // another test process made it meanwhile

    // Libraries of former builds go; so do folders that a killed generation left behind.
    for (const QString& old : QDir(cache).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        QDir(cache + old).removeRecursively();
    const QString work = ready + QStringLiteral(".tmp") + QString::number(QCoreApplication::applicationPid());
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(generator.filePath(), {work});
    const bool finished = process.waitForFinished(5 * 60 * 1000);
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = QStringLiteral("the library generator failed: ") + QString::fromLocal8Bit(process.readAll());
        process.kill();
        QDir(work).removeRecursively();
        return QString();
    }
    if (!QDir().rename(work, ready)) {
        QDir(work).removeRecursively();
        if (!QFileInfo::exists(ready)) {
            *error = QStringLiteral("cannot move the library to ") + ready;
            return QString();
        }
    }
    return ready + QLatin1Char('/');
#endif
}

} // namespace

const QString& Master()
{
    static QString error;
    static const QString root = Generate(&error);
    // Every test that needs it fails, not only the first.
    if (root.isEmpty())
        ADD_FAILURE() << "sample library: " << error.toStdString();
    return root;
}

bool CopyTo(const QString& folder)
{
    const QString& master = Master();
    if (master.isEmpty())
        return false;
    std::error_code error;
    std::filesystem::copy(
        master.toStdString(), folder.toStdString(),
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing, error);
    if (error) {
        ADD_FAILURE() << "copying the sample library: " << error.message();
        return false;
    }
    return true;
}

} // namespace samplelib

SampleInstall::SampleInstall()
{
    m_ok = samplelib::CopyTo(root());
    if (m_ok)
        theApp.LoadContentXml();
}

ProductDesign::ProductDesign(const QString& tag)
{
    design.m_pAlbum = &album;
    ok = LoadDesignFile(fspath::toFs(theApp.GetProductFolder() + tag + QStringLiteral(".lkks")), design, &error);
}
