/*
 * Maps key paths to INI files below one base folder, the user's generic configuration folder until
 * setBaseFolder sets another; each call returns a new QSettings the caller owns.
 */
#include "platform/profile.h"

#include <QDir>
#include <QStandardPaths>

namespace profile {

namespace {
QString& base()
{
    static QString folder;
    return folder;
}
} // namespace

QString baseFolder()
{
    // Setting an empty folder restores the default.
    if (base().isEmpty())
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return base();
}

void setBaseFolder(const QString& folder)
{
    base() = folder;
}

std::unique_ptr<QSettings> open(const QString& keyPath)
{
    QString relative = keyPath;
    // Backslashes become separators, so "A\B\c" opens <base>/A/B/c.ini.
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString file = QDir(baseFolder()).filePath(relative + QStringLiteral(".ini"));
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

std::unique_ptr<QSettings> openWinIni()
{
    return std::make_unique<QSettings>(QDir(baseFolder()).filePath(QStringLiteral("win.ini")),
                                       QSettings::IniFormat);
}

} // namespace profile
