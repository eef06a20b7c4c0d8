#include "objects/materialsize.h"

#include <algorithm>
#include <cmath>

QSize LongerSideSize(float aspect, bool portrait, int side)
{
    if (!std::isfinite(aspect) || aspect <= 0.0f)
        return QSize();
    // The aspect is a float; the products and quotients are evaluated in double and truncated.
    const double r = aspect;
    if (portrait)
        return QSize(std::max(1, static_cast<int>(std::min(r * side, double(side)))), side);
    return QSize(side, std::max(1, static_cast<int>(std::min(side / r, double(side)))));
}

QSize LongerSideSize(int width, int height, int side)
{
    if (width <= 0 || height <= 0)
        return QSize();
    return LongerSideSize(static_cast<float>(width) / static_cast<float>(height), width < height, side);
}
