// Painting a page of 20 objects on a 1920 x 1080 canvas, and exporting a 10-page album at 300 dpi.
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "app/talvorapp.h"
#include "benchpictures.h"
#include "document/albumobj.h"
#include "document/pageobj.h"
#include "editor/pageview.h"
#include "objects/drawobj.h"

namespace {

using benchpictures::photo;
using benchpictures::PictureObj;

// A 420 x 297 mm spread with 20 pictures in a 5 x 4 grid.
void fillPage(CPageObj* page, const QImage& source)
{
    // For i = 7 the column is 2 and the row is 1, so the picture is at (1700, 800). The last
    // column ends at 4060 and the last row at 2840, inside the 4200 x 2970 page.
    for (int i = 0; i < 20; ++i) {
        const int col = i % 5, row = i / 5;
        page->m_listObjects.append(new PictureObj(source, 100 + col * 800, 100 + row * 700, 760, 640));
    }
}

void BM_PaintPage(benchmark::State& state)
{
    CPageView view;
    view.resize(1920, 1080);
    // RenderImage reads its zoom from theApp.m_pView, so this must be set before RenderAllObjects.
    // It is reset at the end because the view is local.
    theApp.m_pView = &view;
    CAlbumObj album;
    CPageObj* page = album.AddPage(QStringLiteral("1"), 4200, 2970);
    fillPage(page, photo(1200, 900));
    view.m_pAlbum = &album;
    view.m_pPage = page;
    // Fitting comes before rendering, so display images are scaled at the zoom the paints use.
    view.FitPage(1);
    page->RenderAllObjects();
    page->m_listSelected = {page->m_listObjects.at(3)};
    QImage target(1920, 1080, QImage::Format_RGB32);
    // The counter starts from here, so renders in the result counts only re-renders caused by the
    // loop's edits.
    const int64_t rendersBefore = PictureObj::s_renders;
    for (auto _ : state) {
        // An edit: the selection moves, and the canvas repaints without re-rendering any object.
        page->m_listObjects.at(3)->m_sxoffset += 1;
        view.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["renders"] = static_cast<double>(PictureObj::s_renders - rendersBefore);
    album.DeleteAll();
    theApp.m_pView = nullptr;
}
BENCHMARK(BM_PaintPage)->Unit(benchmark::kMillisecond);

void BM_ExportAlbum(benchmark::State& state)
{
    QTemporaryDir dir;
    CPageView view;
    view.resize(1920, 1080);
    theApp.m_pView = &view;
    CAlbumObj album;
    const QImage source = photo(1200, 900);
    for (int i = 0; i < 10; ++i) {
        // These are 2100 x 2970 pages, each with four 1900 x 640 pictures stacked 700 units apart.
        CPageObj* page = album.AddPage(QString::number(i + 1), 2100, 2970);
        for (int k = 0; k < 4; ++k)
            page->m_listObjects.append(new PictureObj(source, 100, 100 + k * 700, 1900, 640));
    }
    view.m_pAlbum = &album;
    view.m_pPage = album.m_listPages.first();
    view.FitPage(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(album.ExportAllPages(dir.path()));
    // Ten pages per iteration, divided by the measured time, gives pages per second.
    state.counters["pages/s"] = benchmark::Counter(10.0 * state.iterations(), benchmark::Counter::kIsRate);
    album.DeleteAll();
    theApp.m_pView = nullptr;
}
BENCHMARK(BM_ExportAlbum)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
