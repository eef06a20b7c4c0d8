#include "platform/alphaforms.h"

#include <QColorSpace>

#include <array>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/imagefilters_internal.h"
#include "platform/pixelmemory.h"

namespace alphaforms {

namespace {

// 0xFF00FF / a: (c x table[a] + 0x8000) >> 16 is c x 255 / a rounded to the nearest for every c up to
// a (and at least 255 for every c above it).
const std::array<uint32_t, 256> kInverse = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t a = 1; a < 256; ++a)
        t[a] = 0xFF00FFu / a;
    return t;
}();

// A new image of the size and format, with the metadata of `like`; null when memory runs out.
QImage newLike(const QImage& like, QImage::Format format)
{
    QImage out = pixelmemory::NewZeroed(like.width(), like.height(), format);
    if (!out.isNull())
        CopyMetadata(like, out);
    return out;
}

// Runs `row(source line, target line)` over every row of the two images of the same size, in bands.
template <class Src, class Dst, class Row> void eachRow(const QImage& src, QImage& dst, Row row)
{
    const uchar* in = src.constBits();
    uchar* out = dst.bits();
    const qsizetype inStride = src.bytesPerLine(), outStride = dst.bytesPerLine();
    const int w = src.width();
    filters::detail::ForBands(src.height(), w, [&](int begin, int end) {
        for (int y = begin; y < end; ++y)
            row(reinterpret_cast<const Src*>(in + inStride * y), reinterpret_cast<Dst*>(out + outStride * y),
                w);
    });
}

} // namespace

void PremultiplyRow(const QRgb* src, QRgb* dst, int count)
{
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time, each byte widened to 16 bits: t = c x a stays below 65536 with the
    // rounding terms added, so the lanes give the bytes of the pixel-by-pixel arithmetic below.
    // Alpha is multiplied by 255, which the same rounding turns back into alpha.
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(0x80);
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0); // lanes B, G, R, A of two pixels
    const __m128i alpha255 = _mm_and_si128(alphaLanes, _mm_set1_epi16(255));
    // Each pixel's alpha in its colour lanes, 255 in its alpha lane.
    const auto factors = [&](__m128i v) {
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF);
        return _mm_or_si128(_mm_andnot_si128(alphaLanes, a), alpha255);
    };
    const auto divide255 = [&](__m128i t) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), half), 8);
    };
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    for (; i + 4 <= count; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(p, opaque), opaque)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), p); // at alpha 255 nothing changes
            continue;
        }
        const __m128i lo = _mm_unpacklo_epi8(p, zero), hi = _mm_unpackhi_epi8(p, zero);
        const __m128i out = _mm_packus_epi16(divide255(_mm_mullo_epi16(lo, factors(lo))),
                                             divide255(_mm_mullo_epi16(hi, factors(hi))));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
#endif
    for (; i < count; ++i) {
        const uint32_t p = src[i];
        const uint32_t a = p >> 24;
        // Red and blue side by side, then green: t / 255 as (t + t / 256 + 128) / 256.
        uint32_t rb = (p & 0xFF00FFu) * a;
        rb = ((rb + ((rb >> 8) & 0xFF00FFu) + 0x800080u) >> 8) & 0xFF00FFu;
        uint32_t g = ((p >> 8) & 0xFFu) * a;
        g = (g + ((g >> 8) & 0xFFu) + 0x80u) & 0xFF00u;
        dst[i] = (a << 24) | rb | g;
    }
}

void UnpremultiplyRow(const QRgb* src, QRgb* dst, int count)
{
    for (int i = 0; i < count; ++i) {
        const uint32_t p = src[i];
        const uint32_t a = p >> 24;
        if (a == 255) {
            dst[i] = p;
            continue;
        }
        const uint32_t inverse = kInverse[a]; // 0 for a = 0: transparent black
        const auto channel = [inverse](uint32_t c) {
            const uint32_t v = (c * inverse + 0x8000u) >> 16;
            return v < 255 ? v : 255u;
        };
        dst[i] = (a << 24) | (channel((p >> 16) & 0xFFu) << 16) | (channel((p >> 8) & 0xFFu) << 8) |
                 channel(p & 0xFFu);
    }
}

void WidenRow(const QRgb* src, QRgba64* dst, int count)
{
    for (int i = 0; i < count; ++i) {
        const uint32_t p = src[i];
        dst[i] =
            QRgba64::fromRgba64(uint16_t(((p >> 16) & 0xFFu) * 257u), uint16_t(((p >> 8) & 0xFFu) * 257u),
                                uint16_t((p & 0xFFu) * 257u), uint16_t((p >> 24) * 257u));
    }
}

void NarrowRow(const QRgba64* src, QRgb* dst, int count)
{
    const auto narrow = [](uint32_t c) { return (c * 255u + 32767u) / 65535u; };
    for (int i = 0; i < count; ++i) {
        const QRgba64 c = src[i];
        dst[i] =
            (narrow(c.alpha()) << 24) | (narrow(c.red()) << 16) | (narrow(c.green()) << 8) | narrow(c.blue());
    }
}

void CopyMetadata(const QImage& from, QImage& to)
{
    to.setDotsPerMeterX(from.dotsPerMeterX());
    to.setDotsPerMeterY(from.dotsPerMeterY());
    to.setOffset(from.offset());
    to.setColorSpace(from.colorSpace());
    for (const QString& key : from.textKeys())
        to.setText(key, from.text(key));
}

QImage Premultiplied(const QImage& image)
{
    if (image.isNull() || image.format() == QImage::Format_ARGB32_Premultiplied)
        return image;
    const QImage straight = Straight(image);
    if (straight.isNull())
        return QImage();
    QImage out = newLike(straight, QImage::Format_ARGB32_Premultiplied);
    if (!out.isNull())
        eachRow<QRgb, QRgb>(straight, out, PremultiplyRow);
    return out;
}

QImage Straight(const QImage& image)
{
    if (image.isNull() || image.format() == QImage::Format_ARGB32)
        return image;
    if (image.pixelFormat().premultiplied() != QPixelFormat::Premultiplied)
        return image.convertToFormat(QImage::Format_ARGB32);
    const QImage premultiplied = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (premultiplied.isNull())
        return QImage();
    QImage out = newLike(premultiplied, QImage::Format_ARGB32);
    if (!out.isNull())
        eachRow<QRgb, QRgb>(premultiplied, out, UnpremultiplyRow);
    return out;
}

QImage Widened(const QImage& argb32)
{
    if (argb32.format() != QImage::Format_ARGB32)
        return QImage();
    QImage out = newLike(argb32, QImage::Format_RGBA64);
    if (!out.isNull())
        eachRow<QRgb, QRgba64>(argb32, out, WidenRow);
    return out;
}

QImage Narrowed(const QImage& rgba64)
{
    if (rgba64.format() != QImage::Format_RGBA64)
        return QImage();
    QImage out = newLike(rgba64, QImage::Format_ARGB32);
    if (!out.isNull())
        eachRow<QRgba64, QRgb>(rgba64, out, NarrowRow);
    return out;
}

} // namespace alphaforms
