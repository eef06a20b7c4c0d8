/*
 * Tests the helpers that write and read material images, and CDrawPatternObj's reading of material
 * files. ScaledSize and IsSafeExtension are checked against tables of values. WriteMaterialSet
 * writes a file holding only the extension as one archive string, next to thumbnail, preview and
 * full images named after it. SaveImageFile picks the image format from the file extension.
 * LoadMaterialFile reads the extension and then the thumbnail and preview, while LoadFullImage
 * reads the separate .jpg. The last tests feed damaged and hostile files and descriptors, and
 * check that nothing outside the pattern folder is loaded or kept.
 */
#include <QFile>
#include <QImageReader>
#include <gtest/gtest.h>

#include "app/talvorapp.h"
#include "decorfixture.h"
#include "objects/drawpatternobj.h"
#include "objects/materialimages.h"
#include "platform/fspath.h"

using namespace decor;

// The longer side becomes side and the shorter is scaled by the aspect and truncated. For example,
// 3 x 1 to 200 gives 200 x 66 (200 / 3 = 66.67). Small pictures are enlarged, and a side never
// falls below 1, as 10000 x 1 to 200 gives 200 x 1.
TEST(MaterialImages, ScaledSizesKeepTheAspect)
{
    struct Case {
        int w, h, side, sw, sh;
    } cases[] = {
        {1000, 500, 200, 200, 100}, {1000, 500, 800, 800, 400},
        {500, 1000, 200, 100, 200}, {500, 1000, 800, 400, 800},
        {300, 300, 200, 200, 200},  {100, 50, 800, 800, 400}, // small pictures grow
        {3, 1, 200, 200, 66},       {1, 3, 200, 66, 200},
        {10000, 1, 200, 200, 1}, // never 0 pixels
    };
    for (const Case& c : cases) {
        const QSize s = material::ScaledSize(c.w, c.h, c.side);
        EXPECT_EQ(s, QSize(c.sw, c.sh)) << c.w << "x" << c.h << " to " << c.side;
    }
    // A zero width gives an empty size.
    EXPECT_TRUE(material::ScaledSize(0, 10, 200).isEmpty());
}

// The extension becomes part of a file name. It must be empty or start with a dot, and ".a.b"
// shows that inner dots are allowed. Separators, a drive colon, a control character, ".." and an
// overlong value are each refused.
TEST(MaterialImages, ExtensionsThatMayBecomePartOfAPath)
{
    for (const char* ok : {"", ".jpg", ".png", ".JPEG", ".a.b"})
        EXPECT_TRUE(material::IsSafeExtension(QString::fromUtf8(ok))) << ok;
    for (const char* bad : {"jpg", "..", "../x", ".a/b", ".a\\b", ".c:", ".\t", ".0123456789abcdef"})
        EXPECT_FALSE(material::IsSafeExtension(QString::fromUtf8(bad))) << bad;
}

TEST(MaterialImages, WriterMakesTheFourFiles)
{
    TempInstall install;
    ASSERT_TRUE(writeMaterial(install, QStringLiteral("back\\blue.lkk"), QStringLiteral(".png"), 1000, 500,
                              qRgba(0, 0, 255, 128)));
    // The material file is one archive string: FF FE FF, the length, UTF-16LE characters.
    QFile file(install.path(QStringLiteral("back/blue.lkk")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The material file must be exactly these bytes: the extension string and no image data.
    EXPECT_EQ(file.readAll(), QByteArray::fromHex("fffeff042e0070006e006700"));

    // The thumbnail (.t), preview (.s) and full image are named by appending to the material name
    // and then adding the stored extension. Their longer sides are 200, 800 and the original 1000.
    struct Expect {
        const char* rel;
        QSize size;
    } files[] = {{"back/blue.lkk.t.png", {200, 100}},
                 {"back/blue.lkk.s.png", {800, 400}},
                 {"back/blue.lkk.png", {1000, 500}}};
    for (const Expect& e : files) {
        Image img;
        ASSERT_TRUE(img.Load(install.path(QString::fromLatin1(e.rel)))) << e.rel;
        EXPECT_EQ(QSize(img.Width(), img.Height()), e.size) << e.rel;
        EXPECT_EQ(img.ColorBits(), 32) << e.rel;
        // Each of the three files must keep 32 bits and the half alpha of the source.
        EXPECT_EQ(qAlpha(img.qimage().pixel(5, 5)), 128) << e.rel; // the alpha survives
    }

    // An unsafe extension makes WriteMaterialSet return false, and the absence of x.lkk shows that
    // the material file was not written either.
    EXPECT_FALSE(material::WriteMaterialSet(install.root() + QStringLiteral("back\\x.lkk"),
                                            QStringLiteral("../x"), solid(4, 4, qRgb(0, 0, 0))));
    EXPECT_FALSE(QFile::exists(install.path(QStringLiteral("back/x.lkk"))));
}

TEST(MaterialImages, SaveImageFileWritesJpegAtQualityHundredAndPng)
{
    TempInstall install;
    QDir().mkpath(install.path(QStringLiteral("out")));
    const Image img = solid(64, 48, qRgb(200, 30, 40), 24);
    ASSERT_TRUE(SaveImageFile(install.root() + QStringLiteral("out\\page.jpg"), img));
    ASSERT_TRUE(SaveImageFile(install.root() + QStringLiteral("out\\page.png"), img));
    // The format follows the extension: .jpg and .png are written, and an unknown extension
    // returns false.
    EXPECT_FALSE(SaveImageFile(install.root() + QStringLiteral("out\\page.unknown"), img));

    QFile jpg(install.path(QStringLiteral("out/page.jpg")));
    ASSERT_TRUE(jpg.open(QIODevice::ReadOnly));
    const QByteArray bytes = jpg.readAll();
    ASSERT_TRUE(bytes.startsWith("\xFF\xD8"));
    // Quality 100 gives quantisation tables of ones: the first table's 64 entries after FF DB,
    // the length and the precision/table byte.
    const int dqt = bytes.indexOf("\xFF\xDB");
    ASSERT_GT(dqt, 0);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(static_cast<uint8_t>(bytes.at(dqt + 5 + i)), 1) << i;
    // QImageReader detects the format from the content, so this confirms PNG bytes and not only
    // the name.
    EXPECT_EQ(QImageReader(install.path(QStringLiteral("out/page.png"))).format(), QByteArray("png"));
}

TEST(PatternObj, ReadsThumbnailAndPreviewByExtensionAndTheFullImageAsJpeg)
{
    TempInstall install;
    const QString wood = install.root() + QStringLiteral("pattern\\wood.lk");
    QDir().mkpath(install.path(QStringLiteral("pattern")));
    ASSERT_TRUE(material::WriteMaterialSet(wood, QStringLiteral(".png"), solid(400, 100, qRgb(0, 0, 255))));
    // The print reads wood.lk.jpg whatever the stored extension.
    ASSERT_TRUE(SaveImageFile(wood + QStringLiteral(".jpg"), solid(40, 10, qRgb(0, 255, 0), 24)));

    CDrawPatternObj p;
    p.LoadMaterialFile(wood);
    // m_strExt comes from the material file, and the thumbnail and preview come from the .t and .s
    // files with that extension. The full image stays empty until LoadFullImage is called.
    EXPECT_EQ(p.m_strExt, QStringLiteral(".png"));
    EXPECT_EQ(QSize(p.m_imgThumb.Width(), p.m_imgThumb.Height()), QSize(200, 50));
    EXPECT_EQ(QSize(p.m_imgPreview.Width(), p.m_imgPreview.Height()), QSize(800, 200));
    EXPECT_FALSE(p.m_imgFull.IsValid());
    p.LoadFullImage(wood);
    ASSERT_TRUE(p.m_imgFull.IsValid());
    // The width 40 and the 24 bits prove the full image came from wood.lk.jpg, not from the
    // 400-wide PNG set.
    EXPECT_EQ(p.m_imgFull.Width(), 40);
    EXPECT_EQ(p.m_imgFull.ColorBits(), 24);

    CDrawPatternObj missing;
    missing.LoadMaterialFile(install.root() + QStringLiteral("pattern\\none.lk"));
    EXPECT_TRUE(missing.m_strExt.isEmpty());
    EXPECT_FALSE(missing.m_imgThumb.IsValid());
    EXPECT_FALSE(missing.m_imgPreview.IsValid());
}

TEST(PatternObj, EmptyExtensionReadsTheBareNames)
{
    TempInstall install;
    // The empty extension string makes the readers look for x.lk.t and x.lk.s.
    install.write(QStringLiteral("pattern/x.lk"), archiveStrings({QString()}));
    // PNG content under names without an extension: the readers go by content.
    QImage pic(30, 20, QImage::Format_ARGB32);
    pic.fill(qRgba(1, 2, 3, 255));
    ASSERT_TRUE(pic.save(install.path(QStringLiteral("pattern/x.lk.t")), "PNG"));
    ASSERT_TRUE(pic.save(install.path(QStringLiteral("pattern/x.lk.s")), "PNG"));
    CDrawPatternObj p;
    p.LoadMaterialFile(install.root() + QStringLiteral("pattern\\x.lk"));
    EXPECT_TRUE(p.m_strExt.isEmpty());
    EXPECT_TRUE(p.m_imgThumb.IsValid());
    EXPECT_TRUE(p.m_imgPreview.IsValid());
}

// a.lk.t.png exists, so any case read as the extension ".png" would load it. Empty images
// therefore show that each damaged file was refused.
TEST(PatternObj, DamagedOrHostileMaterialFilesLoadNothing)
{
    TempInstall install;
    QDir().mkpath(install.path(QStringLiteral("pattern")));
    ASSERT_TRUE(
        SaveImageFile(install.root() + QStringLiteral("pattern\\a.lk.t.png"), solid(4, 4, qRgb(1, 1, 1))));
    const QByteArray good = archiveStrings({QStringLiteral(".png")});
    struct Case {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"truncated string", good.left(good.size() - 1)},
        {"empty file", QByteArray()},
        {"extension leaving the folder", archiveStrings({QStringLiteral("/../../etc/passwd")})},
        {"length beyond the file", QByteArray::fromHex("fffeffff")},
    };
    for (const Case& c : cases) {
        install.write(QStringLiteral("pattern/a.lk"), c.bytes);
        CDrawPatternObj p;
        // No exception from the damaged archive may leave LoadMaterialFile.
        EXPECT_NO_THROW(p.LoadMaterialFile(install.root() + QStringLiteral("pattern\\a.lk"))) << c.what;
        EXPECT_FALSE(p.m_imgThumb.IsValid()) << c.what;
        EXPECT_FALSE(p.m_imgPreview.IsValid()) << c.what;
    }
}

TEST(PatternObj, DescriptorKeepsThePathBelowThePatternFolder)
{
    TempInstall install;
    CDrawPatternObj p;
    p.patternpath = theApp.GetPatternFolder() + QStringLiteral("sub\\wood.lk");
    // Storing yields two archive strings: the DrawObj one and then the pattern descriptor, which
    // is checked here.
    const QStringList texts = strings(store(p));
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[1].contains(QStringLiteral("<PatternObj>")));
    // The path is stored relative to the pattern folder. Loading joins it to the folder again, so
    // the round trip gives back the full path.
    EXPECT_TRUE(texts[1].contains(QStringLiteral("<patternpath>sub\\wood.lk</patternpath>")));

    CDrawPatternObj back;
    load(back, store(p));
    EXPECT_EQ(back.patternpath, p.patternpath);

    CDrawPatternObj hostile;
    load(hostile, archiveStrings({emptyDrawObj(),
                                  QStringLiteral("xml version='1.0' encoding='utf-8'<PatternObj>"
                                                 "<patternpath>..\\..\\x.lk</patternpath></PatternObj>")}));
    // A stored path that climbs out with ".." is dropped, leaving only the pattern folder.
    EXPECT_EQ(hostile.patternpath, theApp.GetPatternFolder());

    CDrawPatternObj noRoot;
    noRoot.patternpath = QStringLiteral("kept");
    load(noRoot,
         archiveStrings({emptyDrawObj(), QStringLiteral("xml version='1.0' encoding='utf-8'<Other/>")}));
    // A descriptor without a PatternObj root leaves the old patternpath as it was.
    EXPECT_EQ(noRoot.patternpath, QStringLiteral("kept"));
}
