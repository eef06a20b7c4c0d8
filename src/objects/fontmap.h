#pragma once
// Font faces as designs name them (Windows face names such as "宋体", "微软雅黑" or "Arial") and the
// font families that fontconfig finds installed on this machine.

#include <QString>
#include <QStringList>

class FontMap {
public:
    /// Every installed family name, each font's first (usually English) name, sorted, no
    /// duplicates. Read once from fontconfig.
    static QStringList InstalledFamilies();
    /// True when `family` is an installed family under any of its names (localised names
    /// included), compared without case.
    static bool IsInstalled(const QString& family);
    /// The installed family to draw a face with: the face itself when it is installed (its first
    /// name), else the first installed stand-in for a known Windows face; empty when neither exists,
    /// so that a face unknown here draws nothing, as on the system the designs come from.
    static QString Resolve(const QString& face);
};
