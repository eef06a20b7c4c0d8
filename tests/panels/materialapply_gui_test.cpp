// A double click on a material tile, through the main window: the background of the page, the
// border and mask of the selected photos, new word-art, seals and calendar parts.
#include <QPushButton>

#include "materialfixture.h"
#include "objects/drawfontobj.h"
#include "objects/drawphotoobj.h"
#include "objects/drawsealobj.h"
#include "objects/drawtextobj.h"
#include "panels/dlgchildback.h"
#include "panels/dlgchildborder.h"
#include "panels/dlgchildfont.h"
#include "panels/dlgchildmasks.h"
#include "panels/dlgchildseal.h"

using namespace mattest;

namespace {

// Fixture over PanelTest with two helpers: placing photos on a page, and pressing a main-window
// tab as a user would, with checks that stop a missing or disabled tab from passing unnoticed.
class MaterialApplyTest : public PanelTest {
protected:
    // Appends the new photo to the end of the page's object list, so photos added later come later
    // in drawing order. It then loads the image from a path under the setup folder; the default is
    // the sample portrait.
    CDrawPhotoObj* AddPhoto(CPageObj* page, const char* file = "sample\\portrait.jpg")
    {
        auto* photo = new CDrawPhotoObj;
        page->m_listObjects.append(photo);
        photo->LoadPhotoFile(theApp.GetSetupPath() + QString::fromLatin1(file));
        return photo;
    }
    void ClickTab(int id)
    {
        // The idle pass that follows opening a design enables the tabs.
        Window().UpdateDialogControls();
        // qobject_cast yields null when the control with this id is missing or is not a push
        // button, and the next assertion turns that into a failure.
        auto* tab = qobject_cast<QPushButton*>(Window().GetDlgItem(id));
        ASSERT_NE(tab, nullptr);
        // A disabled button ignores click(). Without this check, a tab that stayed off would leave
        // the old panel shown, and later assertions would fail far from the cause.
        ASSERT_TRUE(tab->isEnabled());
        tab->click();
        // Lets the queued work of the click run before the caller looks at which panel is shown.
        QCoreApplication::processEvents();
    }
};

} // namespace

// A background tile goes into the page's own background member, sized to the whole page, and the
// page's object list stays untouched.
TEST_F(MaterialApplyTest, BackgroundCoversThePage)
{
    PanelDlg& d = Window();
    CPageObj* page = OpenDesign(2000, 1000);
    ShowWindow(0);
    // The control with id 1028 must bring up the background panel, as the next assertion requires.
    ClickTab(1028);
    ASSERT_FALSE(d.m_dlgBack.isHidden());
    ChooseCategory(d.m_dlgBack, QStringLiteral("简约"));
    // Item texts are the catalogue names with .lkk added, in catalogue order.
    EXPECT_EQ(ItemTexts(d.m_dlgBack), QStringList({"paper.lkk", "vignette.lkk"}));
    DoubleClick(d.m_dlgBack, QStringLiteral("vignette.lkk"));

    const CDrawBackObj& back = page->m_backObj;
    EXPECT_EQ(back.m_strFilePath, theApp.GetBackFolder() + QStringLiteral("vignette.lkk"));
    // The extension is read from inside the material set, not taken from the .lkk name.
    EXPECT_EQ(back.m_extname, QStringLiteral(".png"));
    EXPECT_TRUE(back.m_imgPreview.IsValid());
    // The background spans the page exactly: origin 0,0 and the 2000 x 1000 passed to OpenDesign.
    EXPECT_EQ(ObjectRect(back), (Rect{0, 0, 2000, 1000}));
    // refreshed counts the RefreshPageThumbnail calls made through PanelDlg; one applied double
    // click gives one refresh.
    EXPECT_EQ(d.refreshed, 1);
    EXPECT_TRUE(page->m_listObjects.isEmpty());
    EXPECT_TRUE(prompts.messages.isEmpty());

    // The empty part of the list: nothing chosen, nothing done.
    DoubleClick(d.m_dlgBack, QString());
    EXPECT_EQ(d.refreshed, 1);
    EXPECT_EQ(back.m_strFilePath, theApp.GetBackFolder() + QStringLiteral("vignette.lkk"));
}

TEST_F(MaterialApplyTest, BorderAndMaskOnEverySelectedPhoto)
{
    PanelDlg& d = Window();
    CPageObj* page = OpenDesign(2000, 1000);
    CDrawPhotoObj* a = AddPhoto(page);
    CDrawPhotoObj* b = AddPhoto(page, "sample\\landscape.jpg");
    // Both photos are selected, so the border and the mask must reach each of them, not only the
    // first.
    page->m_listSelected = {a, b};
    ShowWindow(0);

    ClickTab(1012);
    ASSERT_FALSE(d.m_dlgBorder.isHidden());
    ChooseCategory(d.m_dlgBorder, QStringLiteral("花纹"));
    // A copy of the display image is taken first so that the new rendering can be detected
    // afterwards.
    const QImage before = a->m_imgDisplay.qimage();
    DoubleClick(d.m_dlgBorder, QStringLiteral("border_lace.lkk"));
    for (CDrawPhotoObj* photo : {a, b}) {
        EXPECT_EQ(photo->borderpath, theApp.GetBorderFolder() + QStringLiteral("border_lace.lkk"));
        // A border set may give an overlay, an underlay or both, so either valid preview is
        // accepted.
        EXPECT_TRUE(photo->m_border.m_imgOverlayPreview.IsValid() ||
                    photo->m_border.m_imgUnderlayPreview.IsValid());
    }
    EXPECT_NE(a->m_imgDisplay.qimage(), before); // rendered again with its border
    // One refresh for the whole double click, even though two photos changed.
    EXPECT_EQ(d.refreshed, 1);

    // Id 1009 opens the mask panel; its first category already holds mask_heart, so no category is
    // chosen.
    ClickTab(1009);
    ASSERT_FALSE(d.m_dlgMasks.isHidden());
    DoubleClick(d.m_dlgMasks, QStringLiteral("mask_heart.lkk"));
    for (CDrawPhotoObj* photo : {a, b}) {
        EXPECT_EQ(photo->maskpath, theApp.GetMaskFolder() + QStringLiteral("mask_heart.lkk"));
        EXPECT_TRUE(photo->m_mask.m_imgPreview.IsValid());
    }
    // The count is cumulative: one refresh from the border and one from the mask.
    EXPECT_EQ(d.refreshed, 2);
    EXPECT_TRUE(prompts.messages.isEmpty());
    // The selection and the drawing order are the page's own business.
    EXPECT_EQ(page->m_listSelected, QList<CDrawObj*>({a, b}));
    EXPECT_EQ(page->m_listObjects, QList<CDrawObj*>({a, b}));
}

TEST_F(MaterialApplyTest, BorderAndMaskRefuseASelectionThatIsNotAllPhotos)
{
    PanelDlg& d = Window();
    CPageObj* page = OpenDesign(2000, 1000);
    CDrawPhotoObj* a = AddPhoto(page);
    auto* text = new CDrawTextObj;
    page->m_listObjects.append(text);
    CDrawPhotoObj* b = AddPhoto(page);
    // The text object sits between the photos in the selection, so a check that looked only at the
    // first entry would let it through.
    page->m_listSelected = {a, text, b};
    ShowWindow(0);
    ClickTab(1009); // the first selected object is a photo
    ASSERT_FALSE(d.m_dlgMasks.isHidden());

    // Photo, text, photo: refused before any photo changes.
    DoubleClick(d.m_dlgMasks, QStringLiteral("mask_ellipse.lkk"));
    // Messages() joins text and caption with a bar; exactly one information prompt is expected.
    EXPECT_EQ(Messages(), QStringList({"请选择照片!|Information!"}));
    EXPECT_EQ(prompts.messages.value(0).icon, prompts::Information);
    EXPECT_TRUE(a->maskpath.isEmpty());
    EXPECT_TRUE(b->maskpath.isEmpty());
    // No refresh either, since nothing was applied.
    EXPECT_EQ(d.refreshed, 0);

    // An empty selection is refused even on the empty part of the list.
    page->m_listSelected.clear();
    // Cleared so that the next assertion sees only the prompt of the next double click.
    prompts.messages.clear();
    DoubleClick(d.m_dlgMasks, QString());
    // The selection is checked before the clicked spot, so an empty selection is reported even
    // when no tile is hit.
    EXPECT_EQ(Messages(), QStringList({"请选择照片!|Information!"}));

    // A photo selected and no tile chosen: nothing, and no message.
    page->m_listSelected = {b};
    prompts.messages.clear();
    DoubleClick(d.m_dlgMasks, QString());
    // Together with the step before, this fixes the order: an empty or mixed selection prompts,
    // while an empty spot with a valid selection is ignored without a prompt.
    EXPECT_TRUE(prompts.messages.isEmpty());
    EXPECT_TRUE(b->maskpath.isEmpty());
    EXPECT_EQ(d.refreshed, 0);
}

// New word-art is inserted just before the top-locked object, sized from its aspect ratio, and
// becomes the only selected object.
TEST_F(MaterialApplyTest, WordArtIsPlacedBelowTopLockedObjectsAndSelected)
{
    AddCategory(QStringLiteral("tseal"), QStringLiteral("ceshi"), QStringLiteral("测试"));
    const QString font = theApp.GetFontFolder();
    // The word-art panel lists the tseal section, with its material files in the font folder. 800
    // x 400 and 400 x 800 give aspect ratios 2 and 0.5.
    AddMaterial(QStringLiteral("tseal"), font, QStringLiteral("ceshi"), QStringLiteral("wide"), 800, 400);
    AddMaterial(QStringLiteral("tseal"), font, QStringLiteral("ceshi"), QStringLiteral("tall"), 400, 800);

    PanelDlg& d = Window();
    CPageObj* page = OpenDesign(2000, 1000);
    CDrawPhotoObj* a = AddPhoto(page);
    auto* locked = new CDrawSealObj;
    // m_locktop set to 1 keeps this seal last in the object list, so new objects are inserted
    // before it.
    locked->m_locktop = 1;
    page->m_listObjects.append(locked);
    page->m_listSelected = {a, locked};
    ShowWindow(0);
    ClickTab(1190);
    ASSERT_FALSE(d.m_dlgFont.isHidden());
    ChooseCategory(d.m_dlgFont, QStringLiteral("测试"));
    EXPECT_EQ(ItemTexts(d.m_dlgFont), QStringList({"wide.lkk", "tall.lkk"}));

    // The longer side becomes 0.66 of the page's shorter side (0.66 x 1000 = 660), the other side
    // follows the aspect, and the art is centred. Wide: 660 x 330 at ((2000-660)/2, (1000-330)/2)
    // = (670, 335). Tall: 330 x 660 at (835, 170).
    const struct {
        const char* item;
        Rect placed;
    } cases[] = {
        {"wide.lkk", {670, 335, 660, 330}}, // aspect 2 on a 2000 x 1000 page
        {"tall.lkk", {835, 170, 330, 660}}, // aspect 0.5
    };
    // The list reads photo, the arts in the order they were added, then the locked seal, so the
    // newest art sits at index added.
    int added = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        DoubleClick(d.m_dlgFont, QString::fromLatin1(c.item));
        ++added;
        ASSERT_EQ(page->m_listObjects.size(), 2 + added);
        auto* art = dynamic_cast<CDrawFontObj*>(page->m_listObjects.at(added));
        ASSERT_NE(art, nullptr);
        EXPECT_EQ(art->m_strFilePath, font + QString::fromLatin1(c.item));
        EXPECT_EQ(ObjectRect(*art), c.placed);
        EXPECT_TRUE(art->m_imgDisplay.IsValid());
        EXPECT_EQ(page->m_listObjects.first(), a);
        EXPECT_EQ(page->m_listObjects.last(), locked);
        // The earlier selection of photo and locked seal is replaced by the new art alone.
        EXPECT_EQ(page->m_listSelected, QList<CDrawObj*>({art}));
        EXPECT_EQ(d.refreshed, added);
    }
    // Nothing chosen in the list: nothing added.
    DoubleClick(d.m_dlgFont, QString());
    // Photo, two arts and the locked seal.
    EXPECT_EQ(page->m_listObjects.size(), 4);
}

// Each seal-kind button shows only its own panel and lists its own section's categories. It adds a
// seal whose m_typemask and folder match the kind.
TEST_F(MaterialApplyTest, FourSealKindsEachFromTheirOwnSectionAndFolder)
{
    AddCategory(QStringLiteral("seal"), QStringLiteral("ceshi"), QStringLiteral("测试"));
    // A 600 x 600 material, used for the aspect-1 placement checked after the loop.
    AddMaterial(QStringLiteral("seal"), theApp.GetSealFolder(), QStringLiteral("ceshi"),
                QStringLiteral("square"), 600, 600);

    PanelDlg& d = Window();
    CPageObj* page = OpenDesign(2000, 1000);
    // There is no photo on this page, so each new seal lands at index added - 1, just before this
    // locked one.
    auto* locked = new CDrawSealObj;
    locked->m_locktop = 1;
    page->m_listObjects.append(locked);
    ShowWindow(0);
    ClickTab(1027);
    // Id 1027 selects panel number 3.
    EXPECT_EQ(d.m_nCurPanel, 3);

    // mode is the offset from button id 1410 and is expected back as both m_nMode and m_typemask.
    // Mode 0 also lists the test category added above, last.
    const struct {
        int mode;
        QString folder;
        QStringList categories;
        QString item;
    } kinds[] = {
        {0, theApp.GetSealFolder(), {"装饰", "节日", "测试"}, "star.lkk"},
        {1, theApp.GetMonthsFolder(), {"月份"}, "month03.lkk"},
        {2, theApp.GetYearsFolder(), {"年历"}, "year2025.lkk"},
        {3, theApp.GetMonthsBackFolder(), {"月历背景"}, "autumn.lkk"},
    };
    int added = 0;
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.mode);
        auto* kindButton = qobject_cast<QPushButton*>(d.GetDlgItem(1410 + k.mode));
        ASSERT_NE(kindButton, nullptr);
        ASSERT_FALSE(kindButton->isHidden());
        kindButton->click();
        QCoreApplication::processEvents();
        CDlgChildSeal* panel = d.SealPanel(k.mode);
        EXPECT_EQ(d.ShownPanel(), panel);
        EXPECT_FALSE(panel->isHidden());
        EXPECT_TRUE(kindButton->isChecked());
        // Only the chosen kind's panel is visible and only its button is checked; the other three
        // are hidden and unchecked.
        for (int other = 0; other < 4; ++other)
            if (other != k.mode) {
                EXPECT_TRUE(d.SealPanel(other)->isHidden());
                EXPECT_FALSE(qobject_cast<QPushButton*>(d.GetDlgItem(1410 + other))->isChecked());
            }
        EXPECT_EQ(panel->m_nMode, k.mode);
        // The idle pass keeps the kind checked and the row shown.
        d.UpdateDialogControls();
        EXPECT_TRUE(kindButton->isChecked());
        EXPECT_FALSE(kindButton->isHidden());
        EXPECT_EQ(ComboTexts(*panel), k.categories);
        DoubleClick(*panel, k.item);
        ++added;
        ASSERT_EQ(page->m_listObjects.size(), 1 + added);
        auto* seal = dynamic_cast<CDrawSealObj*>(page->m_listObjects.at(added - 1));
        ASSERT_NE(seal, nullptr);
        EXPECT_EQ(seal->m_typemask, k.mode);
        EXPECT_EQ(seal->m_strFilePath, k.folder + k.item);
        EXPECT_TRUE(seal->m_imgDisplay.IsValid());
        EXPECT_EQ(page->m_listObjects.last(), locked);
        EXPECT_EQ(page->m_listSelected, QList<CDrawObj*>({seal}));
        EXPECT_EQ(d.refreshed, added);
    }

    // Aspect 1: a square of 0.66 of the shorter side in the middle.
    qobject_cast<QPushButton*>(d.GetDlgItem(1410))->click();
    ChooseCategory(d.m_dlgSeal, QStringLiteral("测试"));
    DoubleClick(d.m_dlgSeal, QStringLiteral("square.lkk"));
    // The newest seal is second to last, before the locked one. Both sides are 0.66 x 1000 = 660,
    // centred at ((2000-660)/2, (1000-660)/2) = (670, 170).
    EXPECT_EQ(ObjectRect(*page->m_listObjects.at(page->m_listObjects.size() - 2)),
              (Rect{670, 170, 660, 660}));

    // Crop mode hides the row with the panel; another panel hides it too.
    theApp.m_bCropMode = 1;
    d.UpdateDialogControls();
    EXPECT_TRUE(d.GetDlgItem(1410)->isHidden());
    theApp.m_bCropMode = 0;
    d.UpdateDialogControls();
    EXPECT_FALSE(d.GetDlgItem(1410)->isHidden());
    // Id 1190 switches to the word-art panel, which must hide all four kind buttons and all four
    // seal panels.
    ClickTab(1190);
    for (int mode = 0; mode < 4; ++mode) {
        EXPECT_TRUE(d.GetDlgItem(1410 + mode)->isHidden());
        EXPECT_TRUE(d.SealPanel(mode)->isHidden());
    }
}

// With no current page, and then with no design, a double click on the first item of each material
// list changes nothing and shows no prompt.
TEST_F(MaterialApplyTest, NothingHappensWithoutAPage)
{
    PanelDlg& d = Window();
    OpenDesign(2000, 1000);
    // A design without a current page, then no design at all.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        d.m_view.m_pPage = nullptr;
        if (round == 1) {
            // Round 1 frees the album's contents, then the album and the design. It nulls the
            // pointers so the view holds none that point at freed memory.
            d.m_view.m_pAlbum->DeleteAll();
            delete d.m_view.m_pAlbum;
            delete d.m_view.m_pDesign;
            d.m_view.m_pAlbum = nullptr;
            d.m_view.m_pDesign = nullptr;
        }
        // Each of these panel numbers must show a CMaterialListPanel with at least one item, so
        // the double click hits a real tile.
        for (int panel : {1, 2, 3, 4, 9}) {
            ShowWindow(panel);
            auto* list = qobject_cast<CMaterialListPanel*>(d.ShownPanel());
            ASSERT_NE(list, nullptr);
            ASSERT_GT(list->m_listItems->count(), 0);
            DoubleClick(*list, list->m_listItems->item(0)->text());
        }
        // Neither refreshed nor the prompts are reset between rounds, so both checks cover every
        // round so far.
        EXPECT_EQ(d.refreshed, 0);
        EXPECT_TRUE(prompts.messages.isEmpty());
    }
}
