#pragma once
// The floor of exporting pages, done with libjpeg-turbo beside the program in the same run: the
// codec work that no export can avoid, arranged as the program arranges it so that the two are
// compared like for like.
// - Every photo of the page is decoded at the size the program decodes it for print (it picks a
//   reduced scale that still covers the printed photo), into a fresh image from the memory the
//   program decodes into (pixelmemory.h), so that both pay the same for first touching it.
// - Every page is encoded at quality 100, 4:2:0, from the page the program renders: byte for byte
//   what the program's JPEG writer makes of it.
// - On the pool (the program's own, at the size it has when Run is called) the photos decode side
//   by side and then every page is encoded in bands of jpegstrips::kStripRows rows, the bands'
//   coded data joined into one buffer per page, as the program encodes a page. On one thread
//   everything runs one after the other on the calling thread, each page encoded whole.
// Left out: the page's drawing (the photos' resizing, masks, borders, shadows and turns), the
// white fill, and writing the file.
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QList>
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <vector>

#include "document/pageobj.h"
#include "objects/drawphotoobj.h"
#include "platform/fspath.h"
#include "platform/image.h"
#include "platform/jpegstrips.h"
#include "platform/pixelmemory.h"
#include "platform/threadpool.h"

namespace codecfloor {

using Clock = std::chrono::steady_clock;

inline double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/// Runs `work` with the benchmark's timer stopped; returns its wall time in milliseconds.
template <class Work> double MsAside(benchmark::State& state, Work&& work)
{
    state.PauseTiming();
    const Clock::time_point start = Clock::now();
    work();
    const double ms = MsSince(start);
    state.ResumeTiming();
    return ms;
}

/// How busy the machine was while a benchmark measured: the share of the time in which some
/// runnable task, of any process, waited for a CPU (the kernel's pressure stall information). Near
/// 0 the threads had their cores; on a machine shared with builds it says how far a figure is to
/// be trusted, the ratios included (the reference then waited too, but not in the same measure).
class CpuPressure {
public:
    void Begin()
    {
        m_start = stalledUs();
        m_begin = Clock::now();
    }
    void End()
    {
        const double stalled = stalledUs();
        if (stalled >= 0 && m_start >= 0) {
            m_stalledUs += stalled - m_start;
            m_wallUs += std::chrono::duration<double, std::micro>(Clock::now() - m_begin).count();
        }
    }
    /// Adds the counter machine_cpu_pressure (0..1) when the kernel reports the pressure.
    void Report(benchmark::State& state) const
    {
        if (m_wallUs > 0)
            state.counters["machine_cpu_pressure"] = std::min(1.0, m_stalledUs / m_wallUs);
    }

private:
    // Microseconds in which some task waited for a CPU since boot, or -1.
    static double stalledUs()
    {
        QFile file(QStringLiteral("/proc/pressure/cpu"));
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray some = file.readLine();
        const qsizetype at = some.indexOf("total=");
        return at < 0 ? -1 : some.mid(at + 6).trimmed().toDouble();
    }

    double m_start = -1;
    Clock::time_point m_begin;
    double m_stalledUs = 0;
    double m_wallUs = 0;
};

class Floor {
public:
    /// The work of `copies` exports of `page` (a page of the program with its objects in place).
    explicit Floor(CPageObj& page, int copies = 1) : m_copies(copies)
    {
        for (CDrawObj* o : page.m_listObjects) {
            auto* photo = dynamic_cast<CDrawPhotoObj*>(o);
            if (!photo || photo->m_visible == 0)
                continue;
            photo->LoadPhotoForPrint();
            Photo p;
            p.width = photo->m_imgFull.Width();
            p.height = photo->m_imgFull.Height();
            photo->FreeResources();
            QFile file(fspath::toFs(photo->photopath));
            if (file.open(QIODevice::ReadOnly))
                p.jpeg = file.readAll();
            if (!scaleOfTheDecoder(p))
                m_valid = false;
            m_photos.push_back(p);
        }
        Image rendered;
        page.RenderPrintImage(rendered);
        page.FreeResources();
        m_page = rendered.qimage().convertToFormat(QImage::Format_RGB32);
    }

    /// False when a photo did not read, or the program decoded it at a size that no scale of the
    /// decoder gives (the floor would then not do the program's work).
    bool Valid() const { return m_valid; }

    /// Decoded pixels of all the page's photos, in megapixels (per copy).
    double DecodedMegapixels() const
    {
        double mp = 0;
        for (const Photo& p : m_photos)
            mp += double(p.width) * p.height / 1e6;
        return mp;
    }

    /// Does the work on the pool, or on the calling thread alone; false when a codec call failed.
    bool Run(bool oneThread) { return Decode(oneThread) && Encode(oneThread); }

    /// The photos' part of Run.
    bool Decode(bool oneThread)
    {
        const int photos = static_cast<int>(m_photos.size()) * m_copies;
        std::atomic<bool> ok{true};
        const auto decode = [&](int i) {
            if (!decodePhoto(m_photos[size_t(i) % m_photos.size()]))
                ok = false;
        };
        if (oneThread) {
            for (int i = 0; i < photos; ++i)
                decode(i);
        } else {
            threads::Run(photos, decode);
        }
        return ok;
    }

    /// The pages' part of Run.
    bool Encode(bool oneThread)
    {
        const int rows = m_page.height();
        const int bands = oneThread ? 1 : (rows + jpegstrips::kStripRows - 1) / jpegstrips::kStripRows;
        std::vector<QByteArray> coded(size_t(bands) * m_copies);
        std::atomic<bool> ok{true};
        const auto encode = [&](int i) {
            const int band = i % bands;
            const int y = oneThread ? 0 : band * jpegstrips::kStripRows;
            const int height = oneThread ? rows : std::min(jpegstrips::kStripRows, rows - y);
            if (!encodeRows(y, height, coded[size_t(i)]))
                ok = false;
        };
        const auto join = [&](int page) {
            qsizetype size = 0;
            for (int b = 0; b < bands; ++b)
                size += coded[size_t(page) * bands + b].size();
            QByteArray file;
            file.reserve(size);
            for (int b = 0; b < bands; ++b)
                file.append(coded[size_t(page) * bands + b]);
            benchmark::DoNotOptimize(file.constData());
        };
        if (oneThread) {
            for (int i = 0; i < m_copies; ++i)
                encode(i);
        } else {
            threads::Run(bands * m_copies, encode);
            threads::Run(m_copies, join);
        }
        return ok;
    }

private:
    struct Photo {
        QByteArray jpeg;
        int width = 0, height = 0; // as the program decodes it
    };

    // One decoder and one encoder per thread, made when the thread first needs them.
    struct Handles {
        tjhandle decoder = tjInitDecompress();
        tjhandle encoder = tjInitCompress();
        ~Handles()
        {
            tjDestroy(decoder);
            tjDestroy(encoder);
        }
    };
    static Handles& handles()
    {
        thread_local Handles h;
        return h;
    }

    // Whether the decoder gives the program's size at one of its own scales.
    static bool scaleOfTheDecoder(const Photo& p)
    {
        int width = 0, height = 0, subsampling = 0, colourspace = 0;
        const auto* data = reinterpret_cast<const unsigned char*>(p.jpeg.constData());
        if (p.jpeg.isEmpty() ||
            tjDecompressHeader3(handles().decoder, data, static_cast<unsigned long>(p.jpeg.size()), &width,
                                &height, &subsampling, &colourspace) != 0)
            return false;
        int count = 0;
        const tjscalingfactor* factors = tjGetScalingFactors(&count);
        for (int i = 0; i < count; ++i) {
            if (TJSCALED(width, factors[i]) == p.width && TJSCALED(height, factors[i]) == p.height)
                return true;
        }
        return false;
    }

    static bool decodePhoto(const Photo& p)
    {
        // Asked for the program's size, the decoder picks the same scale: the largest of its
        // m/8 scales that does not exceed it, which is the one the program chose.
        QImage pixels = pixelmemory::NewZeroed(p.width, p.height, QImage::Format_RGB32);
        if (pixels.isNull())
            return false;
        const auto* data = reinterpret_cast<const unsigned char*>(p.jpeg.constData());
        const int r =
            tjDecompress2(handles().decoder, data, static_cast<unsigned long>(p.jpeg.size()), pixels.bits(),
                          p.width, static_cast<int>(pixels.bytesPerLine()), p.height, TJPF_BGRX, 0);
        benchmark::DoNotOptimize(pixels.constBits());
        return r == 0;
    }

    bool encodeRows(int y, int height, QByteArray& out) const
    {
        unsigned char* jpeg = nullptr;
        unsigned long size = 0;
        const int r = tjCompress2(handles().encoder, m_page.constBits() + m_page.bytesPerLine() * y,
                                  m_page.width(), static_cast<int>(m_page.bytesPerLine()), height, TJPF_BGRX,
                                  &jpeg, &size, TJSAMP_420, 100, 0);
        if (r == 0)
            out = QByteArray(reinterpret_cast<const char*>(jpeg), static_cast<qsizetype>(size));
        tjFree(jpeg);
        return r == 0;
    }

    std::vector<Photo> m_photos;
    QImage m_page;
    int m_copies = 1;
    bool m_valid = true;
};

} // namespace codecfloor
