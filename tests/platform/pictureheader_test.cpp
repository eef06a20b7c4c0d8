/*
 * Tests the checks that pictureheader makes on a picture file before it is decoded. FormatOf names
 * a format from its first bytes. CheckBytes and CheckFile walk JPEG segments, PNG chunks, BMP
 * headers, GIF blocks and icon directories, and return a Picture with the format, the size and
 * what a decode will hold. Image::IsPictureFile does this for a file on disk. Most cases go
 * through expectVerdicts, which sets each verdict beside a real load of the same bytes through
 * Image. The files are built with the picturebytes and pngfiles helpers. The largest are written
 * sparse, and the bytes read are counted to hold the check to its windows.
 */
#include "platform/pictureheader.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/image.h"
#include "support/picturebytes.h"
#include "support/pngfiles.h"

using namespace picturebytes;
using pictureheader::Format;

namespace {

// One file to check and the verdict expected of it; width and height are compared only when the
// file is taken.
struct Case {
    const char* name;
    QByteArray bytes;
    Format format; // Format::None: refused
    int width = 0;
    int height = 0;
};

// Runs the cases through the parser; every file it takes must load, at the size it told, and
// every file it refuses must not.
void expectVerdicts(const std::vector<Case>& cases, pictureheader::Formats formats = pictureheader::Formats::Photos)
{
    // A single file name in one directory is rewritten for each case; Truncate keeps the tail of a
    // longer earlier file from trailing a shorter one.
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The check gets Image::kMaxPixels as its pixel limit and the family of formats the caller
        // chose, Photos unless told otherwise.
        const pictureheader::Picture p = pictureheader::CheckBytes(c.bytes, Image::kMaxPixels, formats);
        EXPECT_EQ(int(p.format), int(c.format));
        const QString path = dir.filePath(QStringLiteral("picture"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        Image img;
        if (c.format == Format::None) {
            // A refusal is checked against a real load only for Formats::Pictures; under Photos no
            // load is tried for refused files.
            if (formats == pictureheader::Formats::Pictures) {
                EXPECT_FALSE(img.Load(path)); // what the check refuses is never decoded
            }
            continue;
        }
        // A file that is taken must report the expected size, pass CheckFile from disk as well,
        // and decode through Image to that same size.
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.height, c.height);
        EXPECT_TRUE(pictureheader::CheckFile(path, Image::kMaxPixels, formats));
        EXPECT_TRUE(img.Load(path));
        EXPECT_EQ(img.Width(), c.width);
        EXPECT_EQ(img.Height(), c.height);
    }
}

} // namespace

TEST(PictureHeader, FormatsBySignature)
{
    const struct {
        QByteArray head;
        Format format;
    } cases[] = {
        {raw({0xFF, 0xD8, 0xFF}), Format::Jpeg},
        {raw({0xFF, 0xD8}), Format::None},
        {raw({0xFF, 0xD8, 0x00}), Format::None},
        {pngfiles::signature(), Format::Png},
        {pngfiles::signature().left(7), Format::None},
        {"BM", Format::Bmp},
        {"B", Format::None},
        {"GIF89a", Format::Gif},
        {"GIF87a", Format::Gif},
        {"GIF88a", Format::None},
        {"GIF89", Format::None},
        {raw({0, 0, 1, 0, 1, 0}), Format::Ico},
        {raw({0, 0, 2, 0, 3, 0}), Format::Ico},
        {raw({0, 0, 1, 0, 0, 0}), Format::None}, // no picture in it
        {raw({0, 0, 3, 0, 1, 0}), Format::None},
        {"<svg", Format::None},
        {QByteArray(), Format::None},
    };
    // Each head is passed with its exact length, so the short signatures show that a match needs
    // every signature byte: FF D8 without its third FF, or seven of PNG's eight. The icon heads
    // vary the type (1 and 2 taken, 3 refused) and the picture count (0 refused).
    for (const auto& c : cases)
        EXPECT_EQ(int(pictureheader::FormatOf(c.head.constData(), size_t(c.head.size()))), int(c.format))
            << c.head.toHex().toStdString();
}

// The segments before the first scan, as the decoder reads them.
TEST(PictureHeader, JpegSegments)
{
    // A baseline frame (marker 0xC0) of 16 x 8 pixels and three components, shared by most cases
    // with the scan of all three.
    const QByteArray f3 = frame(0xC0, 16, 8, 3);
    const QByteArray s3 = scan(3);
    // An APP1 segment with `bytes` of payload; 65533 is the most one can hold, because the 16-bit
    // length counts its own two bytes.
    const auto app = [](int bytes) { return segment(0xE1, QByteArray(bytes, 'x')); };
    // Blocks per unit are the sum over components of horizontal times vertical factor. 4:2:0 gives
    // 2 * 2 + 1 + 1 = 6, and 0x22 0x22 0x11 0x11 gives 4 + 4 + 1 + 1 = 10, which is taken; 0x22
    // 0x22 0x21 0x11 gives 11, which is refused. Sixteen blocks pass only because scan(1) holds a
    // single component and is not interleaved. A factor of 3 beside 2 is refused since 3 is no
    // whole multiple of 2. The pixel case claims 65500 x 4099 = 268484500 pixels.
    std::vector<Case> cases = {
        {"baseline", jpeg(f3, s3), Format::Jpeg, 16, 8},
        {"grey", jpeg(frame(0xC0, 16, 8, 1), scan(1)), Format::Jpeg, 16, 8},
        {"four components", jpeg(frame(0xC0, 16, 8, 4), scan(4)), Format::Jpeg, 16, 8},
        {"two components", jpeg(frame(0xC0, 16, 8, 2), scan(2)), Format::None},
        {"five components", jpeg(frame(0xC0, 16, 8, 5), scan(4)), Format::None},
        {"extended", jpeg(frame(0xC1, 16, 8, 3), s3), Format::Jpeg, 16, 8},
        {"arithmetic", jpeg(frame(0xC9, 16, 8, 3), s3), Format::Jpeg, 16, 8},
        {"arithmetic, any table", jpeg(frame(0xC9, 16, 8, 3), scan(3, 0, 63, 0, 0xFF)), Format::Jpeg, 16, 8},
        {"lossless", jpeg(frame(0xC3, 16, 8, 3), s3), Format::None},
        {"hierarchical", jpeg(frame(0xC5, 16, 8, 3), s3), Format::None},
        {"lossless, arithmetic", jpeg(frame(0xCB, 16, 8, 3), s3), Format::None},
        {"twelve bits", jpeg(frame(0xC1, 16, 8, {0x11, 0x11, 0x11}, 12), s3), Format::None},
        {"no width", jpeg(frame(0xC0, 0, 8, 3), s3), Format::None},
        {"no height", jpeg(frame(0xC0, 16, 0, 3), s3), Format::None},
        {"65500 wide", jpeg(frame(0xC0, 65500, 8, 1), scan(1)), Format::Jpeg, 65500, 8},
        {"65501 wide", jpeg(frame(0xC0, 65501, 8, 1), scan(1)), Format::None},
        {"over the pixel limit", jpeg(frame(0xC0, 65500, 4099, 1), scan(1)), Format::None},
        {"frame length one over", jpeg(segment(0xC0, f3.mid(4) + "x"), s3), Format::None},
        {"two frames", jpeg(f3 + f3, s3), Format::None},
        // Sampling: whole factors up to 4, at most 10 blocks in an interleaved scan's unit.
        {"4:2:0", jpeg(frame(0xC0, 16, 8, {0x22, 0x11, 0x11}), s3), Format::Jpeg, 16, 8},
        {"chroma above luma", jpeg(frame(0xC0, 16, 8, {0x11, 0x22, 0x11}), s3), Format::Jpeg, 16, 8},
        {"3:1", jpeg(frame(0xC0, 16, 8, {0x31, 0x11, 0x11}), s3), Format::Jpeg, 16, 8},
        {"3 over 2", jpeg(frame(0xC0, 16, 8, {0x31, 0x21, 0x11}), s3), Format::None},
        {"sampling 0", jpeg(frame(0xC0, 16, 8, {0x01, 0x11, 0x11}), s3), Format::None},
        {"sampling 5", jpeg(frame(0xC0, 16, 8, {0x51, 0x11, 0x11}), scan(1)), Format::None},
        {"ten blocks", jpeg(frame(0xC0, 16, 8, {0x22, 0x22, 0x11, 0x11}), scan(4)), Format::Jpeg, 16, 8},
        {"eleven blocks", jpeg(frame(0xC0, 16, 8, {0x22, 0x22, 0x21, 0x11}), scan(4)), Format::None},
        {"sixteen blocks, one at a time", jpeg(frame(0xC0, 16, 8, {0x44, 0x11, 0x11}), scan(1)), Format::Jpeg,
         16, 8},
        // Segment lengths.
        {"length 0", soi + raw({0xFF, 0xE0, 0, 0}) + dqt() + f3 + s3 + coded + eoi, Format::None},
        {"length 1", soi + raw({0xFF, 0xE0, 0, 1}) + dqt() + f3 + s3 + coded + eoi, Format::None},
        {"length 2", soi + raw({0xFF, 0xE0, 0, 2}) + dqt() + f3 + s3 + coded + eoi, Format::Jpeg, 16, 8},
        {"a segment past the end", soi + dqt() + f3 + raw({0xFF, 0xE1, 0xFF, 0xFF}) + QByteArray(100, 'x'),
         Format::None},
        {"a scan header past the end", soi + dqt() + f3 + s3.left(s3.size() - 1), Format::None},
        {"a scan header at the very end", soi + dqt() + f3 + s3, Format::Jpeg, 16, 8},
        {"application data up to the scan", soi + app(65533) + app(0) + dqt() + f3 + s3, Format::Jpeg, 16, 8},
        // Markers.
        {"fill bytes",
         soi + raw({0xFF, 0xFF, 0xFF}) + dqt() + raw({0xFF}) + f3 + raw({0xFF, 0xFF}) + s3 + coded,
         Format::Jpeg, 16, 8},
        {"RST and TEM alone", soi + raw({0xFF, 0xD0, 0xFF, 0x01, 0xFF, 0xD7}) + dqt() + f3 + s3 + coded,
         Format::Jpeg, 16, 8},
        // Bytes where a marker should begin are skipped, as the decoder skips them, up to a limit.
        // Bytes where a marker should begin are skipped, as the decoder skips them, up to a limit
        // (the file itself begins with a marker, FF D8 FF).
        {"bytes between segments", soi + dqt() + "xx" + f3 + s3 + coded, Format::Jpeg, 16, 8},
        {"a zero after 0xFF", soi + dqt() + raw({0xFF, 0x00}) + f3 + s3 + coded, Format::Jpeg, 16, 8},
        {"64 KiB between segments",
         soi + dqt() + QByteArray(int(pictureheader::kJpegExtraneous), 'x') + f3 + s3 + coded, Format::Jpeg, 16, 8},
        {"one byte more",
         soi + dqt() + QByteArray(int(pictureheader::kJpegExtraneous) + 1, 'x') + f3 + s3 + coded, Format::None},
        {"0xFF 0x00 over the limit",
         soi + dqt() + QByteArray(int(pictureheader::kJpegExtraneous) / 2 + 1, 'x').replace("x", QByteArray("\xFF\x00", 2)) +
             f3 + s3 + coded,
         Format::None},
        {"a second SOI", soi + soi + dqt() + f3 + s3 + coded, Format::None},
        {"EOI before the scan", soi + dqt() + f3 + eoi, Format::None},
        {"DNL", soi + dqt() + f3 + segment(0xDC, be16(8)) + s3 + coded, Format::None},
        {"reserved marker", soi + segment(0xF0, "ab") + dqt() + f3 + s3 + coded, Format::None},
        {"comment", soi + segment(0xFE, "made by hand") + dqt() + f3 + s3 + coded, Format::Jpeg, 16, 8},
        {"SOI alone", soi, Format::None},
        {"scan before the frame", soi + dqt() + s3 + f3 + coded, Format::None},
        // Restart interval and arithmetic conditioning.
        {"restart interval", jpeg(f3, s3, segment(0xDD, be16(4))), Format::Jpeg, 16, 8},
        {"restart interval of 3 bytes", jpeg(f3, s3, segment(0xDD, raw({0, 4, 0}))), Format::None},
        {"conditioning", jpeg(frame(0xC9, 16, 8, 3), s3, segment(0xCC, raw({0x00, 0x10, 0x10, 0x05}))),
         Format::Jpeg, 16, 8},
        {"conditioning lower above upper", jpeg(frame(0xC9, 16, 8, 3), s3, segment(0xCC, raw({0x00, 0x01}))),
         Format::None},
        {"conditioning of table 32", jpeg(frame(0xC9, 16, 8, 3), s3, segment(0xCC, raw({0x20, 0x05}))),
         Format::None},
        {"conditioning K 0", jpeg(frame(0xC9, 16, 8, 3), s3, segment(0xCC, raw({0x10, 0x00}))), Format::None},
        {"conditioning odd length", jpeg(frame(0xC9, 16, 8, 3), s3, segment(0xCC, raw({0x00}))),
         Format::None},
    };
    // The cases run under the default Photos formats. Lengths 0 and 1 are shorter than the length
    // field's own two bytes and are refused, while 2 is an empty payload. The 0xFF 0x00 case
    // repeats the pair kJpegExtraneous / 2 + 1 times, that is kJpegExtraneous + 2 bytes, so those
    // pairs count toward the skipped-byte limit like any other byte.
    expectVerdicts(cases);
}

// Quantisation and Huffman tables, and the first scan's header.
TEST(PictureHeader, JpegTablesAndFirstScan)
{
    // Frames of the same 16 x 8 three-component picture: baseline, progressive Huffman (0xC2) and
    // progressive arithmetic (0xCA).
    const QByteArray f3 = frame(0xC0, 16, 8, 3);
    const QByteArray p3 = frame(0xC2, 16, 8, 3);
    const QByteArray a3 = frame(0xCA, 16, 8, 3);
    const QByteArray s3 = scan(3);
    // Builds a DHT segment from its class-and-id byte, the sixteen code-length counts and the
    // symbols exactly as given, so that broken tables can be made.
    const auto dhtCounts = [](int classAndId, QByteArray counts, QByteArray symbols) {
        return segment(0xC4, QByteArray(1, char(classAndId)) + counts + symbols);
    };
    // Two codes of length 1 use up every one-bit code, which the cases call an overflow; the file
    // is refused only when the scan uses that table.
    QByteArray twoOneBitCodes(16, 0);
    twoOneBitCodes[0] = 2;
    // 255 codes of length 8 and 2 of length 9 make 257 symbols, one more than the 256 byte values
    // a table can name.
    QByteArray tooMany(16, 0);
    tooMany[7] = char(255);
    tooMany[8] = 2; // 257 symbols
    // Frame and scan with no DQT before them: quantisation tables are required even where Huffman
    // has standard tables.
    const QByteArray noTables = soi + f3 + s3 + coded + eoi;
    // In the missing-table case, byte 12 of the one-component frame is its quantisation table
    // selector (after marker 2, length 2, precision 1, height 2, width 2, count 1, id 1 and
    // sampling 1). It is set to 1, a table no segment defines. A 16-bit table (precision nibble 1)
    // needs 128 value bytes, not 64. In progressive scans a refinement needs Al one below Ah, so
    // Ah 2 with Al 1 is taken and Al 0 is refused. A DC refinement reads no Huffman table, and an
    // AC scan holds one component over a band from at least 1 up to 63.
    std::vector<Case> cases = {
        {"no quantisation table", noTables, Format::None},
        {"quantisation table after the scan", soi + f3 + s3 + coded + dqt() + eoi, Format::None},
        {"quantisation table 1 missing",
         soi + dqt() + frame(0xC0, 16, 8, 1).replace(12, 1, "\x01") + scan(1) + coded, Format::None},
        {"quantisation table 4", soi + dqt(4) + f3 + s3 + coded, Format::None},
        {"16-bit quantisation table", soi + segment(0xDB, raw({0x10}) + QByteArray(128, 1)) + f3 + s3 + coded,
         Format::Jpeg, 16, 8},
        {"quantisation precision 2", soi + segment(0xDB, raw({0x20}) + QByteArray(128, 1)) + f3 + s3 + coded,
         Format::None},
        {"quantisation table short", soi + segment(0xDB, raw({0x00}) + QByteArray(63, 1)) + f3 + s3 + coded,
         Format::None},
        {"two quantisation tables in one segment",
         soi + segment(0xDB, raw({0x00}) + QByteArray(64, 1) + raw({0x01}) + QByteArray(64, 1)) + f3 + s3 +
             coded,
         Format::Jpeg, 16, 8},
        {"empty quantisation segment", soi + segment(0xDB, QByteArray()) + dqt() + f3 + s3 + coded,
         Format::None},
        // Sequential Huffman coding has standard tables 0 and 1; others must be defined, and sound
        // where the scan uses them.
        {"standard tables", jpeg(f3, s3), Format::Jpeg, 16, 8},
        {"table 2 undefined", jpeg(f3, scan(3, 0, 63, 0, 0x22)), Format::None},
        {"table 2 defined", jpeg(f3, scan(3, 0, 63, 0, 0x22), dht(0x02) + dht(0x12)), Format::Jpeg, 16, 8},
        {"table 4", jpeg(f3, scan(3, 0, 63, 0, 0x44)), Format::None},
        {"code lengths overflow, used", jpeg(f3, s3, dhtCounts(0x00, twoOneBitCodes, raw({0, 1}))),
         Format::None},
        {"code lengths overflow, unused", jpeg(f3, s3, dhtCounts(0x01, twoOneBitCodes, raw({0, 1}))),
         Format::Jpeg, 16, 8},
        {"DC symbol 16", jpeg(f3, s3, dht(0x00, 16)), Format::None},
        {"AC symbol 16", jpeg(f3, s3, dht(0x10, 16)), Format::Jpeg, 16, 8},
        {"257 symbols", jpeg(f3, s3, dhtCounts(0x01, tooMany, QByteArray(257, 0))), Format::None},
        {"symbols past the segment", jpeg(f3, s3, dhtCounts(0x01, twoOneBitCodes, raw({0}))), Format::None},
        {"table class 2", jpeg(f3, s3, dht(0x20)), Format::None},
        {"table id 4", jpeg(f3, s3, dht(0x04)), Format::None},
        // The scan's components.
        {"a component not in the frame", jpeg(frame(0xC0, 16, 8, 1), scan(2)), Format::None},
        {"a component twice", jpeg(f3, segment(0xDA, raw({2, 1, 0, 1, 0, 0, 63, 0}))), Format::None},
        {"no components", jpeg(f3, segment(0xDA, raw({0, 0, 63, 0}))), Format::None},
        {"scan length one over", jpeg(f3, segment(0xDA, raw({1, 1, 0, 0, 63, 0, 0}))), Format::None},
        {"one of three components", jpeg(f3, scan(1)), Format::Jpeg, 16, 8},
        {"sequential with odd bands", jpeg(f3, scan(3, 5, 3, 0x33)), Format::Jpeg, 16, 8},
        // Progressive: valid bands and approximations, and tables that exist (no defaults).
        {"progressive DC", jpeg(p3, scan(3, 0, 0, 0), dht(0x00)), Format::Jpeg, 16, 8},
        {"progressive DC, no table", jpeg(p3, scan(3, 0, 0, 0)), Format::None},
        {"progressive DC refinement, no table", jpeg(p3, scan(3, 0, 0, 0x10)), Format::Jpeg, 16, 8},
        {"progressive AC", jpeg(p3, scan(1, 1, 63, 0), dht(0x10)), Format::Jpeg, 16, 8},
        {"progressive AC, no table", jpeg(p3, scan(1, 1, 63, 0)), Format::None},
        {"progressive AC of three components", jpeg(p3, scan(3, 1, 63, 0), dht(0x10)), Format::None},
        {"progressive DC and AC", jpeg(p3, scan(3, 0, 63, 0), dht(0x00)), Format::None},
        {"progressive band past 63", jpeg(p3, scan(1, 1, 64, 0), dht(0x10)), Format::None},
        {"progressive band backwards", jpeg(p3, scan(1, 5, 4, 0), dht(0x10)), Format::None},
        {"progressive Al 13", jpeg(p3, scan(3, 0, 0, 0x0D), dht(0x00)), Format::Jpeg, 16, 8},
        {"progressive Al 14", jpeg(p3, scan(3, 0, 0, 0x0E), dht(0x00)), Format::None},
        {"progressive Ah 2 Al 1", jpeg(p3, scan(3, 0, 0, 0x21), dht(0x00)), Format::Jpeg, 16, 8},
        {"progressive Ah 2 Al 0", jpeg(p3, scan(3, 0, 0, 0x20), dht(0x00)), Format::None},
        {"progressive arithmetic", jpeg(a3, scan(3, 0, 0, 0)), Format::Jpeg, 16, 8},
        {"progressive arithmetic AC", jpeg(a3, scan(1, 1, 63, 0)), Format::Jpeg, 16, 8},
        {"progressive arithmetic band past 63", jpeg(a3, scan(1, 1, 64, 0)), Format::None},
    };
    // The sequential case with odd band fields is taken, so the progressive band rules do not
    // apply to sequential scans. The arithmetic progressive cases need no DHT at all.
    expectVerdicts(cases);
}

TEST(PictureHeader, JpegSegmentCountAndPrefix)
{
    // DQT, a one-component frame, its scan and coded data: three segments after whatever comes
    // before them.
    const QByteArray tail = dqt() + frame(0xC0, 16, 8, 1) + scan(1) + coded;
    const QByteArray comment = segment(0xFE, "x");
    // The scan is the last of kJpegSegments segments, or one later.
    QByteArray within = soi;
    // SOI plus kJpegSegments - 3 comments, so with the tail's DQT, frame and scan, the scan is
    // exactly the kJpegSegments-th segment after SOI.
    for (int i = 0; i < pictureheader::kJpegSegments - 3; ++i)
        within += comment;
    // The second case drops the SOI of within and puts one more comment in front, which moves the
    // scan one segment later.
    const std::vector<Case> cases = {
        {"scan as the last segment allowed", within + tail, Format::Jpeg, 16, 8},
        {"scan one segment later", soi + comment + within.mid(2) + tail, Format::None},
    };
    expectVerdicts(cases);
}

// The chunks of a PNG file up to its end, the header and palette checked whole.
TEST(PictureHeader, PngChunks)
{
    // A 3 x 2 picture of three samples per pixel: 3 * 2 * 3 = 18 samples, all 90.
    pngfiles::Picture p;
    p.width = 3;
    p.height = 2;
    p.samples.assign(size_t(3 * 2 * 3), 90);
    const QByteArray head = pngfiles::signature() + pngfiles::header(p, false);
    const QByteArray data = pngfiles::chunk("IDAT", pngfiles::storedZlib(pngfiles::scanlines(p, false)));
    const QByteArray end = pngfiles::chunk("IEND", QByteArray());
    // The same size as a palette picture, colour type 3, with one index per pixel.
    pngfiles::Picture indexed = p;
    indexed.colourType = 3;
    indexed.samples.assign(size_t(3 * 2), 1);
    const QByteArray indexedHead = pngfiles::signature() + pngfiles::header(indexed, false);
    const QByteArray indexedData =
        pngfiles::chunk("IDAT", pngfiles::storedZlib(pngfiles::scanlines(indexed, false)));
    // Six bytes: a palette of two colours of three bytes each.
    const QByteArray plte = pngfiles::chunk("PLTE", QByteArray(6, char(200)));
    QByteArray badPalette = plte;
    // Flipping the low bit of the last byte breaks only the chunk's CRC.
    badPalette[badPalette.size() - 1] = char(badPalette[badPalette.size() - 1] ^ 1);
    QByteArray badEnd = end;
    // Zeroing IEND's last CRC byte breaks its check sum while leaving the chunk's length and name
    // whole.
    badEnd[badEnd.size() - 1] = 0;
    // An empty chunk is 12 bytes of length, name and CRC; the lower-case first letter marks it
    // ancillary, so an unknown one is stepped over.
    const QByteArray empty = pngfiles::chunk("teXt", QByteArray());
    QByteArray longChunk = pngfiles::chunk("teXt", "x");
    // The length field is set to 0x80000000 = 2^31, one past the largest length a PNG chunk may
    // have.
    longChunk.replace(0, 4, pngfiles::be32(0x80000000u));
    // Palette rules: a type 3 picture needs exactly one palette, before IDAT, of 1 to 256
    // three-byte entries. 771 bytes is 257 entries, and 4 bytes is no whole number of entries. An
    // RGB picture may carry one as a suggestion, and a grey one may not. An upper-case first
    // letter marks a critical chunk, so an unknown one is refused.
    std::vector<Case> cases = {
        {"whole", head + data + end, Format::Png, 3, 2},
        {"two image data chunks", head + data + pngfiles::chunk("IDAT", QByteArray()) + end, Format::Png, 3,
         2},
        {"empty ancillary chunks", head + empty + data + empty + end, Format::Png, 3, 2},
        {"a chunk past the end", head + data + pngfiles::chunk("teXt", "xyz").chopped(1), Format::None},
        {"a chunk longer than 2^31 - 1", head + longChunk + data + end, Format::None},
        {"a name that is not letters", head + pngfiles::chunk("te1t", "x") + data + end, Format::None},
        {"unknown critical chunk", head + pngfiles::chunk("ABCD", "x") + data + end, Format::None},
        {"end with data", head + data + pngfiles::chunk("IEND", "x"), Format::None},
        {"end with a wrong check sum", head + data + badEnd, Format::None},
        {"no header first", pngfiles::signature() + empty + pngfiles::header(p, false) + data + end,
         Format::None},
        {"two headers", head + pngfiles::header(p, false) + data + end, Format::None},
        {"palette picture", indexedHead + plte + indexedData + end, Format::Png, 3, 2},
        {"palette picture without palette", indexedHead + indexedData + end, Format::None},
        {"palette after the image data", indexedHead + indexedData + plte + end, Format::None},
        {"two palettes", indexedHead + plte + plte + indexedData + end, Format::None},
        {"palette of no colours", indexedHead + pngfiles::chunk("PLTE", QByteArray()) + indexedData + end,
         Format::None},
        {"palette of 257 colours",
         indexedHead + pngfiles::chunk("PLTE", QByteArray(771, 1)) + indexedData + end, Format::None},
        {"palette of 4 bytes", indexedHead + pngfiles::chunk("PLTE", QByteArray(4, 1)) + indexedData + end,
         Format::None},
        {"palette with a wrong check sum", indexedHead + badPalette + indexedData + end, Format::None},
        {"suggested palette in an RGB picture", head + plte + data + end, Format::Png, 3, 2},
    };
    // A grey picture, colour type 0, one sample per pixel, used to show that a palette is refused
    // there.
    pngfiles::Picture greyPicture = p;
    greyPicture.colourType = 0;
    greyPicture.samples.assign(size_t(3 * 2), 9);
    cases.push_back(
        {"palette in a grey picture",
         pngfiles::signature() + pngfiles::header(greyPicture, false) + plte +
             pngfiles::chunk("IDAT", pngfiles::storedZlib(pngfiles::scanlines(greyPicture, false))) + end,
         Format::None});
    // As many chunks as allowed, and one more.
    QByteArray many = head;
    // head already holds the signature and IHDR; kPngChunks - 3 empty chunks plus IHDR, IDAT and
    // IEND make exactly kPngChunks chunks.
    for (int i = 0; i < pictureheader::kPngChunks - 3; ++i)
        many += empty;
    cases.push_back({"the most chunks", many + data + end, Format::Png, 3, 2});
    // One empty chunk more goes past the limit.
    cases.push_back({"one chunk too many", many + empty + data + end, Format::None});
    expectVerdicts(cases);
}

TEST(PictureHeader, BmpHeaders)
{
    // Starts from a default Bmp, lets the lambda change its fields and returns the file's bytes;
    // left alone it is the 24-bit 4 x 4 file of the first case.
    const auto bmp = [](auto change) {
        Bmp b;
        change(b);
        return b.Bytes();
    };
    // 8-bit run-length coding (compression 1) with room for 16 pixel bytes, which are then
    // replaced by rle8Rows().
    QByteArray rle = bmp([](Bmp& b) {
        b.bits = 8;
        b.compression = 1;
        b.pixelBytes = 16;
    });
    rle.replace(rle.size() - 16, 16, rle8Rows());
    // The same rows under 4-bit run-length coding (compression 2) in a 4-bit file.
    QByteArray rle4 = bmp([](Bmp& b) {
        b.bits = 4;
        b.compression = 2;
        b.pixelBytes = 16;
    });
    rle4.replace(rle4.size() - 16, 16, rle8Rows());
    // An 8-bit 4 x 4 picture of the given run-length codes.
    const auto runs = [&bmp](const QByteArray& codes) {
        // An 8-bit run-length 4 x 4 file sized to hold exactly the given codes, which then replace
        // its last codes.size() bytes.
        QByteArray file = bmp([&codes](Bmp& b) {
            b.bits = 8;
            b.compression = 1;
            b.pixelBytes = codes.size();
        });
        return file.replace(file.size() - codes.size(), codes.size(), codes);
    };
    // A 16-bit bitfields file (compression 3) whose first mask, at byte 54 just after a 14-byte
    // file header and a 40-byte info header, has every bit set.
    QByteArray masksOfAllBits = bmp([](Bmp& b) { b.bits = 16, b.compression = 3; });
    masksOfAllBits.replace(54, 4, le32(0xFFFFFFFFu));
    QByteArray offsetInHeader = bmp([](Bmp&) {});
    // Byte 10 holds the offset of the pixels, and 50 points inside the 54 bytes of headers.
    offsetInHeader.replace(10, 4, le32(50));
    QByteArray offsetAtEnd = bmp([](Bmp&) {});
    // An offset equal to the file size leaves no pixel bytes at all.
    offsetAtEnd.replace(10, 4, le32(uint32_t(offsetAtEnd.size())));
    // Run-length codes as BMP reads them: a count and an index paint a run, 0 0 ends a row, 0 1
    // ends the picture, 0 2 dx dy jumps, and 0 n starts n literal indices padded to an even count.
    // Each case is judged against a 4-pixel row, so a run of 5, or three literals after a run of
    // two, overruns it. In a 12-byte core header a width past 32767 is refused.
    std::vector<Case> cases = {
        {"24-bit", bmp([](Bmp&) {}), Format::Bmp, 4, 4},
        {"core header", bmp([](Bmp& b) { b.headerSize = 12; }), Format::Bmp, 4, 4},
        {"core header, 8-bit", bmp([](Bmp& b) { b.headerSize = 12, b.bits = 8; }), Format::Bmp, 4, 4},
        {"core header, top-down", bmp([](Bmp& b) { b.headerSize = 12, b.height = -3; }), Format::Bmp, 4, 3},
        {"core header, width past 32767",
         bmp([](Bmp& b) { b.headerSize = 12, b.width = 40000, b.height = 1; }), Format::None},
        {"64-byte header", bmp([](Bmp& b) { b.headerSize = 64; }), Format::Bmp, 4, 4},
        {"108-byte header", bmp([](Bmp& b) { b.headerSize = 108; }), Format::Bmp, 4, 4},
        {"124-byte header", bmp([](Bmp& b) { b.headerSize = 124; }), Format::Bmp, 4, 4},
        {"52-byte header", bmp([](Bmp& b) { b.headerSize = 52; }), Format::None},
        {"56-byte header", bmp([](Bmp& b) { b.headerSize = 56; }), Format::None},
        {"16-byte header", bmp([](Bmp& b) { b.headerSize = 16; }), Format::None},
        {"1-bit", bmp([](Bmp& b) { b.bits = 1; }), Format::Bmp, 4, 4},
        {"4-bit", bmp([](Bmp& b) { b.bits = 4; }), Format::Bmp, 4, 4},
        {"8-bit, 2 colours", bmp([](Bmp& b) { b.bits = 8, b.colours = 2; }), Format::Bmp, 4, 4},
        {"8-bit, 256 colours", bmp([](Bmp& b) { b.bits = 8, b.colours = 256; }), Format::Bmp, 4, 4},
        {"8-bit, 257 colours", bmp([](Bmp& b) { b.bits = 8, b.colours = 257; }), Format::None},
        {"16-bit", bmp([](Bmp& b) { b.bits = 16; }), Format::Bmp, 4, 4},
        {"32-bit", bmp([](Bmp& b) { b.bits = 32; }), Format::Bmp, 4, 4},
        {"16-bit masks", bmp([](Bmp& b) { b.bits = 16, b.compression = 3; }), Format::Bmp, 4, 4},
        {"16-bit masks in a 108-byte header",
         bmp([](Bmp& b) { b.headerSize = 108, b.bits = 16, b.compression = 3; }), Format::Bmp, 4, 4},
        {"a mask of every bit", masksOfAllBits, Format::None},
        {"24-bit masks", bmp([](Bmp& b) { b.compression = 3; }), Format::None},
        {"run-length 8-bit", rle, Format::Bmp, 4, 4},
        {"run-length 4-bit", rle4, Format::Bmp, 4, 4},
        {"literal pixels and a jump", runs(raw({0, 3, 1, 2, 3, 0, 1, 5, 0, 0, 0, 2, 1, 1, 2, 4, 0, 1})),
         Format::Bmp, 4, 4},
        {"every row without an end code", runs(raw({4, 1, 0, 0, 4, 1, 0, 0, 4, 1, 0, 0, 4, 1, 0, 0})),
         Format::Bmp, 4, 4},
        {"runs without an end", runs(raw({4, 1, 0, 0, 4, 1, 0, 0})), Format::None},
        {"runs cut in literal pixels", runs(raw({0, 4, 1, 2})), Format::None},
        {"a run past its row", runs(raw({5, 1, 0, 1})), Format::None},
        {"literal pixels past their row", runs(raw({2, 1, 0, 3, 1, 2, 3, 0, 0, 1})), Format::None},
        {"a jump out of the picture", runs(raw({0, 2, 0, 4, 0, 1})), Format::None},
        {"run-length at 8 bits in a 4-bit file",
         bmp([](Bmp& b) { b.bits = 4, b.compression = 1, b.pixelBytes = 2; }), Format::None},
        {"JPEG inside", bmp([](Bmp& b) { b.bits = 0, b.compression = 4, b.pixelBytes = 8; }), Format::None},
        {"alpha masks", bmp([](Bmp& b) { b.bits = 32, b.compression = 6; }), Format::None},
        {"2-bit", bmp([](Bmp& b) { b.bits = 2; }), Format::None},
        {"no planes", bmp([](Bmp& b) { b.planes = 0; }), Format::None},
        {"two planes", bmp([](Bmp& b) { b.planes = 2; }), Format::None},
        {"no width", bmp([](Bmp& b) { b.width = 0; }), Format::None},
        {"negative width", bmp([](Bmp& b) { b.width = -4; }), Format::None},
        {"no height", bmp([](Bmp& b) { b.height = 0; }), Format::None},
        {"top-down", bmp([](Bmp& b) { b.height = -4; }), Format::Bmp, 4, 4},
        {"over the pixel limit", bmp([](Bmp& b) {
             // Run-length coding lets 16 pixel bytes stand for 16385 x 16384 = 268451840 pixels,
             // so the claimed size alone decides.
             b.bits = 8, b.compression = 1, b.pixelBytes = 16, b.width = 16385, b.height = 16384;
         }),
         Format::None},
        {"pixels inside the header", offsetInHeader, Format::None},
        {"pixels at the end", offsetAtEnd, Format::None},
        {"one byte short", bmp([](Bmp&) {}).chopped(1), Format::None},
        {"cut in its palette", bmp([](Bmp& b) { b.bits = 8; }).left(54 + 100), Format::None},
        {"file header only", bmp([](Bmp&) {}).left(14), Format::None},
    };
    expectVerdicts(cases);
}

// What a JPEG decode will hold beside its pixels, as the check tells it: the coefficients of the
// whole picture when it comes in several scans (laid out as the decoder lays out its buffer, each
// component's blocks rounded up to its sampling), and the segments Qt's reader keeps.
TEST(PictureHeader, JpegDecodeCosts)
{
    // Enough coded data that the file may hold the pixels it claims.
    const QByteArray data(2048, 0);
    // A whole file of DQT, DC and AC Huffman tables 0, the given frame and scan, 2048 coded bytes
    // and EOI, optionally led by other segments, checked at Image::kMaxPixels.
    const auto costs = [&](const QByteArray& frameSegment, const QByteArray& scanSegment,
                           const QByteArray& before = QByteArray()) {
        return pictureheader::CheckBytes(soi + before + dqt() + dht(0x00) + dht(0x10) + frameSegment +
                                             scanSegment + data + eoi,
                                         Image::kMaxPixels);
    };
    // One block holds 64 coefficients of 2 bytes each.
    constexpr int64_t kBlock = 64 * 2;
    // For 1001 x 999 at 4:4:4, each component has ceil(1001 / 8) = 126 by ceil(999 / 8) = 125
    // blocks, so 3 * 126 * 125 * 128 = 6048000 bytes. A baseline file whose first scan holds every
    // component costs nothing here. One whose first scan holds a single component must keep the
    // coefficients of all three.
    const struct {
        const char* name;
        pictureheader::Picture picture;
        int64_t coefficients;
        bool grey;
    } cases[] = {
        // Luma 500 x 375 blocks (rows rounded up to 376 for its sampling of 2), chroma 250 x 188.
        {"progressive 4:2:0", costs(frame(0xC2, 4000, 3000, {0x22, 0x11, 0x11}), scan(3, 0, 0, 0)),
         (500 * 376 + 2 * 250 * 188) * kBlock, false},
        {"progressive 4:4:4, odd sides", costs(frame(0xC2, 1001, 999, 3), scan(3, 0, 0, 0)),
         3 * 126 * 125 * kBlock, false},
        {"progressive grey", costs(frame(0xC2, 1000, 800, 1), scan(1, 0, 0, 0)), 125 * 100 * kBlock, true},
        {"progressive arithmetic", costs(frame(0xCA, 1000, 800, 3), scan(3, 0, 0, 0)), 3 * 125 * 100 * kBlock,
         false},
        {"baseline, all components in the first scan", costs(frame(0xC0, 4000, 3000, {0x22, 0x11, 0x11}), scan(3)),
         0, false},
        {"baseline, one component in the first scan", costs(frame(0xC0, 1000, 800, 3), scan(1)),
         3 * 125 * 100 * kBlock, false},
        {"baseline grey", costs(frame(0xC0, 1000, 800, 1), scan(1)), 0, true},
    };
    // Each case must also be taken, report grey only when there is one component, and count no
    // application or comment bytes, since none are present.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(int(c.picture.format), int(Format::Jpeg));
        EXPECT_EQ(c.picture.coefficientBytes, c.coefficients);
        EXPECT_EQ(c.picture.grey, c.grey);
        EXPECT_EQ(c.picture.applicationBytes, 0);
        EXPECT_EQ(c.picture.commentBytes, 0);
    }

    // Exif and XMP (APP1) and colour profiles (APP2) are kept by the reader, as are comments; the
    // other application segments are not.
    const pictureheader::Picture kept =
        costs(frame(0xC0, 64, 64, 3), scan(3),
              segment(0xE0, QByteArray(14, 'j')) + segment(0xE1, QByteArray(1000, 'x')) +
                  segment(0xE1, QByteArray(65533, 'x')) + segment(0xE2, QByteArray(300, 'i')) +
                  segment(0xED, QByteArray(5000, 'p')) + segment(0xFE, QByteArray(77, 'c')) +
                  segment(0xFE, QByteArray(3, 'c')));
    // A Picture tests true when the file was taken.
    ASSERT_TRUE(kept);
    // Only the two APP1 payloads and the APP2 payload count; the 14 bytes of APP0 and the 5000 of
    // APP13 do not.
    EXPECT_EQ(kept.applicationBytes, 1000 + 65533 + 300);
    // 77 + 3 comment bytes.
    EXPECT_EQ(kept.commentBytes, 80);
}

// A file holds at most kPixelsPerByte pixels for each of its bytes, whatever it claims: an 882-byte
// progressive JPEG of 16384 x 16384 pixels would hold gigabytes of coefficients in the decoder.
TEST(PictureHeader, AFileHoldsNoMorePixelsThanItsBytesCan)
{
    // Progressive frames follow, so a decode would keep every coefficient of the picture.
    const QByteArray head = soi + dqt() + dht(0x00);
    // Pads with zeros between the scan header and EOI so that the whole file is exactly `size`
    // bytes.
    const auto sized = [&](int width, int height, int64_t size) {
        const QByteArray start = head + frame(0xC2, width, height, 3) + scan(3, 0, 0, 0);
        return start + QByteArray(qsizetype(size - start.size() - 2), 0) + eoi;
    };
    // 16384 x 16384 = 268435456 pixels: 16384 bytes may claim them at kPixelsPerByte pixels per
    // byte, and 16383 bytes may not.
    const std::vector<Case> cases = {
        {"16384 x 16384 in 882 bytes", sized(16384, 16384, 882), Format::None},
        {"16384 x 16384 in 16 KiB", sized(16384, 16384, 16384), Format::Jpeg, 16384, 16384},
        {"16384 x 16384 in a byte less", sized(16384, 16384, 16383), Format::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const pictureheader::Picture p = pictureheader::CheckBytes(c.bytes, Image::kMaxPixels);
        EXPECT_EQ(int(p.format), int(c.format));
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.height, c.height);
    }
}

// The blocks of a GIF file up to its first picture, which Qt's reader decodes onto a canvas of the
// logical screen's size. The photo check of chosen photos refuses GIF files; designs and material
// files may name them.
TEST(PictureHeader, GifBlocks)
{
    // A graphic control extension with a 4-byte block.
    const QByteArray control = raw({0x21, 0xF9, 4, 0, 10, 0, 0, 0});
    // A comment extension holding three bytes, closed by a zero-length block.
    const QByteArray comment = raw({0x21, 0xFE, 3}) + "abc" + raw({0});
    // An application extension with an 11-byte identifier and a 3-byte sub-block.
    const QByteArray loop = raw({0x21, 0xFF, 11}) + "NETSCAPE2.0" + raw({3, 1, 0, 0, 0});
    // A plain text extension: 12 header bytes, a 2-byte sub-block and the terminator.
    const QByteArray text = raw({0x21, 0x01, 12}) + QByteArray(12, 0) + raw({2}) + "hi" + raw({0});
    QByteArray screen = screenGif();
    // A lower-case signature, which FormatOf does not take as GIF.
    screen.replace(0, 6, "gif89a");
    // The size reported is the logical screen's. A screen side of 0 takes the picture's far edge
    // instead: 4 + 10 = 14 wide, 5 + 10 = 15 high. LZW code sizes up to 12 bits are taken and 13
    // is refused. A file cut inside its image data is still taken, while one cut before or just
    // after its code size is not. 3767 x 56148 comes to 211509516 pixels.
    const std::vector<Case> cases = {
        {"one pixel", smallGif(), Format::Gif, 1, 1},
        {"GIF87a", QByteArray("GIF87a") + smallGif().mid(6), Format::Gif, 1, 1},
        {"a screen larger than the picture", gif(100, 80, 10, 10, 4, 5), Format::Gif, 100, 80},
        {"a picture beyond the screen", gif(10, 10, 5, 5, 40, 40), Format::Gif, 10, 10},
        {"a screen of no width", gif(0, 80, 10, 10, 4, 5), Format::Gif, 14, 80},
        {"a screen of no height", gif(30, 0, 10, 10, 4, 5), Format::Gif, 30, 15},
        {"extensions before the picture", gif(20, 20, 0, 0, 20, 20, control + comment + loop + text), Format::Gif,
         20, 20},
        {"a graphic control of no length", gif(20, 20, 0, 0, 20, 20, raw({0x21, 0xF9, 0, 0})), Format::Gif, 20,
         20},
        {"a picture of its own colours",
         smallGif().left(19) + raw({0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0x80, 0, 0, 0, 9, 9, 9}) +
             raw({2, 2, 0x44, 0x01, 0, 0x3B}),
         Format::Gif, 1, 1},
        {"no data", gif(20, 20, 0, 0, 20, 20, QByteArray(), raw({2, 0})), Format::Gif, 20, 20},
        {"cut in its data", gif(20, 20, 0, 0, 20, 20, QByteArray(), raw({2, 2, 0x44})).chopped(1), Format::Gif,
         20, 20},
        {"twelve-bit codes", gif(20, 20, 0, 0, 20, 20, QByteArray(), raw({12, 0})), Format::Gif, 20, 20},
        {"thirteen-bit codes", gif(20, 20, 0, 0, 20, 20, QByteArray(), raw({13, 0})), Format::None},
        {"cut before its data", gif(20, 20, 0, 0, 20, 20, QByteArray(), raw({2})).chopped(1), Format::None},
        {"cut after its code size", gif(20, 20, 0, 0, 20, 20, QByteArray(), raw({2, 2})).chopped(1),
         Format::None},
        {"cut in its descriptor", smallGif().left(24), Format::None},
        {"cut in an extension", QByteArray("GIF89a") + smallGif().mid(6, 13) + comment.left(5), Format::None},
        {"the trailer before any picture", QByteArray("GIF89a") + smallGif().mid(6, 13) + raw({0x3B}),
         Format::None},
        {"an unknown block", QByteArray("GIF89a") + smallGif().mid(6, 13) + raw({0x00}) + smallGif().mid(19),
         Format::None},
        // A canvas of more pixels than a file of its size can fill: Qt's reader would paint 211
        // million pixels for it.
        {"a screen of 3767 x 56148 for a picture of 4 x 255", screenGif(), Format::None},
        {"the same without a signature", screen, Format::None},
        // At most kPixelsPerByte pixels for each byte of the file.
        {"as many pixels as its bytes allow", gif(560, 1024, 0, 0, 1, 1), Format::Gif, 560, 1024},
        {"a column more", gif(561, 1024, 0, 0, 1, 1), Format::None},
    };
    // Ties the last two cases to the limit: this file's size times kPixelsPerByte is exactly 560 x
    // 1024 = 573440 pixels, so a column more is over.
    ASSERT_EQ(gif(560, 1024, 0, 0, 1, 1).size() * pictureheader::kPixelsPerByte, 560 * 1024);
    expectVerdicts(cases, pictureheader::Formats::Pictures);
    // A photo a user chooses is never a GIF.
    EXPECT_FALSE(pictureheader::CheckBytes(smallGif(), Image::kMaxPixels));
}

// Icons and cursors: the first picture of the directory, a PNG file or a bitmap as Qt's reader
// takes it, with every row (and the mask) there.
TEST(PictureHeader, IconPictures)
{
    // A 20 x 12 PNG of colour type 6, four samples per pixel.
    pngfiles::Picture small;
    small.width = 20;
    small.height = 12;
    small.colourType = 6;
    small.samples.assign(size_t(20 * 12 * 4), 90);
    const QByteArray png = pngfiles::file(small);
    // Like the BMP builder: a default Icon changed by the lambda, which left alone is the 32-bit
    // 16 x 16 icon of the "32 bits" case.
    const auto icon = [](auto change) {
        Icon i;
        change(i);
        return i.Bytes();
    };
    // An entry width of 0 stands for 256, so the bitmap header's width decides: 256 is taken and
    // 257 refused. A header depth of 0 falls back to the entry's depth. Setting missing leaves the
    // picture's bytes short, and such files are refused. Type 2 is a cursor, and type 3 is
    // refused.
    const std::vector<Case> cases = {
        {"a PNG picture", pngfiles::iconDirectory(uint32_t(png.size())) + png, Format::Ico, 20, 12},
        {"a PNG picture cut short", pngfiles::iconDirectory(uint32_t(png.size())) + png.chopped(12),
         Format::None},
        {"32 bits", icon([](Icon&) {}), Format::Ico, 16, 16},
        {"24 bits", icon([](Icon& i) { i.bits = i.headerBits = 24; }), Format::Ico, 16, 16},
        {"8 bits", icon([](Icon& i) { i.bits = i.headerBits = 8; }), Format::Ico, 16, 16},
        {"4 bits, odd width", icon([](Icon& i) { i.bits = i.headerBits = 4, i.entryW = i.headerW = 7; }),
         Format::Ico, 7, 16},
        {"1 bit", icon([](Icon& i) { i.bits = i.headerBits = 1, i.entryW = i.headerW = 40; }), Format::Ico, 40,
         16},
        {"1 bit, three colours", icon([](Icon& i) { i.bits = i.headerBits = 1, i.colours = 3; }), Format::Ico,
         16, 16},
        {"the entry's depth", icon([](Icon& i) { i.bits = 8, i.headerBits = 0; }), Format::Ico, 16, 16},
        {"a cursor", icon([](Icon& i) { i.type = 2; }), Format::Ico, 16, 16},
        {"256 wide, as the header says",
         icon([](Icon& i) { i.entryW = 0, i.headerW = 256, i.entryH = i.headerH = 2; }), Format::Ico, 256, 2},
        {"257 wide", icon([](Icon& i) { i.entryW = 0, i.headerW = 257, i.entryH = i.headerH = 2; }),
         Format::None},
        {"a row short", icon([](Icon& i) { i.bits = i.headerBits = 24, i.missing = 1; }), Format::None},
        {"its mask short", icon([](Icon& i) { i.bits = i.headerBits = 8, i.missing = 1; }), Format::None},
        {"16 bits", icon([](Icon& i) { i.bits = i.headerBits = 16; }), Format::None},
        {"a palette of 257 colours", icon([](Icon& i) { i.bits = i.headerBits = 8, i.colours = 257; }),
         Format::None},
        {"type 3", icon([](Icon& i) { i.type = 3; }), Format::None},
    };
    expectVerdicts(cases, pictureheader::Formats::Pictures);
    // The picture's bytes as the directory gives them must be in the file.
    QByteArray beyond = icon([](Icon&) {});
    // Byte 14 is the low byte of the first entry's picture size (a 6-byte directory header, then
    // the size at offset 8 of the entry); one more makes the stated range end past the file.
    beyond[14] = char(uint8_t(beyond[14]) + 1);
    EXPECT_FALSE(pictureheader::CheckBytes(beyond, Image::kMaxPixels, pictureheader::Formats::Pictures));
    // The default Photos formats refuse icons.
    EXPECT_FALSE(pictureheader::CheckBytes(icon([](Icon&) {}), Image::kMaxPixels));
}

namespace {

// A file far larger than it takes on disk, and the most the check may read of it.
struct LargeFile {
    const char* name;
    int64_t size;
    // Offsets and the bytes written at them; the rest of the file is left as holes that read as
    // zeros.
    std::vector<std::pair<int64_t, QByteArray>> pieces;
    bool picture;
    // The most bytes the check may read, not counting the allowance for reading the count.
    int64_t mostRead;
};

// A JPEG of one APP1 segment after another, each 64 KiB, with the frame and scan after them at
// `size` bytes in all.
LargeFile applicationSegments(const char* name, int64_t size, bool picture, int64_t mostRead)
{
    LargeFile f{name, size, {{0, soi}}, picture, mostRead};
    const QByteArray tail = dqt() + frame(0xC0, 16, 8, 1) + scan(1);
    int64_t at = 2;
    // Each full APP1 is 2 marker bytes plus a length of 0xFFFF, so 65537 bytes; one is added while
    // another still leaves room for the tail.
    while (at + 65537 + tail.size() <= size) {
        f.pieces.push_back({at, raw({0xFF, 0xE1, 0xFF, 0xFF})});
        at += 65537;
    }
    // The last one fills the rest up to the tail.
    const int64_t rest = size - tail.size() - at;
    // A marker and its length need 4 bytes. The length is rest - 2 because it counts itself but
    // not the marker, so rest = 10 gives FF E1 00 08 and 6 payload bytes.
    if (rest >= 4)
        f.pieces.push_back({at, raw({0xFF, 0xE1}) + be16(int(rest - 2))});
    // The DQT, frame and scan end exactly at `size`, with no coded data after them.
    f.pieces.push_back({size - tail.size(), tail});
    return f;
}

} // namespace

// Files of gigabytes, or of more segments and chunks than a picture has, are refused (or taken)
// having read no more than a few windows, and never past the budget: measured by what this
// thread's reads returned, from the kernel's count of the process's reads.
TEST(PictureHeader, LargeFilesAreCheckedFromAFewWindows)
{
    constexpr int64_t kGiB = int64_t(1) << 30;
    constexpr int64_t kMiB = int64_t(1) << 20;
    // Reading the count itself adds the bytes of that read.
    constexpr int64_t kCountReads = 1024;
    // SOI, a 14-byte APP0 and DQT; in the file built from it, nothing but zeros follows for 2 GiB.
    const QByteArray jpegStart = soi + segment(0xE0, QByteArray("JFIF\0\1\1\0\0\1\0\1\0\0", 14)) + dqt();
    // Each full 65537-byte segment inside kJpegPrefix costs one jump window, plus two sequential
    // windows.
    const int64_t segmentsRead =
        pictureheader::kJpegPrefix / 65537 * pictureheader::kJumpWindow + 2 * pictureheader::kSequentialWindow;
    // The PNG signature and an IHDR for 16384 x 16384 at 8 bits, colour type 2.
    const QByteArray pngHead =
        pngfiles::signature() +
        pngfiles::chunk("IHDR", pngfiles::be32(16384) + pngfiles::be32(16384) + raw({8, 2, 0, 0, 0}));
    // The JPEG start is allowed reads through its skipped zeros up to kJpegExtraneous. A GIF
    // header in a .jpg, or no signature at all, costs one sequential window, and 8 MiB of fill
    // bytes may read up to the whole budget.
    std::vector<LargeFile> files = {
        // (Bytes that are no marker are skipped up to their limit, as the decoder skips a few.)
        {"jpeg start and zeros.jpg",
         2 * kGiB,
         {{0, jpegStart}},
         false,
         pictureheader::kJpegExtraneous + 2 * pictureheader::kSequentialWindow},
        {"gif header and zeros.jpg",
         2 * kGiB,
         {{0, smallGif().left(13)}},
         false,
         pictureheader::kSequentialWindow},
        {"zeros.jpg", 2 * kGiB, {}, false, pictureheader::kSequentialWindow},
        {"fill bytes.jpg",
         8 * kMiB,
         {{0, soi + QByteArray(8 * kMiB - 2, char(0xFF))}},
         false,
         pictureheader::kReadBudget},
        // A few bytes read for each segment stepped over.
        applicationSegments("a gigabyte of application data.jpg", kGiB, false, segmentsRead),
        applicationSegments("scan just within the prefix.jpg", pictureheader::kJpegPrefix - 64, true,
                            segmentsRead),
        applicationSegments("scan just past the prefix.jpg", pictureheader::kJpegPrefix + 65536, false,
                            segmentsRead),
    };
    // A PNG of 8 KiB image data chunks, as libpng writes them, up to the chunk limit: taken, its
    // chunks' headers read alone.
    {
        // kPngChunks - 2 IDAT headers, each claiming 8192 bytes, with IHDR and IEND reach exactly
        // kPngChunks chunks, while their data stays holes.
        LargeFile f{"eight-kilobyte chunks.png", 0, {{0, pngHead}}, true, 2 * kMiB + 8 * 1024};
        int64_t at = pngHead.size();
        for (int i = 0; i < pictureheader::kPngChunks - 2; ++i) {
            f.pieces.push_back({at, pngfiles::be32(8192) + "IDAT"});
            // Each chunk is 12 bytes of length, name and CRC around an 8192-byte payload.
            at += 8192 + 12;
        }
        f.pieces.push_back({at, pngfiles::chunk("IEND", QByteArray())});
        // The file ends right after the 12 bytes of IEND.
        f.size = at + 12;
        files.push_back(f);
    }
    // Twice as many empty chunks as allowed: refused at the limit, having read their headers once.
    {
        const QByteArray empty = pngfiles::chunk("teXt", QByteArray());
        QByteArray bytes = pngHead;
        // 2 * kPngChunks empty 12-byte chunks come before IDAT and IEND.
        for (int i = 0; i < 2 * pictureheader::kPngChunks; ++i)
            bytes += empty;
        bytes += pngfiles::chunk("IDAT", QByteArray()) + pngfiles::chunk("IEND", QByteArray());
        files.push_back({"twice the chunks allowed.png",
                         bytes.size(),
                         {{0, bytes}},
                         false,
                         int64_t(pictureheader::kPngChunks) * 12 + 2 * pictureheader::kSequentialWindow});
    }

    QTemporaryDir dir;
    for (const LargeFile& f : files) {
        SCOPED_TRACE(f.name);
        const QString path = dir.filePath(QString::fromLatin1(f.name));
        // writeSparse writes only the pieces, so files of gigabytes take little space on disk.
        ASSERT_TRUE(writeSparse(path, f.size, f.pieces));
        const int64_t before = bytesRead();
        // IsPictureFile goes from the path, so the count covers every read it makes of the file.
        const bool picture = Image::IsPictureFile(path);
        const int64_t read = bytesRead() - before;
        EXPECT_EQ(picture, f.picture);
        EXPECT_GT(read, 0);
        EXPECT_LE(read, f.mostRead + kCountReads);
        // Each file is removed once checked, so the sparse files don't pile up in the directory.
        QFile::remove(path);
    }
}
