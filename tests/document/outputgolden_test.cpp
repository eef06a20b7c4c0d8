// Output identity: the pixels and bytes that the program's main outputs held when their speed work
// began. Each figure is a SHA-1 of the pixels (or of the file bytes); a change of any of them means
// that an optimisation changed what users get, which must be a deliberate, tested decision.
//
// Every figure here is exact, and the same on every x86-64 processor: the pixels come from the
// program's own integer arithmetic and from Qt and libjpeg paths that compute alike on every
// processor (resizing premultiplied, opaque, grey and straight 16-bit pixels; drawing at the image's
// own size or above half of it; JPEG coding). Where Qt's run-time SIMD choice changes the rounding
// (un-premultiplying, straight 8-bit pixels, drawing shrunk below half) the image kit does the work
// itself (platform/alphaforms.h, Image::AlphaBlendOn). scripts/test-processors.sh runs these checks
// on emulated processors from SSE2 only to AVX2. The figures that had come from those Qt paths were
// recorded again then: they are what the earlier code gave on a processor with SSE2 only.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <cmath>
#include <gtest/gtest.h>

#include "app/talvorapp.h"
#include "document/albumobj.h"
#include "document/designfile.h"
#include "document/designobj.h"
#include "document/pageobj.h"
#include "objects/drawphotoobj.h"
#include "objects/drawsealobj.h"
#include "objects/materialimages.h"
#include "platform/jpegstrips.h"
#include "support/fakecanvas.h"
#include "support/golden.h"
#include "support/samplepage.h"
#include "support/testsupport.h"

using samplepage::PixelHash;

namespace {

// Largest and mean difference of the colour channels of two 32-bit images of the same size.
struct Difference {
    int max = 0;
    double mean = 0;
};
Difference difference(const Image& a, const Image& b)
{
    Difference d;
    int64_t sum = 0;
    for (int y = 0; y < a.Height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.qimage().constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.qimage().constScanLine(y));
        for (int x = 0; x < a.Width(); ++x) {
            for (int c : {std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                          std::abs(qBlue(p[x]) - qBlue(q[x])), std::abs(qAlpha(p[x]) - qAlpha(q[x]))}) {
                d.max = std::max(d.max, c);
                sum += c;
            }
        }
    }
    d.mean = double(sum) / (4.0 * a.Width() * a.Height());
    return d;
}

// While it lives, the image kit takes the slower paths that the faster ones replaced.
struct ReferencePaths {
    ReferencePaths() { Image::SetReferencePathsForTesting(true); }
    ~ReferencePaths() { Image::SetReferencePathsForTesting(false); }
};

QByteArray fileHash(const QString& fsPath)
{
    QFile f(fsPath);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex();
}

// The sample page at a test-friendly size (1181 x 1653 pixels at 300 dpi) with every kind of work
// the print pipeline does: decoding, downscaling and upscaling photos, a photo turned in its frame,
// masks, borders, the effect chain, turns, shadows, a seal with alpha and a JPEG background.
class OutputGolden : public ::testing::Test {
protected:
    void SetUp() override
    {
        opts.pageWidth = 1000;
        opts.pageHeight = 1400;
        opts.photoWidth = 1200;
        opts.photoHeight = 900;
        opts.materialWidth = 300;
        opts.materialHeight = 400;
        files = samplepage::WriteFiles(install.root(), opts);
        page.m_name = QStringLiteral("golden");
    }
    void TearDown() override { page.DeleteAllObjects(); }

    void fillFullPage()
    {
        samplepage::FillPage(page, files, opts);
        auto* second = static_cast<CDrawPhotoObj*>(page.m_listObjects[1]);
        second->m_angle = 7;
        second->m_contrast = 130;
        second->m_brightness = 110;
        second->m_gamma = 1.2;
        second->m_r = 12;
        second->m_b = -9;
        second->m_blur_sharp = 6;
        second->m_alpha = 80;
        auto* third = static_cast<CDrawPhotoObj*>(page.m_listObjects[2]);
        third->borderpath.clear();
        third->photopath = samplepage::WritePhoto(install.root(), QStringLiteral("small.jpg"), 300, 200, 9);
        third->m_grayscale = 1;
        third->m_blur_sharp = -30;
        third->m_smoothedge = 6;
        third->m_softglow = 4;
        third->m_flip = 1;
        third->m_mirror = 1;
        auto* fourth = static_cast<CDrawPhotoObj*>(page.m_listObjects[3]);
        fourth->borderpath.clear();
        fourth->m_rotate = 90;
        fourth->m_shadow_mask = 2;
        fourth->m_grayscale = 1;
        fourth->m_g = 30;

        // A seal with alpha and a background from a JPEG material. Painted premultiplied, as the
        // sample materials are (samplepage.h).
        QImage stamp(500, 400, QImage::Format_ARGB32_Premultiplied);
        stamp.fill(Qt::transparent);
        {
            QPainter p(&stamp);
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(QColor(200, 30, 30, 220));
            p.setPen(QPen(QColor(120, 0, 0), 12));
            p.drawEllipse(QRectF(20, 20, 460, 360));
        }
        QDir().mkpath(install.path(QStringLiteral("seal")));
        material::WriteMaterialSet(theApp.GetSealFolder() + QStringLiteral("stamp.lkk"),
                                   QStringLiteral(".png"), Image::FromQImage(stamp, 32));
        auto* seal = new CDrawSealObj;
        seal->m_strFilePath = theApp.GetSealFolder() + QStringLiteral("stamp.lkk");
        seal->m_xoffset = seal->m_pxoffset = 300;
        seal->m_yoffset = seal->m_pyoffset = 600;
        seal->m_wi = seal->m_pwi = 400;
        seal->m_hei = seal->m_phei = 320;
        seal->m_rotate = 20;
        seal->m_alpha = 90;
        page.m_listObjects.append(seal);

        QDir().mkpath(install.path(QStringLiteral("back")));
        material::WriteMaterialSet(theApp.GetBackFolder() + QStringLiteral("sky.lkk"), QStringLiteral(".jpg"),
                                   Image::FromQImage(samplepage::PhotoPicture(900, 1300, 5), 24));
        page.m_backObj.m_strFilePath = theApp.GetBackFolder() + QStringLiteral("sky.lkk");
        page.m_backObj.m_extname = QStringLiteral(".jpg");
    }

    TempInstall install;
    samplepage::Options opts;
    samplepage::Files files;
    CPageObj page;
};

} // namespace

// The print is made by faster paths than those the figures were first recorded with (photos
// resized at 8 bits per channel, decoded at a reduced scale where that still covers their print,
// turned in fixed point). With the slower paths the page is still what it was; the faster ones are
// held to bounds against it that no print shows.
TEST_F(OutputGolden, PrintImageAndExportedJpegOfTheFullPage)
{
    fillFullPage();
    Image reference;
    {
        const ReferencePaths slower;
        ASSERT_TRUE(page.RenderPrintImage(reference));
    }
    dumpGolden(QStringLiteral("print-full-reference"), reference.qimage());
    checkGolden("print-full-reference", PixelHash(reference), "7de51ca082b3df8b");

    Image print;
    ASSERT_TRUE(page.RenderPrintImage(print));
    dumpGolden(QStringLiteral("print-full"), print.qimage());
    checkGolden("print-full", PixelHash(print), "3c29af8b7f597aa3");
    const PixelDifference d = ComparePixels(print.qimage(), reference.qimage());
    EXPECT_LE(d.max, 4) << ::testing::PrintToString(d);
    EXPECT_LE(d.mean, 0.1) << ::testing::PrintToString(d);
    EXPECT_GE(d.psnr, 55) << ::testing::PrintToString(d);

    const QString folder = install.path(QStringLiteral("export"));
    QDir().mkpath(folder);
    ASSERT_TRUE(page.ExportJpeg(folder));
    const QString exported = folder + QStringLiteral("/golden.jpg");
    checkGolden("export-full", fileHash(exported), "eee19a2f28b891fc");

    // The page is encoded in bands joined by restart markers: the file the whole page encoded at
    // once gave is still what the writer gives, and the exported file decodes to its pixels.
    QByteArray whole;
    ASSERT_TRUE(jpegstrips::EncodeWhole(print.qimage().convertToFormat(QImage::Format_RGB32), 100, whole));
    whole.replace(13, 5, QByteArray("\x01\x01\x2C\x01\x2C", 5));
    checkGolden("export-full-whole", QCryptographicHash::hash(whole, QCryptographicHash::Sha1).toHex(),
                "5200da065c706d0a");
    QFile file(exported);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(QImage::fromData(bytes, "JPEG") == QImage::fromData(whole, "JPEG"));
    EXPECT_EQ(bytes.mid(13, 5), whole.mid(13, 5));
}

TEST_F(OutputGolden, PrintImageWithoutEffects)
{
    opts.effects = false;
    samplepage::FillPage(page, files, opts);
    Image reference;
    {
        const ReferencePaths slower;
        ASSERT_TRUE(page.RenderPrintImage(reference));
    }
    checkGolden("print-plain-reference", PixelHash(reference), "65b7dce2268e0d2f");
    Image print;
    ASSERT_TRUE(page.RenderPrintImage(print));
    dumpGolden(QStringLiteral("print-plain"), print.qimage());
    checkGolden("print-plain", PixelHash(print), "65b7dce2268e0d2f");
}

// The display images come from the photos' previews, so they follow the previews' figures.
TEST_F(OutputGolden, DisplayImagesAndThumbnailOfTheFullPage)
{
    fillFullPage();
    FakeCanvas canvas(0.37f, 0, 0);
    canvas.m_pPage = &page;
    theApp.m_fZoom = 0.37f;
    page.LoadResources();
    page.RenderAllObjects();
    const struct {
        const char* name;
        const char* hash;
    } expected[] = {{"display-0", "c569af242b80afdf"},
                    {"display-1", "bc5baeab1a67ccd8"},
                    {"display-2", "324661e2a73da350"},
                    {"display-3", "e89a83bcf2e41f0c"},
                    {"display-4", "1a02df0394577faf"}};
    ASSERT_EQ(page.m_listObjects.size(), 5);
    for (int i = 0; i < 5; ++i) {
        const Image& display = i < 4 ? static_cast<CDrawPhotoObj*>(page.m_listObjects[i])->m_imgDisplay
                                     : static_cast<CDrawSealObj*>(page.m_listObjects[i])->m_imgDisplay;
        dumpGolden(QStringLiteral("display-%1").arg(i), display.qimage());
        checkGolden(expected[i].name, PixelHash(display), expected[i].hash);
    }
    page.UpdateThumbnail(&canvas);
    dumpGolden(QStringLiteral("list-thumb"), page.m_imgListThumb.qimage());
    dumpGolden(QStringLiteral("scaled-thumb"), page.m_imgScaledThumb.qimage());
    checkGolden("list-thumb", PixelHash(page.m_imgListThumb), "0eb5b99a5cd90da6");
    checkGolden("scaled-thumb", PixelHash(page.m_imgScaledThumb), "3030e636874fd512");
    page.FreeResources();
}

// Previews of JPEG photos larger than the preview are decoded at a reduced scale (the decoder
// averages blocks of pixels) instead of decoding every pixel and resizing: they may differ a little
// from a preview made from the full decoding, which is checked here against that older way. Other
// previews are made as before.
TEST_F(OutputGolden, PhotoPreviews)
{
    struct Case {
        const char* name;
        const char* hash;
        int w, h;
        const char* format;
    };
    const Case cases[] = {
        {"land.jpg", "6bb71b9d9141c12e", 1600, 1200, "JPEG"},
        {"port.jpg", "f11b6c58944718fc", 1200, 1600, "JPEG"},
        {"wide.jpg", "08e10269961cc65d", 1920, 1080, "JPEG"},
        {"odd.jpg", "be4716e64fe1226e", 1601, 1199, "JPEG"},
        {"tiny.jpg", "33e67368b95e6246", 300, 200, "JPEG"},
        {"alpha.png", "4688cc6c05566efe", 1000, 700, "PNG"},
        {"grey.jpg", "e7bc6e6eb335a2e9", 1000, 800, "JPEG"},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        QImage picture = samplepage::PhotoPicture(c.w, c.h, c.w % 7);
        if (name.startsWith(QLatin1String("alpha"))) {
            picture = picture.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < c.h; ++y) {
                auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
                for (int x = 0; x < c.w; ++x)
                    row[x] = (row[x] & 0x00FFFFFFu) | (static_cast<uint32_t>((x * 255) / c.w) << 24);
            }
        } else if (name.startsWith(QLatin1String("grey"))) {
            picture = picture.convertToFormat(QImage::Format_Grayscale8);
        }
        QDir().mkpath(install.path(QStringLiteral("photo")));
        const QString fs = install.path(QStringLiteral("photo/") + name);
        picture.save(fs, c.format, 92);

        CDrawPhotoObj photo;
        photo.m_wi = 800;
        photo.m_hei = 600;
        photo.ReplacePhotoFile(theApp.GetPhotoFolder() + name);
        dumpGolden(QString::fromLatin1(c.name), photo.m_imgPreview.qimage());
        checkGolden(c.name, PixelHash(photo.m_imgPreview), c.hash);
        EXPECT_FLOAT_EQ(photo.m_photo_scale, static_cast<float>(c.w) / static_cast<float>(c.h)) << c.name;

        // The full decoding, resized smoothly.
        Image full;
        ASSERT_TRUE(full.Load(fs));
        full.ConvertTo32Bit();
        const QSize size = material::ScaledSize(c.w, c.h, 800);
        full.SmoothStretch(size.width(), size.height());
        ASSERT_EQ(photo.m_imgPreview.qimage().size(), full.qimage().size()) << c.name;
        ASSERT_EQ(photo.m_imgPreview.ColorBits(), 32) << c.name;
        const Difference d = difference(photo.m_imgPreview, full);
        if (c.w <= 800 || name.endsWith(QLatin1String(".png"))) {
            EXPECT_EQ(d.max, 0) << c.name; // made exactly as before
        } else {
            EXPECT_LE(d.max, 64) << c.name; // at sharp edges
            EXPECT_LE(d.mean, 1.5) << c.name;
        }
    }
}

TEST_F(OutputGolden, MaterialThumbnailsAndPreviews)
{
    const struct {
        const char* file;
        const char* thumbName;
        const char* thumbHash;
        const char* previewName;
        const char* previewHash;
    } files[] = {{"photo/p1.jpg", "thumb-p1", "15a7a17cafa7e664", "preview-p1", "06a226f38a59e176"},
                 {"photo/p2.jpg", "thumb-p2", "7fe6ebba8a192e7f", "preview-p2", "1ce064e4b21420cf"}};
    for (const auto& f : files) {
        Image full;
        ASSERT_TRUE(full.Load(install.path(QString::fromLatin1(f.file))));
        const Image thumb = material::MakeThumbnail(full), preview = material::MakePreview(full);
        dumpGolden(QString::fromLatin1(f.thumbName), thumb.qimage());
        dumpGolden(QString::fromLatin1(f.previewName), preview.qimage());
        checkGolden(f.thumbName, PixelHash(thumb), f.thumbHash);
        checkGolden(f.previewName, PixelHash(preview), f.previewHash);
    }
    QImage alpha = samplepage::PhotoPicture(1100, 650, 3).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < alpha.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(alpha.scanLine(y));
        for (int x = 0; x < alpha.width(); ++x)
            row[x] = (row[x] & 0x00FFFFFFu) | (static_cast<uint32_t>((y * 255) / alpha.height()) << 24);
    }
    const Image full = Image::FromQImage(alpha, 32);
    const Image thumbAlpha = material::MakeThumbnail(full), previewAlpha = material::MakePreview(full);
    dumpGolden(QStringLiteral("thumb-alpha"), thumbAlpha.qimage());
    dumpGolden(QStringLiteral("preview-alpha"), previewAlpha.qimage());
    checkGolden("thumb-alpha", PixelHash(thumbAlpha), "e3620d32bb06395e");
    checkGolden("preview-alpha", PixelHash(previewAlpha), "424d95e8d2f3fe5a");

    // From files: JPEG pictures decoded at a reduced scale, others as from the loaded picture.
    const QString png = install.path(QStringLiteral("alpha.png"));
    alpha.save(png);
    for (const char* file : {"photo/p1.jpg", "photo/p2.jpg", "alpha.png"}) {
        const QString fs = install.path(QString::fromLatin1(file));
        Image full;
        ASSERT_TRUE(full.Load(fs));
        const Image thumb = material::LoadThumbnail(install.root() + QString::fromLatin1(file));
        const Image preview = material::LoadPreview(install.root() + QString::fromLatin1(file));
        const Image fullThumb = material::MakeThumbnail(full);
        const Image fullPreview = material::MakePreview(full);
        ASSERT_EQ(thumb.qimage().size(), fullThumb.qimage().size()) << file;
        ASSERT_EQ(preview.qimage().size(), fullPreview.qimage().size()) << file;
        EXPECT_EQ(thumb.ColorBits(), 32);
        EXPECT_EQ(preview.ColorBits(), 32);
        const Difference dt = difference(thumb, fullThumb), dp = difference(preview, fullPreview);
        if (QByteArray(file).endsWith(".png")) {
            EXPECT_EQ(dt.max, 0);
            EXPECT_EQ(dp.max, 0);
        } else {
            // Nearest-neighbour thumbnails take a block average instead of a single pixel.
            EXPECT_LE(dt.mean, 8.0) << file;
            EXPECT_LE(dp.max, 40) << file;
            EXPECT_LE(dp.mean, 1.5) << file;
        }
    }
}

// The border file's figure was recorded again when the sample border's overlay came to be painted
// premultiplied (samplepage.h): painted straight, its bytes depended on the processor.
TEST_F(OutputGolden, MaterialFileBytes)
{
    checkGolden("mask-file", fileHash(install.path(QStringLiteral("masks/oval.lkk"))), "2bc8dc8ce1d27514");
    checkGolden("border-file", fileHash(install.path(QStringLiteral("borders/gold.lkk"))),
                "42ddacf5e5a8fa0e");
}

TEST_F(OutputGolden, DesignFileOfFortyPages)
{
    // Paths are stored below their folders, so the bytes do not depend on the temporary folder.
    const QString source = theApp.m_strDesignSource;
    theApp.m_strDesignSource = QStringLiteral("system");
    CDesignObj design;
    CAlbumObj album;
    design.m_pAlbum = &album;
    design.m_name = QStringLiteral("golden");
    album.m_imgThumb = Image::FromQImage(samplepage::PhotoPicture(300, 212, 1), 32);
    for (int i = 0; i < 40; ++i) {
        CPageObj* p = album.AddPage(QString::number(i + 1), 2100, 2970);
        p->m_strPageFile = QStringLiteral("page%1.lkkp").arg(i);
        p->m_imgListThumb = Image::FromQImage(samplepage::PhotoPicture(70, 100, i), 32);
        samplepage::Options o;
        o.effects = i % 2 == 0;
        samplepage::FillPage(*p, files, o);
    }
    const QString path = install.path(QStringLiteral("golden.lkc"));
    ASSERT_TRUE(SaveDesignFile(path, design));
    theApp.m_strDesignSource = source;
    checkGolden("design-file", fileHash(path), "bad4ab3f3f944b7b");
    album.DeleteAllPages();
}
