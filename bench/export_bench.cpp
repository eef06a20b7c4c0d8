// Exporting all pages of an A4 album (10 and 40 pages, four pictures each) with the parallel page
// exporter, beside encoding the same number of 2480 x 3507 JPEGs alone (quality 100, one thread),
// the work every export does at least once per page. After each export the codec floor of the same
// pages (codecfloor.h) runs on the same threads and on one: the pictures are in memory, so the
// floor is the encoding of every page, with libjpeg-turbo (time_over_floor_*: the export's time
// divided by the floor's).
// Naming the files of 1,000 and 3,000 pages of one long name, beside making each page's own name
// once, the least any naming does (time_over_own_names: the naming's time divided by that).
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "benchpictures.h"
#include "codecfloor.h"
#include "document/albumobj.h"
#include "document/pageobj.h"
#include "editor/pageview.h"
#include "platform/image.h"
#include "platform/threadpool.h"
#include "printing/pageexporter.h"

namespace {

using benchpictures::photo;
using benchpictures::PictureObj;

void BM_ExportAllPages(benchmark::State& state)
{
    const int pages = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    CPageView view;
    view.resize(1920, 1080);
    theApp.m_pView = &view;
    CAlbumObj album;
    const QImage source = photo(1200, 900);
    for (int i = 0; i < pages; ++i) {
        CPageObj* page = album.AddPage(QString::number(i + 1), 2100, 2970);
        for (int k = 0; k < 4; ++k)
            page->m_listObjects.append(new PictureObj(source, 100, 100 + k * 700, 1900, 640));
    }
    view.m_pAlbum = &album;
    view.m_pPage = album.m_listPages.first();
    view.FitPage(1);
    codecfloor::Floor floor(*album.m_listPages.first(), pages);
    double exportMs = 0, floorMs = 0, floorOneThreadMs = 0;
    codecfloor::CpuPressure pressure;
    for (auto _ : state) {
        const auto start = codecfloor::Clock::now();
        pressure.Begin();
        const CExportResult r = CPageExporter::ExportAll(album.m_listPages, dir.path());
        pressure.End();
        exportMs += codecfloor::MsSince(start);
        if (r.written != pages)
            state.SkipWithError("pages not written");
        floorMs += codecfloor::MsAside(state, [&] {
            threads::WaitForDisposals();
            floor.Run(false);
        });
        floorOneThreadMs += codecfloor::MsAside(state, [&] { floor.Run(true); });
    }
    state.counters["pages/s"] =
        benchmark::Counter(double(pages) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["threads"] = threads::PoolSize();
    state.counters["floor_ms_same_threads"] = floorMs / double(state.iterations());
    state.counters["time_over_floor_same_threads"] = exportMs / floorMs;
    state.counters["floor_ms_1_thread"] = floorOneThreadMs / double(state.iterations());
    state.counters["time_over_floor_1_thread"] = exportMs / floorOneThreadMs;
    pressure.Report(state);
    album.DeleteAll();
    theApp.m_pView = nullptr;
}
BENCHMARK(BM_ExportAllPages)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_EncodeJpegsAlone(benchmark::State& state)
{
    const int pages = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    QImage page(2480, 3507, QImage::Format_ARGB32);
    page.fill(Qt::white);
    {
        QPainter p(&page);
        const QImage source = photo(1200, 900);
        for (int k = 0; k < 4; ++k)
            p.drawImage(QRect(118, 118 + k * 826, 2244, 755), source);
    }
    const Image image = Image::FromQImage(page, 32);
    for (auto _ : state)
        for (int i = 0; i < pages; ++i)
            benchmark::DoNotOptimize(image.Save(dir.filePath(QStringLiteral("%1.jpg").arg(i)), 100));
    state.counters["pages/s"] =
        benchmark::Counter(double(pages) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EncodeJpegsAlone)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_ExportFileNames(benchmark::State& state)
{
    const int pages = static_cast<int>(state.range(0));
    CAlbumObj album;
    const QString name = QStringLiteral("我们的旅行相册第一页").repeated(10); // 300 bytes: cut
    for (int i = 0; i < pages; ++i)
        album.AddPage(name, 2100, 2970);
    double namingMs = 0, ownMs = 0;
    for (auto _ : state) {
        const auto start = codecfloor::Clock::now();
        benchmark::DoNotOptimize(CPageExporter::FileNames(album.m_listPages));
        namingMs += codecfloor::MsSince(start);
        ownMs += codecfloor::MsAside(state, [&] {
            QStringList own;
            for (const CPageObj* page : album.m_listPages)
                own.append(page->ExportFileName());
            benchmark::DoNotOptimize(own);
        });
    }
    state.counters["own_names_ms"] = ownMs / double(state.iterations());
    state.counters["time_over_own_names"] = namingMs / ownMs;
    album.DeleteAll();
}
BENCHMARK(BM_ExportFileNames)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
