#pragma once
// Internals shared by the image filter files: raw pixel access that worker threads can share,
// splitting work into bands over all cores, and the building blocks that several filters combine.
// Every band computes its rows or columns exactly as a single thread would, so results never depend
// on the number of cores.

#include <array>
#include <cstdint>
#include <functional>

class Image;

namespace filters::detail {

/// Writable pixels of an image, fetched once on the calling thread (QImage::scanLine detaches and
/// is not safe to call from several threads at once).
struct Pixels {
    uint8_t* bits = nullptr;
    int64_t stride = 0; // bytes per row
    int width = 0;
    int height = 0;

    uint8_t* row(int y) const { return bits + stride * y; }
};

/// Pixels of a 24- or 32-bit image (ARGB32 bytes B, G, R, A); false for other images or none.
bool ColourPixels(Image& image, Pixels& out);
/// Pixels of an image of any depth; `bytesPerPixel` is 4 or 1.
bool AnyPixels(Image& image, Pixels& out, int& bytesPerPixel);

/// How many bands `items` units of work (rows or columns), each costing about `workPerItem` pixels,
/// are split into: one for small images, up to the pool's thread count for large ones.
int BandCount(int items, int64_t workPerItem);
/// Runs fn(band, begin, end) for `bands` contiguous slices of [0, items) on the thread pool (the
/// calling thread included) and waits for all. An exception of any band is rethrown here after
/// every band has finished.
void RunBands(int bands, int items, const std::function<void(int band, int begin, int end)>& fn);
/// RunBands with BandCount bands.
void ForBands(int items, int64_t workPerItem, const std::function<void(int begin, int end)>& fn);

using Table = std::array<uint8_t, 256>;
/// The contrast curve for `percent` (clamped to 0..200).
Table ContrastTable(int percent);
/// The brightness mapping for `percent` (clamped to 0..200).
Table BrightnessTable(int percent);
/// The gamma mapping for a gamma above 0.
Table GammaTable(double gamma);
/// Maps blue, green and red of every pixel through the tables; alpha is kept.
void ApplyTables(const Pixels& px, const Table& blue, const Table& green, const Table& red);
/// Whether one table for all three colours is applied 64 bytes at a time (CPUs with byte
/// permutes); tests turn it off to hold it against the pixel-by-pixel path.
bool VectorTables();
void SetVectorTablesForTesting(bool on);

/// Grey levels (30 R + 59 G + 11 B) / 100 of `count` ARGB32 pixels, exact, into `grey`.
void GreyLevels(const uint32_t* pixels, uint8_t* grey, int count);
/// Every pixel of the row becomes the grey of its level, alpha kept (as GreyLevels).
void GreyRow(uint32_t* pixels, int count);
/// Adds the offsets to blue, green and red of every pixel of the row, each clamped to 0..255;
/// alpha is kept. Offsets beyond -255..255 act as those ends.
void ShiftRow(uint32_t* pixels, int count, int red, int green, int blue);

/// Alpha-weighted Gaussian blur of a 24- or 32-bit image by three box passes per direction; the
/// standard deviation is half the radius. Allocates before it writes, so a failed allocation
/// (std::bad_alloc) leaves the image unchanged.
void GaussianBlurPixels(const Pixels& px, int radius);
/// Box blur of a single 8-bit plane (`stride` bytes per row) in place: each value becomes the
/// rounded mean of the block of `blockLength` x `blockLength` values around it, the plane's edges
/// repeated outward. The block reaches blockLength / 2 values back and (blockLength - 1) / 2 ahead.
void BoxBlurPlane(uint8_t* plane, int64_t stride, int width, int height, int blockLength);

/// Largest block length of the box blurs: the horizontal sums stay within 32 bits.
constexpr int kMaxBlockLength = 65535;

} // namespace filters::detail
