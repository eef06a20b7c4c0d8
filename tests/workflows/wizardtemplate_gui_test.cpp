// The wizard's template page on a hand-made catalogue: categories of the size, thumbnails read from
// each template's leading block, the category id rules, the chosen template and its pages.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "wizardfixture.h"
#include "workflows/childdlgnewdsgleibie.h"
#include "workflows/dlgnewdsgbase.h"

namespace {

using namespace wiztest;

// Sizes s1 and s2 share page type double with scales 2.0 and 2.5, and s9 is single. Template
// categories k1 and k2 belong to s1, and k3 to s2 with the same text as k1. The empty template
// element is filled by SetUp. The only product, p1, uses s1, so step 2 works on s1 unless a custom
// size picks another.
const QString kCatalogue = QStringLiteral(R"(<?xml version="1.0" encoding="utf-8"?>
<root>
<sizeinfo><s1 m_type="double" m_scale="2.000000"/><s2 m_type="double" m_scale="2.500000"/><s9 m_type="single" m_scale="1"/></sizeinfo>
<leibie_sizeinfo><k1 sizeinfo="s1">风景</k1><k2 sizeinfo="s1">人物</k2><k3 sizeinfo="s2">风景</k3></leibie_sizeinfo>
<template/>
<leibie_product><c>相册</c></leibie_product>
<product><p1 m_leibietag="c" m_name="相册一" m_dsgtype="album" m_sizeinfotag="s1"/></product>
</root>
)");

// Takes the string's UTF-16 code units as raw bytes in host order, 2 bytes per unit. Patch asserts
// that a change happened, so the name must occur in the file in this form.
QByteArray utf16(const QString& s)
{
    return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
}

class TemplatePage : public ::testing::Test {
protected:
    // The order of the entries added here is the catalogue order the listing test checks.
    void SetUp() override
    {
        install.setCatalogue(kCatalogue);
        // Two pages, 200 x 100, in folder k1. The returned page names are kept so the test can
        // remove one page's library file and compare the inner-page list.
        pagesOfA = WriteTemplate({QStringLiteral("k1\\a.lkm"),
                                  QStringLiteral("k1"),
                                  QStringLiteral("s1"),
                                  {200, 100},
                                  QColor(30, 120, 200),
                                  2});
        WriteTemplate({QStringLiteral("plain.lkm"),
                       QStringLiteral("k2"),
                       QStringLiteral("s1"),
                       {100, 60},
                       QColor(200, 120, 30),
                       1});
        // Listed, but no file.
        AddCatalogueEntry(QStringLiteral("template"), QStringLiteral("k1\\missing.lkm"),
                          {{QStringLiteral("m_leibie"), QStringLiteral("k1")},
                           {QStringLiteral("sizeinfo"), QStringLiteral("s1")}});
        // Not an album at all.
        install.write(QStringLiteral("templet/k1/damaged.lkm"), QByteArray("not a template"));
        // The file exists and is listed, but its content is not a template.
        AddCatalogueEntry(QStringLiteral("template"), QStringLiteral("k1\\damaged.lkm"),
                          {{QStringLiteral("m_leibie"), QStringLiteral("k1")},
                           {QStringLiteral("sizeinfo"), QStringLiteral("s1")}});
        // A name that would leave the template folder.
        WritePhoto(install.path(QStringLiteral("outside.lkm")), 10, 10);
        // Resolved against the template folder, this name points at the photo written at the
        // install root.
        AddCatalogueEntry(QStringLiteral("template"), QStringLiteral("..\\outside.lkm"),
                          {{QStringLiteral("m_leibie"), QStringLiteral("k1")},
                           {QStringLiteral("sizeinfo"), QStringLiteral("s1")}});
        // Another origin: the thumbnail reads, the album reader refuses it.
        WriteTemplate({QStringLiteral("k2\\foreign.lkm"),
                       QStringLiteral("k2"),
                       QStringLiteral("s1"),
                       {80, 200},
                       QColor(20, 200, 20),
                       1});
        // Replaces one UTF-16 name in the bytes; per the tests, the thumbnail still loads but the
        // album reader rejects the template as foreign.
        Patch(QStringLiteral("templet/k2/foreign.lkm"), [](QByteArray& bytes) {
            bytes.replace(utf16(QStringLiteral("RondixAlb")), utf16(QStringLiteral("ForeignXX")));
        });
        // Cut off inside its pages.
        WriteTemplate({QStringLiteral("k2\\cut.lkm"),
                       QStringLiteral("k2"),
                       QStringLiteral("s1"),
                       {200, 100},
                       QColor(90, 90, 200),
                       2});
        // Dropping the last 20 bytes cuts into the page data; the thumbnail still lists, but
        // loading the pages reports damage.
        Patch(QStringLiteral("templet/k2/cut.lkm"), [](QByteArray& bytes) { bytes.chop(20); });
        WriteTemplate({QStringLiteral("k3\\other.lkm"),
                       QStringLiteral("k3"),
                       QStringLiteral("s2"),
                       {200, 80},
                       QColor(200, 200, 20),
                       1});
        // One page of a.lkm lost its library file.
        QFile::remove(install.path(QStringLiteral("page/") + pagesOfA[1]));
    }
    // Reads the file, applies the change, asserts that the bytes differ and writes them back. A
    // failed ASSERT here returns only from Patch, so SetUp goes on with the failure recorded.
    void Patch(const QString& rel, const std::function<void(QByteArray&)>& change)
    {
        QFile f(install.path(rel));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        f.close();
        const QByteArray before = bytes;
        change(bytes);
        ASSERT_NE(bytes, before);
        install.write(rel, bytes);
    }
    // Mode 2 passes kind album; the custom-size test relies on this.
    void Open(int mode = 0)
    {
        OpenWizard(wizard, mode, mode == 2 ? QStringLiteral("album") : QString(), {1100, 700});
    }
    // Uses the product page's default p1 (size s1), then waits for the thumbnails so later pixel
    // and name checks see a finished list.
    void ToStep2()
    {
        Open(0);
        ClickButton(wizard->GetDlgItem(1265));
        ASSERT_EQ(wizard->m_nStep, 2);
        Wait();
    }
    // Polls for up to 10 s until the page reports no thumbnail loading; after a timeout the ASSERT
    // aborts only this helper.
    void Wait()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page().IsLoadingThumbnails(); }, 10000));
    }
    CChildDlgNewDsgLeibie& page() { return wizard->m_dlgLeibie; }
    QStringList Names(QListWidget* list) const
    {
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
        return names;
    }
    // Renders the item's icon at 200 x 200 so pixels can be checked at tile coordinates.
    static QImage Tile(QListWidget* list, int row)
    {
        return list->item(row)->icon().pixmap(200, 200).toImage();
    }
    // Waits after the click so that checks on the template list run only once the page reports no
    // thumbnail loading.
    void ChooseCategory(int row)
    {
        ClickRow(&page().m_listCategory, row);
        Wait();
    }
    // Finds the row by its text and fails with the name if it is absent. It does not wait after
    // the click.
    void ChooseTemplate(const QString& name)
    {
        const int row = RowOf(page().m_listTemplates, name);
        ASSERT_GE(row, 0) << name.toStdString();
        ClickRow(page().m_listTemplates, row);
    }

    TempInstall install;
    ScriptedPrompts prompts;
    std::unique_ptr<CDlgNewDsgBase> wizard;
    QStringList pagesOfA;
};

TEST_F(TemplatePage, CategoriesOfTheProductsSize)
{
    ToStep2();
    EXPECT_EQ(page().m_strSizeInfoTag, QStringLiteral("s1"));
    EXPECT_EQ(page().m_strSizeType, QStringLiteral("double"));
    // 全部 plus k1 and k2; k3 is left out because it belongs to s2.
    ASSERT_EQ(page().m_listCategory.count(), 3);
    EXPECT_EQ(page().m_listCategory.GetText(0), QStringLiteral("全部"));
    EXPECT_EQ(page().m_listCategory.GetText(1), QStringLiteral("风景"));
    EXPECT_EQ(page().m_listCategory.GetText(2), QStringLiteral("人物"));
    EXPECT_EQ(page().m_listCategory.GetCurSel(), 0);
    EXPECT_EQ(qobject_cast<QLabel*>(page().GetDlgItem(1122))->text(),
              QStringLiteral("请在上边列表中点击选择您需要模板分类和模板，然后点击【下一步】按钮!"));
    // Every template of the size in catalogue order; files that cannot be read, and names that
    // leave the template folder, get no item.
    EXPECT_EQ(Names(page().m_listTemplates),
              QStringList({QStringLiteral("k1\\a.lkm"), QStringLiteral("plain.lkm"),
                           QStringLiteral("k2\\foreign.lkm"), QStringLiteral("k2\\cut.lkm")}));
    // Skipped entries raise no prompt.
    EXPECT_TRUE(prompts.messages.isEmpty());
}

TEST_F(TemplatePage, ThumbnailsAreCentredOnGrey)
{
    ToStep2();
    // The opaque grey behind every thumbnail.
    const QRgb ground = 0xFF787878;
    struct Row {
        const char* name;
        int row;
        QPoint inside, outside;
        QRgb colour;
    };
    // Each picture is scaled to fit the 200-pixel tile and centred. 200 x 100 starts at
    // (200-100)/2 = 50 from the top. 100 x 60 is scaled twice to 200 x 120 and starts at 40. 80 x
    // 200 starts at (200-80)/2 = 60 from the left.
    const Row rows[] = {
        {"200 x 100 from top 50", 0, {100, 50}, {100, 49}, qRgb(30, 120, 200)},
        {"100 x 60 stored as 200 x 120, from top 40", 1, {0, 40}, {0, 39}, qRgb(200, 120, 30)},
        {"80 x 200 from left 60", 2, {60, 100}, {59, 100}, qRgb(20, 200, 20)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QImage tile = Tile(page().m_listTemplates, r.row);
        ASSERT_EQ(tile.size(), QSize(200, 200));
        EXPECT_EQ(tile.pixel(r.inside), r.colour);
        EXPECT_EQ(tile.pixel(r.outside), ground);
    }
    EXPECT_EQ(page().m_listTemplates->iconSize(), QSize(200, 200));
    // The list's base is a slightly darker grey than the tile ground.
    EXPECT_EQ(page().m_listTemplates->palette().color(QPalette::Base), QColor(0x74, 0x74, 0x74));
}

TEST_F(TemplatePage, CategoryIdRules)
{
    ToStep2();
    struct Row {
        const char* name;
        int category; // -1: stay
        QString click;
        QString path, categoryId;
    };
    // Under 全部, a click sets the category id to the part of the name before the backslash, or to
    // empty if there is none. A real category sets its element name straight away and keeps it
    // across clicks. Returning to 全部 keeps the old id until the next click, and cut.lkm's folder
    // is k2 anyway. 风景 at row 1 is k1.
    const Row rows[] = {
        {"全部, name with a folder: the folder", 0, "k1\\a.lkm", "k1\\a.lkm", "k1"},
        {"全部, name without a backslash: empty", -1, "plain.lkm", "plain.lkm", ""},
        {"a real category: its element name", 2, "", "", "k2"},
        {"clicking in a real category does not change it", -1, "k2\\foreign.lkm", "k2\\foreign.lkm", "k2"},
        {"back to 全部: unchanged until a click", 0, "", "", "k2"},
        {"全部 again, click", -1, "k2\\cut.lkm", "k2\\cut.lkm", "k2"},
        {"风景 lists the k1 templates", 1, "k1\\a.lkm", "k1\\a.lkm", "k1"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        if (r.category >= 0)
            ChooseCategory(r.category);
        if (!r.click.isEmpty())
            ChooseTemplate(r.click);
        EXPECT_EQ(page().m_strTemplatePath, r.path);
        EXPECT_EQ(page().m_strTemplateCategory, r.categoryId);
    }
    // After the last row only k1's readable template is listed.
    EXPECT_EQ(Names(page().m_listTemplates), QStringList({QStringLiteral("k1\\a.lkm")}));
}

TEST_F(TemplatePage, ASelectedTemplateIsTheChosenOne)
{
    ToStep2();
    // The keyboard chooses as the mouse does.
    page().m_listTemplates->setFocus();
    // Makes row 0 current without selecting it, so Right moves to row 1 (plain.lkm) and selects
    // it.
    page().m_listTemplates->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    QTest::keyClick(page().m_listTemplates, Qt::Key_Right);
    EXPECT_EQ(page().m_strTemplatePath, page().m_listTemplates->selectedItems().value(0)->text());
    EXPECT_EQ(page().m_strTemplatePath, QStringLiteral("plain.lkm"));

    // Another category leaves nothing chosen, and Next is refused until a template is selected.
    ChooseCategory(2);
    EXPECT_TRUE(page().m_strTemplatePath.isEmpty());
    EXPECT_TRUE(page().m_listTemplates->selectedItems().isEmpty());
    ClickButton(wizard->GetDlgItem(1265));
    EXPECT_EQ(wizard->m_nStep, 2);
    // The refusal prompts exactly once.
    ASSERT_EQ(prompts.messages.size(), 1);

    // A click on empty space chooses nothing.
    ChooseTemplate(QStringLiteral("plain.lkm"));
    QListWidget* list = page().m_listTemplates;
    // Clicks 3 pixels inside the viewport's bottom-right corner, where this layout leaves no item;
    // the selection, path and inner pages all clear.
    usermouse::Click(list->viewport(), QPoint(list->viewport()->width() - 3, list->viewport()->height() - 3));
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_TRUE(page().m_strTemplatePath.isEmpty());
    EXPECT_EQ(page().m_listInnerPages->count(), 0);
}

TEST_F(TemplatePage, TheChosenTemplatesPages)
{
    ToStep2();
    ChooseTemplate(QStringLiteral("k1\\a.lkm"));
    EXPECT_EQ(Names(page().m_listInnerPages), pagesOfA);
    EXPECT_EQ(theApp.m_nSerializeMode, 1);
    const QImage first = Tile(page().m_listInnerPages, 0);
    // A 200 x 100 page thumbnail scaled to 100 x 50 covers rows 75 to 124 and columns 50 to 149,
    // so row 74 and column 49 show the ground.
    EXPECT_EQ(first.pixel(100, 100), qRgb(0, 200, 100)); // 100 x 50 page thumbnail centred
    EXPECT_EQ(first.pixel(100, 74), 0xFF787878u);
    EXPECT_EQ(first.pixel(49, 100), 0xFF787878u);
    // The page whose library file is gone shows a plain tile.
    const QImage lost = Tile(page().m_listInnerPages, 1);
    // The centre pixel is plain ground, which shows no picture was drawn.
    EXPECT_EQ(lost.pixel(100, 100), 0xFF787878u);
    // Unlike the template list, the page list's base matches the tile ground.
    EXPECT_EQ(page().m_listInnerPages->palette().color(QPalette::Base), QColor(0x78, 0x78, 0x78));
    EXPECT_TRUE(prompts.messages.isEmpty());
}

TEST_F(TemplatePage, RefusedTemplatesSayWhyOnceAndListNoPages)
{
    ToStep2();
    struct Row {
        const char* name;
        QString text;
    };
    const Row rows[] = {
        {"k2\\foreign.lkm", QStringLiteral("出错，检测到非法模板！")},
        {"k2\\cut.lkm", QStringLiteral("出错，模板文件已损坏！")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Clearing first lets each row count only its own prompt.
        prompts.messages.clear();
        ChooseTemplate(QString::fromUtf8(r.name));
        ASSERT_EQ(prompts.messages.size(), 1);
        EXPECT_TRUE(prompts.messages[0].text.startsWith(r.text)) << prompts.messages[0].text.toStdString();
        EXPECT_EQ(page().m_listInnerPages->count(), 0);
        // The template is still the chosen one; the builder will report it.
        EXPECT_EQ(page().m_strTemplatePath, QString::fromUtf8(r.name));
    }
}

// The entered size has ratio 2.4, which is 0.1 from s2 and 0.4 from s1. s9 is skipped because its
// page type is single.
TEST_F(TemplatePage, CustomSizeTakesTheNearestSizeOfItsPageType)
{
    Open(2);
    auto type = [&](int id, const char* text) {
        qobject_cast<QLineEdit*>(wizard->m_dlgCustomAlbum.GetDlgItem(id))->setText(QString::fromLatin1(text));
    };
    type(1035, "62");
    type(1036, "24");
    type(1033, "60");
    type(1034, "25"); // 2.4: nearer s2 (2.5) than s1 (2.0)
    ClickButton(wizard->GetDlgItem(1265));
    ASSERT_EQ(wizard->m_nStep, 2);
    Wait();
    EXPECT_EQ(page().m_strSizeInfoTag, QStringLiteral("s2"));
    // 全部 plus k3's 风景.
    ASSERT_EQ(page().m_listCategory.count(), 2);
    EXPECT_EQ(page().m_listCategory.GetText(1), QStringLiteral("风景"));
    EXPECT_EQ(Names(page().m_listTemplates), QStringList({QStringLiteral("k3\\other.lkm")}));
    ChooseCategory(1);
    EXPECT_EQ(page().m_strTemplateCategory, QStringLiteral("k3"));
}

// Adds a second product whose size tag names no size entry.
TEST_F(TemplatePage, UnknownSizeOffersOnlyAll)
{
    AddCatalogueEntry(QStringLiteral("product"), QStringLiteral("p2"),
                      {{QStringLiteral("m_leibietag"), QStringLiteral("c")},
                       {QStringLiteral("m_name"), QStringLiteral("无尺寸")},
                       {QStringLiteral("m_dsgtype"), QStringLiteral("album")},
                       {QStringLiteral("m_sizeinfotag"), QStringLiteral("nosuch")}});
    Open(0);
    // Preset so the test can show that an unknown size leaves the page type untouched.
    page().m_strSizeType = QStringLiteral("kept");
    // Row 1 of the product list is p2, since both products belong to category c.
    ClickRow(&wizard->m_dlgSelDsg.m_listProduct, 1);
    ClickButton(wizard->GetDlgItem(1265));
    Wait();
    EXPECT_EQ(page().m_strSizeType, QStringLiteral("kept"));
    EXPECT_EQ(page().m_listCategory.count(), 1);
    EXPECT_EQ(page().m_listTemplates->count(), 0);
}

} // namespace
