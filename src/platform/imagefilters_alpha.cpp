// Filters of the alpha channel: the smooth edge and the drop shadow.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "platform/image.h"
#include "platform/imagefilters.h"
#include "platform/imagefilters_internal.h"

namespace filters {

using detail::Pixels;

namespace {

// Squared Euclidean distance transform of one line: d[q] = min over p of (q - p)^2 + f[p], by the
// lower envelope of the parabolas rooted at each p (linear in the line's length).
struct LineTransform {
    std::vector<int64_t> f, d;
    std::vector<int> v;
    std::vector<double> z;

    explicit LineTransform(int n) : f(n), d(n), v(n), z(size_t(n) + 1) {}

    void run(int n)
    {
        auto cross = [&](int q, int p) {
            return double((f[q] + int64_t(q) * q) - (f[p] + int64_t(p) * p)) / (2.0 * (q - p));
        };
        int k = 0;
        v[0] = 0;
        z[0] = -std::numeric_limits<double>::infinity();
        z[1] = std::numeric_limits<double>::infinity();
        for (int q = 1; q < n; ++q) {
            double s = cross(q, v[k]);
            while (s <= z[k]) {
                --k;
                s = cross(q, v[k]);
            }
            ++k;
            v[k] = q;
            z[k] = s;
            z[k + 1] = std::numeric_limits<double>::infinity();
        }
        k = 0;
        for (int q = 0; q < n; ++q) {
            while (z[k + 1] < q)
                ++k;
            d[q] = int64_t(q - v[k]) * (q - v[k]) + f[v[k]];
        }
    }
};

} // namespace

bool SmoothEdge(Image& image, int width)
{
    Pixels px;
    if (image.ColorBits() != 32 || !detail::ColourPixels(image, px))
        return false;
    const int W = px.width, H = px.height;
    // A pixel at distance d (pixels, Euclidean) from the nearest fully transparent pixel keeps
    // d / (w + 1) of its alpha while d < w + 1: every transparent pixel lowers the alpha within a
    // round halo of radius w + 1. Outside the image counts as transparent, so a picture that fills
    // the image fades towards its border.
    const double radius = std::max(width, 1) + 1.0;
    const int64_t radius2 = static_cast<int64_t>(radius * radius);
    try {
        // Distance to the nearest transparent pixel up or down; every entry is written by the column pass.
        const auto column = std::make_unique_for_overwrite<int32_t[]>(size_t(W) * H);
        std::vector<int32_t> run(W);
        const int rowBands = detail::BandCount(H, W);
        std::vector<LineTransform> lines(rowBands, LineTransform(W + 2));

        detail::RunBands(detail::BandCount(W, H), W, [&](int, int c0, int c1) {
            for (int c = c0; c < c1; ++c)
                run[c] = 0; // the row above the image
            for (int y = 0; y < H; ++y) {
                const uint8_t* p = px.row(y);
                int32_t* g = column.get() + size_t(y) * W;
                for (int c = c0; c < c1; ++c)
                    g[c] = run[c] = p[4 * c + 3] == 0 ? 0 : run[c] + 1;
            }
            for (int c = c0; c < c1; ++c)
                run[c] = 0; // the row below the image
            for (int y = H - 1; y >= 0; --y) {
                int32_t* g = column.get() + size_t(y) * W;
                for (int c = c0; c < c1; ++c) {
                    run[c] = std::min(g[c], run[c] + 1);
                    g[c] = run[c];
                }
            }
        });

        detail::RunBands(rowBands, H, [&](int band, int begin, int end) {
            LineTransform& line = lines[band];
            const int n = W + 2; // one transparent column beyond each side
            for (int y = begin; y < end; ++y) {
                const int32_t* g = column.get() + size_t(y) * W;
                line.f[0] = line.f[n - 1] = 0;
                for (int x = 0; x < W; ++x)
                    line.f[x + 1] = int64_t(g[x]) * g[x];
                line.run(n);
                uint8_t* p = px.row(y);
                for (int x = 0; x < W; ++x) {
                    const int64_t d2 = line.d[x + 1];
                    if (d2 >= radius2)
                        continue;
                    uint8_t& a = p[4 * x + 3];
                    a = static_cast<uint8_t>(static_cast<int>(a * std::sqrt(double(d2)) / radius + 0.5));
                }
            }
        });
    } catch (const std::bad_alloc&) {
        return false; // every buffer is allocated before the first alpha is written
    }
    return true;
}

bool AddShadow(Image& image, int dx, int dy, int softness, int opacity, QRgb color)
{
    Pixels src;
    if (image.ColorBits() != 32 || !detail::ColourPixels(image, src))
        return false;
    const int W = src.width, H = src.height;
    const int s = std::clamp(softness, 2, detail::kMaxBlockLength);
    opacity = std::clamp(opacity, 0, 100);
    // The union of the picture (0, 0, W, H) and the shadow rectangle (moved by dx, dy, grown by s).
    const int64_t left = std::min<int64_t>(0, int64_t(dx) - s);
    const int64_t top = std::min<int64_t>(0, int64_t(dy) - s);
    const int64_t right = std::max<int64_t>(W, int64_t(dx) + W + s);
    const int64_t bottom = std::max<int64_t>(H, int64_t(dy) + H + s);
    const int64_t newW = right - left, newH = bottom - top;
    if (newW > INT_MAX || newH > INT_MAX || newW * newH > Image::kMaxPixels)
        return false;
    const int NW = static_cast<int>(newW), NH = static_cast<int>(newH);
    const int ox = static_cast<int>(-left), oy = static_cast<int>(-top);         // the picture
    const int sx = static_cast<int>(dx - left), sy = static_cast<int>(dy - top); // its silhouette
    QImage out(NW, NH, QImage::Format_ARGB32);
    if (out.isNull())
        return false;
    const Pixels dst{out.bits(), out.bytesPerLine(), NW, NH};
    try {
        const auto shadow = std::make_unique_for_overwrite<uint8_t[]>(size_t(NW) * NH);
        detail::ForBands(NH, NW, [&](int begin, int end) {
            for (int y = begin; y < end; ++y) {
                uint8_t* a = shadow.get() + size_t(y) * NW;
                std::memset(a, 0, NW);
                if (y < sy || y >= sy + H)
                    continue;
                const uint8_t* p = src.row(y - sy);
                for (int x = 0; x < W; ++x)
                    a[sx + x] = static_cast<uint8_t>(p[4 * x + 3] * opacity / 100);
            }
        });
        // The shadow is one colour, so blurring its alpha is the whole weighted box blur.
        detail::BoxBlurPlane(shadow.get(), NW, NW, NH, s);

        const uint8_t cb = qBlue(color), cg = qGreen(color), cr = qRed(color);
        detail::ForBands(NH, NW, [&](int begin, int end) {
            for (int y = begin; y < end; ++y) {
                uint8_t* d = dst.row(y);
                const uint8_t* a = shadow.get() + size_t(y) * NW;
                const bool pictureRow = y >= oy && y < oy + H;
                const uint8_t* p = pictureRow ? src.row(y - oy) : nullptr;
                for (int x = 0; x < NW; ++x, d += 4) {
                    d[0] = cb;
                    d[1] = cg;
                    d[2] = cr;
                    d[3] = a[x];
                    if (!pictureRow || x < ox || x >= ox + W)
                        continue;
                    // The picture over the shadow, straight colours (the image blend's arithmetic).
                    const uint8_t* q = p + 4 * (x - ox);
                    const int qa = q[3], da = d[3];
                    if (qa == 0)
                        continue;
                    if (da == 0 || qa == 255) {
                        d[0] = q[0];
                        d[1] = q[1];
                        d[2] = q[2];
                        d[3] = static_cast<uint8_t>(qa);
                        continue;
                    }
                    const int dw = da * (255 - qa);
                    const int oa255 = qa * 255 + dw;
                    for (int k = 0; k < 3; ++k)
                        d[k] = static_cast<uint8_t>((q[k] * qa * 255 + d[k] * dw + oa255 / 2) / oa255);
                    d[3] = static_cast<uint8_t>((oa255 + 127) / 255);
                }
            }
        });
    } catch (const std::bad_alloc&) {
        return false;
    }
    image.qimage() = std::move(out);
    return true;
}

} // namespace filters
