#pragma once
// Reading and writing the program's file kinds as whole files: designs (".lkc") and products
// (".lkks") hold the design body with the pages inside (page mode 2); template albums (".lkm") hold
// the album body with the pages in the page library (page mode 1).

#include <QString>

class CAlbumObj;
class CDesignObj;
class CPageObj;

/// Writes the design through a temporary file and a rename; on failure the old file is untouched
/// and `error` says why. Sets the page mode to 2.
bool SaveDesignFile(const QString& fsPath, CDesignObj& design, QString* error = nullptr);
/// Reads a design into `design`, whose album must be attached and empty. Sets the page mode to 2.
/// On failure `error` says why; what was read so far stays in the album for the caller to free.
bool LoadDesignFile(const QString& fsPath, CDesignObj& design, QString* error = nullptr);
/// Writes a template album (pages into the page library). Sets the page mode to 1.
bool SaveTemplateFile(const QString& fsPath, CAlbumObj& album, QString* error = nullptr);
/// Reads a template album (pages from the page library). Sets the page mode to 1.
bool LoadTemplateFile(const QString& fsPath, CAlbumObj& album, QString* error = nullptr);
/// Writes one page-library page into "page\" under its m_strPageFile, with its catalogue entry.
/// Sets the page mode to 1.
bool SavePageLibraryFile(CPageObj& page, QString* error = nullptr);
/// Reads the page-library page named by the page's m_strPageFile. Sets the page mode to 1.
bool LoadPageLibraryFile(CPageObj& page, QString* error = nullptr);
