#pragma once
// Scaling a page's objects with a change of the page's size: the page properties dialog, the
// template panel's page replacement and the builders' template fitting share one rule. Positions
// and sizes follow the page on each axis; a photo's picture grows by the larger factor on both
// axes, so that it keeps its proportions and still covers its frame.

#include <cstdint>

class CDrawObj;
class CPageObj;

namespace pagerescale {

/// The factor from a length `from` to a length `to`: the quotient evaluated in double and stored
/// in single precision, as the page code keeps it. `from` must not be 0.
float Factor(int32_t to, int32_t from);

/// One length times a factor: the length taken as a float, the product in single precision, then
/// truncated (saturated at the int range).
int32_t Scaled(int32_t value, float factor);

/// Scales an object's position, size and picture rectangle by `sx` and `sy`; with `photo` the
/// picture's size takes the larger factor on both axes. The shown rectangle is left to the next
/// rendering.
void RescaleObject(CDrawObj& object, float sx, float sy, bool photo);

/// Scales every object of a page (photos as photos) and its background object.
void RescalePageObjects(CPageObj& page, float sx, float sy);

} // namespace pagerescale
