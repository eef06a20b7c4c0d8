/*
 * Tests the mask file that CDrawMaskObj reads and writes. maskFile writes a solid full mask with
 * SerializeImageData, and each test reads those bytes back through the photofix store and load
 * helpers, using either the full reader or a partial one. The file holds a thumbnail block, a
 * preview block, the "Cobaltreed" signature string and the full-mask block, in that order. The
 * tests pin the side lengths derived from the longer side, the switch to grey on reading, the
 * prompt for a wrong signature, the ArchiveException raised by cut or lying input, and what
 * FreeResources clears.
 */
#include <gtest/gtest.h>

#include "objects/drawmaskobj.h"
#include "photofixtures.h"
#include "platform/lzmablock.h"

using namespace photofix;

namespace {

// A mask file as the writer makes it, from a full mask of w x h.
QByteArray maskFile(int w, int h, QRgb colour = qRgb(255, 255, 255))
{
    // The writer derives the thumbnail and the preview from m_imgFull, so only the full mask is
    // set.
    CDrawMaskObj mask;
    mask.m_imgFull = solid(w, h, colour);
    return store([&](Archive& ar) { mask.SerializeImageData(ar); });
}

// The same file with its signature replaced.
QByteArray withSignature(const QByteArray& file, const char* signature)
{
    // The signature starts right after the first two blocks. blockSize(file, 0) skips the
    // thumbnail, and the second call, started at the thumbnail's end, skips the preview.
    const qsizetype at = blockSize(file, 0) + blockSize(file, blockSize(file, 0));
    const QByteArray good = archiveString("Cobaltreed");
    // The signature is checked where the splice will cut, so a change in layout fails here instead
    // of yielding a file edited in the wrong place.
    EXPECT_EQ(file.mid(at, good.size()), good);
    // The new string may differ in length from the good one. Every byte after the old signature is
    // kept, so the full-mask block follows the new string directly.
    return file.left(at) + archiveString(signature) + file.mid(at + good.size());
}

} // namespace

TEST(MaskFile, ThumbnailAndPreviewFollowTheLongerSide)
{
    // The thumbnail's longer side is 200 and the preview's is 800. The shorter side is scaled by
    // the aspect and truncated, never below 1.
    struct Case {
        int w, h;
        QSize thumb, preview;
    } cases[] = {
        {1000, 600, {200, 120}, {800, 480}},
        {600, 1000, {120, 200}, {480, 800}}, // 0.6f x 200 = 120.000005, truncated
        {1200, 900, {200, 149}, {800, 599}}, // 200 / 1.3333334 = 149.999996
        {300, 300, {200, 200}, {800, 800}},
        {2000, 3, {200, 1}, {800, 1}}, // a side never truncates to nothing
    };
    for (const Case& c : cases) {
        CDrawMaskObj back;
        load(maskFile(c.w, c.h), [&](Archive& ar) { back.SerializeImageData(ar); });
        EXPECT_EQ(back.m_imgThumb.qimage().size(), c.thumb) << c.w << "x" << c.h;
        EXPECT_EQ(back.m_imgPreview.qimage().size(), c.preview) << c.w << "x" << c.h;
        EXPECT_EQ(back.m_imgFull.qimage().size(), QSize(c.w, c.h));
        // Only the thumbnail keeps the 32 bits it was stored with. The preview and the full mask
        // become 8-bit grey while being read.
        EXPECT_EQ(back.m_imgThumb.ColorBits(), 32) << "thumbnail kept as stored";
        EXPECT_EQ(back.m_imgPreview.ColorBits(), 8);
        EXPECT_EQ(back.m_imgFull.ColorBits(), 8);
    }
}

TEST(MaskFile, LayoutIsFourItemsWithTheSignatureBeforeTheFullMask)
{
    const QByteArray file = maskFile(1000, 600);
    qsizetype at = 0;
    // The first 32-bit value of each block is the unpacked size. For 1000 x 600 it matches a 200 x
    // 120 thumbnail and then an 800 x 480 preview, each at 32 bits.
    EXPECT_EQ(int32At(file, at), Image::PayloadSize(200, 120, 32));
    at += blockSize(file, at);
    EXPECT_EQ(int32At(file, at), Image::PayloadSize(800, 480, 32));
    at += blockSize(file, at);
    // The bytes are compared as hex so that a mismatch prints readable values.
    const QByteArray signature = archiveString("Cobaltreed");
    EXPECT_EQ(file.mid(at, signature.size()).toHex(), signature.toHex());
    at += signature.size();
    EXPECT_EQ(int32At(file, at), Image::PayloadSize(1000, 600, 32)) << "stored with 32 bits";
    at += blockSize(file, at);
    // The end of the full-mask block must be the end of the file.
    EXPECT_EQ(at, file.size()) << "no presence flags, nothing after the full mask";
}

TEST(MaskFile, ReadingTurnsPreviewAndFullMaskGrey)
{
    // (30 x 200 + 59 x 100 + 11 x 50) / 100 = 124.5, integer division: 124.
    const QByteArray file = maskFile(10, 10, qRgb(200, 100, 50));
    CDrawMaskObj back;
    load(file, [&](Archive& ar) { back.SerializeImageData(ar); });
    EXPECT_EQ(greyAt(back.m_imgFull, 3, 3), 124);
    EXPECT_EQ(greyAt(back.m_imgPreview, 3, 3), 124);
    EXPECT_EQ(px(back.m_imgThumb, 3, 3), qRgb(200, 100, 50)) << "the thumbnail keeps its colours";
}

// SerializeThumbnail consumes only the first block and SerializePreview only the next, so a caller
// can stop without decoding the full mask.
TEST(MaskFile, PartialReadersTakeOnlyTheirBlocks)
{
    const QByteArray file = maskFile(1000, 600);
    CDrawMaskObj thumbOnly;
    load(file, [&](Archive& ar) { thumbOnly.SerializeThumbnail(ar); });
    EXPECT_EQ(thumbOnly.m_imgThumb.Width(), 200);
    EXPECT_FALSE(thumbOnly.m_imgPreview.IsValid());

    CDrawMaskObj both;
    load(file, [&](Archive& ar) {
        both.SerializeThumbnail(ar);
        both.SerializePreview(ar);
        // Reading the signature here proves where the two partial readers left the archive.
        EXPECT_EQ(ar.ReadString(), QStringLiteral("Cobaltreed")) << "stopped right before the signature";
    });
    EXPECT_EQ(both.m_imgPreview.Width(), 800);
    EXPECT_FALSE(both.m_imgFull.IsValid());
}

TEST(MaskFile, WrongSignatureIsReportedAndTheFullMaskStays)
{
    // The match is exact: a change of case, one character missing or added, or an empty string
    // each count as wrong.
    for (const char* signature : {"cobaltreed", "COBALTREED", "Cobaltree", "Cobaltreed!", ""}) {
        ScriptedPrompts prompts;
        CDrawMaskObj mask;
        mask.m_imgFull = solid(7, 7, qRgb(1, 2, 3)); // what the object held before
        load(withSignature(maskFile(1000, 600), signature),
             [&](Archive& ar) { mask.SerializeImageData(ar); });
        // Each bad file gives exactly one prompt.
        ASSERT_EQ(prompts.messages.size(), 1) << signature;
        EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Error Format!"));
        EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("Error!"));
        EXPECT_EQ(prompts.messages[0].icon, prompts::Error);
        // The reader stops at the signature. The full mask set before loading stays, while the
        // thumbnail and preview read earlier are kept.
        EXPECT_EQ(mask.m_imgFull.Width(), 7) << signature;
        EXPECT_EQ(mask.m_imgThumb.Width(), 200) << "read before the signature";
        EXPECT_EQ(mask.m_imgPreview.Width(), 800);
    }
}

// The cuts fall in the thumbnail's header, at its last byte, inside the preview block, right after
// the signature, inside the full-mask block and one byte short of the end. Each must throw.
TEST(MaskFile, TruncatedFileRaisesAtEveryCut)
{
    // The recorder is created before the loop, so the final check covers the prompts of all nine
    // cuts.
    ScriptedPrompts prompts;
    const QByteArray file = maskFile(300, 200);
    const qsizetype first = blockSize(file, 0);
    const qsizetype second = first + blockSize(file, first);
    const qsizetype signatureEnd = second + archiveString("Cobaltreed").size();
    for (const qsizetype cut : {qsizetype(0), qsizetype(3), qsizetype(10), first - 1, first + 6, second + 2,
                                signatureEnd, signatureEnd + 9, file.size() - 1}) {
        CDrawMaskObj mask;
        EXPECT_THROW(load(file.left(cut), [&](Archive& ar) { mask.SerializeImageData(ar); }),
                     ArchiveException)
            << cut;
    }
    // Truncation is reported only through the exception, never through a prompt.
    EXPECT_TRUE(prompts.messages.isEmpty());
}

TEST(MaskFile, LyingSizes)
{
    const QByteArray file = maskFile(300, 200);
    {
        // A packed size beyond what remains: the archive refuses before allocating.
        QByteArray lying = file;
        // The four bytes at offset 4 of the first block get a value far beyond the file's length.
        const int32_t huge = 0x7FFFFFF0;
        std::memcpy(lying.data() + 4, &huge, 4);
        CDrawMaskObj mask;
        EXPECT_THROW(load(lying, [&](Archive& ar) { mask.SerializeImageData(ar); }), ArchiveException);
    }
    {
        // An unpacked size that the payload does not confirm: that image stays empty and the
        // reader goes on with the next item from the right place.
        QByteArray lying = file;
        // The unpacked size is raised by 4. Only that image is dropped, the preview and full mask
        // still load, and no prompt is raised.
        const int32_t wrong = int32At(file, 0) + 4;
        std::memcpy(lying.data(), &wrong, 4);
        ScriptedPrompts prompts;
        CDrawMaskObj mask;
        load(lying, [&](Archive& ar) { mask.SerializeImageData(ar); });
        EXPECT_FALSE(mask.m_imgThumb.IsValid());
        EXPECT_EQ(mask.m_imgPreview.Width(), 800);
        EXPECT_EQ(mask.m_imgFull.Width(), 300);
        EXPECT_TRUE(prompts.messages.isEmpty());
    }
}

// FreeResources must clear all three images. GetRuntimeClass of a mask object returns CDrawObj's
// runtime class.
TEST(MaskFile, FreeResourcesDropsAllThree)
{
    CDrawMaskObj mask;
    load(maskFile(100, 100), [&](Archive& ar) { mask.SerializeImageData(ar); });
    ASSERT_TRUE(mask.m_imgFull.IsValid());
    mask.FreeResources();
    EXPECT_FALSE(mask.m_imgThumb.IsValid());
    EXPECT_FALSE(mask.m_imgPreview.IsValid());
    EXPECT_FALSE(mask.m_imgFull.IsValid());
    EXPECT_EQ(mask.GetRuntimeClass(), RUNTIME_CLASS(CDrawObj)) << "reports the base's class";
}
