/*
 * Tests for storing and reading pages, albums and design files through the archive. Each page test
 * builds objects with addObject, then stores or reads through storePage and loadPage, which first
 * set the process-wide theApp.m_nSerializeMode. Mode 0 writes nothing. Mode 2 writes the whole
 * page inline. Mode 1 writes only the file name into the enclosing archive, puts the page itself
 * in the install's page folder, and keeps an entry for it in the catalogue held in
 * theApp.m_xmlContent. The design tests go through SaveDesignFile, LoadDesignFile and the template
 * functions. Guard structs free the page objects and album pages that the tests create.
 */
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "app/talvorapp.h"
#include "document/albumobj.h"
#include "document/designfile.h"
#include "document/designobj.h"
#include "document/pageobj.h"
#include "objects/drawobj.h"
#include "platform/archive.h"
#include "platform/descriptor.h"
#include "support/archivebytes.h"
#include "support/fakecanvas.h"
#include "support/testsupport.h"

namespace {

// Sets all three copies of each position and size to the same value, so whichever copy a page
// method reads, the object covers the same rectangle. The object is appended to the page's list
// and is freed only by DeleteAllObjects.
CDrawObj* addObject(CPageObj& page, int x, int y, int w, int h)
{
    auto* o = new CDrawObj;
    o->m_xoffset = o->m_sxoffset = o->m_pxoffset = x;
    o->m_yoffset = o->m_syoffset = o->m_pyoffset = y;
    o->m_wi = o->m_swi = o->m_pwi = w;
    o->m_hei = o->m_shei = o->m_phei = h;
    page.m_listObjects.append(o);
    return o;
}

// Frees the appended objects even when an ASSERT ends the test early.
struct PageGuard {
    CPageObj page;
    ~PageGuard() { page.DeleteAllObjects(); }
};

// The serialize mode is global, so it is set on every call instead of being inherited from
// whatever test ran before.
QByteArray storePage(CPageObj& page, int mode)
{
    theApp.m_nSerializeMode = mode;
    return StoreBytes([&](Archive& ar) { page.Serialize(ar); });
}

// Reading must use the same mode the bytes were stored with, or the layout is read wrongly.
void loadPage(CPageObj& page, const QByteArray& bytes, int mode)
{
    theApp.m_nSerializeMode = mode;
    LoadBytes(bytes, [&](Archive& ar) { page.Serialize(ar); });
}

// The bytes a lone string gives. Library-form output is compared against them, and they let a test
// feed a bare file name to a load.
QByteArray archiveString(const QString& s)
{
    return StoreBytes([&](Archive& ar) { ar.WriteString(s); });
}

// A catalogue whose page section is empty, so library saves have somewhere to add their entries.
const char* kCatalogue = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<root>\r\n<page/>\r\n</root>\r\n";

} // namespace

TEST(PageObj, ConstructorDefaults)
{
    CPageObj page;
    EXPECT_EQ(page.m_bFillPhotos, 1);
    EXPECT_EQ(page.m_dpi, 300);
    EXPECT_EQ(page.m_br, 255);
    EXPECT_EQ(page.m_showcenterline, 1);
    EXPECT_EQ(page.m_pagetypetag, QStringLiteral("albumpage"));
    EXPECT_EQ(page.m_version, 2);
    EXPECT_EQ(page.m_ptOrigin, QPoint(0, 0));
}

TEST(PageObj, ModeZeroWritesAndReadsNothing)
{
    PageGuard g;
    addObject(g.page, 0, 0, 10, 10);
    EXPECT_TRUE(storePage(g.page, 0).isEmpty());
    loadPage(g.page, QByteArray(), 0);
    EXPECT_EQ(g.page.m_listObjects.size(), 1);
}

TEST(PageObj, CompleteFormRoundTripKeepsGuidesAndObjects)
{
    PageGuard a;
    a.page.m_wi = 6200;
    a.page.m_hei = 2400;
    // Non-ASCII text plus the markup characters <, & and quotes must all come back unchanged.
    a.page.m_name = QStringLiteral("封面 <1> & \"cover\"");
    a.page.m_pagetypetag = QStringLiteral("albumcover");
    a.page.m_sizeinfotag = QStringLiteral("xc3024c");
    a.page.m_cutline_l = 30;
    a.page.m_cutline_t = 31;
    a.page.m_cutline_r = 32;
    a.page.m_cutline_b = 33;
    a.page.m_spine_wi = 200;
    a.page.m_showcenterline = 0;
    a.page.m_br = 10;
    QImage thumb(100, 39, QImage::Format_ARGB32);
    thumb.fill(qRgba(1, 2, 3, 255));
    a.page.m_imgListThumb = Image::FromQImage(thumb);
    addObject(a.page, 1, 2, 3, 4)->m_alpha = 55;
    addObject(a.page, 5, 6, 7, 8)->m_locktop = 1;
    // The background takes the page's size only after the first write, so that one differs.
    const QByteArray firstWrite = storePage(a.page, 2);
    const QByteArray bytes = storePage(a.page, 2);
    EXPECT_NE(firstWrite, bytes);

    PageGuard b;
    loadPage(b.page, bytes, 2);
    EXPECT_EQ(b.page.m_wi, 6200);
    EXPECT_EQ(b.page.m_name, a.page.m_name);
    EXPECT_EQ(b.page.m_pagetypetag, QStringLiteral("albumcover"));
    EXPECT_EQ(b.page.m_cutline_l, 30);
    EXPECT_EQ(b.page.m_cutline_b, 33);
    EXPECT_EQ(b.page.m_spine_wi, 200);
    EXPECT_EQ(b.page.m_showcenterline, 0);
    EXPECT_EQ(b.page.m_br, 10);
    // m_bg is never set on the source page, so this checks that the value it had by default
    // survives the round trip.
    EXPECT_EQ(b.page.m_bg, 255);
    ASSERT_EQ(b.page.m_listObjects.size(), 2);
    EXPECT_EQ(b.page.m_listObjects[0]->m_alpha, 55);
    EXPECT_EQ(b.page.m_listObjects[1]->m_locktop, 1);
    // The background covers the page after reading and after writing.
    EXPECT_EQ(b.page.m_backObj.m_wi, 6200);
    EXPECT_EQ(b.page.m_backObj.m_hei, 2400);
    EXPECT_EQ(a.page.m_backObj.m_wi, 6200);
    // Storing the loaded page again gives the very same bytes, so a read followed by a write loses
    // nothing.
    EXPECT_EQ(storePage(b.page, 2), bytes);
}

TEST(PageObj, CompleteFormDefaultsDifferFromConstructor)
{
    // A "PageObj" string with no children: version 1 (not 2), colours 0 (not 255), "albumpage".
    DescriptorWriter w(QStringLiteral("PageObj"));
    // Built by hand in the order a mode-2 read expects: an int, an int holding the thumbnail's
    // packed size (0 here), the descriptor, the background, and then the object count.
    const QByteArray bytes = StoreBytes([&](Archive& ar) {
        ar.WriteInt(0);
        ar.WriteInt(0); // no thumbnail
        w.Write(ar);
        CDrawBackObj back;
        back.Serialize(ar);
        ar.WriteCount(0);
    });
    PageGuard g;
    // Set to a different value first, to show that the read replaces it with the default and does
    // not keep it.
    g.page.m_pagetypetag = QStringLiteral("x");
    loadPage(g.page, bytes, 2);
    EXPECT_EQ(g.page.m_version, 1);
    EXPECT_EQ(g.page.m_br, 0);
    // With no child for it in the descriptor, dpi becomes 0 and not the constructor's 300.
    EXPECT_EQ(g.page.m_dpi, 0);
    EXPECT_EQ(g.page.m_showcenterline, 1);
    EXPECT_EQ(g.page.m_pagetypetag, QStringLiteral("albumpage"));
    EXPECT_EQ(g.page.m_imgListThumb.Width(), 200); // blank thumbnail for a packed size 0
    EXPECT_EQ(g.page.m_imgListThumb.ColorBits(), 32);
}

TEST(PageObj, MissingRootSkipsThePageButNotTheNextOne)
{
    // Two pages in one stream; the first has a foreign root. The second must still read right.
    PageGuard first, second;
    addObject(first.page, 1, 1, 1, 1);
    second.page.m_name = QStringLiteral("second");
    addObject(second.page, 9, 9, 9, 9)->m_alpha = 42;
    QByteArray a = storePage(first.page, 2);
    const QByteArray b = storePage(second.page, 2);
    // Renames the UTF-16 root name "PageObj" in the first page only, using a replacement of the
    // same length so every offset after it stays valid.
    a.replace(QByteArray("P\0a\0g\0e\0O\0b\0j\0", 14), QByteArray("X\0a\0g\0e\0O\0b\0j\0", 14));

    theApp.m_nSerializeMode = 2;
    // Both pages share one stream. The first read must consume exactly the first page's bytes, or
    // the second read starts in the wrong place.
    LoadArchive ar(a + b);
    PageGuard r1, r2;
    // A marker value that shows the skipped page leaves the object's fields untouched.
    r1.page.m_name = QStringLiteral("kept");
    r1.page.Serialize(ar);
    r2.page.Serialize(ar);
    EXPECT_EQ(r1.page.m_name, QStringLiteral("kept"));
    EXPECT_TRUE(r1.page.m_listObjects.isEmpty());
    EXPECT_EQ(r2.page.m_name, QStringLiteral("second"));
    ASSERT_EQ(r2.page.m_listObjects.size(), 1);
    EXPECT_EQ(r2.page.m_listObjects[0]->m_alpha, 42);
}

TEST(PageObj, LibraryPageWithCatalogueEntry)
{
    TempInstall install;
    install.setCatalogue(QString::fromUtf8(kCatalogue));
    QDir().mkpath(install.path(QStringLiteral("page")));
    // The catalogue entry takes its sizeinfo and template attributes from the album reached
    // through the canvas (pb2020d and tpl.lkm below).
    FakeCanvas canvas;
    CAlbumObj album;
    album.m_strSizeInfoTag = QStringLiteral("pb2020d");
    album.m_filename = QStringLiteral("tpl.lkm");
    canvas.m_pAlbum = &album;

    PageGuard g;
    g.page.m_strPageFile = QStringLiteral("LLPAGE1.lkkp");
    g.page.m_wi = 4000;
    g.page.m_hei = 2000;
    g.page.m_pagetypetag = QStringLiteral("albumpage");
    g.page.m_cutline_l = 50;
    g.page.m_spine_wi = 10;
    // In mode 1 the page goes to page/LLPAGE1.lkkp and its entry goes into the catalogue.
    const QByteArray reference = storePage(g.page, 1);
    // The enclosing archive holds only the file name.
    EXPECT_EQ(reference, archiveString(QStringLiteral("LLPAGE1.lkkp")));
    EXPECT_TRUE(QFile::exists(install.path(QStringLiteral("page/LLPAGE1.lkkp"))));

    XmlDoc& xml = theApp.m_xmlContent;
    // The XmlDoc keeps a cursor, so each lookup resets it and walks root, then page, then the
    // element named after the file.
    auto entry = [&]() {
        xml.ResetPos();
        xml.FindElem(QStringLiteral("root"));
        xml.IntoElem();
        xml.FindElem(QStringLiteral("page"));
        xml.IntoElem();
        return xml.FindElem(QStringLiteral("LLPAGE1.lkkp"));
    };
    ASSERT_TRUE(entry());
    // Both the names and their order are checked.
    EXPECT_EQ(xml.GetAttribNames(), QStringList({"sizeinfo", "template", "m_pagetype", "m_photocount",
                                                 "m_h_count", "m_v_count", "isfree", "m_version", "m_owner"}));
    EXPECT_EQ(xml.GetAttrib(QStringLiteral("sizeinfo")), QStringLiteral("pb2020d"));
    EXPECT_EQ(xml.GetAttrib(QStringLiteral("template")), QStringLiteral("tpl.lkm"));
    EXPECT_EQ(xml.GetAttrib(QStringLiteral("m_photocount")), QStringLiteral("0"));
    EXPECT_EQ(xml.GetAttrib(QStringLiteral("m_version")), QStringLiteral("2.0"));
    EXPECT_EQ(xml.GetAttrib(QStringLiteral("m_owner")), QStringLiteral("vender"));

    // The second save updates the entry; "isfree" is not added again and the file is rewritten.
    g.page.m_pagetypetag = QStringLiteral("albumcover");
    storePage(g.page, 1);
    // Reloads from disk, so the checks that follow see what the second save wrote and not just the
    // copy in memory.
    theApp.LoadContentXml(); // what was saved to the file
    ASSERT_TRUE(entry());
    EXPECT_EQ(xml.GetAttrib(QStringLiteral("m_pagetype")), QStringLiteral("albumcover"));
    EXPECT_EQ(xml.GetAttribNames().count(QStringLiteral("isfree")), 1);
    xml.ResetPos();
    xml.FindElem(QStringLiteral("root"));
    xml.IntoElem();
    xml.FindElem(QStringLiteral("page"));
    xml.IntoElem();
    // Counts every child of the page section. Exactly one means the second save updated the entry
    // instead of appending a new one.
    int entries = 0;
    while (xml.FindElem())
        ++entries;
    EXPECT_EQ(entries, 1);

    // Reading keeps what the library form does not hold, and takes the type from the catalogue.
    PageGuard r;
    // The reference bytes hold only the file name. The cut line and spine, set to 50 and 10 before
    // saving, read back as 0. The type is the albumcover written by the second save.
    loadPage(r.page, reference, 1);
    EXPECT_EQ(r.page.m_wi, 4000);
    EXPECT_EQ(r.page.m_cutline_l, 0);
    EXPECT_EQ(r.page.m_spine_wi, 0);
    EXPECT_EQ(r.page.m_showcenterline, 1);
    EXPECT_EQ(r.page.m_pagetypetag, QStringLiteral("albumcover"));
    EXPECT_EQ(r.page.m_sizeinfotag, QStringLiteral("pb2020d"));
    EXPECT_EQ(r.page.m_backObj.m_wi, 4000);
}

TEST(PageObj, LibraryPageWithoutTypeIsNormal)
{
    TempInstall install;
    install.setCatalogue(QStringLiteral("<root/>")); // no "page" section: no entry at all
    QDir().mkpath(install.path(QStringLiteral("page")));
    PageGuard g;
    g.page.m_strPageFile = QStringLiteral("LLX.lkkp");
    // Write the library file by hand with a descriptor that lacks "m_pagetypetag".
    {
        QFile f(install.path(QStringLiteral("page/LLX.lkkp")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The same layout as the complete form above, written straight to the library file.
        Archive ar(&f, Archive::Store);
        ar.WriteInt(0);
        ar.WriteInt(0);
        DescriptorWriter w(QStringLiteral("PageObj"));
        w.Add("m_wi", 100);
        w.Write(ar);
        CDrawBackObj back;
        back.Serialize(ar);
        ar.WriteCount(0);
    }
    loadPage(g.page, archiveString(QStringLiteral("LLX.lkkp")), 1);
    EXPECT_EQ(g.page.m_wi, 100);
    // With neither a descriptor value nor a catalogue entry, the type falls back to "normal". That
    // is neither the constructor's "albumpage" nor the default of the complete form.
    EXPECT_EQ(g.page.m_pagetypetag, QStringLiteral("normal"));
}

TEST(PageObj, UnsafeLibraryNamesNeverLeaveThePageFolder)
{
    TempInstall install;
    install.setCatalogue(QString::fromUtf8(kCatalogue));
    QDir().mkpath(install.path(QStringLiteral("page")));
    // A real file one folder above page/, so any name that climbed out of the folder would find
    // something to read.
    install.write(QStringLiteral("secret.lkkp"), QByteArray(16, 'x'));
    // Parent steps with either separator, an absolute path, a subfolder and an empty name.
    for (const char* bad : {"../secret.lkkp", "..\\secret.lkkp", "/etc/passwd", "sub/x.lkkp", ""}) {
        PageGuard g;
        g.page.m_wi = 7;
        // Loading any of these names is silent and leaves the page as it was.
        EXPECT_NO_THROW(loadPage(g.page, archiveString(QString::fromUtf8(bad)), 1)) << bad;
        EXPECT_EQ(g.page.m_wi, 7) << bad; // treated like a missing file

        g.page.m_strPageFile = QString::fromUtf8(bad);
        // Storing under the same name throws, unlike loading.
        EXPECT_THROW(storePage(g.page, 1), ArchiveException) << bad;
    }
}

TEST(PageObj, UnwritableLibraryFileIsReported)
{
    TempInstall install; // no "page" folder: the file cannot be created
    install.setCatalogue(QString::fromUtf8(kCatalogue));
    PageGuard g;
    g.page.m_strPageFile = QStringLiteral("LLY.lkkp");
    // With no page folder the file cannot be created, and the store throws.
    EXPECT_THROW(storePage(g.page, 1), ArchiveException);
    // and no catalogue entry refers to it
    XmlDoc& xml = theApp.m_xmlContent;
    xml.ResetPos();
    xml.FindElem(QStringLiteral("root"));
    xml.IntoElem();
    xml.FindElem(QStringLiteral("page"));
    xml.IntoElem();
    EXPECT_FALSE(xml.FindElem(QStringLiteral("LLY.lkkp")));
}

TEST(PageObj, ObjectAtWalksFromTheTopAndSkipsLocked)
{
    FakeCanvas canvas;
    PageGuard g;
    canvas.m_pPage = &g.page;
    CDrawObj* a = addObject(g.page, 0, 0, 100, 100);
    CDrawObj* b = addObject(g.page, 50, 50, 100, 100);
    // b was appended later and lies above a, so at 60,60, where both overlap, b wins.
    EXPECT_EQ(g.page.ObjectAt(QPoint(60, 60)), b);
    EXPECT_EQ(g.page.ObjectAt(QPoint(10, 10)), a);
    EXPECT_EQ(g.page.ObjectAt(QPoint(160, 160)), nullptr);
    b->m_lock = 1;
    // A locked object is passed over, and the search goes on to the one beneath it.
    EXPECT_EQ(g.page.ObjectAt(QPoint(60, 60)), a);
    b->m_lock = 0;
    b->m_locktop = 1;
    // An object with m_locktop is passed over as well.
    EXPECT_EQ(g.page.ObjectAt(QPoint(60, 60)), a);
    g.page.m_ptOrigin = QPoint(1000, 0); // points are canvas page units: origin added
    // With the origin at x 1000, only 1010 reaches a's area at x 10.
    EXPECT_EQ(g.page.ObjectAt(QPoint(10, 10)), nullptr);
    EXPECT_EQ(g.page.ObjectAt(QPoint(1010, 10)), a);
}

TEST(PageObj, KeepTopObjectsLastIsStable)
{
    PageGuard g;
    CDrawObj* a = addObject(g.page, 0, 0, 1, 1);
    CDrawObj* b = addObject(g.page, 0, 0, 1, 1);
    CDrawObj* c = addObject(g.page, 0, 0, 1, 1);
    a->m_locktop = 1;
    b->m_locktop = 1;
    // The m_locktop objects move after the others and keep their order among themselves: a, b, c
    // becomes c, a, b.
    g.page.KeepTopObjectsLast();
    EXPECT_EQ(g.page.m_listObjects, QList<CDrawObj*>({c, a, b}));
}

TEST(PageObj, SelectObject)
{
    FakeCanvas canvas;
    PageGuard g;
    CDrawObj* a = addObject(g.page, 0, 0, 1, 1);
    CDrawObj* b = addObject(g.page, 0, 0, 1, 1);
    g.page.m_listSelected = {a, b};
    // Leaves only b selected, tells the canvas which objects are selected, and repaints once.
    g.page.SelectObject(b);
    EXPECT_EQ(g.page.m_listSelected, QList<CDrawObj*>({b}));
    EXPECT_EQ(canvas.synced, QList<CDrawObj*>({b}));
    EXPECT_EQ(canvas.invalidated, 1);
    // Selecting nothing empties the list without another repaint.
    g.page.SelectObject(nullptr);
    EXPECT_TRUE(g.page.m_listSelected.isEmpty());
    EXPECT_EQ(canvas.invalidated, 1); // clearing does not repaint
}

TEST(AlbumObj, AddPagesAndDeleteAll)
{
    FakeCanvas canvas;
    CAlbumObj album;
    album.m_strSizeInfoTag = QStringLiteral("xc3024d");
    // Each page gets its own generated file name starting with "LL" and ending with ".lkkp", and
    // takes the album's size tag and a dpi of 300.
    CPageObj* p1 = album.AddPage(QStringLiteral("第1页"), 6000, 2400);
    CPageObj* p2 = album.AddTypedPage(QStringLiteral("封面"), 6200, 2400, QStringLiteral("albumcover"));
    EXPECT_NE(p1->m_strPageFile, p2->m_strPageFile);
    EXPECT_TRUE(p1->m_strPageFile.endsWith(QStringLiteral(".lkkp")));
    EXPECT_TRUE(p1->m_strPageFile.startsWith(QStringLiteral("LL")));
    EXPECT_EQ(p1->m_sizeinfotag, QStringLiteral("xc3024d"));
    EXPECT_EQ(p1->m_dpi, 300);
    EXPECT_EQ(p1->m_pagetypetag, QStringLiteral("albumpage"));
    EXPECT_EQ(p2->m_pagetypetag, QStringLiteral("albumcover"));
    addObject(*p1, 0, 0, 1, 1);
    canvas.m_pPage = p1;
    // Besides emptying the page list, DeleteAll detaches the canvas from its page and clears the
    // photo pool once.
    album.DeleteAll();
    EXPECT_TRUE(album.m_listPages.isEmpty());
    EXPECT_EQ(canvas.m_pPage, nullptr);
    EXPECT_EQ(canvas.photoPoolCleared, 1);
}

TEST(AlbumObj, FitThumbnail)
{
    struct Case {
        int w, h, ew, eh;
    } cases[] = {
        // r is a float (4/3 = 1.3333334f) and the division runs in double: 200 / r = 149.99999.
        {400, 300, 200, 149},
        {300, 400, 150, 200},
        {100, 100, 200, 200},
        {500, 200, 200, 80},
        {1000, 3, 200, 1},
    };
    for (const Case& c : cases) {
        CAlbumObj album;
        album.m_imgThumb.Create(c.w, c.h, 24);
        // The longer side becomes 200 and the other keeps the ratio, growing small images too: 500
        // x 200 gives r 2.5 and 200 / 2.5 = 80. In the 1000 x 3 case the division gives 0.6, but
        // the height is expected to be 1 and not 0.
        album.FitThumbnail();
        EXPECT_EQ(album.m_imgThumb.Width(), c.ew);
        EXPECT_EQ(album.m_imgThumb.Height(), c.eh);
        EXPECT_EQ(album.m_imgThumb.ColorBits(), 32);
    }
    CAlbumObj empty;
    empty.FitThumbnail(); // no size: nothing to divide by
    EXPECT_FALSE(empty.m_imgThumb.IsValid());
}

namespace {

// Links the design to its album. The destructor deletes the album's pages, which the album holds
// as pointers.
struct Design {
    CDesignObj design;
    CAlbumObj album;
    Design() { design.m_pAlbum = &album; }
    ~Design() { album.DeleteAll(); }
};

// A cover typed albumcover with a spine, cut lines and a turned object, and an inner page with one
// object locked on top. The album thumbnail is 120 x 48, which fitting on save turns into 200 x
// 80.
void buildTwoPages(Design& d)
{
    d.design.m_name = QStringLiteral("我的相册");
    d.design.m_dsgtypetag = QStringLiteral("album");
    d.design.m_sizeinfotag = QStringLiteral("xc3024d");
    d.design.m_isSystem = QStringLiteral("client");
    CPageObj* cover = d.album.AddTypedPage(QStringLiteral("封面"), 6200, 2400, QStringLiteral("albumcover"));
    cover->m_spine_wi = 200;
    cover->m_cutline_l = cover->m_cutline_t = cover->m_cutline_r = cover->m_cutline_b = 30;
    addObject(*cover, 100, 100, 1000, 800)->m_rotate = 15;
    QImage pageThumb(100, 38, QImage::Format_ARGB32);
    pageThumb.fill(qRgba(9, 8, 7, 255));
    cover->m_imgListThumb = Image::FromQImage(pageThumb);
    CPageObj* inner = d.album.AddPage(QStringLiteral("第1页"), 6000, 2400);
    inner->m_imgListThumb = Image::FromQImage(pageThumb);
    inner->m_showcenterline = 0;
    addObject(*inner, 0, 0, 3000, 2400);
    addObject(*inner, 3000, 0, 3000, 2400)->m_locktop = 1;
    QImage thumb(120, 48, QImage::Format_ARGB32);
    thumb.fill(qRgb(200, 10, 10));
    d.album.m_imgThumb = Image::FromQImage(thumb);
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

TEST(DesignFile, TwoPageRoundTripIsByteIdentical)
{
    QTemporaryDir dir;
    Design a;
    buildTwoPages(a);
    const QString first = dir.filePath(QStringLiteral("a.lkc"));
    const QString second = dir.filePath(QStringLiteral("b.lkc"));
    QString error;
    // The first write sizes the backgrounds to their pages; the second is the reference.
    ASSERT_TRUE(SaveDesignFile(first, a.design, &error)) << error.toStdString();
    ASSERT_TRUE(SaveDesignFile(first, a.design, &error)) << error.toStdString();

    Design b;
    // A leftover value. The byte comparison at the end shows that it does not reach the rewritten
    // file.
    b.album.m_strSizeInfoTag = QStringLiteral("stale");
    ASSERT_TRUE(LoadDesignFile(first, b.design, &error)) << error.toStdString();
    EXPECT_EQ(b.design.m_name, QStringLiteral("我的相册"));
    EXPECT_EQ(b.design.m_dsgtypetag, QStringLiteral("album"));
    EXPECT_EQ(b.design.m_sizeinfotag, QStringLiteral("xc3024d"));
    EXPECT_EQ(b.design.m_isSystem, QStringLiteral("client"));
    ASSERT_EQ(b.album.m_listPages.size(), 2);
    const CPageObj* cover = b.album.m_listPages[0];
    EXPECT_EQ(cover->m_pagetypetag, QStringLiteral("albumcover"));
    EXPECT_EQ(cover->m_spine_wi, 200);
    EXPECT_EQ(cover->m_cutline_b, 30);
    EXPECT_EQ(cover->m_listObjects[0]->m_rotate, 15);
    const CPageObj* inner = b.album.m_listPages[1];
    EXPECT_EQ(inner->m_showcenterline, 0);
    EXPECT_EQ(inner->m_listObjects.size(), 2);
    EXPECT_EQ(b.album.m_imgThumb.Width(), 200); // fitted when stored
    EXPECT_EQ(b.album.m_imgThumb.Height(), 80);

    ASSERT_TRUE(SaveDesignFile(second, b.design, &error)) << error.toStdString();
    // The loaded design, saved again, matches the reference byte for byte.
    EXPECT_EQ(readAll(first), readAll(second));
}

TEST(DesignFile, ForeignOriginTagIsRefused)
{
    QTemporaryDir dir;
    Design a;
    buildTwoPages(a);
    const QString path = dir.filePath(QStringLiteral("a.lkc"));
    ASSERT_TRUE(SaveDesignFile(path, a.design));
    QByteArray bytes = readAll(path);
    // The origin tag as stored in UTF-16. It is replaced with text of the same 18 bytes, so the
    // file's layout does not shift.
    const QByteArray tag = QByteArray("R\0o\0n\0d\0i\0x\0A\0l\0b\0", 18);
    ASSERT_TRUE(bytes.contains(tag));
    bytes.replace(tag, QByteArray("F\0o\0r\0e\0i\0g\0n\0!\0!\0", 18));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();

    ScriptedPrompts prompts;
    Design b;
    // The load still returns true, but it adds no pages and shows exactly one error prompt, which
    // ScriptedPrompts records.
    EXPECT_TRUE(LoadDesignFile(path, b.design));
    EXPECT_TRUE(b.album.m_listPages.isEmpty());
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("出错，检测到非法模板！"));
    EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("错误！"));
    EXPECT_EQ(prompts.messages[0].icon, prompts::Error);
}

TEST(DesignFile, TruncatedFilesFailCleanlyAndSaveNeverDamagesTheOldFile)
{
    QTemporaryDir dir;
    Design a;
    buildTwoPages(a);
    const QString path = dir.filePath(QStringLiteral("a.lkc"));
    ASSERT_TRUE(SaveDesignFile(path, a.design));
    const QByteArray bytes = readAll(path);
    // Cuts after the first byte, after ten bytes, at half the file, and one byte short of the end.
    // Each load must return false with an error text.
    for (int cut : {1, 10, int(bytes.size() / 2), int(bytes.size() - 1)}) {
        const QString p = dir.filePath(QStringLiteral("cut.lkc"));
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.left(cut));
        f.close();
        Design b;
        QString error;
        EXPECT_FALSE(LoadDesignFile(p, b.design, &error)) << cut;
        EXPECT_FALSE(error.isEmpty());
    }
    // A design without an album cannot be written; the old file stays.
    CDesignObj orphan;
    // A design with no album fails to save, and the file already at that path keeps its bytes.
    EXPECT_FALSE(SaveDesignFile(path, orphan));
    EXPECT_EQ(readAll(path), bytes);
}

TEST(DesignFile, TemplateAlbumGoesThroughThePageLibrary)
{
    TempInstall install;
    install.setCatalogue(QString::fromUtf8(kCatalogue));
    QDir().mkpath(install.path(QStringLiteral("page")));
    QDir().mkpath(install.path(QStringLiteral("templet")));
    FakeCanvas canvas;
    Design a;
    buildTwoPages(a);
    canvas.m_pAlbum = &a.album;
    // Starting from mode 2 shows that the template save switches to library mode and leaves it at
    // 1.
    theApp.m_nSerializeMode = 2; // whatever was in force before
    const QString path = install.path(QStringLiteral("templet/t.lkm"));
    ASSERT_TRUE(SaveTemplateFile(path, a.album));
    EXPECT_EQ(theApp.m_nSerializeMode, 1);
    // Each page is written into the page folder under its own generated file name.
    for (const CPageObj* p : a.album.m_listPages)
        EXPECT_TRUE(QFile::exists(install.path(QStringLiteral("page/") + p->m_strPageFile)));

    CAlbumObj back;
    ASSERT_TRUE(LoadTemplateFile(path, back));
    ASSERT_EQ(back.m_listPages.size(), 2);
    EXPECT_EQ(back.m_listPages[1]->m_listObjects.size(), 2);
    // The cover's type is read back from the catalogue. Its spine width is 0 because library pages
    // do not hold it.
    EXPECT_EQ(back.m_listPages[0]->m_pagetypetag, QStringLiteral("albumcover")); // from the catalogue
    EXPECT_EQ(back.m_listPages[0]->m_spine_wi, 0); // not in library pages
    back.DeleteAllPages();
}
