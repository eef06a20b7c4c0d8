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

class CPageObj;

struct CExportResult {
    int total = 0;
    int written = 0;
    bool folderMissing = false;
    QStringList failed; // names of the pages not written
};

class CPageExporter {
public:
    /// One file name per page, in page order: safe and different from each other (ignoring case).
    static QStringList FileNames(const QList<CPageObj*>& pages);
    /// Exports the pages with up to `workers` threads (0: one per core). `progress` gets (done,
    /// total) from the worker threads.
    static CExportResult ExportAll(const QList<CPageObj*>& pages, const QString& folder, int workers = 0,
                                   const std::function<void(int, int)>& progress = {});
};
