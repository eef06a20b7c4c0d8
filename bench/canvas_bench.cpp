// Painting a page of 20 objects on a 1920 x 1080 canvas, and exporting a 10-page album at 300 dpi.
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "app/talvorapp.h"
#include "document/albumobj.h"
#include "document/pageobj.h"
#include "editor/pageview.h"
#include "objects/drawobj.h"

namespace {

// A photo-like picture: gradients, so that scaling and JPEG coding do real work.
QImage photo(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = qRgb((x * 255) / w, (y * 255) / h, ((x + y) * 127) / (w + h));
    }
    return img;
}

// An object that, like the program's picture objects, builds its display image once at the
// canvas's zoom and only blits it when the canvas paints.
class PictureObj : public CDrawObj {
public:
    PictureObj(const QImage& source, int x, int y, int w, int h) : m_source(source)
    {
        m_xoffset = m_sxoffset = m_pxoffset = x;
        m_yoffset = m_syoffset = m_pyoffset = y;
        m_wi = m_swi = m_pwi = w;
        m_hei = m_shei = m_phei = h;
    }
    void RenderImage() override
    {
        ++s_renders;
        CCanvas* canvas = theApp.m_pView;
        CRect r = CRect::FromSize(0, 0, m_swi, m_shei);
        canvas->PageToClient(r);
        m_display = m_source.scaled(std::max(1, r.Width()), std::max(1, r.Height()), Qt::IgnoreAspectRatio,
                                    Qt::SmoothTransformation);
    }
    void DrawOnView(QPainter& painter, int originX, int originY, CCanvas* canvas) override
    {
        CRect r = CRect::FromSize(originX + m_sxoffset, originY + m_syoffset, m_swi, m_shei);
        canvas->PageToClient(r);
        painter.drawImage(QPoint(r.left, r.top), m_display);
    }
    void DrawForPrint(QPainter& painter, int x, int y) override
    {
        auto px = [](int v) { return static_cast<int>(static_cast<float>(v / 254.0 * 300.0)); };
        painter.drawImage(QRect(x + px(m_sxoffset), y + px(m_syoffset), px(m_swi), px(m_shei)), m_source);
    }
    static inline int64_t s_renders = 0;

private:
    QImage m_source;
    QImage m_display;
};

// A 420 x 297 mm spread with 20 pictures in a 5 x 4 grid.
void fillPage(CPageObj* page, const QImage& source)
{
    for (int i = 0; i < 20; ++i) {
        const int col = i % 5, row = i / 5;
        page->m_listObjects.append(new PictureObj(source, 100 + col * 800, 100 + row * 700, 760, 640));
    }
}

void BM_PaintPage(benchmark::State& state)
{
    CPageView view;
    view.resize(1920, 1080);
    theApp.m_pView = &view;
    CAlbumObj album;
    CPageObj* page = album.AddPage(QStringLiteral("1"), 4200, 2970);
    fillPage(page, photo(1200, 900));
    view.m_pAlbum = &album;
    view.m_pPage = page;
    view.FitPage(1);
    page->RenderAllObjects();
    page->m_listSelected = {page->m_listObjects.at(3)};
    QImage target(1920, 1080, QImage::Format_RGB32);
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
        CPageObj* page = album.AddPage(QString::number(i + 1), 2100, 2970);
        for (int k = 0; k < 4; ++k)
            page->m_listObjects.append(new PictureObj(source, 100, 100 + k * 700, 1900, 640));
    }
    view.m_pAlbum = &album;
    view.m_pPage = album.m_listPages.first();
    view.FitPage(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(album.ExportAllPages(dir.path()));
    state.counters["pages/s"] = benchmark::Counter(10.0 * state.iterations(), benchmark::Counter::kIsRate);
    album.DeleteAll();
    theApp.m_pView = nullptr;
}
BENCHMARK(BM_ExportAlbum)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
