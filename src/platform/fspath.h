#pragma once
// Paths as the program keeps them (Windows form, backslashes) and as the file system wants them.

#include <QString>

class QFile;

namespace fspath {

/// Turns a stored path into a file-system path: backslashes become '/', and when the path does not
/// exist as written, each component is looked up case-insensitively (names written on Windows).
/// Returns the path with '/' separators even when nothing matches.
QString toFs(const QString& path);
/// True when the file exists (through toFs).
bool exists(const QString& path);
/// True when the stored path names a regular file (through toFs): not a folder, FIFO or device.
bool isRegularFile(const QString& path);
/// Opens a file-system path for reading only when it is a regular file. The check is made on the
/// opened file and the open never waits (a FIFO does not block it), so a name that is swapped
/// between check and open cannot make a reader hang. False leaves `file` closed.
bool openRegular(QFile& file, const QString& fsPath);
/// True when `name` can be used as one path component read from a file: not empty, no '/' or '\',
/// no ':', not "." or "..", no control characters.
bool isSafeComponent(const QString& name);
/// True when a relative path read from a file stays inside its folder: not absolute, no drive
/// letter, no ".." or empty components (either separator).
bool isSafeRelative(const QString& path);
/// Makes a page name usable as a file name: separators, ':' and control characters become '_',
/// leading dots and blanks (in any mix) and trailing blanks are dropped, and an empty result
/// becomes `fallback`.
QString safeFileName(const QString& name, const QString& fallback);
/// The longest file name a folder can hold, in bytes of the file system's encoding (UTF-8).
constexpr int kMaxFileNameBytes = 255;
/// True when `name` is too long to be one file name.
bool isFileNameTooLong(const QString& name);
/// `stem` followed by `tail` (an extension, a number), the stem cut at its end by whole characters
/// so that the whole name holds at most `maxBytes` bytes of the file system's encoding.
QString fitFileName(const QString& stem, const QString& tail, int maxBytes = kMaxFileNameBytes);
/// As fitFileName, but where not one character of `stem` fits before `tail` (one character may
/// be longer than a file name), `fallback` takes the stem's place: the name is never `tail` alone,
/// which would be hidden (".jpg") or begin with a blank (" (2).jpg").
QString fitFileNameOr(const QString& stem, const QString& fallback, const QString& tail,
                      int maxBytes = kMaxFileNameBytes);

} // namespace fspath
