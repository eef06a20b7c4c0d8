#include <QDir>
#include <QFile>
#include <QImageReader>
#include <gtest/gtest.h>

#include "app/talvorapp.h"
#include "catalogue.h"
#include "document/albumobj.h"
#include "document/designfile.h"
#include "document/designobj.h"
#include "document/pageobj.h"
#include "librarygenerator.h"
#include "objects/drawfontobj.h"
#include "objects/drawpatternobj.h"
#include "objects/drawsealobj.h"
#include "objects/drawtextobj.h"
#include "objects/materialimages.h"
#include "support/fakecanvas.h"
#include "support/testsupport.h"

namespace {

class GeneratedLibrary : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_install = new TempInstall;
        const QString cwd = QDir::currentPath();
        QString error;
        s_ok = GenerateLibrary(s_install->root(), &error);
        s_error = error;
        QDir::setCurrent(cwd);
        theApp.LoadContentXml();
    }
    static void TearDownTestSuite()
    {
        delete s_install;
        s_install = nullptr;
    }
    static TempInstall* s_install;
    static bool s_ok;
    static QString s_error;
};
TempInstall* GeneratedLibrary::s_install = nullptr;
bool GeneratedLibrary::s_ok = false;
QString GeneratedLibrary::s_error;

QStringList childNames(XmlDoc& xml, const QString& section)
{
    QStringList names;
    xml.ResetPos();
    xml.FindElem(QStringLiteral("root"));
    xml.IntoElem();
    if (!xml.FindElem(section))
        return {QStringLiteral("<missing>")};
    xml.IntoElem();
    while (xml.FindElem())
        names << xml.GetTagName();
    return names;
}

} // namespace

TEST_F(GeneratedLibrary, Succeeds)
{
    EXPECT_TRUE(s_ok) << s_error.toStdString();
}

TEST_F(GeneratedLibrary, CatalogueHasEverySection)
{
    XmlDoc& xml = theApp.m_xmlContent;
    ASSERT_TRUE(xml.IsWellFormed());
    for (const char* kind : {"back", "border", "mask", "tseal", "seal", "month", "year", "monthback"}) {
        const QStringList parts = childNames(xml, QString::fromLatin1(kind));
        EXPECT_TRUE(parts.contains(QStringLiteral("leibie"))) << kind;
        EXPECT_TRUE(parts.contains(QStringLiteral("item"))) << kind;
    }
    for (const char* section : {"sizeinfo", "leibie_sizeinfo", "template", "leibie_product", "product", "tpttype", "page"})
        EXPECT_NE(childNames(xml, QString::fromLatin1(section)), QStringList({"<missing>"})) << section;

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
    EXPECT_TRUE(QDir(s_install->path(QStringLiteral("photo2"))).exists());
    const QSize v = QImageReader(s_install->path(QStringLiteral("photo/v.jpg"))).size();
    EXPECT_LT(v.width(), v.height()); // the portrait placeholder
    const QSize h = QImageReader(s_install->path(QStringLiteral("photo/h.jpg"))).size();
    EXPECT_GT(h.width(), h.height());
    EXPECT_FALSE(QDir(s_install->path(QStringLiteral("sample"))).entryList(QDir::Files).isEmpty());
}

TEST_F(GeneratedLibrary, ProductsReadBackWithTheirSizes)
{
    for (const SampleProduct& product : SampleProducts()) {
        CDesignObj design;
        CAlbumObj album;
        design.m_pAlbum = &album;
        QString error;
        ASSERT_TRUE(LoadDesignFile(s_install->path(QStringLiteral("product/") + product.tag + QStringLiteral(".lkks")),
                                   design, &error))
            << product.tag.toStdString() << ": " << error.toStdString();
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

namespace {

QList<MaterialItem> catalogueItems(const QString& kind)
{
    QList<MaterialItem> items;
    XmlDoc& xml = theApp.m_xmlContent;
    xml.ResetPos();
    xml.FindElem(QStringLiteral("root"));
    xml.IntoElem();
    if (!xml.FindElem(kind))
        return items;
    xml.IntoElem();
    if (!xml.FindElem(QStringLiteral("item")))
        return items;
    xml.IntoElem();
    while (xml.FindElem())
        items.append({xml.GetTagName(), xml.GetAttrib(QStringLiteral("m_leibie")), xml.GetAttrib(QStringLiteral("m_extname"))});
    return items;
}

} // namespace

TEST_F(GeneratedLibrary, DecorationMaterialSetsAreComplete)
{
    const struct {
        const char* kind;
        const char* folder;
        bool alpha; // shown on the canvas only when the preview keeps 32 bits
    } kinds[] = {{"back", "back", false}, {"seal", "seal", true},     {"month", "months", true},
                 {"year", "years", true}, {"monthback", "monthsback", true}, {"tseal", "font", true}};
    for (const auto& k : kinds) {
        const QList<MaterialItem> items = catalogueItems(QString::fromLatin1(k.kind));
        EXPECT_FALSE(items.isEmpty()) << k.kind;
        for (const MaterialItem& item : items) {
            const QString m = s_install->path(QString::fromLatin1(k.folder) + QLatin1Char('/') + item.name + QStringLiteral(".lkk"));
            QString ext;
            ASSERT_TRUE(material::ReadMaterialFile(m, &ext)) << m.toStdString();
            if (QLatin1String(k.kind) == QLatin1String("back")) {
                EXPECT_EQ(item.extname, ext) << m.toStdString();
            }
            Image thumb, preview, full;
            ASSERT_TRUE(thumb.Load(m + QStringLiteral(".t") + ext)) << m.toStdString();
            ASSERT_TRUE(preview.Load(m + QStringLiteral(".s") + ext)) << m.toStdString();
            ASSERT_TRUE(full.Load(m + ext)) << m.toStdString();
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
    EXPECT_EQ(catalogueItems(QStringLiteral("month")).size(), 12);
}

TEST_F(GeneratedLibrary, TexturesIncludeTheDefaultOfNewTexts)
{
    CDrawTextObj text; // names "1.ll" in the pattern folder
    const QStringList textures = QDir(s_install->path(QStringLiteral("pattern"))).entryList({QStringLiteral("*.lk")});
    EXPECT_GE(textures.size(), 2);
    for (const QString& name : textures + QStringList{QStringLiteral("1.ll")}) {
        CDrawPatternObj pattern;
        pattern.LoadMaterialFile(theApp.GetPatternFolder() + name);
        EXPECT_TRUE(pattern.m_imgThumb.IsValid()) << name.toStdString();
        EXPECT_TRUE(pattern.m_imgPreview.IsValid()) << name.toStdString();
        pattern.LoadFullImage(theApp.GetPatternFolder() + name);
        EXPECT_TRUE(pattern.m_imgFull.IsValid()) << name.toStdString();
    }
    CDrawPatternObj fallback;
    fallback.LoadMaterialFile(text.m_patternpath);
    EXPECT_TRUE(fallback.m_imgPreview.IsValid());
}

TEST_F(GeneratedLibrary, ProductPagesCarryDecorationsThatLoad)
{
    FakeCanvas canvas(0.1f);
    for (const SampleProduct& product : SampleProducts()) {
        CDesignObj design;
        CAlbumObj album;
        design.m_pAlbum = &album;
        ASSERT_TRUE(LoadDesignFile(s_install->path(QStringLiteral("product/") + product.tag + QStringLiteral(".lkks")), design));
        const bool calendar = product.tag == QLatin1String("tl2115");
        for (CPageObj* page : album.m_listPages) {
            canvas.m_pPage = page;
            page->LoadResources();
            int texts = 0, arts = 0, months = 0, years = 0;
            for (CDrawObj* o : page->m_listObjects) {
                if (auto* t = dynamic_cast<CDrawTextObj*>(o)) {
                    ++texts;
                    EXPECT_GT(t->m_layer.m_image.Width(), 1) << t->m_font.toStdString(); // the face is installed
                } else if (auto* f = dynamic_cast<CDrawFontObj*>(o)) {
                    ++arts;
                    EXPECT_TRUE(f->m_imgPreview.IsValid()) << f->m_strFilePath.toStdString();
                } else if (auto* s = dynamic_cast<CDrawSealObj*>(o)) {
                    EXPECT_TRUE(s->m_imgPreview.IsValid()) << s->m_strFilePath.toStdString();
                    months += s->m_typemask == 1;
                    years += s->m_typemask == 2;
                }
            }
            if (calendar) {
                EXPECT_EQ(months, 1);
                EXPECT_EQ(years, 1);
            } else {
                EXPECT_GE(texts, 1);
                EXPECT_GE(arts, 1);
                EXPECT_TRUE(page->m_backObj.m_imgPreview.IsValid()) << page->m_backObj.m_strFilePath.toStdString();
            }
            page->FreeResources();
        }
        canvas.m_pPage = nullptr;
        album.DeleteAll();
    }
}
