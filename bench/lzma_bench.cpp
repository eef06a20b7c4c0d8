// Compressing and decompressing the payload of a 1000 x 1000 32-bit photo, the usual image block.
#include "platform/image.h"
#include "platform/lzmablock.h"

#include <QRandomGenerator>
#include <benchmark/benchmark.h>

namespace {

// Smooth gradients with a little sensor-like noise: compresses about as badly as a real photo.
QByteArray photoPayload()
{
    Image img(1000, 1000, 32);
    QRandomGenerator gen(7);
    for (int y = 0; y < 1000; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(img.qimage().scanLine(y));
        for (int x = 0; x < 1000; ++x) {
            const int n = gen.bounded(9) - 4;
            row[x] = qRgba(qBound(0, x / 4 + n, 255), qBound(0, y / 4 - n, 255),
                           qBound(0, (x + y) / 8 + n, 255), 255);
        }
    }
    return img.ToPayload();
}

void BM_Compress(benchmark::State& state)
{
    const QByteArray payload = photoPayload();
    QByteArray packed, props;
    for (auto _ : state)
        benchmark::DoNotOptimize(lzma::Compress(payload, &packed, &props));
    state.SetBytesProcessed(state.iterations() * payload.size());
    state.counters["ratio"] = double(packed.size()) / payload.size();
}
BENCHMARK(BM_Compress)->Unit(benchmark::kMillisecond);

void BM_Uncompress(benchmark::State& state)
{
    const QByteArray payload = photoPayload();
    QByteArray packed, props, out;
    lzma::Compress(payload, &packed, &props);
    for (auto _ : state)
        benchmark::DoNotOptimize(lzma::Uncompress(packed, props, payload.size(), &out));
    state.SetBytesProcessed(state.iterations() * payload.size());
}
BENCHMARK(BM_Uncompress)->Unit(benchmark::kMillisecond);

} // namespace
