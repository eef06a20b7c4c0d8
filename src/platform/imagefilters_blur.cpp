// Neighbourhood filters: box blur, Gaussian blur, sharpen and soft glow. Blurs weight colours by
// alpha, so transparent pixels lend no colour to their neighbours; their cost does not grow with
// the block length or radius (running sums).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "platform/image.h"
#include "platform/imagefilters.h"
#include "platform/imagefilters_internal.h"

namespace filters {

using detail::Pixels;

namespace {

// Box sums over a W x H grid of K-value elements, edges repeated outward. load(y, x, v) fills the
// K values of an element (each at most 65025); store(y, x, sums) receives the K sums of the block
// (64 bits) around (x, y). Horizontal sums first (row bands), then vertical (column bands).
template <int K, class Load, class Store> void boxSums(int W, int H, int L, Load load, Store store)
{
    const int lo = L / 2;
    const int hi = (L - 1) / 2;
    // Left uninitialised: every sum is written by the horizontal pass, whose threads also take the
    // page faults of the fresh memory.
    const auto sums = std::make_unique_for_overwrite<uint32_t[]>(size_t(W) * H * K);
    const auto columnSums = std::make_unique_for_overwrite<uint64_t[]>(size_t(W) * K);

    detail::ForBands(H, W, [&](int begin, int end) {
        uint32_t v[K];
        for (int y = begin; y < end; ++y) {
            uint32_t* out = sums.get() + size_t(y) * W * K;
            uint32_t acc[K] = {};
            // The window of x = 0 reaches lo elements before the edge (copies of element 0) and hi
            // after it, possibly beyond the right edge (copies of element W - 1).
            load(y, 0, v);
            for (int k = 0; k < K; ++k)
                acc[k] = v[k] * uint32_t(lo);
            for (int x = 0; x <= std::min(hi, W - 1); ++x) {
                load(y, x, v);
                for (int k = 0; k < K; ++k)
                    acc[k] += v[k];
            }
            if (hi > W - 1) {
                load(y, W - 1, v);
                for (int k = 0; k < K; ++k)
                    acc[k] += v[k] * uint32_t(hi - (W - 1));
            }
            for (int x = 0; x < W; ++x) {
                std::memcpy(out + size_t(x) * K, acc, sizeof acc);
                load(y, std::min(x + hi + 1, W - 1), v);
                for (int k = 0; k < K; ++k)
                    acc[k] += v[k];
                load(y, std::max(x - lo, 0), v);
                for (int k = 0; k < K; ++k)
                    acc[k] -= v[k];
            }
        }
    });

    detail::RunBands(detail::BandCount(W, H), W, [&](int, int c0, int c1) {
        const size_t n = size_t(c1 - c0) * K;
        uint64_t* acc = columnSums.get() + size_t(c0) * K;
        auto rowAt = [&](int y) { return sums.get() + (size_t(y) * W + c0) * K; };
        const uint32_t* first = rowAt(0);
        for (size_t j = 0; j < n; ++j)
            acc[j] = uint64_t(first[j]) * lo;
        for (int y = 0; y <= std::min(hi, H - 1); ++y) {
            const uint32_t* r = rowAt(y);
            for (size_t j = 0; j < n; ++j)
                acc[j] += r[j];
        }
        if (hi > H - 1) {
            const uint32_t* last = rowAt(H - 1);
            for (size_t j = 0; j < n; ++j)
                acc[j] += uint64_t(last[j]) * (hi - (H - 1));
        }
        for (int y = 0; y < H; ++y) {
            for (int c = c0; c < c1; ++c)
                store(y, c, acc + size_t(c - c0) * K);
            const uint32_t* add = rowAt(std::min(y + hi + 1, H - 1));
            const uint32_t* sub = rowAt(std::max(y - lo, 0));
            for (size_t j = 0; j < n; ++j) {
                acc[j] += add[j];
                acc[j] -= sub[j];
            }
        }
    });
}

// Widths of three odd boxes whose repeated application approaches a Gaussian of deviation sigma.
std::array<int, 3> gaussBoxes(double sigma)
{
    constexpr int n = 3;
    const double ideal = std::sqrt(12 * sigma * sigma / n + 1);
    int wl = static_cast<int>(ideal);
    if (wl % 2 == 0)
        --wl;
    const int wu = wl + 2;
    const double mIdeal = (12 * sigma * sigma - n * wl * wl - 4.0 * n * wl - 3.0 * n) / (-4.0 * wl - 4);
    const int m = static_cast<int>(std::lround(mIdeal));
    std::array<int, 3> widths;
    for (int i = 0; i < n; ++i)
        widths[i] = i < m ? wl : wu;
    return widths;
}

constexpr int kMaxLanes = 16; // columns blurred together in the vertical passes

// One box pass of half-width r along n positions, each `lanes` x 4 floats wide, edges repeated.
void boxPass(const float* in, float* out, int n, int lanes, int r)
{
    const int stride = lanes * 4;
    double acc[kMaxLanes * 4];
    const double inv = 1.0 / (2 * r + 1);
    const float* last = in + size_t(n - 1) * stride;
    for (int j = 0; j < stride; ++j)
        acc[j] = double(in[j]) * r;
    for (int i = 0; i <= std::min(r, n - 1); ++i)
        for (int j = 0; j < stride; ++j)
            acc[j] += in[size_t(i) * stride + j];
    if (r > n - 1)
        for (int j = 0; j < stride; ++j)
            acc[j] += double(last[j]) * (r - (n - 1));
    for (int i = 0; i < n; ++i) {
        float* o = out + size_t(i) * stride;
        const float* add = in + size_t(std::min(i + r + 1, n - 1)) * stride;
        const float* sub = in + size_t(std::max(i - r, 0)) * stride;
        for (int j = 0; j < stride; ++j) {
            o[j] = static_cast<float>(acc[j] * inv);
            acc[j] += double(add[j]) - double(sub[j]);
        }
    }
}

// Runs the three passes from `a` (ping-pong with `b`); returns the buffer that holds the result.
float* threePasses(float* a, float* b, int n, int lanes, const std::array<int, 3>& widths)
{
    for (int w : widths) {
        if (w <= 1)
            continue; // a box of one is no change
        boxPass(a, b, n, lanes, (w - 1) / 2);
        std::swap(a, b);
    }
    return a;
}

// n / d truncated, for the box sums (n below 2^49, d below 2^41). Division in double is exact here
// and far quicker than in 64-bit integers: a quotient that is not whole lies at least 1 / d from the
// next integer, far more than the rounding error of a quotient below 256.
uint8_t quotient(uint64_t n, uint64_t d)
{
    return static_cast<uint8_t>(static_cast<double>(n) / static_cast<double>(d));
}

uint8_t toByte(double v)
{
    return static_cast<uint8_t>(std::clamp(static_cast<int>(v + 0.5), 0, 255));
}

} // namespace

namespace detail {

void GaussianBlurPixels(const Pixels& px, int radius)
{
    const int W = px.width, H = px.height;
    const std::array<int, 3> widths = gaussBoxes(std::max(radius, 2) / 2.0);
    const auto plane = std::make_unique_for_overwrite<float[]>(size_t(W) * H * 4);
    const int rowBands = BandCount(H, W);
    const int colBands = BandCount(W, H);
    std::vector<std::vector<float>> rowScratch(rowBands, std::vector<float>(size_t(W) * 8));
    std::vector<std::vector<float>> colScratch(colBands, std::vector<float>(size_t(H) * kMaxLanes * 8));

    // Rows: alpha and alpha-weighted colours (alpha, a x blue, a x green, a x red).
    RunBands(rowBands, H, [&](int band, int begin, int end) {
        float* a = rowScratch[band].data();
        float* b = a + size_t(W) * 4;
        for (int y = begin; y < end; ++y) {
            const uint8_t* p = px.row(y);
            for (int x = 0; x < W; ++x, p += 4) {
                const float al = p[3];
                a[4 * x] = al;
                a[4 * x + 1] = al * p[0];
                a[4 * x + 2] = al * p[1];
                a[4 * x + 3] = al * p[2];
            }
            const float* res = threePasses(a, b, W, 1, widths);
            std::memcpy(plane.get() + size_t(y) * W * 4, res, size_t(W) * 4 * sizeof(float));
        }
    });

    // Columns, a few side by side, then back to straight colours in the image.
    RunBands(colBands, W, [&](int band, int c0, int c1) {
        float* a = colScratch[band].data();
        float* b = a + size_t(H) * kMaxLanes * 4;
        for (int c = c0; c < c1; c += kMaxLanes) {
            const int lanes = std::min(kMaxLanes, c1 - c);
            for (int y = 0; y < H; ++y)
                std::memcpy(a + size_t(y) * lanes * 4, plane.get() + (size_t(y) * W + c) * 4,
                            size_t(lanes) * 4 * sizeof(float));
            const float* res = threePasses(a, b, H, lanes, widths);
            for (int y = 0; y < H; ++y) {
                uint8_t* p = px.row(y) + 4 * c;
                const float* v = res + size_t(y) * lanes * 4;
                for (int l = 0; l < lanes; ++l, p += 4, v += 4) {
                    const double al = v[0];
                    p[3] = toByte(al);
                    if (al > 1e-3) { // else no colour reached this pixel: it keeps its own
                        const double inv = 1 / al;
                        for (int k = 0; k < 3; ++k)
                            p[k] = toByte(v[k + 1] * inv);
                    }
                }
            }
        }
    });
}

void BoxBlurPlane(uint8_t* plane, int64_t stride, int width, int height, int blockLength)
{
    const uint64_t count = uint64_t(blockLength) * blockLength;
    boxSums<1>(
        width, height, blockLength, [&](int y, int x, uint32_t* v) { v[0] = plane[stride * y + x]; },
        [&](int y, int x, const uint64_t* s) { plane[stride * y + x] = quotient(s[0] + count / 2, count); });
}

} // namespace detail

bool BoxBlur(Image& image, int blockLength)
{
    Pixels px;
    if (!detail::ColourPixels(image, px))
        return false;
    const int L = std::clamp(blockLength, 2, detail::kMaxBlockLength);
    const uint64_t count = uint64_t(L) * L;
    try {
        boxSums<4>(
            px.width, px.height, L,
            [&](int y, int x, uint32_t* v) {
                const uint8_t* p = px.row(y) + 4 * x;
                const uint32_t a = p[3];
                v[0] = a;
                v[1] = a * p[0];
                v[2] = a * p[1];
                v[3] = a * p[2];
            },
            [&](int y, int x, const uint64_t* s) {
                uint8_t* p = px.row(y) + 4 * x;
                const uint64_t a = s[0];
                p[3] = quotient(a + count / 2, count);
                if (a == 0)
                    return; // nothing opaque in the block: the pixel keeps its colour
                for (int k = 0; k < 3; ++k)
                    p[k] = quotient(s[k + 1] + a / 2, a);
            });
    } catch (const std::bad_alloc&) {
        return false; // the sums are allocated before any pixel is written
    }
    return true;
}

bool GaussianBlur(Image& image, int radius)
{
    Pixels px;
    if (!detail::ColourPixels(image, px))
        return false;
    try {
        detail::GaussianBlurPixels(px, std::clamp(radius, 2, 1 << 20));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool Sharpen(Image& image, int v)
{
    Pixels px;
    if (!detail::ColourPixels(image, px))
        return false;
    v = std::max(v, 1);
    const int W = px.width, H = px.height;
    std::unique_ptr<uint8_t[]> src;
    try {
        src = std::make_unique_for_overwrite<uint8_t[]>(size_t(W) * H * 4);
    } catch (const std::bad_alloc&) {
        return false;
    }
    detail::ForBands(H, W, [&](int begin, int end) {
        for (int y = begin; y < end; ++y)
            std::memcpy(src.get() + size_t(y) * W * 4, px.row(y), size_t(W) * 4);
    });
    // Pixels beyond the edge repeat the edge pixel.
    detail::ForBands(H, W, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const uint8_t* up = src.get() + size_t(std::max(y - 1, 0)) * W * 4;
            const uint8_t* mid = src.get() + size_t(y) * W * 4;
            const uint8_t* down = src.get() + size_t(std::min(y + 1, H - 1)) * W * 4;
            uint8_t* out = px.row(y);
            for (int x = 0; x < W; ++x) {
                const int l = 4 * std::max(x - 1, 0), m = 4 * x, r = 4 * std::min(x + 1, W - 1);
                for (int k = 0; k < 3; ++k) {
                    const int around = up[l + k] + up[m + k] + up[r + k] + mid[l + k] + mid[r + k] +
                                       down[l + k] + down[m + k] + down[r + k];
                    const int64_t sum = int64_t(v + 8) * mid[m + k] - around;
                    out[m + k] = static_cast<uint8_t>(std::clamp<int64_t>(sum / v, 0, 255));
                }
            }
        }
    });
    return true;
}

bool SoftGlow(Image& image, int radius, int brightness, int contrast)
{
    Pixels px;
    if (!detail::ColourPixels(image, px))
        return false;
    const int W = px.width, H = px.height;
    std::unique_ptr<uint8_t[]> glow;
    try {
        glow = std::make_unique_for_overwrite<uint8_t[]>(size_t(W) * H * 4);
        Pixels g{glow.get(), int64_t(W) * 4, W, H};
        detail::ForBands(H, W, [&](int begin, int end) {
            for (int y = begin; y < end; ++y)
                std::memcpy(g.row(y), px.row(y), size_t(W) * 4);
        });
        detail::GaussianBlurPixels(g, std::clamp(radius, 2, 1 << 20));
    } catch (const std::bad_alloc&) {
        return false;
    }
    const detail::Table bright = detail::BrightnessTable(brightness);
    const detail::Table steep = detail::ContrastTable(contrast);
    detail::Table tone;
    for (int i = 0; i < 256; ++i)
        tone[i] = steep[bright[i]];
    // Screen: 255 - (255 - a)(255 - b) / 255, the division rounded.
    detail::ForBands(H, W, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            uint8_t* p = px.row(y);
            const uint8_t* q = glow.get() + size_t(y) * W * 4;
            for (int x = 0; x < W; ++x, p += 4, q += 4)
                for (int k = 0; k < 3; ++k) {
                    const int o = (255 - p[k]) * (255 - tone[q[k]]) + 128;
                    p[k] = static_cast<uint8_t>(255 - ((o + (o >> 8)) >> 8));
                }
        }
    });
    return true;
}

} // namespace filters
