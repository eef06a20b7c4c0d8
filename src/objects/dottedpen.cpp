#include "objects/dottedpen.h"

#include <QPainter>

#include <cstdlib>

namespace {
constexpr int kOn = 3;
constexpr int kOff = 3;
} // namespace

CDottedPen::CDottedPen(QPainter& painter, const QColor& colour, bool invert)
    : m_painter(painter), m_colour(colour)
{
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setCompositionMode(invert ? QPainter::RasterOp_NotDestination
                                        : QPainter::CompositionMode_SourceOver);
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
        m_painter.fillRect(QRect(x, y, 1, 1), m_colour);
    m_phase = (m_phase + 1) % (kOn + kOff);
}

void CDottedPen::LineTo(QPoint to)
{
    // Bresenham from the current point up to, not including, the end point.
    int x = m_at.x(), y = m_at.y();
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
    m_at = to;
}
