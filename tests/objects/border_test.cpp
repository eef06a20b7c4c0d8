/*
 * Checks how CBorderDrawObj writes and reads its material: a thumbnail block, then a flag and an
 * optional block for each of the three previews, a signature string, then a flag and an optional
 * block for each of the three full-size layers. borderFile builds a file through store and
 * SerializeMaterial, and the tests read it back through load. Some tests patch single flags, swap
 * the signature, or cut or spoil bytes at offsets that OverlayOnlyLayout and a local walk compute
 * from the block sizes. Others pin the thumbnail and preview sizes, the colour depths after
 * reading, how the thumbnail is composited and what DestroyImages releases.
 */
#include <gtest/gtest.h>

#include "objects/borderdrawobj.h"
#include "photofixtures.h"

using namespace photofix;

namespace {

// Fills the three full-size layers of a fresh object and returns what SerializeMaterial writes. An
// empty Image for a layer makes its flags 0 in the file, as FlagsMarkWhichLayersFollow checks.
QByteArray borderFile(const Image& overlay, const Image& underlay, const Image& shape)
{
    CBorderDrawObj border;
    border.m_imgOverlay = overlay;
    border.m_imgUnderlay = underlay;
    border.m_imgShape = shape;
    return store([&](Archive& ar) { border.SerializeMaterial(ar); });
}

// A 120 x 90 opaque red overlay with no underlay and no shape: the smallest file with one present
// layer, whose flags read 1, 0, 0 in both groups.
QByteArray overlayOnly()
{
    return borderFile(solid(120, 90, qRgba(255, 0, 0, 255)), Image(), Image());
}

// Offsets of the items of an overlay-only file: flags and blocks in file order.
struct OverlayOnlyLayout {
    // Each field is a byte offset into the file; the thumbnail block starts at 0 and has no flag
    // in front of it.
    qsizetype previewFlag, underlayPreviewFlag, shapePreviewFlag, signature, fullFlag, underlayFlag,
        shapeFlag, end;
    explicit OverlayOnlyLayout(const QByteArray& f)
    {
        // The first flag sits right after the thumbnail block. A flag is 4 bytes, and only the
        // overlay's flags are followed by a block, so the underlay and shape flags lie 4 bytes
        // apart.
        previewFlag = blockSize(f, 0);
        underlayPreviewFlag = previewFlag + 4 + blockSize(f, previewFlag + 4);
        shapePreviewFlag = underlayPreviewFlag + 4;
        signature = shapePreviewFlag + 4;
        // The signature is written as an archive string, so its length is that of the encoded
        // string, not of the bare text.
        fullFlag = signature + archiveString("Cobaltreed").size();
        underlayFlag = fullFlag + 4 + blockSize(f, fullFlag + 4);
        shapeFlag = underlayFlag + 4;
        // FlagsMarkWhichLayersFollow checks that end equals the file size, which proves that no
        // bytes follow the last flag.
        end = shapeFlag + 4;
    }
};

} // namespace

TEST(BorderFile, SizesFollowTheLongerSideAndDepthsAfterReading)
{
    struct Case {
        int w, h;
        QSize thumb, preview;
    } cases[] = {
        {1200, 900, {200, 149}, {800, 599}}, // r = 1.3333334: 149.999996 and 599.99998 truncated
        {1000, 500, {200, 100}, {800, 400}},
        {500, 1000, {100, 200}, {400, 800}},
    };
    for (const Case& c : cases) {
        // The overlay has alpha 128 and the shape is white. All three layers have the same size,
        // so the previews and the thumbnail scale from that size.
        const QByteArray file =
            borderFile(solid(c.w, c.h, qRgba(200, 10, 10, 128)), solid(c.w, c.h, qRgb(0, 0, 255)),
                       solid(c.w, c.h, qRgb(255, 255, 255)));
        CBorderDrawObj back;
        load(file, [&](Archive& ar) { back.SerializeMaterial(ar); });
        // The thumbnail's longer side is 200 and each preview's is 800, with the other side scaled
        // by the ratio and truncated: 1000 x 500 gives 200 x 100 and 800 x 400.
        EXPECT_EQ(back.m_imgThumb.qimage().size(), c.thumb) << c.w;
        for (const Image* preview :
             {&back.m_imgOverlayPreview, &back.m_imgUnderlayPreview, &back.m_imgShapePreview})
            EXPECT_EQ(preview->qimage().size(), c.preview) << c.w;
        for (const Image* full : {&back.m_imgOverlay, &back.m_imgUnderlay, &back.m_imgShape})
            EXPECT_EQ(full->qimage().size(), QSize(c.w, c.h)) << c.w;
        EXPECT_EQ(back.m_imgThumb.ColorBits(), 32);
        EXPECT_EQ(back.m_imgOverlayPreview.ColorBits(), 32);
        EXPECT_EQ(back.m_imgUnderlayPreview.ColorBits(), 32);
        // The shape and its preview come back as 8-bit pictures, while every other picture comes
        // back at 32 bits.
        EXPECT_EQ(back.m_imgShapePreview.ColorBits(), 8);
        EXPECT_EQ(back.m_imgOverlay.ColorBits(), 32);
        EXPECT_EQ(back.m_imgUnderlay.ColorBits(), 32);
        EXPECT_EQ(back.m_imgShape.ColorBits(), 8);
        EXPECT_EQ(qAlpha(px(back.m_imgOverlay, 5, 5)), 128) << "overlay alpha survives";
    }
}

TEST(BorderFile, FlagsMarkWhichLayersFollow)
{
    const QByteArray f = overlayOnly();
    const OverlayOnlyLayout at(f);
    // Each block begins with its payload size as a 32-bit int. The thumbnail of a 120 x 90 overlay
    // is 200 x 149, truncated as in the size test.
    EXPECT_EQ(int32At(f, 0), Image::PayloadSize(200, 149, 32)) << "thumbnail without a flag";
    EXPECT_EQ(int32At(f, at.previewFlag), 1);
    EXPECT_EQ(int32At(f, at.previewFlag + 4), Image::PayloadSize(800, 599, 32));
    EXPECT_EQ(int32At(f, at.underlayPreviewFlag), 0);
    EXPECT_EQ(int32At(f, at.shapePreviewFlag), 0);
    // The bytes are compared as hex, so a mismatch prints readable bytes.
    EXPECT_EQ(f.mid(at.signature, at.fullFlag - at.signature).toHex(), archiveString("Cobaltreed").toHex());
    EXPECT_EQ(int32At(f, at.fullFlag), 1);
    EXPECT_EQ(int32At(f, at.fullFlag + 4), Image::PayloadSize(120, 90, 32));
    EXPECT_EQ(int32At(f, at.underlayFlag), 0);
    EXPECT_EQ(int32At(f, at.shapeFlag), 0);
    EXPECT_EQ(at.end, f.size());
}

TEST(BorderFile, AnyNonZeroFlagMeansABlockFollows)
{
    QByteArray f = overlayOnly();
    const OverlayOnlyLayout at(f);
    // Using 7 rather than 1 shows that the reader tests the flag for non-zero, not for equality
    // with 1.
    const int32_t seven = 7;
    std::memcpy(f.data() + at.previewFlag, &seven, 4);
    std::memcpy(f.data() + at.fullFlag, &seven, 4);
    CBorderDrawObj back;
    load(f, [&](Archive& ar) { back.SerializeMaterial(ar); });
    EXPECT_EQ(back.m_imgOverlayPreview.Width(), 800);
    EXPECT_EQ(back.m_imgOverlay.Width(), 120);
}

TEST(BorderFile, ZeroFlagLeavesThatPictureAsItWas)
{
    CBorderDrawObj border;
    // These pictures are set before loading, and their flags are 0 in the file; loading must not
    // clear them.
    border.m_imgUnderlayPreview = solid(3, 3, qRgb(9, 9, 9));
    border.m_imgShape = solid(4, 4, qRgb(9, 9, 9));
    load(overlayOnly(), [&](Archive& ar) { border.SerializeMaterial(ar); });
    EXPECT_EQ(border.m_imgOverlayPreview.Width(), 800);
    EXPECT_EQ(border.m_imgUnderlayPreview.Width(), 3);
    EXPECT_EQ(border.m_imgShape.Width(), 4);
}

TEST(BorderFile, WrongSignatureReadsNothingMore)
{
    ScriptedPrompts prompts;
    QByteArray f = overlayOnly();
    const OverlayOnlyLayout at(f);
    // Changing only the case of the first letter keeps the string's length, so every offset after
    // it stays valid and the reader meets just a wrong signature.
    f = f.left(at.signature) + archiveString("cobaltreed") + f.mid(at.fullFlag);
    CBorderDrawObj border;
    load(f, [&](Archive& ar) {
        border.SerializeMaterial(ar);
        // Reading stops right after the signature, so the next int the archive yields is the
        // overlay's full-size flag, 1.
        EXPECT_EQ(ar.ReadInt(), 1) << "positioned on the first full-size flag";
    });
    // Exactly one error message comes from the wrong signature, with the text, caption and icon
    // checked below.
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Error Format!"));
    EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("Error!"));
    EXPECT_EQ(prompts.messages[0].icon, prompts::Error);
    EXPECT_FALSE(border.m_imgOverlay.IsValid()) << "the full-size layers stay as they were";
    EXPECT_EQ(border.m_imgOverlayPreview.Width(), 800) << "the screen keeps the previews";
}

TEST(BorderFile, TruncatedFileRaisesAtEveryCut)
{
    const QByteArray f = borderFile(solid(60, 40, qRgb(1, 2, 3)), solid(60, 40, qRgb(4, 5, 6)), Image());
    // The loop makes about 37 evenly spaced cuts from 0 upward. The step is at least 1, so a short
    // file cannot loop forever. Every prefix, even the empty one, must make the archive raise.
    for (qsizetype cut = 0; cut < f.size(); cut += std::max<qsizetype>(1, f.size() / 37)) {
        CBorderDrawObj border;
        EXPECT_THROW(load(f.left(cut), [&](Archive& ar) { border.SerializeMaterial(ar); }), ArchiveException)
            << cut;
    }
    // The cut one byte short of the end is checked separately, because the stepped loop may not
    // land on it.
    CBorderDrawObj border;
    EXPECT_THROW(load(f.left(f.size() - 1), [&](Archive& ar) { border.SerializeMaterial(ar); }),
                 ArchiveException);
}

// The full layers come one after another and are unpacked side by side; what a damaged one leaves
// must be what reading them one by one left: the layers before it read, itself empty.
TEST(BorderFile, DamagedFullLayerLeavesTheOthersAsReadingInTurnDid)
{
    const QByteArray f = borderFile(solid(60, 40, qRgba(200, 0, 0, 255)), solid(60, 40, qRgb(0, 0, 250)),
                                    solid(60, 40, qRgb(255, 255, 255)));
    // Walks the same layout as OverlayOnlyLayout, but with all three layers present every flag is
    // followed by a block. previews[i] and full[i] hold the offset of each flag.
    qsizetype pos = blockSize(f, 0); // thumbnail
    qsizetype previews[3];
    for (qsizetype& at : previews) {
        at = pos;
        pos += 4 + blockSize(f, pos + 4);
    }
    pos += archiveString("Cobaltreed").size();
    qsizetype full[3];
    for (qsizetype& at : full) {
        at = pos;
        pos += 4 + blockSize(f, pos + 4);
    }
    // The walk must end exactly at the file's end, or the offsets used below would be wrong.
    ASSERT_EQ(pos, f.size());

    // Cut inside the underlay's preview: thumbnail and overlay preview are there, nothing after.
    {
        CBorderDrawObj border;
        // A picture set beforehand shows which layers the reader never reached.
        border.m_imgOverlay = solid(3, 3, qRgb(9, 9, 9));
        // 20 bytes past the underlay preview's flag lies inside its block, so the throw comes
        // while that preview is being read.
        EXPECT_THROW(load(f.left(previews[1] + 20), [&](Archive& ar) { border.SerializeMaterial(ar); }),
                     ArchiveException);
        EXPECT_EQ(border.m_imgThumb.Width(), 200);
        EXPECT_EQ(border.m_imgThumb.ColorBits(), 32);
        EXPECT_EQ(px(border.m_imgOverlayPreview, 3, 3), qRgba(200, 0, 0, 255));
        EXPECT_FALSE(border.m_imgUnderlayPreview.IsValid());
        EXPECT_FALSE(border.m_imgShapePreview.IsValid());
        EXPECT_EQ(border.m_imgOverlay.Width(), 3) << "not reached: as it was";
    }
    // Cut inside the shape's block: the archive raises, overlay and underlay are there.
    {
        CBorderDrawObj border;
        EXPECT_THROW(load(f.left(full[2] + 20), [&](Archive& ar) { border.SerializeMaterial(ar); }),
                     ArchiveException);
        EXPECT_EQ(px(border.m_imgOverlay, 3, 3), qRgba(200, 0, 0, 255));
        EXPECT_EQ(px(border.m_imgUnderlay, 3, 3), qRgb(0, 0, 250));
        EXPECT_FALSE(border.m_imgShape.IsValid());
    }
    // Packed bytes of the underlay spoilt: only the underlay is missing, the rest reads on.
    {
        QByteArray bad = f;
        // Starts 13 bytes past the underlay's flag and stops at the shape's flag. This leaves the
        // flag and the first bytes of the block untouched and spoils only the packed data; loading
        // does not throw.
        for (qsizetype i = full[1] + 4 + 8 + 5; i < full[2]; ++i)
            bad[i] = static_cast<char>(0xA5);
        CBorderDrawObj border;
        border.m_imgUnderlay = solid(3, 3, qRgb(9, 9, 9));
        load(bad, [&](Archive& ar) { border.SerializeMaterial(ar); });
        EXPECT_EQ(px(border.m_imgOverlay, 3, 3), qRgba(200, 0, 0, 255));
        EXPECT_FALSE(border.m_imgUnderlay.IsValid()) << "a present block replaces the picture";
        EXPECT_EQ(border.m_imgShape.ColorBits(), 8);
        EXPECT_EQ(border.m_imgShape.Width(), 60);
    }
}

TEST(BorderFile, ThumbnailIsOverlayOverUnderlayCutByTheShape)
{
    // Overlay: opaque red on the left half, transparent on the right. Underlay: opaque blue.
    // Shape: white on the top half, black below.
    Image overlay = solid(400, 200, qRgba(0, 0, 0, 0));
    overlay.qimage().fill(0);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            overlay.qimage().setPixel(x, y, qRgba(255, 0, 0, 255));
    // An 8-bit picture for the shape, with only its top 100 rows set to 255.
    Image shape(400, 200, 8);
    for (int y = 0; y < 100; ++y)
        std::memset(shape.qimage().scanLine(y), 255, 400);
    CBorderDrawObj back;
    // Only the thumbnail is read back. At 200 x 100 it is half the layer size, so its left, right,
    // top and bottom halves match those of the layers.
    load(borderFile(overlay, solid(400, 200, qRgb(0, 0, 255)), shape),
         [&](Archive& ar) { back.SerializeThumbnail(ar); });
    ASSERT_EQ(back.m_imgThumb.qimage().size(), QSize(200, 100));
    EXPECT_EQ(px(back.m_imgThumb, 20, 20), qRgba(255, 0, 0, 255));
    // In the top right the overlay is transparent, so the blue underlay shows through.
    EXPECT_EQ(px(back.m_imgThumb, 150, 20), qRgba(0, 0, 255, 255));
    // In the bottom half the black shape clears alpha, whatever the layers hold.
    EXPECT_EQ(qAlpha(px(back.m_imgThumb, 20, 80)), 0);
    EXPECT_EQ(qAlpha(px(back.m_imgThumb, 150, 80)), 0);
}

TEST(BorderFile, BorderWithoutUnderlayStillHasAThumbnail)
{
    CBorderDrawObj back;
    load(overlayOnly(), [&](Archive& ar) { back.SerializeThumbnail(ar); });
    ASSERT_EQ(back.m_imgThumb.qimage().size(), QSize(200, 149));
    // With no underlay and no shape, the overlay alone decides the thumbnail, and its centre is
    // opaque red.
    EXPECT_EQ(px(back.m_imgThumb, 100, 75), qRgba(255, 0, 0, 255));
}

TEST(BorderFile, DestroyImagesFreesAllSeven)
{
    CBorderDrawObj border;
    load(borderFile(solid(50, 50, qRgb(1, 1, 1)), solid(50, 50, qRgb(1, 1, 1)), solid(50, 50, qRgb(1, 1, 1))),
         [&](Archive& ar) { border.SerializeMaterial(ar); });
    // DestroyImages covers the thumbnail, the three previews and the three full-size layers.
    border.DestroyImages();
    for (const Image* img :
         {&border.m_imgThumb, &border.m_imgOverlayPreview, &border.m_imgUnderlayPreview,
          &border.m_imgShapePreview, &border.m_imgOverlay, &border.m_imgUnderlay, &border.m_imgShape})
        EXPECT_FALSE(img->IsValid());
}
