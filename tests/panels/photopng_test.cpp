// PNG photos read by the photo pool's and the wizard's thumbnail workers and by the preview cache
// of the design builders: found by their content whatever their name, decoded by the program's
// own decoder, so that a huge text chunk costs no memory and a 16-bit transparent colour reads as
// it does for the pages.
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "objects/materialsize.h"
#include "panels/photothumb.h"
#include "platform/image.h"
#include "support/pngfiles.h"
#include "workflows/photopreviewcache.h"

namespace {

constexpr QRgb kBase = qRgb(200, 40, 40);

// A 64 x 64 photo of one colour, a text chunk of 64 MB after its header.
QString writeTextHeavyPhoto(const QTemporaryDir& dir, const QString& name)
{
    pngfiles::Picture p;
    p.width = 64;
    p.height = 64;
    p.samples.assign(size_t(64) * 64 * 3, 0);
    for (size_t i = 0; i < p.samples.size(); i += 3)
        p.samples[i] = 200;
    const QString path = dir.filePath(name);
    return pngfiles::writeWithHugeText(path, pngfiles::file(p), qint64(64) << 20) ? path : QString();
}

} // namespace

TEST(PhotoPng, AHugeTextChunkCostsTheThumbnailAndPreviewWorkersNoMemory)
{
    QTemporaryDir dir;
    // Named as a JPEG too: the content decides which decoder reads it.
    for (const QString& name : {QStringLiteral("text.png"), QStringLiteral("text.jpg")}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = writeTextHeavyPhoto(dir, name);
        ASSERT_FALSE(path.isEmpty());
        photothumb::Fitted thumb;
        const int64_t thumbGrowth = pngfiles::peakGrowth([&] { thumb = photothumb::Decode(path, 32); });
        if (thumbGrowth < 0)
            GTEST_SKIP() << "the peak resident memory cannot be reset here";
        EXPECT_EQ(thumb.picture.size(), QSize(32, 32));
        EXPECT_EQ(thumb.original, QSize(64, 64));
        EXPECT_EQ(thumb.picture.pixel(10, 10), qRgb(200, 0, 0));
        EXPECT_LT(thumbGrowth, int64_t(32) << 20) << thumbGrowth / (1 << 20) << " MB";

        Image preview;
        float scale = 0;
        bool made = false;
        const int64_t previewGrowth =
            pngfiles::peakGrowth([&] { made = CPhotoPreviewCache::DecodePreview(path, preview, scale); });
        EXPECT_TRUE(made);
        EXPECT_EQ(preview.qimage().size(), QSize(800, 800));
        EXPECT_FLOAT_EQ(scale, 1.0f);
        EXPECT_LT(previewGrowth, int64_t(32) << 20) << previewGrowth / (1 << 20) << " MB";
        QFile::remove(path);
    }
}

TEST(PhotoPng, SixteenBitTransparentColourReadsAsForThePages)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keyed.png"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pngfiles::keyedSixteenBit(40, 40, kBase, 7, 5));
    }
    // A thumbnail as large as the photo: its own pixels, one of them transparent.
    const photothumb::Fitted thumb = photothumb::Decode(path, 40);
    ASSERT_EQ(thumb.picture.size(), QSize(40, 40));
    int transparent = 0, base = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const QRgb p = thumb.picture.pixel(x, y);
            transparent += qAlpha(p) == 0;
            base += p == kBase;
        }
    EXPECT_EQ(transparent, 1);
    EXPECT_EQ(qAlpha(thumb.picture.pixel(7, 5)), 0);
    EXPECT_EQ(base, 40 * 40 - 3);
    EXPECT_EQ(thumb.picture.pixel(8, 5), qRgb(18, 86, 154));
    EXPECT_EQ(thumb.picture.pixel(9, 5), qRgb(18, 86, 155));

    // The builders' preview is the one the photo object makes from the whole picture.
    Image cached;
    float scale = 0;
    ASSERT_TRUE(CPhotoPreviewCache::DecodePreview(path, cached, scale));
    Image whole;
    ASSERT_TRUE(whole.Load(path));
    const QSize size = LongerSideSize(40, 40, 800);
    ASSERT_TRUE(whole.ConvertTo32Bit() && whole.SmoothStretch(size.width(), size.height()));
    EXPECT_EQ(cached.qimage(), whole.qimage());
}
