// Filters that map each pixel's colour on its own: contrast, brightness, gamma, grey, tone and shift.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/image.h"
#include "platform/imagefilters.h"
#include "platform/imagefilters_internal.h"

namespace filters {

using detail::Pixels;
using detail::Table;

namespace {

uint8_t clampByte(int64_t v)
{
    return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255));
}

bool applySameTable(Image& image, const Table& table)
{
    Pixels px;
    if (!detail::ColourPixels(image, px))
        return false;
    detail::ApplyTables(px, table, table, table);
    return true;
}

// Hue (degrees), lightness and saturation (0..1) of a colour given in 0..1.
struct Hls {
    double h = 0, l = 0, s = 0;
};

Hls toHls(double r, double g, double b)
{
    const double mx = std::max({r, g, b});
    const double mn = std::min({r, g, b});
    Hls out;
    out.l = (mx + mn) / 2;
    if (mx == mn)
        return out; // grey: no hue, no saturation
    const double d = mx - mn;
    out.s = out.l <= 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
    if (r == mx)
        out.h = (g - b) / d;
    else if (g == mx)
        out.h = 2 + (b - r) / d;
    else
        out.h = 4 + (r - g) / d;
    out.h *= 60;
    if (out.h < 0)
        out.h += 360;
    return out;
}

double hueChannel(double m1, double m2, double h)
{
    h = std::fmod(h, 360.0);
    if (h < 0)
        h += 360;
    if (h < 60)
        return m1 + (m2 - m1) * h / 60;
    if (h < 180)
        return m2;
    if (h < 240)
        return m1 + (m2 - m1) * (240 - h) / 60;
    return m1;
}

uint8_t unitToByte(double v)
{
    return clampByte(static_cast<int64_t>(v * 255 + 0.5));
}

// The colour tone depends on the pixel's grey level alone: one colour (0x00RRGGBB) per level.
std::array<uint32_t, 256> toneColours(double hue)
{
    std::array<uint32_t, 256> byGrey;
    for (int g = 0; g < 256; ++g) {
        const double x = g / 255.0;
        const int r = static_cast<int>(255 * std::pow(x, 0.8));
        const int b = static_cast<int>(255 * std::pow(x, 1.2));
        Hls hls = toHls(r / 255.0, g / 255.0, b / 255.0);
        // Not capped at 1: dark greys reach a saturation above 1, and the conversion back takes
        // it as it is; the channels are clamped to 0..255 only at the end.
        hls.s = hls.s * 150 / 100;
        double outR = hls.l, outG = hls.l, outB = hls.l;
        if (hls.s > 0) {
            const double m2 = hls.l <= 0.5 ? hls.l * (1 + hls.s) : hls.l + hls.s - hls.l * hls.s;
            const double m1 = 2 * hls.l - m2;
            outR = hueChannel(m1, m2, hue + 120);
            outG = hueChannel(m1, m2, hue);
            outB = hueChannel(m1, m2, hue - 120);
        }
        byGrey[g] = uint32_t(unitToByte(outR)) << 16 | uint32_t(unitToByte(outG)) << 8 | unitToByte(outB);
    }
    return byGrey;
}

// Weighted grey parts of mapped channels: 30 R + 59 G + 11 B after a per-channel table.
struct GreyTables {
    std::array<uint32_t, 256> r, g, b;
};

GreyTables greyTables(const Table& blue, const Table& green, const Table& red)
{
    GreyTables t;
    for (int c = 0; c < 256; ++c) {
        t.r[c] = 30u * red[c];
        t.g[c] = 59u * green[c];
        t.b[c] = 11u * blue[c];
    }
    return t;
}

// Every pixel's colour becomes colour(grey level), the level (30 R + 59 G + 11 B) / 100 of the
// channels mapped by the tables; alpha is kept.
template <class Colour> void greyPass(const Pixels& px, const GreyTables& t, Colour colour)
{
    detail::ForBands(px.height, px.width, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            auto* p = reinterpret_cast<uint32_t*>(px.row(y));
            for (int x = 0; x < px.width; ++x) {
                const uint32_t v = p[x];
                const uint32_t g = (t.r[(v >> 16) & 0xFF] + t.g[(v >> 8) & 0xFF] + t.b[v & 0xFF]) / 100;
                p[x] = (v & 0xFF000000u) | colour(static_cast<int>(g));
            }
        }
    });
}

// The filters without tables before them: whole pixels at a time.
void greyRows(const Pixels& px)
{
    detail::ForBands(px.height, px.width, [&](int begin, int end) {
        for (int y = begin; y < end; ++y)
            detail::GreyRow(reinterpret_cast<uint32_t*>(px.row(y)), px.width);
    });
}

void toneRows(const Pixels& px, const std::array<uint32_t, 256>& colours)
{
    detail::ForBands(px.height, px.width, [&](int begin, int end) {
        std::vector<uint8_t> levels(size_t(px.width));
        for (int y = begin; y < end; ++y) {
            auto* p = reinterpret_cast<uint32_t*>(px.row(y));
            detail::GreyLevels(p, levels.data(), px.width);
            for (int x = 0; x < px.width; ++x)
                p[x] = (p[x] & 0xFF000000u) | colours[levels[x]];
        }
    });
}

void shiftRows(const Pixels& px, int red, int green, int blue)
{
    detail::ForBands(px.height, px.width, [&](int begin, int end) {
        for (int y = begin; y < end; ++y)
            detail::ShiftRow(reinterpret_cast<uint32_t*>(px.row(y)), px.width, red, green, blue);
    });
}

} // namespace

namespace detail {

// The grey level's division by 100 as a multiplication: for every sum up to 25500,
// sum * 5243 >> 19 is exactly sum / 100 (the error, below 0.006, never reaches the next integer).
// Whole pixels run four at a time through SSE2 where the compiler targets it.

namespace {

constexpr uint32_t kGreyMultiplier = 5243;
constexpr int kGreyShift = 19;

inline uint32_t greyLevel(uint32_t v)
{
    const uint32_t sum = 30 * ((v >> 16) & 0xFF) + 59 * ((v >> 8) & 0xFF) + 11 * (v & 0xFF);
    return sum * kGreyMultiplier >> kGreyShift;
}

#if defined(__SSE2__)
// The grey levels of four pixels, one in the low byte of each 32-bit lane.
inline __m128i greyLevels4(__m128i v)
{
    const __m128i zero = _mm_setzero_si128();
    // Bytes B, G, R, A of each pixel as 16-bit values, weighted 11, 59, 30, 0 and summed in pairs.
    const __m128i weights = _mm_setr_epi16(11, 59, 30, 0, 11, 59, 30, 0);
    const __m128i lo = _mm_madd_epi16(_mm_unpacklo_epi8(v, zero), weights); // b+g, r of pixels 0, 1
    const __m128i hi = _mm_madd_epi16(_mm_unpackhi_epi8(v, zero), weights); // b+g, r of pixels 2, 3
    // Add each lane pair: lanes (0,1) and (2,3) of lo, then of hi.
    const __m128i evens =
        _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(lo), _mm_castsi128_ps(hi), _MM_SHUFFLE(2, 0, 2, 0)));
    const __m128i odds =
        _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(lo), _mm_castsi128_ps(hi), _MM_SHUFFLE(3, 1, 3, 1)));
    const __m128i sums = _mm_add_epi32(evens, odds); // at most 25500: fits 16 bits
    // sums * 5243 >> 19 as the high half of a 16-bit product, shifted by 3 more.
    const __m128i sums16 = _mm_packs_epi32(sums, sums);
    const __m128i level = _mm_srli_epi16(_mm_mulhi_epu16(sums16, _mm_set1_epi16(short(kGreyMultiplier))), 3);
    return _mm_unpacklo_epi16(level, zero);
}
#endif

} // namespace

void GreyLevels(const uint32_t* pixels, uint8_t* grey, int count)
{
    int x = 0;
#if defined(__SSE2__)
    for (; x + 8 <= count; x += 8) {
        const __m128i a = greyLevels4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x)));
        const __m128i b = greyLevels4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x + 4)));
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_setzero_si128());
        _mm_storel_epi64(reinterpret_cast<__m128i*>(grey + x), bytes);
    }
#endif
    for (; x < count; ++x)
        grey[x] = static_cast<uint8_t>(greyLevel(pixels[x]));
}

void GreyRow(uint32_t* pixels, int count)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    for (; x + 4 <= count; x += 4) {
        auto* p = reinterpret_cast<__m128i*>(pixels + x);
        const __m128i v = _mm_loadu_si128(p);
        const __m128i g = greyLevels4(v);
        const __m128i grey = _mm_or_si128(g, _mm_or_si128(_mm_slli_epi32(g, 8), _mm_slli_epi32(g, 16)));
        _mm_storeu_si128(p, _mm_or_si128(_mm_and_si128(v, alpha), grey));
    }
#endif
    for (; x < count; ++x)
        pixels[x] = (pixels[x] & 0xFF000000u) | greyLevel(pixels[x]) * 0x010101u;
}

void ShiftRow(uint32_t* pixels, int count, int red, int green, int blue)
{
    // Per channel, one of the two is 0: adding and then subtracting with saturation clamps exactly.
    const auto up1 = [](int offset) { return static_cast<uint32_t>(std::clamp(offset, 0, 255)); };
    const auto down1 = [](int offset) { return static_cast<uint32_t>(-std::clamp(offset, -255, 0)); };
    const uint32_t up = up1(blue) | up1(green) << 8 | up1(red) << 16;
    const uint32_t down = down1(blue) | down1(green) << 8 | down1(red) << 16;
    int x = 0;
#if defined(__SSE2__)
    const __m128i add = _mm_set1_epi32(int(up)), sub = _mm_set1_epi32(int(down));
    for (; x + 4 <= count; x += 4) {
        auto* p = reinterpret_cast<__m128i*>(pixels + x);
        _mm_storeu_si128(p, _mm_subs_epu8(_mm_adds_epu8(_mm_loadu_si128(p), add), sub));
    }
#endif
    for (; x < count; ++x) {
        uint32_t v = pixels[x];
        uint32_t out = v & 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            const int c = int(v >> shift & 0xFF) + int(up >> shift & 0xFF) - int(down >> shift & 0xFF);
            out |= static_cast<uint32_t>(std::clamp(c, 0, 255)) << shift;
        }
        pixels[x] = out;
    }
}

Table ContrastTable(int percent)
{
    const int p = std::clamp(percent, 0, 200);
    Table t;
    const double e = (p - 100) / 100.0;
    double g;
    if (e < 0)
        g = 1 + e;
    else if (p != 200)
        g = 1 / (1 - e);
    else
        g = 127; // the steepest curve, short of a hard threshold
    for (int i = 0; i < 256; ++i) {
        const double x = i / 255.0;
        const double y = std::max(0.0, std::min(x, 1 - x));
        const double f = 0.5 * std::pow(2 * y, g);
        const double result = x <= 0.5 ? f : 1 - f;
        t[i] = clampByte(static_cast<int64_t>(result * 255));
    }
    return t;
}

Table BrightnessTable(int percent)
{
    const int d = std::clamp(percent, 0, 200) - 100;
    Table t;
    for (int c = 0; c < 256; ++c)
        t[c] = clampByte(d > 0 ? c + (255 - c) * d / 200 : c + d * c / 200);
    return t;
}

#if defined(__x86_64__)
namespace {

#define RONDIX_VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi,bmi2")))

// 64 bytes through one 256-byte table held in four registers: the byte's low seven bits pick from
// two 128-byte halves, its high bit picks the half.
RONDIX_VBMI inline __m512i mapBytes(__m512i v, __m512i t0, __m512i t1, __m512i t2, __m512i t3)
{
    const __m512i low = _mm512_permutex2var_epi8(t0, v, t1);
    const __m512i high = _mm512_permutex2var_epi8(t2, v, t3);
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(v), low, high);
}

// One table for the three colour bytes of each pixel, 64 bytes at a time; alpha bytes are not
// written.
RONDIX_VBMI void sameTableRowsVbmi(const Pixels& px, const Table& table, int begin, int end)
{
    const __m512i t0 = _mm512_loadu_si512(table.data());
    const __m512i t1 = _mm512_loadu_si512(table.data() + 64);
    const __m512i t2 = _mm512_loadu_si512(table.data() + 128);
    const __m512i t3 = _mm512_loadu_si512(table.data() + 192);
    const __mmask64 colour = 0x7777777777777777ull; // bytes B, G, R of every pixel
    const int64_t bytes = int64_t(px.width) * 4;
    for (int y = begin; y < end; ++y) {
        uint8_t* p = px.row(y);
        int64_t i = 0;
        for (; i + 64 <= bytes; i += 64)
            _mm512_mask_storeu_epi8(p + i, colour, mapBytes(_mm512_loadu_si512(p + i), t0, t1, t2, t3));
        if (i < bytes) {
            const __mmask64 rest = _bzhi_u64(~0ull, static_cast<unsigned>(bytes - i));
            const __m512i v = _mm512_maskz_loadu_epi8(rest, p + i);
            _mm512_mask_storeu_epi8(p + i, rest & colour, mapBytes(v, t0, t1, t2, t3));
        }
    }
}

#undef RONDIX_VBMI

bool hasVbmi()
{
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("bmi2");
    return has;
}

} // namespace
#endif

namespace {
std::atomic<bool> g_vectorTablesOff = false;
} // namespace

bool VectorTables()
{
#if defined(__x86_64__)
    return !g_vectorTablesOff && hasVbmi();
#else
    return false;
#endif
}

void SetVectorTablesForTesting(bool on)
{
    g_vectorTablesOff = !on;
}

void ApplyTables(const Pixels& px, const Table& blue, const Table& green, const Table& red)
{
#if defined(__x86_64__)
    if (blue == green && green == red && VectorTables()) {
        ForBands(px.height, px.width, [&](int begin, int end) { sameTableRowsVbmi(px, blue, begin, end); });
        return;
    }
#endif
    // Whole pixels at a time, each channel looked up in a table already shifted into place.
    std::array<uint32_t, 256> b, g, r;
    for (int c = 0; c < 256; ++c) {
        b[c] = blue[c];
        g[c] = uint32_t(green[c]) << 8;
        r[c] = uint32_t(red[c]) << 16;
    }
    ForBands(px.height, px.width, [&](int begin, int end) {
        const uint32_t* tb = b.data();
        const uint32_t* tg = g.data();
        const uint32_t* tr = r.data();
        for (int y = begin; y < end; ++y) {
            auto* p = reinterpret_cast<uint32_t*>(px.row(y));
            int x = 0;
            // Two pixels per step: their lookups do not wait on each other.
            for (; x + 2 <= px.width; x += 2) {
                const uint32_t v = p[x], u = p[x + 1];
                const uint32_t a =
                    (v & 0xFF000000u) | tr[(v >> 16) & 0xFF] | tg[(v >> 8) & 0xFF] | tb[v & 0xFF];
                const uint32_t c =
                    (u & 0xFF000000u) | tr[(u >> 16) & 0xFF] | tg[(u >> 8) & 0xFF] | tb[u & 0xFF];
                p[x] = a;
                p[x + 1] = c;
            }
            for (; x < px.width; ++x) {
                const uint32_t v = p[x];
                p[x] = (v & 0xFF000000u) | tr[(v >> 16) & 0xFF] | tg[(v >> 8) & 0xFF] | tb[v & 0xFF];
            }
        }
    });
}

Table GammaTable(double gamma)
{
    const double k = 1 / gamma;
    Table t;
    for (int c = 0; c < 256; ++c)
        t[c] = clampByte(static_cast<int64_t>(std::round(255 * std::pow(c / 255.0, k))));
    return t;
}

} // namespace detail

bool Contrast(Image& image, int percent)
{
    return applySameTable(image, detail::ContrastTable(percent));
}

bool Brightness(Image& image, int percent)
{
    return applySameTable(image, detail::BrightnessTable(percent));
}

bool Gamma(Image& image, double gamma)
{
    if (!(gamma > 0) || !std::isfinite(gamma))
        return false;
    return applySameTable(image, detail::GammaTable(gamma));
}

bool Grayscale(Image& image)
{
    Pixels px;
    if (!detail::ColourPixels(image, px))
        return false;
    greyRows(px);
    return true;
}

bool ColorTone(Image& image, QRgb tone)
{
    Pixels px;
    if (!detail::ColourPixels(image, px))
        return false;
    const double hue = toHls(qRed(tone) / 255.0, qGreen(tone) / 255.0, qBlue(tone) / 255.0).h;
    toneRows(px, toneColours(hue));
    return true;
}

bool ColorShift(Image& image, int red, int green, int blue)
{
    Pixels px;
    if (!detail::ColourPixels(image, px))
        return false;
    shiftRows(px, red, green, blue);
    return true;
}

bool ColourSteps(Image& image, const ColourStepSettings& settings)
{
    Pixels px;
    if (!detail::ColourPixels(image, px))
        return false;
    // Contrast, brightness and gamma map each channel on its own: one table does all three.
    Table t;
    for (int c = 0; c < 256; ++c)
        t[c] = static_cast<uint8_t>(c);
    auto then = [&t](const Table& next) {
        for (uint8_t& v : t)
            v = next[v];
    };
    if (settings.contrast != 100)
        then(detail::ContrastTable(settings.contrast));
    if (settings.brightness != 100)
        then(detail::BrightnessTable(settings.brightness));
    if (settings.gamma != 1.0 && settings.gamma > 0 && std::isfinite(settings.gamma))
        then(detail::GammaTable(settings.gamma));
    // Without contrast, brightness or gamma the colour step runs on whole pixels at a time.
    bool identity = true;
    for (int c = 0; c < 256; ++c)
        identity = identity && t[c] == c;
    switch (settings.colour) {
    case ColourStepSettings::Colour::None:
        detail::ApplyTables(px, t, t, t);
        break;
    case ColourStepSettings::Colour::Shift: {
        if (identity) {
            shiftRows(px, settings.red, settings.green, settings.blue);
            break;
        }
        Table r, g, b;
        for (int c = 0; c < 256; ++c) {
            r[c] = clampByte(int64_t(t[c]) + settings.red);
            g[c] = clampByte(int64_t(t[c]) + settings.green);
            b[c] = clampByte(int64_t(t[c]) + settings.blue);
        }
        detail::ApplyTables(px, b, g, r);
        break;
    }
    case ColourStepSettings::Colour::Grey:
        if (identity)
            greyRows(px);
        else
            greyPass(px, greyTables(t, t, t), [](int g) { return uint32_t(g) * 0x010101u; });
        break;
    case ColourStepSettings::Colour::Tone: {
        const QRgb tone = settings.tone;
        const std::array<uint32_t, 256> colours =
            toneColours(toHls(qRed(tone) / 255.0, qGreen(tone) / 255.0, qBlue(tone) / 255.0).h);
        if (identity)
            toneRows(px, colours);
        else
            greyPass(px, greyTables(t, t, t), [&](int g) { return colours[g]; });
        break;
    }
    }
    return true;
}

} // namespace filters
