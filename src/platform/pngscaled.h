#pragma once
// PNG pictures decoded at a reduced size, one row of the file at a time: each pixel of the result
// is the mean of the file's pixels that fall on it (weighted by their alpha), so that memory holds
// only the result and one row of the file, however large the picture. Qt's PNG reader decodes the
// whole picture first and only then scales it, four bytes per pixel: gigabytes for a photo of
// 16384 x 16384 pixels.

#include <QImage>
#include <QSize>

#include <functional>

class QIODevice;

namespace pngscaled {

/// Whether the device's next bytes are the PNG signature (nothing is consumed).
bool IsPng(QIODevice& device);

/// Reads a PNG from the device and returns it at the size `sizeFor` gives for its full size (each
/// side clamped to 1 .. the full side), Format_ARGB32 with alpha, Format_RGB32 without. A null
/// image when the file is damaged, larger than `maxPixels`, or interlaced (its rows come in seven
/// passes: the caller decodes it whole); `fullSize` then still tells the header's size when it was
/// read, and stays invalid otherwise.
QImage Decode(QIODevice& device, const std::function<QSize(QSize)>& sizeFor, int64_t maxPixels,
              QSize* fullSize = nullptr);

} // namespace pngscaled
