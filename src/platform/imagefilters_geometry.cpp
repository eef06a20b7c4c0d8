// Filters that move pixels: flip, mirror and rotation.
#include <QRect>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/image.h"
#include "platform/imagefilters.h"
#include "platform/imagefilters_internal.h"

namespace filters {

using detail::Pixels;

namespace {

uint8_t toByte(double v)
{
    return static_cast<uint8_t>(std::clamp(static_cast<int>(v + 0.5), 0, 255));
}

// std::floor without SSE4.1 is a library call; the sample positions lie well within int's range
// (the picture is at most 2^28 pixels, so no side exceeds 2^28 and no turned position 2^29).
double floorOf(double v)
{
    const double t = static_cast<double>(static_cast<int>(v));
    return t > v ? t - 1 : t;
}

// Size of the turned picture's bounding box, rounded up. The small allowance keeps sums such as
// 100.00000000001 (a sine that is not quite 0 or 1) from growing the box by a pixel.
int64_t boxSide(double a, double b)
{
    return static_cast<int64_t>(std::ceil(a + b - 1e-6));
}

// Where a turn samples: the whole picture (whole.width x whole.height) of which the source holds
// the part at (atX, atY), and the whole turned picture (turnedW x turnedH) of which the target
// holds the part at (winX, winY). Rotate's whole picture is its own part at (0, 0).
struct TurnGeometry {
    int wholeW, wholeH, atX, atY;
    int turnedW, turnedH, winX, winY;
};

// Bilinear turn by any angle: each new pixel samples the old picture at its centre turned back.
// Colours are weighted by alpha; for 24-bit pictures the outside is opaque white instead. Sample
// positions are those of the whole pictures, so a part turns into exactly the pixels of the whole.
void turnBilinear(const Pixels& src, const Pixels& dst, double radians, bool opaque, const TurnGeometry& g)
{
    const double cs = std::cos(radians), sn = std::sin(radians);
    const double cxOld = g.wholeW / 2.0, cyOld = g.wholeH / 2.0;
    const double cxNew = g.turnedW / 2.0, cyNew = g.turnedH / 2.0;
    const int W = g.wholeW, H = g.wholeH;
    // The part the source holds, in the whole picture's pixels.
    const int px0 = g.atX, py0 = g.atY, px1 = g.atX + src.width, py1 = g.atY + src.height;
    // The products of a column's offset with the cosine and sine are the same on every row: made
    // once, they give each pixel the very sums it had when they were made per pixel.
    std::vector<double> uCos(dst.width), uSinNeg(dst.width);
    for (int nx = 0; nx < dst.width; ++nx) {
        const double u = (nx + g.winX) + 0.5 - cxNew;
        uCos[nx] = u * cs;
        uSinNeg[nx] = -u * sn;
    }
    detail::ForBands(dst.height, dst.width, [&](int begin, int end) {
        for (int ny = begin; ny < end; ++ny) {
            uint8_t* out = dst.row(ny);
            const double v = (ny + g.winY) + 0.5 - cyNew;
            const double vSin = v * sn, vCos = v * cs;
            for (int nx = 0; nx < dst.width; ++nx, out += 4) {
                // Clockwise on screen (y down) is x' = x cos - y sin, y' = x sin + y cos; this is its
                // inverse.
                const double sx = uCos[nx] + vSin + cxOld - 0.5;
                const double sy = uSinNeg[nx] + vCos + cyOld - 0.5;
                const double fx0 = floorOf(sx), fy0 = floorOf(sy);
                if (fx0 < -1 || fy0 < -1 || fx0 > W - 1 || fy0 > H - 1) {
                    out[0] = out[1] = out[2] = 0xFF;
                    out[3] = opaque ? 0xFF : 0;
                    continue;
                }
                const int x0 = static_cast<int>(fx0), y0 = static_cast<int>(fy0);
                const double fx = sx - fx0, fy = sy - fy0;
                const double w[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
                if (x0 >= px0 && y0 >= py0 && x0 + 1 < px1 && y0 + 1 < py1) {
                    // Inside the picture: among opaque pixels (most of a photo) no weighting is needed.
                    const uint8_t* p0 = src.row(y0 - py0) + 4 * (x0 - px0);
                    const uint8_t* p1 = src.row(y0 + 1 - py0) + 4 * (x0 - px0);
                    if (opaque || (p0[3] & p0[7] & p1[3] & p1[7]) == 0xFF) {
                        for (int k = 0; k < 3; ++k)
                            out[k] =
                                toByte(w[0] * p0[k] + w[1] * p0[k + 4] + w[2] * p1[k] + w[3] * p1[k + 4]);
                        out[3] = 0xFF;
                        continue;
                    }
                }
                const int tx[4] = {x0, x0 + 1, x0, x0 + 1};
                const int ty[4] = {y0, y0, y0 + 1, y0 + 1};
                double a = 0, c[3] = {0, 0, 0};
                for (int t = 0; t < 4; ++t) {
                    // A pixel of the whole picture beyond the held part counts as outside.
                    if (tx[t] < 0 || ty[t] < 0 || tx[t] >= W || ty[t] >= H || tx[t] < px0 || ty[t] < py0 ||
                        tx[t] >= px1 || ty[t] >= py1) {
                        if (opaque)
                            for (int k = 0; k < 3; ++k)
                                c[k] += w[t] * 255;
                        continue;
                    }
                    const uint8_t* p = src.row(ty[t] - py0) + 4 * (tx[t] - px0);
                    const double wa = opaque ? w[t] : w[t] * p[3];
                    a += wa;
                    for (int k = 0; k < 3; ++k)
                        c[k] += wa * p[k];
                }
                if (opaque) {
                    for (int k = 0; k < 3; ++k)
                        out[k] = toByte(c[k]);
                    out[3] = 0xFF;
                } else if (a > 1e-3) {
                    for (int k = 0; k < 3; ++k)
                        out[k] = toByte(c[k] / a);
                    out[3] = toByte(a);
                } else {
                    out[0] = out[1] = out[2] = 0xFF; // transparent white, as outside the picture
                    out[3] = 0;
                }
            }
        }
    });
}

// Quarter turns move whole pixels: new (nx, ny) of the whole turned picture takes the whole old
// picture's pixel from(nx, ny); one the source's part does not hold is transparent white.
template <class From> void permute(const Pixels& src, const Pixels& dst, const TurnGeometry& g, From from)
{
    // A source that holds the whole picture has every pixel a window of its turn reads.
    const bool holdsAll = g.atX == 0 && g.atY == 0 && src.width == g.wholeW && src.height == g.wholeH;
    detail::ForBands(dst.height, dst.width, [&](int begin, int end) {
        for (int ny = begin; ny < end; ++ny) {
            auto* out = reinterpret_cast<uint32_t*>(dst.row(ny));
            for (int nx = 0; nx < dst.width; ++nx) {
                const auto [x, y] = from(nx + g.winX, ny + g.winY);
                if (holdsAll) {
                    std::memcpy(out + nx, src.row(y) + 4 * x, 4);
                    continue;
                }
                const int lx = x - g.atX, ly = y - g.atY;
                if (lx < 0 || ly < 0 || lx >= src.width || ly >= src.height)
                    out[nx] = 0x00FFFFFFu;
                else
                    std::memcpy(out + nx, src.row(ly) + 4 * lx, 4);
            }
        }
    });
}

int quarterOf(int degrees)
{
    return (degrees % 360 + 360) % 360;
}

} // namespace

bool Flip(Image& image)
{
    Pixels px;
    int bpp = 0;
    if (!detail::AnyPixels(image, px, bpp))
        return false;
    const size_t bytes = size_t(px.width) * bpp;
    detail::ForBands(px.height / 2, px.width * 2, [&](int begin, int end) {
        for (int y = begin; y < end; ++y)
            std::swap_ranges(px.row(y), px.row(y) + bytes, px.row(px.height - 1 - y));
    });
    return true;
}

bool Mirror(Image& image)
{
    Pixels px;
    int bpp = 0;
    if (!detail::AnyPixels(image, px, bpp))
        return false;
    detail::ForBands(px.height, px.width, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            if (bpp == 4) {
                auto* row = reinterpret_cast<uint32_t*>(px.row(y));
                std::reverse(row, row + px.width);
            } else {
                std::reverse(px.row(y), px.row(y) + px.width);
            }
        }
    });
    return true;
}

QSize TurnedSize(QSize size, int degrees)
{
    const int turn = quarterOf(degrees);
    const int W = size.width(), H = size.height();
    if (turn == 0 || turn == 180)
        return size;
    if (turn == 90 || turn == 270)
        return QSize(H, W);
    const double radians = turn * M_PI / 180;
    const double cs = std::fabs(std::cos(radians)), sn = std::fabs(std::sin(radians));
    const int64_t w = boxSide(W * cs, H * sn), h = boxSide(W * sn, H * cs);
    if (w <= 0 || h <= 0 || w > INT_MAX || h > INT_MAX)
        return QSize();
    return QSize(static_cast<int>(w), static_cast<int>(h));
}

bool RotatePart(Image& image, int degrees, QSize whole, QPoint at, const QRect& window)
{
    Pixels src;
    if (!detail::ColourPixels(image, src))
        return false;
    const int turn = quarterOf(degrees);
    const QSize turned = TurnedSize(whole, turn);
    if (turned.isEmpty() || window.isEmpty() || int64_t(window.width()) * window.height() > Image::kMaxPixels)
        return false;
    QImage out(window.width(), window.height(), QImage::Format_ARGB32);
    if (out.isNull())
        return false;
    const Pixels dst{out.bits(), out.bytesPerLine(), out.width(), out.height()};
    const TurnGeometry g{whole.width(),  whole.height(),  at.x(),     at.y(),
                         turned.width(), turned.height(), window.x(), window.y()};
    const int W = whole.width(), H = whole.height();
    switch (turn) {
    case 0:
        permute(src, dst, g, [](int nx, int ny) { return std::pair{nx, ny}; });
        break;
    case 90:
        permute(src, dst, g, [&](int nx, int ny) { return std::pair{ny, H - 1 - nx}; });
        break;
    case 180:
        permute(src, dst, g, [&](int nx, int ny) { return std::pair{W - 1 - nx, H - 1 - ny}; });
        break;
    case 270:
        permute(src, dst, g, [&](int nx, int ny) { return std::pair{W - 1 - ny, nx}; });
        break;
    default:
        turnBilinear(src, dst, turn * M_PI / 180, image.ColorBits() != 32, g);
        break;
    }
    image.qimage() = std::move(out);
    return true;
}

namespace {

// The source place that Image::Stretch picks for each of `count` places from `first` along a side
// of `to` pixels, resized from `from` pixels, for a grey picture. Read from resizes of thin grey
// pictures that number their places, made the way Stretch makes the whole: Qt maps a side by its
// own scale alone, but chooses how it resizes by whether either side shrinks below half, so the
// thin picture's other side shrinks below half exactly when the whole's does (three rows to one,
// else one to one). A place takes 8 bits per resize. A side longer than any image may be (only
// files make one) takes the place under each pixel's centre.
std::vector<int> stretchPlaces(int from, int to, int first, int count, bool across, bool otherShrunk)
{
    std::vector<int> places(static_cast<size_t>(count), 0);
    if (to > Image::kMaxPixels) {
        for (int i = 0; i < count; ++i)
            places[static_cast<size_t>(i)] =
                std::min(from - 1, static_cast<int>((first + i + 0.5) * from / static_cast<double>(to)));
        return places;
    }
    const int other = otherShrunk ? 3 : 1;
    for (int shift = 0; shift < 32 && (int64_t(1) << shift) < from; shift += 8) {
        Image numbers(across ? from : other, across ? other : from, 8);
        if (!numbers.IsValid())
            return {};
        QImage& q = numbers.qimage();
        for (int y = 0; y < q.height(); ++y)
            for (int x = 0; x < q.width(); ++x)
                q.scanLine(y)[x] = static_cast<uchar>(((across ? x : y) >> shift) & 0xFF);
        if (!numbers.Stretch(across ? to : 1, across ? 1 : to))
            return {};
        const QImage& r = numbers.qimage();
        for (int i = 0; i < count; ++i) {
            const int at = first + i;
            places[static_cast<size_t>(i)] |= r.constScanLine(across ? 0 : at)[across ? at : 0] << shift;
        }
    }
    return places;
}

} // namespace

Image StretchPart(const Image& image, QSize whole, const QRect& window)
{
    if (!image.IsValid() || image.ColorBits() != 8 || whole.isEmpty() || window.isEmpty() ||
        !QRect(QPoint(), whole).contains(window))
        return Image();
    const QImage& src = image.qimage();
    std::vector<int> columns, rows;
    if (whole == src.size()) {
        for (int i = 0; i < window.width(); ++i)
            columns.push_back(window.x() + i);
        for (int i = 0; i < window.height(); ++i)
            rows.push_back(window.y() + i);
    } else {
        columns = stretchPlaces(src.width(), whole.width(), window.x(), window.width(), true,
                                int64_t(whole.height()) * 2 < src.height());
        rows = stretchPlaces(src.height(), whole.height(), window.y(), window.height(), false,
                             int64_t(whole.width()) * 2 < src.width());
        if (columns.empty() || rows.empty())
            return Image();
    }
    Image part(window.width(), window.height(), 8);
    if (!part.IsValid())
        return Image();
    QImage& out = part.qimage();
    for (int y = 0; y < window.height(); ++y) {
        const uchar* line = src.constScanLine(rows[static_cast<size_t>(y)]);
        uchar* to = out.scanLine(y);
        for (int x = 0; x < window.width(); ++x)
            to[x] = line[columns[static_cast<size_t>(x)]];
    }
    return part;
}

bool Rotate(Image& image, int degrees)
{
    if (image.ColorBits() != 24 && image.ColorBits() != 32)
        return false;
    if (quarterOf(degrees) == 0)
        return true;
    const QSize size(image.Width(), image.Height());
    const QSize turned = TurnedSize(size, degrees);
    if (turned.isEmpty() || int64_t(turned.width()) * turned.height() > Image::kMaxPixels)
        return false;
    return RotatePart(image, degrees, size, QPoint(0, 0), QRect(QPoint(0, 0), turned));
}

} // namespace filters
