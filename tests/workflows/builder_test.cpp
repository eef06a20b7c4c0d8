// The design builders without windows: catalogue and custom-size builds on the sample library,
// template application with page completion, and the failures that must leave nothing behind.
#include <QBuffer>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <gtest/gtest.h>

#include "document/designobj.h"
#include "objects/drawfontobj.h"
#include "objects/drawsealobj.h"
#include "objects/drawtextobj.h"
#include "platform/archive.h"
#include "platform/lzmablock.h"
#include "workflows/applytemplate.h"
#include "workflows/designbuilder.h"
#include "workflows/newdesignresult.h"
#include "workflows/samplelibraryfixture.h"

namespace {

using namespace buildtest;

// One copy of the sample library for the suite: the tests add templates only under categories of
// their own and files under new names.
class BuilderTest : public SampleLibrarySuite<> {
protected:
    std::unique_ptr<CNewDesignResult> Build(CNewDesignRequest request)
    {
        CDesignBuilder builder(std::move(request));
        return builder.Build();
    }
    QString PhotoFolder() const { return s_install->path(QStringLiteral("photos")); }

    ScriptedPrompts m_prompts;
};

QStringList names(const QList<CPageObj*>& pages)
{
    QStringList list;
    for (const CPageObj* p : pages)
        list << p->m_name;
    return list;
}

QStringList numbered(int from, int to, const QString& suffix = QString())
{
    QStringList list;
    for (int i = from; i <= to; ++i)
        list << QString::number(i) + suffix;
    return list;
}

// What reaches the design for each sample product, merge off.
TEST_F(BuilderTest, CatalogueBuildOfEachSampleProduct)
{
    struct Case {
        SampleBuild build;
        QStringList pages;
        int innerWidth;
        int innerHeight;
    };
    const QList<Case> cases = {
        {{"xc3024", "album", "xc3024d", "c3024a", "10"}, QStringList{"F"} + numbered(1, 10), 6000, 2400},
        {{"xc3024", "album", "xc3024d", "c3024b", "8"}, QStringList{"F"} + numbered(1, 8), 6000, 2400},
        // Photo books of double pages: 20 pages are 9 spreads, 40 pages 19 (the library completes them).
        {{"pb2020", "photobook", "pb2020d", "c2020a", "20"}, QStringList{"F"} + numbered(1, 9), 4000, 2000},
        {{"pb2020", "photobook", "pb2020d", "c2020b", "40"}, QStringList{"F"} + numbered(1, 19), 4000, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.build.product) + " " + c.build.count);
        auto result = Build(c.build.Request());
        ASSERT_TRUE(result->Succeeded()) << result->m_error->text().toStdString();
        ASSERT_TRUE(result->m_pAlbum && result->m_pDesign);
        EXPECT_EQ(result->m_pDesign->m_pAlbum, result->m_pAlbum);
        EXPECT_EQ(result->m_pDesign->m_dsgtypetag, QString::fromLatin1(c.build.kind));
        EXPECT_EQ(result->m_pAlbum->m_strSizeInfoTag, QString::fromLatin1(c.build.size));
        EXPECT_EQ(result->m_pAlbum->m_strTemplateCategory, QString::fromLatin1(c.build.category));
        const QList<CPageObj*>& pages = result->m_pAlbum->m_listPages;
        EXPECT_EQ(names(pages), c.pages);
        EXPECT_EQ(pages.first()->m_pagetypetag, QStringLiteral("albumcover"));
        for (const CPageObj* page : pages.mid(1)) {
            EXPECT_EQ(page->m_wi, c.innerWidth);
            EXPECT_EQ(page->m_hei, c.innerHeight);
            EXPECT_EQ(page->m_pagetypetag, QStringLiteral("albumpage"));
            // The product's cut lines, and its mark on top, copied from the product page.
            EXPECT_EQ(page->m_cutline_l, 30);
            ASSERT_FALSE(page->m_listObjects.isEmpty());
            EXPECT_TRUE(page->m_listObjects.last()->IsKindOf(RUNTIME_CLASS(CDrawSealObj)));
            EXPECT_EQ(page->m_listObjects.last()->m_bFromProduct, 1);
        }
        for (const CPageObj* page : pages) {
            EXPECT_EQ(page->m_bFillPhotos, 0);
            EXPECT_TRUE(page->m_imgListThumb.IsValid()); // rendered once, for the page list
        }
        EXPECT_TRUE(result->m_pAlbum->m_imgThumb.IsValid());
    }
}

// A kind without templates keeps the product's pages; the template is never opened.
TEST_F(BuilderTest, KindsWithoutTemplatesNeverOpenTheTemplate)
{
    for (const char* kind : {"calendar", "poker", "mug"}) {
        SCOPED_TRACE(kind);
        CNewDesignRequest r =
            CatalogueRequest(QStringLiteral("tl2115"), QString::fromLatin1(kind), QStringLiteral("tl2115s"),
                             QStringLiteral("c2115a"), QString());
        r.strTemplatePath = QStringLiteral("nowhere\\missing.lkm");
        auto result = Build(r);
        ASSERT_TRUE(result->Succeeded()) << result->m_error->text().toStdString();
        const QList<CPageObj*>& pages = result->m_pAlbum->m_listPages;
        ASSERT_EQ(pages.size(), 12);
        EXPECT_EQ(pages.first()->m_name, QStringLiteral("第1页"));
        EXPECT_EQ(pages.last()->m_name, QStringLiteral("第12页"));
        // The product's decorations (a calendar's month background, month and year) are marked as
        // the product's, so that changing a page's template keeps them; its photos are not.
        for (const CPageObj* page : pages) {
            int months = 0;
            for (const CDrawObj* o : page->m_listObjects) {
                SCOPED_TRACE(o->GetRuntimeClass()->m_lpszClassName);
                EXPECT_EQ(o->m_bFromProduct, o->IsPhotoObject() ? 0 : 1);
                const auto* seal = dynamic_cast<const CDrawSealObj*>(o);
                months += seal && seal->m_typemask == 1 ? 1 : 0;
            }
            EXPECT_EQ(months, 1);
        }
    }
    EXPECT_TRUE(m_prompts.messages.isEmpty());
}

TEST_F(BuilderTest, MergeAppendsTheFittedPagesNamedAfterTheBuild)
{
    CNewDesignRequest r =
        CatalogueRequest(QStringLiteral("xc3024"), QStringLiteral("album"), QStringLiteral("xc3024d"),
                         QStringLiteral("c3024a"), QStringLiteral("8"));
    r.bMerge = true;
    auto result = Build(r);
    ASSERT_TRUE(result->Succeeded());
    const QString build = result->m_strBuildName;
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^LL[0-9A-Fa-f]{32}$")).match(build).hasMatch())
        << build.toStdString();
    EXPECT_EQ(names(result->m_listNewPages),
              QStringList{QStringLiteral("F_") + build} + numbered(1, 8, QLatin1Char('_') + build));
    // The base design is only the source of pages: its own pages stay with it.
    ASSERT_TRUE(result->m_pAlbum);
    for (const CPageObj* page : result->m_listNewPages) {
        EXPECT_FALSE(result->m_pAlbum->m_listPages.contains(const_cast<CPageObj*>(page)));
        EXPECT_EQ(page->m_bFillPhotos, 0);
    }
}

TEST_F(BuilderTest, MergeOfAKindWithoutTemplatesAddsNoPage)
{
    CNewDesignRequest r = CatalogueRequest(QStringLiteral("tl2115"), QStringLiteral("calendar"),
                                           QStringLiteral("tl2115s"), QStringLiteral("c2115a"), QString());
    r.bMerge = true;
    r.listLandscape = {PhotoRecord(WritePhoto(PhotoFolder(), QStringLiteral("l.jpg"), 120, 80), 1.5f)};
    auto result = Build(r);
    ASSERT_TRUE(result->Succeeded());
    EXPECT_TRUE(result->m_listNewPages.isEmpty());
    ASSERT_EQ(result->m_listPhotos.size(), 1); // the photo still joins the open album's pool
    EXPECT_EQ(result->m_listPhotos.first()->m_nUseCount, 0);
}

TEST(PageLimitTest, ByKindCountAndSizeType)
{
    struct Case {
        const char* kind;
        int n;
        const char* type;
        int limit;
    };
    const Case cases[] = {
        {"album", 10, "double", 10},
        {"album", 10, "", 10},
        {"album", 0, "double", 0},
        {"photobook", 20, "double", 9},
        {"photobook", 21, "double", 9},
        {"photobook", 20, "single", 19},
        {"photobook", 2, "double", 0},
        {"photobook", 20, "albumcover", kNoPageLimit},
        {"photobook", 20, "", kNoPageLimit},
        {"poker", 20, "double", kNoPageLimit},
        {"calendar", 12, "single", kNoPageLimit},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PageLimit(QString::fromLatin1(c.kind), c.n, QString::fromLatin1(c.type)), c.limit)
            << c.kind << " " << c.n << " " << c.type;
}

TEST(PageCountValueTest, CLibraryDecimalConversion)
{
    EXPECT_EQ(PageCountValue(QStringLiteral("12")), 12);
    EXPECT_EQ(PageCountValue(QStringLiteral(" 16")), 16);
    EXPECT_EQ(PageCountValue(QStringLiteral("20页")), 20);
    EXPECT_EQ(PageCountValue(QStringLiteral("abc")), 0);
    EXPECT_EQ(PageCountValue(QString()), 0);
    EXPECT_EQ(PageCountValue(QStringLiteral("-4")), -4);
}

TEST_F(BuilderTest, SizeTypeOfTheCatalogue)
{
    EXPECT_EQ(CatalogueSizeType(QStringLiteral("pb2020d")), QStringLiteral("double"));
    EXPECT_EQ(CatalogueSizeType(QStringLiteral("pb2020s")), QStringLiteral("single"));
    // A size the catalogue does not know counts as double; an empty tag takes the first entry.
    EXPECT_EQ(CatalogueSizeType(QStringLiteral("unknown")), QStringLiteral("double"));
    EXPECT_EQ(CatalogueSizeType(QString()),
              CatalogueChildren(QStringLiteral("sizeinfo"), QStringLiteral("m_type")).first().second);
}

// The album of a photo book of single pages takes count - 1 inner pages.
TEST_F(BuilderTest, PhotoBookOfSinglePagesTakesOneLessThanTheCount)
{
    const QString tpl =
        WriteTestTemplate(TestCategory(), QStringLiteral("pb2020s"), InnerPages(30, 2000, 2000));
    const CNewDesignRequest r = CustomRequest(QStringLiteral("photobook"), QStringLiteral("pb2020s"), tpl,
                                              QStringLiteral("20"), {4150, 2000}, {2000, 2000});
    auto result = Build(r);
    ASSERT_TRUE(result->Succeeded());
    // No template cover: the base cover stays, named as the builder named it.
    EXPECT_EQ(names(result->m_pAlbum->m_listPages), QStringList{QStringLiteral("1")} + numbered(1, 19));
}

class TemplateApplicationTest : public BuilderTest {
protected:
    std::unique_ptr<CNewDesignResult> BuildAlbum(const QString& templatePath, const QString& count)
    {
        CNewDesignRequest r = CatalogueRequest(QStringLiteral("xc3024"), QStringLiteral("album"),
                                               QStringLiteral("xc3024d"), TestCategory(), count);
        r.strTemplatePath = templatePath;
        return Build(r);
    }
    static QStringList pageFiles(const QList<CPageObj*>& pages)
    {
        QStringList files;
        for (const CPageObj* p : pages)
            files << p->m_strPageFile;
        return files;
    }
};

TEST_F(TemplateApplicationTest, MoreTemplatePagesThanTheCountStayBehind)
{
    QStringList files;
    const QString tpl =
        WriteTestTemplate(TestCategory(), QStringLiteral("xc3024d"), InnerPages(12), {}, &files);
    auto result = BuildAlbum(tpl, QStringLiteral("10"));
    ASSERT_TRUE(result->Succeeded());
    const QList<CPageObj*>& pages = result->m_pAlbum->m_listPages;
    // The template has no cover: the product's stays first.
    EXPECT_EQ(names(pages), QStringList{QStringLiteral("封面")} + numbered(1, 10));
    EXPECT_EQ(pageFiles(pages.mid(1)), files.mid(0, 10));
}

// Six pages of the chosen template, then the library pages of the later templates of its
// category: three from the first, one from the second, and the completion stops at once.
TEST_F(TemplateApplicationTest, CompletionTakesTheLaterTemplatesOfTheCategoryInOrder)
{
    QStringList a, b, c, other;
    const QString tplA = WriteTestTemplate(TestCategory(), QStringLiteral("xc3024d"), InnerPages(6), {}, &a);
    WriteTestTemplate(TestCategory() + QStringLiteral("_other"), QStringLiteral("xc3024d"), InnerPages(3), {},
                      &other);
    WriteTestTemplate(TestCategory(), QStringLiteral("xc3024d"), InnerPages(2), InnerPages(1), &b);
    WriteTestTemplate(TestCategory(), QStringLiteral("xc3024d"), InnerPages(3), {}, &c);
    auto result = BuildAlbum(tplA, QStringLiteral("10"));
    ASSERT_TRUE(result->Succeeded());
    const QList<CPageObj*>& pages = result->m_pAlbum->m_listPages;
    EXPECT_EQ(names(pages), QStringList{QStringLiteral("封面")} + numbered(1, 10));
    EXPECT_EQ(pageFiles(pages.mid(1)), a + b + c.mid(0, 1));
}

// When the later templates run out, every template of the category is used again, the chosen one
// first; with still too few pages the design simply has fewer.
TEST_F(TemplateApplicationTest, CompletionFallsBackToAllTemplatesOfTheCategory)
{
    QStringList a, b;
    WriteTestTemplate(TestCategory(), QStringLiteral("xc3024d"), InnerPages(1), {}, &a);
    const QString tplB = WriteTestTemplate(TestCategory(), QStringLiteral("xc3024d"), InnerPages(2), {}, &b);
    auto result = BuildAlbum(tplB, QStringLiteral("12"));
    ASSERT_TRUE(result->Succeeded());
    const QList<CPageObj*>& pages = result->m_pAlbum->m_listPages;
    // B's own two, then pass B: A's page and B's two again.
    EXPECT_EQ(pageFiles(pages.mid(1)), b + a + b);
    EXPECT_EQ(names(pages), QStringList{QStringLiteral("封面")} + numbered(1, 5));
}

TEST_F(TemplateApplicationTest, PageCountThatIsNoNumberTakesOnePage)
{
    const QString tpl = WriteTestTemplate(TestCategory(), QStringLiteral("xc3024d"), InnerPages(4));
    auto result = BuildAlbum(tpl, QStringLiteral("abc"));
    ASSERT_TRUE(result->Succeeded());
    EXPECT_EQ(names(result->m_pAlbum->m_listPages),
              (QStringList{QStringLiteral("封面"), QStringLiteral("1")}));
}

TEST_F(TemplateApplicationTest, LibraryPageThatDoesNotOpenStaysAsABlankUncountedPage)
{
    QStringList a, b;
    const QString tplA = WriteTestTemplate(TestCategory(), QStringLiteral("xc3024d"), InnerPages(1), {}, &a);
    WriteTestTemplate(TestCategory(), QStringLiteral("xc3024d"), InnerPages(2), {}, &b);
    QFile::remove(fspath::toFs(theApp.GetPageFolder() + b.first()));
    auto result = BuildAlbum(tplA, QStringLiteral("3"));
    ASSERT_TRUE(result->Succeeded());
    const QList<CPageObj*>& pages = result->m_pAlbum->m_listPages;
    // "1" from A, a blank "aa" of the inner size where B's first page was, "2" from B's second;
    // the blank page counts when pages are moved, so the limit of 3 is reached there.
    EXPECT_EQ(names(pages), (QStringList{QStringLiteral("封面"), QStringLiteral("1"), QStringLiteral("aa"),
                                         QStringLiteral("2")}));
    EXPECT_EQ(pages[2]->m_wi, 6000);
    EXPECT_TRUE(pages[2]->m_listObjects.isEmpty());
}

TEST_F(TemplateApplicationTest, TemplateCoverReplacesTheProductCover)
{
    TestPage cover;
    cover.width = 3100;
    cover.height = 1200;
    cover.type = QStringLiteral("albumcover");
    cover.frames = {QRect(100, 100, 1000, 1000)};
    QStringList files;
    const QString tpl = WriteTestTemplate(TestCategory(), QStringLiteral("xc3024d"),
                                          QList<TestPage>{cover} + InnerPages(2), {}, &files);
    auto result = BuildAlbum(tpl, QStringLiteral("2"));
    ASSERT_TRUE(result->Succeeded());
    const QList<CPageObj*>& pages = result->m_pAlbum->m_listPages;
    ASSERT_EQ(names(pages), (QStringList{QStringLiteral("F"), QStringLiteral("1"), QStringLiteral("2")}));
    const CPageObj* f = pages.first();
    EXPECT_EQ(f->m_strPageFile, files.first());
    // The product cover's size, cut lines and spine (6200 x 2400, 30, 200): the template cover
    // doubled on both axes.
    EXPECT_EQ(f->m_wi, 6200);
    EXPECT_EQ(f->m_hei, 2400);
    EXPECT_EQ(f->m_cutline_b, 30);
    EXPECT_EQ(f->m_spine_wi, 200);
    const CDrawObj* frame = f->m_listObjects.first();
    EXPECT_EQ(frame->m_xoffset, 200);
    EXPECT_EQ(frame->m_wi, 2000);
}

TEST_F(TemplateApplicationTest, TemplatePageWithoutSizeIsRefused)
{
    TestPage flat;
    flat.height = 0;
    const QString tpl = WriteTestTemplate(TestCategory(), QStringLiteral("xc3024d"), QList<TestPage>{flat});
    auto result = BuildAlbum(tpl, QStringLiteral("8"));
    ASSERT_FALSE(result->Succeeded());
    EXPECT_TRUE(result->m_error->text().startsWith(QStringLiteral("模板页面的尺寸无效")))
        << result->m_error->text().toStdString();
}

TEST(FitTemplatePageTest, ScalesObjectsPhotosAndBackgroundAndCopiesTheDecorations)
{
    // A template page twice as wide as the base page: sx = 0.5, sy = 1.0.
    CPageObj t;
    t.m_wi = 4000;
    t.m_hei = 1000;
    auto* photo = new CDrawPhotoObj;
    photo->m_xoffset = 1000;
    photo->m_yoffset = 200;
    photo->m_wi = 1600;
    photo->m_hei = 600;
    photo->m_pxoffset = 900;
    photo->m_pyoffset = 100;
    photo->m_pwi = 1800;
    photo->m_phei = 800;
    photo->m_swi = 77;
    auto* text = new CDrawTextObj;
    text->m_xoffset = text->m_pxoffset = 333;
    text->m_wi = text->m_pwi = 401;
    text->m_hei = text->m_phei = 300;
    t.m_listObjects = {photo, text};
    t.m_backObj.m_wi = t.m_backObj.m_pwi = 4000;
    t.m_backObj.m_hei = t.m_backObj.m_phei = 1000;

    CPageObj p;
    p.m_wi = 2000;
    p.m_hei = 1000;
    p.m_cutline_l = 11;
    p.m_cutline_t = 12;
    p.m_cutline_r = 13;
    p.m_cutline_b = 14;
    p.m_spine_wi = 150;
    p.m_showcenterline = 0;
    auto* art = new CDrawFontObj;
    art->m_xoffset = 50;
    art->m_wi = 300;
    auto* baseText = new CDrawTextObj;
    baseText->m_text = QStringLiteral("产品");
    auto* basePhoto = new CDrawPhotoObj;
    auto* seal = new CDrawSealObj;
    p.m_listObjects = {art, baseText, basePhoto, seal};

    ASSERT_TRUE(FitTemplatePage(t, p, QStringLiteral("7")));
    EXPECT_EQ(t.m_name, QStringLiteral("7"));
    EXPECT_EQ(t.m_wi, 2000);
    EXPECT_EQ(t.m_hei, 1000);
    EXPECT_EQ((QList<int>{t.m_cutline_l, t.m_cutline_t, t.m_cutline_r, t.m_cutline_b, t.m_spine_wi,
                          t.m_showcenterline}),
              (QList<int>{11, 12, 13, 14, 150, 0}));
    // x and widths halve, y and heights stay; the photo rectangle keeps its size (the larger
    // factor is 1.0) while its left edge halves; the shown rectangle is not touched.
    EXPECT_EQ((QList<int>{photo->m_xoffset, photo->m_yoffset, photo->m_wi, photo->m_hei}),
              (QList<int>{500, 200, 800, 600}));
    EXPECT_EQ((QList<int>{photo->m_pxoffset, photo->m_pyoffset, photo->m_pwi, photo->m_phei}),
              (QList<int>{450, 100, 1800, 800}));
    EXPECT_EQ(photo->m_swi, 77);
    // Odd values truncate: 333 x 0.5 = 166, 401 x 0.5 = 200; other objects scale each axis.
    EXPECT_EQ((QList<int>{text->m_xoffset, text->m_pxoffset, text->m_wi, text->m_pwi, text->m_phei}),
              (QList<int>{166, 166, 200, 200, 300}));
    EXPECT_EQ((QList<int>{t.m_backObj.m_wi, t.m_backObj.m_pwi, t.m_backObj.m_hei}),
              (QList<int>{2000, 2000, 1000}));

    // The product's word-art, text and seal follow on top, in the product's order and at the
    // product's coordinates; its photo is not copied.
    ASSERT_EQ(t.m_listObjects.size(), 5);
    EXPECT_TRUE(t.m_listObjects[2]->IsKindOf(RUNTIME_CLASS(CDrawFontObj)));
    EXPECT_TRUE(t.m_listObjects[3]->IsKindOf(RUNTIME_CLASS(CDrawTextObj)));
    EXPECT_TRUE(t.m_listObjects[4]->IsKindOf(RUNTIME_CLASS(CDrawSealObj)));
    EXPECT_EQ(static_cast<CDrawTextObj*>(t.m_listObjects[3])->m_text, QStringLiteral("产品"));
    EXPECT_EQ(t.m_listObjects[2]->m_xoffset, 50);
    EXPECT_EQ(t.m_listObjects[2]->m_wi, 300);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(t.m_listObjects[i]->m_bFromProduct, i >= 2 ? 1 : 0);
    EXPECT_NE(t.m_listObjects[2], art);

    t.DeleteAllObjects();
    p.DeleteAllObjects();
}

TEST(FitTemplatePageTest, OneAndAHalfTimesTruncates)
{
    CPageObj t;
    t.m_wi = 2000;
    t.m_hei = 1000;
    auto* o = new CDrawSealObj;
    o->m_xoffset = 333;
    o->m_yoffset = 333;
    t.m_listObjects = {o};
    CPageObj p;
    p.m_wi = 3000;
    p.m_hei = 1500;
    ASSERT_TRUE(FitTemplatePage(t, p, QStringLiteral("1")));
    EXPECT_EQ(o->m_xoffset, 499);
    EXPECT_EQ(o->m_yoffset, 499);
    t.DeleteAllObjects();
}

TEST(FitTemplatePageTest, PageWithoutSizeIsLeftAlone)
{
    for (const QSize size : {QSize(0, 1000), QSize(1000, 0), QSize(-5, 10)}) {
        CPageObj t;
        t.m_wi = size.width();
        t.m_hei = size.height();
        CPageObj p;
        p.m_wi = 2000;
        p.m_hei = 1000;
        EXPECT_FALSE(FitTemplatePage(t, p, QStringLiteral("1")));
        EXPECT_EQ(t.m_wi, size.width());
        EXPECT_TRUE(t.m_name.isEmpty());
    }
}

// Custom sizes: the base design is a cover and an inner page of the typed sizes, bleeds and spine;
// the template's pages are fitted to them.
TEST_F(BuilderTest, CustomBuildTakesTheTypedSizes)
{
    struct Case {
        const char* kind;
        const char* size;
        const char* category;
        int spine;
    };
    for (const Case& c :
         {Case{"album", "xc3024d", "c3024a", 0}, Case{"photobook", "pb2020d", "c2020a", 150}}) {
        SCOPED_TRACE(c.kind);
        const QString size = QString::fromLatin1(c.size);
        const QString category = QString::fromLatin1(c.category);
        CNewDesignRequest r = CustomRequest(QString::fromLatin1(c.kind), size, SampleTemplate(size, category),
                                            QStringLiteral("16"), {3000, 3000}, {6000, 3000});
        r.strTemplateCategory = category;
        r.nCoverCutL = 31;
        r.nCoverCutT = 32;
        r.nCoverCutR = 33;
        r.nCoverCutB = 34;
        r.nInnerCutL = 21;
        r.nInnerCutB = 24;
        r.nSpineWidth = c.spine;
        auto result = Build(r);
        ASSERT_TRUE(result->Succeeded()) << result->m_error->text().toStdString();
        EXPECT_EQ(result->m_pDesign->m_dsgtypetag, r.strDesignKind);
        EXPECT_EQ(result->m_pDesign->m_sizeinfotag, r.strSizeInfoTag);
        EXPECT_TRUE(result->m_pDesign->m_name.isEmpty());
        const QList<CPageObj*>& pages = result->m_pAlbum->m_listPages;
        ASSERT_GE(pages.size(), 2);
        const CPageObj* cover = pages.first();
        EXPECT_EQ(cover->m_name, QStringLiteral("F"));
        EXPECT_EQ(cover->m_wi, 3000);
        EXPECT_EQ(cover->m_hei, 3000);
        EXPECT_EQ(
            (QList<int>{cover->m_cutline_l, cover->m_cutline_t, cover->m_cutline_r, cover->m_cutline_b}),
            (QList<int>{31, 32, 33, 34}));
        EXPECT_EQ(cover->m_spine_wi, c.spine);
        for (const CPageObj* page : pages.mid(1)) {
            EXPECT_EQ(page->m_wi, 6000);
            EXPECT_EQ(page->m_hei, 3000);
            EXPECT_EQ(page->m_cutline_l, 21);
            EXPECT_EQ(page->m_cutline_b, 24);
            EXPECT_EQ(page->m_spine_wi, 0);
        }
        const int expectedInner = QString::fromLatin1(c.kind) == QLatin1String("album") ? 16 : 7;
        EXPECT_EQ(pages.size(), 1 + expectedInner);
    }
}

// A custom cover narrower than the template's: 3000 units wide, the template's cover 6200 with two
// frames 2480 wide at 372 and 3348 on a background (as a cover of the sample library had them).
// Every product of a stored length and the factor is rounded to single precision before it is cut,
// so the background still reaches the cover's right edge and the frames keep their whole widths.
TEST_F(BuilderTest, CustomCoverNarrowerThanTheTemplateCoverIsCoveredToItsEdge)
{
    TestPage cover;
    cover.type = QStringLiteral("albumcover");
    cover.width = 6200;
    cover.height = 2400;
    cover.frames = {QRect(372, 240, 2480, 1920), QRect(3348, 240, 2480, 1920)};
    cover.back = QStringLiteral("sky.jpg");
    const QString tpl =
        WriteTestTemplate(TestCategory(), QStringLiteral("xc3024d"), QList<TestPage>{cover} + InnerPages(1));
    CNewDesignRequest r = CustomRequest(QStringLiteral("album"), QStringLiteral("xc3024d"), tpl,
                                        QStringLiteral("1"), {3000, 2400}, {6000, 2400});
    auto result = Build(r);
    ASSERT_TRUE(result->Succeeded()) << result->m_error->text().toStdString();
    CPageObj* built = result->m_pAlbum->m_listPages.first();
    ASSERT_EQ(built->m_name, QStringLiteral("F"));
    ASSERT_EQ(built->m_wi, 3000);
    EXPECT_FALSE(built->m_backObj.m_strFilePath.isEmpty());
    EXPECT_EQ((QList<int>{built->m_backObj.m_xoffset, built->m_backObj.m_wi, built->m_backObj.m_pwi}),
              (QList<int>{0, 3000, 3000}));
    QList<QList<int>> frames;
    for (const CDrawObj* o : built->m_listObjects) {
        if (o->IsPhotoObject())
            frames.append({o->m_xoffset, o->m_wi});
    }
    EXPECT_EQ(frames, (QList<QList<int>>{{180, 1200}, {1620, 1200}}));

    // On the canvas at zoom 1 the cover's last column is the background's, not the white under it.
    FakeCanvas canvas(1.0f);
    canvas.m_client = CRect(0, 0, 3100, 2500);
    canvas.m_pPage = built;
    built->m_ptOrigin = QPoint(0, 0);
    built->LoadResources();
    QImage shown(3100, 2500, QImage::Format_RGB32);
    {
        QPainter painter(&shown);
        built->Draw(painter, &canvas);
    }
    built->FreeResources();
    int white = 0;
    for (int y = 0; y < 2400; ++y)
        white += shown.pixel(2999, y) == 0xFFFFFFFFu ? 1 : 0;
    EXPECT_EQ(white, 0);
}

TEST_F(BuilderTest, CustomBaseDesignBeforeTheTemplate)
{
    // A template without pages of either type leaves the base pages as the builder made them.
    TestPage odd;
    odd.type = QStringLiteral("normal");
    odd.width = 1000;
    odd.height = 1000;
    const QString tpl = WriteTestTemplate(TestCategory(), QStringLiteral("xc3024d"), QList<TestPage>{odd});
    const CNewDesignRequest r = CustomRequest(QStringLiteral("album"), QStringLiteral("xc3024d"), tpl,
                                              QStringLiteral("0"), {6200, 2400}, {6000, 3000});
    auto result = Build(r);
    ASSERT_TRUE(result->Succeeded());
    const QList<CPageObj*>& pages = result->m_pAlbum->m_listPages;
    // The base cover stays ("1", the nearest cover size); the base inner page is replaced by what
    // the template holds, moved as it is.
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[0]->m_name, QStringLiteral("1"));
    EXPECT_EQ(pages[0]->m_pagetypetag, QStringLiteral("albumcover"));
    EXPECT_EQ(pages[0]->m_sizeinfotag, QStringLiteral("xc3024c"));
    EXPECT_EQ(pages[1]->m_pagetypetag, QStringLiteral("normal"));
    EXPECT_EQ(pages[1]->m_wi, 1000);
}

TEST_F(BuilderTest, CustomBuildOfAnotherKindIsRefused)
{
    CNewDesignRequest r;
    r.nMode = 2;
    r.strDesignKind = QStringLiteral("calendar");
    r.listPortrait = {PhotoRecord(QStringLiteral("/nowhere/p.jpg"), 0.5f)};
    auto result = Build(r);
    ASSERT_FALSE(result->Succeeded());
    EXPECT_EQ(result->m_error->text(), QStringLiteral("无法执行指定操作!"));
    EXPECT_EQ(result->m_listPhotos.size(), 1); // deleted with the result
}

TEST_F(BuilderTest, CustomMergeAddsOnlyTheFittedTemplatePages)
{
    CNewDesignRequest r = CustomRequest(QStringLiteral("album"), QStringLiteral("xc3024d"),
                                        SampleTemplate(QStringLiteral("xc3024d"), QStringLiteral("c3024a")),
                                        QStringLiteral("3"), {6200, 2400}, {6000, 2400});
    r.bMerge = true;
    r.strTemplateCategory = QStringLiteral("c3024a");
    auto result = Build(r);
    ASSERT_TRUE(result->Succeeded());
    const QString suffix = QLatin1Char('_') + result->m_strBuildName;
    EXPECT_EQ(names(result->m_listNewPages),
              QStringList{QStringLiteral("F") + suffix} + numbered(1, 3, suffix));
}

// Failures: one message each, nothing installed, the records go with the result.
TEST_F(BuilderTest, FilesThatCannotBeUsedStopTheBuild)
{
    auto writeFile = [&](const QString& rel, const QByteArray& bytes) { s_install->write(rel, bytes); };
    // A product file cut short, a template that is not an album, a foreign album.
    QFile product(s_install->path(QStringLiteral("product/xc3024.lkks")));
    ASSERT_TRUE(product.open(QIODevice::ReadOnly));
    const QByteArray productBytes = product.readAll();
    product.close();
    writeFile(QStringLiteral("product/cut.lkks"), productBytes.left(productBytes.size() / 3));
    writeFile(QStringLiteral("templet/failures/broken.lkm"), QByteArray("not an album at all", 19));
    {
        // A template whose album carries another program's origin tag.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        Archive ar(&buffer, Archive::Store);
        WriteImageBlock(ar, Image());
        ar.WriteString(QStringLiteral("OtherAlbm"));
        writeFile(QStringLiteral("templet/failures/foreign.lkm"), buffer.data());
    }
    {
        // A product whose album has no page.
        CDesignObj design;
        CAlbumObj album;
        design.m_pAlbum = &album;
        design.m_dsgtypetag = QStringLiteral("album");
        ASSERT_TRUE(SaveDesignFile(s_install->path(QStringLiteral("product/empty.lkks")), design));
    }

    struct Case {
        const char* product;
        const char* templatePath;
        const char* message; // start of the message
    };
    const QList<Case> cases = {
        {"missing", "", "无法打开产品文件!"},
        {"../product/xc3024", "", "无法打开产品文件!"},
        {"cut", "", "产品文件已损坏，无法读取!"},
        {"empty", "", "产品设计中没有页面"},
        {"xc3024", "failures\\missing.lkm", "无法打开模板文件!"},
        {"xc3024", "..\\product\\xc3024.lkks", "无法打开模板文件!"},
        {"xc3024", "failures\\broken.lkm", "模板文件已损坏，无法读取!"},
        {"xc3024", "failures\\foreign.lkm", "出错，检测到非法模板！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.product) + " " + c.templatePath);
        CNewDesignRequest r =
            CatalogueRequest(QString::fromLatin1(c.product), QStringLiteral("album"),
                             QStringLiteral("xc3024d"), QStringLiteral("c3024a"), QStringLiteral("8"));
        if (*c.templatePath)
            r.strTemplatePath = QString::fromLatin1(c.templatePath);
        r.listPortrait = {PhotoRecord(QStringLiteral("/nowhere/p.jpg"), 0.5f)};
        auto result = Build(r);
        ASSERT_FALSE(result->Succeeded());
        EXPECT_TRUE(result->m_error->text().startsWith(QString::fromUtf8(c.message)))
            << result->m_error->text().toStdString();
        EXPECT_EQ(result->m_listPhotos.size(), 1);
    }
    // The readers showed nothing of their own: the build's message is the only one.
    EXPECT_TRUE(m_prompts.messages.isEmpty());
}

} // namespace
