#include "platform/image.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/alphaforms.h"
#include "platform/decodebudget.h"
#include "platform/fileset.h"
#include "platform/fspath.h"
#include "platform/imagefilters_internal.h"
#include "platform/jpegstrips.h"
#include "platform/pictureheader.h"
#include "platform/pixelmemory.h"
#include "platform/pngscaled.h"

namespace {

// Payload layout: 40-byte bitmap header, three DWORD masks, pixel rows, int32 x and y position.
constexpr int kHeaderSize = 40;
constexpr int kPixelOffset = kHeaderSize + 12;
constexpr int kTrailerSize = 8;

uint16_t readWord(const char* p)
{
    return qFromLittleEndian<uint16_t>(p);
}
uint32_t readDWord(const char* p)
{
    return qFromLittleEndian<uint32_t>(p);
}
int32_t readInt(const char* p)
{
    return qFromLittleEndian<int32_t>(p);
}
void writeWord(char* p, uint16_t v)
{
    qToLittleEndian(v, p);
}
void writeDWord(char* p, uint32_t v)
{
    qToLittleEndian(v, p);
}

// Bytes per stored row: rows are padded to whole DWORDs.
int64_t rowBytes(int width, int bpp)
{
    return (int64_t(bpp) * width + 31) / 32 * 4;
}

bool isGreyFormat(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
        return true;
    case QImage::Format_Indexed8:
        return image.isGrayscale();
    default:
        return false;
    }
}

// One colour channel of a 16-bit pixel, selected by a mask and scaled to 0..255 with rounding.
struct MaskChannel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;

    explicit MaskChannel(uint32_t m) : mask(m)
    {
        if (mask == 0)
            return;
        while (!(mask >> shift & 1))
            ++shift;
        max = mask >> shift;
    }
    int value(uint32_t pixel) const
    {
        if (max == 0)
            return 0;
        const uint64_t v = (pixel & mask) >> shift;
        return static_cast<int>((v * 255 + max / 2) / max);
    }
};

// Sets every alpha byte of an ARGB32 image to 255, rows split over the pool.
void forceOpaque(QImage& img)
{
    uint8_t* bits = img.bits();
    const int64_t stride = img.bytesPerLine();
    const int w = img.width();
    filters::detail::ForBands(img.height(), w, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            auto* d = reinterpret_cast<QRgb*>(bits + stride * y);
            for (int x = 0; x < w; ++x)
                d[x] |= 0xFF000000u;
        }
    });
}

// True when every pixel of an ARGB32 image has alpha 255.
bool allOpaque(const QImage& img)
{
    const uint8_t* bits = img.constBits();
    const int64_t stride = img.bytesPerLine();
    const int w = img.width();
    std::atomic<bool> opaque{true};
    filters::detail::ForBands(img.height(), w, [&](int begin, int end) {
        for (int y = begin; y < end && opaque.load(std::memory_order_relaxed); ++y) {
            const auto* p = reinterpret_cast<const QRgb*>(bits + stride * y);
            QRgb all = 0xFF000000u;
            for (int x = 0; x < w; ++x)
                all &= p[x];
            if (all < 0xFF000000u)
                opaque.store(false, std::memory_order_relaxed);
        }
    });
    return opaque.load();
}

} // namespace

namespace {
std::atomic<bool> g_referencePaths{false};
} // namespace

void Image::SetReferencePathsForTesting(bool on)
{
    g_referencePaths = on;
}

bool Image::ReferencePaths()
{
    return g_referencePaths.load(std::memory_order_relaxed);
}

Image::Image(int width, int height, int bpp)
{
    Create(width, height, bpp);
}

bool Image::Create(int width, int height, int bpp)
{
    Destroy();
    if (width <= 0 || height <= 0 || (bpp != 8 && bpp != 24 && bpp != 32))
        return false;
    if (int64_t(width) * height > kMaxPixels)
        return false;
    // Fresh memory comes zeroed: only 24-bit images still need their opaque alpha.
    QImage img =
        pixelmemory::NewZeroed(width, height, bpp == 8 ? QImage::Format_Grayscale8 : QImage::Format_ARGB32);
    if (img.isNull())
        return false;
    if (bpp == 24)
        forceOpaque(img);
    m_img = img;
    m_bpp = bpp;
    m_opaque = bpp == 24;
    return true;
}

void Image::Destroy()
{
    m_img = QImage();
    m_premultiplied = QImage();
    m_premultipliedKey = 0;
    m_bpp = 0;
    m_opaque = false;
    m_xPelsPerMeter = 0;
    m_yPelsPerMeter = 0;
    m_xPos = 0;
    m_yPos = 0;
}

Image Image::FromQImage(const QImage& image, int bpp)
{
    Image result;
    if (image.isNull() || (bpp != 0 && bpp != 8 && bpp != 24 && bpp != 32))
        return result;
    if (isGreyFormat(image)) {
        result.m_img = image.convertToFormat(QImage::Format_Grayscale8);
        result.m_bpp = 8;
        if (bpp == 0)
            bpp = 8;
    } else {
        result.m_img = alphaforms::Straight(image);
        result.m_bpp = 32;
        if (bpp == 0)
            bpp = image.hasAlphaChannel() ? 32 : 24;
    }
    if (result.m_img.isNull()) {
        result.Destroy();
        return result;
    }
    bool ok = true;
    if (bpp == 8)
        ok = result.ConvertToGray();
    else if (bpp == 24)
        ok = result.ConvertTo24Bit();
    else
        ok = result.ConvertTo32Bit();
    if (!ok)
        result.Destroy();
    return result;
}

bool Image::ConvertTo32Bit()
{
    if (!IsValid())
        return false;
    if (m_bpp == 32)
        return true;
    if (!ConvertTo24Bit())
        return false;
    m_bpp = 32;
    return true;
}

bool Image::IsOpaque() const
{
    if (!IsValid() || m_bpp == 8)
        return false;
    if (m_opaque)
        return true;
    return m_img.format() == QImage::Format_ARGB32 && allOpaque(m_img);
}

bool Image::AllOpaque(const QImage& image)
{
    return image.depth() == 32 && allOpaque(image);
}

bool Image::ConvertTo24Bit()
{
    if (!IsValid())
        return false;
    const int w = m_img.width();
    const int h = m_img.height();
    if (m_bpp == 8) {
        QImage out(w, h, QImage::Format_ARGB32);
        if (out.isNull())
            return false;
        const QImage src = m_img.convertToFormat(QImage::Format_Grayscale8);
        for (int y = 0; y < h; ++y) {
            const uint8_t* s = src.constScanLine(y);
            QRgb* d = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < w; ++x)
                d[x] = qRgb(s[x], s[x], s[x]);
        }
        m_img = out;
    } else if (!m_opaque || m_img.format() != QImage::Format_ARGB32) {
        if (m_img.format() != QImage::Format_ARGB32)
            m_img = alphaforms::Straight(m_img);
        if (m_img.isNull())
            return false;
        forceOpaque(m_img);
    }
    m_bpp = 24;
    m_opaque = true;
    return true;
}

bool Image::ConvertToGray()
{
    if (!IsValid())
        return false;
    if (m_bpp == 8)
        return true;
    const int w = m_img.width();
    const int h = m_img.height();
    QImage out = pixelmemory::NewZeroed(w, h, QImage::Format_Grayscale8);
    if (out.isNull())
        return false;
    const QImage src = alphaforms::Straight(m_img);
    uint8_t* outBits = out.bits();
    const int64_t outStride = out.bytesPerLine();
    filters::detail::ForBands(h, w, [&](int begin, int end) {
        for (int y = begin; y < end; ++y)
            filters::detail::GreyLevels(reinterpret_cast<const uint32_t*>(src.constScanLine(y)),
                                        outBits + outStride * y, w);
    });
    m_img = out;
    m_bpp = 8;
    m_opaque = false;
    return true;
}

int64_t Image::PayloadSize(int width, int height, int bpp)
{
    if (width <= 0 || height <= 0 || bpp <= 0)
        return -1;
    return rowBytes(width, bpp) * height + kPixelOffset + kTrailerSize;
}

int64_t Image::PayloadSizeFromHeader(const char* data, int64_t size)
{
    if (size < kPixelOffset)
        return -1;
    const int32_t width = readInt(data + 4);
    const int32_t height = readInt(data + 8);
    const uint16_t bpp = readWord(data + 14);
    const uint32_t compression = readDWord(data + 16);
    if (width <= 0 || height <= 0)
        return -1;
    if (compression != 0 && compression != 3)
        return -1;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return -1;
    if (int64_t(width) * height > kMaxPixels)
        return -1;
    return PayloadSize(width, height, bpp);
}

QByteArray Image::ToPayload() const
{
    if (!IsValid())
        return QByteArray();
    const int w = m_img.width();
    const int h = m_img.height();
    const int bpp = m_bpp;
    const int64_t stride = rowBytes(w, bpp);
    const int64_t pixelBytes = stride * h;
    QByteArray out;
    try {
        out = QByteArray(pixelBytes + kPixelOffset + kTrailerSize, '\0');
    } catch (const std::bad_alloc&) {
        return QByteArray();
    }
    char* p = out.data();
    writeDWord(p + 0, kHeaderSize);
    writeDWord(p + 4, static_cast<uint32_t>(w));
    writeDWord(p + 8, static_cast<uint32_t>(h));
    writeWord(p + 12, 1);
    writeWord(p + 14, static_cast<uint16_t>(bpp));
    // compression 0 and image size 0 stay as zero bytes
    writeDWord(p + 24, static_cast<uint32_t>(m_xPelsPerMeter));
    writeDWord(p + 28, static_cast<uint32_t>(m_yPelsPerMeter));
    // Colours used, important colours and the three masks are 0: masks only mean something for
    // 16-bit images, which are never written.

    const QImage src =
        bpp == 8 ? m_img.convertToFormat(QImage::Format_Grayscale8) : alphaforms::Straight(m_img);
    if (src.isNull())
        return QByteArray();
    for (int y = 0; y < h; ++y) {
        uint8_t* d = reinterpret_cast<uint8_t*>(p + kPixelOffset + (h - 1 - y) * stride);
        if (bpp == 8) {
            std::memcpy(d, src.constScanLine(y), w);
            continue;
        }
        const QRgb* s = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            *d++ = static_cast<uint8_t>(qBlue(s[x]));
            *d++ = static_cast<uint8_t>(qGreen(s[x]));
            *d++ = static_cast<uint8_t>(qRed(s[x]));
            if (bpp == 32)
                *d++ = static_cast<uint8_t>(qAlpha(s[x]));
        }
    }
    writeDWord(p + kPixelOffset + pixelBytes, static_cast<uint32_t>(m_xPos));
    writeDWord(p + kPixelOffset + pixelBytes + 4, static_cast<uint32_t>(m_yPos));
    return out;
}

bool Image::FromPayload(const QByteArray& payload)
{
    Destroy();
    const char* p = payload.constData();
    const int64_t size = PayloadSizeFromHeader(p, payload.size());
    if (size < 0 || payload.size() < size)
        return false;

    const int w = readInt(p + 4);
    const int h = readInt(p + 8);
    const int bpp = readWord(p + 14);
    const uint32_t compression = readDWord(p + 16);
    const int64_t stride = rowBytes(w, bpp);

    Image img;
    if (!img.Create(w, h, bpp <= 8 ? 8 : bpp == 32 ? 32 : 24))
        return false;

    // Only 16-bit pixels use the masks; without them the pixels are 5-5-5.
    const bool ownMasks = bpp == 16 && compression == 3;
    const MaskChannel red(ownMasks ? readDWord(p + 40) : 0x7C00);
    const MaskChannel green(ownMasks ? readDWord(p + 44) : 0x03E0);
    const MaskChannel blue(ownMasks ? readDWord(p + 48) : 0x001F);

    QImage& dst = img.m_img;
    if (bpp == 32) {
        // Stored bytes B, G, R, A are the image's own layout: rows are copied whole.
        uint8_t* bits = dst.bits();
        const int64_t dstStride = dst.bytesPerLine();
        filters::detail::ForBands(h, w, [&](int begin, int end) {
            for (int y = begin; y < end; ++y)
                std::memcpy(bits + dstStride * y, p + kPixelOffset + (h - 1 - y) * stride, size_t(w) * 4);
        });
    }
    for (int y = 0; y < h && bpp != 32; ++y) {
        const uint8_t* s = reinterpret_cast<const uint8_t*>(p + kPixelOffset + (h - 1 - y) * stride);
        uint8_t* grey = dst.scanLine(y);
        QRgb* rgb = reinterpret_cast<QRgb*>(dst.scanLine(y));
        switch (bpp) {
        case 1: // most significant bit first; the default palette is black and white
            for (int x = 0; x < w; ++x)
                grey[x] = (s[x >> 3] >> (7 - (x & 7)) & 1) ? 255 : 0;
            break;
        case 4: // high nibble first; the default palette is 16 even grey steps
            for (int x = 0; x < w; ++x)
                grey[x] = static_cast<uint8_t>(((s[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F) * 17);
            break;
        case 8:
            std::memcpy(grey, s, w);
            break;
        case 16:
            for (int x = 0; x < w; ++x) {
                const uint32_t v = readWord(reinterpret_cast<const char*>(s + 2 * x));
                rgb[x] = qRgb(red.value(v), green.value(v), blue.value(v));
            }
            break;
        case 24:
            for (int x = 0; x < w; ++x, s += 3)
                rgb[x] = qRgb(s[2], s[1], s[0]);
            break;
        }
    }
    const int64_t trailer = kPixelOffset + stride * h;
    img.m_xPelsPerMeter = readInt(p + 24);
    img.m_yPelsPerMeter = readInt(p + 28);
    img.m_xPos = readInt(p + trailer);
    img.m_yPos = readInt(p + trailer + 4);
    *this = img;
    return true;
}

namespace {

// A reader of the program's pictures.
void prepareReader(QImageReader& reader)
{
    // The program's designs keep crop rectangles against the pixels as stored, so orientation tags
    // are not applied (Qt does not apply them by default either).
    reader.setAutoTransform(false);
    // Qt's reader refuses images above its own allocation limit (process-wide); raise it once so
    // that it decodes anything up to the pixel limit at 4 bytes per pixel.
    static const bool limitRaised = [] {
        const int needed = static_cast<int>(Image::kMaxPixels * 4 / (1024 * 1024)) + 1;
        const int current = QImageReader::allocationLimit();
        if (current != 0 && current < needed)
            QImageReader::setAllocationLimit(needed);
        return true;
    }();
    Q_UNUSED(limitRaised);
}

// Opens a picture file for a reader, once the photo check has vouched for it (see pictureheader.h):
// only a regular file, of one of the formats the check reads, known by its content whatever its
// name, that the reader is set to. The reader never guesses a format by itself, and never reads
// what the check has not looked at: an SVG drawing that names other files, itself or a FIFO among
// them, or a GIF whose logical screen makes a canvas of gigabytes from a few bytes. The check
// reads the file through the descriptor the reader then reads, so both see the same file.
pictureheader::Picture openPicture(QFile& file, QImageReader& reader, const QString& path)
{
    if (!fspath::openRegular(file, path))
        return {};
    const pictureheader::Picture picture =
        pictureheader::CheckOpenFile(file.handle(), Image::kMaxPixels, pictureheader::Formats::Pictures);
    QByteArray format;
    switch (picture.format) {
    case pictureheader::Format::Jpeg:
        format = "jpeg";
        break;
    case pictureheader::Format::Png:
        format = "png";
        break;
    case pictureheader::Format::Bmp:
        format = "bmp";
        break;
    case pictureheader::Format::Gif:
        format = "gif";
        break;
    case pictureheader::Format::Ico:
        format = "ico";
        break;
    case pictureheader::Format::None:
        file.close();
        return {};
    }
    reader.setDevice(&file);
    reader.setFormat(format);
    reader.setAutoDetectImageFormat(false);
    prepareReader(reader);
    return picture;
}

// The size Qt's JPEG reader decodes a w x h picture at when it is asked for `asked`: the smallest
// of the decoder's scales m/8 that still covers it (at most the whole picture).
QSize jpegDecodedSize(QSize full, QSize asked)
{
    if (asked.isEmpty() || full.isEmpty())
        return full;
    const double f = std::min(double(full.width()) / asked.width(), double(full.height()) / asked.height());
    const int m = std::clamp(int(std::ceil(8 / f)), 1, 8);
    return QSize((full.width() * m + 7) / 8, (full.height() * m + 7) / 8);
}

} // namespace

pictureheader::Picture Image::OpenReader(QFile& file, QImageReader& reader, const QString& path)
{
    return openPicture(file, reader, path);
}

int64_t Image::DecodeBytes(const pictureheader::Picture& picture, QSize asked)
{
    const int64_t w = picture.width;
    const int64_t h = picture.height;
    switch (picture.format) {
    case pictureheader::Format::Jpeg: {
        // The picture at the scale decoded (grey at a byte per pixel), and one copy of it, resized
        // to the size asked or converted; the whole picture's coefficients when it comes in
        // several scans; rows of samples for each component; and the segments the reader keeps:
        // Exif, XMP and colour profiles as read and gathered into one growing array (four times
        // their size at its peak), comments as text in several forms (five times).
        const QSize decoded = jpegDecodedSize(QSize(picture.width, picture.height), asked);
        const int64_t pixels = int64_t(decoded.width()) * decoded.height() * (picture.grey ? 1 : 4);
        return 2 * pixels + picture.coefficientBytes + w * 256 + 4 * picture.applicationBytes +
               6 * picture.commentBytes;
    }
    case pictureheader::Format::Gif:
        // The canvas, the copy of the part under the picture that the reader may keep to restore,
        // and the converted picture.
        return 3 * w * h * 4;
    case pictureheader::Format::None:
        return 0;
    default:
        return decodebudget::ForPixels(w, h);
    }
}

bool Image::IsPictureFile(const QString& path)
{
    return bool(pictureheader::CheckFile(path, kMaxPixels));
}

Image::ScaledLoad Image::LoadScaled(const QString& path, const std::function<QSize(QSize)>& sizeFor,
                                    bool smooth, QSize* fullSize)
{
    Destroy();
    QFile file;
    QImageReader reader;
    const pictureheader::Picture picture = openPicture(file, reader, path);
    if (!picture)
        return ScaledLoad::Failed;
    const QSize full(picture.width, picture.height);
    if (fullSize)
        *fullSize = full;
    // Only JPEG pictures shrink while they are decoded; the caller's full-size path decodes the
    // others (a PNG one with the program's own decoder).
    if (picture.format != pictureheader::Format::Jpeg)
        return ScaledLoad::Unscaled;
    const QSize target = sizeFor(full);
    if (target.isEmpty() || target.width() >= full.width() || target.height() >= full.height())
        return ScaledLoad::Unscaled;
    // Smooth: the reader decodes at the smallest of the scales 1/8 .. 8/8 that is at least as large
    // and resizes smoothly to the target. Nearest: the decoded size is asked for whole, rounded down
    // so that the reader keeps that scale, and the picture is then stretched to the target.
    QSize decoded = target;
    if (!smooth) {
        for (int m = 1; m <= 8; ++m) {
            decoded = QSize(full.width() * m / 8, full.height() * m / 8);
            if (decoded.width() >= target.width() && decoded.height() >= target.height())
                break;
        }
    }
    const decodebudget::Reservation memory(DecodeBytes(picture, decoded));
    if (!memory.Granted())
        return ScaledLoad::Failed; // the work it was for has been stopped
    reader.setScaledSize(decoded);
    QImage img = reader.read();
    if (img.isNull())
        return ScaledLoad::Failed;
    if (img.format() == QImage::Format_RGB32 && img.reinterpretAsFormat(QImage::Format_ARGB32)) {
        forceOpaque(img);
        m_img = std::move(img);
        m_bpp = 24;
        m_opaque = true;
    } else {
        *this = FromQImage(img);
        if (!IsValid())
            return ScaledLoad::Failed;
    }
    m_xPelsPerMeter = m_img.dotsPerMeterX();
    m_yPelsPerMeter = m_img.dotsPerMeterY();
    if (m_img.size() != target) {
        const bool ok = smooth ? SmoothStretch(target.width(), target.height())
                               : Stretch(target.width(), target.height());
        if (!ok) {
            Destroy();
            return ScaledLoad::Failed;
        }
    }
    return ScaledLoad::Done;
}

bool Image::Load(const QString& path)
{
    return LoadCovering(path, QSize());
}

bool Image::LoadCovering(const QString& path, QSize atLeast, QSize* fullSize)
{
    Destroy();
    QFile file;
    QImageReader reader;
    const pictureheader::Picture picture = openPicture(file, reader, path);
    if (!picture)
        return false;
    const QSize full(picture.width, picture.height);
    if (fullSize)
        *fullSize = full;
    const bool jpeg = picture.format == pictureheader::Format::Jpeg;
    const bool png = picture.IsPng();
    QSize decoded = full;
    if (jpeg && !atLeast.isEmpty() && !ReferencePaths()) {
        // The decoder shrinks by m/8 while it decodes; only 1/8, 1/4 and 1/2 save time (the other
        // scales cost more than decoding whole). A scale that divides both sides exactly is one
        // the reader keeps as it is, without resizing its result once more.
        for (const int m : {1, 2, 4}) {
            if (full.width() * m % 8 != 0 || full.height() * m % 8 != 0)
                continue;
            const QSize scaled(full.width() * m / 8, full.height() * m / 8);
            if (scaled.width() >= atLeast.width() && scaled.height() >= atLeast.height()) {
                decoded = scaled;
                reader.setScaledSize(decoded);
                break;
            }
        }
    }
    // Every decode waits for its share of the decoding budget, what the check says it will hold,
    // and holds it while it is decoded and converted.
    const decodebudget::Reservation memory(DecodeBytes(picture, decoded));
    if (!memory.Granted())
        return false; // the work it was for has been stopped
    QImage img;
    // A colour JPEG photo is decoded straight into memory made for it (see pixelmemory.h); the
    // reader takes an image of its output's size and format as it is.
    if (jpeg && !picture.grey)
        img = pixelmemory::NewZeroed(decoded.width(), decoded.height(), QImage::Format_RGB32);
    if (png)
        img = pngscaled::DecodeWhole(file, kMaxPixels);
    else if (!reader.read(&img))
        return false;
    if (img.isNull() || int64_t(img.width()) * img.height() > kMaxPixels)
        return false;
    if (img.format() == QImage::Format_RGB32) {
        // Opaque pictures are taken over as they are, with no copy of the pixels. The JPEG reader
        // and the PNG decoder write RGB32 pixels with alpha 255; other readers' alpha bytes are set
        // here.
        if (!img.reinterpretAsFormat(QImage::Format_ARGB32))
            return false;
        if (!jpeg && !png)
            forceOpaque(img);
        m_xPelsPerMeter = img.dotsPerMeterX();
        m_yPelsPerMeter = img.dotsPerMeterY();
        m_img = std::move(img);
        m_bpp = 24;
        m_opaque = true;
        return true;
    }
    Image loaded = FromQImage(img);
    if (!loaded.IsValid())
        return false;
    loaded.m_xPelsPerMeter = img.dotsPerMeterX();
    loaded.m_yPelsPerMeter = img.dotsPerMeterY();
    *this = loaded;
    return true;
}

bool Image::Save(const QString& path, int quality, const std::function<bool(QByteArray&)>& encodedHook,
                 bool jpegBands, QString* writeError) const
{
    if (!IsValid())
        return false;
    QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    if (format == "jpg" || format == "jpe")
        format = "jpeg";
    else if (format == "tif")
        format = "tiff";
    if (format.isEmpty() || !QImageWriter::supportedImageFormats().contains(format))
        return false;
    const bool jpeg = format == "jpeg";

    QImage out;
    if (m_bpp == 8) {
        out = m_img.convertToFormat(QImage::Format_Grayscale8);
    } else if ((m_bpp == 24 || jpeg) && m_img.format() == QImage::Format_ARGB32 && IsOpaque()) {
        // Opaque pixels are written as they are (laid onto white they stay the same): the
        // writer reads them in place.
        out = QImage(m_img.constBits(), m_img.width(), m_img.height(), m_img.bytesPerLine(),
                     QImage::Format_RGB32);
        if (m_bpp == 24) {
            // As a conversion of the image would: its resolution, colour space and texts go along.
            out.setDotsPerMeterX(m_img.dotsPerMeterX());
            out.setDotsPerMeterY(m_img.dotsPerMeterY());
            out.setOffset(m_img.offset());
            out.setColorSpace(m_img.colorSpace());
            for (const QString& key : m_img.textKeys())
                out.setText(key, m_img.text(key));
        }
    } else if (m_bpp == 24) {
        // A 24-bit image has no alpha: it is dropped, not laid onto anything.
        out = alphaforms::Straight(m_img);
        if (out.isNull())
            return false;
        forceOpaque(out);
        out.reinterpretAsFormat(QImage::Format_RGB32);
    } else if (jpeg) {
        // JPEG has no alpha: lay the picture onto white.
        const QImage src = alphaforms::Straight(m_img);
        out = QImage(src.width(), src.height(), QImage::Format_RGB32);
        if (src.isNull() || out.isNull())
            return false;
        uint8_t* outBits = out.bits();
        const int64_t outStride = out.bytesPerLine();
        filters::detail::ForBands(src.height(), src.width(), [&](int begin, int end) {
            for (int y = begin; y < end; ++y) {
                const QRgb* s = reinterpret_cast<const QRgb*>(src.constScanLine(y));
                QRgb* d = reinterpret_cast<QRgb*>(outBits + outStride * y);
                for (int x = 0; x < src.width(); ++x) {
                    const int a = qAlpha(s[x]);
                    if (a == 255) {
                        d[x] = s[x];
                        continue;
                    }
                    auto over = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
                    d[x] = qRgb(over(qRed(s[x])), over(qGreen(s[x])), over(qBlue(s[x])));
                }
            }
        });
    } else {
        // Never premultiplied: the colour of partly transparent pixels must survive unchanged.
        out = alphaforms::Straight(m_img);
    }
    if (out.isNull())
        return false;
    if (m_xPelsPerMeter > 0)
        out.setDotsPerMeterX(m_xPelsPerMeter);
    if (m_yPelsPerMeter > 0)
        out.setDotsPerMeterY(m_yPelsPerMeter);

    // Encoded in memory first: some writers seek, and the file is then written in one checked go.
    QByteArray encoded;
    if (jpeg && jpegBands && out.format() == QImage::Format_RGB32) {
        if (!jpegstrips::Encode(out, quality, encoded))
            return false;
    } else {
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        if (jpeg)
            writer.setQuality(quality);
        if (!writer.write(out))
            return false;
    }
    if (encodedHook && !encodedHook(encoded))
        return false;
    return WriteFile(path, encoded, writeError);
}
