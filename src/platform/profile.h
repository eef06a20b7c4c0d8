#pragma once
// The application's profile (the registry key and WIN.INI of the original platform) as INI files
// through QSettings. Everything lives below one base folder, which tests point at a temporary folder.

#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

namespace profile {

/// Folder that holds the profile files; default: the user's configuration folder.
QString baseFolder();
void setBaseFolder(const QString& folder);

/// The settings below a registry-like key path such as "Veltrane\TALVOR_ZY\rondix": one INI file per
/// key path (backslashes become folders), sections as INI groups.
std::unique_ptr<QSettings> open(const QString& keyPath);
/// The stand-in for WIN.INI.
std::unique_ptr<QSettings> openWinIni();

} // namespace profile
