// The page size limits against what they stand for: the page's own 300-dpi picture size and the
// longest side the JPEG writer makes, for an exported page as for a printed one.
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

#include "document/pageobj.h"
#include "platform/jpegstrips.h"
#include "workflows/pagesizelimit.h"

TEST(PageSizeLimit, EdgesAreThoseOfThePagesOwnPicture)
{
    const struct {
        int32_t width, height; // 0.1 mm
        QSize pixels;          // the page's 300-dpi picture
        bool fits;
    } cases[] = {
        {55457, 100, {65500, 118}, true},       {55458, 100, {65501, 118}, false},
        {100, 55457, {118, 65500}, true},       {100, 55458, {118, 65501}, false},
        {13872, 13872, {16384, 16384}, true},   {13873, 13872, {16385, 16384}, false},
        {25000, 7697, {29527, 9090}, true},     {25000, 7698, {29527, 9092}, false},
        {55457, 3470, {65500, 4098}, true},     {55457, 3471, {65500, 4099}, false},
        {1, 1, {1, 1}, true},                   {0, 100, {0, 118}, false},
        {2100, 2970, {2480, 3507}, true},       {INT32_MAX, 100, {INT32_MAX, 118}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        CPageObj page;
        page.m_wi = c.width;
        page.m_hei = c.height;
        EXPECT_EQ(page.PrintSize(), c.pixels);
        EXPECT_EQ(pagesizelimit::AreaFits(c.width, c.height), c.fits);
    }
}

// The longest side the writer makes is 65500 pixels, whole or in bands of rows; one more is not
// made (a file the decoder could not read back is no export either).
TEST(PageSizeLimit, TheLongestSideIsTheJpegWritersLongest)
{
    const struct {
        QSize size;
        bool written;
    } cases[] = {
        {{pagesizelimit::kMaxSidePixels, 8}, true},
        {{pagesizelimit::kMaxSidePixels + 1, 8}, false},
        {{8, pagesizelimit::kMaxSidePixels}, true},
        {{8, pagesizelimit::kMaxSidePixels + 1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << " x " << c.size.height());
        QImage image(c.size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QByteArray jpeg;
        ASSERT_EQ(jpegstrips::Encode(image, 100, jpeg), c.written);
        if (c.written) {
            QBuffer buffer(&jpeg);
            EXPECT_EQ(QImageReader(&buffer, "jpeg").read().size(), c.size);
        }
    }
}
