// The photo pool filling with 100 photos of 12 megapixels (against a full decode on one thread, and
// libvips' thumbnailer making the same pictures from the same files on the same number of threads
// and on one), and one re-render of a selected photo with the whole effect chain, as a slider
// release in the adjust panel causes it.
// glib names a member "signals", which Qt defines as a keyword: libvips comes first.
#include <vips/vips.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <random>

#include <sys/resource.h>

#include "app/talvorapp.h"
#include "document/albumobj.h"
#include "document/orgphotoobj.h"
#include "objects/canvas.h"
#include "objects/drawphotoobj.h"
#include "panels/dlgchildphoto.h"
#include "platform/threadpool.h"

namespace {

constexpr int kPhotos = 100;

// A photo-like 32-bit picture: gradients with grain, so that JPEG coding and scaling do real work.
QImage photoLike(int w, int h, uint32_t seed)
{
    QImage img(w, h, QImage::Format_ARGB32);
    std::minstd_rand noise(seed);
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int n = static_cast<int>(noise() % 32);
            row[x] = qRgb((x * 223) / w + n, (y * 223) / h + n, ((x + y) * 111) / (w + h) + n);
        }
    }
    return img;
}

// 100 JPEG files of 4000 x 3000 pixels, written once per run.
const QStringList& twelveMegapixelPhotos()
{
    static QTemporaryDir dir;
    static const QStringList files = [] {
        QStringList out;
        const QString first = dir.filePath(QStringLiteral("photo000.jpg"));
        photoLike(4000, 3000, 7).save(first, "JPEG", 90);
        out << first;
        for (int i = 1; i < kPhotos; ++i) {
            const QString name = dir.filePath(QStringLiteral("photo%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
            QFile::copy(first, name);
            out << name;
        }
        return out;
    }();
    return files;
}

// CPU time of the whole process (all threads), in milliseconds.
double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// libvips' thumbnailer making the pool's 100-pixel pictures of `files` in memory: on the program's
// pool, one file per thread at a time as the pool panel's workers take them (each file's pipeline
// on one thread of libvips: its concurrency is 1 meanwhile), or one after another on the calling
// thread. Returns the wall time in milliseconds, or -1 when a file failed.
double vipsThumbnails(const QStringList& files, bool oneThread)
{
    const int concurrency = vips_concurrency_get();
    vips_concurrency_set(1);
    std::atomic<bool> ok{true};
    const auto one = [&](int i) {
        const QByteArray path = files[i].toLocal8Bit();
        VipsImage* out = nullptr;
        if (vips_thumbnail(path.constData(), &out, 100, nullptr) != 0) {
            ok = false;
            return;
        }
        size_t size = 0;
        void* pixels = vips_image_write_to_memory(out, &size);
        if (!pixels)
            ok = false;
        benchmark::DoNotOptimize(pixels);
        g_free(pixels);
        g_object_unref(out);
    };
    const auto start = std::chrono::steady_clock::now();
    if (oneThread) {
        for (int i = 0; i < files.size(); ++i)
            one(i);
    } else {
        threads::Run(static_cast<int>(files.size()), one);
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    vips_concurrency_set(concurrency);
    return ok ? ms : -1;
}

// The pool panel filling its list while the GUI thread runs its event loop: the time until every
// thumbnail is in the list, the time to the first one, and the longest the event loop was kept from
// a 10 ms timer meanwhile (how long the window would not answer). After each fill libvips makes the
// same pictures on as many threads as the panel has workers, and on one thread (time_over_vips_*:
// the fill's time divided by libvips').
void BM_PhotoPoolFill(benchmark::State& state)
{
    const QStringList& files = twelveMegapixelPhotos();
    CCanvas canvas;
    CAlbumObj album;
    canvas.m_pAlbum = &album;
    theApp.m_pView = &canvas;
    for (const QString& path : files) {
        auto* record = new COrgPhotoObj;
        record->m_strPath = path;
        album.m_listPhotos.append(record);
    }
    CDlgChildPhoto pool;
    double firstMs = 0, stallMs = 0, cpuMs = 0;
    double fillMs = 0, vipsMs = 0, vipsOneThreadMs = 0;
    for (auto _ : state) {
        QEventLoop loop;
        QElapsedTimer clock;
        double first = -1;
        const auto added = QObject::connect(&pool, &CDlgChildPhoto::thumbnailAdded, &loop, [&] {
            if (first < 0)
                first = clock.nsecsElapsed() / 1e6;
            if (pool.PendingThumbnails() == 0)
                loop.quit();
        });
        QTimer tick;
        tick.setInterval(10);
        qint64 lastTick = 0, longest = 0;
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - lastTick);
            lastTick = now;
        });
        const double cpuBefore = processCpuMs();
        clock.start();
        tick.start();
        pool.RefreshPhotoList();
        if (pool.PendingThumbnails() > 0)
            loop.exec();
        QObject::disconnect(added);
        fillMs += clock.nsecsElapsed() / 1e6;
        firstMs = first;
        stallMs = longest / 1e6;
        cpuMs = processCpuMs() - cpuBefore;
        state.PauseTiming();
        const double same = vipsThumbnails(files, false);
        const double one = vipsThumbnails(files, true);
        if (same < 0 || one < 0)
            state.SkipWithError("libvips failed");
        vipsMs += same;
        vipsOneThreadMs += one;
        state.ResumeTiming();
    }
    state.counters["first_ms"] = firstMs;
    state.counters["gui_tick_max_ms"] = stallMs;
    state.counters["cpu_ms_per_photo"] = cpuMs / kPhotos;
    state.counters["photos/s"] =
        benchmark::Counter(double(kPhotos) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["threads"] = threads::PoolSize();
    state.counters["vips_ms_same_threads"] = vipsMs / double(state.iterations());
    state.counters["time_over_vips_same_threads"] = fillMs / vipsMs;
    state.counters["vips_ms_1_thread"] = vipsOneThreadMs / double(state.iterations());
    state.counters["time_over_vips_1_thread"] = fillMs / vipsOneThreadMs;
    pool.ClearPhotoList();
    theApp.m_pView = nullptr;
}
BENCHMARK(BM_PhotoPoolFill)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same cells made one after another on one thread: the reduced-size decode alone.
void BM_PhotoPoolCellsOneThread(benchmark::State& state)
{
    const QStringList& files = twelveMegapixelPhotos();
    for (auto _ : state) {
        for (const QString& path : files) {
            QImage cell;
            CDlgChildPhoto::CellGeometry geometry;
            benchmark::DoNotOptimize(CDlgChildPhoto::MakePhotoCell(path, cell, geometry));
        }
    }
    state.counters["photos/s"] =
        benchmark::Counter(double(kPhotos) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PhotoPoolCellsOneThread)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Reference: each photo decoded at full size and scaled to its cell, one after another.
void BM_PhotoPoolFullDecodeReference(benchmark::State& state)
{
    const QStringList& files = twelveMegapixelPhotos();
    for (auto _ : state) {
        for (const QString& path : files) {
            const QImage full(path);
            benchmark::DoNotOptimize(
                full.scaled(100, 100, Qt::KeepAspectRatio, Qt::FastTransformation).constBits());
        }
    }
    state.counters["photos/s"] =
        benchmark::Counter(double(kPhotos) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PhotoPoolFullDecodeReference)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Reference: libvips' thumbnailer on the same files, on the program's pool (as many threads as the
// pool panel's workers) and on one thread.
void BM_VipsThumbnailReference(benchmark::State& state)
{
    const QStringList& files = twelveMegapixelPhotos();
    const bool oneThread = state.range(0) == 1;
    for (auto _ : state) {
        if (vipsThumbnails(files, oneThread) < 0)
            state.SkipWithError("libvips failed");
    }
    state.counters["threads"] = oneThread ? 1 : threads::PoolSize();
    state.counters["photos/s"] =
        benchmark::Counter(double(kPhotos) * state.iterations(), benchmark::Counter::kIsRate);
}
// Argument: threads (0 = the whole pool, 1 = the calling thread alone).
BENCHMARK(BM_VipsThumbnailReference)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// A selected photo re-rendered into an 800 x 600 display image. Argument 0: no effects (the
// reference); 1: the whole chain with blur; 2: the whole chain with sharpen.
void BM_RenderSelectedPhoto(benchmark::State& state)
{
    CCanvas canvas;
    canvas.m_fZoom = 0.5f;
    theApp.m_pView = &canvas;
    CDrawPhotoObj photo;
    photo.m_wi = photo.m_pwi = 1600; // 800 x 600 client pixels at the zoom
    photo.m_hei = photo.m_phei = 1200;
    photo.m_imgPreview = Image::FromQImage(photoLike(800, 600, 3));
    if (state.range(0) > 0) {
        photo.m_blur_sharp = state.range(0) == 1 ? -50 : 16;
        photo.m_smoothedge = 32;
        photo.m_softglow = 30;
        photo.m_flip = 1;
        photo.m_mirror = 1;
        photo.m_contrast = 130;
        photo.m_brightness = 120;
        photo.m_gamma = 1.3;
        photo.m_grayscale = 1;
        photo.m_r = 36;
        photo.m_alpha = 80;
        photo.m_rotate = 15;
        photo.m_shadow_offset = 40;
        photo.m_shadow_smooth = 20;
    }
    const double cpuBefore = processCpuMs();
    for (auto _ : state) {
        photo.RenderImage();
        benchmark::DoNotOptimize(photo.m_imgDisplay.qimage().constBits());
    }
    state.counters["cpu_ms_all_threads"] = (processCpuMs() - cpuBefore) / double(state.iterations());
    state.counters["display_w"] = photo.m_imgDisplay.Width();
    theApp.m_pView = nullptr;
}
BENCHMARK(BM_RenderSelectedPhoto)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
