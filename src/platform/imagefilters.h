#pragma once
// Pixel filters on the program's images. Each changes the image in place and returns whether it
// could: a filter first checks the image it is given (pixels present, 24 or 32 bits per pixel, and
// for some 32 bits) and leaves the image unchanged when the check fails or memory runs out. Colours
// are non-premultiplied; 24-bit images keep alpha 255. Large images are split over all cores with
// results identical to a single thread's. Safe to call from any thread on images no other thread uses.

#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QSize>

class Image;

namespace filters {

/// Box blur with edge copying (pixels beyond the edge repeat the edge pixel): each pixel becomes the
/// alpha-weighted mean of the block of blockLength x blockLength pixels around it, reaching
/// blockLength / 2 pixels left and up and (blockLength - 1) / 2 right and down; its alpha becomes the
/// block's mean alpha. A block without any alpha leaves the pixel's colour. Block length 2..65535
/// (values outside are taken as the nearer end).
bool BoxBlur(Image& image, int blockLength);
/// Alpha-weighted Gaussian blur with standard deviation radius / 2 (radius at least 2), edges
/// repeated outward.
bool GaussianBlur(Image& image, int radius);
/// 3 x 3 sharpen of red, green and blue: -1 at the eight neighbours, v + 8 at the centre, the sum
/// divided by v (at least 1, truncated toward zero), clamped to 0..255; pixels beyond the edge repeat
/// the edge pixel; alpha is kept. A larger v sharpens less.
bool Sharpen(Image& image, int v);
/// Softens the border of the opaque area of a 32-bit image: a pixel at Euclidean distance d from the
/// nearest fully transparent pixel (the area outside the image counts as one) keeps d / (w + 1) of
/// its alpha, rounded, while d < w + 1 = width + 1 (width at least 1). Pixels farther in keep theirs.
bool SmoothEdge(Image& image, int width);
/// A Gaussian-blurred copy (radius at least 2) with brightness and then contrast set (percent, the
/// formulas of Brightness and Contrast), laid over the image in screen mode per colour channel:
/// o = (255 - a)(255 - b) + 128, result = 255 - ((o + (o >> 8)) >> 8). Alpha is kept.
bool SoftGlow(Image& image, int radius, int brightness, int contrast);
/// Rows reversed (upside down). Works on 8-bit images too.
bool Flip(Image& image);
/// Columns reversed (left to right). Works on 8-bit images too.
bool Mirror(Image& image);
/// Contrast in percent (100 unchanged; clamped to 0..200) through a 256-entry curve on red, green
/// and blue.
bool Contrast(Image& image, int percent);
/// Brightness in percent (100 unchanged; clamped to 0..200), integer arithmetic.
bool Brightness(Image& image, int percent);
/// Gamma (1.0 unchanged): 255 x (c / 255)^(1 / gamma), rounded half away from zero. A gamma of 0 or
/// below, or not finite (the colour panel can store 0.0), has no meaning: the image is left
/// unchanged and the result is false.
bool Gamma(Image& image, double gamma);
/// Red, green and blue become (30 R + 59 G + 11 B) / 100.
bool Grayscale(Image& image);
/// Colour tone with the hue of `tone`: each pixel's grey level g (as Grayscale) gives the colour
/// (255 x^0.8, g, 255 x^1.2) with x = g / 255, whose HLS saturation is raised by half (at most 1) and
/// which is turned back to RGB with the tone's hue (0 for a grey tone), rounded. Alpha is kept.
bool ColorTone(Image& image, QRgb tone);
/// Adds an offset to each colour channel, clamped to 0..255.
bool ColorShift(Image& image, int red, int green, int blue);
/// The colour steps of the effect chain in one pass, with the result of running, in this order,
/// Contrast (unless 100), Brightness (unless 100), Gamma (unless 1.0; a gamma without meaning is
/// left out, as Gamma leaves the image unchanged) and then Grayscale, ColorTone or ColorShift.
struct ColourStepSettings {
    int contrast = 100;
    int brightness = 100;
    double gamma = 1.0;
    enum class Colour { None, Grey, Tone, Shift } colour = Colour::None;
    QRgb tone = 0;                    // for Tone
    int red = 0, green = 0, blue = 0; // for Shift
};
bool ColourSteps(Image& image, const ColourStepSettings& settings);
/// Turns the image clockwise by `degrees` (modulo 360). Quarter turns move whole pixels; other angles
/// sample bilinearly (colours weighted by alpha) into the bounding box of the turned picture, its size
/// rounded up, with the two centres matched; pixels outside the picture are transparent white
/// (0x00FFFFFF), or opaque white for 24-bit images.
bool Rotate(Image& image, int degrees);
/// The size of the bounding box that Rotate gives a picture of `size` turned by `degrees`; empty
/// when a side would exceed int.
QSize TurnedSize(QSize size, int degrees);
/// Rotate for a part: `image` holds the part at `at` of a picture of size `whole`, and becomes the
/// part `window` (pixels of the turned picture's bounding box, within the image limit) of that
/// whole picture turned as Rotate turns it, pixel for pixel. Turned pixels that sample beyond the
/// held part take it as outside the picture. A quarter turn of 0 degrees copies the window.
bool RotatePart(Image& image, int degrees, QSize whole, QPoint at, const QRect& window);
/// The part `window` (pixels of the result, within it) of an 8-bit grey `image` resized to `whole`
/// by Image::Stretch (nearest neighbour), pixel for pixel, made without the whole: each pixel the
/// one Stretch picks. Empty for other depths, or when the window does not lie within `whole` or no
/// image may hold it.
Image StretchPart(const Image& image, QSize whole, const QRect& window);
/// Drop shadow of a 32-bit image: the result covers the union of the image rectangle and the shadow
/// rectangle (the image rectangle moved by (dx, dy) and grown by `softness` on every side), so the
/// picture lies at (max(0, softness - dx), max(0, softness - dy)); the shadow is the image's
/// silhouette in `color` with alpha x `opacity` / 100 (truncated), box-blurred with block length
/// `softness`, and the image lies over it at full opacity. Softness below 2 counts as 2; opacity is
/// clamped to 0..100.
bool AddShadow(Image& image, int dx, int dy, int softness, int opacity, QRgb color);

} // namespace filters
