// The main window's page list with a 40-page design of photos: switching to a page of 20 photo
// frames (free, load, fit, render) and rebuilding the list of 40 pages. References measured in the
// same run: the same page switch with the images loaded on one core, and the decoding of one of
// the design's photos.
#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "app/talvorapp.h"
#include "document/albumobj.h"
#include "document/designobj.h"
#include "document/pageobj.h"
#include "editor/pageview.h"
#include "mainwindow/talvordlg.h"
#include "mainwindow/webbrowser2.h"
#include "objects/drawphotoobj.h"
#include "platform/image.h"

namespace {

constexpr int kPages = 40;
constexpr int kFramesPerPage = 20;

// A photo-like picture with detail everywhere, so that JPEG decoding does real work.
QImage scene(int w, int h, int seed)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] =
                qRgb((x * 255 / w + seed * 40) & 255, (y * 255 / h) ^ (x & 31), ((x ^ y) + seed * 70) & 255);
    }
    return img;
}

// A 40-page design, 20 photo frames a page in a 5 x 4 grid, photos of 2000 x 1500 pixels on disk.
class PhotoDesign {
public:
    PhotoDesign()
    {
        for (int i = 0; i < 4; ++i) {
            const QString path = m_dir.filePath(QStringLiteral("photo%1.jpg").arg(i));
            scene(2000, 1500, i).save(path, "JPG", 90);
            m_photos << path;
        }
        m_design.m_pAlbum = &m_album;
        m_design.m_name = QStringLiteral("基准");
        m_design.m_dsgtypetag = QStringLiteral("album");
        for (int p = 0; p < kPages; ++p) {
            CPageObj* page = m_album.AddPage(QStringLiteral("第%1页").arg(p + 1), 4200, 2970);
            for (int i = 0; i < kFramesPerPage; ++i) {
                auto* o = new CDrawPhotoObj;
                o->m_xoffset = o->m_sxoffset = o->m_pxoffset = 100 + (i % 5) * 800;
                o->m_yoffset = o->m_syoffset = o->m_pyoffset = 100 + (i / 5) * 700;
                o->m_wi = o->m_swi = o->m_pwi = 760;
                o->m_hei = o->m_shei = o->m_phei = 570;
                o->m_photo_scale = 2000.0f / 1500.0f;
                o->photopath = m_photos[(p + i) % m_photos.size()];
                page->m_listObjects.append(o);
            }
        }
    }
    ~PhotoDesign() { m_album.DeleteAll(); }

    QTemporaryDir m_dir;
    QStringList m_photos;
    CDesignObj m_design;
    CAlbumObj m_album;
};

// The real main window with the design open on page 1.
class Window {
public:
    explicit Window(PhotoDesign& design)
    {
        CWebBrowser2::SetEngineEnabled(false);
        m_dlg.resize(1600, 1000);
        m_dlg.show();
        m_dlg.m_view.m_pDesign = &design.m_design;
        m_dlg.m_view.m_pAlbum = &design.m_album;
        m_dlg.m_view.m_pPage = design.m_album.m_listPages.first();
        m_dlg.m_view.m_pPage->LoadResources();
        m_dlg.m_view.FitPage(1);
        m_dlg.m_view.m_pPage->RenderAllObjects();
        QApplication::processEvents();
    }
    ~Window()
    {
        // The design belongs to the benchmark, not to the window.
        m_dlg.ClearPageList();
        m_dlg.m_view.m_pDesign = nullptr;
        m_dlg.m_view.m_pAlbum = nullptr;
        m_dlg.m_view.m_pPage = nullptr;
    }
    CTALVORDlg m_dlg;
};

void BM_ShowPage(benchmark::State& state)
{
    PhotoDesign design;
    Window window(design);
    CTALVORDlg& dlg = window.m_dlg;
    dlg.RebuildPageList();
    auto* list = dlg.findChild<QListWidget*>(QStringLiteral("1000"));
    int row = 0;
    for (auto _ : state) {
        row = row == 1 ? 2 : 1;
        list->setCurrentRow(row);
        dlg.ShowPageInView();
        benchmark::DoNotOptimize(dlg.m_view.m_pPage);
    }
    state.counters["frames"] = kFramesPerPage;
}
BENCHMARK(BM_ShowPage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RebuildPageList(benchmark::State& state)
{
    PhotoDesign design;
    Window window(design);
    // Every page carries the thumbnail a save would have stored.
    for (CPageObj* page : design.m_album.m_listPages)
        page->m_imgListThumb = Image::FromQImage(scene(100, 71, 1), 32);
    for (auto _ : state) {
        window.m_dlg.RebuildPageList();
        benchmark::DoNotOptimize(window.m_dlg.m_imageListPages.size());
    }
    state.counters["pages"] = kPages;
}
BENCHMARK(BM_RebuildPageList)->Unit(benchmark::kMillisecond);

// The same steps as showing a page, with the images loaded one object after the other.
void BM_ShowPageOneCore(benchmark::State& state)
{
    PhotoDesign design;
    Window window(design);
    CPageView& view = window.m_dlg.m_view;
    int index = 0;
    for (auto _ : state) {
        index = index == 1 ? 2 : 1;
        view.m_pPage->FreeResources();
        view.m_pPage = design.m_album.m_listPages[index];
        view.m_pPage->LoadResources();
        view.FitPage(1);
        view.m_pPage->RenderAllObjects();
    }
}
BENCHMARK(BM_ShowPageOneCore)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The yardstick: decoding one photo of the design, which every frame of a shown page costs once.
void BM_ReferenceDecodePhoto(benchmark::State& state)
{
    PhotoDesign design;
    for (auto _ : state) {
        Image photo;
        benchmark::DoNotOptimize(photo.Load(design.m_photos.first()));
    }
}
BENCHMARK(BM_ReferenceDecodePhoto)->Unit(benchmark::kMillisecond);

} // namespace
