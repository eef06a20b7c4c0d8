/*
 * Exercises the LZMA wrapper three ways: Compress and Uncompress round trips, Uncompress on
 * streams made by liblzma's own .lzma encoder, and LzmaDecoder, which decodes the same data a
 * piece at a time through Start, Read and Finish. Every call returns a code that is compared
 * against lzma::SZ_OK or a named error. The failure cases also check that the caller's output
 * array is left as it was.
 */
#include "platform/lzmablock.h"
#include "platform/lzmadecoder.h"

#include <lzma.h>

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// Each value repeats for 7 bytes and cycles through 13, with 100 added at every multiple of 256,
// so matches are long; byte 256, for example, is (256 / 7) % 13 + 100 = 36 % 13 + 100 = 110.
QByteArray compressible(int size)
{
    QByteArray out(size, '\0');
    for (int i = 0; i < size; ++i)
        out[i] = static_cast<char>((i / 7) % 13 + (i % 256 == 0 ? 100 : 0));
    return out;
}

// The fixed seed gives the same bytes on every run, so the size checks on their packed form don't
// vary, and such bytes leave the encoder almost nothing to match.
QByteArray randomBytes(int size)
{
    QRandomGenerator gen(12345);
    QByteArray out(size, '\0');
    for (int i = 0; i < size; ++i)
        out[i] = static_cast<char>(gen.bounded(256));
    return out;
}

// The .lzma form made by liblzma's own encoder: 5 property bytes, 8-byte size (all ones: unknown),
// then data ending with an end marker.
QByteArray aloneEncode(const QByteArray& in, uint32_t lc, uint32_t lp, uint32_t pb, uint32_t dict)
{
    lzma_options_lzma opt;
    // Preset 6 supplies every other setting; only the three literal and position bit counts and
    // the dictionary change from case to case.
    lzma_lzma_preset(&opt, 6);
    opt.lc = lc;
    opt.lp = lp;
    opt.pb = pb;
    opt.dict_size = dict;
    lzma_stream strm = LZMA_STREAM_INIT;
    if (lzma_alone_encoder(&strm, &opt) != LZMA_OK)
        return QByteArray();
    // Twice the input plus 1024 bytes lets one LZMA_FINISH call write the whole stream; if it
    // could not, lzma_code would not return LZMA_STREAM_END and an empty array would come back.
    QByteArray out(in.size() * 2 + 1024, '\0');
    strm.next_in = reinterpret_cast<const uint8_t*>(in.constData());
    strm.avail_in = static_cast<size_t>(in.size());
    strm.next_out = reinterpret_cast<uint8_t*>(out.data());
    strm.avail_out = static_cast<size_t>(out.size());
    const lzma_ret ret = lzma_code(&strm, LZMA_FINISH);
    out.resize(static_cast<qsizetype>(strm.total_out));
    lzma_end(&strm);
    return ret == LZMA_STREAM_END ? out : QByteArray();
}

} // namespace

TEST(Lzma, PropertiesAreTheFixedFiveBytes)
{
    QByteArray packed, props;
    ASSERT_EQ(lzma::Compress(compressible(1000), &packed, &props), lzma::SZ_OK);
    // (pb * 5 + lp) * 9 + lc = 0x5D, dictionary 1 << 24 little-endian, whatever the input size.
    EXPECT_EQ(props, QByteArray("\x5D\x00\x00\x00\x01", 5));
    // An empty input yields the same five bytes, so the properties depend on nothing in the data.
    ASSERT_EQ(lzma::Compress(QByteArray(), &packed, &props), lzma::SZ_OK);
    EXPECT_EQ(props, QByteArray("\x5D\x00\x00\x00\x01", 5));
}

TEST(Lzma, RoundTrips)
{
    struct Case {
        const char* name;
        QByteArray data;
    };
    const Case cases[] = {
        {"empty", QByteArray()},
        {"one byte", QByteArray("x")},
        {"compressible", compressible(300000)},
        {"random", randomBytes(100000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray packed, props;
        ASSERT_EQ(lzma::Compress(c.data, &packed, &props), lzma::SZ_OK);
        // The input sizes tell the cases apart; 300000 / 20 = 15000 packed bytes is the ceiling
        // for the repetitive input.
        if (c.data.size() == 300000) {
            EXPECT_LT(packed.size(), c.data.size() / 20);
        }
        // Random data grows a little and is still stored whole.
        if (c.data.size() == 100000) {
            EXPECT_GT(packed.size(), c.data.size());
        }
        // A non-empty starting value shows that a successful Uncompress replaces out rather than
        // appending to it.
        QByteArray out("stale");
        ASSERT_EQ(lzma::Uncompress(packed, props, c.data.size(), &out), lzma::SZ_OK);
        EXPECT_EQ(out, c.data);
    }
}

TEST(Lzma, DecodesStreamsFromAnotherEncoderWithEndMarker)
{
    const QByteArray data = compressible(50000) + randomBytes(3000);
    struct Case {
        uint32_t lc, lp, pb, dict;
    };
    // The cases are the usual lc 3, lp 0, pb 2 with a 16 MiB dictionary, then literal position
    // bits with 64 KiB, then the largest lc and pb with a 4 KiB dictionary; lc + lp stays within
    // 4, as liblzma's encoder requires.
    for (const Case& c : {Case{3, 0, 2, 1u << 24}, Case{0, 2, 0, 1u << 16}, Case{4, 0, 4, 4096}}) {
        SCOPED_TRACE(testing::Message() << c.lc << c.lp << c.pb);
        const QByteArray alone = aloneEncode(data, c.lc, c.lp, c.pb, c.dict);
        // The .lzma header alone is 13 bytes, 5 of properties and 8 of size, so anything longer
        // holds coded data.
        ASSERT_GT(alone.size(), 13);
        // The size field says "unknown", so the stream carries an end marker.
        EXPECT_EQ(alone.mid(5, 8), QByteArray(8, '\xFF'));
        const QByteArray props = alone.left(5);
        // For lc 3, lp 0, pb 2 this is (2 * 5 + 0) * 9 + 3 = 93; for lc 4, lp 0, pb 4 it is (4 * 5
        // + 0) * 9 + 4 = 184.
        EXPECT_EQ(uint8_t(props[0]), (c.pb * 5 + c.lp) * 9 + c.lc);
        QByteArray out;
        // Only the coded data after the 13-byte header goes to Uncompress, because the wrapper
        // takes the properties and the size separately.
        ASSERT_EQ(lzma::Uncompress(alone.mid(13), props, data.size(), &out), lzma::SZ_OK);
        EXPECT_EQ(out, data);
        // The end marker arriving before the claimed size is a data error.
        EXPECT_NE(lzma::Uncompress(alone.mid(13), props, data.size() + 1, &out), lzma::SZ_OK);
    }
}

TEST(Lzma, BadInputFailsWithACode)
{
    const QByteArray data = compressible(20000) + randomBytes(2000);
    QByteArray packed, props;
    ASSERT_EQ(lzma::Compress(data, &packed, &props), lzma::SZ_OK);

    QByteArray flipped = packed;
    // Eight bytes a third of the way in are XORed, well inside the coded data and away from its
    // first byte.
    for (qsizetype i = packed.size() / 3; i < packed.size() / 3 + 8; ++i)
        flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
    QByteArray lastByte = packed;
    lastByte[lastByte.size() - 1] = static_cast<char>(lastByte.back() ^ 0x01);
    QByteArray badFirstByte = packed;
    badFirstByte[0] = 1; // a range-coder stream always starts with 0

    struct Case {
        const char* name;
        QByteArray packed, props;
        int64_t size;
        int code; // -1: any non-zero code
    };
    // Props byte 225 is one past (4 * 5 + 4) * 9 + 8 = 224, the largest value the lc, lp, pb
    // formula can give.
    const Case cases[] = {
        {"truncated", packed.left(packed.size() / 2), props, data.size(), lzma::SZ_ERROR_INPUT_EOF},
        {"last byte missing", packed.chopped(1), props, data.size(), -1},
        {"no data", QByteArray(), props, data.size(), lzma::SZ_ERROR_INPUT_EOF},
        {"corrupt", flipped, props, data.size(), -1},
        // The range coder's last bytes only show when the end of the stream is checked.
        {"last byte changed", lastByte, props, data.size(), -1},
        {"bad first byte", badFirstByte, props, data.size(), -1},
        {"size claims more", packed, props, data.size() + 100, -1},
        {"props byte 225", packed, QByteArray("\xE1\x00\x00\x00\x01", 5), data.size(),
         lzma::SZ_ERROR_UNSUPPORTED},
        {"props too short", packed, props.left(4), data.size(), lzma::SZ_ERROR_UNSUPPORTED},
        {"negative size", packed, props, -1, lzma::SZ_ERROR_PARAM},
        {"size over the limit", packed, props, lzma::kMaxUnpackedSize + 1, lzma::SZ_ERROR_PARAM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each call starts from "kept", and no failing case may change it, whatever code it
        // returns.
        QByteArray out("kept");
        const int code = lzma::Uncompress(c.packed, c.props, c.size, &out);
        if (c.code < 0) {
            EXPECT_NE(code, lzma::SZ_OK);
        } else {
            EXPECT_EQ(code, c.code);
        }
        EXPECT_EQ(out, QByteArray("kept"));
    }

    // A dictionary below 4 KiB is raised to 4 KiB, as every LZMA decoder does.
    QByteArray smallDict = props;
    // Bytes 1 to 4 are the little-endian dictionary size, so zeroing them asks for a dictionary of
    // 0. smallDict is copied before the next Compress overwrites props.
    smallDict[1] = smallDict[2] = smallDict[3] = smallDict[4] = 0;
    const QByteArray shortData = compressible(3000);
    ASSERT_EQ(lzma::Compress(shortData, &packed, &props), lzma::SZ_OK);
    QByteArray out;
    // 3000 bytes fit inside the raised 4 KiB dictionary, so the stream decodes as it was written.
    EXPECT_EQ(lzma::Uncompress(packed, smallDict, shortData.size(), &out), lzma::SZ_OK);
    EXPECT_EQ(out, shortData);
}

TEST(Lzma, DecoderReadsInSteps)
{
    const QByteArray data = compressible(10000);
    QByteArray packed, props;
    ASSERT_EQ(lzma::Compress(data, &packed, &props), lzma::SZ_OK);

    LzmaDecoder decoder;
    // Start takes the packed data, the properties and the total unpacked size, and each Read
    // continues where the last one stopped.
    ASSERT_EQ(decoder.Start(packed, props, data.size()), lzma::SZ_OK);
    QByteArray head(52, '\0');
    ASSERT_EQ(decoder.Read(head.data(), head.size()), lzma::SZ_OK);
    EXPECT_EQ(head, data.left(52));
    QByteArray rest(data.size() - 52, '\0');
    // More than remains is refused without decoding.
    EXPECT_EQ(decoder.Read(rest.data(), rest.size() + 1), lzma::SZ_ERROR_PARAM);
    ASSERT_EQ(decoder.Read(rest.data(), rest.size()), lzma::SZ_OK);
    EXPECT_EQ(rest, data.mid(52));
    EXPECT_EQ(decoder.Finish(), lzma::SZ_OK);

    // Stopping short of the end is not a finished stream.
    ASSERT_EQ(decoder.Start(packed, props, data.size()), lzma::SZ_OK);
    ASSERT_EQ(decoder.Read(head.data(), head.size()), lzma::SZ_OK);
    EXPECT_NE(decoder.Finish(), lzma::SZ_OK);
}
