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
