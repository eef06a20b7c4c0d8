// Pixel access and the splitting of filter work over the cores.
#include <algorithm>

#include "platform/alphaforms.h"
#include "platform/image.h"
#include "platform/imagefilters_internal.h"
#include "platform/threadpool.h"

namespace filters::detail {

namespace {

// Below this many pixels per band a thread costs more than it saves.
constexpr int64_t kPixelsPerBand = 1 << 16;

bool fetch(Image& image, Pixels& out)
{
    QImage& q = image.qimage();
    uint8_t* bits = q.bits(); // detaches once, here on the calling thread
    if (!bits)
        return false;
    out.bits = bits;
    out.stride = q.bytesPerLine();
    out.width = q.width();
    out.height = q.height();
    return true;
}

// The filters index bytes directly, so an image that came in another format (say, premultiplied
// from a painter) is brought back to the form the image class promises before it is touched.
bool ensureFormat(Image& image, QImage::Format format)
{
    QImage& q = image.qimage();
    if (q.format() != format) {
        QImage converted =
            format == QImage::Format_ARGB32 ? alphaforms::Straight(q) : q.convertToFormat(format);
        if (converted.isNull())
            return false;
        q = std::move(converted);
    }
    return true;
}

} // namespace

bool ColourPixels(Image& image, Pixels& out)
{
    if (!image.IsValid() || image.ColorBits() < 24 || !ensureFormat(image, QImage::Format_ARGB32))
        return false;
    return fetch(image, out);
}

bool AnyPixels(Image& image, Pixels& out, int& bytesPerPixel)
{
    if (!image.IsValid())
        return false;
    const bool grey = image.ColorBits() == 8;
    if (!ensureFormat(image, grey ? QImage::Format_Grayscale8 : QImage::Format_ARGB32))
        return false;
    bytesPerPixel = grey ? 1 : 4;
    return fetch(image, out);
}

int BandCount(int items, int64_t workPerItem)
{
    if (items <= 1)
        return 1;
    const int cores = threads::PoolSize();
    const int64_t byWork =
        std::max<int64_t>(1, int64_t(items) * std::max<int64_t>(1, workPerItem) / kPixelsPerBand);
    return static_cast<int>(std::min<int64_t>({cores, items, byWork}));
}

void RunBands(int bands, int items, const std::function<void(int, int, int)>& fn)
{
    bands = std::clamp(bands, 1, std::max(1, items));
    threads::Run(bands, [&](int band) {
        const int begin = static_cast<int>(int64_t(items) * band / bands);
        const int end = static_cast<int>(int64_t(items) * (band + 1) / bands);
        fn(band, begin, end);
    });
}

void ForBands(int items, int64_t workPerItem, const std::function<void(int, int)>& fn)
{
    RunBands(BandCount(items, workPerItem), items, [&](int, int begin, int end) { fn(begin, end); });
}

} // namespace filters::detail
