#pragma once

#include <QSize>

/// The size that fits a picture of width x height into `side` pixels on its longer side, keeping
/// its aspect r = (float) width / height: (r x side, side) for portrait pictures, else
/// (side, side / r), truncated. A side that would truncate to 0 becomes 1; an empty size when the
/// picture has no size.
QSize LongerSideSize(int width, int height, int side);
/// The same rule from an aspect already at hand (width / height, single precision); portrait when
/// `portrait`.
QSize LongerSideSize(float aspect, bool portrait, int side);
