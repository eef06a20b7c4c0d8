/*
 * Checks how images are stored as packed blocks in an archive and read back. Each test builds
 * bytes by writing to an Archive through StoreBytes, opens them with a Reader and calls
 * ReadImageBlock. A non-empty image is stored as two int32 sizes, five fixed bytes and the packed
 * data. A marker written after the block must be read next, which shows the stream stayed in step
 * even after a failed read. Descriptor strings and ImageBlockBatch packing are checked against the
 * same byte output.
 */
#include <QBuffer>
#include <gtest/gtest.h>

#include "platform/archive.h"
#include "platform/descriptor.h"
#include "platform/image.h"
#include "platform/lzmablock.h"

#include "support/archivebytes.h"

namespace {

template <class F> QByteArray write(F body)
{
    return StoreBytes(body);
}

struct Reader {
    // Declared before ar so it is built first: ar binds to the archive la owns, and swapping the
    // two members would bind ar to an object not yet constructed.
    LoadArchive la;
    Archive& ar;
    explicit Reader(const QByteArray& bytes) : la(bytes), ar(la.ar()) {}
};

// Pixels differ by position, so a read that swaps or shifts pixels shows up; alpha 100 + x keeps
// every pixel partly transparent.
Image sample(int w, int h)
{
    Image img(w, h, 32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.qimage().setPixel(x, y, qRgba(x * 10, y * 20, 7, 100 + x));
    return img;
}

int32_t int32At(const QByteArray& b, int at)
{
    int32_t v;
    // memcpy allows any offset without an unaligned read; the value comes out in host byte order.
    memcpy(&v, b.constData() + at, 4);
    return v;
}

} // namespace

TEST(ImageBlock, LayoutAndRoundTrip)
{
    const Image img = sample(3, 2);
    const QByteArray bytes = write([&](Archive& ar) {
        WriteImageBlock(ar, img);
        ar.WriteInt(0x11223344); // whatever follows
    });
    EXPECT_EQ(int32At(bytes, 0), Image::PayloadSize(3, 2, 32)); // S + 60 = 24 + 60
    EXPECT_EQ(int32At(bytes, 0), 84);
    // The second int32 is the count of packed bytes; the total size check below relies on it.
    const int32_t packed = int32At(bytes, 4);
    EXPECT_EQ(bytes.mid(8, 5), QByteArray::fromHex("5d00000001"));
    // Two sizes, the five fixed bytes, the packed data and the 4-byte marker: nothing else is
    // written.
    EXPECT_EQ(bytes.size(), 8 + 5 + packed + 4);

    Reader r(bytes);
    Image back;
    EXPECT_EQ(ReadImageBlock(r.ar, back), lzma::SZ_OK);
    // Reading the marker next shows the block read consumed exactly its own bytes.
    EXPECT_EQ(r.ar.ReadInt(), 0x11223344);
    ASSERT_EQ(back.Width(), 3);
    EXPECT_EQ(back.ColorBits(), 32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(back.qimage().pixel(x, y), img.qimage().pixel(x, y));
}

TEST(ImageBlock, StoredAt32BitsWhateverTheDepth)
{
    Image grey(2, 2, 8);
    const QByteArray bytes = write([&](Archive& ar) { WriteImageBlock(ar, grey); });
    // An 8-bit image is widened, so its stored unpacked size is that of a 32-bit image of the same
    // size.
    EXPECT_EQ(int32At(bytes, 0), Image::PayloadSize(2, 2, 32));
    Reader r(bytes);
    Image back;
    ReadImageBlock(r.ar, back);
    EXPECT_EQ(back.ColorBits(), 32);
}

TEST(ImageBlock, EmptyImageAndPackedZero)
{
    const QByteArray bytes = write([](Archive& ar) {
        WriteImageBlock(ar, Image());
        ar.WriteInt(5);
    });
    // An empty image writes only two zero int32 sizes, then the marker 5 follows.
    EXPECT_EQ(bytes, QByteArray::fromHex("00000000"
                                         "00000000"
                                         "05000000"));
    {
        Reader r(bytes);
        // A valid 4 x 4 image goes in, so the read must reset it rather than leave it as it was.
        Image img(4, 4, 24);
        EXPECT_EQ(ReadImageBlock(r.ar, img), lzma::SZ_OK);
        EXPECT_FALSE(img.IsValid());
        EXPECT_EQ(r.ar.ReadInt(), 5);
    }
    {
        Reader r(bytes);
        Image img;
        // With BlockZero::BlankImage the same zero block gives a 200 x 200 32-bit image of zero
        // bytes instead of an invalid one.
        ReadImageBlock(r.ar, img, BlockZero::BlankImage);
        ASSERT_EQ(img.Width(), 200);
        EXPECT_EQ(img.Height(), 200);
        EXPECT_EQ(img.ColorBits(), 32);
        EXPECT_EQ(img.qimage().pixel(10, 10), 0u); // all bytes zero
        EXPECT_EQ(r.ar.ReadInt(), 5);
    }
}

TEST(ImageBlock, LyingSizesFailWithoutLosingStep)
{
    const QByteArray good = write([&](Archive& ar) { WriteImageBlock(ar, sample(3, 2)); });
    // A claimed unpacked size that disagrees with the payload: no image, the stream stays in step.
    for (int delta : {4, -4, 10}) {
        QByteArray bytes = good;
        // Only the unpacked size changes; the packed size and data stay as written.
        const int32_t claimed = int32At(bytes, 0) + delta;
        memcpy(bytes.data(), &claimed, 4);
        bytes += QByteArray::fromHex("2a000000");
        Reader r(bytes);
        Image img;
        EXPECT_NE(ReadImageBlock(r.ar, img), lzma::SZ_OK) << delta;
        EXPECT_FALSE(img.IsValid());
        EXPECT_EQ(r.ar.ReadInt(), 42);
    }
    // Sizes beyond any sane image raise an archive error; so does a short stream.
    for (int32_t bad : {-1, int32_t(0x7fffffff)}) {
        QByteArray bytes = good;
        // An unpacked size of -1 or the largest int32 makes the read throw instead of returning a
        // status.
        memcpy(bytes.data(), &bad, 4);
        Reader r(bytes);
        Image img;
        EXPECT_THROW(ReadImageBlock(r.ar, img), ArchiveException);
    }
    {
        QByteArray bytes = good;
        const int32_t bigPacked = 1 << 20;
        // A packed size of 1 << 20 is far more than the bytes that follow.
        memcpy(bytes.data() + 4, &bigPacked, 4);
        Reader r(bytes);
        Image img;
        EXPECT_THROW(ReadImageBlock(r.ar, img), ArchiveException);
    }
    {
        Reader r(good.left(good.size() - 1));
        Image img;
        EXPECT_THROW(ReadImageBlock(r.ar, img), ArchiveException);
    }
}

TEST(Descriptor, ArchiveStringRoundTrip)
{
    DescriptorWriter w(QStringLiteral("Rec"));
    w.Add("a", -5);
    w.Add("b", QStringLiteral("x < y\r\n中"));
    const QByteArray bytes = write([&](Archive& ar) { w.Write(ar); });
    Reader raw(bytes);
    EXPECT_EQ(raw.ar.ReadString(), w.Text());

    Reader r(bytes);
    DescriptorReader d;
    // Read checks the record name, so the same bytes read as Other give false below.
    ASSERT_TRUE(d.Read(r.ar, QStringLiteral("Rec")));
    EXPECT_EQ(d.Int("a", 0), -5);
    EXPECT_EQ(d.String("b"), QStringLiteral("x < y\r\n中"));

    Reader other(bytes);
    DescriptorReader e;
    EXPECT_FALSE(e.Read(other.ar, QStringLiteral("Other")));
}

TEST(ImageBlockBatch, PackedBlocksAreTheBytesOfPackingEachInTurn)
{
    Image a(120, 80, 32), b(33, 200, 24), c(64, 64, 32), empty;
    a.qimage().fill(qRgba(10, 200, 30, 128));
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            b.qimage().setPixel(x, y, qRgb(x * 7, y, x ^ y));
    c.qimage().fill(qRgba(1, 2, 3, 4));
    const auto writeAll = [&](Archive& ar) {
        // b and a each appear twice and empty once, so repeated and empty images are covered.
        for (const Image* img : {&a, &b, &b, &c, &empty, &a})
            WriteImageBlock(ar, *img);
    };
    const QByteArray oneByOne = StoreBytes(writeAll);
    QByteArray batched;
    {
        ImageBlockBatch batch;
        batch.Add(a);
        batch.Add(b);
        batch.Add(b);
        batch.Add(empty); // c is left out: it is packed as it is written
        // While batch lives, Active() returns it, and writing must still give exactly the bytes of
        // packing each image in turn.
        batch.CompressAll();
        EXPECT_EQ(ImageBlockBatch::Active(), &batch);
        batched = StoreBytes(writeAll);
    }
    // Leaving the scope clears the active batch.
    EXPECT_EQ(ImageBlockBatch::Active(), nullptr);
    EXPECT_EQ(batched.toHex(), oneByOne.toHex());
}
