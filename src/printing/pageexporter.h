#pragma once
// Writes pages as 300-dpi JPEG files into one folder, several pages at a time: each worker renders
// one page, writes it and frees its images before taking the next, so no more full pages are held
// than there are workers. File names are the pages' names made safe and, when too long for a file
// name, cut by whole characters; a name already given in the same export gets " (2)", " (3)" ...
// (the name cut further when it must) so no page overwrites another.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "document/pageobj.h"

struct CExportResult {
    int total = 0;
    int written = 0;
    bool folderMissing = false;
    QStringList failed;  // names of the pages not written
    QStringList reasons; // why each of them was not written, in the same order (none when the
                         // folder is missing)
};

class CPageExporter {
public:
    /// One file name per page, in page order: safe and different from each other (ignoring case).
    static QStringList FileNames(const QList<CPageObj*>& pages);
    /// Those of `names` that are files in `folder` already: writing them replaces those files.
    static QStringList ExistingFiles(const QStringList& names, const QString& folder);
    /// Why a page was not written, as the user reads it.
    static QString FailureText(const CExportFailure& failure);
    /// Exports the pages with up to `workers` threads (0: one per core). `progress` gets (done,
    /// total) from the worker threads.
    static CExportResult ExportAll(const QList<CPageObj*>& pages, const QString& folder, int workers = 0,
                                   const std::function<void(int, int)>& progress = {});
};
