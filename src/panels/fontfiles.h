#pragma once
// The installed font faces and their files, as the font preview combo box lists them. fontconfig is
// this system's font registry: it gives the face names, their files and their formats.

#include <QByteArray>
#include <QList>
#include <QString>

namespace fontfiles {

// Font type flags of an enumerated face; 4 is the TrueType bit (TrueType and CFF outlines in an
// sfnt file), 0x10 the combo box's own mark for a file that carries a digital signature.
constexpr int kTrueTypeFont = 4;
constexpr int kSignedFont = 0x10;

struct Face {
    QString name;  // the face name as the user sees it: the Chinese name where the font has one
    int flags = 0; // kTrueTypeFont when any style of the face is a TrueType or OpenType font
};

/// Every installed face, one entry per face name, in fontconfig's order (not sorted). Read once.
const QList<Face>& InstalledFaces();

/// Looks up the file of an installed face: `display` gets the face's name as fontconfig matched it
/// and `file` the full path of its regular style (a TrueType or OpenType file when there is one).
/// False (both outputs empty) for an empty face or one that is not installed.
bool FindFontFileInRegistry(const QString& face, QString* display, QString* file);

/// True when the font data is an sfnt with TrueType outlines (version 1.0) whose table directory
/// names a digital-signature table ("DSIG", compared without case) that lies inside the data. An
/// empty tag ends the directory. Data too short for its directory, or a signature table reaching
/// past the end, count as no signature: nothing beyond `size` bytes is ever read.
bool FontDataHasDsigTable(const unsigned char* data, qint64 size);

/// The same for a font file, read through a read-only mapping of the whole file (only the header
/// and the directory are touched). False for an empty path or a file that cannot be opened or mapped.
bool FontFileHasDsigTable(const QString& path);

} // namespace fontfiles
