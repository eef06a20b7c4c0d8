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
    /// name), else the first installed stand-in for a known Windows face; empty when neither exists
    /// (ResolveForText then picks a face by script and style).
    static QString Resolve(const QString& face);
    /// The installed family to draw `text` with in `face`: what Resolve gives, and for a face that
    /// is neither installed nor a known Windows face (or no face) an installed face of the same
    /// script and style, so that the text still shows. The script is CJK when the text or the face
    /// name holds Chinese characters (the CJK default), else Latin; the style (sans, serif, Kai,
    /// monospace) follows words of the face name. Empty only when no font is installed at all.
    static QString ResolveForText(const QString& face, const QString& text);
};
