#pragma once
// Reading and writing the program's file kinds as whole files: designs (".lkc") and products
// (".lkks") hold the design body with the pages inside (page mode 2); template albums (".lkm") hold
// the album body with the pages in the page library (page mode 1).

#include <QString>

class CAlbumObj;
class CDesignObj;
class CPageObj;

// Every save goes through the checked writer (WriteFile): on failure every old file is untouched
// and `error` says why (a full disk, an unusable name). Every load opens only a regular file and
// fails, with `error` saying so, when the file is damaged: an archive error, a record that lost its
// root or is not well formed, or bytes left after the body. What was read before the failure stays
// in the album or page for the caller to free, or to keep if it tells the user.

/// Writes the design. Sets the page mode to 2.
bool SaveDesignFile(const QString& fsPath, CDesignObj& design, QString* error = nullptr);
/// Reads a design into `design`, whose album must be attached and empty. Sets the page mode to 2.
bool LoadDesignFile(const QString& fsPath, CDesignObj& design, QString* error = nullptr);
/// Writes a template album with its pages' library files and their catalogue entries, all of them
/// or none (the catalogue in memory is then as before). Sets the page mode to 1.
bool SaveTemplateFile(const QString& fsPath, CAlbumObj& album, QString* error = nullptr);
/// Reads a template album (pages from the page library; a library page that lacks its root ends
/// that page only). Sets the page mode to 1.
bool LoadTemplateFile(const QString& fsPath, CAlbumObj& album, QString* error = nullptr);
/// Writes one page-library page into "page\" under its m_strPageFile together with its catalogue
/// entry, both or neither. A name that cannot be a file name and an XML element name is refused
/// before anything is written. Sets the page mode to 1.
bool SavePageLibraryFile(CPageObj& page, QString* error = nullptr);
/// Reads the page-library page named by the page's m_strPageFile. Sets the page mode to 1.
bool LoadPageLibraryFile(CPageObj& page, QString* error = nullptr);
