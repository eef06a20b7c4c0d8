/*
 * Tests CDrawPhotoObj: its registration and defaults, and how photo, mask and border paths are
 * stored and read depending on theApp.m_strDesignSource. It also covers how a loaded picture sets
 * the scale, preview and rectangles, the handling of missing or damaged files, the image data
 * blocks and their compression failures, and a round trip through a design file. storedPaths
 * serializes an object and reads its PhotoObj descriptor back, while readPhotoObj builds the
 * DrawObj and PhotoObj strings directly and lets Serialize read them. The PhotoObj fixture saves
 * the shared design source and clears the test compressor hook after each test. Pictures are
 * written into a TempInstall whose photo, photo2, masks and borders folders the tests reach
 * through F, P2, M and B.
 */
#include <QFile>
#include <gtest/gtest.h>

#include "document/albumobj.h"
#include "document/designfile.h"
#include "document/designobj.h"
#include "document/pageobj.h"
#include "objects/drawphotoobj.h"
#include "photofixtures.h"
#include "platform/descriptor.h"
#include "platform/lzmablock.h"
#include "support/fakecanvas.h"

using namespace photofix;

namespace {

// The design source is application state: each test restores it.
class PhotoObj : public ::testing::Test {
protected:
    // Most tests change m_strDesignSource, which is application-wide. Saving it here and restoring
    // it in TearDown keeps the tests independent of their order.
    void SetUp() override { m_source = theApp.m_strDesignSource; }
    void TearDown() override
    {
        theApp.m_strDesignSource = m_source;
        // Clears the hook that FailedCompressionIsReportedAndNeverWritten installs, so no later
        // test keeps the failing compressor.
        CDrawPhotoObj::SetCompressorForTesting(nullptr);
    }

    QString F() const { return theApp.GetPhotoFolder(); }
    QString M() const { return theApp.GetMaskFolder(); }
    QString B() const { return theApp.GetBorderFolder(); }
    QString P2() const { return theApp.GetPhoto2Folder(); }

    // LoadPhotoFile places photos on canvas.m_pPage, which the tests point at a local page.
    TempInstall inst;
    FakeCanvas canvas;

private:
    QString m_source;
};

// The three paths exactly as the PhotoObj descriptor holds them.
struct StoredPaths {
    QString photo, mask, border;
};

// The three children of the "PhotoObj" string that follows the "DrawObj" string.
StoredPaths storedPaths(CDrawPhotoObj& o)
{
    StoredPaths p;
    // Serialize writes the DrawObj string first, and ReadString skips it. The "<missing>" default
    // tells an absent child apart from an empty one.
    load(store([&](Archive& ar) { o.Serialize(ar); }), [&](Archive& ar) {
        ar.ReadString();
        DescriptorReader r;
        EXPECT_TRUE(r.Read(ar, QStringLiteral("PhotoObj")));
        p.photo = r.String("photopath", QStringLiteral("<missing>"));
        p.mask = r.String("maskpath", QStringLiteral("<missing>"));
        p.border = r.String("borderpath", QStringLiteral("<missing>"));
    });
    return p;
}

// A photo object read from a "DrawObj" string and a "PhotoObj" string of the given text.
void readPhotoObj(CDrawPhotoObj& o, const QString& photoObjText)
{
    CDrawObj base;
    // The DrawObj string of a default CDrawObj comes first, so only the PhotoObj text varies
    // between tests.
    const QByteArray drawObj = store([&](Archive& ar) { base.Serialize(ar); });
    // The two archive strings are concatenated in the order Serialize reads them.
    const QByteArray bytes = drawObj + store([&](Archive& ar) { ar.WriteString(photoObjText); });
    load(bytes, [&](Archive& ar) { o.Serialize(ar); });
}

QString photoObjText(const QString& photo, const QString& mask, const QString& border)
{
    DescriptorWriter w(QStringLiteral("PhotoObj"));
    w.Add("photopath", photo);
    w.Add("maskpath", mask);
    w.Add("borderpath", border);
    return w.Text();
}

void frame(CDrawObj& o, int x, int y, int w, int h)
{
    // The same values go into all three offset and size sets: frame, photo (p-prefixed) and the
    // s-prefixed one.
    o.m_xoffset = o.m_sxoffset = o.m_pxoffset = x;
    o.m_yoffset = o.m_syoffset = o.m_pyoffset = y;
    o.m_wi = o.m_swi = o.m_pwi = w;
    o.m_hei = o.m_shei = o.m_phei = h;
}

void writeJpeg(const QString& fsPath, int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(qRgb(90, 120, 150));
    // The folder is created first because the picture may go into a new subfolder.
    QDir().mkpath(QFileInfo(fsPath).path());
    ASSERT_TRUE(img.save(fsPath, "JPG"));
}

} // namespace

TEST_F(PhotoObj, RegisteredAndConstructedWithDefaults)
{
    // The class is found by name, derives from CDrawObj, and creates an object with these
    // defaults. A plain CDrawObj is not a photo object.
    const RuntimeClass* cls = RuntimeClass::Find("CDrawPhotoObj");
    ASSERT_EQ(cls, RUNTIME_CLASS(CDrawPhotoObj));
    EXPECT_EQ(cls->m_pBaseClass, RUNTIME_CLASS(CDrawObj));
    std::unique_ptr<CObject> created(cls->CreateObject());
    const auto* o = static_cast<const CDrawPhotoObj*>(created.get());
    EXPECT_TRUE(o->IsPhotoObject());
    EXPECT_EQ(o->m_photo_scale, 1.0f);
    EXPECT_EQ(o->m_alpha, 100);
    EXPECT_EQ(o->m_shadow_smooth, 10);
    EXPECT_EQ(o->m_shadow_mask, 5);
    EXPECT_TRUE(o->photopath.isEmpty());
    CDrawObj plain;
    EXPECT_FALSE(plain.IsPhotoObject());
}

TEST_F(PhotoObj, StoredPathsByDesignSource)
{
    struct Case {
        const char* source;
        QString photo, expected;
    } cases[] = {
        {"client", F() + "a.jpg", F() + "a.jpg"},
        {"client", "/home/u/p.jpg", "/home/u/p.jpg"},
        {"system", F() + "b\\c.jpg", "b\\c.jpg"},
        {"system", F(), ""},
        {"system", "", ""},
        // A photo beside the photo folder, in the second photo folder: the bytes that cutting the
        // photo folder's length gives, which read back below that folder.
        {"system", P2() + "s.jpg", "\\s.jpg"},
        {"system", P2() + "sub\\s.jpg", "\\sub\\s.jpg"},
        {"system", P2(), ""},
        // Photos elsewhere cannot be named below the install folder: stored as none, never as a
        // path that reads back refused or names another file.
        {"system", "/home/user/pictures/x.jpg", ""},
        {"system", "a.jpg", ""},
    };
    // The source is set before constructing and storing each object, since storing depends on it.
    for (const Case& c : cases) {
        theApp.m_strDesignSource = QString::fromLatin1(c.source);
        CDrawPhotoObj o;
        o.photopath = c.photo;
        EXPECT_EQ(storedPaths(o).photo, c.expected) << c.source << " " << c.photo.toStdString();
    }
}

TEST_F(PhotoObj, StoredMaterialPathsAreBelowTheirFolders)
{
    struct Case {
        QString path, expected;
    } cases[] = {
        {"heart.lkk", "heart.lkk"}, // joined to the folder below
        {"", ""},
        {"<folder>", ""},
        {"/elsewhere/m.lkk", "/elsewhere/m.lkk"},
    };
    // Each case is checked under both sources. A relative name and "<folder>" are joined to M()
    // and B(), with "<folder>" giving the bare folder. A path starting with '/' is used as given.
    for (const char* source : {"client", "system"}) {
        theApp.m_strDesignSource = QString::fromLatin1(source);
        for (const Case& c : cases) {
            CDrawPhotoObj o;
            const bool below = !c.path.isEmpty() && !c.path.startsWith('/');
            const QString name = c.path == QLatin1String("<folder>") ? QString() : c.path;
            o.maskpath = below ? M() + name : c.path;
            o.borderpath = below ? B() + name : c.path;
            const StoredPaths p = storedPaths(o);
            EXPECT_EQ(p.mask, c.expected) << source << " " << c.path.toStdString();
            EXPECT_EQ(p.border, c.expected) << source << " " << c.path.toStdString();
        }
    }
}

// For "system" designs a stored name is joined to the second photo folder, and an empty name reads
// as that folder. A UNC-like, climbing, absolute or drive-lettered name reads as empty. For
// "client" designs the stored path is kept as it is.
TEST_F(PhotoObj, LoadedPathsByDesignSource)
{
    struct Case {
        const char* source;
        QString stored, photo;
    } cases[] = {
        // A missing photo keeps its path; the placeholder is only shown.
        {"client", "/home/u/missing.jpg", "/home/u/missing.jpg"},
        {"client", "", ""},
        {"system", "a.jpg", P2() + "a.jpg"},
        {"system", "sub\\a.jpg", P2() + "sub\\a.jpg"},
        {"system", "", P2()},
        // What the cut rule writes for photos of the second photo folder.
        {"system", "\\lib.jpg", P2() + "lib.jpg"},
        {"system", "\\sub\\lib.jpg", P2() + "sub\\lib.jpg"},
        {"system", "\\\\server\\x.jpg", ""},
        {"system", "\\..\\x.jpg", ""},
        // Names that would leave the folder name no file at all.
        {"system", "..\\secret.jpg", ""},
        {"system", "sub\\..\\..\\x.jpg", ""},
        {"system", "/etc/passwd", ""},
        {"system", "C:\\photos\\x.jpg", ""},
    };
    for (const Case& c : cases) {
        theApp.m_strDesignSource = QString::fromLatin1(c.source);
        CDrawPhotoObj o;
        readPhotoObj(o, photoObjText(c.stored, QString(), QString()));
        EXPECT_EQ(o.photopath, c.photo) << c.source << " " << c.stored.toStdString();
    }
}

TEST_F(PhotoObj, EverySystemPathReadsBackToTheSamePhoto)
{
    // Photos in the second photo folder and in the photo folder, written by a "system" design
    // (library pages, products, templates) and read again.
    writeJpeg(inst.path(QStringLiteral("photo2/lib.jpg")), 40, 30);
    writeJpeg(inst.path(QStringLiteral("photo2/sub/deep.jpg")), 40, 30);
    writeJpeg(inst.path(QStringLiteral("photo/v.jpg")), 30, 40);
    writeJpeg(inst.path(QStringLiteral("photo/b/c.jpg")), 30, 40);
    theApp.m_strDesignSource = QStringLiteral("system");
    // Both the second photo folder and the photo folder are covered, each with a file at the top
    // and one in a subfolder.
    for (const QString& photo : {P2() + "lib.jpg", P2() + "sub\\deep.jpg", F() + "v.jpg", F() + "b\\c.jpg"}) {
        CDrawPhotoObj o;
        o.photopath = photo;
        const QString stored = storedPaths(o).photo;
        CDrawPhotoObj back;
        readPhotoObj(back, photoObjText(stored, QString(), QString()));
        EXPECT_EQ(back.photopath, photo) << photo.toStdString() << " stored as " << stored.toStdString();
    }
}

// Under both sources, stored mask and border names are joined to their folders. A climbing or
// absolute name reads as the bare folder.
TEST_F(PhotoObj, LoadedMaterialPathsStayInTheirFolders)
{
    struct Case {
        QString stored, suffix;
    } cases[] = {
        {"heart.lkk", "heart.lkk"}, {"kind\\heart.lkk", "kind\\heart.lkk"}, {"", ""}, {"..\\..\\x.lkk", ""},
        {"/abs/x.lkk", ""},
    };
    for (const char* source : {"client", "system"}) {
        theApp.m_strDesignSource = QString::fromLatin1(source);
        for (const Case& c : cases) {
            CDrawPhotoObj o;
            readPhotoObj(o, photoObjText(QString(), c.stored, c.stored));
            EXPECT_EQ(o.maskpath, M() + c.suffix) << source << " " << c.stored.toStdString();
            EXPECT_EQ(o.borderpath, B() + c.suffix) << source << " " << c.stored.toStdString();
        }
    }
}

TEST_F(PhotoObj, MissingRootOrChildren)
{
    theApp.m_strDesignSource = QStringLiteral("client");
    CDrawPhotoObj o;
    o.photopath = QStringLiteral("keep.jpg");
    o.maskpath = QStringLiteral("keepmask");
    readPhotoObj(
        o, QStringLiteral("xml version='1.0' encoding='utf-8'<OtherObj><photopath>x</photopath></OtherObj>"));
    // Another root ends the reading before any path is touched, even though the text has a
    // photopath child.
    EXPECT_EQ(o.photopath, QStringLiteral("keep.jpg")) << "no root: paths stay";
    EXPECT_EQ(o.maskpath, QStringLiteral("keepmask"));

    readPhotoObj(o, QStringLiteral(
                        "xml version='1.0' encoding='utf-8'<PhotoObj><maskpath>m.lkk</maskpath></PhotoObj>"));
    // With a PhotoObj root, each child the text omits is reset: the photo becomes empty and the
    // border becomes the bare border folder.
    EXPECT_EQ(o.photopath, QString()) << "a missing child reads as empty";
    EXPECT_EQ(o.maskpath, M() + QStringLiteral("m.lkk"));
    EXPECT_EQ(o.borderpath, B());
}

// The scale is width / height as a float. The preview fits the longer side to 800. For 1920 x 1080
// the scale is 1.7777778, and 800 / 1.7777778 = 449.99998, truncated to 449.
TEST_F(PhotoObj, PreviewSizeAndScaleFromThePhoto)
{
    struct Case {
        int w, h;
        float scale;
        QSize preview;
    } cases[] = {
        {4000, 3000, 1.3333334f, {800, 599}}, // 800 / 1.3333334 = 599.99998, truncated
        {3000, 4000, 0.75f, {600, 800}},
        {1920, 1080, 1.7777778f, {800, 449}},
        {500, 500, 1.0f, {800, 800}},
    };
    for (const Case& c : cases) {
        const QString rel = QStringLiteral("pics/%1x%2.png").arg(c.w).arg(c.h);
        writePicture(inst.path(rel), c.w, c.h, qRgb(10, 20, 30));
        CDrawPhotoObj o;
        // The frame is set first because ReplacePhotoFile fits the photo rectangle to it.
        frame(o, 0, 0, 1000, 1000);
        o.ReplacePhotoFile(inst.path(rel));
        EXPECT_EQ(o.m_photo_scale, c.scale) << c.w << "x" << c.h;
        EXPECT_EQ(o.m_imgPreview.qimage().size(), c.preview) << c.w << "x" << c.h;
        EXPECT_EQ(o.m_imgPreview.ColorBits(), 32);
        EXPECT_EQ(px(o.m_imgPreview, 5, 5), qRgb(10, 20, 30));
    }
}

// The photo rectangle covers the frame at the picture's aspect and is centred on it. In the third
// case the width is 3000 and the height 3000 / 1.3333334 = 2249, so the top is 500 - 1124 = -624.
// In the second case the height is 1333 and the top is 500 - 666 = -166.
TEST_F(PhotoObj, ReplacePhotoCoversTheFrame)
{
    writePicture(inst.path("pics/land.png"), 4000, 3000, qRgb(1, 2, 3));
    writePicture(inst.path("pics/port.png"), 300, 400, qRgb(1, 2, 3));
    struct Case {
        const char* file;
        int x, y, w, h;
        CRect photo; // left, top, right, bottom
    } cases[] = {
        {"pics/land.png", 100, 200, 1000, 1000, CRect::FromSize(-66, 200, 1333, 1000)}, // 500 + 100 - 666
        {"pics/port.png", 0, 0, 1000, 1000, CRect::FromSize(0, -166, 1000, 1333)},
        {"pics/land.png", 0, 0, 3000, 1000, CRect::FromSize(0, -624, 3000, 2249)}, // 3000 / 1.3333334
    };
    for (const Case& c : cases) {
        CDrawPhotoObj o;
        frame(o, c.x, c.y, c.w, c.h);
        // Angle and brightness are set before the replacement to show that it keeps them.
        o.m_angle = 30;
        o.m_brightness = 150;
        o.ReplacePhotoFile(inst.path(QString::fromLatin1(c.file)));
        EXPECT_EQ(CRect::FromSize(o.m_pxoffset, o.m_pyoffset, o.m_pwi, o.m_phei), c.photo) << c.file;
        EXPECT_EQ(CRect::FromSize(o.m_xoffset, o.m_yoffset, o.m_wi, o.m_hei),
                  CRect::FromSize(c.x, c.y, c.w, c.h));
        EXPECT_EQ(o.m_angle, 30);
        EXPECT_EQ(o.m_brightness, 150);
        EXPECT_TRUE(o.m_imgDisplay.IsValid()) << "rendered";
    }
}

TEST_F(PhotoObj, LoadPhotoPlacesItOnTheCurrentPage)
{
    CPageObj page;
    page.m_wi = 2100;
    page.m_hei = 2970;
    // Without a page on the canvas there is nothing to place the photo on. The pointer is cleared
    // at the end because the page is local.
    canvas.m_pPage = &page;
    writePicture(inst.path("pics/p.png"), 300, 400, qRgb(1, 2, 3));
    CDrawPhotoObj o;
    o.LoadPhotoFile(inst.path("pics/p.png"));
    EXPECT_EQ(o.photopath, inst.path("pics/p.png"));
    EXPECT_EQ(o.m_photo_scale, 0.75f);
    // c = 1386; height 1386, width 1039, at (531, 792).
    for (const CRect& r : {CRect::FromSize(o.m_xoffset, o.m_yoffset, o.m_wi, o.m_hei),
                           CRect::FromSize(o.m_pxoffset, o.m_pyoffset, o.m_pwi, o.m_phei),
                           CRect::FromSize(o.m_sxoffset, o.m_syoffset, o.m_swi, o.m_shei)})
        EXPECT_EQ(r, CRect::FromSize(531, 792, 1039, 1386));
    EXPECT_EQ(o.m_imgDisplay.qimage().size(), QSize(1039, 1386));
    canvas.m_pPage = nullptr;
}

TEST_F(PhotoObj, UndecodableOrMissingPhotoNeverPlacesFromGarbage)
{
    CPageObj page;
    page.m_wi = 2100;
    page.m_hei = 2970;
    canvas.m_pPage = &page;
    inst.write("pics/broken.jpg", QByteArray("\xff\xd8 not really a jpeg", 20));
    for (const QString& path :
         {inst.path("pics/broken.jpg"), inst.path("pics/none.jpg"), inst.path("pics")}) {
        CDrawPhotoObj o;
        o.LoadPhotoFile(path);
        // The path is still recorded, but the scale stays 1 with no preview. The frame is a 1386
        // square centred on the page: x = 1050 - 693 = 357 and y = 1485 - 693 = 792.
        EXPECT_EQ(o.photopath, path);
        EXPECT_EQ(o.m_photo_scale, 1.0f);
        EXPECT_FALSE(o.m_imgPreview.IsValid());
        EXPECT_EQ(CRect::FromSize(o.m_xoffset, o.m_yoffset, o.m_wi, o.m_hei),
                  CRect::FromSize(357, 792, 1386, 1386));
    }
    // Replacing with a photo that does not decode keeps the old preview and the photo rectangle.
    writePicture(inst.path("pics/ok.png"), 400, 300, qRgb(1, 2, 3));
    CDrawPhotoObj o;
    frame(o, 0, 0, 400, 300);
    o.ReplacePhotoFile(inst.path("pics/ok.png"));
    const CRect before = CRect::FromSize(o.m_pxoffset, o.m_pyoffset, o.m_pwi, o.m_phei);
    // The failed replacement records the new path but keeps the earlier photo rectangle and the
    // 800-wide preview.
    o.ReplacePhotoFile(inst.path("pics/broken.jpg"));
    EXPECT_EQ(o.photopath, inst.path("pics/broken.jpg"));
    EXPECT_EQ(CRect::FromSize(o.m_pxoffset, o.m_pyoffset, o.m_pwi, o.m_phei), before);
    EXPECT_EQ(o.m_imgPreview.Width(), 800);
    canvas.m_pPage = nullptr;
}

TEST_F(PhotoObj, MissingPhotoShowsPlaceholderButKeepsItsPath)
{
    // Both pictures exist so that a placeholder can be shown. The frame decides which one: an 800
    // x 1200 frame gets the portrait picture's 600 x 800 preview, and square or wide frames get
    // 800 x 599.
    writeJpeg(inst.path("photo/v.jpg"), 300, 400);
    writeJpeg(inst.path("photo/h.jpg"), 400, 300);
    theApp.m_strDesignSource = QStringLiteral("client");
    struct Case {
        int w, h;
        QSize preview;
    } cases[] = {{800, 1200, {600, 800}}, {1000, 1000, {800, 599}}, {1200, 800, {800, 599}}};
    for (const Case& c : cases) {
        CDrawPhotoObj o;
        frame(o, 0, 0, c.w, c.h);
        o.photopath = QStringLiteral("/home/u/holiday/gone.jpg");
        o.m_photo_scale = 1.5f;
        o.LoadResources();
        EXPECT_EQ(o.m_imgPreview.qimage().size(), c.preview) << c.w << "x" << c.h;
        EXPECT_EQ(o.photopath, QStringLiteral("/home/u/holiday/gone.jpg"));
        // The placeholder leaves the stored scale alone, and the stored path is still the user's.
        EXPECT_EQ(o.m_photo_scale, 1.5f) << "the aspect is the user's photo's";
        EXPECT_EQ(storedPaths(o).photo, QStringLiteral("/home/u/holiday/gone.jpg"));
    }
    // Reading a client design with a missing photo keeps its path as well.
    CDrawPhotoObj o;
    readPhotoObj(o, photoObjText(QStringLiteral("/home/u/gone.jpg"), QString(), QString()));
    o.LoadResources();
    EXPECT_EQ(o.photopath, QStringLiteral("/home/u/gone.jpg"));
    EXPECT_TRUE(o.m_imgPreview.IsValid());

    // Once the photo is back it is shown again.
    writePicture(inst.path("pics/back.png"), 500, 100, qRgb(1, 2, 3));
    o.photopath = inst.path("pics/back.png");
    o.LoadResources();
    // Once a 500 x 100 picture is found, the scale becomes 5.0 and the preview 800 x 160.
    EXPECT_EQ(o.m_imgPreview.qimage().size(), QSize(800, 160));
    EXPECT_EQ(o.m_photo_scale, 5.0f);
}

TEST_F(PhotoObj, MissingMaskOrBorderKeepsItsPath)
{
    QDir().mkpath(inst.path("masks"));
    QDir().mkpath(inst.path("borders"));
    CDrawPhotoObj o;
    o.maskpath = M() + QStringLiteral("gone.lkk");
    o.borderpath = B() + QStringLiteral("gone.lkk");
    o.LoadResources();
    // Missing material files leave the images empty, but the paths are still stored relative to
    // their folders.
    EXPECT_FALSE(o.m_mask.m_imgPreview.IsValid());
    EXPECT_FALSE(o.m_border.m_imgThumb.IsValid());
    StoredPaths p = storedPaths(o);
    EXPECT_EQ(p.mask, QStringLiteral("gone.lkk"));
    EXPECT_EQ(p.border, QStringLiteral("gone.lkk"));

    writeMask(inst.path("masks/gone.lkk"), solid(100, 50, qRgb(255, 255, 255)));
    writeBorder(inst.path("borders/gone.lkk"), solid(100, 50, qRgb(255, 0, 0)), Image(), Image());
    // After the files appear, LoadResources loads the thumbnails and previews. The full mask and
    // the overlay wait for printing.
    o.LoadResources();
    EXPECT_EQ(o.m_mask.m_imgPreview.Width(), 800);
    EXPECT_EQ(o.m_border.m_imgOverlayPreview.Width(), 800);
    EXPECT_FALSE(o.m_mask.m_imgFull.IsValid()) << "the full mask only at print time";
    EXPECT_FALSE(o.m_border.m_imgOverlay.IsValid());
}

TEST_F(PhotoObj, BareMaskFolderMeansNoMask)
{
    ScriptedPrompts prompts;
    QDir().mkpath(inst.path("masks"));
    CDrawPhotoObj o;
    // The bare mask folder means no mask. It is stored as empty and read back as the folder, and
    // loading it neither loads anything nor raises a prompt.
    o.maskpath = M();
    EXPECT_EQ(storedPaths(o).mask, QString());
    CDrawPhotoObj back;
    readPhotoObj(back, photoObjText(QString(), QString(), QString()));
    EXPECT_EQ(back.maskpath, M());
    back.LoadResources();
    back.LoadMaskFile(M());
    EXPECT_FALSE(back.m_mask.m_imgThumb.IsValid());
    EXPECT_TRUE(prompts.messages.isEmpty());
}

TEST_F(PhotoObj, LoadMaskAndBorderFiles)
{
    writeMask(inst.path("masks/m.lkk"), solid(1000, 600, qRgb(128, 128, 128)));
    writeBorder(inst.path("borders/b.lkk"), solid(120, 90, qRgb(255, 0, 0)), solid(120, 90, qRgb(0, 0, 255)),
                Image());
    CDrawPhotoObj o;
    o.LoadMaskFile(M() + QStringLiteral("m.lkk"));
    EXPECT_EQ(o.maskpath, M() + QStringLiteral("m.lkk"));
    EXPECT_EQ(o.m_mask.m_imgThumb.ColorBits(), 32);
    EXPECT_EQ(o.m_mask.m_imgPreview.ColorBits(), 8);
    // A mid grey stays 128, since (30 + 59 + 11) x 128 / 100 = 128.
    EXPECT_EQ(greyAt(o.m_mask.m_imgPreview, 1, 1), 128);

    // The border's pictures are freed once the new file opened, not before.
    o.m_border.m_imgShapePreview = solid(5, 5, qRgb(0, 0, 0));
    o.LoadBorderFile(B() + QStringLiteral("missing.lkk"));
    EXPECT_EQ(o.borderpath, B() + QStringLiteral("missing.lkk"));
    EXPECT_EQ(o.m_border.m_imgShapePreview.Width(), 5);
    o.LoadBorderFile(B() + QStringLiteral("b.lkk"));
    EXPECT_FALSE(o.m_border.m_imgShapePreview.IsValid());
    // 120 x 90 gives a scale of 1.3333334. 800 / 1.3333334 truncates to 599, and 200 / 1.3333334
    // truncates to 149.
    EXPECT_EQ(o.m_border.m_imgOverlayPreview.qimage().size(), QSize(800, 599));
    EXPECT_EQ(o.m_border.m_imgUnderlayPreview.qimage().size(), QSize(800, 599));
    EXPECT_EQ(o.m_border.m_imgThumb.qimage().size(), QSize(200, 149));
}

TEST_F(PhotoObj, DamagedMaterialFileEndsOnlyItsOwnReading)
{
    ScriptedPrompts prompts;
    writeMask(inst.path("masks/m.lkk"), solid(300, 200, qRgb(255, 255, 255)));
    QFile f(inst.path("masks/m.lkk"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    f.close();
    // The file is cut 20 bytes into the preview block, so the thumbnail is whole and the preview
    // is damaged.
    writeBytes(inst.path("masks/cut.lkk"), whole.left(blockSize(whole, 0) + 20));
    CDrawPhotoObj o;
    // The ArchiveException from the cut file must not leave LoadMaskFile, and a later
    // LoadResources must not throw either.
    EXPECT_NO_THROW(o.LoadMaskFile(M() + QStringLiteral("cut.lkk")));
    EXPECT_EQ(o.m_mask.m_imgThumb.Width(), 200) << "what came before the damage stays";
    EXPECT_FALSE(o.m_mask.m_imgPreview.IsValid());
    EXPECT_NO_THROW(o.LoadResources());
}

TEST_F(PhotoObj, FreeResourcesKeepsTheThumbnail)
{
    writePicture(inst.path("pics/p.png"), 40, 30, qRgb(1, 2, 3));
    writeMask(inst.path("masks/m.lkk"), solid(10, 10, qRgb(255, 255, 255)));
    writeBorder(inst.path("borders/b.lkk"), solid(10, 10, qRgb(255, 0, 0)), Image(), Image());
    CDrawPhotoObj o;
    frame(o, 0, 0, 100, 100);
    o.ReplacePhotoFile(inst.path("pics/p.png"));
    o.LoadMaskFile(M() + QStringLiteral("m.lkk"));
    o.LoadBorderFile(B() + QStringLiteral("b.lkk"));
    // Small images make the thumbnail, print and full images valid first, so the effect of
    // FreeResources on each can be seen.
    o.m_imgThumb = solid(2, 2, 0);
    o.m_imgPrint = solid(2, 2, 0);
    o.m_imgFull = solid(2, 2, 0);
    // Everything goes, including the mask's and border's images, except the object's own
    // thumbnail.
    o.FreeResources();
    EXPECT_TRUE(o.m_imgThumb.IsValid());
    for (const Image* img :
         {&o.m_imgDisplay, &o.m_imgPrint, &o.m_imgPreview, &o.m_imgFull, &o.m_mask.m_imgThumb,
          &o.m_mask.m_imgPreview, &o.m_border.m_imgThumb, &o.m_border.m_imgOverlayPreview})
        EXPECT_FALSE(img->IsValid());
}

TEST_F(PhotoObj, ImageDataBlocks)
{
    CDrawPhotoObj o;
    o.m_imgFull = solid(1000, 600, qRgb(7, 8, 9));
    const QByteArray bytes = store([&](Archive& ar) { o.SerializeImageData(ar); });
    qsizetype at = 0;
    // Three blocks follow one another: thumbnail 200 x 120, preview 800 x 480 and full 1000 x 600,
    // all at 32 bits. Unlike the mask file there is no signature between them.
    EXPECT_EQ(int32At(bytes, at), Image::PayloadSize(200, 120, 32));
    at += blockSize(bytes, at);
    EXPECT_EQ(int32At(bytes, at), Image::PayloadSize(800, 480, 32));
    at += blockSize(bytes, at);
    EXPECT_EQ(int32At(bytes, at), Image::PayloadSize(1000, 600, 32));
    at += blockSize(bytes, at);
    EXPECT_EQ(at, bytes.size());

    CDrawPhotoObj back;
    load(bytes, [&](Archive& ar) { back.SerializeImageData(ar); });
    EXPECT_EQ(back.m_imgThumb.qimage().size(), QSize(200, 120));
    EXPECT_EQ(back.m_imgPreview.qimage().size(), QSize(800, 480));
    // A photo's preview keeps its 32 bits when read, whereas a mask preview turns grey.
    EXPECT_EQ(back.m_imgPreview.ColorBits(), 32);
    EXPECT_EQ(back.m_imgFull.qimage().size(), QSize(1000, 600));
    EXPECT_EQ(px(back.m_imgFull, 999, 599), qRgb(7, 8, 9));
}

namespace {
// g_calls counts compressor calls. The call whose number equals g_failAt fails, returning
// SZ_ERROR_MEM on the first call and SZ_ERROR_OUTPUT_EOF on any later one; every other call
// compresses for real.
int g_calls = 0;
int g_failAt = 0;
int failingCompressor(const QByteArray& in, QByteArray* packed, QByteArray* props)
{
    if (++g_calls == g_failAt)
        return g_failAt == 1 ? lzma::SZ_ERROR_MEM : lzma::SZ_ERROR_OUTPUT_EOF;
    return lzma::Compress(in, packed, props);
}
} // namespace

TEST_F(PhotoObj, FailedCompressionIsReportedAndNeverWritten)
{
    // Blocks are compressed in the order thumbnail, preview, full. When call n fails, n - 1 whole
    // blocks are already in the buffer, and the prompt text names the failing block's routine and
    // the error's code.
    struct Case {
        int failAt;
        const char* text;
        int blocksBefore;
    } cases[] = {
        {1, "SerializeTumb LzmaCompress 2", 0},
        {2, "SerializeShow LzmaCompress 7", 1},
        {3, "SerializeFile LzmaCompress 7", 2},
    };
    CDrawPhotoObj::SetCompressorForTesting(&failingCompressor);
    for (const Case& c : cases) {
        ScriptedPrompts prompts;
        g_calls = 0;
        g_failAt = c.failAt;
        CDrawPhotoObj o;
        o.m_imgFull = solid(300, 200, qRgb(1, 2, 3));
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        {
            Archive ar(&buf, Archive::Store);
            EXPECT_THROW(o.SerializeImageData(ar), ArchiveException) << c.text;
        }
        ASSERT_EQ(prompts.messages.size(), 1) << c.text;
        EXPECT_EQ(prompts.messages[0].text, QString::fromLatin1(c.text));
        // The caption is the same for every block.
        EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("SerializeTumb"));
        qsizetype written = 0;
        for (int i = 0; i < c.blocksBefore; ++i)
            written += blockSize(buf.data(), written);
        // The buffer must end exactly after the blocks written before the failure.
        EXPECT_EQ(buf.data().size(), written) << "nothing of the failing block is written";
    }
}

TEST_F(PhotoObj, PhotosInAPageRoundTripThroughADesignFile)
{
    theApp.m_strDesignSource = QStringLiteral("client");
    CDesignObj design;
    CAlbumObj album;
    design.m_pAlbum = &album;
    CPageObj* page = album.AddPage(QStringLiteral("p1"), 3000, 2000);
    // The objects are owned by the page's list and released through DeleteAll.
    auto* a = new CDrawPhotoObj;
    frame(*a, 100, 200, 800, 1200);
    // The photo width differs from the frame's, to show that the photo rectangle is saved on its
    // own.
    a->m_pwi = 900;
    a->m_angle = 12;
    a->m_photo_scale = 0.75f;
    a->photopath = QStringLiteral("/home/u/a.jpg");
    a->maskpath = M() + QStringLiteral("heart.lkk");
    a->borderpath = B() + QStringLiteral("gold.lkk");
    auto* b = new CDrawPhotoObj;
    frame(*b, 1000, 200, 1200, 800);
    // b has no mask path set, so it reads back as the bare mask folder.
    b->photopath = F() + QStringLiteral("x.jpg");
    page->m_listObjects << a << b;
    ASSERT_EQ(page->CountPhotos(), 2);
    const QString file = inst.path("d.lkc");
    QString error;
    ASSERT_TRUE(SaveDesignFile(file, design, &error)) << error.toStdString();
    album.DeleteAll();

    CDesignObj design2;
    CAlbumObj album2;
    design2.m_pAlbum = &album2;
    ASSERT_TRUE(LoadDesignFile(file, design2, &error)) << error.toStdString();
    ASSERT_EQ(album2.m_listPages.size(), 1);
    const CPageObj* back = album2.m_listPages[0];
    ASSERT_EQ(back->m_listObjects.size(), 2);
    EXPECT_EQ(back->CountPhotos(), 2);
    // Of the two, only a (an 800 x 1200 frame at scale 0.75) counts as a portrait.
    EXPECT_EQ(back->CountPortraitPhotos(), 1);
    const auto* a2 = static_cast<const CDrawPhotoObj*>(back->m_listObjects[0]);
    ASSERT_EQ(a2->GetRuntimeClass(), RUNTIME_CLASS(CDrawPhotoObj));
    EXPECT_EQ(a2->photopath, QStringLiteral("/home/u/a.jpg"));
    EXPECT_EQ(a2->maskpath, M() + QStringLiteral("heart.lkk"));
    EXPECT_EQ(a2->borderpath, B() + QStringLiteral("gold.lkk"));
    EXPECT_EQ(a2->m_pwi, 900);
    EXPECT_EQ(a2->m_angle, 12);
    EXPECT_EQ(a2->m_photo_scale, 0.75f);
    const auto* b2 = static_cast<const CDrawPhotoObj*>(back->m_listObjects[1]);
    EXPECT_EQ(b2->photopath, F() + QStringLiteral("x.jpg"));
    EXPECT_EQ(b2->maskpath, M());
    album2.DeleteAll();
}
