#include "objects/rotatepoint.h"

#include <cmath>

QPoint RotatePoint(float angle, int cx, int cy, int x, int y)
{
    const double c = std::cos(angle); // float overloads: single precision
    const double s = std::sin(angle);
    const double dx = x - cx;
    const double dy = y - cy;
    return QPoint(static_cast<int>(cx + c * dx - s * dy), static_cast<int>(cy + s * dx + c * dy));
}
