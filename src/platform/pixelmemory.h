#pragma once
// Memory for large pixel buffers. A 300-dpi page and a decoded photo are tens of megabytes each;
// fresh memory of that size costs one page fault per 4 KB on first touch, which was a fifth of a
// page's rendering. Large images are therefore given their own anonymous memory, which the kernel
// may back with 2 MB pages (where the system allows that on request), and which it hands out
// already zero-filled, so that a blank image needs no clearing pass. The memory goes back to the
// system when the last copy of the image is released.

#include <QImage>

#include <cstdint>

namespace pixelmemory {

/// Images of at least this many bytes get their own memory; smaller ones come from the heap.
constexpr int64_t kOwnMemoryBytes = int64_t(4) << 20;

/// A new image whose bytes are all zero (transparent black for 32-bit formats). A null image for
/// sizes not above 0, formats Qt has no depth for, or when memory runs out.
QImage NewZeroed(int width, int height, QImage::Format format);

} // namespace pixelmemory
