// The speed goals, each beside the reference it is judged against, measured in the same run and,
// where the reference does the same work, on the same threads (counters time_over_*: the program's
// time divided by the reference's, 1 = as fast as the reference):
// - exporting an A4 page of four 12 MP photos (with mask, border, shadow and a 5 degree turn, and
//   without) against the codec floor (codecfloor.h: the photos decoded at the program's scale and
//   the page encoded at quality 100 with libjpeg-turbo, on the program's pool and on one thread);
//   the page with the whole process held to one core and to six, and six pages at once held so;
// - the 800-pixel photo preview and the 200-pixel material thumbnail of a 12 MP photo against
//   libvips' thumbnail of the same file;
// - per-pixel filters on an A4 page against an in-place pass over the same bytes on the same
//   threads;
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
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <emmintrin.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/talvorapp.h"
#include "codecfloor.h"
#include "document/albumobj.h"
#include "document/designfile.h"
#include "document/designobj.h"
#include "document/pageobj.h"
#include "editor/pageview.h"
#include "objects/drawphotoobj.h"
#include "objects/materialimages.h"
#include "objects/printrendercache.h"
#include "platform/fileset.h"
#include "platform/image.h"
#include "platform/imagefilters.h"
#include "platform/imagefilters_internal.h"
#include "platform/jpegstrips.h"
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

// CPU time of the whole process (all its threads), in milliseconds.
double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Time of the program's work against the floor's, both summed over a benchmark's iterations. The
// counters are the program's time divided by the floor's (1: as fast as the floor; 3: three times
// its time) on the same threads, and on one thread where that is asked for.
struct AgainstFloor {
    double programMs = 0;
    double floorMs = 0;
    double floorOneThreadMs = 0;

    void report(benchmark::State& state, const char* same) const
    {
        state.counters[std::string("floor_ms_") + same] = floorMs / double(state.iterations());
        state.counters[std::string("time_over_floor_") + same] = programMs / floorMs;
        if (floorOneThreadMs > 0) {
            state.counters["floor_ms_1_thread"] = floorOneThreadMs / double(state.iterations());
            state.counters["time_over_floor_1_thread"] = programMs / floorOneThreadMs;
        }
    }
};

void BM_ExportPage(benchmark::State& state)
{
    Sample& s = sample();
    samplepage::Options o = s.options;
    o.effects = state.range(0) != 0;
    threads::SetPoolSizeForTesting(static_cast<int>(state.range(1)));
    CPageObj page;
    page.m_name = QStringLiteral("export");
    samplepage::FillPage(page, s.files, o);
    codecfloor::Floor floor(page);
    if (!floor.Valid())
        state.SkipWithError("the floor cannot decode the photos at the program's scale");
    const QString folder = s.root + QStringLiteral("export");
    QDir().mkpath(folder);
    AgainstFloor against;
    codecfloor::CpuPressure pressure;
    for (auto _ : state) {
        const auto start = codecfloor::Clock::now();
        pressure.Begin();
        benchmark::DoNotOptimize(page.ExportJpeg(folder));
        pressure.End();
        against.programMs += codecfloor::MsSince(start);
        against.floorMs += codecfloor::MsAside(state, [&] {
            threads::WaitForDisposals(); // the page's pixels, given back off the exporting thread
            floor.Run(false);
        });
        if (state.range(1) != 1)
            against.floorOneThreadMs += codecfloor::MsAside(state, [&] { floor.Run(true); });
    }
    pressure.Report(state);
    state.counters["threads"] = threads::PoolSize();
    state.counters["decoded_mp"] = floor.DecodedMegapixels();
    against.report(state, "same_threads");
    threads::SetPoolSizeForTesting(0);
    page.DeleteAllObjects();
}
// Arguments: effects (mask, border, shadow, turn) on or off; threads (0 = the whole pool). The
// floor runs after each export on the same threads, and on one thread.
BENCHMARK(BM_ExportPage)
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 6})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Where an export's time goes: the steps of exporting the page one after the other, each on the
// whole pool as the export runs it (the export overlaps some of them, so its time is below their
// sum), beside the floor's decoding and encoding on the same threads. Each step's wall time (_ms)
// and the CPU time of the whole process in it (_cpu_ms, which a loaded machine disturbs less):
// - decode_ms: the photos read for print side by side (floor_decode_ms: the floor's decoding);
// - materials_ms: the mask and border files read and unpacked, each once, side by side;
// - build_ms: every photo's print image built (resized, masked, framed, turned, shadowed);
// - draw_ms: the page filled white, the print images drawn onto it, its opacity checked;
// - encode_ms: the page encoded in bands (floor_encode_ms: the floor's encoding);
// - write_ms: the file written.
void BM_ExportPageSteps(benchmark::State& state)
{
    Sample& s = sample();
    samplepage::Options o = s.options;
    o.effects = state.range(0) != 0;
    CPageObj page;
    samplepage::FillPage(page, s.files, o);
    codecfloor::Floor floor(page);
    QList<CDrawPhotoObj*> photos;
    QStringList borders, masks;
    for (CDrawObj* obj : page.m_listObjects) {
        auto* photo = static_cast<CDrawPhotoObj*>(obj);
        photos.append(photo);
        if (!photo->borderpath.isEmpty() && !borders.contains(photo->borderpath))
            borders.append(photo->borderpath);
        if (!photo->maskpath.isEmpty() && !masks.contains(photo->maskpath))
            masks.append(photo->maskpath);
    }
    const int photoCount = static_cast<int>(photos.size());
    const QString path = s.root + QStringLiteral("export/steps.jpg");
    QDir().mkpath(s.root + QStringLiteral("export"));
    struct Step {
        const char* name;
        double ms = 0, cpuMs = 0;
    };
    Step decode{"decode"}, materials{"materials"}, build{"build"}, draw{"draw"}, encode{"encode"},
        write{"write"}, floorDecode{"floor_decode"}, floorEncode{"floor_encode"};
    for (auto _ : state) {
        PrintRenderCache cache;
        auto start = codecfloor::Clock::now();
        double cpuStart = processCpuMs();
        const auto lap = [&](Step& step) {
            step.ms += codecfloor::MsSince(start);
            step.cpuMs += processCpuMs() - cpuStart;
            start = codecfloor::Clock::now();
            cpuStart = processCpuMs();
        };
        threads::Run(photoCount, [&](int i) {
            const PrintRenderCache::Bind bind(&cache);
            photos[i]->FreeResources();
            photos[i]->LoadPhotoForPrint();
        });
        lap(decode);
        threads::Run(static_cast<int>(borders.size() + masks.size()), [&](int i) {
            const PrintRenderCache::Bind bind(&cache);
            if (i < borders.size())
                CDrawPhotoObj::PreloadBorder(borders[i]);
            else
                CDrawPhotoObj::PreloadMask(masks[i - borders.size()]);
        });
        for (CDrawPhotoObj* photo : photos)
            photo->ReadFullMaterials();
        lap(materials);
        threads::Run(photoCount, [&](int i) {
            const PrintRenderCache::Bind bind(&cache);
            photos[i]->BuildPrintImage();
        });
        lap(build);
        QImage bitmap(page.PrintSize(), QImage::Format_ARGB32_Premultiplied);
        uint8_t* bits = bitmap.bits();
        const qsizetype stride = bitmap.bytesPerLine();
        filters::detail::ForBands(bitmap.height(), bitmap.width(), [&](int begin, int end) {
            for (int y = begin; y < end; ++y)
                std::fill_n(reinterpret_cast<QRgb*>(bits + stride * y), bitmap.width(), 0xFFFFFFFFu);
        });
        {
            QPainter painter(&bitmap);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            page.DrawForPrint(painter, 0, 0);
        }
        if (!Image::AllOpaque(bitmap))
            state.SkipWithError("the page is not opaque");
        lap(draw);
        const QImage opaque(bitmap.constBits(), bitmap.width(), bitmap.height(), bitmap.bytesPerLine(),
                            QImage::Format_RGB32);
        QByteArray jpeg;
        if (!jpegstrips::Encode(opaque, 100, jpeg))
            state.SkipWithError("not encoded");
        lap(encode);
        if (!WriteFile(path, jpeg))
            state.SkipWithError("not written");
        lap(write);
        state.PauseTiming();
        page.FreeResources();
        bitmap = QImage();
        threads::WaitForDisposals();
        start = codecfloor::Clock::now();
        cpuStart = processCpuMs();
        floor.Decode(false);
        lap(floorDecode);
        floor.Encode(false);
        lap(floorEncode);
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["threads"] = threads::PoolSize();
    for (const Step* step :
         {&decode, &materials, &build, &draw, &encode, &write, &floorDecode, &floorEncode}) {
        state.counters[std::string(step->name) + "_ms"] = step->ms / n;
        state.counters[std::string(step->name) + "_cpu_ms"] = step->cpuMs / n;
    }
    page.DeleteAllObjects();
}
// Argument: effects (mask, border, shadow, turn) on or off; on the whole pool.
BENCHMARK(BM_ExportPageSteps)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// The same page exported with the whole process on 1 and on 6 cores; the floor runs on the pool,
// which is sized from those cores.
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
    codecfloor::Floor floor(page);
    const QString folder = s.root + QStringLiteral("export");
    QDir().mkpath(folder);
    AgainstFloor against;
    codecfloor::CpuPressure pressure;
    for (auto _ : state) {
        const auto start = codecfloor::Clock::now();
        pressure.Begin();
        benchmark::DoNotOptimize(page.ExportJpeg(folder));
        pressure.End();
        against.programMs += codecfloor::MsSince(start);
        against.floorMs += codecfloor::MsAside(state, [&] {
            threads::WaitForDisposals();
            floor.Run(false);
        });
    }
    pressure.Report(state);
    state.counters["threads"] = threads::PoolSize();
    against.report(state, "same_cores");
    page.DeleteAllObjects();
    threads::WaitForDisposals();
}
// Argument: cores. The CPU time is the whole process's (the floor's excluded).
BENCHMARK(BM_ExportPageOnCores)
    ->Arg(1)
    ->Arg(6)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// Exporting six such pages at once with the page exporter (as "export all" does: a thread of its
// own per page, up to the pool's size, each page's work spread over the pool too), with the whole
// process held to 1 and to 6 cores. The exporter's threads come on top of the pool's, so a pool
// size alone does not say how many cores the export takes; held to cores, the pages per second
// per core say how well it scales, busy_cores how many cores it kept busy, and the CPU time per
// page what running on more cores costs in work (it does not depend on other work on the machine
// as the wall time does).
void BM_ExportSixPagesOnCores(benchmark::State& state)
{
    Sample& s = sample();
    const int coreCount = static_cast<int>(state.range(0));
    const OnCores cores(coreCount);
    if (!cores.ok()) {
        state.SkipWithError("not that many CPUs allowed");
        return;
    }
    constexpr int kPages = 6;
    QList<CPageObj*> pages;
    for (int i = 0; i < kPages; ++i) {
        auto* page = new CPageObj;
        page->m_name = QStringLiteral("page%1").arg(i + 1);
        samplepage::FillPage(*page, s.files, s.options);
        pages.append(page);
    }
    codecfloor::Floor floor(*pages.first(), kPages);
    const QString folder = s.root + QStringLiteral("export-all");
    QDir().mkpath(folder);
    AgainstFloor against;
    codecfloor::CpuPressure pressure;
    double cpuMs = 0;
    for (auto _ : state) {
        const auto start = codecfloor::Clock::now();
        const double cpuBefore = processCpuMs();
        pressure.Begin();
        if (CPageExporter::ExportAll(pages, folder).written != kPages)
            state.SkipWithError("pages not written");
        pressure.End();
        cpuMs += processCpuMs() - cpuBefore;
        against.programMs += codecfloor::MsSince(start);
        against.floorMs += codecfloor::MsAside(state, [&] {
            threads::WaitForDisposals();
            floor.Run(false);
        });
    }
    state.counters["threads"] = threads::PoolSize();
    state.counters["pages_per_s_per_core"] =
        kPages * double(state.iterations()) / (against.programMs / 1e3) / coreCount;
    state.counters["busy_cores"] = cpuMs / against.programMs;
    state.counters["cpu_ms_per_page"] = cpuMs / (kPages * double(state.iterations()));
    pressure.Report(state);
    against.report(state, "same_cores");
    for (CPageObj* page : pages) {
        page->DeleteAllObjects();
        delete page;
    }
    threads::WaitForDisposals();
}
// Argument: cores.
BENCHMARK(BM_ExportSixPagesOnCores)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime();

// The codec floor of the same page on its own (see codecfloor.h): on the whole pool and on one
// thread.
void BM_RefCodecFloor(benchmark::State& state)
{
    Sample& s = sample();
    CPageObj page;
    samplepage::FillPage(page, s.files, s.options);
    codecfloor::Floor floor(page);
    page.DeleteAllObjects();
    const bool oneThread = state.range(0) == 1;
    for (auto _ : state) {
        if (!floor.Run(oneThread))
            state.SkipWithError("the codec failed");
    }
    state.counters["threads"] = oneThread ? 1 : threads::PoolSize();
}
// Argument: threads (0 = the whole pool, 1 = the calling thread alone).
BENCHMARK(BM_RefCodecFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// The floor of the filters that work in place: one read and one write of every pixel of the page,
// in place (each colour inverted), in the same bands over the same threads as the filters split
// their rows.
void inPlacePass(Image& img)
{
    QImage& q = img.qimage();
    uint8_t* bits = q.bits();
    const int64_t stride = q.bytesPerLine();
    const int w = q.width();
    filters::detail::ForBands(q.height(), w, [&](int begin, int end) {
        const __m128i colours = _mm_set1_epi32(0x00FFFFFF);
        for (int y = begin; y < end; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(bits + stride * y);
            int x = 0;
            for (; x + 4 <= w; x += 4) {
                auto* p = reinterpret_cast<__m128i*>(row + x);
                _mm_storeu_si128(p, _mm_xor_si128(_mm_loadu_si128(p), colours));
            }
            for (; x < w; ++x)
                row[x] ^= 0x00FFFFFFu;
        }
    });
}

// Each filter run alternates with the in-place pass over the same page's bytes on the same threads;
// time_over_inplace_pass is the filter's time divided by the pass's (1: as fast as touching every
// byte once). The pass changes the colours, which changes none of the filters' work.
template <class Filter> void runOnPage(benchmark::State& state, Filter filter)
{
    static const Image source = pagePixels();
    Image img = source;
    img.qimage().bits();
    double filterMs = 0, passMs = 0;
    for (auto _ : state) {
        const auto start = codecfloor::Clock::now();
        filter(img);
        benchmark::DoNotOptimize(img.qimage().constBits());
        filterMs += codecfloor::MsSince(start);
        passMs += codecfloor::MsAside(state, [&] {
            inPlacePass(img);
            benchmark::DoNotOptimize(img.qimage().constBits());
        });
    }
    state.SetBytesProcessed(state.iterations() * img.qimage().sizeInBytes());
    state.counters["threads"] = threads::PoolSize();
    state.counters["inplace_pass_ms_same_threads"] = passMs / double(state.iterations());
    state.counters["time_over_inplace_pass_same_threads"] = filterMs / passMs;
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

// The in-place pass on its own, on the whole pool and on 1 and 6 threads: how far a pass over a
// page-sized image in memory scales at all, which bounds the export's passes over its page too.
void BM_RefPageInPlacePass(benchmark::State& state)
{
    static const Image source = pagePixels();
    threads::SetPoolSizeForTesting(static_cast<int>(state.range(0)));
    Image img = source;
    img.qimage().bits();
    for (auto _ : state) {
        inPlacePass(img);
        benchmark::DoNotOptimize(img.qimage().constBits());
    }
    state.SetBytesProcessed(state.iterations() * img.qimage().sizeInBytes());
    state.counters["threads"] = threads::PoolSize();
    threads::SetPoolSizeForTesting(0);
}
// Argument: threads (0 = the whole pool).
BENCHMARK(BM_RefPageInPlacePass)->Arg(0)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime();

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
