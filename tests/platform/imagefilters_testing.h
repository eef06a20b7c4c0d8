#pragma once
// Small images for the filter tests, built pixel by pixel.

#include <QRandomGenerator>
#include <QRgb>

#include <initializer_list>

#include "platform/image.h"

namespace filtertest {

/// A w x h image of the given depth filled with `fill`.
inline Image Solid(int w, int h, QRgb fill, int bpp = 32)
{
    Image img(w, h, bpp);
    img.qimage().fill(fill);
    return img;
}

/// A 32-bit image from its pixels, row by row.
inline Image FromPixels(int w, int h, std::initializer_list<QRgb> pixels)
{
    Image img(w, h, 32);
    auto it = pixels.begin();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.qimage().setPixel(x, y, *it++);
    return img;
}

inline QRgb At(const Image& img, int x, int y)
{
    return img.qimage().pixel(x, y);
}

/// Random colours and alphas, the same for the same seed.
inline Image Noise(int w, int h, quint32 seed, bool opaque = false)
{
    Image img(w, h, 32);
    QRandomGenerator gen(seed);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.qimage().scanLine(y));
        for (int x = 0; x < w; ++x) {
            row[x] = gen.generate();
            if (opaque)
                row[x] |= 0xFF000000u;
        }
    }
    return img;
}

inline bool SamePixels(const Image& a, const Image& b)
{
    return a.qimage() == b.qimage() && a.ColorBits() == b.ColorBits();
}

} // namespace filtertest
