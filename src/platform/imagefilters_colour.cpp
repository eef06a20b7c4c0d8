// Filters that map each pixel's colour on its own: contrast, brightness, gamma, grey, tone and shift.
#include <algorithm>
#include <cmath>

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

} // namespace

namespace detail {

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

void ApplyTables(const Pixels& px, const Table& blue, const Table& green, const Table& red)
{
    ForBands(px.height, px.width, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            uint8_t* p = px.row(y);
            for (int x = 0; x < px.width; ++x, p += 4) {
                p[0] = blue[p[0]];
                p[1] = green[p[1]];
                p[2] = red[p[2]];
            }
        }
    });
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
    const double k = 1 / gamma;
    Table t;
    for (int c = 0; c < 256; ++c)
        t[c] = clampByte(static_cast<int64_t>(std::round(255 * std::pow(c / 255.0, k))));
    return applySameTable(image, t);
}

bool Grayscale(Image& image)
{
    Pixels px;
    if (!detail::ColourPixels(image, px))
        return false;
    detail::ForBands(px.height, px.width, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            uint8_t* p = px.row(y);
            for (int x = 0; x < px.width; ++x, p += 4)
                p[0] = p[1] = p[2] = static_cast<uint8_t>((30 * p[2] + 59 * p[1] + 11 * p[0]) / 100);
        }
    });
    return true;
}

bool ColorTone(Image& image, QRgb tone)
{
    Pixels px;
    if (!detail::ColourPixels(image, px))
        return false;
    const double hue = toHls(qRed(tone) / 255.0, qGreen(tone) / 255.0, qBlue(tone) / 255.0).h;
    // The result depends on the pixel's grey level alone: one entry per level, bytes B, G, R.
    std::array<std::array<uint8_t, 3>, 256> byGrey;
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
        byGrey[g] = {unitToByte(outB), unitToByte(outG), unitToByte(outR)};
    }
    detail::ForBands(px.height, px.width, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            uint8_t* p = px.row(y);
            for (int x = 0; x < px.width; ++x, p += 4) {
                const auto& c = byGrey[(30 * p[2] + 59 * p[1] + 11 * p[0]) / 100];
                p[0] = c[0];
                p[1] = c[1];
                p[2] = c[2];
            }
        }
    });
    return true;
}

bool ColorShift(Image& image, int red, int green, int blue)
{
    Pixels px;
    if (!detail::ColourPixels(image, px))
        return false;
    Table r, g, b;
    for (int c = 0; c < 256; ++c) {
        r[c] = clampByte(int64_t(c) + red);
        g[c] = clampByte(int64_t(c) + green);
        b[c] = clampByte(int64_t(c) + blue);
    }
    detail::ApplyTables(px, b, g, r);
    return true;
}

} // namespace filters
