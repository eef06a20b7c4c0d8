// The PNG decoder over arbitrary bytes: every PNG the program reads (photos, material pictures,
// the used-photo mark) comes through it. Whatever the bytes, it must neither crash nor hold more
// than the picture's own size, and the whole picture and a reduced one of the same size must agree.
#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/pngscaled.h"

namespace {

// Pictures larger than this are refused here, so that a run stays quick.
constexpr int64_t kMaxPixels = int64_t(1) << 20;

QImage decodeWhole(const QByteArray& bytes)
{
    QBuffer file;
    file.setData(bytes);
    file.open(QIODevice::ReadOnly);
    return pngscaled::DecodeWhole(file, kMaxPixels);
}

QImage decodeAt(const QByteArray& bytes, bool reduced)
{
    QBuffer file;
    file.setData(bytes);
    file.open(QIODevice::ReadOnly);
    return pngscaled::Decode(
        file, [reduced](QSize full) { return reduced ? (full + QSize(2, 2)) / 3 : full; }, kMaxPixels);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QBuffer file;
        file.setData(bytes);
        file.open(QIODevice::ReadOnly);
        if (!pngscaled::IsPng(file))
            return 0;
        // Peeking consumes nothing.
        const QSize peeked = pngscaled::PeekSize(file);
        if (file.pos() != 0)
            std::abort();
        (void)peeked;
    }
    const QImage whole = decodeWhole(bytes);
    const QImage full = decodeAt(bytes, false);
    decodeAt(bytes, true);
    // The two readers at the same size give the same picture, or neither gives one.
    if (whole.isNull() != full.isNull())
        std::abort();
    if (!whole.isNull()) {
        if (whole.size() != full.size())
            std::abort();
        const QImage a = whole.convertToFormat(QImage::Format_ARGB32);
        const QImage b = full.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y))
                    std::abort();
    }
    return 0;
}
