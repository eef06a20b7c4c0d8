/*
 * Tests the page background object: its descriptor round trip through the archive, how the stored
 * background path and extension are read back and checked against the background folder, how
 * loading a material sizes every rectangle to the page, and how it draws on the canvas, in
 * thumbnails and for print. Each test creates a TempInstall and writes solid-colour material sets
 * beneath its root with the fixture helpers, then drives CDrawBackObj directly or through
 * CPageObj. Placement and drawing are checked against a CPageObj hung on a FakeCanvas through
 * m_pPage before the object loads.
 */
#include <QPainter>
#include <gtest/gtest.h>

#include "app/talvorapp.h"
#include "decorfixture.h"
#include "document/pageobj.h"
#include "objects/drawbackobj.h"
#include "support/fakecanvas.h"

using namespace decor;

namespace {

// Wraps hand-written child elements in a BackObj root behind the same header that emptyDrawObj
// uses, so a case can supply the second archive string, the one the background reads after its
// DrawObj string.
QString backDescriptor(const QString& children)
{
    return QStringLiteral("xml version='1.0' encoding='utf-8'<BackObj>") + children +
           QStringLiteral("</BackObj>");
}

} // namespace

TEST(BackObj, PageWithoutBackgroundOpensNoFile)
{
    TempInstall install;
    // Creating the back folder makes the read-back path name an existing directory, so the test
    // shows that a path which exists is still not opened when it is no material file.
    QDir().mkpath(install.path(QStringLiteral("back")));
    CDrawBackObj b;
    b.m_extname = QStringLiteral(".png");
    const QStringList texts = strings(store(b));
    // Two strings: the base class's DrawObj descriptor first, then the background's own
    // descriptor.
    ASSERT_EQ(texts.size(), 2);
    // An empty path may be written as an open and close pair or as a self-closing element; either
    // spelling passes.
    EXPECT_TRUE(texts[1].contains(QStringLiteral("<backpath></backpath>")) ||
                texts[1].contains(QStringLiteral("<backpath/>")));
    EXPECT_TRUE(texts[1].contains(QStringLiteral("<m_extname>.png</m_extname>")));

    CDrawBackObj back;
    // A fresh object is loaded from the same bytes, so nothing set on b can leak into the
    // expectations below.
    load(back, store(b));
    // The bare background folder exists but is no material file.
    EXPECT_EQ(back.m_strFilePath, theApp.GetBackFolder());
    EXPECT_EQ(back.m_extname, QStringLiteral(".png"));
    EXPECT_FALSE(back.m_imgThumb.IsValid());
    EXPECT_FALSE(back.m_imgPreview.IsValid());
}

TEST(BackObj, MaterialExtensionReplacesTheDescriptorDefault)
{
    TempInstall install;
    // A 1000 x 500 solid material with .png images, so that finding it visibly changes the
    // extension away from the .jpg default.
    ASSERT_TRUE(writeMaterial(install, QStringLiteral("back/sky.lkk"), QStringLiteral(".png"), 1000, 500,
                              qRgb(9, 9, 9)));
    struct Case {
        const char* what;
        QString children;
        QString ext;
        bool loaded;
    } cases[] = {
        {"no m_extname, material found", QStringLiteral("<backpath>sky.lkk</backpath>"),
         QStringLiteral(".png"), true},
        {"no m_extname, no material", QStringLiteral("<backpath>none.lkk</backpath>"), QStringLiteral(".jpg"),
         false},
        {"path leaving the folder",
         QStringLiteral("<backpath>..\\back\\sky.lkk</backpath><m_extname>.gif</m_extname>"),
         QStringLiteral(".gif"), false},
        {"unsafe extension in the descriptor",
         QStringLiteral("<backpath>none.lkk</backpath><m_extname>/x</m_extname>"), QString(), false},
    };
    for (const Case& c : cases) {
        CDrawBackObj b;
        load(b, archiveStrings({emptyDrawObj(), backDescriptor(c.children)}));
        EXPECT_EQ(b.m_extname, c.ext) << c.what;
        EXPECT_EQ(b.m_imgPreview.IsValid(), c.loaded) << c.what;
        EXPECT_EQ(b.m_imgThumb.IsValid(), c.loaded) << c.what;
    }

    // A second string whose root is not BackObj must leave the path as it was rather than
    // resetting it to the background folder.
    CDrawBackObj untouched;
    untouched.m_strFilePath = QStringLiteral("kept");
    load(untouched,
         archiveStrings({emptyDrawObj(), QStringLiteral("xml version='1.0' encoding='utf-8'<Other/>")}));
    EXPECT_EQ(untouched.m_strFilePath, QStringLiteral("kept"));
}

// Loading sizes the object, frame and picture rectangles to the whole 2000 x 1500 page even though
// the picture is 1000 x 500, and the x offset of 7 set beforehand is reset to 0.
TEST(BackObj, LoadingCoversTheCurrentPage)
{
    TempInstall install;
    ASSERT_TRUE(writeMaterial(install, QStringLiteral("back/sky.lkk"), QStringLiteral(".png"), 1000, 500,
                              qRgb(9, 9, 9)));
    FakeCanvas canvas;
    CPageObj page;
    page.m_wi = 2000;
    page.m_hei = 1500;
    canvas.m_pPage = &page;
    CDrawBackObj b;
    b.m_xoffset = 7;
    b.LoadMaterialFile(install.root() + QStringLiteral("back\\sky.lkk"));
    EXPECT_EQ(QRect(b.m_xoffset, b.m_yoffset, b.m_wi, b.m_hei), QRect(0, 0, 2000, 1500));
    EXPECT_EQ(QRect(b.m_sxoffset, b.m_syoffset, b.m_swi, b.m_shei), QRect(0, 0, 2000, 1500));
    EXPECT_EQ(QRect(b.m_pxoffset, b.m_pyoffset, b.m_pwi, b.m_phei), QRect(0, 0, 2000, 1500));

    // After freeing, LoadResources reloads the picture without placing it again: the x offset of 3
    // set in between survives and is copied into the frame and picture offsets.
    b.FreeResources();
    EXPECT_FALSE(b.m_imgPreview.IsValid());
    b.m_xoffset = 3;
    b.LoadResources();
    EXPECT_TRUE(b.m_imgPreview.IsValid());
    EXPECT_EQ(b.m_sxoffset, 3);
    EXPECT_EQ(b.m_pxoffset, 3);
}

// Draws a red PNG and a red JPEG background on a 300 x 200 view at zoom 0.1 over a blue page, then
// as a thumbnail, then as a thumbnail once more after the images are freed.
TEST(BackObj, CanvasShowsWhatPrintsJpegPreviewsOpaque)
{
    TempInstall install;
    ASSERT_TRUE(writeMaterial(install, QStringLiteral("back/png.lkk"), QStringLiteral(".png"), 800, 600,
                              qRgb(255, 0, 0)));
    ASSERT_TRUE(writeMaterial(install, QStringLiteral("back/jpg.lkk"), QStringLiteral(".jpg"), 800, 600,
                              qRgb(255, 0, 0)));
    FakeCanvas canvas(0.1f);
    CPageObj page;
    page.m_wi = 2000;
    page.m_hei = 1500;
    page.m_br = 0;
    page.m_bg = 0;
    page.m_bb = 255;
    canvas.m_pPage = &page;
    // The thumbnail draw reads the application zoom, so it is set to match the canvas.
    theApp.m_fZoom = 0.1f;

    for (const char* name : {"png", "jpg"}) {
        const bool png = QLatin1String(name) == QLatin1String("png");
        CDrawBackObj b;
        b.LoadMaterialFile(install.root() + QStringLiteral("back\\") + QLatin1String(name) +
                           QStringLiteral(".lkk"));
        QImage onView(300, 200, QImage::Format_ARGB32);
        onView.fill(Qt::white);
        {
            QPainter p(&onView);
            b.DrawOnView(p, 100, 100, &canvas); // origin (100, 100) page units: pixels 10..210 x 10..160
        }
        // A JPEG background prints, so the canvas shows it too: its 24-bit preview is drawn opaque.
        if (png) {
            // (100, 80) lies inside the drawn area 10..210 by 10..160; only the PNG is compared
            // exactly.
            EXPECT_EQ(onView.pixel(100, 80), qRgb(255, 0, 0)) << name;
        } else {
            EXPECT_GE(qRed(onView.pixel(100, 80)), 250) << name; // JPEG decoding may round
            EXPECT_LE(qGreen(onView.pixel(100, 80)), 5) << name;
            EXPECT_LE(qBlue(onView.pixel(100, 80)), 5) << name;
        }
        // (5, 5) lies before the origin and (215, 80) past the right edge at 210, so both stay
        // white.
        EXPECT_EQ(onView.pixel(5, 5), qRgb(255, 255, 255)) << name;
        EXPECT_EQ(onView.pixel(215, 80), qRgb(255, 255, 255)) << name;

        QImage thumb(300, 200, QImage::Format_ARGB32);
        thumb.fill(Qt::white);
        {
            QPainter p(&thumb);
            // Thumbnail at origin (10, 10): (100, 80) shows the picture while (250, 180) lies
            // outside it and stays white.
            b.DrawScaled(p, 10, 10, &canvas);
        }
        EXPECT_GE(qRed(thumb.pixel(100, 80)), 250) << name; // JPEG decoding may round
        EXPECT_EQ(thumb.pixel(250, 180), qRgb(255, 255, 255)) << name;

        // Freeing releases the preview, so the next thumbnail can only show what stands in for a
        // missing picture.
        b.FreeResources();
        thumb.fill(Qt::white);
        {
            QPainter p(&thumb);
            b.DrawScaled(p, 10, 10, &canvas);
        }
        EXPECT_EQ(thumb.pixel(100, 80), qRgb(0, 0, 255)) << name; // the page colour without a picture
    }
}

TEST(BackObj, PrintUsesThePrintedPagesOwnSize)
{
    TempInstall install;
    ASSERT_TRUE(writeMaterial(install, QStringLiteral("back/a.lkk"), QStringLiteral(".jpg"), 400, 300,
                              qRgb(0, 200, 0)));
    // The canvas shows another page; the printed page's size is what the page set on its background.
    FakeCanvas canvas;
    CPageObj current;
    current.m_wi = 1000;
    current.m_hei = 1000;
    canvas.m_pPage = &current;
    CDrawBackObj b;
    b.LoadMaterialFile(install.root() + QStringLiteral("back\\a.lkk"));
    b.m_wi = 2100;
    b.m_hei = 2970;

    QImage sheet(2500, 3520, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    {
        QPainter p(&sheet);
        // Origin (10, 5) in sheet pixels: the last green pixel is at (10 + 2479, 5 + 3506), and
        // the pixels one past the right and bottom edges and one left of the origin stay white.
        b.DrawForPrint(p, 10, 5);
    }
    // 2100 x 2970 page units are 2480 x 3507 pixels at 300 dpi.
    EXPECT_EQ(qGreen(sheet.pixel(10, 5)), 200);
    EXPECT_EQ(qGreen(sheet.pixel(10 + 2479, 5 + 3506)), 200);
    EXPECT_EQ(sheet.pixel(10 + 2480, 5 + 3506), qRgb(255, 255, 255));
    EXPECT_EQ(sheet.pixel(10 + 2479, 5 + 3507), qRgb(255, 255, 255));
    EXPECT_EQ(sheet.pixel(9, 5), qRgb(255, 255, 255));
    // No print-resolution image is left on the object once the call returns.
    EXPECT_FALSE(b.m_imgPrint.IsValid());
    EXPECT_TRUE(b.m_imgFull.IsValid()); // kept until the page's resources are freed
    b.FreeResources();
    EXPECT_FALSE(b.m_imgFull.IsValid());
}

// RenderPrintImage draws the page at 300 dpi, 2480 pixels wide for 2100 units, and its background
// must reach the bottom-right pixel although the background's own m_wi and m_hei hold 500, so the
// page is expected to impose its own size on the background before drawing it.
TEST(BackObj, PageRendersItsBackgroundAtItsOwnSize)
{
    TempInstall install;
    ASSERT_TRUE(writeMaterial(install, QStringLiteral("back/a.lkk"), QStringLiteral(".jpg"), 400, 300,
                              qRgb(0, 200, 0)));
    FakeCanvas canvas;
    CPageObj current; // what the canvas shows: another size
    current.m_wi = 500;
    current.m_hei = 500;
    canvas.m_pPage = &current;

    CPageObj page;
    page.m_wi = 2100;
    page.m_hei = 2970;
    page.m_backObj.LoadMaterialFile(install.root() + QStringLiteral("back\\a.lkk"));
    page.m_backObj.m_wi = 500; // stale size from the canvas's page
    page.m_backObj.m_hei = 500;
    Image out;
    // Renders into a local Image; the assertion ends the test if rendering reports failure.
    ASSERT_TRUE(page.RenderPrintImage(out));
    ASSERT_EQ(out.Width(), 2480);
    EXPECT_EQ(qGreen(out.qimage().pixel(2479, 3506)), 200);
    page.DeleteAllObjects();
}
