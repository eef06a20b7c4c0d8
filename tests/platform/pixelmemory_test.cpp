#include "platform/pixelmemory.h"

#include <gtest/gtest.h>

#include "platform/image.h"

namespace {

bool allZero(const QImage& img)
{
    const int bytes = img.width() * img.depth() / 8;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < bytes; ++x)
            if (img.constScanLine(y)[x] != 0)
                return false;
    return true;
}

} // namespace

// Small and large images (the large ones in their own memory) start all zero, with Qt's row layout,
// and behave as any image: a copy that is written to leaves the original alone.
TEST(PixelMemory, NewImagesStartZeroedAndBehaveAsAnyImage)
{
    struct Case {
        int w, h;
        QImage::Format format;
    };
    const Case cases[] = {{3, 2, QImage::Format_ARGB32},
                          {2480, 3507, QImage::Format_ARGB32_Premultiplied},
                          {1201, 3001, QImage::Format_Grayscale8},
                          {1499, 1000, QImage::Format_RGB32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        QImage img = pixelmemory::NewZeroed(c.w, c.h, c.format);
        ASSERT_FALSE(img.isNull());
        EXPECT_EQ(img.size(), QSize(c.w, c.h));
        EXPECT_EQ(img.format(), c.format);
        EXPECT_EQ(img.bytesPerLine(), QImage(c.w, 1, c.format).bytesPerLine());
        EXPECT_TRUE(allZero(img));

        uchar* bits = img.bits();
        EXPECT_EQ(bits, img.bits()); // written in place: an image of its own is not copied
        bits[0] = 7;
        bits[img.sizeInBytes() - 1] = 9;
        QImage copy = img;
        copy.bits()[0] = 1;
        EXPECT_EQ(img.constBits()[0], 7);
        EXPECT_EQ(img.constBits()[img.sizeInBytes() - 1], 9);
        EXPECT_EQ(copy.constBits()[0], 1);
        img = QImage(); // the copy outlives the memory of the original
        EXPECT_EQ(copy.constBits()[copy.sizeInBytes() - 1], 9);
    }
    EXPECT_TRUE(pixelmemory::NewZeroed(0, 5, QImage::Format_ARGB32).isNull());
    EXPECT_TRUE(pixelmemory::NewZeroed(5, -1, QImage::Format_ARGB32).isNull());
    EXPECT_TRUE(pixelmemory::NewZeroed(5, 5, QImage::Format_Invalid).isNull());
}

// Blank images of the image class start as before: transparent black, opaque black, grey 0.
TEST(PixelMemory, LargeBlankImagesStartAsSmallOnesDo)
{
    for (const int bpp : {32, 24, 8}) {
        SCOPED_TRACE(bpp);
        const Image img(2000, 1500, bpp);
        ASSERT_TRUE(img.IsValid());
        const QRgb expected = bpp == 24 ? 0xFF000000u : 0u;
        for (const QPoint p : {QPoint(0, 0), QPoint(1999, 0), QPoint(1000, 750), QPoint(1999, 1499)}) {
            if (bpp == 8)
                EXPECT_EQ(img.qimage().constScanLine(p.y())[p.x()], 0);
            else
                EXPECT_EQ(reinterpret_cast<const QRgb*>(img.qimage().constScanLine(p.y()))[p.x()], expected);
        }
        EXPECT_EQ(img.IsOpaque(), bpp == 24);
    }
}
