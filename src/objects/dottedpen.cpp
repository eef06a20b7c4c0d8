#include "objects/dottedpen.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {
constexpr int kOn = 3;
constexpr int kOff = 3;
// How far beyond the device a segment is still stepped pixel by pixel: lines reaching farther (the
// guides of a page whose file holds extreme numbers) are cut to this margin first.
constexpr int64_t kMargin = int64_t(1) << 16;
} // namespace

CDottedPen::CDottedPen(QPainter& painter, const QColor& colour, bool invert)
    : m_painter(painter), m_colour(colour)
{
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setCompositionMode(invert ? QPainter::RasterOp_NotDestination
                                        : QPainter::CompositionMode_SourceOver);
}

CDottedPen::CDottedPen(QPainter& painter, std::function<QColor(QPoint)> colourAt)
    : CDottedPen(painter, QColor(), false)
{
    m_colourAt = std::move(colourAt);
}

CDottedPen::~CDottedPen()
{
    m_painter.restore();
}

void CDottedPen::MoveTo(QPoint p)
{
    m_at = p;
    m_phase = 0;
}

void CDottedPen::Plot(int x, int y)
{
    if (m_phase < kOn)
        m_painter.fillRect(QRect(x, y, 1, 1), m_colourAt ? m_colourAt(QPoint(x, y)) : m_colour);
    m_phase = (m_phase + 1) % (kOn + kOff);
}

void CDottedPen::Step(QPoint from, QPoint to)
{
    // Bresenham from `from` up to, not including, `to`.
    int x = from.x(), y = from.y();
    const int dx = std::abs(to.x() - x), dy = -std::abs(to.y() - y);
    const int sx = x < to.x() ? 1 : -1, sy = y < to.y() ? 1 : -1;
    int err = dx + dy;
    while (x != to.x() || y != to.y()) {
        Plot(x, y);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void CDottedPen::LineTo(QPoint to)
{
    const QPoint from = m_at;
    m_at = to;
    const QPaintDevice* device = m_painter.device();
    const int64_t right = (device ? device->width() : 0) + kMargin;
    const int64_t bottom = (device ? device->height() : 0) + kMargin;
    const auto inside = [&](QPoint p) {
        return p.x() >= -kMargin && p.x() <= right && p.y() >= -kMargin && p.y() <= bottom;
    };
    if (inside(from) && inside(to)) {
        Step(from, to);
        return;
    }
    // A segment reaching far outside: only its part near the device is stepped, with the pattern
    // where it would have been. Each step moves one pixel along the longer axis.
    const double x0 = from.x(), y0 = from.y();
    const double dx = double(to.x()) - x0, dy = double(to.y()) - y0;
    const int64_t steps = std::max(std::llabs(int64_t(to.x()) - from.x()), std::llabs(int64_t(to.y()) - from.y()));
    const int phase = m_phase;
    double t0 = 0.0, t1 = 1.0;
    // Liang-Barsky against the box [-margin, right] x [-margin, bottom].
    const auto clip = [&](double p, double q) {
        if (p == 0.0)
            return q >= 0.0;
        const double t = q / p;
        if (p < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        return t0 <= t1;
    };
    if (clip(-dx, x0 + kMargin) && clip(dx, right - x0) && clip(-dy, y0 + kMargin) && clip(dy, bottom - y0)) {
        const QPoint a(int(std::lround(x0 + t0 * dx)), int(std::lround(y0 + t0 * dy)));
        const QPoint b(int(std::lround(x0 + t1 * dx)), int(std::lround(y0 + t1 * dy)));
        const int64_t skipped = std::max(std::llabs(int64_t(a.x()) - from.x()), std::llabs(int64_t(a.y()) - from.y()));
        m_phase = int((phase + skipped) % (kOn + kOff));
        Step(a, b);
    }
    m_phase = int((phase + steps) % (kOn + kOff));
}
