/*
 * Names, checks and writes the export files for a list of pages. FileNames gives each page a name
 * that is unique within the export, ignoring case. ExistingFiles reports which of those names
 * already exist in the folder. ExportAll writes pages on several threads that claim indices from a
 * shared counter, each storing its page's outcome in its own slot. After joining, the outcomes are
 * gathered in page order, and FailureText turns each failure into a message.
 */
#include "printing/pageexporter.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "document/pageobj.h"
#include "platform/checkedfile.h"
#include "platform/threadpool.h"
#include "workflows/pagesizelimit.h"

QStringList CPageExporter::FileNames(const QList<CPageObj*>& pages)
{
    QStringList names;
    names.reserve(pages.size());
    QSet<QString> used;
    // The number each stem's count goes on from. Every smaller number was taken when it was
    // tried, and a name once taken stays taken: each page gets the name that counting from 2
    // would give it, without counting again through the numbers its namesakes took.
    QHash<QString, int> next;
    for (const CPageObj* page : pages) {
        QString name = page->ExportFileName();
        // Example: pages whose export names are X.jpg, x.jpg and X.jpg get X.jpg, then stem x
        // numbered 2, then stem X tries 2, which collides ignoring case with x's number 2, and
        // takes 3.
        if (used.contains(name.toLower())) {
            const QString stem = name.chopped(4); // without ".jpg"
            int& n = next[stem];
            // Each stem's counter starts at 2 and only grows, so later namesakes never retry
            // numbers already passed.
            n = std::max(n, 2);
            do
                name = CPageObj::NumberedExportFileName(stem, n++);
            while (used.contains(name.toLower()));
        }
        used.insert(name.toLower());
        names.append(name);
    }
    return names;
}

QStringList CPageExporter::ExistingFiles(const QStringList& names, const QString& folder)
{
    QStringList existing;
    // An empty folder name reports nothing rather than checking the current directory.
    if (folder.isEmpty())
        return existing;
    const QDir dir(folder);
    for (const QString& name : names)
        if (QFileInfo(dir.filePath(name)).isFile())
            existing.append(name);
    return existing;
}

QString CPageExporter::FailureText(const CExportFailure& failure)
{
    switch (failure.kind) {
    case CExportFailure::None:
        break;
    case CExportFailure::NoSize:
        return QStringLiteral("页面的宽度或高度为0!");
    case CExportFailure::SideTooLong:
        return pagesizelimit::SideRefusal();
    case CExportFailure::TooManyPixels:
        return pagesizelimit::AreaRefusal();
    case CExportFailure::ReadOnly:
        return CheckedFile::ReadOnlyMessage();
    case CExportFailure::NotAFile:
        return CheckedFile::NotAFileMessage();
    case CExportFailure::PictureMissing:
        return QStringLiteral("页面上有对象的图片无法生成!");
    case CExportFailure::WriteFailed:
        // A write error text from the exporter takes precedence over the generic message.
        if (!failure.writeError.isEmpty())
            return failure.writeError;
        return QStringLiteral("无法生成JPEG文件!");
    }
    return QString();
}

CExportResult CPageExporter::ExportAll(const QList<CPageObj*>& pages, const QString& folder, int workers,
                                       const std::function<void(int, int)>& progress)
{
    CExportResult result;
    result.total = static_cast<int>(pages.size());
    const QFileInfo dir(folder);
    // When the folder cannot be written, no page is tried: every page is listed as failed and
    // reasons stays empty.
    if (folder.isEmpty() || !dir.isDir() || !dir.isWritable()) {
        result.folderMissing = true;
        for (const CPageObj* page : pages)
            result.failed.append(page->m_name);
        return result;
    }
    const QStringList names = FileNames(pages);
    if (workers <= 0)
        workers = threads::PoolSize();
    // Never more threads than pages, and at least one even for no pages: 8 workers and 3 pages
    // give 3 threads, and 0 pages give 1, whose loop ends at once.
    workers = std::min(workers, std::max(1, result.total));

    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::vector<char> ok(pages.size(), 0);
    std::vector<CExportFailure> why(pages.size());
    auto work = [&] {
        // Each atomic increment hands one index to exactly one thread; an index past total ends
        // that thread's loop.
        for (int i = next++; i < result.total; i = next++) {
            CPageObj* page = pages[i];
            ok[i] = page->ExportJpegAs(folder, names[i], &why[i]) ? 1 : 0;
            page->FreeResources();
            // progress is called from whichever worker finished, so calls from different threads
            // can arrive out of order.
            const int n = ++done;
            if (progress)
                progress(n, result.total);
        }
    };
    std::vector<std::thread> threads;
    for (int t = 1; t < workers; ++t)
        threads.emplace_back(work);
    // The calling thread works too, so the worker count includes it and only workers-1 threads are
    // started.
    work();
    for (std::thread& t : threads)
        t.join();

    for (int i = 0; i < result.total; ++i) {
        if (ok[i]) {
            ++result.written;
        } else {
            result.failed.append(pages[i]->m_name);
            result.reasons.append(FailureText(why[i]));
        }
    }
    return result;
}
