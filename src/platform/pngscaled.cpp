#include "platform/pngscaled.h"

#include <QIODevice>
#include <QtGlobal>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <stop_token>
#include <vector>

#include <png.h>

#include "platform/decodebudget.h"
#include "platform/pixelmemory.h"
#include "platform/threadpool.h"

namespace pngscaled {

namespace {

// Rows are decoded straight into QImage's 32-bit pixels, whose bytes are B, G, R, A in memory on
// the processors the program runs on.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "32-bit pixels are laid out as B, G, R, A");

constexpr png_uint_32 chunkName(const char (&name)[5])
{
    return png_uint_32(png_byte(name[0])) << 24 | png_uint_32(png_byte(name[1])) << 16 |
           png_uint_32(png_byte(name[2])) << 8 | png_uint_32(png_byte(name[3]));
}

png_uint_32 bigEndian32(const png_byte* p)
{
    return png_uint_32(p[0]) << 24 | png_uint_32(p[1]) << 16 | png_uint_32(p[2]) << 8 | p[3];
}

constexpr png_byte kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

// The file as libpng sees it: the signature and only the chunks that make the pixels. The others
// are skipped on the device (a seek in a file), so that a chunk claiming a gigabyte of text costs
// no memory and, in a file, no reading either.
struct Source {
    QIODevice* device = nullptr;
    png_byte head[8] = {};
    int headLeft = 0;      // bytes of the current chunk's length and name not yet handed over
    uint64_t bodyLeft = 8; // bytes of the signature, or of the current chunk's data and CRC, still to
                           // be read from the device and handed over
    bool first = true;     // no chunk read yet: the header must come first
    // The work the picture is read for: once it is stopped (its list closed) the read ends where it
    // is, so that closing a list never waits for the rest of a huge picture.
    std::stop_token stop = threads::CurrentPurpose().stop;
};

bool needed(png_uint_32 name)
{
    return name == chunkName("IHDR") || name == chunkName("PLTE") || name == chunkName("IDAT") ||
           name == chunkName("IEND") || name == chunkName("tRNS") || name == chunkName("pHYs");
}

// Reads chunk headers until one that libpng is to see, and makes it the current chunk.
void nextChunk(png_structp png, Source& s)
{
    for (;;) {
        png_byte head[8];
        if (s.device->read(reinterpret_cast<char*>(head), 8) != 8)
            png_error(png, "the file ends early");
        const png_uint_32 length = bigEndian32(head);
        if (length > PNG_UINT_31_MAX)
            png_error(png, "a chunk length out of range");
        for (int i = 4; i < 8; ++i)
            if (!((head[i] >= 'A' && head[i] <= 'Z') || (head[i] >= 'a' && head[i] <= 'z')))
                png_error(png, "a chunk name that is not one");
        const png_uint_32 name = bigEndian32(head + 4);
        if (s.first && name != chunkName("IHDR"))
            png_error(png, "no header first");
        s.first = false;
        if (needed(name)) {
            std::memcpy(s.head, head, 8);
            s.headLeft = 8;
            s.bodyLeft = uint64_t(length) + 4;
            return;
        }
        // A critical chunk that is not understood means pixels that cannot be made.
        if (!(head[4] & 0x20))
            png_error(png, "an unknown critical chunk");
        const qint64 skip = qint64(length) + 4;
        if (s.device->skip(skip) != skip)
            png_error(png, "the file ends early");
    }
}

void readFromSource(png_structp png, png_bytep data, png_size_t length)
{
    Source& s = *static_cast<Source*>(png_get_io_ptr(png));
    if (s.stop.stop_requested())
        png_error(png, "the picture is no longer wanted");
    while (length > 0) {
        if (s.headLeft == 0 && s.bodyLeft == 0)
            nextChunk(png, s);
        if (s.headLeft > 0) {
            const size_t n = std::min<size_t>(length, size_t(s.headLeft));
            std::memcpy(data, s.head + (8 - s.headLeft), n);
            s.headLeft -= static_cast<int>(n);
            data += n;
            length -= n;
            continue;
        }
        const auto n = static_cast<qint64>(std::min<uint64_t>(length, s.bodyLeft));
        if (s.device->read(reinterpret_cast<char*>(data), n) != n)
            png_error(png, "the file ends early");
        s.bodyLeft -= uint64_t(n);
        data += n;
        length -= size_t(n);
    }
}

void ignoreWarning(png_structp, png_const_charp) {}

// A damaged file is the caller's to report: no message, straight back to the decoder.
[[noreturn]] void stopOnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// One decoding of one file. Every call into libpng that can fail is made from a member that sets
// the return point for libpng's errors itself and holds nothing that needs destroying, so that the
// jump back skips no destructor; what outlives a call lives in this object or in the caller.
class Reader {
public:
    explicit Reader(QIODevice& device)
    {
        m_source.device = &device;
        m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, stopOnError, ignoreWarning);
        if (m_png)
            m_info = png_create_info_struct(m_png);
    }
    ~Reader() { png_destroy_read_struct(&m_png, m_info ? &m_info : nullptr, nullptr); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Reads the chunks up to the image data; false for a damaged file.
    bool ReadHeader()
    {
        if (!m_png || !m_info)
            return false;
        if (setjmp(png_jmpbuf(m_png)) != 0)
            return false;
        png_set_read_fn(m_png, &m_source, readFromSource);
        png_read_info(m_png, m_info);
        m_width = png_get_image_width(m_png, m_info);
        m_height = png_get_image_height(m_png, m_info);
        m_colour = png_get_color_type(m_png, m_info);
        m_depth = png_get_bit_depth(m_png, m_info);
        m_interlaced = png_get_interlace_type(m_png, m_info) != PNG_INTERLACE_NONE;
        m_transparency = png_get_valid(m_png, m_info, PNG_INFO_tRNS) != 0;
        png_bytep alphas = nullptr;
        int alphaCount = 0;
        png_colorp palette = nullptr;
        int paletteCount = 0;
        if (m_colour == PNG_COLOR_TYPE_PALETTE) {
            if (m_transparency)
                png_get_tRNS(m_png, m_info, &alphas, &alphaCount, nullptr);
            png_get_PLTE(m_png, m_info, &palette, &paletteCount);
        }
        // A palette whose transparency leaves every entry opaque has no alpha.
        m_alpha =
            (m_colour & PNG_COLOR_MASK_ALPHA) != 0 || (m_transparency && m_colour != PNG_COLOR_TYPE_PALETTE);
        for (int i = 0; alphas && i < alphaCount; ++i)
            m_alpha = m_alpha || alphas[i] != 255;
        // Grey pictures of 8 and 16 bits are 8-bit images; so is a palette that is the grey ramp
        // itself (entry i the grey i), each pixel's index its grey. Grey of fewer bits is 24-bit.
        m_grey = false;
        if (!m_alpha && m_colour == PNG_COLOR_TYPE_GRAY)
            m_grey = m_depth >= 8;
        if (!m_alpha && m_colour == PNG_COLOR_TYPE_PALETTE && m_depth >= 2 && palette) {
            m_grey = true;
            for (int i = 0; i < paletteCount; ++i)
                m_grey = m_grey && palette[i].red == i && palette[i].green == i && palette[i].blue == i;
        }
        png_uint_32 xRes = 0, yRes = 0;
        int unit = 0;
        if (png_get_pHYs(m_png, m_info, &xRes, &yRes, &unit) && unit == PNG_RESOLUTION_METER) {
            m_dotsPerMeter = QSize(static_cast<int>(std::min<png_uint_32>(xRes, INT32_MAX)),
                                   static_cast<int>(std::min<png_uint_32>(yRes, INT32_MAX)));
        }
        return true;
    }

    QSize Size() const
    {
        return QSize(static_cast<int>(std::min<png_uint_32>(m_width, INT32_MAX)),
                     static_cast<int>(std::min<png_uint_32>(m_height, INT32_MAX)));
    }
    bool Fits(int64_t maxPixels) const
    {
        return m_width > 0 && m_height > 0 && int64_t(m_width) * m_height <= maxPixels;
    }
    bool Interlaced() const { return m_interlaced; }
    bool Alpha() const { return m_alpha; }
    bool Grey() const { return m_grey; }
    QSize DotsPerMeter() const { return m_dotsPerMeter; }

    // Sets the rows' form: one grey byte per pixel (only for Grey()) or the 32-bit pixel's bytes
    // B, G, R, A (255 without alpha). Every 16-bit channel becomes (v x 255 + 32767) / 65535, which
    // is v / 257 rounded, as Qt narrows 16-bit pixels.
    bool Begin(bool grey)
    {
        if (setjmp(png_jmpbuf(m_png)) != 0)
            return false;
        if (grey) {
            if (m_colour == PNG_COLOR_TYPE_PALETTE && m_depth < 8)
                png_set_packing(m_png);
        } else {
            if (m_colour == PNG_COLOR_TYPE_PALETTE)
                png_set_palette_to_rgb(m_png);
            if (m_colour == PNG_COLOR_TYPE_GRAY && m_depth < 8)
                png_set_expand_gray_1_2_4_to_8(m_png);
            // The colour key is matched before the 16-bit channels are narrowed, on all 16 bits.
            if (m_transparency)
                png_set_tRNS_to_alpha(m_png);
            if (m_colour == PNG_COLOR_TYPE_GRAY || m_colour == PNG_COLOR_TYPE_GRAY_ALPHA)
                png_set_gray_to_rgb(m_png);
            png_set_bgr(m_png);
            png_set_filler(m_png, 0xFF, PNG_FILLER_AFTER);
        }
        if (m_depth == 16)
            png_set_scale_16(m_png);
        m_passes = png_set_interlace_handling(m_png);
        png_read_update_info(m_png, m_info);
        return png_get_rowbytes(m_png, m_info) == png_size_t(m_width) * (grey ? 1 : 4);
    }

    // Decodes every pass into the image, whose rows take the form Begin set.
    bool ReadInto(QImage& image)
    {
        if (setjmp(png_jmpbuf(m_png)) != 0)
            return false;
        uint8_t* const bits = image.bits();
        const qsizetype stride = image.bytesPerLine();
        for (int pass = 0; pass < m_passes; ++pass)
            for (png_uint_32 y = 0; y < m_height; ++y)
                png_read_row(m_png, bits + stride * qsizetype(y), nullptr);
        return true;
    }

    // Decodes the rows of a file that is not interlaced one by one into `row`, handing each to
    // `take` (which calls nothing of libpng's).
    template <class Take> bool ReadRows(png_bytep row, Take& take)
    {
        if (setjmp(png_jmpbuf(m_png)) != 0)
            return false;
        for (png_uint_32 y = 0; y < m_height; ++y) {
            png_read_row(m_png, row, nullptr);
            take(row, y);
        }
        return true;
    }

    // Reads on to the end chunk: a file cut short after its rows is damaged too.
    bool End()
    {
        if (setjmp(png_jmpbuf(m_png)) != 0)
            return false;
        png_read_end(m_png, m_info);
        return true;
    }

private:
    Source m_source;
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
    png_uint_32 m_width = 0;
    png_uint_32 m_height = 0;
    int m_colour = 0;
    int m_depth = 0;
    int m_passes = 1;
    bool m_interlaced = false;
    bool m_transparency = false;
    bool m_alpha = false;
    bool m_grey = false;
    QSize m_dotsPerMeter;
};

// Sums of one row of the result, per result column: colour weighted by alpha, alpha, and the
// number of pixels.
struct Sums {
    uint64_t r = 0, g = 0, b = 0, a = 0, n = 0;
};

// Gathers rows of B, G, R, A pixels of the full picture into the reduced one: file column x falls
// on result column x * tw / width, file row y on result row y * th / height.
class Reducer {
public:
    Reducer(QImage& out, png_uint_32 width, png_uint_32 height) : m_out(out), m_height(height)
    {
        // Result column tx takes the run from ceil(tx * width / tw) up to the next one's start.
        const int tw = out.width();
        m_start.resize(size_t(tw) + 1);
        for (int tx = 0; tx <= tw; ++tx)
            m_start[tx] = static_cast<png_uint_32>((uint64_t(tx) * width + tw - 1) / tw);
        m_sums.assign(size_t(tw), Sums());
    }

    void Add(const png_byte* row, png_uint_32 y)
    {
        const int ty = static_cast<int>(int64_t(y) * m_out.height() / m_height);
        if (ty != m_current) {
            Flush();
            m_sums.assign(m_sums.size(), Sums());
            m_current = ty;
        }
        // Each run is summed in registers and added to its column once.
        const png_byte* p = row;
        const png_uint_32* start = m_start.data();
        Sums* sums = m_sums.data();
        const int tw = m_out.width();
        for (int tx = 0; tx < tw; ++tx) {
            const png_byte* const end = row + size_t(start[tx + 1]) * 4;
            uint64_t r = 0, g = 0, b = 0, a = 0;
            for (; p < end; p += 4) {
                const unsigned alphaOf = p[3];
                b += p[0] * alphaOf;
                g += p[1] * alphaOf;
                r += p[2] * alphaOf;
                a += alphaOf;
            }
            Sums& s = sums[tx];
            s.r += r;
            s.g += g;
            s.b += b;
            s.a += a;
            s.n += start[tx + 1] - start[tx];
        }
    }

    void Flush()
    {
        auto* dest = reinterpret_cast<QRgb*>(m_out.scanLine(m_current));
        for (int x = 0; x < m_out.width(); ++x) {
            const Sums& s = m_sums[x];
            const uint64_t n = std::max<uint64_t>(1, s.n);
            const uint64_t a = s.a;
            if (a == 0) {
                dest[x] = 0;
                continue;
            }
            const auto mean = [&](uint64_t sum) { return static_cast<int>((sum + a / 2) / a); };
            dest[x] = qRgba(mean(s.r), mean(s.g), mean(s.b), static_cast<int>((a + n / 2) / n));
        }
    }

private:
    QImage& m_out;
    png_uint_32 m_height;
    std::vector<png_uint_32> m_start; // first file column of each result column, and the width
    std::vector<Sums> m_sums;
    int m_current = 0;
};

// Where the PNG at the device's position starts, relative to it: 0 for a PNG file. Icon and
// cursor files keep their pictures, large ones often as PNG files, behind a directory; Qt's
// reader shows the first, and decodes a PNG one with its own PNG reader: such a picture is read
// here instead. -1 for anything else. Nothing is consumed.
qint64 pngStart(QIODevice& device)
{
    const QByteArray head = device.peek(22);
    if (head.size() >= 8 && std::memcmp(head.constData(), kSignature, 8) == 0)
        return 0;
    // The icon directory: 0, type 1 (icon) or 2 (cursor), the number of pictures, then 16 bytes
    // for each, the first picture's offset in its last four.
    const auto* p = reinterpret_cast<const png_byte*>(head.constData());
    if (head.size() < 22 || device.isSequential() || p[0] != 0 || p[1] != 0 || (p[2] != 1 && p[2] != 2) ||
        p[3] != 0 || (p[4] == 0 && p[5] == 0))
        return -1;
    const qint64 offset = qint64(p[18]) | qint64(p[19]) << 8 | qint64(p[20]) << 16 | qint64(p[21]) << 24;
    const qint64 at = device.pos();
    if (offset < 22 || !device.seek(at + offset))
        return -1;
    const QByteArray signature = device.peek(8);
    device.seek(at);
    return signature.size() == 8 && std::memcmp(signature.constData(), kSignature, 8) == 0 ? offset : -1;
}

// Moves the device to the PNG's start (see pngStart); false when there is none.
bool toPng(QIODevice& device)
{
    const qint64 start = pngStart(device);
    return start == 0 || (start > 0 && device.seek(device.pos() + start));
}

} // namespace

bool IsPng(QIODevice& device)
{
    return pngStart(device) >= 0;
}

QSize PeekSize(QIODevice& device)
{
    const qint64 start = pngStart(device);
    if (start < 0)
        return QSize();
    // The header chunk comes first: its length (13), name, width and height.
    QByteArray head;
    if (start == 0) {
        head = device.peek(24);
    } else {
        const qint64 at = device.pos();
        if (device.seek(at + start))
            head = device.peek(24);
        device.seek(at);
    }
    if (head.size() != 24)
        return QSize();
    const auto* p = reinterpret_cast<const png_byte*>(head.constData());
    if (bigEndian32(p + 8) != 13 || bigEndian32(p + 12) != chunkName("IHDR"))
        return QSize();
    const png_uint_32 w = bigEndian32(p + 16);
    const png_uint_32 h = bigEndian32(p + 20);
    if (w == 0 || h == 0 || w > PNG_UINT_31_MAX || h > PNG_UINT_31_MAX)
        return QSize();
    return QSize(static_cast<int>(w), static_cast<int>(h));
}

QImage Decode(QIODevice& device, const std::function<QSize(QSize)>& sizeFor, int64_t maxPixels,
              QSize* fullSize)
{
    if (!toPng(device))
        return QImage();
    Reader reader(device);
    if (!reader.ReadHeader())
        return QImage();
    const QSize full = reader.Size();
    if (fullSize)
        *fullSize = full;
    if (!reader.Fits(maxPixels))
        return QImage();
    QSize target = sizeFor(full);
    target =
        QSize(std::clamp(target.width(), 1, full.width()), std::clamp(target.height(), 1, full.height()));
    const QImage::Format format = reader.Alpha() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    // Each pass of an interlaced file brings pixels of every part of the picture: it is gathered
    // whole, and counts against the budget of whole decodes while it is.
    std::unique_ptr<decodebudget::Reservation> memory;
    if (reader.Interlaced()) {
        memory =
            std::make_unique<decodebudget::Reservation>(decodebudget::ForPixels(full.width(), full.height()));
        if (!memory->Granted())
            return QImage(); // the work it was for has been stopped
    }
    if (target == full) {
        // At full size each pixel is the file's own, transparent ones keeping their colour.
        QImage out = pixelmemory::NewZeroed(full.width(), full.height(), format);
        if (out.isNull() || !reader.Begin(false) || !reader.ReadInto(out) || !reader.End())
            return QImage();
        return out;
    }
    QImage out(target, format);
    if (out.isNull() || !reader.Begin(false))
        return QImage();
    Reducer reducer(out, png_uint_32(full.width()), png_uint_32(full.height()));
    if (reader.Interlaced()) {
        QImage whole = pixelmemory::NewZeroed(full.width(), full.height(), QImage::Format_ARGB32);
        if (whole.isNull() || !reader.ReadInto(whole) || !reader.End())
            return QImage();
        for (int y = 0; y < full.height(); ++y)
            reducer.Add(whole.constScanLine(y), png_uint_32(y));
    } else {
        std::vector<png_byte> row(size_t(full.width()) * 4);
        auto take = [&reducer](const png_byte* r, png_uint_32 y) { reducer.Add(r, y); };
        if (!reader.ReadRows(row.data(), take) || !reader.End())
            return QImage();
    }
    reducer.Flush();
    return out;
}

QImage DecodeWhole(QIODevice& device, int64_t maxPixels)
{
    if (!toPng(device))
        return QImage();
    Reader reader(device);
    if (!reader.ReadHeader() || !reader.Fits(maxPixels))
        return QImage();
    const bool grey = reader.Grey();
    const QSize full = reader.Size();
    QImage out = pixelmemory::NewZeroed(full.width(), full.height(),
                                        grey             ? QImage::Format_Grayscale8
                                        : reader.Alpha() ? QImage::Format_ARGB32
                                                         : QImage::Format_RGB32);
    if (out.isNull() || !reader.Begin(grey) || !reader.ReadInto(out) || !reader.End())
        return QImage();
    const QSize dpm = reader.DotsPerMeter();
    if (dpm.width() > 0)
        out.setDotsPerMeterX(dpm.width());
    if (dpm.height() > 0)
        out.setDotsPerMeterY(dpm.height());
    return out;
}

} // namespace pngscaled
