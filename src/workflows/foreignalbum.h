#pragma once
// Whether the album reader would refuse a file for its origin tag (a file of another program):
// the reader then reports it itself, so a build that meets such a file stops with that one message
// instead of reading on.

#include <QString>

/// True when the album in the file (after the design descriptor when `designBody`) carries another
/// origin tag than the program's own. False for the program's own files and for files too damaged
/// to tell; reading those raises its own error.
bool IsForeignAlbumFile(const QString& fsPath, bool designBody);
