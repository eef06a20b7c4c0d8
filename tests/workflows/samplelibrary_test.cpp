// The templates of the sample library: every size a product or a custom photo book uses offers
// template categories with templates that read back, list their pages in the page library, carry
// thumbnails, and hold enough pages to complete the largest page counts.
#include <QSet>
#include <gtest/gtest.h>

#include "catalogue.h"
#include "document/designobj.h"
#include "platform/archive.h"
#include "platform/lzmablock.h"
#include "workflows/applytemplate.h"
#include "workflows/designbuilder.h"
#include "workflows/newdesignresult.h"
#include "workflows/samplelibraryfixture.h"

namespace {

using namespace buildtest;

// Fixture that reads the catalogue's template and page sections into plain lists, so the tests can
// compare them with the template files on disk.
class SampleTemplates : public SampleLibrarySuite<> {
protected:
    // Template name -> (category, size) of the catalogue.
    struct TemplateEntry {
        QString tag;
        QString category;
        QString size;
    };
    // Walks every element of the template section; the tag is the template's catalogue name. If
    // the section cannot be entered, the list is empty and the tests looping over it check
    // nothing.
    static QList<TemplateEntry> Templates()
    {
        QList<TemplateEntry> list;
        if (!theApp.EnterContentSection(QStringLiteral("template")))
            return list;
        XmlDoc& xml = theApp.m_xmlContent;
        while (xml.FindElem())
            list.append({xml.GetTagName(), xml.GetAttrib(QStringLiteral("m_leibie")),
                         xml.GetAttrib(QStringLiteral("sizeinfo"))});
        return list;
    }
    // One entry of the page library: the page file's name (the element tag), its size tag, the
    // template it belongs to and its page type.
    struct PageEntry {
        QString file;
        QString size;
        QString templateName;
        QString type;
    };
    // Same walk as Templates(), over the page section.
    static QList<PageEntry> Pages()
    {
        QList<PageEntry> list;
        if (!theApp.EnterContentSection(QStringLiteral("page")))
            return list;
        XmlDoc& xml = theApp.m_xmlContent;
        while (xml.FindElem())
            list.append({xml.GetTagName(), xml.GetAttrib(QStringLiteral("sizeinfo")),
                         xml.GetAttrib(QStringLiteral("template")),
                         xml.GetAttrib(QStringLiteral("m_pagetype"))});
        return list;
    }
};

// For each sample size, every category whose sizeinfo names that size must offer templates: at
// least one for a cover size and two for any other. Each size must also have at least one such
// category.
TEST_F(SampleTemplates, EverySizeOffersCategoriesWithTwoTemplatesOrCovers)
{
    const QList<TemplateEntry> templates = Templates();
    const QList<QPair<QString, QString>> categories =
        CatalogueChildren(QStringLiteral("leibie_sizeinfo"), QStringLiteral("sizeinfo"));
    for (const SampleSize& size : SampleSizes()) {
        SCOPED_TRACE(size.tag.toStdString());
        int offered = 0;
        for (const auto& entry : categories) {
            const QString& category = entry.first;
            if (entry.second != size.tag)
                continue;
            // A template counts only when its category and size attributes match and its name lies
            // in the category's folder, as in "category\name.lkm".
            const auto count = std::count_if(templates.begin(), templates.end(), [&](const TemplateEntry& t) {
                return t.category == category && t.size == size.tag &&
                       t.tag.startsWith(category + QLatin1Char('\\'));
            });
            EXPECT_GE(count, size.type == QLatin1String("albumcover") ? 1 : 2) << category.toStdString();
            ++offered;
        }
        EXPECT_GE(offered, 1);
    }
}

TEST_F(SampleTemplates, TemplatesReadBackWithTheirPagesAndThumbnails)
{
    const QList<PageEntry> pages = Pages();
    for (const TemplateEntry& t : Templates()) {
        SCOPED_TRACE(t.tag.toStdString());
        // The catalogue name is a path relative to the template folder, so joining the two gives
        // the file to load.
        const QString path = fspath::toFs(theApp.GetTemplateFolder() + t.tag);
        CAlbumObj album;
        QString error;
        ASSERT_TRUE(LoadTemplateFile(path, album, &error)) << error.toStdString();
        EXPECT_EQ(album.m_filename, t.tag);
        ASSERT_FALSE(album.m_listPages.isEmpty());
        // The album's thumbnail is its first page's, 200 on the longer side; the wizard shows it.
        EXPECT_EQ(std::max(album.m_imgThumb.Width(), album.m_imgThumb.Height()), 200);
        const SampleSize* size = FindSampleSize(t.size);
        ASSERT_TRUE(size);
        for (const CPageObj* page : album.m_listPages) {
            EXPECT_GT(page->m_wi, 0);
            EXPECT_GT(page->m_hei, 0);
            // Each page's list thumbnail is 100 on its longer side, half the album thumbnail's
            // 200.
            EXPECT_EQ(std::max(page->m_imgListThumb.Width(), page->m_imgListThumb.Height()), 100);
            EXPECT_GE(page->CountPhotos(), 1);
            // Each page must be found in the page library by its file name, and that entry must
            // name this template and the page's own type.
            const auto entry = std::find_if(pages.begin(), pages.end(), [&](const PageEntry& e) {
                return e.file == page->m_strPageFile;
            });
            ASSERT_NE(entry, pages.end());
            EXPECT_EQ(entry->templateName, t.tag);
            EXPECT_EQ(entry->type, page->m_pagetypetag);
            if (page->m_pagetypetag == QLatin1String("albumcover")) {
                // Covers are listed under their own size, where the template panel looks for them.
                const SampleSize* cover = FindSampleSize(entry->size);
                ASSERT_TRUE(cover);
                EXPECT_EQ(cover->type, QStringLiteral("albumcover"));
                EXPECT_EQ(QSize(page->m_wi, page->m_hei), QSize(cover->wi, cover->hei));
            } else {
                EXPECT_EQ(entry->size, t.size);
                EXPECT_EQ(QSize(page->m_wi, page->m_hei), QSize(size->wi, size->hei));
            }
        }
        // Clears the loaded pages before the next template is read into a fresh album.
        album.DeleteAllPages();
    }
}

// The last template of a category has no later templates: all templates of the category complete
// it, up to an album of 12 pages and a photo book of 40 (19 spreads).
TEST_F(SampleTemplates, LastTemplateOfACategoryCompletesTheLargestPageCounts)
{
    // A catalogue build and the number of inner pages it must produce: 12 for the album, and 19
    // for the 40-page photo book.
    struct Case {
        SampleBuild build;
        int inner;
    };
    for (const Case& c : {Case{{"xc3024", "album", "xc3024d", "c3024b", "12"}, 12},
                          Case{{"pb2020", "photobook", "pb2020d", "c2020a", "40"}, 19}}) {
        SCOPED_TRACE(c.build.category);
        CNewDesignRequest r = c.build.Request();
        // With nth = 1, SampleTemplate skips the first match (nth-- == 0 fails once) and returns
        // the second template of this size and category in catalogue order, not the one
        // CatalogueRequest picked.
        r.strTemplatePath = SampleTemplate(r.strSizeInfoTag, r.strTemplateCategory, 1);
        ASSERT_FALSE(r.strTemplatePath.isEmpty());
        CDesignBuilder builder(std::move(r));
        auto result = builder.Build();
        ASSERT_TRUE(result->Succeeded());
        // One cover plus the inner pages: 1 + 12 = 13 pages for the album and 1 + 19 = 20 for the
        // photo book.
        EXPECT_EQ(result->m_pAlbum->m_listPages.size(), 1 + c.inner);
    }
}

// Every sample product's design must load. Only albums and photo books are further checked, for
// exactly a cover followed by one inner page.
TEST_F(SampleTemplates, AlbumAndPhotoBookProductsAreACoverAndOneInnerPage)
{
    for (const SampleProduct& product : SampleProducts()) {
        SCOPED_TRACE(product.tag.toStdString());
        ProductDesign loaded(product.tag);
        ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
        CAlbumObj& album = loaded.album;
        if (product.kind == QLatin1String("album") || product.kind == QLatin1String("photobook")) {
            ASSERT_EQ(album.m_listPages.size(), 2);
            EXPECT_EQ(album.m_listPages[0]->m_pagetypetag, QStringLiteral("albumcover"));
            EXPECT_EQ(album.m_listPages[1]->m_pagetypetag, QStringLiteral("albumpage"));
        }
        album.DeleteAllPages();
    }
}

} // namespace
