/*
 * Encodes a tall 32-bit picture as one baseline JPEG by cutting it into bands of kStripRows rows,
 * encoding each band as a file of its own on the thread pool, and splicing their coded data
 * together. Encode slices the bands and EncodeWhole writes each one with Qt's JPEG writer. Join
 * checks every band with parse and requires their headers to be identical apart from the height.
 * It then writes the first band's headers with the full height, a restart-interval segment, and
 * each band's coded data, with restart markers between bands. If any step fails, the picture is
 * encoded whole instead.
 */
#include "platform/jpegstrips.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>

#include <atomic>
#include <cstdint>

#include "platform/threadpool.h"

namespace jpegstrips {

namespace {

// Where the parts of one encoded band lie.
struct Layout {
    // Byte offsets into the band's file, left at -1 until parse finds the part.
    qsizetype sof = -1;       // the frame header's marker
    qsizetype sos = -1;       // the scan header's marker
    qsizetype dataBegin = -1; // the coded data, after the scan header
    qsizetype dataEnd = -1;   // the end-of-image marker closing the file
    int height = 0, width = 0;
    // MCU size in pixels: 8x8 unless an interleaved frame samples more, so 4:2:0 gives 16x16.
    int mcuWidth = 8, mcuHeight = 8;
};

int be16(const QByteArray& b, qsizetype at)
{
    // Big-endian 16-bit field; parse has already checked that both bytes lie inside the array.
    return (static_cast<uint8_t>(b[at]) << 8) | static_cast<uint8_t>(b[at + 1]);
}

// Reads the segments of a baseline JPEG up to its scan. False for anything else: progressive or
// lossless frames, a restart interval already set, several scans, cut bytes.
bool parse(const QByteArray& b, Layout& l)
{
    const qsizetype n = b.size();
    if (n < 4 || static_cast<uint8_t>(b[0]) != 0xFF || static_cast<uint8_t>(b[1]) != 0xD8)
        return false;
    int components = 0;
    qsizetype pos = 2;
    while (true) {
        if (pos + 4 > n || static_cast<uint8_t>(b[pos]) != 0xFF)
            return false;
        const uint8_t marker = static_cast<uint8_t>(b[pos + 1]);
        if (marker == 0xFF) { // fill byte
            ++pos;
            continue;
        }
        // The length counts its own two bytes but not the marker, so the next segment starts at
        // pos + 2 + length.
        const int length = be16(b, pos + 2);
        if (length < 2 || pos + 2 + length > n)
            return false;
        if (marker == 0xC0 || marker == 0xC1) {
            if (l.sof >= 0 || length < 8)
                return false;
            l.sof = pos;
            // Frame header layout: precision at pos+4, then height, width and component count;
            // each component's sampling byte (horizontal factor in the high nibble) sits at
            // pos+11+3c.
            l.height = be16(b, pos + 5);
            l.width = be16(b, pos + 7);
            components = static_cast<uint8_t>(b[pos + 9]);
            if (components < 1 || length != 8 + 3 * components)
                return false;
            int maxH = 1, maxV = 1;
            for (int c = 0; c < components; ++c) {
                const uint8_t hv = static_cast<uint8_t>(b[pos + 11 + 3 * c]);
                maxH = std::max(maxH, hv >> 4);
                maxV = std::max(maxV, hv & 15);
            }
            // One component is coded block by block, whatever its sampling says.
            if (components > 1) {
                l.mcuWidth = 8 * maxH;
                l.mcuHeight = 8 * maxV;
            }
        } else if ((marker >= 0xC2 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) ||
                   marker == 0xDD) {
            return false;
        } else if (marker == 0xDA) {
            // The scan must name as many components as the frame, so the coded data is a single
            // interleaved scan.
            if (l.sof < 0 || length < 3 || static_cast<uint8_t>(b[pos + 4]) != components)
                return false;
            l.sos = pos;
            l.dataBegin = pos + 2 + length;
            break;
        }
        pos += 2 + length;
    }
    if (n < l.dataBegin + 2 || static_cast<uint8_t>(b[n - 2]) != 0xFF || static_cast<uint8_t>(b[n - 1]) != 0xD9)
        return false;
    l.dataEnd = n - 2;
    // Bands must end on MCU boundaries; 128 rows hold exactly 8 rows of 16-row MCUs, for example.
    return kStripRows % l.mcuHeight == 0;
}

// The band's headers with its height left out, for comparing bands.
QByteArray headersWithoutHeight(const QByteArray& b, const Layout& l)
{
    QByteArray h = b.left(l.dataBegin);
    // Zeroing the two height bytes lets the shorter last band compare equal with the full ones.
    h[l.sof + 5] = 0;
    h[l.sof + 6] = 0;
    return h;
}

QImage band(const QImage& image, int y, int rows)
{
    // Shares the picture's rows without copying them. The metadata is copied so that every band's
    // writer emits the same header segments, which Join requires.
    QImage b(image.constBits() + image.bytesPerLine() * y, image.width(), rows, image.bytesPerLine(),
             image.format());
    b.setDotsPerMeterX(image.dotsPerMeterX());
    b.setDotsPerMeterY(image.dotsPerMeterY());
    b.setColorSpace(image.colorSpace());
    for (const QString& key : image.textKeys())
        b.setText(key, image.text(key));
    return b;
}

} // namespace

bool EncodeWhole(const QImage& image, int quality, QByteArray& jpeg)
{
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image))
        return false;
    // `jpeg` is changed only when the writer succeeds.
    jpeg = encoded;
    return true;
}

bool Join(const QList<QByteArray>& bands, int height, QByteArray& jpeg)
{
    if (bands.isEmpty() || height <= 0 || height > kMaxSide)
        return false;
    QList<Layout> layouts(bands.size());
    for (qsizetype i = 0; i < bands.size(); ++i) {
        if (!parse(bands[i], layouts[i]) || layouts[i].width != layouts[0].width)
            return false;
        const bool last = i + 1 == bands.size();
        if ((!last && layouts[i].height != kStripRows) || (last && layouts[i].height > kStripRows))
            return false;
    }
    // The heights must add up, e.g. 300 rows as bands of 128, 128 and 44.
    if (int64_t(kStripRows) * (bands.size() - 1) + layouts.last().height != height)
        return false;
    const QByteArray headers = headersWithoutHeight(bands[0], layouts[0]);
    for (qsizetype i = 1; i < bands.size(); ++i) {
        if (headersWithoutHeight(bands[i], layouts[i]) != headers)
            return false;
    }
    const Layout& first = layouts[0];
    const int64_t mcusPerRow = (first.width + first.mcuWidth - 1) / first.mcuWidth;
    // One restart interval covers one full band. A width of 1000 with 16-pixel MCUs gives 63 MCUs
    // per row; times 8 MCU rows, that is 504. The DRI field holds only 16 bits.
    const int64_t interval = mcusPerRow * (kStripRows / first.mcuHeight);
    if (interval > 65535)
        return false;

    qsizetype size = first.dataBegin + 6 + 2;
    for (qsizetype i = 0; i < bands.size(); ++i)
        size += layouts[i].dataEnd - layouts[i].dataBegin + 2;
    QByteArray out;
    out.reserve(size);
    // Copies the headers up to the scan header, patches in the total height, and inserts the DRI
    // segment before the scan header it governs.
    out.append(bands[0].constData(), first.sos);
    out[first.sof + 5] = static_cast<char>(height >> 8);
    out[first.sof + 6] = static_cast<char>(height & 0xFF);
    const char dri[6] = {char(0xFF), char(0xDD), 0, 4, static_cast<char>(interval >> 8),
                         static_cast<char>(interval & 0xFF)};
    out.append(dri, 6);
    out.append(bands[0].constData() + first.sos, first.dataBegin - first.sos);
    for (qsizetype i = 0; i < bands.size(); ++i) {
        if (i > 0) {
            out.append(char(0xFF));
            // Restart markers cycle through D0 to D7: the marker before band i is D0 + (i - 1) mod
            // 8, so band 9 gets D0 again.
            out.append(static_cast<char>(0xD0 + (i - 1) % 8));
        }
        out.append(bands[i].constData() + layouts[i].dataBegin, layouts[i].dataEnd - layouts[i].dataBegin);
    }
    out.append(char(0xFF));
    out.append(char(0xD9));
    jpeg = out;
    return true;
}

bool Encode(const QImage& image, int quality, QByteArray& jpeg)
{
    const int rows = image.height();
    // Bands of a taller picture would each be written, but joined into a file no decoder reads;
    // the writer refuses it whole.
    if (rows <= kStripRows || rows > kMaxSide || image.depth() != 32)
        return EncodeWhole(image, quality, jpeg);
    // Rounds up, so a final partial band is included.
    const int count = (rows + kStripRows - 1) / kStripRows;
    QList<QByteArray> bands(count);
    std::atomic<bool> failed = false;
    // Each call writes only its own entry of `bands`. The atomic flag lets bands that have not yet
    // started skip encoding once any band has failed.
    threads::Run(count, [&](int i) {
        const int y = i * kStripRows;
        if (!failed && !EncodeWhole(band(image, y, std::min(kStripRows, rows - y)), quality, bands[i]))
            failed = true;
    });
    if (!failed && Join(bands, rows, jpeg))
        return true;
    // When a band fails or Join rejects the writer's output, the band results are dropped and the
    // picture is encoded whole.
    return EncodeWhole(image, quality, jpeg);
}

} // namespace jpegstrips
