/*
 * Checks the sample library that the build's generator installed: the catalogue's sections, the
 * files of the install folder, the product designs, the library pages, the material files with
 * their images, the photo frames, the stored thumbnails and how objects lie on each page. Every
 * test reads shared state: the loaded catalogue in theApp.m_xmlContent, walked with a cursor
 * through ResetPos, FindElem and IntoElem, and the installed copy reached through s_install.
 * Products are loaded through ProductDesign and library pages through LoadPageLibraryFile, and
 * each test frees what it loaded with DeleteAll or DeleteAllObjects before loading the next. The
 * overlap test first groups library pages by size tag, then fits each group onto the product pages
 * of that size.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMultiMap>
#include <gtest/gtest.h>

#include "app/talvorapp.h"
#include "catalogue.h"
#include "document/albumobj.h"
#include "document/designfile.h"
#include "document/designobj.h"
#include "document/pageobj.h"
#include "objects/borderdrawobj.h"
#include "objects/drawfontobj.h"
#include "objects/drawmaskobj.h"
#include "objects/drawpatternobj.h"
#include "objects/drawphotoobj.h"
#include "objects/drawsealobj.h"
#include "objects/drawtextobj.h"
#include "objects/materialimages.h"
#include "objects/materialpictureobj.h"
#include "platform/archive.h"
#include "platform/fspath.h"
#include "support/fakecanvas.h"
#include "support/samplelibrary.h"
#include "support/testsupport.h"
#include "workflows/applytemplate.h"

namespace {

// The build's generator made the shared library; a copy of it is looked at here.
using GeneratedLibrary = SampleLibrarySuite<>;

// Returns the tag names of the children of one section under the root. A section with no children
// gives an empty list, while an absent section gives the single name "<missing>", so callers can
// tell the two cases apart.
QStringList childNames(XmlDoc& xml, const QString& section)
{
    QStringList names;
    // The catalogue's cursor is shared by every helper and test, so it is moved back to the start
    // here; the result then does not depend on where an earlier call left it.
    xml.ResetPos();
    xml.FindElem(QStringLiteral("root"));
    xml.IntoElem();
    if (!xml.FindElem(section))
        return {QStringLiteral("<missing>")};
    xml.IntoElem();
    // FindElem with no name steps to each following sibling in turn, and the loop ends once none
    // is left.
    while (xml.FindElem())
        names << xml.GetTagName();
    return names;
}

// Items of a material section of the loaded catalogue: name, category and (backgrounds) extension.
QList<MaterialItem> catalogueItems(const QString& kind)
{
    // EnterContentSection leaves the cursor inside the named section; an unknown section or one
    // without an "item" child gives an empty list.
    QList<MaterialItem> items;
    if (!theApp.EnterContentSection(kind))
        return items;
    XmlDoc& xml = theApp.m_xmlContent;
    // Only the first "item" element is entered. Each child becomes one entry of its tag name, its
    // m_leibie attribute and its m_extname attribute, in the order name, category and extname used
    // below.
    if (!xml.FindElem(QStringLiteral("item")))
        return items;
    xml.IntoElem();
    while (xml.FindElem())
        items.append({xml.GetTagName(), xml.GetAttrib(QStringLiteral("m_leibie")),
                      xml.GetAttrib(QStringLiteral("m_extname"))});
    return items;
}

// Loads one material file through a caller-supplied reader that takes the Archive. The result is
// false when the file will not open, and also when bytes are left unread. A reader that stops
// early therefore fails here even if every image it did read is valid. Errors the archive raises
// while reading are not caught.
template <class Read> bool readMaterial(const QString& fsPath, Read read)
{
    QFile file(fsPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    Archive ar(&file, Archive::Load);
    read(ar);
    return ar.Remaining() == 0;
}

// Photo frames of a page: each photo under the second photo folder, each material file present.
void checkPhotoFrames(const CPageObj& page, int* masks, int* borders)
{
    // Counters are passed by pointer so that masks and borders add up over every page of every
    // product and library page before the totals are checked.
    EXPECT_GE(page.CountPhotos(), 1) << page.m_name.toStdString();
    for (const CDrawObj* o : page.m_listObjects) {
        if (!o->IsPhotoObject())
            continue;
        const auto* photo = static_cast<const CDrawPhotoObj*>(o);
        EXPECT_TRUE(photo->photopath.startsWith(theApp.GetPhoto2Folder())) << photo->photopath.toStdString();
        EXPECT_TRUE(QFileInfo(fspath::toFs(photo->photopath)).isFile()) << photo->photopath.toStdString();
        // A mask path equal to the bare mask folder counts as no mask. Any other path must name an
        // existing file and is counted; borders are handled the same way against the border
        // folder.
        if (photo->maskpath != theApp.GetMaskFolder()) {
            EXPECT_TRUE(QFileInfo(fspath::toFs(photo->maskpath)).isFile()) << photo->maskpath.toStdString();
            ++*masks;
        }
        if (photo->borderpath != theApp.GetBorderFolder()) {
            EXPECT_TRUE(QFileInfo(fspath::toFs(photo->borderpath)).isFile())
                << photo->borderpath.toStdString();
            ++*borders;
        }
        // The photo covers its frame.
        EXPECT_LE(photo->m_pxoffset, photo->m_xoffset);
        // The photo's own rectangle must enclose the frame, whose last column is x + wi - 1. For
        // example, a frame at x 100 with wi 50 ends at column 149, so a photo at px 90 with pwi 60
        // reaches 150 and passes.
        EXPECT_GE(photo->m_pxoffset + photo->m_pwi, photo->m_xoffset + photo->m_wi - 1);
        EXPECT_LE(photo->m_pyoffset, photo->m_yoffset);
        EXPECT_GE(photo->m_pyoffset + photo->m_phei, photo->m_yoffset + photo->m_hei - 1);
    }
}

} // namespace

TEST_F(GeneratedLibrary, Succeeds)
{
    // The installed copy reports whether the generator run succeeded; the other tests assume it
    // did.
    EXPECT_TRUE(s_install->ok());
}

TEST_F(GeneratedLibrary, CatalogueHasEverySection)
{
    XmlDoc& xml = theApp.m_xmlContent;
    ASSERT_TRUE(xml.IsWellFormed());
    // Each material section needs both its category list (leibie) and its item list.
    for (const char* kind : {"back", "border", "mask", "tseal", "seal", "month", "year", "monthback"}) {
        const QStringList parts = childNames(xml, QString::fromLatin1(kind));
        EXPECT_TRUE(parts.contains(QStringLiteral("leibie"))) << kind;
        EXPECT_TRUE(parts.contains(QStringLiteral("item"))) << kind;
    }
    // These sections only need to exist: comparing against the sentinel lets an empty section
    // pass.
    for (const char* section :
         {"sizeinfo", "leibie_sizeinfo", "template", "leibie_product", "product", "tpttype", "page"})
        EXPECT_NE(childNames(xml, QString::fromLatin1(section)), QStringList({"<missing>"})) << section;

    // Collects the design type of each product entry. The catalogue needs at least three products,
    // including at least one album and one photobook.
    QStringList kinds;
    xml.ResetPos();
    xml.FindElem(QStringLiteral("root"));
    xml.IntoElem();
    xml.FindElem(QStringLiteral("product"));
    xml.IntoElem();
    while (xml.FindElem())
        kinds << xml.GetAttrib(QStringLiteral("m_dsgtype"));
    EXPECT_TRUE(kinds.contains(QStringLiteral("album")));
    EXPECT_TRUE(kinds.contains(QStringLiteral("photobook")));
    EXPECT_GE(kinds.size(), 3);
}

TEST_F(GeneratedLibrary, InstallFolderFiles)
{
    for (const char* rel : {"photo/v.jpg", "photo/h.jpg", "arrow.png", "html/index.htm"})
        EXPECT_TRUE(QFile::exists(s_install->path(QString::fromLatin1(rel)))) << rel;
    // The second photo folder must exist, because checkPhotoFrames requires every frame's photo to
    // sit under it.
    EXPECT_TRUE(QDir(s_install->path(QStringLiteral("photo2"))).exists());
    // The two placeholders differ in orientation: v must be taller than wide and h wider than
    // tall.
    const QSize v = QImageReader(s_install->path(QStringLiteral("photo/v.jpg"))).size();
    EXPECT_LT(v.width(), v.height()); // the portrait placeholder
    const QSize h = QImageReader(s_install->path(QStringLiteral("photo/h.jpg"))).size();
    EXPECT_GT(h.width(), h.height());
    EXPECT_FALSE(QDir(s_install->path(QStringLiteral("sample"))).entryList(QDir::Files).isEmpty());
}

TEST_F(GeneratedLibrary, ProductsReadBackWithTheirSizes)
{
    // Loads each sample product, checks its design type and compares the last page's size with the
    // product's inner size tag. The last page is used because a product with a cover size has the
    // cover as its first page.
    for (const SampleProduct& product : SampleProducts()) {
        ProductDesign loaded(product.tag);
        ASSERT_TRUE(loaded.ok) << product.tag.toStdString() << ": " << loaded.error.toStdString();
        CDesignObj& design = loaded.design;
        CAlbumObj& album = loaded.album;
        EXPECT_EQ(design.m_dsgtypetag, product.kind);
        ASSERT_FALSE(album.m_listPages.isEmpty());
        const SampleSize* inner = FindSampleSize(product.sizeTag);
        const CPageObj* last = album.m_listPages.last();
        EXPECT_EQ(last->m_wi, inner->wi);
        EXPECT_EQ(last->m_hei, inner->hei);
        if (!product.coverSizeTag.isEmpty()) {
            EXPECT_EQ(album.m_listPages.first()->m_pagetypetag, QStringLiteral("albumcover"));
        }
        album.DeleteAll();
    }
}

TEST_F(GeneratedLibrary, LibraryPagesHaveCatalogueEntries)
{
    const QStringList entries = childNames(theApp.m_xmlContent, QStringLiteral("page"));
    ASSERT_FALSE(entries.isEmpty());
    // Each catalogue page name must exist as a file under page/ and load with a positive width and
    // a size tag.
    for (const QString& name : entries) {
        EXPECT_TRUE(QFile::exists(s_install->path(QStringLiteral("page/") + name))) << name.toStdString();
        CPageObj page;
        page.m_strPageFile = name;
        EXPECT_TRUE(LoadPageLibraryFile(page)) << name.toStdString();
        EXPECT_GT(page.m_wi, 0);
        EXPECT_FALSE(page.m_sizeinfotag.isEmpty());
        page.DeleteAllObjects();
    }
}

TEST_F(GeneratedLibrary, DecorationMaterialSetsAreComplete)
{
    // Each row pairs a catalogue section with its install subfolder; alpha marks the sets whose
    // preview must keep 32 bits.
    const struct {
        const char* kind;
        const char* folder;
        bool alpha; // shown on the canvas only when the preview keeps 32 bits
    } kinds[] = {{"back", "back", false},           {"seal", "seal", true},
                 {"month", "months", true},         {"year", "years", true},
                 {"monthback", "monthsback", true}, {"tseal", "font", true}};
    for (const auto& k : kinds) {
        const QList<MaterialItem> items = catalogueItems(QString::fromLatin1(k.kind));
        EXPECT_FALSE(items.isEmpty()) << k.kind;
        for (const MaterialItem& item : items) {
            // Each item has a .lkk material file. Reading it gives the image extension, and the
            // three images are named from the material path: for item a of back with ext ".jpg"
            // they are back/a.lkk.t.jpg, back/a.lkk.s.jpg and back/a.lkk.jpg.
            const QString m = s_install->path(QString::fromLatin1(k.folder) + QLatin1Char('/') + item.name +
                                              QStringLiteral(".lkk"));
            QString ext;
            ASSERT_TRUE(material::ReadMaterialFile(m, &ext)) << m.toStdString();
            // The catalogue's extension is compared with the file's own only for backgrounds.
            if (QLatin1String(k.kind) == QLatin1String("back")) {
                EXPECT_EQ(item.extname, ext) << m.toStdString();
            }
            Image thumb, preview, full;
            ASSERT_TRUE(thumb.Load(m + QStringLiteral(".t") + ext)) << m.toStdString();
            ASSERT_TRUE(preview.Load(m + QStringLiteral(".s") + ext)) << m.toStdString();
            ASSERT_TRUE(full.Load(m + ext)) << m.toStdString();
            // The thumbnail's longer side must be exactly 200 pixels and the preview's exactly
            // 800.
            EXPECT_EQ(std::max(thumb.Width(), thumb.Height()), 200) << m.toStdString();
            EXPECT_EQ(std::max(preview.Width(), preview.Height()), 800) << m.toStdString();
            if (k.alpha) {
                EXPECT_EQ(preview.ColorBits(), 32) << m.toStdString();
            }
        }
    }
    // Both kinds of background set are there: JPEG (thumbnails and print) and PNG (also the canvas).
    QStringList exts;
    for (const MaterialItem& item : catalogueItems(QStringLiteral("back")))
        exts << item.extname;
    EXPECT_TRUE(exts.contains(QStringLiteral(".jpg")));
    EXPECT_TRUE(exts.contains(QStringLiteral(".png")));
    // The month set holds exactly twelve items.
    EXPECT_EQ(catalogueItems(QStringLiteral("month")).size(), 12);
}

TEST_F(GeneratedLibrary, TexturesIncludeTheDefaultOfNewTexts)
{
    CDrawTextObj text; // names "1.ll" in the pattern folder
    // Every .lk texture in the pattern folder, plus the "1.ll" file a new text object names, must
    // give a thumbnail and a preview from its material file and a full image when that is loaded
    // separately. At least two .lk textures are required.
    const QStringList textures =
        QDir(s_install->path(QStringLiteral("pattern"))).entryList({QStringLiteral("*.lk")});
    EXPECT_GE(textures.size(), 2);
    for (const QString& name : textures + QStringList{QStringLiteral("1.ll")}) {
        CDrawPatternObj pattern;
        pattern.LoadMaterialFile(theApp.GetPatternFolder() + name);
        EXPECT_TRUE(pattern.m_imgThumb.IsValid()) << name.toStdString();
        EXPECT_TRUE(pattern.m_imgPreview.IsValid()) << name.toStdString();
        pattern.LoadFullImage(theApp.GetPatternFolder() + name);
        EXPECT_TRUE(pattern.m_imgFull.IsValid()) << name.toStdString();
    }
    // Loading the new text object's own pattern path, rather than a name written here, ties the
    // check to the default the object actually uses.
    CDrawPatternObj fallback;
    fallback.LoadMaterialFile(text.m_patternpath);
    EXPECT_TRUE(fallback.m_imgPreview.IsValid());
}

TEST_F(GeneratedLibrary, ProductPagesCarryDecorationsThatLoad)
{
    FakeCanvas canvas(0.1f);
    for (const SampleProduct& product : SampleProducts()) {
        ProductDesign loaded(product.tag);
        ASSERT_TRUE(loaded.ok) << product.tag.toStdString() << ": " << loaded.error.toStdString();
        CAlbumObj& album = loaded.album;
        const bool calendar = product.tag == QLatin1String("tl2115");
        for (CPageObj* page : album.m_listPages) {
            // The canvas is pointed at each page before its resources load, and cleared once the
            // product is done.
            canvas.m_pPage = page;
            page->LoadResources();
            int texts = 0, arts = 0, months = 0, years = 0;
            for (CDrawObj* o : page->m_listObjects) {
                // Objects are sorted by their dynamic type. A text object's rendered layer must be
                // wider than one pixel, font and seal objects need a preview, and seals with
                // typemask 1 or 2 are counted as months and years.
                if (auto* t = dynamic_cast<CDrawTextObj*>(o)) {
                    ++texts;
                    EXPECT_GT(t->m_layer.m_image.Width(), 1)
                        << t->m_font.toStdString(); // the face is installed
                } else if (auto* f = dynamic_cast<CDrawFontObj*>(o)) {
                    ++arts;
                    EXPECT_TRUE(f->m_imgPreview.IsValid()) << f->m_strFilePath.toStdString();
                } else if (auto* s = dynamic_cast<CDrawSealObj*>(o)) {
                    EXPECT_TRUE(s->m_imgPreview.IsValid()) << s->m_strFilePath.toStdString();
                    months += s->m_typemask == 1;
                    years += s->m_typemask == 2;
                }
            }
            // Pages of the calendar product (tag "tl2115") need exactly one month and one year.
            // Every other product's page needs at least one text, at least one font object and a
            // background preview.
            if (calendar) {
                EXPECT_EQ(months, 1);
                EXPECT_EQ(years, 1);
            } else {
                EXPECT_GE(texts, 1);
                EXPECT_GE(arts, 1);
                EXPECT_TRUE(page->m_backObj.m_imgPreview.IsValid())
                    << page->m_backObj.m_strFilePath.toStdString();
            }
            page->FreeResources();
        }
        canvas.m_pPage = nullptr;
        album.DeleteAll();
    }
}

TEST_F(GeneratedLibrary, MaskSamplesAreListedAndReadBack)
{
    // The prompts object collects any message raised while the masks are read, and the test
    // expects none.
    ScriptedPrompts prompts;
    const QList<MaterialItem> items = catalogueItems(QStringLiteral("mask"));
    // At least five masks across exactly two categories. Each material file must read back
    // completely, with sides of 200 and 800 and an 8-bit full image.
    ASSERT_GE(items.size(), 5);
    QSet<QString> categories;
    for (const MaterialItem& item : items) {
        const QString& name = item.name;
        const QString& category = item.category;
        categories.insert(category);
        CDrawMaskObj mask;
        ASSERT_TRUE(readMaterial(s_install->path(QStringLiteral("masks/") + name + QStringLiteral(".lkk")),
                                 [&](Archive& ar) { mask.SerializeImageData(ar); }))
            << name.toStdString();
        EXPECT_EQ(std::max(mask.m_imgThumb.Width(), mask.m_imgThumb.Height()), 200) << name.toStdString();
        EXPECT_EQ(std::max(mask.m_imgPreview.Width(), mask.m_imgPreview.Height()), 800) << name.toStdString();
        EXPECT_EQ(mask.m_imgFull.ColorBits(), 8) << name.toStdString();
    }
    EXPECT_EQ(categories, QSet<QString>({QStringLiteral("xingzhuang"), QStringLiteral("rouhe")}));
    EXPECT_TRUE(prompts.messages.isEmpty());
}

TEST_F(GeneratedLibrary, BorderSamplesAreListedAndReadBack)
{
    ScriptedPrompts prompts;
    const QList<MaterialItem> items = catalogueItems(QStringLiteral("border"));
    ASSERT_GE(items.size(), 5);
    QSet<QString> categories;
    int underlays = 0, shapes = 0;
    for (const MaterialItem& item : items) {
        const QString& name = item.name;
        const QString& category = item.category;
        categories.insert(category);
        CBorderDrawObj border;
        ASSERT_TRUE(readMaterial(s_install->path(QStringLiteral("borders/") + name + QStringLiteral(".lkk")),
                                 [&](Archive& ar) { border.SerializeMaterial(ar); }))
            << name.toStdString();
        EXPECT_EQ(std::max(border.m_imgThumb.Width(), border.m_imgThumb.Height()), 200) << name.toStdString();
        // Unlike the other previews, the border overlay preview is checked by width alone, which
        // must be exactly 800.
        EXPECT_EQ(border.m_imgOverlayPreview.Width(), 800) << name.toStdString();
        EXPECT_TRUE(border.m_imgOverlay.IsValid()) << name.toStdString();
        // Underlay and shape images are optional for each border, but at least two borders must
        // have each, and every shape and shape preview present must be 8-bit.
        underlays += border.m_imgUnderlay.IsValid();
        shapes += border.m_imgShape.IsValid();
        if (border.m_imgShape.IsValid()) {
            EXPECT_EQ(border.m_imgShape.ColorBits(), 8);
            EXPECT_EQ(border.m_imgShapePreview.ColorBits(), 8);
        }
    }
    EXPECT_EQ(categories, QSet<QString>({QStringLiteral("jingdian"), QStringLiteral("huawen")}));
    EXPECT_GE(underlays, 2);
    EXPECT_GE(shapes, 2);
    EXPECT_TRUE(prompts.messages.isEmpty());
}

TEST_F(GeneratedLibrary, ProductAndLibraryPagesHoldPhotoFrames)
{
    // The design source is switched to "system" while products and library pages load here, and
    // the earlier value is put back at the end.
    const QString source = theApp.m_strDesignSource;
    theApp.m_strDesignSource = QStringLiteral("system");
    int masks = 0, borders = 0;
    for (const SampleProduct& product : SampleProducts()) {
        ProductDesign loaded(product.tag);
        ASSERT_TRUE(loaded.ok) << product.tag.toStdString() << ": " << loaded.error.toStdString();
        CAlbumObj& album = loaded.album;
        for (const CPageObj* page : album.m_listPages)
            checkPhotoFrames(*page, &masks, &borders);

        // The first page's frames load and render.
        FakeCanvas canvas(0.1f);
        // Only the first page of each product is rendered. A photo's mask preview must be loaded
        // exactly when its mask path names a file, and its border thumbnail exactly when its
        // border path does.
        canvas.m_pPage = album.m_listPages.first();
        for (CDrawObj* o : canvas.m_pPage->m_listObjects) {
            if (!o->IsPhotoObject())
                continue;
            auto* photo = static_cast<CDrawPhotoObj*>(o);
            photo->LoadResources();
            photo->RenderImage();
            EXPECT_EQ(std::max(photo->m_imgPreview.Width(), photo->m_imgPreview.Height()), 800);
            EXPECT_TRUE(photo->m_imgDisplay.IsValid());
            EXPECT_EQ(photo->maskpath != theApp.GetMaskFolder(), photo->m_mask.m_imgPreview.IsValid());
            EXPECT_EQ(photo->borderpath != theApp.GetBorderFolder(), photo->m_border.m_imgThumb.IsValid());
        }
        album.DeleteAll();
    }
    for (const QString& name : childNames(theApp.m_xmlContent, QStringLiteral("page"))) {
        CPageObj page;
        page.m_strPageFile = name;
        ASSERT_TRUE(LoadPageLibraryFile(page)) << name.toStdString();
        checkPhotoFrames(page, &masks, &borders);
        page.DeleteAllObjects();
    }
    // At least five masked and five bordered frames are needed across all products and library
    // pages together.
    EXPECT_GE(masks, 5);
    EXPECT_GE(borders, 5);
    theApp.m_strDesignSource = source;
}

namespace {

// A stored thumbnail: its longer side `side` pixels and not one colour (the blank image that a
// block without pixels reads as is all zero).
void expectDrawnThumbnail(const Image& thumb, int side, const std::string& what)
{
    // The scan compares each pixel with the top-left one and stops at the first that differs. An
    // image of one colour throughout, like the zero-filled blank, fails.
    ASSERT_TRUE(thumb.IsValid()) << what;
    EXPECT_EQ(std::max(thumb.Width(), thumb.Height()), side) << what;
    const QImage& img = thumb.qimage();
    bool varied = false;
    for (int y = 0; y < img.height() && !varied; ++y)
        for (int x = 0; x < img.width() && !varied; ++x)
            varied = img.pixel(x, y) != img.pixel(0, 0);
    EXPECT_TRUE(varied) << what << ": a blank thumbnail";
}

} // namespace

TEST_F(GeneratedLibrary, ProductsAndLibraryPagesCarryDrawnThumbnails)
{
    // Every list that shows products and library pages shows their stored thumbnails.
    for (const SampleProduct& product : SampleProducts()) {
        ProductDesign loaded(product.tag);
        ASSERT_TRUE(loaded.ok) << product.tag.toStdString() << ": " << loaded.error.toStdString();
        CAlbumObj& album = loaded.album;
        // Album thumbnails are checked at 200 pixels on the longer side, and the page list's
        // thumbnails of products and library pages at 100.
        expectDrawnThumbnail(album.m_imgThumb, 200, product.tag.toStdString());
        for (const CPageObj* page : album.m_listPages)
            expectDrawnThumbnail(page->m_imgListThumb, 100, product.tag.toStdString() + " " + page->m_name.toStdString());
        album.DeleteAll();
    }
    const QStringList entries = childNames(theApp.m_xmlContent, QStringLiteral("page"));
    ASSERT_FALSE(entries.isEmpty());
    for (const QString& name : entries) {
        CPageObj page;
        page.m_strPageFile = name;
        ASSERT_TRUE(LoadPageLibraryFile(page)) << name.toStdString();
        expectDrawnThumbnail(page.m_imgListThumb, 100, name.toStdString());
        page.DeleteAllObjects();
    }
}

TEST_F(GeneratedLibrary, ProductPagesLeaveTitlesAndMonthsInViewAndCarryThumbnails)
{
    for (const SampleProduct& product : SampleProducts()) {
        SCOPED_TRACE(product.tag.toStdString());
        ProductDesign loaded(product.tag);
        ASSERT_TRUE(loaded.ok) << product.tag.toStdString() << ": " << loaded.error.toStdString();
        CAlbumObj& album = loaded.album;
        for (const CPageObj* page : album.m_listPages) {
            SCOPED_TRACE(page->m_name.toStdString());
            QList<QRect> frames, keepClear;
            for (const CDrawObj* o : page->m_listObjects) {
                const QRect r(o->m_xoffset, o->m_yoffset, o->m_wi, o->m_hei);
                // Photo frames are collected on one side; texts and month seals (typemask 1) are
                // collected as areas no frame may cover.
                if (o->IsPhotoObject())
                    frames << r;
                else if (o->IsKindOf(RUNTIME_CLASS(CDrawTextObj)) ||
                         (o->IsKindOf(RUNTIME_CLASS(CDrawSealObj)) &&
                          static_cast<const CDrawSealObj*>(o)->m_typemask == 1))
                    keepClear << r; // titles and a calendar's month with its date grid
            }
            EXPECT_FALSE(frames.isEmpty());
            // Each frame is tested against each area to keep clear, and every collision is
            // reported with both origins.
            for (const QRect& f : frames)
                for (const QRect& k : keepClear)
                    EXPECT_FALSE(f.intersects(k))
                        << "frame " << f.x() << "," << f.y() << " over " << k.x() << "," << k.y();
            // The page list shows the page at once: a drawn thumbnail, not the blank of an empty block.
            const QImage thumb = page->m_imgListThumb.qimage();
            ASSERT_FALSE(thumb.isNull());
            EXPECT_EQ(std::max(thumb.width(), thumb.height()), 100);
            // The pixel in the middle column of the second row must be fully opaque, an alpha of
            // 255. The blank of an empty block is all zero, so its alpha would be 0.
            EXPECT_EQ(qAlpha(thumb.pixel(thumb.width() / 2, 1)), 255);
        }
        album.DeleteAll();
    }
}

namespace {

// A short name of an object for failure messages: its class and what it shows.
std::string describe(const CDrawObj* o)
{
    // Builds a label such as CDrawTextObj "Hi" (product) at 10,20 300x40 from the runtime class
    // name, the text or material file name, the product flag and the rectangle.
    QString what = QString::fromLatin1(o->GetRuntimeClass()->m_lpszClassName);
    if (auto* t = dynamic_cast<const CDrawTextObj*>(o))
        what += QStringLiteral(" \"") + t->m_text + QLatin1Char('"');
    else if (auto* m = dynamic_cast<const CMaterialPictureObj*>(o))
        what += QLatin1Char(' ') + QFileInfo(m->m_strFilePath).fileName();
    if (o->m_bFromProduct)
        what += QStringLiteral(" (product)");
    return QStringLiteral("%1 at %2,%3 %4x%5")
        .arg(what)
        .arg(o->m_xoffset)
        .arg(o->m_yoffset)
        .arg(o->m_wi)
        .arg(o->m_hei)
        .toStdString();
}

// Every pair of objects of a page whose rectangles (0.1 mm) share an area. What is meant to lie
// under the others takes no part: the page's background is not in the object list, and a
// calendar's month background, an object covering the whole page, is a frame round its edge with
// a clear middle, made for the photos, the month and the year to lie on.
std::string overlaps(const CPageObj& page)
{
    // Month backgrounds, seals with typemask 3, are left out before pairs are formed.
    QList<const CDrawObj*> objects;
    for (const CDrawObj* o : page.m_listObjects) {
        const auto* seal = dynamic_cast<const CDrawSealObj*>(o);
        if (!(seal && seal->m_typemask == 3))
            objects << o;
    }
    QStringList found;
    // Each unordered pair is tested once, since j starts after i. QRect::intersects needs a shared
    // area, so rectangles that only touch pass: a at x 0 with width 100 covers columns 0 to 99,
    // and b starting at x 100 does not meet it.
    for (int i = 0; i < objects.size(); ++i) {
        const QRect a(objects[i]->m_xoffset, objects[i]->m_yoffset, objects[i]->m_wi, objects[i]->m_hei);
        for (int j = i + 1; j < objects.size(); ++j) {
            const QRect b(objects[j]->m_xoffset, objects[j]->m_yoffset, objects[j]->m_wi, objects[j]->m_hei);
            if (a.intersects(b))
                found << QString::fromStdString(describe(objects[i]) + " and " + describe(objects[j]));
        }
    }
    // An empty string means no overlap, which is what the callers compare against.
    return found.join(QLatin1Char('\n')).toStdString();
}

// Every object of the page inside it.
std::string outside(const CPageObj& page)
{
    QStringList found;
    // Lists every object whose rectangle does not lie wholly within the page's 0..wi by 0..hei
    // bounds; an empty result means all objects are inside.
    const QRect bounds(0, 0, page.m_wi, page.m_hei);
    for (const CDrawObj* o : page.m_listObjects) {
        if (!bounds.contains(QRect(o->m_xoffset, o->m_yoffset, o->m_wi, o->m_hei)))
            found << QString::fromStdString(describe(o));
    }
    return found.join(QLatin1Char('\n')).toStdString();
}

} // namespace

// What the user sees of the sample library has nothing lying on anything else: the products' pages,
// every library page, and every library page as the builders and the template panel give it on a
// page of a product, with the product's decorations on top.
TEST_F(GeneratedLibrary, NoTwoObjectsOfAPageOverlap)
{
    // The library pages by size tag.
    QMultiMap<QString, QString> pagesOfSize;
    // Each library page is checked on its own and then filed under its size tag, so that the
    // product pages below can find the templates that fit them.
    for (const QString& name : childNames(theApp.m_xmlContent, QStringLiteral("page"))) {
        CPageObj page;
        page.m_strPageFile = name;
        ASSERT_TRUE(LoadPageLibraryFile(page)) << name.toStdString();
        SCOPED_TRACE(name.toStdString() + " " + page.m_name.toStdString());
        EXPECT_EQ(overlaps(page), "");
        EXPECT_EQ(outside(page), "");
        pagesOfSize.insert(page.m_sizeinfotag, name);
        page.DeleteAllObjects();
    }

    for (const SampleProduct& product : SampleProducts()) {
        SCOPED_TRACE(product.tag.toStdString());
        ProductDesign loaded(product.tag);
        ASSERT_TRUE(loaded.ok) << product.tag.toStdString() << ": " << loaded.error.toStdString();
        CAlbumObj& album = loaded.album;
        for (const CPageObj* base : album.m_listPages) {
            SCOPED_TRACE(base->m_name.toStdString());
            EXPECT_EQ(overlaps(*base), "");
            EXPECT_EQ(outside(*base), "");
            // Each library page of the base page's size on it.
            const QStringList names = pagesOfSize.values(base->m_sizeinfotag);
            EXPECT_FALSE(names.isEmpty());
            for (const QString& name : names) {
                CPageObj page;
                page.m_strPageFile = name;
                ASSERT_TRUE(LoadPageLibraryFile(page));
                SCOPED_TRACE(name.toStdString() + " " + page.m_name.toStdString());
                ASSERT_TRUE(FitTemplatePage(page, *base, QStringLiteral("1")));
                EXPECT_EQ(overlaps(page), "");
                page.DeleteAllObjects();
            }
        }
        album.DeleteAll();
    }
}
