#pragma once
// The largest page the program can make. A page is exported and printed as one 300-dpi picture
// (CPageObj::RenderPrintImage), so its size is bounded by what that picture can be:
// - each side at most 65500 pixels: the JPEG writer refuses longer sides, for the exported file
//   and equally for the picture a print job embeds (its PDF holds each picture as JPEG data);
// - at most Image::kMaxPixels (2^28) pixels in all, the largest picture the program makes.
// At 300 dpi, 65500 pixels are 55457 tenths of a millimetre (554.57 cm); a square page may be at
// most 13872 (138.72 cm, 16384 x 16384 pixels). The dialogs that take page sizes in centimetres
// refuse anything beyond, before it reaches a page: a size stored as an integer would overflow
// long before (99999999 cm), and a page beyond these bounds could not be exported or printed.
// Cut lines and the spine are lengths on the page: they are held to the longest side, either way.

#include <QString>

#include <cstdint>

#include "platform/image.h"
#include "platform/jpegstrips.h"

namespace pagesizelimit {

/// The longest side of a 300-dpi page picture, in pixels (the JPEG writer's limit).
constexpr int kMaxSidePixels = jpegstrips::kMaxSide;
/// The most pixels of a 300-dpi page picture.
constexpr int64_t kMaxPixels = Image::kMaxPixels;

/// Pixels of a page length (0.1 mm) at 300 dpi, as the page renders it: computed in double,
/// rounded to a float, truncated toward zero.
constexpr int64_t PrintPixels(int32_t units)
{
    return static_cast<int64_t>(static_cast<float>(units / 254.0 * 300.0));
}

/// The longest page side, 0.1 mm: its picture is 65500 pixels, one unit more would be 65501.
constexpr int32_t kMaxSideUnits = 55457;
static_assert(PrintPixels(kMaxSideUnits) == kMaxSidePixels && PrintPixels(kMaxSideUnits + 1) > kMaxSidePixels);
/// The side of the largest square page, 0.1 mm: 16384 x 16384 pixels.
constexpr int32_t kMaxSquareUnits = 13872;
static_assert(PrintPixels(kMaxSquareUnits) * PrintPixels(kMaxSquareUnits) == kMaxPixels &&
              PrintPixels(kMaxSquareUnits + 1) * PrintPixels(kMaxSquareUnits) > kMaxPixels);

/// Centimetres as typed (a float) to 0.1 mm as the pages hold them: value x 100 in double,
/// truncated toward zero (held at the int range).
int32_t CentimetresToUnits(float centimetres);

/// A page side (0.1 mm, above 0) not longer than kMaxSideUnits.
bool SideFits(int32_t units);
/// A page of sides that fit whose 300-dpi picture has at most kMaxPixels pixels.
bool AreaFits(int32_t width, int32_t height);
/// A cut line or spine width (0.1 mm) within -kMaxSideUnits ... kMaxSideUnits.
bool LengthFits(int32_t units);

/// The refusal of a side beyond kMaxSideUnits.
QString SideRefusal();
/// The refusal of a page whose 300-dpi picture would have more than kMaxPixels pixels.
QString AreaRefusal();
/// The refusal of a cut line or spine beyond kMaxSideUnits either way.
QString LengthRefusal();

} // namespace pagesizelimit
