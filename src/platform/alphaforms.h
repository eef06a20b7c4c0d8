#pragma once
// Straight and premultiplied alpha, and 8 and 16 bits per channel, converted by this program's own
// integer arithmetic. Qt picks SIMD code for its conversions when it runs, and some of it rounds
// differently from one processor to another (un-premultiplying above all); these give the same bytes
// on every processor. They round as Qt's portable code does: premultiplying as qPremultiply,
// un-premultiplying to the nearest value (as qUnpremultiply), 16 to 8 bits to the nearest value with
// halves rounded down.
//
// The images are split into bands of rows over the thread pool; metadata (resolution, offset, colour
// space, texts) goes along as a conversion by Qt takes it.

#include <QImage>
#include <QRgb>
#include <QRgba64>

namespace alphaforms {

/// c x a / 255 for each colour of each ARGB32 pixel, rounded as qPremultiply rounds; alpha kept.
void PremultiplyRow(const QRgb* src, QRgb* dst, int count);
/// c x 255 / a for each colour of each ARGB32_Premultiplied pixel, rounded to the nearest and at most
/// 255 (a colour above its alpha is not a premultiplied colour); alpha 0 gives transparent black.
void UnpremultiplyRow(const QRgb* src, QRgb* dst, int count);
/// 8 to 16 bits per channel: c x 257.
void WidenRow(const QRgb* src, QRgba64* dst, int count);
/// 16 to 8 bits per channel: (c x 255 + 32767) / 65535.
void NarrowRow(const QRgba64* src, QRgb* dst, int count);

/// The image as Format_ARGB32_Premultiplied; a null image when it is null or memory runs out.
QImage Premultiplied(const QImage& image);
/// The image as Format_ARGB32 (straight alpha). Premultiplied formats are un-premultiplied by
/// UnpremultiplyRow (others than ARGB32_Premultiplied after Qt has brought them to that format,
/// which only moves or narrows bytes); formats without premultiplied alpha are converted by Qt, which
/// for them only moves, widens or narrows bytes.
QImage Straight(const QImage& image);
/// A Format_ARGB32 image as Format_RGBA64 (straight alpha, 16 bits per channel).
QImage Widened(const QImage& argb32);
/// A Format_RGBA64 image as Format_ARGB32.
QImage Narrowed(const QImage& rgba64);

/// Copies what a conversion by Qt carries over: resolution, offset, colour space and texts.
void CopyMetadata(const QImage& from, QImage& to);

} // namespace alphaforms
