#include "platform/pixelmemory.h"

#include <sys/mman.h>

namespace pixelmemory {

namespace {

struct Block {
    void* address;
    size_t length;
};

void release(void* info)
{
    auto* block = static_cast<Block*>(info);
    munmap(block->address, block->length);
    delete block;
}

} // namespace

QImage NewZeroed(int width, int height, QImage::Format format)
{
    if (width <= 0 || height <= 0 || format == QImage::Format_Invalid)
        return QImage();
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (depth <= 0)
        return QImage();
    // Rows padded to 32 bits, as QImage lays them out.
    const int64_t bytesPerLine = (int64_t(width) * depth + 31) / 32 * 4;
    const int64_t bytes = bytesPerLine * height;
    if (bytes < kOwnMemoryBytes) {
        QImage image(width, height, format);
        if (!image.isNull())
            image.fill(0);
        return image;
    }
    void* address = mmap(nullptr, size_t(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (address == MAP_FAILED)
        return QImage();
    // Only advice: where the system does not give 2 MB pages on request, 4 KB pages serve.
    madvise(address, size_t(bytes), MADV_HUGEPAGE);
    auto* block = new Block{address, size_t(bytes)};
    QImage image(static_cast<uchar*>(address), width, height, bytesPerLine, format, release, block);
    if (image.isNull())
        release(block);
    return image;
}

} // namespace pixelmemory
