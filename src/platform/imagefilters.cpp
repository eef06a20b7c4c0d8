// Placeholder bodies: every filter leaves the image unchanged until the real filters land.
#include "platform/imagefilters.h"

#include "platform/image.h"

namespace filters {

// Returning false matches the header's rule that false means the image was left unchanged, so
// callers treat each of these filters as one that could not run on the image given.
bool BoxBlur(Image&, int) { return false; }
bool GaussianBlur(Image&, int) { return false; }
bool Sharpen(Image&, int) { return false; }
bool SmoothEdge(Image&, int) { return false; }
bool SoftGlow(Image&, int, int, int) { return false; }
// Flip and Mirror take no strength argument, and the header allows 8-bit images for them as well
// as 24 and 32 bits.
bool Flip(Image&) { return false; }
bool Mirror(Image&) { return false; }
bool Contrast(Image&, int) { return false; }
bool Brightness(Image&, int) { return false; }
bool Gamma(Image&, double) { return false; }
bool Grayscale(Image&) { return false; }
bool ColorTone(Image&, QRgb) { return false; }
bool ColorShift(Image&, int, int, int) { return false; }
bool Rotate(Image&, int) { return false; }
bool AddShadow(Image&, int, int, int, int, QRgb) { return false; }

} // namespace filters
