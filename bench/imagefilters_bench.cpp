// Each image filter, and the whole effect chain with every adjustment on, on a 300-dpi A4 page
// (2480 x 3507) and on an 800-pixel preview (566 x 800). Megapixels per second of the input image,
// wall-clock time, since the filters use all cores. The blurs run at two sizes each to show that
// their cost does not depend on the block length or radius.
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

#include <functional>

#include "objects/drawobj.h"
#include "objects/effectchain.h"
#include "platform/image.h"
#include "platform/imagefilters.h"

namespace {

// Smooth gradients with a little noise, opaque, inside a transparent margin like a photo that does
// not fill its frame.
Image photo(int w, int h)
{
    Image img(w, h, 32);
    QRandomGenerator gen(3);
    const int margin = w / 20;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.qimage().scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int n = gen.bounded(9) - 4;
            const bool inside = x >= margin && y >= margin && x < w - margin && y < h - margin;
            row[x] = qRgba(qBound(0, x * 255 / w + n, 255), qBound(0, y * 255 / h - n, 255),
                           qBound(0, (x + y) * 127 / (w + h) + n, 255), inside ? 255 : 0);
        }
    }
    return img;
}

void runFilter(benchmark::State& state, const std::function<void(Image&)>& filter)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const Image source = photo(w, h);
    for (auto _ : state) {
        state.PauseTiming();
        Image img = source;
        img.qimage().bits(); // the copy is made here, not inside the filter
        state.ResumeTiming();
        filter(img);
        benchmark::DoNotOptimize(img.qimage().constBits());
    }
    state.counters["MP/s"] =
        benchmark::Counter(double(state.iterations()) * w * h / 1e6, benchmark::Counter::kIsRate);
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->Args({2480, 3507})->Args({566, 800})->Unit(benchmark::kMillisecond)->UseRealTime();
}

#define FILTER_BENCH(name, call)                                                                             \
    void BM_##name(benchmark::State& state)                                                                  \
    {                                                                                                        \
        runFilter(state, [](Image& img) { call; });                                                          \
    }                                                                                                        \
    BENCHMARK(BM_##name)->Apply(sizes)

FILTER_BENCH(BoxBlur2, filters::BoxBlur(img, 2));
FILTER_BENCH(BoxBlur22, filters::BoxBlur(img, 22));
FILTER_BENCH(GaussianBlur2, filters::GaussianBlur(img, 2));
FILTER_BENCH(GaussianBlur100, filters::GaussianBlur(img, 100));
FILTER_BENCH(Sharpen, filters::Sharpen(img, 8));
FILTER_BENCH(SmoothEdge2, filters::SmoothEdge(img, 2));
FILTER_BENCH(SmoothEdge200, filters::SmoothEdge(img, 200));
FILTER_BENCH(SoftGlow2, filters::SoftGlow(img, 2, 40, 140));
FILTER_BENCH(SoftGlow100, filters::SoftGlow(img, 100, 40, 140));
FILTER_BENCH(Flip, filters::Flip(img));
FILTER_BENCH(Mirror, filters::Mirror(img));
FILTER_BENCH(Contrast, filters::Contrast(img, 140));
FILTER_BENCH(Brightness, filters::Brightness(img, 130));
FILTER_BENCH(Gamma, filters::Gamma(img, 1.8));
FILTER_BENCH(Grayscale, filters::Grayscale(img));
FILTER_BENCH(ColorTone, filters::ColorTone(img, qRgb(150, 128, 100)));
FILTER_BENCH(ColorShift, filters::ColorShift(img, 20, -10, 5));
FILTER_BENCH(Rotate90, filters::Rotate(img, 90));
FILTER_BENCH(Rotate30, filters::Rotate(img, 30));
FILTER_BENCH(AddShadow2, filters::AddShadow(img, 30, 30, 2, 75, qRgb(102, 102, 102)));
FILTER_BENCH(AddShadow200, filters::AddShadow(img, 30, 30, 200, 75, qRgb(102, 102, 102)));

// The print pipeline's two steps with every adjustment on (blur rather than sharpen: they exclude
// each other; tone rather than shift likewise).
void BM_WholeChain(benchmark::State& state)
{
    runFilter(state, [](Image& img) {
        CDrawObj o;
        o.m_wi = o.m_pwi = 2100;
        o.m_hei = o.m_phei = 2970;
        o.m_blur_sharp = -40;
        o.m_smoothedge = 20;
        o.m_softglow = 20;
        o.m_flip = 1;
        o.m_mirror = 1;
        o.m_contrast = 120;
        o.m_brightness = 110;
        o.m_gamma = 1.2;
        o.m_grayscale = 1;
        o.m_r = 20;
        o.m_rotate = 15;
        o.m_shadow_offset = 30;
        o.m_shadow_smooth = 20;
        ApplyEffectChainForPrint(o, img);
        ApplyRotationAndShadowForPrint(o, img);
    });
}
BENCHMARK(BM_WholeChain)->Apply(sizes);

} // namespace
