#pragma once
// JPEG encoding of a large picture on all the pool's threads: bands of rows are encoded side by
// side as pictures of their own with the same writer and settings, and their coded data joined
// into one baseline file, separated by restart markers (the decoder starts each band afresh, as
// each band's encoder did). The file decodes to exactly the pixels of the picture encoded whole;
// only the restart interval and markers are added to its bytes.

#include <QByteArray>
#include <QImage>

namespace jpegstrips {

/// Rows of each band but the last: a whole number of blocks for every sampling the writer uses.
constexpr int kStripRows = 128;
/// The longest side of a JPEG picture: the writer makes no longer one, the decoder reads none.
constexpr int kMaxSide = 65500;

/// Encodes `image` (32-bit, opaque) at `quality` into `jpeg`: in bands when it is taller than one
/// band, whole otherwise, or when the writer's output is not a single baseline scan that can be
/// joined (then the bands' work is dropped and the picture encoded whole). False when the writer
/// fails, as for a side longer than kMaxSide.
bool Encode(const QImage& image, int quality, QByteArray& jpeg);

/// One picture encoded whole by the writer, as the bands are (for the fallback and for tests).
bool EncodeWhole(const QImage& image, int quality, QByteArray& jpeg);

/// Joins the encoded bands of one picture (every band but the last kStripRows rows tall) into one
/// file of `height` rows. False, leaving `jpeg` alone, when the bands are not baseline files of
/// one interleaved scan with the same tables and width, without a restart interval of their own,
/// or when `height` is beyond kMaxSide.
bool Join(const QList<QByteArray>& bands, int height, QByteArray& jpeg);

} // namespace jpegstrips
