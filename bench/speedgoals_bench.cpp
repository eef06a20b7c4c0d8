// The speed goals, each beside the reference it is judged against, measured in the same run:
// - exporting an A4 page of four 12 MP photos (with mask, border, shadow and a 5 degree turn, and
//   without) against the codec floor: decoding the four JPEGs and encoding the page at quality 100
//   with libjpeg-turbo; the same page and six such pages on one thread and on six, and the page
//   with the whole process held to one core and to six;
// - the 800-pixel photo preview and the 200-pixel material thumbnail of a 12 MP photo against
//   libvips' thumbnail of the same file;
// - per-pixel filters on an A4 page against a memcpy of the same bytes on the same threads;
// - the Gaussian blur of radius 2 against libvips' gaussblur;
// - repainting 20 photo objects on a 1920 x 1080 canvas against a white fill and 20 blits;
// - saving a 40-page design with the image blocks compressed on all threads against one thread.
// libjpeg-turbo and libvips serve only as references here; the program does not use them.
// Run with --benchmark_repetitions=5 --benchmark_report_aggregates_only=true and compare medians.
// glib names a member "signals", which Qt defines as a keyword: libvips comes first.
#include <vips/vips.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <dirent.h>
#include <sched.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "app/talvorapp.h"
#include "document/albumobj.h"
#include "document/designfile.h"
#include "document/designobj.h"
#include "document/pageobj.h"
#include "editor/pageview.h"
#include "objects/drawphotoobj.h"
#include "objects/materialimages.h"
#include "platform/image.h"
#include "platform/imagefilters.h"
#include "platform/imagefilters_internal.h"
#include "platform/threadpool.h"
#include "printing/pageexporter.h"
#include "support/samplepage.h"

namespace {

// The sample install folder with four 12 MP photos and the materials, made once per run.
struct Sample {
    QTemporaryDir dir;
    samplepage::Options options;
    samplepage::Files files;
    QString root;

    Sample()
    {
        root = dir.path() + QLatin1Char('/');
        CTALVORApp::SetExecutablePathForTesting(root + QStringLiteral("rondix"));
        files = samplepage::WriteFiles(root, options);
    }
    QString fsPath(const QString& stored) const
    {
        return QString(stored).replace(QLatin1Char('\\'), QLatin1Char('/'));
    }
};

Sample& sample()
{
    static Sample s;
    return s;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void BM_ExportPage(benchmark::State& state)
{
    Sample& s = sample();
    samplepage::Options o = s.options;
    o.effects = state.range(0) != 0;
    threads::SetPoolSizeForTesting(static_cast<int>(state.range(1)));
    CPageObj page;
    page.m_name = QStringLiteral("export");
    samplepage::FillPage(page, s.files, o);
    const QString folder = s.root + QStringLiteral("export");
    QDir().mkpath(folder);
    for (auto _ : state)
        benchmark::DoNotOptimize(page.ExportJpeg(folder));
    threads::SetPoolSizeForTesting(0);
    page.DeleteAllObjects();
}
// Arguments: effects (mask, border, shadow, turn) on or off; threads (0 = the whole pool).
BENCHMARK(BM_ExportPage)
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 6})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Keeps the whole process on the first `cores` CPUs it may use while it lives: every thread it
// has (the pool's, Qt's own image threads, the disposer) and every thread they start later. The
// pool is then sized from that set, as it is from the set a user's system grants. This measures
// cores, where the pool's size alone would leave Qt's helpers on all of them.
class OnCores {
public:
    explicit OnCores(int cores)
    {
        CPU_ZERO(&m_all);
        sched_getaffinity(0, sizeof m_all, &m_all);
        cpu_set_t some;
        CPU_ZERO(&some);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu) {
            if (CPU_ISSET(cpu, &m_all)) {
                CPU_SET(cpu, &some);
                ++taken;
            }
        }
        m_ok = CPU_COUNT(&some) == cores && setAll(some);
        threads::SetPoolSizeForTesting(0);
    }
    ~OnCores()
    {
        setAll(m_all);
        threads::SetPoolSizeForTesting(0);
    }
    bool ok() const { return m_ok; }

private:
    static bool setAll(const cpu_set_t& set)
    {
        DIR* tasks = opendir("/proc/self/task");
        if (!tasks)
            return false;
        bool ok = true;
        while (const dirent* entry = readdir(tasks)) {
            const int tid = std::atoi(entry->d_name);
            if (tid > 0 && sched_setaffinity(tid, sizeof set, &set) != 0)
                ok = false;
        }
        closedir(tasks);
        return ok;
    }

    cpu_set_t m_all;
    bool m_ok = false;
};

// The same page exported with the whole process on 1 and on 6 cores.
void BM_ExportPageOnCores(benchmark::State& state)
{
    Sample& s = sample();
    const OnCores cores(static_cast<int>(state.range(0)));
    if (!cores.ok()) {
        state.SkipWithError("not that many CPUs allowed");
        return;
    }
    CPageObj page;
    page.m_name = QStringLiteral("export");
    samplepage::FillPage(page, s.files, s.options);
    const QString folder = s.root + QStringLiteral("export");
    QDir().mkpath(folder);
    for (auto _ : state)
        benchmark::DoNotOptimize(page.ExportJpeg(folder));
    page.DeleteAllObjects();
    threads::WaitForDisposals();
}
// Argument: cores. The CPU time is the whole process's.
BENCHMARK(BM_ExportPageOnCores)
    ->Arg(1)
    ->Arg(6)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// Exporting six such pages at once with the page exporter (as "export all" does): one page per
// thread of the pool, each page's own work spread over the pool too.
void BM_ExportSixPages(benchmark::State& state)
{
    Sample& s = sample();
    threads::SetPoolSizeForTesting(static_cast<int>(state.range(0)));
    QList<CPageObj*> pages;
    for (int i = 0; i < 6; ++i) {
        auto* page = new CPageObj;
        page->m_name = QStringLiteral("page%1").arg(i + 1);
        samplepage::FillPage(*page, s.files, s.options);
        pages.append(page);
    }
    const QString folder = s.root + QStringLiteral("export-all");
    QDir().mkpath(folder);
    for (auto _ : state) {
        if (CPageExporter::ExportAll(pages, folder).written != 6)
            state.SkipWithError("pages not written");
    }
    threads::SetPoolSizeForTesting(0);
    for (CPageObj* page : pages) {
        page->DeleteAllObjects();
        delete page;
    }
}
// Argument: threads.
BENCHMARK(BM_ExportSixPages)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime();

// The codec floor of the same page: the four photos decoded at full size and a page-sized image
// encoded at quality 100 (4:2:0, as the program's JPEG writer does), one after the other.
void BM_RefCodecFloor(benchmark::State& state)
{
    Sample& s = sample();
    std::vector<QByteArray> jpegs;
    for (const QString& p : s.files.photos)
        jpegs.push_back(readFile(s.fsPath(p)));
    CPageObj page;
    samplepage::FillPage(page, s.files, s.options);
    Image rendered;
    page.RenderPrintImage(rendered);
    page.DeleteAllObjects();
    const QImage pageImage = rendered.qimage().convertToFormat(QImage::Format_RGB32);
    tjhandle dec = tjInitDecompress();
    tjhandle enc = tjInitCompress();
    std::vector<unsigned char> pixels;
    for (auto _ : state) {
        for (const QByteArray& j : jpegs) {
            int w = 0, h = 0, sub = 0, cs = 0;
            const auto* data = reinterpret_cast<const unsigned char*>(j.constData());
            tjDecompressHeader3(dec, data, j.size(), &w, &h, &sub, &cs);
            pixels.resize(size_t(w) * h * 4);
            tjDecompress2(dec, data, j.size(), pixels.data(), w, 0, h, TJPF_BGRX, 0);
            benchmark::DoNotOptimize(pixels.data());
        }
        unsigned char* out = nullptr;
        unsigned long outSize = 0;
        tjCompress2(enc, pageImage.constBits(), pageImage.width(), pageImage.bytesPerLine(),
                    pageImage.height(), TJPF_BGRX, &out, &outSize, TJSAMP_420, 100, 0);
        benchmark::DoNotOptimize(out);
        tjFree(out);
    }
    tjDestroy(dec);
    tjDestroy(enc);
}
BENCHMARK(BM_RefCodecFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// Loading a 12 MP photo into a frame: the 800-pixel preview.
void BM_PhotoPreview(benchmark::State& state)
{
    Sample& s = sample();
    CDrawPhotoObj photo;
    photo.photopath = s.files.photos[0];
    photo.m_wi = 800;
    photo.m_hei = 600;
    for (auto _ : state) {
        photo.LoadResources();
        benchmark::DoNotOptimize(photo.m_imgPreview.qimage().constBits());
        photo.FreeResources();
    }
}
BENCHMARK(BM_PhotoPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

// The 200-pixel thumbnail of a 12 MP picture file.
void BM_MaterialThumbnail(benchmark::State& state)
{
    Sample& s = sample();
    for (auto _ : state) {
        const Image thumb = material::LoadThumbnail(s.files.photos[0]);
        benchmark::DoNotOptimize(thumb.qimage().constBits());
    }
}
BENCHMARK(BM_MaterialThumbnail)->Unit(benchmark::kMillisecond)->UseRealTime();

void vipsThumbnail(benchmark::State& state, int side)
{
    Sample& s = sample();
    const QByteArray path = s.fsPath(s.files.photos[0]).toLocal8Bit();
    for (auto _ : state) {
        VipsImage* out = nullptr;
        vips_thumbnail(path.constData(), &out, side, nullptr);
        size_t size = 0;
        void* mem = vips_image_write_to_memory(out, &size);
        benchmark::DoNotOptimize(mem);
        g_free(mem);
        g_object_unref(out);
    }
}

void BM_RefVipsThumbnail800(benchmark::State& state)
{
    vipsThumbnail(state, 800);
}
BENCHMARK(BM_RefVipsThumbnail800)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RefVipsThumbnail200(benchmark::State& state)
{
    vipsThumbnail(state, 200);
}
BENCHMARK(BM_RefVipsThumbnail200)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 300-dpi A4 page of photo-like pixels with a transparent margin.
Image pagePixels()
{
    const QImage picture = samplepage::PhotoPicture(2480, 3507, 4);
    Image img = Image::FromQImage(picture, 32);
    for (int y = 0; y < 3507; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.qimage().scanLine(y));
        for (int x = 0; x < 2480; ++x)
            if (x < 120 || y < 120 || x >= 2360 || y >= 3387)
                row[x] &= 0x00FFFFFFu;
    }
    return img;
}

template <class Filter> void runOnPage(benchmark::State& state, Filter filter)
{
    static const Image source = pagePixels();
    Image img = source;
    img.qimage().bits();
    for (auto _ : state) {
        filter(img);
        benchmark::DoNotOptimize(img.qimage().constBits());
    }
    state.SetBytesProcessed(state.iterations() * img.qimage().sizeInBytes());
}

#define PAGE_FILTER(name, call)                                                                              \
    void BM_Page##name(benchmark::State& state)                                                              \
    {                                                                                                        \
        runOnPage(state, [](Image& img) { call; });                                                          \
    }                                                                                                        \
    BENCHMARK(BM_Page##name)->Unit(benchmark::kMillisecond)->UseRealTime()

PAGE_FILTER(Contrast, filters::Contrast(img, 140));
PAGE_FILTER(Brightness, filters::Brightness(img, 130));
PAGE_FILTER(Gamma, filters::Gamma(img, 1.8));
PAGE_FILTER(Grayscale, filters::Grayscale(img));
PAGE_FILTER(ColorTone, filters::ColorTone(img, qRgb(150, 128, 100)));
PAGE_FILTER(ColorShift, filters::ColorShift(img, 20, -10, 5));
PAGE_FILTER(GaussianBlur2, filters::GaussianBlur(img, 2));
// The chain's colour steps together (contrast, brightness, gamma, tone) in one pass.
PAGE_FILTER(ColourSteps, ([&] {
                filters::ColourStepSettings settings;
                settings.contrast = 120;
                settings.brightness = 110;
                settings.gamma = 1.2;
                settings.colour = filters::ColourStepSettings::Colour::Tone;
                settings.tone = qRgb(150, 128, 100);
                filters::ColourSteps(img, settings);
            }()));

// The reference of the per-pixel filters: copying the page's bytes, split over the same threads.
// With a thread count (1, 6), it is also how far memory itself scales: the export's passes over
// page-sized images cannot scale further than this.
void BM_RefPageMemcpy(benchmark::State& state)
{
    static const Image source = pagePixels();
    threads::SetPoolSizeForTesting(static_cast<int>(state.range(0)));
    Image a = source, b = source;
    a.qimage().bits();
    uint8_t* dst = b.qimage().bits();
    const uint8_t* src = a.qimage().constBits();
    const int64_t stride = a.qimage().bytesPerLine();
    const int h = a.Height();
    for (auto _ : state) {
        filters::detail::ForBands(h, a.Width(), [&](int begin, int end) {
            std::memcpy(dst + stride * begin, src + stride * begin, size_t(stride) * (end - begin));
        });
        benchmark::DoNotOptimize(dst);
    }
    state.SetBytesProcessed(state.iterations() * a.qimage().sizeInBytes());
    threads::SetPoolSizeForTesting(0);
}
// Argument: threads (0 = the whole pool).
BENCHMARK(BM_RefPageMemcpy)->Arg(0)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RefVipsGaussBlur2(benchmark::State& state)
{
    static const Image source = pagePixels();
    const QImage& q = source.qimage();
    VipsImage* in = vips_image_new_from_memory_copy(q.constBits(), q.sizeInBytes(), q.width(), q.height(), 4,
                                                    VIPS_FORMAT_UCHAR);
    for (auto _ : state) {
        VipsImage* out = nullptr;
        vips_gaussblur(in, &out, 1.0, nullptr); // the program's radius 2 is a deviation of 1
        size_t size = 0;
        void* mem = vips_image_write_to_memory(out, &size);
        benchmark::DoNotOptimize(mem);
        g_free(mem);
        g_object_unref(out);
    }
    g_object_unref(in);
}
BENCHMARK(BM_RefVipsGaussBlur2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Twenty photo objects with masks, borders and turns on a 1920 x 1080 canvas; each repaint
// follows a one-pixel move of a selected object, without re-rendering any object.
struct CanvasPage {
    CPageView view;
    CAlbumObj album;
    CPageObj* page = nullptr;

    CanvasPage()
    {
        Sample& s = sample();
        view.resize(1920, 1080);
        theApp.m_pView = &view;
        page = album.AddPage(QStringLiteral("1"), 4200, 2970);
        for (int i = 0; i < 20; ++i) {
            auto* p = new CDrawPhotoObj;
            p->photopath = s.files.photos[i % 4];
            p->m_xoffset = p->m_pxoffset = 100 + (i % 5) * 800;
            p->m_yoffset = p->m_pyoffset = 100 + (i / 5) * 700;
            p->m_wi = p->m_pwi = 760;
            p->m_hei = p->m_phei = 640;
            if (i % 3 == 0) {
                p->maskpath = s.files.mask;
                p->borderpath = s.files.border;
            }
            page->m_listObjects.append(p);
        }
        view.m_pAlbum = &album;
        view.m_pPage = page;
        view.FitPage(1);
        page->LoadResources();
        page->RenderAllObjects();
        page->m_listSelected = {page->m_listObjects.at(3)};
    }
    ~CanvasPage()
    {
        view.m_pPage = nullptr;
        view.m_pAlbum = nullptr;
        album.DeleteAllPages();
        theApp.m_pView = nullptr;
    }
};

void BM_Repaint20Photos(benchmark::State& state)
{
    CanvasPage c;
    QImage target(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        c.page->m_listObjects.at(3)->m_sxoffset += 1;
        c.view.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_Repaint20Photos)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of that repaint: a white fill and twenty premultiplied images of the same sizes.
void BM_RefRepaintBlits(benchmark::State& state)
{
    CanvasPage c;
    std::vector<std::pair<QPoint, QImage>> blits;
    for (CDrawObj* o : c.page->m_listObjects) {
        const auto* p = static_cast<CDrawPhotoObj*>(o);
        CRect r = CRect::FromSize(p->m_sxoffset + c.page->m_ptOrigin.x(),
                                  p->m_syoffset + c.page->m_ptOrigin.y(), 1, 1);
        c.view.PageToClient(r);
        blits.emplace_back(QPoint(r.left, r.top),
                           p->m_imgDisplay.qimage().convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    QImage target(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&target);
        painter.fillRect(target.rect(), Qt::white);
        for (const auto& [at, img] : blits)
            painter.drawImage(at, img);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_RefRepaintBlits)->Unit(benchmark::kMillisecond)->UseRealTime();

// Saving a design of 40 pages, each with its list thumbnail, and the album thumbnail.
void BM_SaveDesign40(benchmark::State& state)
{
    Sample& s = sample();
    CDesignObj design;
    CAlbumObj album;
    design.m_pAlbum = &album;
    album.m_imgThumb = Image::FromQImage(samplepage::PhotoPicture(300, 212, 1), 32);
    for (int i = 0; i < 40; ++i) {
        CPageObj* p = album.AddPage(QString::number(i + 1), 2100, 2970);
        p->m_imgListThumb = Image::FromQImage(samplepage::PhotoPicture(70, 100, i), 32);
        samplepage::FillPage(*p, s.files, s.options);
    }
    const QString path = s.root + QStringLiteral("design.lkc");
    threads::SetPoolSizeForTesting(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveDesignFile(path, design));
    threads::SetPoolSizeForTesting(0);
    album.DeleteAllPages();
}
// One thread packs the blocks one after the other, as saving did before; 0 is the whole pool.
BENCHMARK(BM_SaveDesign40)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

[[maybe_unused]] const bool vipsStarted = [] {
    VIPS_INIT("rondix_bench");
    return true;
}();

} // namespace
