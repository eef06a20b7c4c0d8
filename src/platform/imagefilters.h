#pragma once
// Pixel filters on the program's images. Each changes the image in place and returns whether it
// did anything; a filter first checks the image it is given (pixels present, and for some a 32-bit
// image) and leaves the image unchanged when the check fails. Colours are non-premultiplied.

#include <QRgb>

class Image;

namespace filters {

/// Box blur with edge copying: each pixel becomes the alpha-weighted mean of the block around it.
/// Block length at least 2.
bool BoxBlur(Image& image, int blockLength);
/// Gaussian blur of the given radius (at least 2).
bool GaussianBlur(Image& image, int radius);
/// 3 x 3 sharpen: -1 at the eight neighbours, v + 8 at the centre, the sum divided by v (at least 1),
/// clamped to 0..255 per colour channel. A larger v sharpens less.
bool Sharpen(Image& image, int v);
/// Softens the border of the opaque area of a 32-bit image over about `width` pixels.
bool SmoothEdge(Image& image, int width);
/// A Gaussian-blurred copy (radius at least 2) with brightness and contrast set (percent) laid over
/// the image in screen mode per colour channel.
bool SoftGlow(Image& image, int radius, int brightness, int contrast);
/// Rows reversed (upside down).
bool Flip(Image& image);
/// Columns reversed (left to right).
bool Mirror(Image& image);
/// Contrast in percent (100 unchanged; clamped to 0..200) through a 256-entry curve.
bool Contrast(Image& image, int percent);
/// Brightness in percent (100 unchanged; clamped to 0..200), integer arithmetic.
bool Brightness(Image& image, int percent);
/// Gamma (1.0 unchanged): 255 x (c / 255)^(1 / gamma), rounded half away from zero.
bool Gamma(Image& image, double gamma);
/// Red, green and blue become (30 R + 59 G + 11 B) / 100.
bool Grayscale(Image& image);
/// Colour tone with the hue of `tone` (see the effect chain for the steps).
bool ColorTone(Image& image, QRgb tone);
/// Adds an offset to each colour channel, clamped to 0..255.
bool ColorShift(Image& image, int red, int green, int blue);
/// Turns the image clockwise by `degrees` (modulo 360, bilinear). The result is the bounding box of
/// the turned picture, its size rounded up; pixels outside the picture are transparent white.
bool Rotate(Image& image, int degrees);
/// Drop shadow of a 32-bit image: the result covers the union of the image rectangle and the shadow
/// rectangle (the image rectangle moved by (dx, dy) and grown by `softness` on every side); the
/// shadow is the image's silhouette in `color` with alpha x `opacity` / 100, box-blurred with block
/// length `softness`, and the image lies over it at full opacity.
bool AddShadow(Image& image, int dx, int dy, int softness, int opacity, QRgb color);

} // namespace filters
