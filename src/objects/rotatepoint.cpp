#include "objects/rotatepoint.h"

#include <algorithm>
#include <cmath>

#include "objects/canvas.h"

QPoint RotatePoint(float angle, int cx, int cy, int x, int y)
{
    const double c = std::cos(angle); // float overloads: single precision
    const double s = std::sin(angle);
    const double dx = static_cast<double>(x) - cx;
    const double dy = static_cast<double>(y) - cy;
    // Points from files may lie anywhere: results beyond the int range saturate.
    return QPoint(CCanvas::TruncToInt(cx + c * dx - s * dy), CCanvas::TruncToInt(cy + s * dx + c * dy));
}

CSizedRect TurnedBounds(const CSizedRect& r, int degrees)
{
    const int w = r.width, h = r.height, x = r.x, y = r.y;
    // In 64 bits: the sums of values from files must not overflow; the halves fit an int again.
    const int cx = SaturateInt((2 * int64_t(x) + w) / 2);
    const int cy = SaturateInt((2 * int64_t(y) + h) / 2);
    const int right = SaturateInt(int64_t(x) + w);
    const int bottom = SaturateInt(int64_t(y) + h);
    const auto angle = static_cast<float>(degrees / 180.0 * M_PI);
    const QPoint corners[4] = {RotatePoint(angle, cx, cy, x, y), RotatePoint(angle, cx, cy, x, bottom),
                               RotatePoint(angle, cx, cy, right, bottom),
                               RotatePoint(angle, cx, cy, right, y)};
    int minX = corners[0].x(), maxX = minX, minY = corners[0].y(), maxY = minY;
    for (const QPoint& p : corners) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    return CSizedRect{SaturateInt(int64_t(maxX) - minX), SaturateInt(int64_t(maxY) - minY), minX, minY};
}
