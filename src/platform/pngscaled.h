#pragma once
// The program's one PNG decoder, on libpng: every PNG picture it reads comes through here, whole
// for pages, print and export, or at a reduced size for thumbnails and previews. Reduced pictures
// are made one row of the file at a time: each pixel of the result is the mean of the file's
// pixels that fall on it (weighted by their alpha), so that memory holds only the result and one
// row of the file, however large the picture.
//
// Only the chunks that make the pixels reach libpng: the header, palette, transparency,
// resolution, image data and end. Texts, colour profiles and every other ancillary chunk are
// stepped over in the file, never read into memory, whatever length they claim, so that a picture
// costs the memory of its pixels and no more. Every colour type and bit depth is read with its
// transparency (a 16-bit transparent colour matches on all 16 bits), interlaced or not, and the
// whole picture and a reduced one of the same size have the same pixels. A read made for work that
// is stopped (threads::Purpose) ends where it is, with no picture: closing a list never waits for
// the rest of a huge file.

#include <QImage>
#include <QSize>

#include <cstdint>
#include <functional>

class QIODevice;

namespace pngscaled {

/// Whether the device's next bytes are a PNG file, or an icon or cursor file whose first picture
/// (the one Qt's reader shows) is a PNG file, which the functions below then read (nothing is
/// consumed).
bool IsPng(QIODevice& device);

/// The pixel size that the header of that PNG gives, peeked (nothing is consumed); invalid when
/// there is no PNG header.
QSize PeekSize(QIODevice& device);

/// Reads the PNG (see IsPng) from the device and returns it at the size `sizeFor` gives for its full size
/// (each side clamped to 1 .. the full side), Format_ARGB32 when the file has alpha or a transparent colour,
/// Format_RGB32 otherwise. A null image when the file is damaged, cut short or larger than `maxPixels`;
/// `fullSize` then still tells the header's size when it was read, and stays invalid otherwise. An interlaced
/// file (its rows come in seven passes) is gathered whole first, holding its share of the decoding budget
/// (decodebudget.h) meanwhile.
QImage Decode(QIODevice& device, const std::function<QSize(QSize)>& sizeFor, int64_t maxPixels,
              QSize* fullSize = nullptr);

/// Reads a PNG at its own size, in the form from which the image class takes its logical depth:
/// Format_Grayscale8 for 8- and 16-bit grey files and for palettes that are the grey ramp 0, 1,
/// 2 ... without transparency (8 bits); Format_ARGB32 for files with alpha, a transparent colour
/// or transparent palette entries (32 bits); Format_RGB32 for the others, 1-, 2- and 4-bit grey
/// among them (24 bits). Colours are those of Decode at full size, the resolution that of the
/// file's pHYs chunk when it is given per metre. A null image as for Decode. The caller holds the
/// decoding budget's share for the whole picture.
QImage DecodeWhole(QIODevice& device, int64_t maxPixels);

} // namespace pngscaled
