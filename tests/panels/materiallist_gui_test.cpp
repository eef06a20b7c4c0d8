// The material list panels' common body: the tiles, the category box and the list as the catalogue
// and the material files make them, damaged files, refills.
#include <QLabel>

#include "materialfixture.h"
#include "panels/dlgchildback.h"
#include "panels/dlgchildborder.h"
#include "panels/dlgchildfont.h"
#include "panels/dlgchildmasks.h"
#include "panels/dlgchildseal.h"
#include "panels/dlgchildtemplate.h"

using namespace mattest;

namespace {

// An opaque colour unlike both tile grounds and unlike black, so Painted finds exactly the drawn
// area.
constexpr QRgb kRed = 0xFFE02020;

// A 32-bit w x h image filled with one colour, used as a thumbnail.
Image Solid(int w, int h, QRgb colour)
{
    Image image(w, h, 32);
    image.qimage().fill(colour);
    return image;
}

// The rectangle of a tile's pixels that differ from the ground.
QRect Painted(const QImage& tile, QRgb ground)
{
    // r grows by each differing pixel. The union of these 1 x 1 rectangles is their bounding box,
    // and r stays an empty QRect when nothing differs.
    QRect r;
    for (int y = 0; y < tile.height(); ++y)
        for (int x = 0; x < tile.width(); ++x)
            if (tile.pixel(x, y) != ground)
                r |= QRect(x, y, 1, 1);
    return r;
}

} // namespace

// MakeMaterialTile halves the thumbnail and centres it on a fixed 100 x 100 tile. 200 x 120
// becomes 100 x 60 at y = (100-60)/2 = 20. 150 x 150 becomes 75 x 75 at 12, with 12.5 truncated.
TEST(MaterialTile, HalfSizeCentredOnTheGrey)
{
    const struct {
        int w, h;
        QRect drawn;
    } cases[] = {
        {200, 120, QRect(0, 20, 100, 60)},
        {150, 150, QRect(12, 12, 75, 75)},
        {200, 200, QRect(0, 0, 100, 100)},
        {120, 200, QRect(20, 0, 60, 100)},
        {1, 1, QRect()}, // half of one pixel is nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        const QImage tile = CMaterialListPanel::MakeMaterialTile(Solid(c.w, c.h, kRed));
        ASSERT_EQ(tile.size(), QSize(100, 100));
        // The drawn region must match exactly, so a copy that is wrongly scaled or placed fails.
        EXPECT_EQ(Painted(tile, CMaterialListPanel::kMaterialGround), c.drawn);
        if (!c.drawn.isEmpty()) {
            // The centre pixel keeps the thumbnail's colour unchanged.
            EXPECT_EQ(tile.pixel(c.drawn.center()), kRed);
        }
    }
    // No thumbnail at all: the plain grey tile.
    EXPECT_EQ(CMaterialListPanel::MakeMaterialTile(Image()), CMaterialListPanel::PlainTile(0xFF787878));
}

// Black pixels become transparent in the tile, while other colours stay fully opaque. The 200 x
// 200 thumbnail halves to 100 x 100, so tile x 20 comes from the black left half and x 80 from the
// stripe that starts at thumbnail x 100.
TEST(MaterialTile, BlackIsTransparentAndTheRestOpaque)
{
    Image thumb = Solid(200, 200, 0xFF000000);
    // A grey-blue stripe that stays opaque.
    for (int y = 0; y < 200; ++y)
        for (int x = 100; x < 200; ++x)
            thumb.qimage().setPixel(x, y, 0xFF102030);
    const QImage tile = CMaterialListPanel::MakeMaterialTile(thumb);
    EXPECT_EQ(qAlpha(tile.pixel(20, 50)), 0);
    EXPECT_EQ(tile.pixel(80, 50), 0xFF102030u);
    // A transparent thumbnail lets the ground show, and the ground is not black.
    const QImage clear = CMaterialListPanel::MakeMaterialTile(Solid(100, 100, 0x00000000));
    EXPECT_EQ(clear, CMaterialListPanel::PlainTile(CMaterialListPanel::kMaterialGround));
}

// MakePageTile halves the image through the image kit and centres it on kListColour. The offset is
// (int)(50 - half of the halved size), and 200 x 200 halves to fill the whole tile.
TEST(PageTile, HalvedByTheImageKitAndCentredOnTheListGrey)
{
    const struct {
        int w, h;
        QRect drawn;
    } cases[] = {
        {100, 60, QRect(25, 35, 50, 30)}, // (int)(50 - 50 x 0.5) = 25
        {100, 100, QRect(25, 25, 50, 50)},
        {61, 100, QRect(35, 25, 30, 50)}, // half of 61 is 30: (int)(50 - 15) = 35
        {200, 200, QRect(0, 0, 100, 100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        const QImage tile = CMaterialListPanel::MakePageTile(Solid(c.w, c.h, kRed));
        EXPECT_EQ(Painted(tile, CMaterialListPanel::kListColour), c.drawn);
    }
    // An empty image gives the plain tile of 0xFF747474, the same grey as the list's 116,116,116
    // base checked in LayoutCaptionsAndColours.
    EXPECT_EQ(CMaterialListPanel::MakePageTile(Image()), CMaterialListPanel::PlainTile(0xFF747474));
}

using MaterialListTest = PanelTest;

// Seven panels built outside the main window. month is a seal panel built with 1 as its second
// argument and shares the seal template id and caption.
TEST_F(MaterialListTest, LayoutCaptionsAndColours)
{
    CDlgChildBack back;
    CDlgChildBorder border;
    CDlgChildMasks masks;
    CDlgChildSeal seal;
    CDlgChildFont font;
    CDlgChildTemplate templates;
    CDlgChildSeal month(nullptr, 1);
    const struct {
        CMaterialListPanel* panel;
        int templateId;
        const char16_t* caption;
        int captionX, captionWidth;
    } panels[] = {
        {&back, 134, u"请选择背景类别", 13, 50},  {&border, 130, u"请选择边框类别", 13, 50},
        {&masks, 129, u"请选择蒙版类别", 10, 57}, {&seal, 133, u"请选择类别", 11, 57},
        {&font, 224, u"请选择艺术字类别", 6, 65}, {&templates, 259, u"请选择模板类别", 6, 65},
        {&month, 133, u"请选择类别", 11, 57},
    };
    for (const auto& p : panels) {
        SCOPED_TRACE(p.templateId);
        CMaterialListPanel& panel = *p.panel;
        EXPECT_EQ(panel.TemplateId(), p.templateId);
        ASSERT_NE(panel.m_labelTitle, nullptr);
        EXPECT_EQ(panel.m_labelTitle->text(), QString::fromUtf16(p.caption));
        EXPECT_EQ(panel.m_labelTitle->alignment(), Qt::AlignCenter);
        // The object names are the control ids as strings, the same in every panel.
        EXPECT_EQ(panel.m_labelTitle->objectName(), QStringLiteral("1122"));
        EXPECT_EQ(panel.m_comboCategory->objectName(), QStringLiteral("1189"));
        EXPECT_FALSE(panel.m_comboCategory->isEditable());
        EXPECT_EQ(panel.m_listItems->objectName(), QStringLiteral("1006"));
        EXPECT_EQ(panel.m_listItems->viewMode(), QListView::IconMode);
        EXPECT_EQ(panel.m_listItems->selectionMode(), QAbstractItemView::SingleSelection);
        EXPECT_EQ(panel.m_listItems->iconSize(), QSize(100, 100));
        EXPECT_EQ(panel.m_listItems->palette().color(QPalette::Base), QColor(116, 116, 116));
        EXPECT_EQ(panel.m_listItems->palette().color(QPalette::Text), QColor(220, 220, 220));

        // 79 x 218 units; the list below the box grows both ways, the caption and box in width.
        EXPECT_EQ(panel.size(), QSize(158, 436));
        panel.show();
        // Growing by 40 x 60 shows what stretches. The caption keeps x = captionX x 2 and widens
        // by 40. The box stays at (20, 26) and widens by 40. The list keeps y 56 and takes the
        // rest: 436 - 56 = 380, plus 60.
        panel.resize(158 + 40, 436 + 60);
        QCoreApplication::processEvents();
        EXPECT_EQ(panel.m_labelTitle->geometry(), QRect(p.captionX * 2, 4, p.captionWidth * 2 + 40, 16));
        EXPECT_EQ(panel.m_comboCategory->geometry().topLeft(), QPoint(20, 26));
        EXPECT_EQ(panel.m_comboCategory->width(), 116 + 40);
        EXPECT_EQ(panel.m_listItems->geometry(), QRect(0, 56, 158 + 40, 380 + 60));
        panel.hide();
    }
    // Waits for the tile fill that each panel started; the template panel is not waited for.
    for (CMaterialListPanel* p :
         std::initializer_list<CMaterialListPanel*>{&back, &border, &masks, &seal, &font, &month})
        ASSERT_TRUE(WaitForTiles(*p));
}

// Inside the main window, each panel is filled from its own catalogue section: all categories in
// order, the first one selected, and that category's items in catalogue order.
TEST_F(MaterialListTest, EachPanelListsItsOwnSectionAndFirstCategory)
{
    PanelDlg& d = Window();
    const struct {
        CMaterialListPanel* panel;
        QStringList categories;
        QStringList items; // of the first category
    } panels[] = {
        {&d.m_dlgBack, {"风景", "简约", "儿童"}, {"sky.lkk"}},
        {&d.m_dlgBorder, {"经典", "花纹"}, {"border_wood.lkk", "border_instant.lkk", "border_gold.lkk"}},
        {&d.m_dlgMasks,
         {"形状", "柔和"},
         {"mask_ellipse.lkk", "mask_heart.lkk", "mask_roundrect.lkk", "mask_star.lkk"}},
        {&d.m_dlgFont, {"祝福", "英文"}, {"shengri.lkk", "xinnian.lkk"}},
        {&d.m_dlgSeal, {"装饰", "节日"}, {"star.lkk", "heart.lkk"}},
        {&d.m_dlgSealYear, {"年历"}, {"year2025.lkk"}},
        {&d.m_dlgSealMonthBack, {"月历背景"}, {"spring.lkk", "autumn.lkk"}},
    };
    for (const auto& p : panels) {
        SCOPED_TRACE(p.categories.first().toStdString());
        EXPECT_EQ(ComboTexts(*p.panel), p.categories);
        EXPECT_EQ(p.panel->m_comboCategory->currentIndex(), 0);
        EXPECT_EQ(ItemTexts(*p.panel), p.items);
        ASSERT_TRUE(WaitForTiles(*p.panel));
        // After the fill, there is exactly one tile per list item.
        ASSERT_EQ(p.panel->m_imageList.size(), p.items.size());
        // Every sample material has a thumbnail: no tile stays plain.
        for (const QImage& tile : std::as_const(p.panel->m_imageList))
            EXPECT_NE(tile, CMaterialListPanel::PlainTile(CMaterialListPanel::kMaterialGround));
    }
    // The month panel holds twelve months; the template panel waits for the canvas.
    EXPECT_EQ(d.m_dlgSealMonth.m_listItems->count(), 12);
    EXPECT_EQ(d.m_dlgTemplate.m_comboCategory->count(), 0);
    EXPECT_EQ(d.m_dlgTemplate.m_listItems->count(), 0);
}

// Each tile equals MakeMaterialTile applied to the panel's ReadThumbnail of the item's file, whose
// path is the item text joined to the panel's folder.
TEST_F(MaterialListTest, TilesAreTheThumbnailsOfTheFiles)
{
    CDlgChildBorder border;
    ASSERT_TRUE(WaitForTiles(border));
    ASSERT_EQ(border.m_listItems->count(), 3);
    for (int i = 0; i < 3; ++i) {
        const QString path = theApp.GetBorderFolder() + border.m_listItems->item(i)->text();
        EXPECT_EQ(border.m_imageList[i],
                  CMaterialListPanel::MakeMaterialTile(CDlgChildBorder::ReadThumbnail(path)));
    }
    CDlgChildBack back;
    ASSERT_TRUE(WaitForTiles(back));
    const Image thumb = CDlgChildBack::ReadThumbnail(theApp.GetBackFolder() + QStringLiteral("sky.lkk"));
    // 200 wide, so halving fills the tile's full 100.
    EXPECT_EQ(thumb.Width(), 200); // beside the file as sky.lkk.t.jpg
    EXPECT_EQ(back.m_imageList.value(0), CMaterialListPanel::MakeMaterialTile(thumb));
}

TEST_F(MaterialListTest, ChoosingACategoryRefillsAndStaleTilesAreDropped)
{
    CDlgChildMasks masks;
    // Quick changes back and forth: only the last fill's tiles may land.
    for (int i = 0; i < 6; ++i)
        ChooseCategory(masks, i % 2 ? QStringLiteral("形状") : QStringLiteral("柔和"));
    ChooseCategory(masks, QStringLiteral("柔和"));
    ASSERT_TRUE(WaitForTiles(masks));
    EXPECT_EQ(ItemTexts(masks), QStringList({"mask_vignette.lkk", "mask_softedge.lkk"}));
    // Equal counts and per-file matches show that no tile from an earlier category stayed behind.
    ASSERT_EQ(masks.m_imageList.size(), masks.m_listItems->count());
    for (int i = 0; i < masks.m_listItems->count(); ++i) {
        const QString path = theApp.GetMaskFolder() + masks.m_listItems->item(i)->text();
        EXPECT_EQ(masks.m_imageList[i],
                  CMaterialListPanel::MakeMaterialTile(CDlgChildMasks::ReadThumbnail(path)));
    }
    ChooseCategory(masks, QStringLiteral("形状"));
    // Read without waiting: the tile list already has one entry per item right after the refill.
    EXPECT_EQ(masks.m_listItems->count(), 4);
    EXPECT_EQ(masks.m_imageList.size(), 4);
}

// Categories and items are matched by exact text, only existing files are listed, and names
// leading out of the folder are dropped.
TEST_F(MaterialListTest, CatalogueRulesForCategoriesAndItems)
{
    // Categories compared exactly: a second "节日" and a key differing in case only.
    AddCategory(QStringLiteral("seal"), QStringLiteral("jieri2"), QStringLiteral("节日"));
    AddCategory(QStringLiteral("seal"), QStringLiteral("Zhuangshi"), QStringLiteral("大写"));
    // Filed under the key of the duplicate display name.
    AddCatalogueItem(QStringLiteral("seal"), QStringLiteral("jieri2"), QStringLiteral("star")); // never shown
    AddCatalogueItem(QStringLiteral("seal"), QStringLiteral("Zhuangshi"), QStringLiteral("fu"));
    // A missing file between two present ones of the same category.
    AddCatalogueItem(QStringLiteral("seal"), QStringLiteral("zhuangshi"), QStringLiteral("gone"));
    AddCatalogueItem(QStringLiteral("seal"), QStringLiteral("zhuangshi"), QStringLiteral("xi"));
    // A name that would leave the folder is not listed.
    AddCatalogueItem(QStringLiteral("seal"), QStringLiteral("zhuangshi"),
                     QStringLiteral("..\\..\\back\\sky"));

    CDlgChildSeal seal;
    // Every category element is listed in catalogue order, duplicate names included.
    EXPECT_EQ(ComboTexts(seal), QStringList({"装饰", "节日", "节日", "大写"}));
    // FindCategoryKey returns the first key with that display name, and an empty string for an
    // unknown name.
    EXPECT_EQ(seal.FindCategoryKey(QStringLiteral("节日")), QStringLiteral("jieri"));
    EXPECT_EQ(seal.FindCategoryKey(QStringLiteral("没有")), QString());
    // gone has no file and the path-escaping name is dropped. fu, filed under Zhuangshi, is not
    // counted under zhuangshi.
    EXPECT_EQ(ItemTexts(seal), QStringList({"star.lkk", "heart.lkk", "xi.lkk"}));

    seal.m_comboCategory->setCurrentIndex(2); // the second "节日" selects the first one's key
    // The star filed under jieri2 is absent, because the display name resolves to the first key.
    EXPECT_EQ(ItemTexts(seal), QStringList({"fu.lkk", "xi.lkk"}));
    ChooseCategory(seal, QStringLiteral("大写"));
    // Key Zhuangshi holds only fu, so the case of a key matters.
    EXPECT_EQ(ItemTexts(seal), QStringList({"fu.lkk"}));
    ASSERT_TRUE(WaitForTiles(seal));
}

// Without categories, the list holds the items whose m_leibie is empty or absent; an item that
// names a category is left out.
TEST_F(MaterialListTest, SectionWithoutCategoriesListsItemsWithoutOne)
{
    install->setCatalogue(
        QStringLiteral("<root><seal><item><fu m_leibie=\"\"/><xi/><star m_leibie=\"jieri\"/>"
                       "</item></seal><border><leibie><a m_name=\"A\"/></leibie></border>"
                       "</root>"));
    CDlgChildSeal seal;
    EXPECT_EQ(seal.m_comboCategory->count(), 0);
    EXPECT_EQ(ItemTexts(seal), QStringList({"fu.lkk", "xi.lkk"}));
    CDlgChildBorder border; // categories but no "item" element
    EXPECT_EQ(ComboTexts(border), QStringList({"A"}));
    EXPECT_EQ(border.m_listItems->count(), 0);
    CDlgChildBack back; // no section at all
    EXPECT_EQ(back.m_comboCategory->count(), 0);
    EXPECT_EQ(back.m_listItems->count(), 0);
    ASSERT_TRUE(WaitForTiles(seal));
}

// A material that cannot be read gets the plain ground tile, the fill moves on to the next item,
// and no prompt appears.
TEST_F(MaterialListTest, DamagedMaterialGetsAPlainTileAndTheFillGoesOn)
{
    const QString borders = theApp.GetBorderFolder();
    QFile good(fspath::toFs(borders + QStringLiteral("border_gold.lkk")));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    // Cut inside the thumbnail block, and a file of bytes that are no border at all.
    install->write(QStringLiteral("borders/cut.lkk"), bytes.left(40));
    install->write(QStringLiteral("borders/noise.lkk"), QByteArray(5000, '\xff'));
    AddCatalogueItem(QStringLiteral("border"), QStringLiteral("jingdian"), QStringLiteral("cut"));
    AddCatalogueItem(QStringLiteral("border"), QStringLiteral("jingdian"), QStringLiteral("noise"));
    AddCatalogueItem(QStringLiteral("border"), QStringLiteral("jingdian"), QStringLiteral("border_lace"));
    // A seal set whose extension string is damaged, and one whose thumbnail picture is missing.
    install->write(QStringLiteral("seal/bad.lkk"), QByteArray("\xff\xfe\xff\x40", 4));
    AddCatalogueItem(QStringLiteral("seal"), QStringLiteral("zhuangshi"), QStringLiteral("bad"));
    // nothumb.lkk has the same bytes as fu.lkk, yet its tile is expected plain while fu's is not.
    QFile::copy(fspath::toFs(theApp.GetSealFolder() + QStringLiteral("fu.lkk")),
                fspath::toFs(theApp.GetSealFolder() + QStringLiteral("nothumb.lkk")));
    AddCatalogueItem(QStringLiteral("seal"), QStringLiteral("zhuangshi"), QStringLiteral("nothumb"));
    AddCatalogueItem(QStringLiteral("seal"), QStringLiteral("zhuangshi"), QStringLiteral("fu"));

    const QImage plain = CMaterialListPanel::PlainTile(CMaterialListPanel::kMaterialGround);
    CDlgChildBorder border;
    ASSERT_TRUE(WaitForTiles(border));
    EXPECT_EQ(ItemTexts(border), QStringList({"border_wood.lkk", "border_instant.lkk", "border_gold.lkk",
                                              "cut.lkk", "noise.lkk", "border_lace.lkk"}));
    // Only the two damaged borders are plain; border_lace, listed after them, still gets its real
    // tile.
    const bool plainExpected[] = {false, false, false, true, true, false};
    ASSERT_EQ(border.m_imageList.size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(border.m_imageList[i] == plain, plainExpected[i]) << i;

    CDlgChildSeal seal;
    ASSERT_TRUE(WaitForTiles(seal));
    EXPECT_EQ(ItemTexts(seal), QStringList({"star.lkk", "heart.lkk", "bad.lkk", "nothumb.lkk", "fu.lkk"}));
    EXPECT_EQ(seal.m_imageList[2], plain);
    EXPECT_EQ(seal.m_imageList[3], plain);
    EXPECT_NE(seal.m_imageList[4], plain);
    EXPECT_TRUE(prompts.messages.isEmpty());
}

// The black pixels of a tile show the list's base grey on screen.
TEST_F(MaterialListTest, BlackPixelsShowTheListColour)
{
    AddCategory(QStringLiteral("seal"), QStringLiteral("hei"), QStringLiteral("黑"));
    AddMaterial(QStringLiteral("seal"), theApp.GetSealFolder(), QStringLiteral("hei"),
                QStringLiteral("black"), 800, 800, 0xFF000000);
    PanelDlg& d = Window();
    OpenDesign();
    ShowWindow(3);
    ChooseCategory(d.m_dlgSeal, QStringLiteral("黑"));
    ASSERT_TRUE(WaitForTiles(d.m_dlgSeal));
    QCoreApplication::processEvents();
    QListWidget* list = d.m_dlgSeal.m_listItems;
    // Grabs what the viewport draws, so the list's background shows under transparent pixels.
    const QImage shot = list->viewport()->grab().toImage();
    const QRect item = list->visualItemRect(list->item(0));
    ASSERT_FALSE(item.isEmpty());
    // The whole tile is black and so shows the list's grey; nothing black is drawn.
    int black = 0, grey = 0;
    // Scans the item's top 100 rows, where the 100 x 100 icon is drawn, across the item's width
    // and within the grab's height.
    for (int y = item.top(); y < item.top() + 100 && y < shot.height(); ++y)
        for (int x = item.left(); x <= item.right(); ++x) {
            // Alpha is masked off so that only the colour is compared; 0x747474 is the 116,116,116
            // list base.
            const QRgb p = shot.pixel(x, y) & 0xFFFFFF;
            black += p == 0;
            grey += p == 0x747474;
        }
    EXPECT_EQ(black, 0);
    // More than 90 of every 100 pixels of a 100 x 100 tile must show the list grey.
    EXPECT_GT(grey, 100 * 90);
}
