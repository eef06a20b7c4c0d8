// Photo thumbnails of PNG files decoded row by row at their size: the means they hold for every
// kind of PNG, the files that are gathered whole or fail, and the memory that eight
// photos of 16384 x 16384 pixels take on many threads at once.
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stop_token>
#include <thread>
#include <vector>

#include <png.h>
#include <sys/resource.h>

#include "panels/photothumb.h"
#include "platform/decodebudget.h"
#include "platform/image.h"
#include "platform/pngscaled.h"
#include "platform/threadpool.h"
#include "support/heldbudget.h"
#include "workflows/photopreviewcache.h"

namespace {

QByteArray pngBytes(const QImage& image, const char* format = "PNG")
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage decodeScaled(const QByteArray& bytes, QSize target, QSize* full = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_TRUE(pngscaled::IsPng(buffer));
    return pngscaled::Decode(
        buffer, [&](QSize) { return target; }, int64_t(1) << 28, full);
}

// Writes a w x h RGB PNG row by row (rows of one colour changing down the picture), so that even
// a huge one costs no memory to make.
bool writeLargePng(const QString& path, int w, int h)
{
    FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_byte> row(size_t(w) * 3);
    bool ok = false;
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        png_set_compression_level(png, 9);
        png_set_filter(png, 0, PNG_FILTER_NONE);
        png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < h; ++y) {
            const png_byte v = static_cast<png_byte>(int64_t(y) * 256 / h);
            for (int x = 0; x < w; ++x) {
                row[size_t(x) * 3] = v;
                row[size_t(x) * 3 + 1] = 128;
                row[size_t(x) * 3 + 2] = static_cast<png_byte>(255 - v);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return ok;
}

// A w x h RGB PNG of one grey (200) written in seven interlaced passes.
QByteArray interlacedPng(int w, int h)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_byte> row(size_t(w) * 3, 200);
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_write_fn(
            png, &buffer,
            [](png_structp p, png_bytep data, png_size_t n) {
                static_cast<QBuffer*>(png_get_io_ptr(p))->write(reinterpret_cast<const char*>(data), n);
            },
            nullptr);
        png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        const int passes = png_set_interlace_handling(png);
        for (int p = 0; p < passes; ++p)
            for (int y = 0; y < h; ++y)
                png_write_row(png, row.data());
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    return buffer.data();
}

int64_t peakRssBytes()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return int64_t(usage.ru_maxrss) * 1024;
}

} // namespace

TEST(PngScaled, EachPixelIsTheAlphaWeightedMeanOfThePixelsOnIt)
{
    // 4 x 2 pixels into 2 x 1: each result pixel covers a 2 x 2 block.
    QImage img(4, 2, QImage::Format_ARGB32);
    img.setPixel(0, 0, qRgba(255, 0, 0, 255));
    img.setPixel(1, 0, qRgba(0, 0, 255, 255));
    img.setPixel(0, 1, qRgba(0, 255, 0, 255));
    img.setPixel(1, 1, qRgba(0, 0, 0, 255));
    img.setPixel(2, 0, qRgba(200, 100, 0, 255)); // beside three fully transparent pixels
    img.setPixel(3, 0, qRgba(9, 9, 9, 0));
    img.setPixel(2, 1, qRgba(50, 50, 50, 0));
    img.setPixel(3, 1, qRgba(0, 0, 0, 0));
    QSize full;
    const QImage out = decodeScaled(pngBytes(img), QSize(2, 1), &full);
    ASSERT_FALSE(out.isNull());
    EXPECT_EQ(full, QSize(4, 2));
    EXPECT_EQ(out.format(), QImage::Format_ARGB32);
    EXPECT_EQ(out.pixel(0, 0), qRgba(64, 64, 64, 255)); // (255 + 0 + 0 + 0) / 4 rounded
    EXPECT_EQ(out.pixel(1, 0), qRgba(200, 100, 0, 64)); // the transparent ones add no colour

    // Every kind of PNG reads as Qt reads it whole, at full size; an opaque one as RGB32.
    QImage colours(7, 5, QImage::Format_ARGB32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            colours.setPixel(x, y, qRgba(x * 36, y * 60, (x * y * 7) % 256, 255));
    const struct {
        const char* what;
        QImage image;
    } kinds[] = {
        {"RGB", colours.convertToFormat(QImage::Format_RGB32)},
        {"RGBA", colours},
        {"grey", colours.convertToFormat(QImage::Format_Grayscale8)},
        {"16-bit grey", colours.convertToFormat(QImage::Format_Grayscale16)},
        {"16-bit RGBA", colours.convertToFormat(QImage::Format_RGBA64)},
        {"palette", colours.convertToFormat(QImage::Format_Indexed8)},
        {"1-bit", colours.convertToFormat(QImage::Format_Mono)},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.what);
        const QByteArray bytes = pngBytes(k.image);
        const QImage read = QImage::fromData(bytes, "PNG");
        const QImage reference = read.convertToFormat(QImage::Format_ARGB32);
        const QImage out = decodeScaled(bytes, QSize(7, 5));
        ASSERT_FALSE(out.isNull());
        EXPECT_EQ(out.format(), read.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                EXPECT_EQ(out.pixel(x, y), reference.pixel(x, y)) << x << "," << y;
    }
}

TEST(PngScaled, DamagedAndOversizedFilesGiveNoPictureInterlacedOnesDecode)
{
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(qRgb(10, 20, 30));
    const QByteArray good = pngBytes(img);
    QSize full;
    EXPECT_TRUE(decodeScaled(good.left(good.size() - 20), QSize(8, 6), &full).isNull()); // cut short
    EXPECT_EQ(full, QSize(64, 48));
    full = QSize();
    EXPECT_TRUE(decodeScaled(good.left(20), QSize(8, 6), &full).isNull()); // inside the header
    EXPECT_FALSE(full.isValid());

    // Interlaced: read as any other file, its seven passes gathered first.
    QBuffer buffer;
    buffer.setData(interlacedPng(16, 16));
    full = QSize();
    const QImage interlaced = decodeScaled(buffer.data(), QSize(4, 4), &full);
    EXPECT_EQ(full, QSize(16, 16));
    ASSERT_EQ(interlaced.size(), QSize(4, 4));
    EXPECT_EQ(interlaced.pixel(3, 3), qRgb(200, 200, 200));

    // The thumbnail of the interlaced file is made too.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("interlaced.png"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(buffer.data());
    f.close();
    const photothumb::Fitted thumb = photothumb::Decode(path, 8);
    ASSERT_FALSE(thumb.picture.isNull());
    EXPECT_EQ(thumb.picture.size(), QSize(8, 8));
    EXPECT_EQ(thumb.original, QSize(16, 16));
    EXPECT_EQ(QColor(thumb.picture.pixel(3, 3)), QColor(200, 200, 200));

    // Beyond the pixel limit: nothing is decoded.
    QBuffer small;
    small.setData(good);
    small.open(QIODevice::ReadOnly);
    EXPECT_TRUE(pngscaled::Decode(
                    small, [](QSize s) { return s; }, 64 * 48 - 1)
                    .isNull());
}

// A photo in each of the formats that are decoded whole, a BMP and an interlaced PNG, large enough
// that its decode waits for its share of the budget (beyond decodebudget::kSmallBytes).
struct WholeDecodedPhotos {
    static constexpr int kWidth = 1200;
    static constexpr int kHeight = 900;
    QTemporaryDir dir;
    QString bmp = dir.filePath(QStringLiteral("photo.bmp"));
    QString interlaced = dir.filePath(QStringLiteral("photo.png"));

    bool Write() const
    {
        QImage img(kWidth, kHeight, QImage::Format_RGB32);
        img.fill(qRgb(10, 200, 30));
        QFile f(interlaced);
        return decodebudget::ForPixels(kWidth, kHeight) > decodebudget::kSmallBytes && img.save(bmp, "BMP") &&
               f.open(QIODevice::WriteOnly) && f.write(interlacedPng(kWidth, kHeight)) > 0;
    }
};

TEST(DecodeBudget, EveryWholeDecodeTakesFromTheBudget)
{
    // An interlaced PNG and a BMP are decoded whole wherever they are read.
    const WholeDecodedPhotos photos;
    ASSERT_TRUE(photos.Write());
    const QString& bmp = photos.bmp;
    const QString& interlaced = photos.interlaced;
    for (const QString& path : {bmp, interlaced}) {
        SCOPED_TRACE(path.toStdString());
        const auto expectTaken = [&](const char* where) {
            EXPECT_EQ(decodebudget::PeakForTesting(), decodebudget::ForPixels(WholeDecodedPhotos::kWidth, WholeDecodedPhotos::kHeight)) << where;
            EXPECT_EQ(decodebudget::ReservedForTesting(), 0) << where;
            decodebudget::ResetPeakForTesting();
        };
        decodebudget::ResetPeakForTesting();
        Image whole;
        ASSERT_TRUE(whole.Load(path));
        expectTaken("image");
        Image preview;
        float scale = 0;
        ASSERT_TRUE(CPhotoPreviewCache::DecodePreview(path, preview, scale));
        EXPECT_FLOAT_EQ(scale, float(WholeDecodedPhotos::kWidth) / float(WholeDecodedPhotos::kHeight));
        expectTaken("preview");
        const photothumb::Fitted thumb = photothumb::Decode(path, 32);
        EXPECT_EQ(thumb.picture.size(), photothumb::Fit(WholeDecodedPhotos::kWidth, WholeDecodedPhotos::kHeight, 32));
        expectTaken("thumbnail");
    }
}

// While a huge decode holds the memory, a decode whose work has been stopped (its list was closed)
// gives up at once: it neither waits for its share nor decodes the whole picture without it.
TEST(DecodeBudget, StoppedWorkDecodesNoWholePicture)
{
    const WholeDecodedPhotos photos;
    ASSERT_TRUE(photos.Write());
    const QString& bmp = photos.bmp;
    const QString& interlaced = photos.interlaced;
    HeldBudget hold;
    std::stop_source list;
    list.request_stop();
    for (const QString& path : {bmp, interlaced}) {
        SCOPED_TRACE(path.toStdString());
        const struct {
            const char* reader;
            std::function<bool()> decodes;
        } readers[] = {
            {"image", [&] { return Image().Load(path); }},
            {"preview",
             [&] {
                 Image preview;
                 float scale = 0;
                 return CPhotoPreviewCache::DecodePreview(path, preview, scale);
             }},
            {"thumbnail", [&] { return !photothumb::Decode(path, 32).picture.isNull(); }},
        };
        for (const auto& r : readers) {
            bool decoded = true;
            std::thread([&] {
                const threads::PurposeScope scope({list.get_token(), false});
                decoded = r.decodes();
            }).join();
            EXPECT_FALSE(decoded) << r.reader;
            EXPECT_TRUE(hold.StillHeld()) << r.reader;
        }
    }
    EXPECT_EQ(decodebudget::WaitingForTesting(), 0);
}

TEST(DecodeBudget, ADecodeLargerThanTheBudgetWaitsToRunAlone)
{
    decodebudget::ResetPeakForTesting();
    std::atomic<bool> bigRan{false};
    std::thread big;
    {
        const decodebudget::Reservation first(decodebudget::kBytes / 2);
        big = std::thread([&] {
            const decodebudget::Reservation all(decodebudget::kBytes * 3);
            bigRan = true;
            EXPECT_EQ(decodebudget::ReservedForTesting(), decodebudget::kBytes * 3);
        });
        // Whenever the other thread got this far, it cannot have begun beside the first decode.
        EXPECT_FALSE(bigRan.load());
        EXPECT_EQ(decodebudget::ReservedForTesting(), decodebudget::kBytes / 2);
    }
    big.join();
    EXPECT_TRUE(bigRan.load());
    EXPECT_EQ(decodebudget::ReservedForTesting(), 0);
    EXPECT_EQ(decodebudget::PeakForTesting(), decodebudget::kBytes * 3);
    EXPECT_EQ(decodebudget::ForPixels(16384, 16384), int64_t(16384) * 16384 * 8);
}

// Adding eight photos of 16384 x 16384 pixels (each a PNG of under 1 MB) on eight threads at once,
// as the photo pool does on an eight-core machine, and building a design of them (its previews):
// every photo gets its thumbnail and its preview, and the process stays far below the four bytes
// per pixel that one whole decode would take. The peak is checked only when this test runs alone
// in its process (other tests leave their own peak behind).
TEST(PhotoThumb, EightLargePngPhotosGetThumbnailsAndPreviewsWithinOneGigabyte)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("p0.png"));
    ASSERT_TRUE(writeLargePng(first, 16384, 16384));
    EXPECT_LT(QFile(first).size(), 1 << 20);
    std::vector<QString> paths{first};
    for (int i = 1; i < 8; ++i) {
        paths.push_back(dir.filePath(QStringLiteral("p%1.png").arg(i)));
        ASSERT_TRUE(QFile::copy(first, paths.back()));
    }
    const int64_t before = peakRssBytes();
    std::vector<photothumb::Fitted> thumbs(paths.size());
    std::vector<std::thread> workers;
    for (size_t i = 0; i < paths.size(); ++i)
        workers.emplace_back([&, i] { thumbs[i] = photothumb::Decode(paths[i], 150); });
    for (std::thread& t : workers)
        t.join();
    for (const photothumb::Fitted& thumb : thumbs) {
        ASSERT_FALSE(thumb.picture.isNull());
        EXPECT_EQ(thumb.picture.size(), QSize(150, 150));
        EXPECT_EQ(thumb.original, QSize(16384, 16384));
        EXPECT_FLOAT_EQ(thumb.ratio, 1.0f);
        // Rows of one colour from (0, 128, 255) at the top to (255, 128, 0) at the bottom.
        EXPECT_EQ(QColor(thumb.picture.pixel(75, 0)), QColor(0, 128, 255));
        EXPECT_EQ(QColor(thumb.picture.pixel(75, 149)), QColor(255, 128, 0));
    }
    std::vector<Image> previews(paths.size());
    std::vector<float> scales(paths.size(), 0.0f);
    workers.clear();
    for (size_t i = 0; i < paths.size(); ++i)
        workers.emplace_back([&, i] { CPhotoPreviewCache::DecodePreview(paths[i], previews[i], scales[i]); });
    for (std::thread& t : workers)
        t.join();
    for (size_t i = 0; i < paths.size(); ++i) {
        ASSERT_TRUE(previews[i].IsValid());
        EXPECT_EQ(previews[i].qimage().size(), QSize(800, 800));
        EXPECT_FLOAT_EQ(scales[i], 1.0f);
        EXPECT_EQ(QColor(previews[i].qimage().pixel(400, 400)).green(), 128);
    }
    if (::testing::UnitTest::GetInstance()->test_to_run_count() == 1) {
        EXPECT_LT(peakRssBytes(), int64_t(1) << 30)
            << "grew by " << (peakRssBytes() - before) / (1 << 20) << " MB";
    }
}

// The one message for the chosen files that are not pictures: every path, one a line, up to ten;
// of more, the first ten and how many there are in all.
TEST(PhotoThumb, TheMessageNamesTheFilesThatAreNotPictures)
{
    QStringList paths;
    for (int i = 1; i <= 25; ++i)
        paths << QStringLiteral("/照片/%1.txt").arg(i);
    const QString head = QStringLiteral("以下文件不是图片，未添加:");
    const struct {
        int count;
        QString text;
    } cases[] = {
        {1, head + QStringLiteral("\n/照片/1.txt")},
        {2, head + QStringLiteral("\n/照片/1.txt\n/照片/2.txt")},
        {10, head + QLatin1Char('\n') + paths.first(10).join(QLatin1Char('\n'))},
        {11, head + QLatin1Char('\n') + paths.first(10).join(QLatin1Char('\n')) +
                 QStringLiteral("\n……共 11 个文件")},
        {25, head + QLatin1Char('\n') + paths.first(10).join(QLatin1Char('\n')) +
                 QStringLiteral("\n……共 25 个文件")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(photothumb::NotPicturesMessage(paths.first(c.count)).toStdString(), c.text.toStdString())
            << c.count;
}
