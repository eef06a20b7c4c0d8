// The wizard's product page on hand-made catalogues: document order, duplicates, empty categories.
#include <QTest>

#include "wizardfixture.h"
#include "workflows/childdlgnewdsgseldsg.h"
#include "workflows/dlgnewdsgbase.h"

namespace {

using namespace wiztest;

// Category 相册 appears twice (zz and dup). Category 空的 (empty) has no products. p1 and p5 share the
// name 大相册 in different categories, and p6 has no kind or size. The zz products come in document
// order as 大相册, B小相册, A无类型, which is not alphabetical, so the tests can tell document order from
// sorting.
const QString kCatalogue = QStringLiteral(R"(<?xml version="1.0" encoding="utf-8"?>
<root>
<leibie_product><zz>相册</zz><aa>照片书</aa><dup>相册</dup><empty>空的</empty></leibie_product>
<product>
<p1 m_leibietag="zz" m_name="大相册" m_dsgtype="album" m_sizeinfotag="s1"/>
<p2 m_leibietag="aa" m_name="方书" m_dsgtype="photobook" m_sizeinfotag="s2"/>
<p3 m_leibietag="zz" m_name="B小相册" m_dsgtype="album" m_sizeinfotag="s3"/>
<p4 m_leibietag="dup" m_name="只在重名分类"/>
<p5 m_leibietag="aa" m_name="大相册" m_dsgtype="photobook" m_sizeinfotag="s5"/>
<p6 m_leibietag="zz" m_name="A无类型"/>
</product>
</root>
)");

// Members are destroyed in reverse order, so the wizard goes before the prompt capture and the
// temporary install it uses.
class ProductPage : public ::testing::Test {
protected:
    // The catalogue is written before any test opens the wizard; a test that needs another
    // catalogue replaces it before calling Open, as the last test does.
    void SetUp() override { install.setCatalogue(kCatalogue); }
    // Opens the wizard in mode 0 with no preset kind, at 900 x 600.
    void Open() { OpenWizard(wizard, 0, QString(), {900, 600}); }
    CChildDlgNewDsgSelDsg& page() { return wizard->m_dlgSelDsg; }
    // Collects the visible texts row by row, so duplicates and order are kept exactly as listed.
    static QStringList Texts(const CListBoxMenuLike& list)
    {
        QStringList texts;
        for (int i = 0; i < list.count(); ++i)
            texts << list.GetText(i);
        return texts;
    }

    TempInstall install;
    ScriptedPrompts prompts;
    std::unique_ptr<CDlgNewDsgBase> wizard;
};

TEST_F(ProductPage, ListsInDocumentOrderWhateverTheSortStyle)
{
    Open();
    // The list reports sorting as on, yet the texts that follow stay in document order, duplicate
    // included.
    EXPECT_TRUE(page().m_listCategory.IsSorted());
    EXPECT_EQ(Texts(page().m_listCategory), QStringList({QStringLiteral("相册"), QStringLiteral("照片书"),
                                                         QStringLiteral("相册"), QStringLiteral("空的")}));
    // The first category and its first product are chosen at start.
    EXPECT_EQ(page().m_listCategory.GetCurSel(), 0);
    // Only zz's products (p1, p3, p6) are listed, in document order.
    EXPECT_EQ(Texts(page().m_listProduct),
              QStringList({QStringLiteral("大相册"), QStringLiteral("B小相册"), QStringLiteral("A无类型")}));
    EXPECT_EQ(page().m_strProductCategory, QStringLiteral("zz"));
    // The product name holds the element tag, not the display name.
    EXPECT_EQ(page().m_strProductName, QStringLiteral("p1"));
    EXPECT_EQ(page().m_strDesignKind, QStringLiteral("album"));
    EXPECT_EQ(page().m_strProductSizeTag, QStringLiteral("s1"));
    // Every entry carries the 32-pixel icon of its list.
    EXPECT_EQ(page().m_listCategory.m_arrItems[0]->m_icon.size(), QSize(32, 32));
    EXPECT_EQ(page().m_listProduct.GetIconAreaWidth(), 42);
}

TEST_F(ProductPage, SelectionsFollowTheCatalogueRules)
{
    Open();
    struct Row {
        const char* name;
        int category;
        int product; // -1: keep the product the category change chose
        QString productName, kind, sizeTag, productCategory;
    };
    // The rows run in order on the same page, so each starts from the selections the previous row
    // left. Row 2 clicks aa's second product, p5 (大相册), and gets p1's data because p1 has the same
    // name and comes first. Row 3 picks dup, whose text matches zz's, so zz's products and p1 are
    // chosen.
    const Row rows[] = {
        {"product without kind and size", 0, 2, "p6", "", "", "zz"},
        {"same name in two categories: the first in document order", 1, 1, "p1", "album", "s1", "aa"},
        {"category named like an earlier one lists the earlier one's products", 2, -1, "p1", "album", "s1",
         "zz"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ClickRow(&page().m_listCategory, row.category);
        if (row.product >= 0)
            ClickRow(&page().m_listProduct, row.product);
        EXPECT_EQ(page().m_strProductCategory, row.productCategory);
        EXPECT_EQ(page().m_strProductName, row.productName);
        EXPECT_EQ(page().m_strDesignKind, row.kind);
        EXPECT_EQ(page().m_strProductSizeTag, row.sizeTag);
    }
    // After the dup row the list still shows zz's products, not p4.
    EXPECT_EQ(Texts(page().m_listProduct),
              QStringList({QStringLiteral("大相册"), QStringLiteral("B小相册"), QStringLiteral("A无类型")}));
    // The keyboard chooses as the mouse does.
    page().m_listProduct.setFocus();
    // Down from row 0 reaches B小相册, which is p3.
    QTest::keyClick(&page().m_listProduct, Qt::Key_Down);
    EXPECT_EQ(page().m_strProductName, QStringLiteral("p3"));
}

TEST_F(ProductPage, EmptyCategoryKeepsKindAndSizeAndIsRefused)
{
    Open();
    // Choosing 照片书 selects p2, which sets kind photobook and size s2.
    ClickRow(&page().m_listCategory, 1); // 照片书: p2 first
    // The empty category clears the title and name but leaves p2's kind and size in place.
    ClickRow(&page().m_listCategory, 3); // 空的
    EXPECT_EQ(page().m_listProduct.count(), 0);
    EXPECT_TRUE(page().m_strProductTitle.isEmpty());
    EXPECT_TRUE(page().m_strProductName.isEmpty());
    EXPECT_EQ(page().m_strDesignKind, QStringLiteral("photobook"));
    EXPECT_EQ(page().m_strProductSizeTag, QStringLiteral("s2"));
    EXPECT_EQ(page().m_strProductCategory, QStringLiteral("empty"));
    // Next (item 1265) is refused with one prompt. The wizard stays on step 1 and takes no kind.
    ClickButton(wizard->GetDlgItem(1265));
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(wizard->m_nStep, 1);
    EXPECT_TRUE(wizard->m_strDesignKind.isEmpty());
}

TEST_F(ProductPage, CatalogueWithoutProductsGivesEmptyLists)
{
    // With neither category nor product elements, both lists stay empty.
    install.setCatalogue(QStringLiteral("<root><sizeinfo/></root>"));
    Open();
    EXPECT_EQ(page().m_listCategory.count(), 0);
    EXPECT_EQ(page().m_listProduct.count(), 0);
    // Nothing is selected when the category list is empty.
    EXPECT_EQ(page().m_listCategory.GetCurSel(), -1);
    EXPECT_TRUE(page().m_strCategoryName.isEmpty());
    ClickButton(wizard->GetDlgItem(1265));
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0].text,
              QStringLiteral("请在上边列表中选择您需要产品分类和产品名称，然后点击【下一步】按钮!"));
}

} // namespace
