#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "app/talvorapp.h"
#include "document/albumobj.h"
#include "document/designfile.h"
#include "document/designobj.h"
#include "document/pageobj.h"
#include "support/fakecanvas.h"
#include "support/fakecrop.h"
#include "objects/drawmaskobj.h"
#include "objects/drawfontobj.h"
#include "objects/drawphotoobj.h"
#include "objects/drawsealobj.h"
#include "objects/drawtextobj.h"
#include "objects/materialimages.h"
#include "platform/descriptor.h"
#include "platform/lzmablock.h"
#include "support/archivebytes.h"
#include "support/samplepage.h"
#include "support/solidobj.h"
#include "support/testsupport.h"

namespace {

const QRgb kGrey = qRgb(0x74, 0x74, 0x74);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kRed = qRgb(255, 0, 0);

struct PageGuard {
    CPageObj page;
    ~PageGuard() { page.DeleteAllObjects(); }
};

// A 1600 x 1000 page fitted into an 800 x 600 canvas: zoom 0.5, origin (0, 100), so the page covers
// the client pixels (0, 50) to (800, 550).
struct Scene {
    FakeCanvas canvas;
    PageGuard guard;
    CPageObj& page = guard.page;

    explicit Scene(const QString& type = QStringLiteral("albumpage"))
    {
        page.m_wi = 1600;
        page.m_hei = 1000;
        page.m_pagetypetag = type;
        canvas.m_pPage = &page;
        canvas.FitPage(1);
    }
    ~Scene() { theApp.m_fZoom = 0.5f; }
    SolidObj* add(const QColor& c, int x, int y, int w, int h)
    {
        auto* o = new SolidObj(c, x, y, w, h);
        page.m_listObjects.append(o);
        return o;
    }
    QImage paint()
    {
        QImage img(800, 600, QImage::Format_RGB32);
        img.fill(Qt::magenta);
        QPainter p(&img);
        page.Draw(p, &canvas);
        return img;
    }
};

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(PageDraw, PageIsWhiteInsideAGreySurroundThatCutsObjectsOff)
{
    Scene s(QStringLiteral("normal"));
    s.add(Qt::blue, 100, 900, 200, 300); // reaches 200 units below the page
    ASSERT_FLOAT_EQ(s.canvas.m_fZoom, 0.5f);
    ASSERT_EQ(s.page.m_ptOrigin, QPoint(0, 100));
    const QImage img = s.paint();
    EXPECT_EQ(img.pixel(400, 20), kGrey);
    EXPECT_EQ(img.pixel(400, 49), kGrey);
    EXPECT_EQ(img.pixel(400, 50), kWhite);
    EXPECT_EQ(img.pixel(799, 549), kWhite);
    EXPECT_EQ(img.pixel(400, 550), kGrey);
    EXPECT_EQ(img.pixel(100, 540), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(100, 560), kGrey);
}

TEST(PageDraw, CentreLineInvertsWhatLiesUnderIt)
{
    Scene s;
    s.add(Qt::blue, 700, 300, 200, 100); // client (350, 200) to (450, 250), under the centre line
    const QImage img = s.paint();
    // x = (0 + 800) / 2; dots of 3 pixels from the page's top, gaps of 3.
    EXPECT_EQ(img.pixel(400, 50), kBlack);
    EXPECT_EQ(img.pixel(400, 52), kBlack);
    EXPECT_EQ(img.pixel(400, 53), kWhite);
    EXPECT_EQ(img.pixel(400, 56), kBlack);
    EXPECT_EQ(img.pixel(400, 200), qRgb(255, 255, 0)); // blue inverted
    EXPECT_EQ(img.pixel(401, 50), kWhite);
    EXPECT_EQ(img.pixel(400, 550), kGrey); // the line stops at the page's bottom
}

TEST(PageDraw, GuideRules)
{
    struct Case {
        const char* type;
        int showCentre;
        int spine;
        bool centre;
        bool spineLines;
    };
    const Case cases[] = {
        {"albumpage", 1, 0, true, false},
        {"albumpage", 0, 0, false, false},   // no centre line and no spine lines
        {"albumpage", 0, 200, false, false}, // a spine width only counts on covers
        {"albumcover", 0, 0, true, false},   // a cover without spine shows the centre line anyway
        {"albumcover", 1, 200, false, true},
        {"normal", 1, 200, false, false},
    };
    for (const Case& c : cases) {
        Scene s(QString::fromLatin1(c.type));
        s.page.m_showcenterline = c.showCentre;
        s.page.m_spine_wi = c.spine;
        const QImage img = s.paint();
        EXPECT_EQ(img.pixel(400, 50) == kBlack, c.centre) << c.type << " " << c.showCentre << " " << c.spine;
        // The spine starts at trunc(1600 x 0.5 + 0 - 200 x 0.5) = 700 units: client 350 to 450.
        EXPECT_EQ(img.pixel(350, 50) == kRed, c.spineLines) << c.type;
        EXPECT_EQ(img.pixel(450, 52) == kRed, c.spineLines) << c.type;
        EXPECT_EQ(img.pixel(450, 53), kWhite) << c.type;
    }
}

TEST(PageDraw, CutLinesWithOnlyOneDistanceFollowThePageEdges)
{
    Scene s(QStringLiteral("normal"));
    s.page.m_cutline_l =
        100; // the cut rectangle is (100, 100) to (1600, 1100): client (50, 50) to (800, 550)
    const QImage img = s.paint();
    EXPECT_EQ(img.pixel(50, 50), kRed);
    EXPECT_EQ(img.pixel(52, 50), kRed);
    EXPECT_EQ(img.pixel(53, 50), kWhite);
    EXPECT_EQ(img.pixel(56, 50), kRed);
    // The outline runs right, down, left and up with one pattern: after 750 + 500 + 750 pixels the
    // left edge starts at (50, 550) in the third pixel of a dot.
    EXPECT_EQ(img.pixel(50, 550), kRed);
    EXPECT_EQ(img.pixel(50, 549), kWhite);
    EXPECT_EQ(img.pixel(50, 546), kRed);
    // Without any positive distance nothing is drawn.
    s.page.m_cutline_l = 0;
    s.page.m_cutline_b = -5;
    EXPECT_EQ(s.paint().pixel(50, 50), kWhite);
}

TEST(PageDraw, SelectedObjectsGetInvertingTrackers)
{
    Scene s(QStringLiteral("normal"));
    SolidObj* o = s.add(Qt::red, 200, 200, 400, 200); // client (100, 150) to (300, 250)
    s.page.m_listSelected.append(o);
    const QImage img = s.paint();
    EXPECT_EQ(img.pixel(98, 148), kBlack);             // handle 1's square over white
    EXPECT_EQ(img.pixel(102, 152), qRgb(0, 255, 255)); // and over the red object
    EXPECT_EQ(img.pixel(200, 200), kRed);              // inside, away from every mark
    EXPECT_EQ(img.pixel(94, 148), kWhite);             // the square is 7 pixels wide
}

TEST(PageDraw, CropModeShowsTheCropObjectAndTheSelectionOnGrey)
{
    Scene s;
    FakeCrop crop(&s.canvas);
    crop.m_rcBounds = {400, 200, 100, 100}; // client (50, 100) to (250, 200)
    s.canvas.m_pCropObj = &crop;
    SolidObj* selected = s.add(Qt::red, 800, 600, 100, 100);
    SolidObj* other = s.add(Qt::blue, 1000, 600, 100, 100);
    s.page.m_listSelected.append(selected);
    theApp.m_bCropMode = 1;
    const QImage img = s.paint();
    theApp.m_bCropMode = 0;
    EXPECT_EQ(crop.log, QStringList({"Draw", "DrawTracker"}));
    EXPECT_EQ(selected->drawnOnView, 1);
    EXPECT_EQ(other->drawnOnView, 0);
    EXPECT_EQ(img.pixel(10, 300), kGrey); // inside the page too: no white, no centre line
    EXPECT_EQ(img.pixel(400, 50), kGrey);
    EXPECT_EQ(img.pixel(60, 110), qRgb(0, 255, 0));
    EXPECT_EQ(img.pixel(410, 360), kRed);

    // Without a crop object the view is grey with the selection.
    s.canvas.m_pCropObj = nullptr;
    theApp.m_bCropMode = 1;
    EXPECT_EQ(s.paint().pixel(60, 110), kGrey);
    theApp.m_bCropMode = 0;
}

TEST(PageRender, PrintSizeTable)
{
    struct Case {
        int units, pixels;
    };
    const Case cases[] = {{2100, 2480}, {2970, 3507}, {254, 300}, {1, 1}, {0, 0}, {-254, -300}};
    for (const Case& c : cases) {
        CPageObj page;
        page.m_wi = c.units;
        page.m_hei = c.units;
        EXPECT_EQ(page.PrintSize(), QSize(c.pixels, c.pixels)) << c.units;
    }
}

TEST(PageRender, A4RendersWhiteWithTheVisibleObjectsAt300Dpi)
{
    PageGuard g;
    g.page.m_wi = 2100;
    g.page.m_hei = 2970;
    g.page.m_listObjects.append(new SolidObj(Qt::red, 0, 0, 254, 254));
    auto* hidden = new SolidObj(Qt::blue, 1000, 1000, 254, 254);
    hidden->m_visible = 0;
    g.page.m_listObjects.append(hidden);
    Image image;
    ASSERT_TRUE(g.page.RenderPrintImage(image));
    EXPECT_EQ(image.Width(), 2480);
    EXPECT_EQ(image.Height(), 3507);
    EXPECT_EQ(image.ColorBits(), 32);
    EXPECT_EQ(image.qimage().pixel(299, 299), qRgba(255, 0, 0, 255));
    EXPECT_EQ(image.qimage().pixel(300, 300), qRgba(255, 255, 255, 255));
    EXPECT_EQ(image.qimage().pixel(1200, 1200), qRgba(255, 255, 255, 255));
}

TEST(PageRender, SizesFromFilesBeyondTheImageLimitOrWithoutAreaAreRefused)
{
    for (const QSize units : {QSize(0, 2970), QSize(2100, -1), QSize(200000, 200000), QSize(2147483647, 1)}) {
        CPageObj page;
        page.m_wi = units.width();
        page.m_hei = units.height();
        Image image = Image(4, 4, 32);
        EXPECT_FALSE(page.RenderPrintImage(image)) << units.width();
        EXPECT_FALSE(image.IsValid());
    }
}

TEST(PageThumbnail, ListThumbnailLongerSideIs100AndTheFirstPageFeedsTheAlbum)
{
    struct Case {
        int w, h;
        QSize scaled, list;
    };
    // At zoom 0.5: 1600 x 1000 gives 800 x 500, r = 1.6, 100 / 1.6 = 62.5.
    const Case cases[] = {{1600, 1000, {800, 500}, {100, 62}},
                          {1000, 1600, {500, 800}, {62, 100}},
                          {600, 600, {300, 300}, {100, 100}},
                          {20000, 2, {10000, 1}, {100, 1}}}; // never below one pixel
    for (const Case& c : cases) {
        FakeCanvas canvas;
        CAlbumObj album;
        canvas.m_pAlbum = &album;
        theApp.m_fZoom = 0.5f;
        CPageObj* first = album.AddPage(QStringLiteral("1"), c.w, c.h);
        CPageObj* second = album.AddPage(QStringLiteral("2"), c.w, c.h);
        first->m_listObjects.append(new SolidObj(Qt::red, 0, 0, c.w / 2, c.h));
        second->UpdateThumbnail(&canvas);
        EXPECT_FALSE(album.m_imgThumb.IsValid());
        first->UpdateThumbnail(&canvas);
        EXPECT_EQ(first->m_imgScaledThumb.qimage().size(), c.scaled) << c.w;
        EXPECT_EQ(first->m_imgListThumb.qimage().size(), c.list) << c.w;
        EXPECT_EQ(first->m_imgListThumb.ColorBits(), 32);
        EXPECT_EQ(album.m_imgThumb.qimage().size(), c.scaled);
        EXPECT_EQ(first->m_imgScaledThumb.qimage().pixel(0, 0), qRgba(255, 0, 0, 255));
        EXPECT_EQ(first->m_imgScaledThumb.qimage().pixel(c.scaled.width() - 1, 0), qRgba(255, 255, 255, 255));
        album.DeleteAll();
    }
}

TEST(PageThumbnail, PagesWithoutAreaLeaveNoThumbnail)
{
    FakeCanvas canvas;
    theApp.m_fZoom = 0.5f;
    for (const QSize units : {QSize(0, 0), QSize(1000, 1), QSize(1, 1000)}) {
        CPageObj page;
        page.m_wi = units.width();
        page.m_hei = units.height();
        page.m_imgListThumb = Image(8, 8, 32);
        page.UpdateThumbnail(&canvas);
        EXPECT_FALSE(page.m_imgListThumb.IsValid());
        EXPECT_FALSE(page.m_imgScaledThumb.IsValid());
    }
}

TEST(PageExport, JpegAt300DpiWithTheDensityPatched)
{
    QTemporaryDir dir;
    PageGuard g;
    g.page.m_wi = 2100;
    g.page.m_hei = 2970;
    g.page.m_name = QStringLiteral("封面");
    auto* o = new SolidObj(Qt::red, 0, 0, 254, 254);
    g.page.m_listObjects.append(o);
    ASSERT_TRUE(g.page.ExportJpeg(dir.path()));
    const QString path = dir.filePath(QStringLiteral("封面.jpg"));
    const QByteArray bytes = fileBytes(path);
    ASSERT_GE(bytes.size(), 18);
    EXPECT_EQ(bytes.left(4), QByteArray("\xFF\xD8\xFF\xE0", 4));
    EXPECT_EQ(bytes.mid(6, 5), QByteArray("JFIF\0", 5));
    EXPECT_EQ(bytes.mid(13, 5), QByteArray("\x01\x01\x2C\x01\x2C", 5));
    QImageReader reader(path);
    const QImage decoded = reader.read();
    ASSERT_FALSE(decoded.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(decoded.size(), QSize(2480, 3507));
    const QColor red = decoded.pixelColor(150, 150);
    EXPECT_GT(red.red(), 250);
    EXPECT_LT(red.green(), 5);
    EXPECT_EQ(o->freed, 1); // the rendering's images are freed after the export
}

TEST(PageExport, PageNamesNeverLeaveTheFolder)
{
    struct Case {
        const char* name;
        const char* file;
    };
    const Case cases[] = {
        {"../evil", "_evil.jpg"},
        {"..", "page.jpg"},
        {"", "page.jpg"},
        {"a/b\\c", "a_b_c.jpg"},
        {"/etc/passwd", "_etc_passwd.jpg"},
        {"C:x", "C_x.jpg"},
        {"第1页", "第1页.jpg"},
        // Never hidden, never beginning with a blank, whatever the mix.
        {" .profile", "profile.jpg"},
        {". . x", "x.jpg"},
        {" . ", "page.jpg"},
    };
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const Case& c : cases) {
        CPageObj page;
        page.m_wi = 100;
        page.m_hei = 100;
        page.m_name = QString::fromUtf8(c.name);
        EXPECT_EQ(page.ExportFileName(), QString::fromUtf8(c.file)) << c.name;
        EXPECT_TRUE(page.ExportJpeg(folder)) << c.name;
        EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QString::fromUtf8(c.file)))) << c.name;
    }
    // Nothing was written beside the export folder.
    EXPECT_EQ(QDir(root.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList({"out"}));
}

// Names longer than a file name can be (255 bytes in UTF-8) are cut at their end, by whole
// characters as the user sees them, so that the name with ".jpg" fits; the file is written.
TEST(PageExport, LongPageNamesAreCutByWholeCharactersToFitAFileName)
{
    const auto times = [](const QString& part, int n) { return part.repeated(n); };
    const QString trip = QStringLiteral("我们的旅行相册第一页"); // 10 characters, 30 bytes
    const struct {
        const char* what;
        QString name;
        QString file;
    } cases[] = {
        {"251 bytes: kept whole", times(QStringLiteral("a"), 251), times(QStringLiteral("a"), 251) + ".jpg"},
        {"252 bytes: one cut", times(QStringLiteral("a"), 252), times(QStringLiteral("a"), 251) + ".jpg"},
        {"110 Chinese characters", times(trip, 11), times(trip, 8) + trip.left(3) + ".jpg"},
        {"a character never split", QStringLiteral("ab") + times(QStringLiteral("长"), 90),
         QStringLiteral("ab") + times(QStringLiteral("长"), 83) + ".jpg"},
        {"surrogate pairs whole", QStringLiteral("a") + times(QStringLiteral("😀"), 80),
         QStringLiteral("a") + times(QStringLiteral("😀"), 62) + ".jpg"},
        {"a letter with its accent", times(QStringLiteral("e\u0301"), 100),
         times(QStringLiteral("e\u0301"), 83) + ".jpg"},
        {"no blank before the extension", times(QStringLiteral("a"), 250) + QStringLiteral(" bcd"),
         times(QStringLiteral("a"), 250) + ".jpg"},
        {"made safe, then cut", times(QStringLiteral("/"), 300), times(QStringLiteral("_"), 251) + ".jpg"},
        // One character of 252 bytes (a letter with 125 accents): nothing of it fits before ".jpg".
        {"a first character longer than a file name",
         QStringLiteral("\u00E9") + times(QStringLiteral("\u0301"), 125), QStringLiteral("page.jpg")},
        {"a name of such characters",
         (QStringLiteral("\u00E9") + times(QStringLiteral("\u0301"), 125)).repeated(3),
         QStringLiteral("page.jpg")},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CPageObj page;
        page.m_wi = 100;
        page.m_hei = 100;
        page.m_name = c.name;
        EXPECT_EQ(page.ExportFileName().toStdString(), c.file.toStdString());
        EXPECT_LE(QFile::encodeName(page.ExportFileName()).size(), 255);
        EXPECT_TRUE(page.ExportJpeg(dir.path()));
        EXPECT_TRUE(QFile::exists(dir.filePath(c.file)));
    }
}

// A side of the exported picture may be 65500 pixels (55457 units), the longest a JPEG file may
// have; a page one unit longer (from a file) is refused before anything of it is drawn.
TEST(PageExport, APageLongerThanAJpegMayBeIsRefusedBeforeItIsDrawn)
{
    const struct {
        int w, h;
        bool written;
    } cases[] = {{55457, 100, true}, {55458, 100, false}, {100, 55458, false}};
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        CPageObj page;
        page.m_wi = c.w;
        page.m_hei = c.h;
        page.m_name = QStringLiteral("%1x%2").arg(c.w).arg(c.h);
        auto* solid = new SolidObj(Qt::red, 0, 0, c.w, c.h);
        int drawn = 0;
        solid->onPrint = [&drawn] { ++drawn; };
        page.m_listObjects.append(solid);
        EXPECT_EQ(page.ExportJpeg(dir.path()), c.written);
        EXPECT_EQ(drawn, c.written ? 1 : 0);
        EXPECT_EQ(QFile::exists(dir.filePath(page.ExportFileName())), c.written);
        page.DeleteAllObjects();
    }
}

TEST(PageExport, FailuresAreReported)
{
    QTemporaryDir dir;
    CPageObj page;
    page.m_wi = 100;
    page.m_hei = 100;
    page.m_name = QStringLiteral("p");
    EXPECT_FALSE(page.ExportJpeg(dir.filePath(QStringLiteral("missing/folder"))));
    page.m_wi = 0;
    EXPECT_FALSE(page.ExportJpeg(dir.path()));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("p.jpg"))));
}

TEST(PageExport, AnObjectWhosePictureCannotBeMadeFailsTheRenderingAndTheExport)
{
    // A text or a photo frame from a file two billion units square turned by 45 degrees: its
    // turned picture has sides beyond any image, so no part of it can be made. The page still
    // renders what it can, but says it is incomplete, and is not written as if it were whole; one
    // far larger than the page but unturned prints its part and the page is complete. The photo
    // frame begins 300 units in from the page's left edge and covers the rest of it.
    TempInstall install;
    QTemporaryDir dir;
    const QString photo = install.path(QStringLiteral("pics/blue.png"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(photo).path()));
    QImage blue(40, 30, QImage::Format_RGB32);
    blue.fill(qRgb(0, 0, 255));
    ASSERT_TRUE(blue.save(photo));
    const auto text = [](int rotate) -> CDrawObj* {
        auto* o = new CDrawTextObj;
        o->m_text = QStringLiteral("Ab");
        o->m_font = QStringLiteral("DejaVu Sans");
        o->m_fontsize = 24;
        o->m_xoffset = o->m_pxoffset = -1000000000;
        o->m_yoffset = o->m_pyoffset = -1000000000;
        o->m_wi = o->m_pwi = o->m_hei = o->m_phei = 2000000000;
        o->m_rotate = rotate;
        return o;
    };
    const auto frame = [&photo](int rotate) -> CDrawObj* {
        auto* o = new CDrawPhotoObj;
        o->photopath = photo;
        o->m_xoffset = o->m_pxoffset = 300;
        o->m_yoffset = o->m_pyoffset = -1000000000;
        o->m_wi = o->m_pwi = o->m_hei = o->m_phei = 2000000000;
        o->m_rotate = rotate;
        return o;
    };
    struct Case {
        const char* what;
        std::function<CDrawObj*(int)> make;
        int rotate;
        bool complete;
        QRgb at500; // the pixel (500, 200), beside the red square
    } cases[] = {{"text turned", text, 45, false, kWhite},
                 {"text unturned", text, 0, true, kWhite},
                 {"photo turned", frame, 45, false, kWhite},
                 {"photo unturned", frame, 0, true, qRgb(0, 0, 255)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PageGuard g;
        g.page.m_wi = 600;
        g.page.m_hei = 400;
        g.page.m_name = QString::fromLatin1(c.what);
        g.page.m_listObjects.append(new SolidObj(Qt::red, 0, 0, 254, 254));
        g.page.m_listObjects.append(c.make(c.rotate));
        Image image;
        EXPECT_EQ(g.page.RenderPrintImage(image), c.complete);
        ASSERT_TRUE(image.IsValid());
        EXPECT_EQ(image.qimage().pixel(100, 100), qRgba(255, 0, 0, 255));
        EXPECT_EQ(image.qimage().pixel(500, 200), c.at500);
        EXPECT_EQ(g.page.ExportJpeg(dir.path()), c.complete);
        EXPECT_EQ(QFile::exists(dir.filePath(g.page.ExportFileName())), c.complete);
    }
}

TEST(AlbumExport, EveryPageWhileBusyThenTheCurrentPageIsRestoredAndRefitted)
{
    QTemporaryDir dir;
    FakeCanvas canvas;
    CAlbumObj album;
    canvas.m_pAlbum = &album;
    CPageObj* pages[3] = {album.AddPage(QStringLiteral("same"), 1600, 1000),
                          album.AddPage(QStringLiteral("same"), 1600, 1000),
                          album.AddPage(QStringLiteral("other"), 3200, 2000)};
    SolidObj* objects[3];
    int printedWhileCurrentAndBusy = 0;
    for (int i = 0; i < 3; ++i) {
        objects[i] = new SolidObj(Qt::red, 0, 0, 100, 100);
        pages[i]->m_listObjects.append(objects[i]);
        CPageObj* page = pages[i];
        objects[i]->onPrint = [&, page] {
            if (canvas.IsBusy() && canvas.m_pPage == page)
                ++printedWhileCurrentAndBusy;
        };
    }
    canvas.m_pPage = pages[2];
    canvas.m_fZoom = 2.0f;
    theApp.m_fZoom = 0.125f;

    EXPECT_TRUE(album.ExportAllPages(dir.path()));
    EXPECT_EQ(printedWhileCurrentAndBusy, 3);
    EXPECT_FALSE(canvas.IsBusy());
    EXPECT_EQ(canvas.m_pPage, pages[2]);
    // Two pages named alike leave one file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"other.jpg", "same.jpg"}));
    // Each page's images were freed by the export and again after it; the current page is reloaded,
    // refitted (3200 x 2000 in 800 x 600: zoom 0.25) and re-rendered.
    EXPECT_EQ(objects[0]->freed, 2);
    EXPECT_EQ(objects[0]->loaded, 0);
    EXPECT_EQ(objects[2]->loaded, 1);
    EXPECT_EQ(objects[2]->rendered, 1);
    EXPECT_FLOAT_EQ(canvas.m_fZoom, 0.25f);
    EXPECT_FLOAT_EQ(theApp.m_fZoom, 0.25f);
    theApp.m_fZoom = 0.5f;

    EXPECT_FALSE(album.ExportAllPages(dir.filePath(QStringLiteral("missing"))));
    EXPECT_EQ(canvas.m_pPage, pages[2]);
    album.DeleteAll();
}

namespace {

// Records on which thread each message was shown.
class ThreadPrompts : public ScriptedPrompts {
public:
    int messageBox(QWidget* parent, const prompts::Message& message) override
    {
        threads.append(std::this_thread::get_id());
        return ScriptedPrompts::messageBox(parent, message);
    }
    QList<std::thread::id> threads;
};

} // namespace

// The page reads its photos' material files ahead, side by side with decoding the photos. A file
// that reads only with a report (here a mask with a wrong signature) is still reported once for
// each photo that carries it, from the thread that renders the page, and those photos print
// without a mask, as before.
TEST(PageRender, DamagedMaterialsAreReportedForEachPhotoFromTheRenderingThread)
{
    TempInstall install;
    samplepage::Options o;
    o.pageWidth = 600;
    o.pageHeight = 800;
    o.photoWidth = 400;
    o.photoHeight = 300;
    o.materialWidth = 120;
    o.materialHeight = 160;
    const samplepage::Files files = samplepage::WriteFiles(install.root(), o);
    CDrawMaskObj bad;
    bad.m_imgFull = samplepage::MaskPicture(120, 160);
    bad.MakeThumbnail();
    bad.MakePreview();
    install.write(QStringLiteral("masks/bad.lkk"), StoreBytes([&](Archive& ar) {
                      bad.SerializeThumbnail(ar);
                      bad.SerializePreview(ar);
                      ar.WriteString(QStringLiteral("Cobaltree"));
                      WriteImageBlock(ar, bad.m_imgFull);
                  }));

    const auto render = [&](bool damaged, ThreadPrompts& prompts) {
        PageGuard g;
        samplepage::FillPage(g.page, files, o);
        if (damaged)
            for (int i : {0, 2})
                static_cast<CDrawPhotoObj*>(g.page.m_listObjects[i])->maskpath =
                    theApp.GetMaskFolder() + QStringLiteral("bad.lkk");
        else
            for (int i : {0, 2})
                static_cast<CDrawPhotoObj*>(g.page.m_listObjects[i])->maskpath.clear();
        Image print;
        EXPECT_TRUE(g.page.RenderPrintImage(print));
        (void)prompts;
        return print;
    };
    ThreadPrompts prompts;
    const Image withDamaged = render(true, prompts);
    ASSERT_EQ(prompts.messages.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(prompts.messages[i].text, QStringLiteral("Error Format!"));
        EXPECT_EQ(prompts.threads[i], std::this_thread::get_id());
    }
    ThreadPrompts none;
    const Image withoutMask = render(false, none);
    EXPECT_TRUE(none.messages.isEmpty());
    EXPECT_EQ(withDamaged.qimage(), withoutMask.qimage());
}

// ------------------------------------------------------------------------------------------------
// Numbers from a file at the ends of their range: whatever a design file holds, the page is drawn
// on the canvas and as its thumbnail, rendered at 300 dpi for printing and export, and its objects
// are hit-tested, without overflowing arithmetic (the sanitizer build runs this too).

namespace {

// A small design with one object of every kind on a page with cut lines and a background: photos
// with a mask and a border, a text with a texture fill, word-art, a seal and a calendar part.
struct ExtremeDesign {
    TempInstall install;
    QString path;

    ExtremeDesign()
    {
        samplepage::Options opts;
        opts.pageWidth = 400;
        opts.pageHeight = 300;
        opts.photoWidth = 120;
        opts.photoHeight = 90;
        opts.materialWidth = 40;
        opts.materialHeight = 50;
        const samplepage::Files files = samplepage::WriteFiles(install.root(), opts);
        CDesignObj design;
        CAlbumObj album;
        design.m_pAlbum = &album;
        CPageObj* page = album.AddPage(QStringLiteral("p"), opts.pageWidth, opts.pageHeight);
        samplepage::FillPage(*page, files, opts);
        // Two photos are enough: one with mask, border, turn and shadow, one without.
        delete page->m_listObjects.takeLast();
        delete page->m_listObjects.takeLast();
        auto* plain = static_cast<CDrawPhotoObj*>(page->m_listObjects[1]);
        plain->maskpath.clear();
        plain->borderpath.clear();
        plain->m_angle = 0;
        page->m_cutline_l = page->m_cutline_t = page->m_cutline_r = page->m_cutline_b = 20;
        page->m_spine_wi = 30;
        page->m_showcenterline = 1;

        const Image picture = Image::FromQImage(samplepage::PhotoPicture(60, 40, 3), 32);
        for (const char* folder : {"seal", "font", "back", "years", "pattern"})
            QDir().mkpath(install.path(QString::fromLatin1(folder)));
        material::WriteMaterialSet(theApp.GetSealFolder() + QStringLiteral("s.lkk"), QStringLiteral(".png"), picture);
        material::WriteMaterialSet(theApp.GetFontFolder() + QStringLiteral("f.lkk"), QStringLiteral(".png"), picture);
        material::WriteMaterialSet(theApp.GetBackFolder() + QStringLiteral("b.lkk"), QStringLiteral(".jpg"), picture);
        material::WriteMaterialSet(theApp.GetYearsFolder() + QStringLiteral("y.lkk"), QStringLiteral(".png"), picture);
        const auto place = [](CDrawObj* o, int x, int y) {
            o->m_xoffset = o->m_pxoffset = o->m_sxoffset = x;
            o->m_yoffset = o->m_pyoffset = o->m_syoffset = y;
            o->m_wi = o->m_pwi = o->m_swi = 120;
            o->m_hei = o->m_phei = o->m_shei = 80;
            o->m_angle = 10;
            o->m_shadow_offset = 3;
            return o;
        };
        auto* seal = new CDrawSealObj;
        seal->m_strFilePath = theApp.GetSealFolder() + QStringLiteral("s.lkk");
        page->m_listObjects.append(place(seal, 30, 40));
        auto* year = new CDrawSealObj;
        year->m_typemask = 2;
        year->m_strFilePath = theApp.GetYearsFolder() + QStringLiteral("y.lkk");
        page->m_listObjects.append(place(year, 200, 40));
        auto* art = new CDrawFontObj;
        art->m_strFilePath = theApp.GetFontFolder() + QStringLiteral("f.lkk");
        page->m_listObjects.append(place(art, 60, 150));
        for (int fill : {0, 1, 2}) {
            auto* text = new CDrawTextObj;
            text->m_text = QStringLiteral("文字 Ab");
            text->m_fontsize = 12;
            text->m_fillstyle = fill;
            text->m_gradientstyle = 3;
            page->m_listObjects.append(place(text, 100 + 50 * fill, 100));
        }
        page->m_listObjects.append(place(new CDrawObj, 10, 10));
        page->m_backObj.m_strFilePath = theApp.GetBackFolder() + QStringLiteral("b.lkk");
        page->m_backObj.m_extname = QStringLiteral(".jpg");
        path = install.path(QStringLiteral("extreme.lkc"));
        EXPECT_TRUE(SaveDesignFile(path, design));
        album.DeleteAllPages();
    }
};

// Draws, prints and hit-tests every page of the design as the program does.
void exercise(const QString& path)
{
    CDesignObj design;
    CAlbumObj album;
    design.m_pAlbum = &album;
    LoadDesignFile(path, design);
    FakeCanvas canvas(0.5f);
    canvas.m_pAlbum = &album;
    canvas.m_pDesign = &design;
    for (CPageObj* page : std::as_const(album.m_listPages)) {
        canvas.m_pPage = page;
        page->LoadResources();
        canvas.FitPage(1);
        page->RenderAllObjects();
        QImage client(320, 240, QImage::Format_ARGB32_Premultiplied);
        {
            QPainter painter(&client);
            page->Draw(painter, &canvas);
            for (CDrawObj* o : std::as_const(page->m_listObjects))
                for (int state : {0, 1, 2})
                    o->DrawTracker(painter, &canvas, state);
        }
        page->UpdateThumbnail(&canvas);
        for (const QPoint point : {QPoint(0, 0), QPoint(100, 100), QPoint(INT_MAX, INT_MIN), QPoint(INT_MIN, INT_MAX),
                                   QPoint(INT_MAX, INT_MAX)}) {
            page->ObjectAt(point);
            for (const CDrawObj* o : std::as_const(page->m_listObjects)) {
                o->HitTestHandle(&canvas, point);
                o->IntersectsRect(&canvas, CRect(point.x(), point.y(), point.x(), point.y()));
                o->ShownRectOnCanvas(&canvas);
                for (int handle = 1; handle <= 8; ++handle)
                    o->GetHandle(&canvas, handle);
            }
        }
        // The page as an item of the print sheet, placed and sized from the file's numbers.
        CSheetView sheet;
        sheet.m_fZoom = 0.25f;
        CDrawSealObj item;
        item.m_pSheetPage = page;
        item.m_bSheetCenterLine = 1;
        const CDrawObj* first = page->m_listObjects.value(0);
        item.m_wi = item.m_pwi = item.m_swi = page->m_wi;
        item.m_hei = item.m_phei = item.m_shei = page->m_hei;
        item.m_xoffset = item.m_pxoffset = item.m_sxoffset = first ? first->m_xoffset : 0;
        item.m_yoffset = item.m_pyoffset = item.m_syoffset = first ? first->m_yoffset : 0;
        item.m_rotate = first ? first->m_rotate : 0;
        item.m_imgPreview = page->m_imgScaledThumb;
        sheet.m_listItems.append(&item);
        item.RenderForView(&sheet);
        {
            QPainter painter(&client);
            item.DrawOnSheet(painter, QPoint(10, 10), &sheet);
            item.DrawSheetTracker(&sheet, painter, 0);
        }
        for (const QPoint point : {QPoint(0, 0), QPoint(INT_MAX, INT_MIN), QPoint(INT_MIN, INT_MAX)}) {
            sheet.HitTestItem(point);
            item.IntersectsSheetRect(&sheet, CRect(point.x(), point.y(), point.x(), point.y()));
        }
        Image print;
        page->RenderPrintImage(print);
        page->FreeResources();
    }
    canvas.m_pPage = nullptr;
    album.DeleteAllPages();
}

struct NumberFilterGuard {
    ~NumberFilterGuard() { DescriptorReader::SetNumberFilterForTesting(nullptr); }
};

} // namespace

namespace {

// The ends of int and values near them; for floating-point fields the largest doubles, numbers that
// read as infinities, and one just past the int range.
const QStringList kInts = {QStringLiteral("2147483647"), QStringLiteral("-2147483648"),
                           QStringLiteral("2147483600"), QStringLiteral("-2147483600")};
const QStringList kFloats = {QStringLiteral("1e308"), QStringLiteral("-1e400"), QStringLiteral("1e400"),
                             QStringLiteral("-2147483649")};

// The numeric fields of every record, as the readers ask for them while the design is exercised
// as written: name -> read as floating point.
std::map<std::string, bool> numericFields(const QString& path)
{
    std::map<std::string, bool> fields;
    DescriptorReader::SetNumberFilterForTesting([&](const char* name, const QString& text, bool floating) {
        fields[name] = floating;
        return text;
    });
    exercise(path);
    return fields;
}

// The fields are shared out over this many tests, which ctest runs on their own.
constexpr int kFieldShares = 8;

class ExtremeValues : public ::testing::TestWithParam<int> {};

} // namespace

TEST_P(ExtremeValues, EveryNumberOfADesignAtTheEndsOfItsRangeDrawsPrintsAndHitTests)
{
    ExtremeDesign d;
    ASSERT_FALSE(HasFailure());
    NumberFilterGuard guard;

    const std::map<std::string, bool> fields = numericFields(d.path);
    ASSERT_GE(fields.size(), 60u);
    for (const char* name :
         {"m_xoffset", "m_pxoffset", "m_syoffset", "m_rotate", "m_shadow_offset", "m_cutline_l", "m_spine_wi",
          "m_fontsize", "m_gradientstyle", "m_photo_scale", "m_gamma"})
        EXPECT_EQ(fields.count(name), 1u) << name;

    // Every field of this share alone at either end, the others as written.
    int index = 0;
    for (const auto& [field, floating] : fields) {
        if (index++ % kFieldShares != GetParam())
            continue;
        for (const QString& value : (floating ? kFloats : kInts).mid(0, 2)) {
            SCOPED_TRACE(field + " = " + value.toStdString());
            DescriptorReader::SetNumberFilterForTesting(
                [&, field = field](const char* name, const QString& text, bool) {
                    return field == name ? value : text;
                });
            exercise(d.path);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FieldShares, ExtremeValues, ::testing::Range(0, kFieldShares));

TEST(ExtremeValuesTogether, EveryFieldAtOnceAndTheOffsetsWithAlternatingSigns)
{
    ExtremeDesign d;
    ASSERT_FALSE(HasFailure());
    NumberFilterGuard guard;
    for (qsizetype i = 0; i < kInts.size(); ++i) {
        SCOPED_TRACE(i);
        DescriptorReader::SetNumberFilterForTesting([&](const char*, const QString&, bool floating) {
            return floating ? kFloats[i % kFloats.size()] : kInts[i];
        });
        exercise(d.path);
    }
    int turn = 0;
    DescriptorReader::SetNumberFilterForTesting([&](const char* name, const QString& text, bool) {
        if (!QByteArray(name).contains("offset"))
            return text;
        return ++turn % 2 ? QStringLiteral("2147483600") : QStringLiteral("-2147483600");
    });
    exercise(d.path);
}
