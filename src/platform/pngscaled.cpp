#include "platform/pngscaled.h"

#include <QIODevice>

#include <algorithm>
#include <csetjmp>
#include <vector>

#include <png.h>

namespace pngscaled {

namespace {

void readFromDevice(png_structp png, png_bytep data, png_size_t length)
{
    auto* device = static_cast<QIODevice*>(png_get_io_ptr(png));
    if (device->read(reinterpret_cast<char*>(data), static_cast<qint64>(length)) !=
        static_cast<qint64>(length))
        png_error(png, "the file ends early");
}

void ignoreWarning(png_structp, png_const_charp) {}

// A damaged file is the caller's to report: no message, straight back to the decoder.
[[noreturn]] void stopOnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// Sums of one row of the result, per result column: colour weighted by alpha, alpha, and the
// number of pixels.
struct Sums {
    uint64_t r = 0, g = 0, b = 0, a = 0, n = 0;
};

// Everything the decoding touches lives here, behind one pointer, so that a jump back from the
// library's error handler finds it intact.
struct Work {
    QImage out;
    std::vector<png_byte> row;
    std::vector<png_uint_32> start; // first file column of each result column, and the width
    std::vector<Sums> sums;
    bool done = false;
};

void flushRow(Work& w, int y)
{
    auto* dest = reinterpret_cast<QRgb*>(w.out.scanLine(y));
    for (int x = 0; x < w.out.width(); ++x) {
        const Sums& s = w.sums[x];
        const uint64_t n = std::max<uint64_t>(1, s.n);
        const uint64_t a = s.a;
        if (a == 0) {
            dest[x] = 0;
            continue;
        }
        const auto mean = [&](uint64_t sum) { return static_cast<int>((sum + a / 2) / a); };
        dest[x] = qRgba(mean(s.r), mean(s.g), mean(s.b), static_cast<int>((a + n / 2) / n));
    }
}

} // namespace

bool IsPng(QIODevice& device)
{
    const QByteArray head = device.peek(8);
    return head.size() == 8 && png_sig_cmp(reinterpret_cast<png_const_bytep>(head.constData()), 0, 8) == 0;
}

QImage Decode(QIODevice& device, const std::function<QSize(QSize)>& sizeFor, int64_t maxPixels,
              QSize* fullSize)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, stopOnError, ignoreWarning);
    if (!png)
        return QImage();
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return QImage();
    }
    Work* const work = new Work;
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_read_fn(png, &device, readFromDevice);
        png_read_info(png, info);
        const png_uint_32 width = png_get_image_width(png, info);
        const png_uint_32 height = png_get_image_height(png, info);
        if (fullSize)
            *fullSize = QSize(static_cast<int>(std::min<png_uint_32>(width, INT32_MAX)),
                              static_cast<int>(std::min<png_uint_32>(height, INT32_MAX)));
        const int colour = png_get_color_type(png, info);
        const int depth = png_get_bit_depth(png, info);
        const bool alpha = (colour & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
        if (width > 0 && height > 0 && int64_t(width) * height <= maxPixels &&
            png_get_interlace_type(png, info) == PNG_INTERLACE_NONE) {
            // Every kind of PNG becomes 8-bit RGBA.
            if (colour == PNG_COLOR_TYPE_PALETTE)
                png_set_palette_to_rgb(png);
            if (colour == PNG_COLOR_TYPE_GRAY && depth < 8)
                png_set_expand_gray_1_2_4_to_8(png);
            if (png_get_valid(png, info, PNG_INFO_tRNS))
                png_set_tRNS_to_alpha(png);
            if (depth == 16)
                png_set_scale_16(png);
            if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
                png_set_gray_to_rgb(png);
            if (!alpha)
                png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
            png_read_update_info(png, info);
            const QSize full(static_cast<int>(width), static_cast<int>(height));
            QSize target = sizeFor(full);
            target = QSize(std::clamp(target.width(), 1, full.width()),
                           std::clamp(target.height(), 1, full.height()));
            if (png_get_rowbytes(png, info) == png_size_t(width) * 4) {
                work->out = QImage(target, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
                if (!work->out.isNull()) {
                    work->row.resize(png_size_t(width) * 4);
                    // File column x falls on result column x * tw / width: result column tx
                    // takes the run from ceil(tx * width / tw) up to the next one's start.
                    const int tw = target.width();
                    work->start.resize(size_t(tw) + 1);
                    for (int tx = 0; tx <= tw; ++tx)
                        work->start[tx] = static_cast<png_uint_32>((uint64_t(tx) * width + tw - 1) / tw);
                    work->sums.assign(size_t(tw), Sums());
                    int current = 0;
                    for (png_uint_32 y = 0; y < height; ++y) {
                        png_read_row(png, work->row.data(), nullptr);
                        const int ty = static_cast<int>(int64_t(y) * target.height() / height);
                        if (ty != current) {
                            flushRow(*work, current);
                            work->sums.assign(size_t(tw), Sums());
                            current = ty;
                        }
                        // Each run is summed in registers and added to its column once.
                        const png_byte* p = work->row.data();
                        const png_uint_32* start = work->start.data();
                        Sums* sums = work->sums.data();
                        for (int tx = 0; tx < tw; ++tx) {
                            const png_byte* const end = work->row.data() + size_t(start[tx + 1]) * 4;
                            uint64_t r = 0, g = 0, b = 0, a = 0;
                            for (; p < end; p += 4) {
                                const unsigned alphaOf = p[3];
                                r += p[0] * alphaOf;
                                g += p[1] * alphaOf;
                                b += p[2] * alphaOf;
                                a += alphaOf;
                            }
                            Sums& s = sums[tx];
                            s.r += r;
                            s.g += g;
                            s.b += b;
                            s.a += a;
                            s.n += start[tx + 1] - start[tx];
                        }
                    }
                    flushRow(*work, current);
                    work->done = true;
                }
            }
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    const QImage result = work->done ? work->out : QImage();
    delete work;
    return result;
}

} // namespace pngscaled
