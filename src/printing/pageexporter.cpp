#include "printing/pageexporter.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "document/pageobj.h"
#include "platform/fspath.h"
#include "platform/threadpool.h"

QStringList CPageExporter::FileNames(const QList<CPageObj*>& pages)
{
    QStringList names;
    QSet<QString> used;
    for (const CPageObj* page : pages) {
        const QString first = page->ExportFileName();
        const QString stem = first.chopped(4); // without ".jpg"
        QString name = first;
        for (int n = 2; used.contains(name.toLower()); ++n)
            name = fspath::fitFileName(stem, QStringLiteral(" (%1).jpg").arg(n));
        used.insert(name.toLower());
        names.append(name);
    }
    return names;
}

CExportResult CPageExporter::ExportAll(const QList<CPageObj*>& pages, const QString& folder, int workers,
                                       const std::function<void(int, int)>& progress)
{
    CExportResult result;
    result.total = static_cast<int>(pages.size());
    const QFileInfo dir(folder);
    if (folder.isEmpty() || !dir.isDir() || !dir.isWritable()) {
        result.folderMissing = true;
        for (const CPageObj* page : pages)
            result.failed.append(page->m_name);
        return result;
    }
    const QStringList names = FileNames(pages);
    if (workers <= 0)
        workers = threads::PoolSize();
    workers = std::min(workers, std::max(1, result.total));

    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::vector<char> ok(pages.size(), 0);
    auto work = [&] {
        for (int i = next++; i < result.total; i = next++) {
            CPageObj* page = pages[i];
            ok[i] = page->ExportJpegAs(folder, names[i]) ? 1 : 0;
            page->FreeResources();
            const int n = ++done;
            if (progress)
                progress(n, result.total);
        }
    };
    std::vector<std::thread> threads;
    for (int t = 1; t < workers; ++t)
        threads.emplace_back(work);
    work();
    for (std::thread& t : threads)
        t.join();

    for (int i = 0; i < result.total; ++i) {
        if (ok[i])
            ++result.written;
        else
            result.failed.append(pages[i]->m_name);
    }
    return result;
}
