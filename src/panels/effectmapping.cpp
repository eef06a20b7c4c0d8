#include "panels/effectmapping.h"

#include "objects/canvas.h"

namespace effectmap {

namespace {

// A 0..100 slider onto the filters' 0..32 steps.
int toSteps(int slider)
{
    return static_cast<int>(slider / 100.0 * 32.0);
}

// Page scale to screen pixels: the product in double, held as float, truncated. Fields come from
// files, so the conversion saturates instead of overflowing.
int zoomed(int field, float zoom)
{
    return CCanvas::TruncToInt(static_cast<float>(field * static_cast<double>(zoom)));
}

// Screen pixels back to page scale: a single-precision division (a zero zoom saturates).
int unzoomed(int pixels, float zoom)
{
    return CCanvas::TruncToInt(static_cast<float>(pixels) / zoom);
}

int fromSteps(int steps)
{
    return static_cast<int>(steps * 0.03125 * 100);
}

// Direction buttons by direction 0..7.
constexpr int kDirectionButtons[8] = {1067, 1066, 1071, 1074, 1073, 1072, 1069, 1068};

} // namespace

int StoreBlurSharp(int slider)
{
    return slider <= 0 ? slider : toSteps(slider);
}

int LoadBlurSharp(int field)
{
    return field <= 0 ? field : fromSteps(field);
}

int StoreSmoothEdge(int slider, float zoom)
{
    return unzoomed(toSteps(slider), zoom);
}

int LoadSmoothEdge(int field, float zoom)
{
    return fromSteps(zoomed(field, zoom));
}

int StoreRotation(int slider)
{
    return slider < 0 ? slider + 360 : slider;
}

int LoadRotation(int field)
{
    return field > 180 ? field - 360 : field;
}

int WrapRotation(int degrees)
{
    if (degrees > 180)
        return degrees - 360;
    if (degrees < -180)
        return degrees + 360;
    return degrees;
}

int StorePercent(int slider)
{
    return slider + 100;
}

int LoadPercent(int field)
{
    return field - 100;
}

double StoreGamma(int slider)
{
    return (slider + 100) / 100.0;
}

int LoadGamma(double field)
{
    return static_cast<int>(field * 100 - 100);
}

int StoreShadowDistance(int slider, float zoom)
{
    return unzoomed(slider, zoom);
}

int LoadShadowDistance(int field, float zoom)
{
    return zoomed(field, zoom);
}

int StoreShadowSoftness(int slider, float zoom)
{
    return unzoomed(toSteps(slider), zoom);
}

int LoadShadowSoftness(int field, float zoom)
{
    return fromSteps(zoomed(field, zoom));
}

int DirectionOfButton(int id)
{
    for (int d = 0; d < 8; ++d)
        if (kDirectionButtons[d] == id)
            return d;
    return -1;
}

int ButtonOfDirection(int direction)
{
    return direction >= 0 && direction < 8 ? kDirectionButtons[direction] : 0;
}

} // namespace effectmap
