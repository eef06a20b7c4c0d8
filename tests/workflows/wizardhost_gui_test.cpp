// The new-design wizard host on the sample library: steps, buttons, refusals, Back and Next.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <array>
#include <string>
#include <vector>

#include "document/designobj.h"
#include "objects/canvas.h"
#include "support/accessiblenames.h"
#include "support/userkeys.h"
#include "wizardfixture.h"
#include "workflows/dlgnewdlgcustom.h"
#include "workflows/dlgnewdsgbase.h"

namespace {

using namespace wiztest;

// Each test gets the sample library with the catalogue reset by SampleLibraryTest::SetUp; the
// tests read prompts.messages to see which message boxes the wizard showed, with their text,
// caption and icon.
class WizardHost : public SampleLibraryTest {
public:
    // The wizard is destroyed first, then m_pView is cleared so no test leaves the application
    // pointing at a canvas that has gone out of scope.
    void TearDown() override
    {
        wizard.reset();
        theApp.m_pView = nullptr;
    }

    // Assigning a new wizard destroys any earlier one, so one test can open the wizard several
    // times in different modes.
    void Open(int mode, const QString& kind = QString()) { OpenWizard(wizard, mode, kind, {1000, 700}); }
    QAbstractButton* button(int id) const { return qobject_cast<QAbstractButton*>(wizard->GetDlgItem(id)); }
    void Click(int id)
    {
        QAbstractButton* b = button(id);
        // Asserting visibility makes a click on a hidden button fail, instead of silently doing
        // nothing and passing.
        ASSERT_TRUE(b && b->isVisible()) << id;
        usermouse::Click(b);
    }
    void WaitTemplates()
    {
        // Template thumbnails load in the background; template rows are only read or clicked once
        // loading has ended, with a 10 s limit.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !wizard->m_dlgLeibie.IsLoadingThumbnails(); }, 10000));
    }
    QLineEdit* edit(CPageBase& page, int id) const { return qobject_cast<QLineEdit*>(page.GetDlgItem(id)); }
    // The boxes are set directly, with no key events: 1035 cover width, 1036 cover height, 1033
    // inner width, 1034 inner height.
    void TypeSizes(CChildDlgNewDsgCustomSize& page, const QString& coverW, const QString& coverH,
                   const QString& innerW, const QString& innerH)
    {
        edit(page, 1035)->setText(coverW);
        edit(page, 1036)->setText(coverH);
        edit(page, 1033)->setText(innerW);
        edit(page, 1034)->setText(innerH);
    }
    // One digit per button in the order Back (1266), Next (1265), Finish (1); for example "010"
    // means only Next is shown.
    QString ShownButtons() const
    {
        QString s;
        for (int id : {1266, 1265, 1})
            s += button(id)->isVisible() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }

    ScriptedPrompts prompts;
    std::unique_ptr<CDlgNewDsgBase> wizard;
};

// The walk covers the four catalogue steps. At each step it checks the step number, the current
// page, that the page fills the frame of control 1026, that every other page is hidden, and which
// buttons show.
TEST_F(WizardHost, CatalogueStepsShowTheirPageAndButtons)
{
    Open(0);
    struct Row {
        int step;
        CPageBase* page;
        const char* buttons; // Back, Next, Finish
    };
    const Row rows[] = {
        {1, &wizard->m_dlgSelDsg, "010"},
        {2, &wizard->m_dlgLeibie, "110"},
        {3, &wizard->m_dlgAlbumSelParam, "110"},
        {4, &wizard->m_dlgAddPhoto, "101"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.step);
        EXPECT_EQ(wizard->m_nStep, row.step);
        EXPECT_EQ(wizard->CurrentPage(), row.page);
        EXPECT_TRUE(row.page->isVisible());
        EXPECT_EQ(row.page->geometry(), wizard->GetDlgItem(1026)->geometry());
        for (CPageBase* other :
             {static_cast<CPageBase*>(&wizard->m_dlgSelDsg), static_cast<CPageBase*>(&wizard->m_dlgLeibie),
              static_cast<CPageBase*>(&wizard->m_dlgAlbumSelParam),
              static_cast<CPageBase*>(&wizard->m_dlgAddPhoto),
              static_cast<CPageBase*>(&wizard->m_dlgCustomAlbum),
              static_cast<CPageBase*>(&wizard->m_dlgCustomPhotobook)}) {
            if (other != row.page) {
                EXPECT_FALSE(other->isVisible());
            }
        }
        EXPECT_EQ(ShownButtons(), QLatin1String(row.buttons));
        // The template step refuses Next without a chosen template, so row 0 is clicked first.
        if (row.step == 2) {
            WaitTemplates();
            ClickRow(wizard->m_dlgLeibie.m_listTemplates, 0);
        }
        if (row.step < 4)
            Click(1265);
    }
    EXPECT_TRUE(prompts.messages.isEmpty());
    // The page follows the window.
    wizard->resize(1200, 900);
    EXPECT_EQ(wizard->m_dlgAddPhoto.geometry(), wizard->GetDlgItem(1026)->geometry());
    // Checking that the width is over 1100 shows the page really grew with the 1200-wide window,
    // rather than both geometries staying at their old size.
    EXPECT_GT(wizard->m_dlgAddPhoto.width(), 1100);
}

TEST_F(WizardHost, CustomStepsShowTheKindsPage)
{
    for (const QString& kind :
         {QStringLiteral("album"), QStringLiteral("photobook"), QStringLiteral("normal")}) {
        SCOPED_TRACE(kind.toStdString());
        Open(2, kind);
        // Mode 2 opens straight on the custom size page of its kind; "normal" has no such page, so
        // CurrentPage is expected to be null.
        CPageBase* first = kind == QLatin1String("album") ? static_cast<CPageBase*>(&wizard->m_dlgCustomAlbum)
                           : kind == QLatin1String("photobook")
                               ? static_cast<CPageBase*>(&wizard->m_dlgCustomPhotobook)
                               : nullptr;
        EXPECT_EQ(wizard->CurrentPage(), first);
        if (first) {
            EXPECT_TRUE(first->isVisible());
        }
        EXPECT_FALSE(wizard->m_dlgSelDsg.isVisible());
        EXPECT_EQ(ShownButtons(), QLatin1String("010"));
    }
}

// For each row, the test starts from a fresh catalogue plus an empty category, passes `steps` Next
// presses, then applies the row's input and presses Next once. Exactly one message must appear,
// and the wizard must stay on the same step and page.
TEST_F(WizardHost, RefusedNextShowsItsMessageAndStays)
{
    const QString noProduct =
        QStringLiteral("请在上边列表中选择您需要产品分类和产品名称，然后点击【下一步】按钮!");
    const QString noTemplate =
        QStringLiteral("请在上边列表中点击选择您需要模板分类和模板，然后点击【下一步】按钮!");
    const QString badSize = QStringLiteral("尺寸不能小于等于0!");
    // The same refusal, caption and icon as the page dialog's (a Chinese program says it in Chinese).
    const QString notNumber = QStringLiteral("请输入一个数字。");

    struct Row {
        const char* name;
        int mode;
        const char* kind;
        int steps; // Next presses that pass before the refused one
        std::function<void(WizardHost&)> input;
        QString message;
    };
    auto album = [](WizardHost& t) -> CChildDlgNewDsgCustomSize& { return t.wizard->m_dlgCustomAlbum; };
    auto book = [](WizardHost& t) -> CChildDlgNewDsgCustomSize& { return t.wizard->m_dlgCustomPhotobook; };
    const Row rows[] = {
        {"category without products", 0, "", 0,
         [](WizardHost& t) {
             CListBoxMenuLike& categories = t.wizard->m_dlgSelDsg.m_listCategory;
             ClickRow(&categories, categories.count() - 1);
         },
         noProduct},
        {"no template after a category change", 0, "", 1,
         [](WizardHost& t) {
             t.WaitTemplates();
             ClickRow(t.wizard->m_dlgLeibie.m_listTemplates, 0);
             ClickRow(&t.wizard->m_dlgLeibie.m_listCategory, 1);
         },
         noTemplate},
        {"album: all sizes 0", 2, "album", 0, [](WizardHost&) {}, badSize},
        {"album: inner height 0", 2, "album", 0,
         [&](WizardHost& t) { t.TypeSizes(album(t), "62", "24", "60", "0"); }, badSize},
        {"album: negative cover width", 2, "album", 0,
         [&](WizardHost& t) { t.TypeSizes(album(t), "-1", "24", "60", "24"); }, badSize},
        {"album: below a tenth of a millimetre", 2, "album", 0,
         [&](WizardHost& t) { t.TypeSizes(album(t), "62", "0.001", "60", "24"); }, badSize},
        {"album: not a number", 2, "album", 0,
         [&](WizardHost& t) { t.TypeSizes(album(t), "62", "24", "60cm", "24"); }, notNumber},
        {"album: empty bleed", 2, "album", 0,
         [&](WizardHost& t) {
             t.TypeSizes(album(t), "62", "24", "60", "24");
             t.edit(album(t), 1221)->clear();
         },
         notNumber},
        {"photo book: all sizes 0", 2, "photobook", 0, [](WizardHost&) {}, badSize},
        {"photo book: not a number", 2, "photobook", 0,
         [&](WizardHost& t) { t.TypeSizes(book(t), "41.5", "20", "abc", "20"); }, notNumber},
        {"photo book: spine not a number", 2, "photobook", 0,
         [&](WizardHost& t) {
             t.TypeSizes(book(t), "41.5", "20", "40", "20");
             t.edit(book(t), 1366)->setText(QStringLiteral("x"));
         },
         notNumber},
        {"custom: no template", 2, "album", 1, [](WizardHost& t) { t.WaitTemplates(); }, noTemplate},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // AddCatalogueEntry appends, so without this reset every row would add one more empty
        // category to the catalogue.
        theApp.m_xmlContent.SetDoc(s_catalogue);
        // Appended last, the empty category is the final row of the category list, which the first
        // row's input clicks through count() - 1.
        AddCatalogueEntry(QStringLiteral("leibie_product"), QStringLiteral("kong"), {},
                          QStringLiteral("空分类"));
        Open(row.mode, QString::fromLatin1(row.kind));
        // Valid sizes come first so that custom rows with one passing step can get past the size
        // page.
        if (row.mode == 2)
            TypeSizes(row.kind == QLatin1String("album") ? album(*this) : book(*this), "62", "24", "60",
                      "24");
        for (int i = 0; i < row.steps; ++i)
            Click(1265);
        ASSERT_EQ(wizard->m_nStep, row.steps + 1);
        if (row.mode == 2 && row.steps == 0)
            TypeSizes(row.kind == QLatin1String("album") ? album(*this) : book(*this), "0", "0", "0", "0");
        row.input(*this);
        // Clearing just before the click means only the refused Next's message is counted.
        prompts.messages.clear();
        CPageBase* page = wizard->CurrentPage();
        Click(1265);
        ASSERT_EQ(prompts.messages.size(), 1);
        EXPECT_EQ(prompts.messages[0].text, row.message);
        // A "not a number" refusal uses the product tag as caption with a Warning icon; every
        // other refusal uses "Information!" with an Information icon.
        if (row.message == notNumber) {
            EXPECT_EQ(prompts.messages[0].caption, theApp.m_strProductTag);
            EXPECT_EQ(prompts.messages[0].icon, prompts::Warning);
        } else {
            EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("Information!"));
            EXPECT_EQ(prompts.messages[0].icon, prompts::Information);
        }
        EXPECT_EQ(wizard->m_nStep, row.steps + 1);
        EXPECT_EQ(wizard->CurrentPage(), page);
        EXPECT_TRUE(page->isVisible());
    }
}

TEST_F(WizardHost, BackAndNextKeepTheEntries)
{
    Open(0);
    CChildDlgNewDsgSelDsg& products = wizard->m_dlgSelDsg;
    // Row 1 of the categories is expected to set the photo-book kind and preselect product row 0,
    // which the Back checks below rely on.
    ClickRow(&products.m_listCategory, 1); // 照片书
    ASSERT_EQ(products.m_strDesignKind, QStringLiteral("photobook"));
    Click(1265);
    // Next copies the page's selection into the wizard's own fields.
    EXPECT_EQ(wizard->m_strProductName, QStringLiteral("pb2020"));
    EXPECT_EQ(wizard->m_strProductCategory, QStringLiteral("photobook"));
    EXPECT_EQ(wizard->m_strDesignKind, QStringLiteral("photobook"));
    EXPECT_EQ(wizard->m_strProductSizeTag, QStringLiteral("pb2020d"));

    Click(1266);
    EXPECT_EQ(wizard->m_nStep, 1);
    EXPECT_EQ(products.m_listCategory.GetCurSel(), 1);
    EXPECT_EQ(products.m_listProduct.GetCurSel(), 0);
    EXPECT_EQ(products.m_strProductName, QStringLiteral("pb2020"));

    // Template step: a chosen template survives a visit of step 3, coming back rebuilds the
    // categories with "全部" selected and no template.
    Click(1265);
    WaitTemplates();
    // The sample library's own templates are listed too.
    const int row = RowOf(wizard->m_dlgLeibie.m_listTemplates, QStringLiteral("c2020a\\wiz_ertong.lkm"));
    ASSERT_GE(row, 0);
    ClickRow(wizard->m_dlgLeibie.m_listTemplates, row);
    Click(1265);
    EXPECT_EQ(wizard->m_strTemplatePath, QStringLiteral("c2020a\\wiz_ertong.lkm"));
    EXPECT_EQ(wizard->m_strTemplateCategory, QStringLiteral("c2020a"));
    Click(1266);
    // Coming back from step 3 rebuilds the template categories and clears the page's choice. The
    // wizard's m_strTemplatePath keeps the old path until the next Next copies the page's empty
    // one.
    EXPECT_EQ(wizard->m_dlgLeibie.m_listCategory.GetCurSel(), 0);
    EXPECT_EQ(wizard->m_dlgLeibie.m_listCategory.GetText(0), QStringLiteral("全部"));
    EXPECT_TRUE(wizard->m_dlgLeibie.m_strTemplatePath.isEmpty());
    EXPECT_EQ(wizard->m_strTemplatePath, QStringLiteral("c2020a\\wiz_ertong.lkm")); // until the next Next

    // Custom sizes survive going back and forth.
    Open(2, QStringLiteral("album"));
    TypeSizes(wizard->m_dlgCustomAlbum, "62", "24.5", "60", "24");
    Click(1265);
    Click(1266);
    EXPECT_EQ(edit(wizard->m_dlgCustomAlbum, 1036)->text(), QStringLiteral("24.5"));
    Click(1265);
    // 24.5 typed in the cover height box becomes 2450: the typed number is multiplied by 100 and
    // stored in tenths of a millimetre.
    EXPECT_EQ(wizard->m_nCoverHeight, 2450);
}

// Each row pairs a stored field with the value its typed text must give. The typed texts include a
// sign, an exponent, surrounding blanks and a negative bleed. The value for 20.3 is pinned at
// 2029, one below 20.3 × 100.
TEST_F(WizardHost, CustomSizesBecomeTenthsOfAMillimetre)
{
    Open(2, QStringLiteral("photobook"));
    CChildDlgNewDsgCustomSizePhotobook& page = wizard->m_dlgCustomPhotobook;
    TypeSizes(page, "41.5", "20.3", "21", "30.5");
    edit(page, 1222)->setText(QStringLiteral("0.05"));
    edit(page, 1220)->setText(QStringLiteral("-0.3"));
    edit(page, 1223)->setText(QStringLiteral("0.3"));
    edit(page, 1221)->setText(QStringLiteral("1e-1"));
    edit(page, 1218)->setText(QStringLiteral(" 0.5 "));
    edit(page, 1358)->setText(QStringLiteral("+0.5"));
    edit(page, 1219)->setText(QStringLiteral("0.5"));
    edit(page, 1217)->setText(QStringLiteral("0.5"));
    edit(page, 1366)->setText(QStringLiteral("1.2"));
    page.m_comboPageCount->setCurrentText(QStringLiteral("24"));
    Click(1265);
    EXPECT_TRUE(prompts.messages.isEmpty());
    // Step 2 shows that Next passed with all these inputs; the fields below are read only after
    // it.
    ASSERT_EQ(wizard->m_nStep, 2);
    const struct {
        const char* name;
        int got;
        int want;
    } rows[] = {
        {"cover width 41.5", wizard->m_nCoverWidth, 4150},
        {"cover height 20.3", wizard->m_nCoverHeight, 2029},
        {"inner width 21", wizard->m_nInnerWidth, 2100},
        {"inner height 30.5", wizard->m_nInnerHeight, 3050},
        {"inner bleed 0.05", wizard->m_nInnerCutL, 5},
        {"negative bleed", wizard->m_nInnerCutT, -30},
        {"inner right 0.3", wizard->m_nInnerCutR, 30},
        {"exponent", wizard->m_nInnerCutB, 10},
        {"blanks around", wizard->m_nCoverCutL, 50},
        {"plus sign", wizard->m_nCoverCutT, 50},
        {"spine 1.2", wizard->m_nSpineWidth, 120},
    };
    for (const auto& r : rows)
        EXPECT_EQ(r.got, r.want) << r.name;
    EXPECT_EQ(wizard->m_strPageCount, QStringLiteral("24"));
    EXPECT_EQ(wizard->m_strSizeType, QStringLiteral("double")); // the first page type of the sample
}

// Custom sizes are held to what a 300-dpi export and print can make (the page dialog's limits):
// each side at most 554.57 cm (65500 pixels), each page at most 2^28 pixels (250 x 76.97 cm is
// 29527 x 9090 pixels, 76.98 cm would be 9092), cut lines and the spine within 554.57 cm either
// way. One unit beyond is refused and the step keeps nothing; the largest are taken exactly.
TEST_F(WizardHost, CustomSizesStayWithinWhatExportAndPrintCanMake)
{
    const QString sideTooLong =
        QStringLiteral("页面的宽度和高度不能超过554.57厘米!\n按300dpi导出和打印时，页面的每一边最多65500像素。");
    const QString tooLarge = QStringLiteral(
        "页面太大!\n按300dpi导出和打印时，页面最多268435456像素（宽×高），例如138.72×138.72厘米。");
    const QString lengthTooLong = QStringLiteral("出血线距离和书脊厚度必须在-554.57到554.57厘米之间!");
    struct Typed {
        int id;
        const char* text;
    };
    // At 300 dpi, 250 cm is 29527 pixels and 76.97 cm is 9090, and 29527 × 9090 = 268400430 fits
    // under 2^28. 76.98 cm gives 9092 and 268459484, which does not. 138.72 cm gives 16384, and
    // 16384 × 16384 is exactly 2^28.
    const struct {
        const char* name;
        const char* kind;
        std::vector<Typed> typed;
        QString message; // empty: taken
        // taken: inner width and height, cover width and height, inner right and cover top cut
        // lines, spine
        std::array<int, 7> stored;
    } rows[] = {
        {"album: an inner width no page can hold", "album", {{1033, "99999999"}}, sideTooLong, {}},
        {"album: inner width one unit over", "album", {{1033, "554.58"}}, sideTooLong, {}},
        {"album: cover height one unit over", "album", {{1036, "554.58"}}, sideTooLong, {}},
        {"album: inner page one unit over the largest picture", "album", {{1033, "250"}, {1034, "76.98"}},
         tooLarge, {}},
        {"album: cover one unit over the largest picture", "album", {{1035, "76.98"}, {1036, "250"}}, tooLarge,
         {}},
        {"album: inner cut line one unit over", "album", {{1222, "554.58"}}, lengthTooLong, {}},
        {"album: cover cut line one unit under", "album", {{1217, "-554.58"}}, lengthTooLong, {}},
        {"photo book: inner height one unit over", "photobook", {{1034, "554.58"}}, sideTooLong, {}},
        {"photo book: spine one unit over", "photobook", {{1366, "554.58"}}, lengthTooLong, {}},
        {"photo book: a spine no page can hold", "photobook", {{1366, "-1e30"}}, lengthTooLong, {}},
        {"album: the largest", "album",
         {{1033, "554.57"}, {1034, "1"}, {1035, "250"}, {1036, "76.97"}, {1223, "554.57"}, {1358, "-554.57"}},
         {}, {55457, 100, 25000, 7697, 55457, -55457, 0}},
        {"photo book: the largest", "photobook",
         {{1033, "138.72"}, {1034, "138.72"}, {1035, "1"}, {1036, "554.57"}, {1366, "554.57"}}, {},
         {13872, 13872, 100, 55457, 0, 0, 55457}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Open(2, QString::fromLatin1(row.kind));
        CChildDlgNewDsgCustomSize& page = row.kind == std::string("album")
                                              ? static_cast<CChildDlgNewDsgCustomSize&>(wizard->m_dlgCustomAlbum)
                                              : wizard->m_dlgCustomPhotobook;
        // Every row first retypes valid sizes through key events, then its own boxes, so only the
        // row's values can cause a refusal.
        for (const auto& [id, text] : std::vector<Typed>{{1035, "62"}, {1036, "24"}, {1033, "60"}, {1034, "24"}})
            userkeys::Retype(edit(page, id), QString::fromLatin1(text));
        for (const Typed& t : row.typed)
            userkeys::Retype(edit(page, t.id), QString::fromLatin1(t.text));
        prompts.messages.clear();
        Click(1265);
        const std::array<int, 7> taken = {wizard->m_nInnerWidth, wizard->m_nInnerHeight, wizard->m_nCoverWidth,
                                          wizard->m_nCoverHeight, wizard->m_nInnerCutR,  wizard->m_nCoverCutT,
                                          wizard->m_nSpineWidth};
        // A row with no message must pass to step 2 and store exactly its seven values, for
        // example 554.57 as 55457 and -554.57 as -55457.
        if (row.message.isEmpty()) {
            EXPECT_TRUE(prompts.messages.isEmpty());
            EXPECT_EQ(wizard->m_nStep, 2);
            EXPECT_EQ(taken, row.stored);
            continue;
        }
        ASSERT_EQ(prompts.messages.size(), 1);
        EXPECT_EQ(prompts.messages[0].text, row.message);
        EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("Information!"));
        EXPECT_EQ(prompts.messages[0].icon, prompts::Information);
        EXPECT_EQ(wizard->m_nStep, 1);
        EXPECT_TRUE(page.isVisible());
        // A refusal leaves all seven fields at zero, the inner left cut line at zero and the page
        // count empty, so no part of a refused page is kept.
        EXPECT_EQ(taken, (std::array<int, 7>{}));
        EXPECT_EQ(wizard->m_nInnerCutL, 0);
        EXPECT_TRUE(wizard->m_strPageCount.isEmpty());
    }
}

TEST_F(WizardHost, MergeBoxNeedsAnOpenAlbum)
{
    Open(0);
    // Without an open album in the view, the merge box is expected to be disabled.
    auto* merge = qobject_cast<QCheckBox*>(wizard->GetDlgItem(1296));
    ASSERT_TRUE(merge);
    EXPECT_FALSE(merge->isEnabled());
    EXPECT_EQ(merge->toolTip(), QStringLiteral("该新建产品设计将合并入当前已打开的产品设计中"));

    CCanvas canvas;
    CAlbumObj album;
    canvas.m_pAlbum = &album;
    // The canvas and album live on the stack; m_pView must not outlive them, which is why the end
    // of the test resets the wizard and clears the pointer.
    theApp.m_pView = &canvas;
    Open(0);
    merge = qobject_cast<QCheckBox*>(wizard->GetDlgItem(1296));
    EXPECT_TRUE(merge->isEnabled());
    merge->setChecked(true);
    // Three Next presses reach the photo step; at i == 1 the wizard is on the template step, which
    // needs a chosen template first.
    for (int i = 0; i < 3; ++i) {
        if (i == 1) {
            WaitTemplates();
            ClickRow(wizard->m_dlgLeibie.m_listTemplates, 0);
        }
        Click(1265);
    }
    Click(1);
    EXPECT_EQ(wizard->result(), CDlgNewDsgBase::IDOK);
    // Finishing with the box checked must end with IDOK and m_bMerge set to 1.
    EXPECT_EQ(wizard->m_bMerge, 1);
    wizard.reset();
    theApp.m_pView = nullptr;
}

TEST_F(WizardHost, ScreenReadersReadTheEntriesOfEveryList)
{
    const auto texts = [](const CListBoxMenuLike& list) {
        QStringList all;
        for (int i = 0; i < list.count(); ++i)
            all << list.GetText(i);
        return all;
    };
    const auto itemTexts = [](const QListWidget* list) {
        QStringList all;
        for (int i = 0; i < list->count(); ++i)
            all << list->item(i)->text();
        return all;
    };
    Open(0);
    CChildDlgNewDsgSelDsg& products = wizard->m_dlgSelDsg;
    ASSERT_GT(products.m_listCategory.count(), 1);
    // The accessible name of each row must equal its shown text, so a screen reader reads what the
    // user sees.
    EXPECT_EQ(AccessibleNames(&products.m_listCategory), texts(products.m_listCategory));
    EXPECT_EQ(AccessibleNames(&products.m_listProduct), texts(products.m_listProduct));
    EXPECT_FALSE(AccessibleNames(&products.m_listProduct).value(0).isEmpty());
    Click(1265);

    CChildDlgNewDsgLeibie& templates = wizard->m_dlgLeibie;
    WaitTemplates();
    EXPECT_EQ(AccessibleNames(&templates.m_listCategory).value(0), QStringLiteral("全部"));
    EXPECT_EQ(AccessibleNames(&templates.m_listCategory), texts(templates.m_listCategory));
    ASSERT_GT(templates.m_listTemplates->count(), 0);
    EXPECT_EQ(AccessibleNames(templates.m_listTemplates), itemTexts(templates.m_listTemplates));
    ClickRow(templates.m_listTemplates, 0);
    // Clicking a template fills the inner-page list, which is then checked the same way.
    ASSERT_GT(templates.m_listInnerPages->count(), 0);
    EXPECT_EQ(AccessibleNames(templates.m_listInnerPages), itemTexts(templates.m_listInnerPages));
}

TEST_F(WizardHost, EscapeAndCloseEndWithCancel)
{
    Open(0);
    // Esc pressed on the Next button hides the wizard and ends it with IDCANCEL.
    QTest::keyClick(button(1265), Qt::Key_Escape);
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_EQ(wizard->result(), CDlgNewDsgBase::IDCANCEL);

    // Enter inside a page stays in the page.
    Open(2, QStringLiteral("album"));
    QLineEdit* width = edit(wizard->m_dlgCustomAlbum, 1035);
    width->setFocus();
    // Neither Return nor Enter in a size box may end the dialog: it stays visible on step 1 with
    // result 0.
    QTest::keyClick(width, Qt::Key_Return);
    QTest::keyClick(width, Qt::Key_Enter);
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(wizard->m_nStep, 1);
    EXPECT_EQ(wizard->result(), 0);
}

TEST_F(WizardHost, EscapeInsideEveryPageEndsTheWizard)
{
    // The wizard has no Cancel button: Esc is the keyboard's way out, wherever the focus is.
    const struct {
        int mode;
        const char* kind;
        int step;
        // The control ids cover both the list and button controls of each step's page.
        int control; // a control of the step's page that takes the focus
    } rows[] = {
        {0, "", 1, 1273},      {0, "", 1, 1270},          {0, "", 2, 1269},          {0, "", 2, 1268},
        {0, "", 3, 1189},      {0, "", 4, 1274},          {0, "", 4, 1022},          {2, "album", 1, 1035},
        {2, "album", 1, 1189}, {2, "photobook", 1, 1360}, {2, "photobook", 1, 1366},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.kind << " step " << row.step << " control " << row.control);
        Open(row.mode, QString::fromLatin1(row.kind));
        // OnNext is called directly to reach the row's step; on the template step row 0 is made
        // current so that step can pass.
        while (wizard->m_nStep < row.step) {
            if (wizard->m_nStep == 2) {
                WaitTemplates();
                wizard->m_dlgLeibie.m_listTemplates->setCurrentRow(0);
            }
            wizard->OnNext();
        }
        ASSERT_EQ(wizard->m_nStep, row.step);
        QWidget* control = wizard->CurrentPage()->GetDlgItem(row.control);
        ASSERT_TRUE(control && control->isVisible());
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Escape);
        EXPECT_FALSE(wizard->isVisible());
        EXPECT_EQ(wizard->result(), CDlgNewDsgBase::IDCANCEL);
        // Esc must end the wizard without any refusal message, even on steps whose input is
        // incomplete.
        EXPECT_TRUE(prompts.messages.isEmpty());
    }
}

TEST_F(WizardHost, CustomProductEndsTheWizardAndKeepsTheChosenKind)
{
    // If a chooser is never answered, the watchdog closes it after 30 s and fails the test instead
    // of leaving it hanging.
    ModalWatchdog watchdog;
    for (const auto& [buttonId, kind] : {std::pair{1292, "album"}, std::pair{1321, "photobook"}}) {
        Open(0);
        // The script is set up before the click, so its timer is already running while the chooser
        // is up. It clicks the chooser's button whose object name is the id.
        ModalScript<CDlgNewDlgCustom> script([id = buttonId](CDlgNewDlgCustom* chooser) {
            EXPECT_EQ(chooser->windowTitle(), QStringLiteral("自定义产品"));
            ClickButton(chooser->findChild<QWidget*>(QString::number(id)));
        });
        // Choosing a custom kind in the chooser ends the wizard as a cancel but keeps the kind,
        // which the checks below confirm.
        Click(1209);
        EXPECT_FALSE(wizard->isVisible());
        EXPECT_EQ(wizard->result(), CDlgNewDsgBase::IDCANCEL);
        EXPECT_EQ(wizard->m_strChosenCustomKind, QString::fromLatin1(kind));
    }
    // Closing the chooser chooses nothing.
    Open(0);
    ModalScript<CDlgNewDlgCustom> script([](CDlgNewDlgCustom* chooser) { chooser->reject(); });
    Click(1209);
    // script.ran confirms the chooser really appeared, so the empty kind comes from rejecting it,
    // not from a chooser that never opened.
    EXPECT_TRUE(script.ran());
    EXPECT_EQ(wizard->result(), CDlgNewDsgBase::IDCANCEL);
    EXPECT_TRUE(wizard->m_strChosenCustomKind.isEmpty());
}

} // namespace
