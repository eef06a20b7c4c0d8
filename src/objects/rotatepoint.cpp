#include "objects/rotatepoint.h"

#include <algorithm>
#include <cmath>

QPoint RotatePoint(float angle, int cx, int cy, int x, int y)
{
    const double c = std::cos(angle); // float overloads: single precision
    const double s = std::sin(angle);
    const double dx = x - cx;
    const double dy = y - cy;
    return QPoint(static_cast<int>(cx + c * dx - s * dy), static_cast<int>(cy + s * dx + c * dy));
}

CSizedRect TurnedBounds(const CSizedRect& r, int degrees)
{
    const int w = r.width, h = r.height, x = r.x, y = r.y;
    const int cx = (2 * x + w) / 2;
    const int cy = (2 * y + h) / 2;
    const auto angle = static_cast<float>(degrees / 180.0 * M_PI);
    const QPoint corners[4] = {RotatePoint(angle, cx, cy, x, y), RotatePoint(angle, cx, cy, x, y + h),
                               RotatePoint(angle, cx, cy, x + w, y + h), RotatePoint(angle, cx, cy, x + w, y)};
    int minX = corners[0].x(), maxX = minX, minY = corners[0].y(), maxY = minY;
    for (const QPoint& p : corners) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    return CSizedRect{maxX - minX, maxY - minY, minX, minY};
}
