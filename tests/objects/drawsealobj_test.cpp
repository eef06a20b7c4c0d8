/*
 * Tests the picture decorations, seals (CDrawSealObj) and word-art (CDrawFontObj), which load a
 * material set and then place, render and print it. A typed fixture runs the shared cases on both
 * classes, writing materials under a TempInstall into each kind's folder; the remaining tests
 * cover the seal descriptor's kind-dependent folder, rendering for the sheet composer, the
 * word-art descriptor, and a page recreating these objects by class name when loaded. Placement
 * and drawing are checked against a 2000 x 1500 page with pixel probes inside and one past each
 * edge of the expected rectangles.
 */
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>

#include "app/talvorapp.h"
#include "decorfixture.h"
#include "document/pageobj.h"
#include "objects/drawfontobj.h"
#include "objects/drawsealobj.h"
#include "objects/drawtextobj.h"
#include "support/fakecanvas.h"

using namespace decor;

namespace {

// Every descriptor string starts with this header; written descriptors are compared against it in
// full.
const QString kHeader = QStringLiteral("xml version='1.0' encoding='utf-8'");

// A canvas showing a 2000 x 1500 page.
struct PageCanvas {
    // Hangs the 2000 x 1500 page on the canvas so placement has a page to read; the zoom defaults
    // to 1.
    explicit PageCanvas(float zoom = 1.0f) : canvas(zoom)
    {
        page.m_wi = 2000;
        page.m_hei = 1500;
        canvas.m_pPage = &page;
    }
    FakeCanvas canvas;
    CPageObj page;
};

// The object rectangle only; frame and picture rectangles are compared separately where needed.
QRect objectRect(const CDrawObj& o)
{
    return QRect(o.m_xoffset, o.m_yoffset, o.m_wi, o.m_hei);
}

QImage white(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::white);
    return img;
}

// Seal and word-art share every rule tested here; each case runs on both.
template <class T> class PictureMaterial : public ::testing::Test {
protected:
    // The application folder a loaded path is expected under for this kind.
    QString folder() const
    {
        return std::is_same_v<T, CDrawSealObj> ? theApp.GetSealFolder() : theApp.GetFontFolder();
    }
    // Writes a solid-colour PNG material into seal/ or font/ below the install and returns its
    // path as the kind's folder plus the name, the form LoadMaterialFile receives.
    QString write(const QString& name, int w, int h, QRgb c)
    {
        const QString rel =
            (std::is_same_v<T, CDrawSealObj> ? QStringLiteral("seal/") : QStringLiteral("font/")) + name;
        EXPECT_TRUE(writeMaterial(install, rel, QStringLiteral(".png"), w, h, c));
        return folder() + name;
    }
    TempInstall install;
};
using PictureKinds = ::testing::Types<CDrawSealObj, CDrawFontObj>;
TYPED_TEST_SUITE(PictureMaterial, PictureKinds);

} // namespace

// Placement follows the material's aspect and centres the object with halves rounded up: 800 x 400
// gives 990 x 495 at ((2000 - 990) / 2, (1500 - 495) / 2) = (505, 502.5), expected as 503. The
// photo scale is the picture's width over its height, and the display image is rendered on load.
TYPED_TEST(PictureMaterial, InitialPlacementOnTheCurrentPage)
{
    struct Case {
        int w, h;
        QRect placed;
    } cases[] = {
        {800, 400, {505, 503, 990, 495}}, // c = (int)(1500 x 0.66) = 990, height 990 / 2.0
        {400, 800, {753, 255, 495, 990}},
        {600, 600, {505, 255, 990, 990}},
    };
    PageCanvas pc;
    for (const Case& c : cases) {
        const QString path =
            this->write(QStringLiteral("m%1x%2.lkk").arg(c.w).arg(c.h), c.w, c.h, qRgb(1, 2, 3));
        TypeParam o;
        o.LoadMaterialFile(path);
        EXPECT_EQ(objectRect(o), c.placed) << c.w << "x" << c.h;
        EXPECT_EQ(QRect(o.m_sxoffset, o.m_syoffset, o.m_swi, o.m_shei), c.placed);
        EXPECT_EQ(QRect(o.m_pxoffset, o.m_pyoffset, o.m_pwi, o.m_phei), c.placed);
        EXPECT_FLOAT_EQ(o.m_photo_scale, float(c.w) / float(c.h));
        EXPECT_TRUE(o.m_imgDisplay.IsValid());
    }
}

// A material set with no readable images and a path with no file both fall back to photo scale 1
// and a 990 x 990 square centred on the page.
TYPED_TEST(PictureMaterial, UnreadablePreviewPlacesASquareNotNaN)
{
    PageCanvas pc;
    // A material file whose images are all missing, and no material file at all.
    this->install.write(
        (std::is_same_v<TypeParam, CDrawSealObj> ? QStringLiteral("seal/") : QStringLiteral("font/")) +
            QStringLiteral("bare.lkk"),
        archiveStrings({QStringLiteral(".png")}));
    for (const QString& name : {QStringLiteral("bare.lkk"), QStringLiteral("missing.lkk")}) {
        TypeParam o;
        o.LoadMaterialFile(this->folder() + name);
        EXPECT_EQ(o.m_photo_scale, 1.0f) << name.toStdString();
        EXPECT_EQ(objectRect(o), QRect(505, 255, 990, 990)) << name.toStdString();
        // The descriptor carries numbers, never "nan".
        EXPECT_FALSE(strings(store(o)).join(QString()).contains(QStringLiteral("nan"), Qt::CaseInsensitive));
    }
}

// One object drawn four ways: on the canvas at zoom 0.1, on the canvas scrolled, as a thumbnail at
// application zoom 0.2, and at 300 dpi for print, each probed at its first and last pixels and one
// past each edge.
TYPED_TEST(PictureMaterial, DrawsOnTheCanvasInThumbnailsAndAt300Dpi)
{
    PageCanvas pc(0.1f);
    TypeParam o;
    o.LoadMaterialFile(this->write(QStringLiteral("red.lkk"), 800, 400, qRgb(255, 0, 0)));
    ASSERT_EQ(objectRect(o), QRect(505, 503, 990, 495));
    // Display image: 990 x 495 page units at zoom 0.1.
    ASSERT_EQ(QSize(o.m_imgDisplay.Width(), o.m_imgDisplay.Height()), QSize(99, 49));

    QImage view = white(300, 200);
    {
        QPainter p(&view);
        o.DrawOnView(p, 0, 0, &pc.canvas); // at (int)(0.1 x 505) = 50, (int)(0.1 x 503) = 50
    }
    EXPECT_EQ(view.pixel(50, 50), qRgb(255, 0, 0));
    // Last red pixel: 50 + 99 - 1 = 148 across and 50 + 49 - 1 = 98 down.
    EXPECT_EQ(view.pixel(148, 98), qRgb(255, 0, 0));
    EXPECT_EQ(view.pixel(49, 60), qRgb(255, 255, 255));
    EXPECT_EQ(view.pixel(149, 60), qRgb(255, 255, 255));
    EXPECT_EQ(view.pixel(60, 99), qRgb(255, 255, 255));

    // Scrolled canvas: everything moves by the scroll.
    pc.canvas.m_nScrollX = 20;
    view = white(300, 200);
    {
        QPainter p(&view);
        o.DrawOnView(p, 0, 0, &pc.canvas);
    }
    // The 20-pixel scroll moves red to start at 30 and end at 128, so 129 is white.
    EXPECT_EQ(view.pixel(30, 60), qRgb(255, 0, 0));
    EXPECT_EQ(view.pixel(129, 60), qRgb(255, 255, 255));
    pc.canvas.m_nScrollX = 0;

    // The thumbnail draw uses this zoom, not the canvas's 0.1.
    theApp.m_fZoom = 0.2f;
    QImage thumb = white(400, 300);
    {
        QPainter p(&thumb);
        o.DrawScaled(p, 0, 0, &pc.canvas); // (101, 100) to (299, 199)
    }
    EXPECT_EQ(thumb.pixel(150, 150), qRgb(255, 0, 0));
    EXPECT_EQ(thumb.pixel(99, 150), qRgb(255, 255, 255));
    EXPECT_EQ(thumb.pixel(300, 150), qRgb(255, 255, 255));
    EXPECT_EQ(thumb.pixel(150, 200), qRgb(255, 255, 255));

    QImage sheet(1800, 1200, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    {
        QPainter p(&sheet);
        // The expected sizes equal page units x 300 / 254, truncated: 990 gives 1169 and 505 gives
        // 596.
        o.DrawForPrint(p, 0, 0); // 1169 x 584 pixels at (596, 594)
    }
    EXPECT_EQ(sheet.pixel(596, 594), qRgb(255, 0, 0));
    EXPECT_EQ(sheet.pixel(596 + 1168, 594 + 583), qRgb(255, 0, 0));
    EXPECT_EQ(sheet.pixel(595, 800), qRgb(255, 255, 255));
    EXPECT_EQ(sheet.pixel(596 + 1169, 800), qRgb(255, 255, 255));
    EXPECT_EQ(sheet.pixel(1000, 594 + 584), qRgb(255, 255, 255));
    // The print image is not kept after drawing while the full picture is cached, with
    // m_fFullRatio the picture's 800 / 400 width over height.
    EXPECT_FALSE(o.m_imgPrint.IsValid());
    EXPECT_TRUE(o.m_imgFull.IsValid());
    EXPECT_FLOAT_EQ(o.m_fFullRatio, 2.0f);
    // The seal frees its display image with the rest; the word-art keeps it.
    EXPECT_EQ(o.m_imgDisplay.IsValid(), (std::is_same_v<TypeParam, CDrawFontObj>));
}

// CopyTo copies geometry, adjustments, path, extension and the rendered display image, but not the
// sheet centre-line or builder marks; copying from an object with no display image keeps the
// target's image yet still empties its path. After FreeResources, LoadResources reloads the
// picture and recomputes m_photo_scale from it, turning the 0.5 set in between back into 2,
// without placing the object again.
TYPED_TEST(PictureMaterial, ResourcesAfterAPageChangeAndCopies)
{
    PageCanvas pc(0.1f);
    TypeParam o;
    o.LoadMaterialFile(this->write(QStringLiteral("c.lkk"), 800, 400, qRgb(0, 0, 255)));
    o.m_alpha = 40;
    o.m_rotate = 180;
    o.m_bSheetCenterLine = 1;
    o.m_bFromProduct = 1;

    TypeParam copy;
    o.CopyTo(copy);
    EXPECT_EQ(objectRect(copy), objectRect(o));
    EXPECT_EQ(copy.m_alpha, 40);
    EXPECT_EQ(copy.m_rotate, 180);
    EXPECT_EQ(copy.m_bSheetCenterLine, 0); // print-sheet and builder marks are not copied
    EXPECT_EQ(copy.m_bFromProduct, 0);
    EXPECT_EQ(copy.m_strFilePath, o.m_strFilePath);
    EXPECT_EQ(copy.m_strExt, QStringLiteral(".png"));
    // The copy draws the same display image without being rendered.
    EXPECT_EQ(copy.m_imgDisplay.qimage(), o.m_imgDisplay.qimage());

    // A source image without pixels leaves the target's.
    TypeParam empty;
    empty.CopyTo(copy);
    EXPECT_TRUE(copy.m_imgDisplay.IsValid());
    EXPECT_TRUE(copy.m_strFilePath.isEmpty());

    o.FreeResources();
    EXPECT_FALSE(o.m_imgPreview.IsValid());
    EXPECT_FALSE(o.m_imgThumb.IsValid());
    const bool keepsDisplay = std::is_same_v<TypeParam, CDrawFontObj>;
    EXPECT_EQ(o.m_imgDisplay.IsValid(), keepsDisplay);
    o.m_photo_scale = 0.5f;
    o.LoadResources();
    EXPECT_TRUE(o.m_imgPreview.IsValid());
    EXPECT_FLOAT_EQ(o.m_photo_scale, 2.0f);
    EXPECT_EQ(objectRect(o), QRect(505, 503, 990, 495)); // no new placement
}

TYPED_TEST(PictureMaterial, DamagedMaterialFileLoadsNothing)
{
    PageCanvas pc;
    const QString path = this->write(QStringLiteral("d.lkk"), 80, 40, qRgb(1, 1, 1));
    const QString rel =
        (std::is_same_v<TypeParam, CDrawSealObj> ? QStringLiteral("seal/") : QStringLiteral("font/")) +
        QStringLiteral("d.lkk");
    // Overwrites the material with four arbitrary bytes; loading, reloading and printing must not
    // throw, and no preview may be left.
    this->install.write(rel, QByteArray::fromHex("fffeff09"));
    TypeParam o;
    EXPECT_NO_THROW(o.LoadMaterialFile(path));
    EXPECT_FALSE(o.m_imgPreview.IsValid());
    EXPECT_NO_THROW(o.LoadResources());
    QImage sheet = white(10, 10);
    QPainter p(&sheet);
    EXPECT_NO_THROW(o.DrawForPrint(p, 0, 0));
}

TYPED_TEST(PictureMaterial, FarLargerThanItsPageShowsAndPrintsWhatLiesOnThePage)
{
    // Dragged to thirty times the page, the picture (left half red, right half blue) reaches far
    // beyond the image limit at 300 dpi: the page still shows and prints the part that lies on it,
    // turned and mirrored as the whole would be, and sharp where the page is.
    PageCanvas pc(0.1f);
    // A 400 x 300 client area is the page's 200 x 150 pixels at zoom 0.1 plus half a page on each
    // side, which is where the 402 x 302 limits below come from.
    pc.canvas.m_client = CRect(0, 0, 400, 300);
    QImage halves(800, 400, QImage::Format_ARGB32);
    halves.fill(qRgb(255, 0, 0));
    {
        QPainter p(&halves);
        p.fillRect(400, 0, 400, 400, qRgb(0, 0, 255));
    }
    QDir().mkpath(this->install.path(std::is_same_v<TypeParam, CDrawSealObj> ? QStringLiteral("seal")
                                                                             : QStringLiteral("font")));
    const QString path = this->folder() + QStringLiteral("halves.lkk");
    // Written from the two-colour image directly, since the fixture's writeMaterial makes one
    // colour only.
    ASSERT_TRUE(material::WriteMaterialSet(path, QStringLiteral(".png"), Image::FromQImage(halves, 32)));
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
    struct Case {
        const char* what;
        int rotate, mirror;
        QRgb onPage;
    } cases[] = {
        {"as it is", 0, 0, red},
        {"mirrored", 0, 1, blue},
        {"turned half round", 180, 0, blue},
        {"turned a quarter", 90, 0, red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TypeParam o;
        o.LoadMaterialFile(path);
        // 60000 x 30000 units with the page 10000 units in from its left edge.
        o.m_xoffset = o.m_pxoffset = -10000;
        o.m_yoffset = o.m_pyoffset = -14000;
        o.m_wi = o.m_pwi = 60000;
        o.m_hei = o.m_phei = 30000;
        if (c.rotate == 90) {
            // Turned about its centre, the left half comes to lie on the top: the page meets it.
            o.m_xoffset = o.m_pxoffset = -29000;
            o.m_yoffset = o.m_pyoffset = 14000;
        }
        o.m_rotate = c.rotate;
        o.m_mirror = c.mirror;
        o.RenderImage();
        ASSERT_TRUE(o.m_imgDisplay.IsValid());
        // Rendered at the canvas's resolution where the page and half a page around it lie.
        EXPECT_EQ(o.m_fDisplayScale, 1.0f);
        // Expected true because only a window of the picture around the page is rendered.
        EXPECT_TRUE(o.DisplaysPart());
        EXPECT_LE(o.m_imgDisplay.Width(), 402);
        EXPECT_LE(o.m_imgDisplay.Height(), 302);

        // The page is 200 x 150 pixels on the canvas, 2362 x 1771 at 300 dpi.
        QImage view = white(200, 150);
        {
            QPainter p(&view);
            o.DrawOnView(p, 0, 0, &pc.canvas);
        }
        for (const QPoint at : {QPoint(0, 0), QPoint(100, 75), QPoint(199, 149)})
            EXPECT_EQ(view.pixel(at), c.onPage) << "canvas " << at.x() << "," << at.y();
        // At zoom 0.05 the 2000 x 1500 page is a 100 x 75 thumbnail, probed at its centre.
        theApp.m_fZoom = 0.05f;
        QImage thumb = white(100, 75);
        {
            QPainter p(&thumb);
            o.DrawScaled(p, 0, 0, &pc.canvas);
        }
        EXPECT_EQ(thumb.pixel(50, 37), c.onPage);

        QImage sheet = white(2362, 1771);
        {
            QPainter p(&sheet);
            o.DrawForPrint(p, 0, 0);
        }
        for (const QPoint at : {QPoint(0, 0), QPoint(1181, 885), QPoint(2361, 1770)})
            EXPECT_EQ(sheet.pixel(at), c.onPage) << "print " << at.x() << "," << at.y();
        // Even for a picture this large no print image is kept after the call.
        EXPECT_FALSE(o.m_imgPrint.IsValid());
    }
}

// m_typemask chooses the folder a stored sealpath is relative to: 0 GetSealFolder, 1
// GetMonthsFolder, 2 GetYearsFolder, 3 GetMonthsBackFolder, while 7 and -1 use no folder, so the
// stored text is the whole path. Writing back reproduces the stored text exactly, each element on
// its own line ended with CR LF.
TEST(SealObj, DescriptorFolderFollowsTheKind)
{
    TempInstall install;
    struct Case {
        int kind;
        QString stored;
        QString path;
    } cases[] = {
        {0, QStringLiteral("a\\b.lkk"), theApp.GetSealFolder() + QStringLiteral("a\\b.lkk")},
        {1, QStringLiteral("m.lkk"), theApp.GetMonthsFolder() + QStringLiteral("m.lkk")},
        {2, QStringLiteral("a\\b.lkk"), theApp.GetYearsFolder() + QStringLiteral("a\\b.lkk")},
        {3, QStringLiteral("mb.lkk"), theApp.GetMonthsBackFolder() + QStringLiteral("mb.lkk")},
        {7, QStringLiteral("C:\\any\\x.lkk"), QStringLiteral("C:\\any\\x.lkk")}, // no folder: the whole path
        {-1, QStringLiteral("x.lkk"), QStringLiteral("x.lkk")},
    };
    for (const Case& c : cases) {
        const QString text = kHeader + QStringLiteral("<SealObj><sealpath>") + c.stored +
                             QStringLiteral("</sealpath><m_typemask>") + QString::number(c.kind) +
                             QStringLiteral("</m_typemask></SealObj>");
        CDrawSealObj o;
        load(o, archiveStrings({emptyDrawObj(), text}));
        EXPECT_EQ(o.m_typemask, c.kind);
        EXPECT_EQ(o.m_strFilePath, c.path) << c.kind;
        const QStringList back = strings(store(o));
        ASSERT_EQ(back.size(), 2);
        EXPECT_EQ(back[1], kHeader + QStringLiteral("<SealObj>\r\n<sealpath>") + c.stored +
                               QStringLiteral("</sealpath>\r\n<m_typemask>") + QString::number(c.kind) +
                               QStringLiteral("</m_typemask>\r\n</SealObj>\r\n"))
            << c.kind;
    }
}

TEST(SealObj, DescriptorDefaultsAndHostilePaths)
{
    TempInstall install;
    ASSERT_TRUE(
        writeMaterial(install, QStringLiteral("seal/ok.lkk"), QStringLiteral(".png"), 40, 20, qRgb(1, 1, 1)));

    // An empty SealObj element reads as kind 0 with an empty path, leaving the seal folder alone.
    CDrawSealObj defaults;
    load(defaults, archiveStrings({emptyDrawObj(), kHeader + QStringLiteral("<SealObj/>")}));
    EXPECT_EQ(defaults.m_typemask, 0);
    EXPECT_EQ(defaults.m_strFilePath, theApp.GetSealFolder());

    // Another root name leaves the path and the kind as they were.
    CDrawSealObj kept;
    kept.m_strFilePath = QStringLiteral("kept");
    kept.m_typemask = 3;
    load(kept, archiveStrings({emptyDrawObj(), kHeader + QStringLiteral("<Other/>")}));
    EXPECT_EQ(kept.m_strFilePath, QStringLiteral("kept"));
    EXPECT_EQ(kept.m_typemask, 3);

    // A name that would leave its folder is dropped.
    CDrawSealObj escape;
    load(escape, archiveStrings({emptyDrawObj(),
                                 kHeader + QStringLiteral("<SealObj><sealpath>..\\seal\\ok.lkk</sealpath>"
                                                          "<m_typemask>1</m_typemask></SealObj>")}));
    EXPECT_EQ(escape.m_strFilePath, theApp.GetMonthsFolder());

    // A path read under a kind without a folder is written back but never opened.
    CDrawSealObj foreign;
    load(foreign,
         archiveStrings({emptyDrawObj(), kHeader + QStringLiteral("<SealObj><sealpath>") + install.root() +
                                             QStringLiteral("seal\\ok.lkk</sealpath>"
                                                            "<m_typemask>9</m_typemask></SealObj>")}));
    foreign.LoadResources();
    EXPECT_FALSE(foreign.m_imgPreview.IsValid());
    // The panel's own choice of a material opens it whatever the kind.
    FakeCanvas canvas;
    // LoadMaterialFile opens the same absolute file that LoadResources refused.
    foreign.LoadMaterialFile(install.root() + QStringLiteral("seal\\ok.lkk"));
    EXPECT_TRUE(foreign.m_imgPreview.IsValid());
}

// RenderForView renders for a CSheetView at the sheet's own zoom: 1000 x 500 units at 0.2 give a
// 200 x 100 display image, whatever the 0.5 canvas zoom. DrawOnSheet places it at the item offset
// plus the sheet origin, times that zoom.
TEST(SealObj, SheetItemRendersAtTheSheetScale)
{
    PageCanvas pc(0.5f);
    CDrawSealObj item;
    // The preview is set directly, so no material file is needed.
    item.m_imgPreview = solid(80, 40, qRgb(0, 255, 0));
    item.m_xoffset = item.m_pxoffset = 100;
    item.m_yoffset = item.m_pyoffset = 50;
    item.m_wi = item.m_pwi = 1000;
    item.m_hei = item.m_phei = 500;
    CSheetView sheet;
    sheet.m_fZoom = 0.2f;
    sheet.m_ptOrigin = QPoint(100, 0);
    item.RenderForView(&sheet);
    EXPECT_EQ(QSize(item.m_imgDisplay.Width(), item.m_imgDisplay.Height()), QSize(200, 100));

    QImage view = white(400, 200);
    {
        QPainter p(&view);
        item.DrawOnSheet(p, sheet.m_ptOrigin, &sheet); // at (0.2 x 200, 0.2 x 50) = (40, 10), no scroll
    }
    EXPECT_EQ(view.pixel(40, 10), qRgb(0, 255, 0));
    EXPECT_EQ(view.pixel(239, 109), qRgb(0, 255, 0));
    EXPECT_EQ(view.pixel(39, 50), qRgb(255, 255, 255));
    EXPECT_EQ(view.pixel(240, 50), qRgb(255, 255, 255));

    // Turned by the sheet composer: the frame becomes the turned rectangle's bounding box.
    item.m_rotate = 90;
    item.RenderForView(&sheet);
    EXPECT_NEAR(item.m_swi, 500, 1);
    EXPECT_NEAR(item.m_shei, 1000, 1);
    EXPECT_NEAR(item.m_sxoffset, 350, 1);
    EXPECT_NEAR(item.m_syoffset, -200, 1);
}

// The word-art descriptor has sealpath as its only element, stored relative to the word-art folder
// and read back to the same full path.
TEST(FontObj, DescriptorHasTheOneElementSealpath)
{
    TempInstall install;
    CDrawFontObj o;
    o.m_strFilePath = theApp.GetFontFolder() + QStringLiteral("zhufu\\fu.lkk");
    const QStringList texts = strings(store(o));
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[1],
              kHeader + QStringLiteral("<FontObj>\r\n<sealpath>zhufu\\fu.lkk</sealpath>\r\n</FontObj>\r\n"));
    CDrawFontObj back;
    load(back, store(o));
    EXPECT_EQ(back.m_strFilePath, o.m_strFilePath);

    // An empty path is the word-art folder alone, which opens no file.
    QDir().mkpath(install.path(QStringLiteral("font")));
    CDrawFontObj empty;
    load(empty, archiveStrings({emptyDrawObj(), kHeader + QStringLiteral("<FontObj><sealpath/></FontObj>")}));
    EXPECT_EQ(empty.m_strFilePath, theApp.GetFontFolder());
    empty.LoadResources();
    EXPECT_FALSE(empty.m_imgThumb.IsValid());

    CDrawFontObj kept;
    kept.m_strFilePath = QStringLiteral("kept");
    // A SealObj root is not taken by the word-art reader, so the path stays as it was.
    load(kept, archiveStrings({emptyDrawObj(), kHeader + QStringLiteral("<SealObj/>")}));
    EXPECT_EQ(kept.m_strFilePath, QStringLiteral("kept"));
}

// A page writes its objects so that loading recreates each by class name: the list comes back in
// order as a seal, a word-art and a text object, each with its path or text.
TEST(Decorations, PageRecreatesThemByClassName)
{
    TempInstall install;
    CPageObj page;
    page.m_wi = 2000;
    page.m_hei = 1500;
    auto* seal = new CDrawSealObj;
    seal->m_typemask = 2;
    seal->m_strFilePath = theApp.GetYearsFolder() + QStringLiteral("y.lkk");
    auto* art = new CDrawFontObj;
    art->m_strFilePath = theApp.GetFontFolder() + QStringLiteral("f.lkk");
    auto* text = new CDrawTextObj;
    text->m_text = QStringLiteral("文字");
    page.m_listObjects = {seal, art, text};
    // m_nSerializeMode is global state on theApp, set to 2 for both storing and loading and put
    // back to 0 right after loading, before any assertion can return early.
    theApp.m_nSerializeMode = 2;
    const QByteArray bytes = store(page);
    // The three objects were created with new and handed to the page's list; DeleteAllObjects is
    // what releases them here.
    page.DeleteAllObjects();

    CPageObj back;
    load(back, bytes);
    theApp.m_nSerializeMode = 0;
    ASSERT_EQ(back.m_listObjects.size(), 3);
    // dynamic_cast checks the concrete class of each recreated object; a wrong class gives null
    // and the next assertion stops the test.
    auto* s = dynamic_cast<CDrawSealObj*>(back.m_listObjects[0]);
    auto* f = dynamic_cast<CDrawFontObj*>(back.m_listObjects[1]);
    auto* t = dynamic_cast<CDrawTextObj*>(back.m_listObjects[2]);
    ASSERT_TRUE(s && f && t);
    EXPECT_EQ(s->m_strFilePath, theApp.GetYearsFolder() + QStringLiteral("y.lkk"));
    EXPECT_EQ(f->m_strFilePath, theApp.GetFontFolder() + QStringLiteral("f.lkk"));
    EXPECT_EQ(t->m_text, QStringLiteral("文字"));
    back.DeleteAllObjects();
}
