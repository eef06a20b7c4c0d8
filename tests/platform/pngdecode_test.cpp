// PNG files read by the program's own decoder, through every way the platform reads a picture:
// the pixels of every colour type and bit depth with their transparency, interlaced or not, against
// values worked out from the file's samples; the logical depths the image class gives them; the
// chunks beside the pixels, which are stepped over whatever they claim; damaged files; and the
// memory that a file with a huge text chunk costs.
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "platform/image.h"
#include "platform/pngscaled.h"
#include "support/pngfiles.h"

using pngfiles::Picture;

namespace {

// Hands the bytes to pngscaled::Decode through a read-only QBuffer. sizeFor is given the file's
// size and returns the size wanted, and full, when given, receives the file's own size. maxPixels
// defaults to the image class's limit; the damaged-file test lowers it to one pixel under the
// picture's size.
QImage decodeAt(const QByteArray& bytes, const std::function<QSize(QSize)>& sizeFor, QSize* full = nullptr,
                int64_t maxPixels = Image::kMaxPixels)
{
    // The buffer is a local that lives only for this call, and it is opened before Decode reads
    // from it; the decoded QImage is returned by value.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return pngscaled::Decode(buffer, sizeFor, maxPixels, full);
}

// Does the same through DecodeWhole, which takes no target size and no place for the full size.
QImage decodeWhole(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return pngscaled::DecodeWhole(buffer, Image::kMaxPixels);
}

// Returns an empty path when the file cannot be opened or not all bytes are written, so callers
// can assert on isEmpty(). Each test reuses one name, so every call overwrites the previous file.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return path;
}

// What a file's pixel is: its samples at 8 bits (16-bit ones v x 255 / 65535 rounded, fewer bits
// spread over 0 .. 255), the palette's entry, and alpha 0 where a transparent colour matches all
// of the pixel's samples.
struct Meaning {
    // One ARGB value per PLTE entry. The alpha comes from tRNS, or is 255 for entries past tRNS's
    // end or when there is no tRNS.
    std::vector<QRgb> palette;                // with the tRNS alphas
    // Set only by keyed(). It holds raw samples at the file's depth, so it is compared before any
    // scaling to 8 bits.
    std::optional<std::vector<uint16_t>> key; // the transparent grey or RGB, as stored
};

// Scales one sample to 0 .. 255 the way expected() needs. For example, 0x1234 at 16 bits gives
// (4660 x 255 + 32767) / 65535 = 18.
int to8(uint16_t v, int depth)
{
    // Adding 32767, about half of 65535, makes the division round to nearest rather than down.
    if (depth == 16)
        return (v * 255 + 32767) / 65535;
    if (depth == 8)
        return v;
    // For 1, 2 and 4 bits, 255 is divisible by 1, 3 and 15, so the spread is exact: 2 at 2 bits
    // gives 510 / 3 = 170.
    return v * 255 / ((1 << depth) - 1);
}

// Works out the ARGB a reader gives for pixel (x, y), using the PNG colour types 0 grey, 2 RGB, 3
// palette, 4 grey with alpha and 6 RGBA.
QRgb expected(const Picture& p, const Meaning& m, int x, int y)
{
    const auto s = [&](int c) { return p.Sample(x, y, c); };
    const auto e = [&](int c) { return to8(s(c), p.depth); };
    // A pixel is keyed only if every one of its samples equals the key. The loop condition stops
    // at the first sample that differs, and leaves keyed false when there is no key.
    bool keyed = m.key.has_value();
    for (int c = 0; keyed && c < p.Channels(); ++c)
        keyed = s(c) == (*m.key)[size_t(c)];
    // The key's alpha is used only by grey and RGB. Types 4 and 6 take alpha from their own
    // samples, and the palette type takes it from its entry.
    const int alpha = keyed ? 0 : 255;
    switch (p.colourType) {
    case 0:
        return qRgba(e(0), e(0), e(0), alpha);
    case 2:
        return qRgba(e(0), e(1), e(2), alpha);
    case 3:
        // The sample is an index, not a level, so it is used unscaled; picture() keeps it below
        // the palette's size.
        return m.palette[s(0)];
    case 4:
        return qRgba(e(0), e(0), e(0), e(1));
    default:
        return qRgba(e(0), e(1), e(2), e(3));
    }
}

// An 11 x 7 picture (odd sizes: partial bytes of packed samples, passes of every size) whose
// samples run over the whole range of the depth.
Picture picture(int colourType, int depth, int paletteSize = 0)
{
    Picture p;
    p.width = 11;
    p.height = 7;
    p.depth = depth;
    p.colourType = colourType;
    // For the palette type the range is the palette's size, so every index hits an entry;
    // otherwise it is 2^depth, at most 65536 at 16 bits, so every value fits in uint16_t.
    const uint32_t range = colourType == 3 ? uint32_t(paletteSize) : 1u << depth;
    // Samples are stored row by row with the channel innermost, the same layout setPixel indexes.
    // The product and XOR mix x, y and channel so that values spread over the range after the
    // modulo.
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            for (int c = 0; c < p.Channels(); ++c)
                p.samples.push_back(static_cast<uint16_t>(
                    (uint32_t(x) * 2654435761u ^ uint32_t(y * 40503 + c * 977)) % range));
    return p;
}

// Overwrites all Channels() samples of one pixel at (y x width + x) x channels + c; samples must
// hold at least that many values.
void setPixel(Picture& p, int x, int y, std::vector<uint16_t> samples)
{
    for (int c = 0; c < p.Channels(); ++c)
        p.samples[(size_t(y) * p.width + x) * p.Channels() + c] = samples[size_t(c)];
}

// A transparent colour of one pixel, (3, 2); the others differ from it. For 16 bits, the pixels
// at (0, 0) and (1, 0) differ from it only in the low and only in the high byte of a sample.
QByteArray keyed(Picture& p, const std::vector<uint16_t>& key, Meaning& m)
{
    // First flips the low bit of the first sample of any pixel whose first sample equals the
    // key's. A pixel can then match only where it is set below. XOR 1 stays within the depth, so 2
    // at 2 bits becomes 3 and 77 becomes 76.
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.Sample(x, y, 0) == key[0])
                p.samples[(size_t(y) * p.width + x) * p.Channels()] ^= 1;
    // Set after the loop, so the flip cannot undo it.
    setPixel(p, 3, 2, key);
    // The two 16-bit pixels differ from the key in the last sample only, by 0x0001 or 0x0100. A
    // reader that compares only one byte of each sample would make one of them transparent too,
    // and the count of one transparent pixel would fail.
    if (p.depth == 16) {
        std::vector<uint16_t> low = key, high = key;
        low.back() ^= 0x0001;
        high.back() ^= 0x0100;
        setPixel(p, 0, 0, low);
        setPixel(p, 1, 0, high);
    }
    m.key = key;
    QByteArray data;
    // tRNS stores each key sample as two big-endian bytes at every depth, so 77 becomes 0x00 0x4D
    // and 0x1234 becomes 0x12 0x34.
    for (const uint16_t v : key)
        data += char(v >> 8), data += char(v & 0xFF);
    return pngfiles::chunk("tRNS", data);
}

// Builds PLTE, and tRNS when alphas is not empty, and fills the expected palette to match. Entry 2
// of a non-ramp palette is (194, 69, 253); in a ramp, entry i is grey i.
QByteArray paletteChunks(int size, bool greyRamp, const std::vector<int>& alphas, Meaning& m)
{
    QByteArray plte, trns;
    for (int i = 0; i < size; ++i) {
        const int r = greyRamp ? i : (i * 97) % 256, g = greyRamp ? i : (i * 31 + 7) % 256,
                  b = greyRamp ? i : 255 - i;
        plte += char(r), plte += char(g), plte += char(b);
        // Entries beyond the given alphas are opaque, as they are in a file whose tRNS is shorter
        // than its palette.
        const int a = i < int(alphas.size()) ? alphas[size_t(i)] : 255;
        m.palette.push_back(qRgba(r, g, b, a));
    }
    for (const int a : alphas)
        trns += char(a);
    return pngfiles::chunk("PLTE", plte) + (alphas.empty() ? QByteArray() : pngfiles::chunk("tRNS", trns));
}

struct Case {
    const char* what;
    Picture picture;
    QByteArray chunks; // between the header and the pixels
    Meaning meaning;
    // Grey below 8 bits is expected at 24, and grey at 8 and 16 bits at 8, as listed in cases().
    int bits;        // the image class's depth: 8 grey, 24 opaque, 32 with alpha
    bool asQtReadIt; // Qt's reader gave these pixels and depth too
};

std::vector<Case> cases()
{
    std::vector<Case> list;
    // Plain cases carry no chunks besides the pixels, so their expected pixels come from the
    // samples alone.
    const auto add = [&](const char* what, int type, int depth, int bits, bool asQt) {
        list.push_back(Case{what, picture(type, depth), QByteArray(), Meaning(), bits, asQt});
    };
    add("grey, 1 bit", 0, 1, 24, true);
    add("grey, 2 bits", 0, 2, 24, true);
    add("grey, 4 bits", 0, 4, 24, true);
    add("grey, 8 bits", 0, 8, 8, true);
    add("grey, 16 bits", 0, 16, 8, true);
    add("RGB, 8 bits", 2, 8, 24, true);
    add("RGB, 16 bits", 2, 16, 24, true);
    add("grey and alpha, 8 bits", 4, 8, 32, true);
    add("grey and alpha, 16 bits", 4, 16, 32, true);
    add("RGBA, 8 bits", 6, 8, 32, true);
    add("RGBA, 16 bits", 6, 16, 32, true);
    const auto palette = [&](const char* what, int depth, int size, bool ramp, std::vector<int> alphas,
                             int bits, bool asQt) {
        Case c{what, picture(3, depth, size), QByteArray(), Meaning(), bits, asQt};
        c.chunks = paletteChunks(size, ramp, alphas, c.meaning);
        list.push_back(c);
    };
    palette("palette, 1 bit", 1, 2, false, {}, 24, true);
    palette("palette, 2 bits", 2, 4, false, {}, 24, true);
    palette("palette, 4 bits", 4, 13, false, {}, 24, true);
    palette("palette, 8 bits", 8, 200, false, {}, 24, true);
    palette("palette of the grey ramp, 8 bits", 8, 256, true, {}, 8, true);
    palette("palette of the grey ramp, 2 bits", 2, 4, true, {}, 8, true);
    // A palette whose tRNS lists any alpha under 255 is expected with alpha at 32 bits. One that
    // lists only 255s stays at 24, and a grey ramp with one transparent entry leaves 8 for 32.
    palette("palette, transparent entries", 8, 30, false, {0, 128, 255, 7}, 32, true);
    palette("palette, 1 bit, a transparent entry", 1, 2, false, {40}, 32, true);
    palette("palette, transparency all opaque", 4, 16, false, {255, 255}, 24, true);
    palette("palette of the grey ramp, a transparent entry", 8, 256, true, {255, 0}, 32, true);
    // Every keyed case is expected at 32 bits. Only the 8-bit RGB key is also compared with Qt's
    // reader.
    const auto key = [&](const char* what, int type, int depth, std::vector<uint16_t> k, bool asQt) {
        Case c{what, picture(type, depth), QByteArray(), Meaning(), 32, asQt};
        c.chunks = keyed(c.picture, k, c.meaning);
        list.push_back(c);
    };
    key("grey, 2 bits, transparent colour", 0, 2, {2}, false);
    key("grey, 8 bits, transparent colour", 0, 8, {77}, false);
    key("grey, 16 bits, transparent colour", 0, 16, {0x1234}, false);
    key("RGB, 8 bits, transparent colour", 2, 8, {10, 20, 30}, true);
    key("RGB, 16 bits, transparent colour", 2, 16, {0x1234, 0x5678, 0x9ABC}, false);
    return list;
}

// The image's pixel as non-premultiplied ARGB (grey replicated, opaque).
QRgb pixelOf(const QImage& image, int x, int y)
{
    // A grey image is read from its scanline and returned opaque, which matches expected() for an
    // unkeyed grey pixel.
    if (image.format() == QImage::Format_Grayscale8) {
        const int g = image.constScanLine(y)[x];
        return qRgb(g, g, g);
    }
    return image.pixel(x, y);
}

// Counts pixels with alpha 0; a grey image always counts 0, since pixelOf makes it opaque.
int transparentCount(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(pixelOf(image, x, y)) == 0;
    return n;
}

} // namespace

// Each case is written plain and interlaced and read by each reader. Every reader's picture must
// match the samples pixel for pixel and keep the logical depth given for the case.
TEST(PngDecode, EveryKindOfFileReadsItsSamplesAndTransparencyInEveryReader)
{
    QTemporaryDir dir;
    for (const Case& c : cases()) {
        for (const bool interlaced : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (interlaced ? ", interlaced" : ""));
            const Picture& p = c.picture;
            const QByteArray bytes = pngfiles::file(p, interlaced, c.chunks);
            const QString path = writeFile(dir, QStringLiteral("p.png"), bytes);
            ASSERT_FALSE(path.isEmpty());

            // Each reader's picture at full size, 32-bit for the comparison.
            std::vector<std::pair<const char*, QImage>> read;
            QSize full;
            // The identity size function asks for the picture at full size, and full must then be
            // the file's 11 x 7.
            read.emplace_back("reduced-size decoder", decodeAt(
                                                          bytes, [](QSize s) { return s; }, &full));
            EXPECT_EQ(full, QSize(p.width, p.height));
            const QImage whole = decodeWhole(bytes);
            // The whole decoder's format follows the case's depth: 8 gives Grayscale8, 24 RGB32,
            // 32 ARGB32.
            EXPECT_EQ(whole.format(), c.bits == 8    ? QImage::Format_Grayscale8
                                      : c.bits == 24 ? QImage::Format_RGB32
                                                     : QImage::Format_ARGB32);
            read.emplace_back("whole decoder", whole);
            Image loaded;
            EXPECT_TRUE(loaded.Load(path));
            EXPECT_EQ(loaded.ColorBits(), c.bits);
            read.emplace_back("Image::Load", loaded.qimage());
            Image covering;
            QSize announced;
            // Asked to cover 2 x 2, it still announces the file's size. Its image goes through the
            // same full-size pixel check as the others below.
            EXPECT_TRUE(covering.LoadCovering(path, QSize(2, 2), &announced));
            EXPECT_EQ(announced, QSize(p.width, p.height));
            EXPECT_EQ(covering.ColorBits(), c.bits);
            read.emplace_back("Image::LoadCovering", covering.qimage());
            Image scaled;
            // Only the result and the announced size are checked; this image is not added to the
            // pixel comparison.
            EXPECT_EQ(scaled.LoadScaled(
                          path, [](QSize) { return QSize(3, 2); }, true, &announced),
                      Image::ScaledLoad::Unscaled);
            EXPECT_EQ(announced, QSize(p.width, p.height));

            for (const auto& [reader, image] : read) {
                SCOPED_TRACE(reader);
                // A wrong size is one failure, and its pixels are skipped so the loops below never
                // read outside the image.
                if (image.size() != QSize(p.width, p.height)) {
                    ADD_FAILURE() << "no picture of the file's size";
                    continue;
                }
                if (c.meaning.key) {
                    // keyed() left (3, 2) as the only pixel matching the key.
                    EXPECT_EQ(transparentCount(image), 1) << "the one pixel of the transparent colour";
                }
                int wrong = 0;
                for (int y = 0; y < p.height; ++y)
                    for (int x = 0; x < p.width; ++x)
                        if (pixelOf(image, x, y) != expected(p, c.meaning, x, y) && ++wrong == 1)
                            ADD_FAILURE() << "first wrong pixel at " << x << "," << y << ": " << std::hex
                                          << pixelOf(image, x, y) << " for " << expected(p, c.meaning, x, y);
                EXPECT_EQ(wrong, 0);
            }
            if (c.asQtReadIt) {
                // As Qt's reader gave these files to the image class: the same depth and pixels.
                const Image qt = Image::FromQImage(QImage::fromData(bytes, "PNG"));
                EXPECT_EQ(qt.ColorBits(), c.bits);
                int differ = 0;
                // The size test in the loop condition keeps the reads inside both images.
                for (int y = 0; y < p.height && loaded.qimage().size() == qt.qimage().size(); ++y)
                    for (int x = 0; x < p.width; ++x)
                        differ += pixelOf(qt.qimage(), x, y) != pixelOf(loaded.qimage(), x, y);
                EXPECT_EQ(differ, 0) << "pixels other than Qt's reader gave";
            }
        }
    }
}

// Asks for 4 x 3 from the same picture stored both ways. The interlaced file, whose rows arrive in
// passes, must give exactly the plain file's reduced image.
TEST(PngDecode, ReducedPicturesOfInterlacedFilesAreThoseOfTheirPlainTwins)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        Picture p = c.picture;
        const auto sizeFor = [](QSize) { return QSize(4, 3); };
        const QImage plain = decodeAt(pngfiles::file(p, false, c.chunks), sizeFor);
        const QImage interlaced = decodeAt(pngfiles::file(p, true, c.chunks), sizeFor);
        ASSERT_EQ(plain.size(), QSize(4, 3));
        EXPECT_EQ(interlaced, plain);
    }
}

TEST(PngDecode, ChunksBesideThePixelsAreSteppedOver)
{
    Picture p;
    p.width = 5;
    p.height = 3;
    p.colourType = 6;
    // 5 x 3 pixels of four samples each give 60 samples.
    for (int i = 0; i < 5 * 3 * 4; ++i)
        p.samples.push_back(static_cast<uint16_t>(i * 17 % 256));
    const QImage plain = decodeWhole(pngfiles::file(p));
    ASSERT_FALSE(plain.isNull());
    using pngfiles::chunk;
    // Each chunk has contents a reader must not depend on: a zTXt that is not zlib, an iCCP of
    // garbage, a 70000-byte private chunk. The explicit lengths count the embedded nul bytes,
    // which the char array and size keep.
    const QByteArray before = chunk("tEXt", QByteArray("Title\0a photo", 13)) +
                              chunk("zTXt", QByteArray("Comment\0\0not a zlib stream", 26)) +
                              chunk("iTXt", QByteArray("Author\0\0\0\0\0x", 12)) +
                              chunk("iCCP", QByteArray("profile\0\0garbage", 16)) +
                              chunk("gAMA", pngfiles::be32(100000)) + chunk("sRGB", QByteArray(1, 0)) +
                              chunk("prVt", QByteArray(70000, 'p')) + chunk("bKGD", QByteArray(6, 1));
    // These chunks follow the pixel data, so a reader must also pass over chunks after it.
    const QByteArray after =
        chunk("tEXt", QByteArray("After\0the pixels", 16)) + chunk("tIME", QByteArray(7, 0));
    const QByteArray withChunks = pngfiles::file(p, false, before, after);
    // All three reads, whole, full-size reduced and interlaced whole, must give the same pixels as
    // the file without the chunks.
    EXPECT_EQ(decodeWhole(withChunks), plain);
    EXPECT_EQ(decodeAt(withChunks, [](QSize s) { return s; }), plain);
    EXPECT_EQ(decodeWhole(pngfiles::file(p, true, before, after)), plain);

    // The resolution of a pHYs chunk given per metre is kept; one without a unit is not.
    QTemporaryDir dir;
    // Each load overwrites r.png with the picture plus the given chunk.
    const auto loadWith = [&](const QByteArray& phys) {
        Image img;
        EXPECT_TRUE(img.Load(writeFile(dir, QStringLiteral("r.png"), pngfiles::file(p, false, phys))));
        return img;
    };
    const Image none = loadWith(QByteArray());
    const Image metres =
        loadWith(chunk("pHYs", pngfiles::be32(11811) + pngfiles::be32(5906) + QByteArray(1, 1)));
    EXPECT_EQ(metres.m_xPelsPerMeter, 11811);
    EXPECT_EQ(metres.m_yPelsPerMeter, 5906);
    const Image noUnit =
        loadWith(chunk("pHYs", pngfiles::be32(11811) + pngfiles::be32(5906) + QByteArray(1, 0)));
    // Unit 0 leaves the resolution as a file without pHYs has it.
    EXPECT_EQ(noUnit.m_xPelsPerMeter, none.m_xPelsPerMeter);
    EXPECT_EQ(noUnit.m_yPelsPerMeter, none.m_yPelsPerMeter);
}

TEST(PngDecode, DamagedFilesAreRefusedByEveryReader)
{
    Picture p = picture(2, 8);
    const QByteArray good = pngfiles::file(p);
    // The header alone gives head; data is one IDAT of the scanlines in a stored zlib stream.
    const QByteArray head = pngfiles::signature() + pngfiles::header(p, false);
    const QByteArray data = pngfiles::chunk("IDAT", pngfiles::storedZlib(pngfiles::scanlines(p, false)));
    const QByteArray end = pngfiles::chunk("IEND", QByteArray());
    QByteArray badCrc = data;
    // The last byte of a chunk is the last byte of its CRC, so flipping its low bit breaks only
    // the CRC.
    badCrc[badCrc.size() - 1] = char(badCrc.at(badCrc.size() - 1) ^ 1);
    QByteArray shortData = pngfiles::scanlines(p, false);
    // Three bytes fewer inflate to less than the picture's rows need.
    shortData.chop(3);
    const struct {
        const char* what;
        QByteArray bytes;
    } damaged[] = {
        {"signature only", pngfiles::signature()},
        {"cut inside the header", good.left(20)},
        {"cut inside the pixels", good.left(head.size() + 60)},
        {"no end chunk", head + data},
        {"the pixels' CRC wrong", head + badCrc + end},
        {"too few pixels", head + pngfiles::chunk("IDAT", pngfiles::storedZlib(shortData)) + end},
        {"an unknown critical chunk", head + pngfiles::chunk("CRIT", QByteArray(4, 0)) + data + end},
        {"a text chunk before the header", pngfiles::signature() +
                                               pngfiles::chunk("tEXt", QByteArray("a\0b", 3)) +
                                               pngfiles::header(p, false) + data + end},
        {"a text chunk running past the end", head + pngfiles::be32(100000) + QByteArray("tEXtabc")},
        {"a chunk length beyond 2^31",
         head + pngfiles::be32(0x80000001u) + QByteArray("tEXtabc") + data + end},
        {"a chunk name that is not letters", head + pngfiles::chunk("t3Xt", QByteArray(2, 0)) + data + end},
    };
    QTemporaryDir dir;
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.what);
        // Each damaged file must give a null image at full size and when reduced to 2 x 2, from
        // the whole decoder, and a failed Load that leaves the image invalid.
        EXPECT_TRUE(decodeAt(d.bytes, [](QSize s) { return s; }).isNull());
        EXPECT_TRUE(decodeAt(d.bytes, [](QSize) { return QSize(2, 2); }).isNull());
        EXPECT_TRUE(decodeWhole(d.bytes).isNull());
        Image img;
        EXPECT_FALSE(img.Load(writeFile(dir, QStringLiteral("d.png"), d.bytes)));
        EXPECT_FALSE(img.IsValid());
    }
    // Beyond the pixel limit: the size is told, nothing is decoded.
    QSize full;
    // 11 x 7 is 77 pixels, so a limit of 76 refuses decoding, yet full is still filled from the
    // header.
    EXPECT_TRUE(decodeAt(
                    good, [](QSize s) { return s; }, &full, 11 * 7 - 1)
                    .isNull());
    EXPECT_EQ(full, QSize(11, 7));
}

namespace {

// Reads the file of a 64 x 64 picture with a huge text chunk through every reader of the platform:
// each decodes it, holding no memory for the text.
void readWithinMemory(const QString& path)
{
    // Opens the file read-only and gives an empty QImage when it cannot, so a failed open shows up
    // as a wrong size.
    const auto fromFile = [&](const std::function<QImage(QFile&)>& decode) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? decode(f) : QImage();
    };
    const struct {
        const char* reader;
        std::function<QSize()> read; // the size of the picture read
    } readers[] = {
        {"reduced-size decoder",
         [&] {
             // Only this reader is asked for a reduced 16 x 16; every other entry expects the full
             // 64 x 64.
             return fromFile([](QFile& f) {
                        return pngscaled::Decode(
                            f, [](QSize) { return QSize(16, 16); }, Image::kMaxPixels);
                    })
                 .size();
         }},
        {"reduced-size decoder at full size",
         [&] {
             return fromFile([](QFile& f) {
                        return pngscaled::Decode(
                            f, [](QSize s) { return s; }, Image::kMaxPixels);
                    })
                 .size();
         }},
        {"whole decoder",
         [&] {
             return fromFile([](QFile& f) { return pngscaled::DecodeWhole(f, Image::kMaxPixels); }).size();
         }},
        {"Image::Load",
         [&] {
             Image img;
             return img.Load(path) ? img.qimage().size() : QSize();
         }},
        {"Image::LoadCovering",
         [&] {
             Image img;
             // Though asked to cover only 8 x 8, it is expected at the full 64 x 64, like the
             // others.
             return img.LoadCovering(path, QSize(8, 8)) ? img.qimage().size() : QSize();
         }},
        {"Image::LoadScaled",
         [&] {
             Image img;
             QSize full;
             // Gives the announced full size only when the result is Unscaled, and an empty size
             // otherwise.
             return img.LoadScaled(
                        path, [](QSize) { return QSize(8, 8); }, true, &full) == Image::ScaledLoad::Unscaled
                        ? full
                        : QSize();
         }},
    };
    for (const auto& r : readers) {
        SCOPED_TRACE(r.reader);
        QSize size;
        // A negative growth means the peak could not be reset, and the check is skipped instead of
        // failed.
        const int64_t growth = pngfiles::peakGrowth([&] { size = r.read(); });
        if (growth < 0)
            GTEST_SKIP() << "the peak resident memory cannot be reset here";
        EXPECT_EQ(size, r.reader == std::string("reduced-size decoder") ? QSize(16, 16) : QSize(64, 64));
        // The limit is 32 MB, half of the text, so a reader that buffers the text exceeds it.
        EXPECT_LT(growth, int64_t(32) << 20) << growth / (1 << 20) << " MB";
    }
}

} // namespace

// A 64 x 64 picture carrying a text chunk of 64 MB, as a PNG file and inside an icon file: every
// reader decodes it, and none holds memory for the text. (The growth is measured from the
// process's peak resident memory, reset before each reader.)
TEST(PngDecode, AHugeTextChunkCostsNoMemoryInAnyReader)
{
    // An 8-bit RGB picture, resized after picture() to 64 x 64, with every sample 90.
    Picture p = picture(2, 8);
    p.width = 64;
    p.height = 64;
    p.samples.assign(size_t(64) * 64 * 3, 90);
    QTemporaryDir dir;
    for (const bool icon : {false, true}) {
        SCOPED_TRACE(icon ? "icon" : "PNG");
        const QString path = dir.filePath(icon ? QStringLiteral("text.ico") : QStringLiteral("text.png"));
        constexpr qint64 kText = qint64(64) << 20;
        ASSERT_TRUE(pngfiles::writeWithHugeText(path, pngfiles::file(p), kText, icon));
        // A file larger than the text shows that the whole chunk was written.
        ASSERT_GT(QFile(path).size(), kText);
        readWithinMemory(path);
        // Removed before the next pass, so the two 64 MB files are never on disk at once.
        QFile::remove(path);
    }
}

TEST(PngDecode, APngPictureInsideAnIconFileIsReadByTheDecoder)
{
    constexpr QRgb kBase = qRgb(0, 255, 0);
    // The checks below expect (5, 5) to be the one transparent pixel and (4, 5) to be kBase.
    const QByteArray png = pngfiles::keyedSixteenBit(20, 20, kBase, 5, 5);
    QTemporaryDir dir;
    for (const char* name : {"icon.ico", "cursor.cur", "icon.png"}) {
        SCOPED_TRACE(name);
        // The icon is a directory for one entry of the PNG's length, followed by the PNG.
        QByteArray icon = pngfiles::iconDirectory(uint32_t(png.size())) + png;
        if (std::string(name) == "cursor.cur")
            icon[2] = 2;
        Image img;
        ASSERT_TRUE(img.Load(writeFile(dir, QString::fromLatin1(name), icon)));
        EXPECT_EQ(img.ColorBits(), 32);
        ASSERT_EQ(img.qimage().size(), QSize(20, 20));
        EXPECT_EQ(transparentCount(img.qimage()), 1);
        EXPECT_EQ(qAlpha(img.qimage().pixel(5, 5)), 0);
        EXPECT_EQ(img.qimage().pixel(4, 5), kBase);
        QBuffer buffer;
        buffer.setData(icon);
        buffer.open(QIODevice::ReadOnly);
        // The checks hold for the icon's bytes too, so both functions look past the directory. The
        // buffer's position must be back at 0, so a later read starts from the beginning.
        EXPECT_TRUE(pngscaled::IsPng(buffer));
        EXPECT_EQ(pngscaled::PeekSize(buffer), QSize(20, 20));
        EXPECT_EQ(buffer.pos(), 0);
    }
    // An icon of bitmap pictures is Qt's reader's, as before.
    QImage bitmap(16, 16, QImage::Format_ARGB32);
    // Qt's ICO writer stores this as a bitmap, so the load goes through Qt's reader rather than
    // the PNG decoder.
    bitmap.fill(qRgba(10, 20, 30, 255));
    const QString path = dir.filePath(QStringLiteral("bitmap.ico"));
    ASSERT_TRUE(bitmap.save(path, "ICO"));
    Image img;
    ASSERT_TRUE(img.Load(path));
    EXPECT_EQ(img.qimage().pixel(8, 8), qRgb(10, 20, 30));
}
