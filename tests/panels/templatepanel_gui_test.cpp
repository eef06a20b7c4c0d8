// The template panel through the main window: filled by the canvas's fits from the categories and
// templates of the current page's size, and a double click that swaps the current page for a
// library page rescaled to it.
#include <QPushButton>

#include "document/designfile.h"
#include "document/orgphotoobj.h"
#include "materialfixture.h"
#include "objects/drawfontobj.h"
#include "objects/drawphotoobj.h"
#include "objects/drawsealobj.h"
#include "objects/drawtextobj.h"
#include "panels/dlgchildtemplate.h"
#include "panels/pagerescale.h"
#include "support/fakecanvas.h"
#include "support/usermouse.h"

using namespace mattest;

namespace {

const QString kSize = QStringLiteral("t2010");

class TemplatePanelTest : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        // Two categories of the size with one display name, one of another size, and templates.
        AddSizeCategory(QStringLiteral("tc1"), kSize, QStringLiteral("测试模板"));
        AddSizeCategory(QStringLiteral("tcx"), QStringLiteral("other"), QStringLiteral("别的尺寸"));
        AddSizeCategory(QStringLiteral("tc2"), kSize, QStringLiteral("第二类"));
        AddSizeCategory(QStringLiteral("tc3"), kSize, QStringLiteral("测试模板"));
        AddTemplate(QStringLiteral("tplA"), kSize, QStringLiteral("tc1"));
        AddTemplate(QStringLiteral("tplB"), kSize, QStringLiteral("tc2"));
        AddTemplate(QStringLiteral("tplC"), QStringLiteral("other"), QStringLiteral("tc1"));
        AddTemplate(QStringLiteral("tplD"), kSize, QStringLiteral("tc3"));
    }

    static void AddEntry(const QString& section, const QString& tag, const QString& text,
                         std::initializer_list<std::pair<const char*, QString>> attributes)
    {
        XmlDoc& xml = theApp.m_xmlContent;
        xml.ResetPos();
        ASSERT_TRUE(xml.FindElem(QStringLiteral("root")));
        xml.IntoElem();
        if (!xml.FindElem(section)) {
            xml.ResetMainPos();
            while (xml.FindElem()) {
            }
            xml.AddElem(section);
        }
        xml.IntoElem();
        while (xml.FindElem()) {
        }
        xml.AddElem(tag, text);
        for (const auto& a : attributes)
            xml.SetAttrib(QString::fromLatin1(a.first), a.second);
        ASSERT_TRUE(theApp.SaveContentXml());
    }
    static void AddSizeCategory(const QString& key, const QString& size, const QString& name)
    {
        AddEntry(QStringLiteral("leibie_sizeinfo"), key, name, {{"sizeinfo", size}});
    }
    static void AddTemplate(const QString& name, const QString& size, const QString& category)
    {
        AddEntry(QStringLiteral("template"), name, QString(), {{"m_leibie", category}, {"sizeinfo", size}});
    }

    /// Writes library page `file` of a template; `fill` adds its objects. Its thumbnail is a solid
    /// 100 x 50 picture.
    static void WriteLibraryPage(const QString& file, const QString& templateName, int w, int h,
                                 const std::function<void(CPageObj&)>& fill = {})
    {
        FakeCanvas canvas;
        CAlbumObj album;
        album.m_filename = templateName;
        album.m_strSizeInfoTag = kSize;
        canvas.m_pAlbum = &album;
        CPageObj page;
        page.m_wi = w;
        page.m_hei = h;
        page.m_strPageFile = file;
        page.m_imgListThumb.Create(100, 50, 32);
        page.m_imgListThumb.qimage().fill(0xFF20A040);
        if (fill)
            fill(page);
        QString error;
        EXPECT_TRUE(SavePageLibraryFile(page, &error)) << error.toStdString();
        page.DeleteAllObjects();
    }

    /// The current page with objects the user added and objects of the product, in an album of
    /// three pages whose page list the window shows.
    CPageObj* OpenCoverPage(int w, int h)
    {
        PanelDlg& d = Window();
        CPageObj* current = OpenDesign(w, h, kSize);
        CAlbumObj* album = d.m_view.m_pAlbum;
        current->m_name = QStringLiteral("封面");
        current->m_pagetypetag = QStringLiteral("albumcover");
        current->m_cutline_l = 11;
        current->m_cutline_t = 22;
        current->m_cutline_r = 33;
        current->m_cutline_b = 44;
        current->m_spine_wi = 120;
        current->m_showcenterline = 0;
        album->AddPage(QStringLiteral("第2页"), w, h);
        album->m_listPages.prepend(album->m_listPages.takeLast());
        album->AddPage(QStringLiteral("第3页"), w, h);
        // The page list as it is built: one item per page, the page as item data.
        QListWidget* list = d.findChild<QListWidget*>(QStringLiteral("1000"));
        for (CPageObj* page : std::as_const(album->m_listPages)) {
            auto* item = new QListWidgetItem(page->m_name, list);
            item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(page)));
        }
        return current;
    }

    QListWidget* PageList() { return Window().findChild<QListWidget*>(QStringLiteral("1000")); }
    CDlgChildTemplate& Panel() { return Window().m_dlgTemplate; }
};

} // namespace

TEST(TemplateRescale, ObjectAndPhotoRectanglesTimesTheFactors)
{
    const struct {
        const char* what;
        float sx, sy;
        bool photo;
        Rect object, photoRect, objectAfter, photoAfter;
    } cases[] = {
        // 1000 x 1000 into 2000 x 1000: a photo's picture grows by the larger factor both ways.
        {"photo",
         2.0f,
         1.0f,
         true,
         {100, 100, 400, 400},
         {0, 0, 400, 400},
         {200, 100, 800, 400},
         {0, 0, 800, 800}},
        {"word-art",
         2.0f,
         1.0f,
         false,
         {100, 100, 400, 400},
         {100, 100, 400, 400},
         {200, 100, 800, 400},
         {200, 100, 800, 400}},
        // 2000 x 1000 into 3000 x 1500: each product truncated.
        {"seal",
         1.5f,
         1.5f,
         false,
         {333, 333, 333, 101},
         {333, 1, 333, 3},
         {499, 499, 499, 151},
         {499, 1, 499, 4}},
        {"photo, narrower",
         0.5f,
         2.0f,
         true,
         {10, 10, 100, 100},
         {-30, 5, 160, 120},
         {5, 20, 50, 200},
         {-15, 10, 320, 240}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawObj o;
        SetRects(o, c.object, c.photoRect, {7, 8, 9, 10});
        pagerescale::RescaleObject(o, c.sx, c.sy, c.photo);
        EXPECT_EQ(ObjectRect(o), c.objectAfter);
        EXPECT_EQ(PhotoRect(o), c.photoAfter);
        EXPECT_EQ(ShownRect(o), (Rect{7, 8, 9, 10})); // never touched
    }
}

TEST_F(TemplatePanelTest, FilledByTheFitWithTheCategoriesOfThePageSize)
{
    WriteLibraryPage(QStringLiteral("LLa1.lkkp"), QStringLiteral("tplA"), 1000, 1000);
    WriteLibraryPage(QStringLiteral("LLb1.lkkp"), QStringLiteral("tplB"), 1000, 1000);
    WriteLibraryPage(QStringLiteral("LLa2.lkkp"), QStringLiteral("tplA"), 1000, 1000);
    WriteLibraryPage(QStringLiteral("LLc1.lkkp"), QStringLiteral("tplC"), 1000, 1000);
    WriteLibraryPage(QStringLiteral("LLd1.lkkp"), QStringLiteral("tplD"), 1000, 1000);
    // A page entry of the template whose file is not there.
    AddEntry(QStringLiteral("page"), QStringLiteral("LLgone.lkkp"), QString(), {{"template", "tplA"}});

    PanelDlg& d = Window();
    CDlgChildTemplate& panel = Panel();
    EXPECT_EQ(panel.m_comboCategory->count(), 0); // nothing until the first fit
    OpenDesign(2000, 1000, kSize);
    ShowWindow(10);
    EXPECT_EQ(ComboTexts(panel), QStringList({"测试模板", "第二类", "测试模板"}));
    EXPECT_EQ(panel.m_comboCategory->currentIndex(), 0);
    EXPECT_EQ(panel.m_strCategory, QStringLiteral("tc1"));
    EXPECT_EQ(ItemTexts(panel), QStringList({"LLa1.lkkp", "LLa2.lkkp"}));
    ASSERT_TRUE(WaitForTiles(panel));
    const QImage tile = CMaterialListPanel::MakePageTile(
        CDlgChildTemplate::ReadThumbnail(theApp.GetPageFolder() + QStringLiteral("LLa1.lkkp")));
    EXPECT_EQ(panel.m_imageList.value(0), tile);
    EXPECT_EQ(tile.pixel(50, 50), 0xFF20A040u); // the 50 x 25 halved thumbnail in the middle
    EXPECT_EQ(tile.pixel(50, 36), 0xFF747474u); // above it the list's grey

    ChooseCategory(panel, QStringLiteral("第二类"));
    EXPECT_EQ(panel.m_strCategory, QStringLiteral("tc2"));
    EXPECT_EQ(ItemTexts(panel), QStringList({"LLb1.lkkp"}));
    // The second "测试模板" selects the first one's key.
    panel.m_comboCategory->setCurrentIndex(2);
    EXPECT_EQ(panel.m_strCategory, QStringLiteral("tc1"));
    EXPECT_EQ(ItemTexts(panel), QStringList({"LLa1.lkkp", "LLa2.lkkp"}));

    // A zoom step refits: the first category again, the tiles kept from before.
    ChooseCategory(panel, QStringLiteral("第二类"));
    ASSERT_TRUE(WaitForTiles(panel));
    d.UpdateDialogControls();
    ASSERT_TRUE(d.RunCommand(32840, true)); // zoom out
    EXPECT_EQ(panel.m_comboCategory->currentIndex(), 0);
    EXPECT_EQ(ItemTexts(panel), QStringList({"LLa1.lkkp", "LLa2.lkkp"}));
    EXPECT_FALSE(panel.IsFilling());
    EXPECT_EQ(panel.m_imageList.value(0), tile);
    EXPECT_EQ(panel.m_imageList.size(), 2);
}

TEST_F(TemplatePanelTest, CatalogueChangesAreSeenAndSizesWithoutCategoriesKeepTheLastKey)
{
    WriteLibraryPage(QStringLiteral("LLa1.lkkp"), QStringLiteral("tplA"), 1000, 1000);
    PanelDlg& d = Window();
    CPageObj* page = OpenDesign(2000, 1000, kSize);
    CDlgChildTemplate& panel = Panel();
    EXPECT_EQ(ItemTexts(panel), QStringList({"LLa1.lkkp"}));

    // A page saved to the library meanwhile (the catalogue file changes) shows at the next fit.
    WriteLibraryPage(QStringLiteral("LLa2.lkkp"), QStringLiteral("tplA"), 1000, 1000);
    d.m_view.FitPage(1);
    EXPECT_EQ(ItemTexts(panel), QStringList({"LLa1.lkkp", "LLa2.lkkp"}));

    // A size without categories: an empty box, and the key found last still lists its templates
    // of that size.
    AddTemplate(QStringLiteral("tplE"), QStringLiteral("nocat"), QStringLiteral("tc1"));
    WriteLibraryPage(QStringLiteral("LLe1.lkkp"), QStringLiteral("tplE"), 1000, 1000);
    page->m_sizeinfotag = QStringLiteral("nocat");
    d.m_view.FitPage(1);
    EXPECT_EQ(panel.m_comboCategory->count(), 0);
    EXPECT_EQ(panel.m_strCategory, QStringLiteral("tc1"));
    EXPECT_EQ(ItemTexts(panel), QStringList({"LLe1.lkkp"}));

    // While a worker keeps the canvas busy the refill waits, then takes place.
    page->m_sizeinfotag = kSize;
    d.m_view.BeginBusy();
    d.m_view.FitPage(1);
    EXPECT_EQ(panel.m_comboCategory->count(), 0);
    QTest::qWait(120);
    EXPECT_EQ(panel.m_comboCategory->count(), 0);
    d.m_view.EndBusy();
    QTest::qWait(120);
    EXPECT_EQ(ComboTexts(panel), QStringList({"测试模板", "第二类", "测试模板"}));
    EXPECT_EQ(ItemTexts(panel), QStringList({"LLa1.lkkp", "LLa2.lkkp"}));

    // Without a current page the panel is empty.
    d.m_view.m_pPage = nullptr;
    panel.RefillCategories();
    EXPECT_EQ(panel.m_comboCategory->count(), 0);
    EXPECT_EQ(panel.m_listItems->count(), 0);
    d.m_view.m_pPage = page;
    ASSERT_TRUE(WaitForTiles(panel));
}

TEST_F(TemplatePanelTest, ReplacementRescalesCarriesProductObjectsAndGivesPhotosBack)
{
    WriteLibraryPage(QStringLiteral("LLa1.lkkp"), QStringLiteral("tplA"), 1000, 1000, [](CPageObj& page) {
        auto* photo = new CDrawPhotoObj;
        photo->photopath = theApp.GetSetupPath() + QStringLiteral("sample\\square.jpg");
        SetRects(*photo, {100, 100, 400, 400}, {0, 0, 400, 400}, {100, 100, 400, 400});
        page.m_listObjects.append(photo);
        auto* art = new CDrawFontObj;
        art->m_strFilePath = theApp.GetFontFolder() + QStringLiteral("love.lkk");
        SetRects(*art, {100, 100, 400, 400}, {100, 100, 400, 400}, {100, 100, 400, 400});
        page.m_listObjects.append(art);
        page.m_backObj.m_strFilePath = theApp.GetBackFolder() + QStringLiteral("dots.lkk");
        page.m_backObj.m_extname = QStringLiteral(".png");
    });
    PanelDlg& d = Window();
    CPageObj* current = OpenCoverPage(2000, 1000);
    CAlbumObj* album = d.m_view.m_pAlbum;
    const QPoint origin = current->m_ptOrigin;
    // The user's photos (one of them twice), and what the builders copied from the product.
    const QString userPhoto = theApp.GetSetupPath() + QStringLiteral("sample\\portrait.jpg");
    for (int i = 0; i < 2; ++i) {
        auto* photo = new CDrawPhotoObj;
        current->m_listObjects.append(photo);
        photo->LoadPhotoFile(userPhoto);
    }
    auto* productText = new CDrawTextObj;
    productText->m_bFromProduct = 1;
    auto* userSeal = new CDrawSealObj;
    auto* productSeal = new CDrawSealObj;
    productSeal->m_bFromProduct = 1;
    current->m_listObjects << productText << userSeal << productSeal;
    current->m_listSelected = {userSeal};
    // The photo in the album's pool, used by both frames and by one on another page.
    auto* record = new COrgPhotoObj;
    record->m_strPath = userPhoto;
    record->m_nUseCount = 3;
    album->m_listPhotos.append(record);
    d.m_dlgPhoto.RefreshPhotoList();

    ShowWindow(10);
    ASSERT_EQ(ItemTexts(Panel()), QStringList({"LLa1.lkkp"}));
    DoubleClick(Panel(), QStringLiteral("LLa1.lkkp"));

    ASSERT_TRUE(prompts.messages.isEmpty()) << Messages().join(' ').toStdString();
    CPageObj* page = d.m_view.m_pPage;
    ASSERT_NE(page, current);
    EXPECT_EQ(album->m_listPages.size(), 3);
    EXPECT_EQ(album->m_listPages.indexOf(page), 1);
    // The page list's item keeps its label and place and shows the new page.
    QListWidget* list = PageList();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(1)->data(Qt::UserRole).value<quintptr>(), reinterpret_cast<quintptr>(page));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("封面"));
    EXPECT_EQ(list->item(0)->data(Qt::UserRole).value<quintptr>(),
              reinterpret_cast<quintptr>(album->m_listPages.at(0)));

    // The current page's size, place, name, kind, size tag and cut lines; the page defaults for the
    // spine and the centre line, which library pages do not hold.
    EXPECT_EQ(page->m_wi, 2000);
    EXPECT_EQ(page->m_hei, 1000);
    EXPECT_EQ(page->m_ptOrigin, origin);
    EXPECT_EQ(page->m_name, QStringLiteral("封面"));
    EXPECT_EQ(page->m_pagetypetag, QStringLiteral("albumcover"));
    EXPECT_EQ(page->m_sizeinfotag, kSize);
    EXPECT_EQ(page->m_cutline_l, 11);
    EXPECT_EQ(page->m_cutline_t, 22);
    EXPECT_EQ(page->m_cutline_r, 33);
    EXPECT_EQ(page->m_cutline_b, 44);
    EXPECT_EQ(page->m_spine_wi, 0);
    EXPECT_EQ(page->m_showcenterline, 1);
    EXPECT_EQ(page->m_strPageFile, QStringLiteral("LLa1.lkkp"));

    // The library page's objects rescaled (sx 2, sy 1), then the product's objects above them.
    ASSERT_EQ(page->m_listObjects.size(), 4);
    auto* photo = dynamic_cast<CDrawPhotoObj*>(page->m_listObjects.at(0));
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(ObjectRect(*photo), (Rect{200, 100, 800, 400}));
    EXPECT_EQ(PhotoRect(*photo), (Rect{0, 0, 800, 800}));
    EXPECT_TRUE(photo->m_imgDisplay.IsValid());
    auto* art = dynamic_cast<CDrawFontObj*>(page->m_listObjects.at(1));
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(ObjectRect(*art), (Rect{200, 100, 800, 400}));
    EXPECT_EQ(PhotoRect(*art), (Rect{200, 100, 800, 400}));
    EXPECT_TRUE(art->m_imgDisplay.IsValid());
    EXPECT_EQ(page->m_listObjects.at(2), productText);
    EXPECT_EQ(page->m_listObjects.at(3), productSeal);
    EXPECT_EQ(ObjectRect(page->m_backObj), (Rect{0, 0, 2000, 1000}));
    EXPECT_TRUE(page->m_backObj.m_imgPreview.IsValid());
    EXPECT_TRUE(page->m_listSelected.isEmpty());

    // Each photo deleted with the old page gives one use back.
    EXPECT_EQ(d.photosGivenBack, QStringList({userPhoto, userPhoto}));
    EXPECT_EQ(record->m_nUseCount, 1);
    EXPECT_EQ(d.refreshed, 1);
    EXPECT_EQ(theApp.m_nSerializeMode, 1);
}

TEST_F(TemplatePanelTest, ReplacementScalesByOneAndAHalf)
{
    WriteLibraryPage(QStringLiteral("LLa1.lkkp"), QStringLiteral("tplA"), 2000, 1000, [](CPageObj& page) {
        auto* seal = new CDrawSealObj;
        SetRects(*seal, {333, 333, 333, 333}, {333, 333, 333, 333}, {333, 333, 333, 333});
        page.m_listObjects.append(seal);
    });
    PanelDlg& d = Window();
    OpenCoverPage(3000, 1500);
    ShowWindow(10);
    DoubleClick(Panel(), QStringLiteral("LLa1.lkkp"));
    CPageObj* page = d.m_view.m_pPage;
    ASSERT_EQ(page->m_listObjects.size(), 1);
    EXPECT_EQ(ObjectRect(*page->m_listObjects.first()), (Rect{499, 499, 499, 499}));
    EXPECT_EQ(PhotoRect(*page->m_listObjects.first()), (Rect{499, 499, 499, 499}));
    EXPECT_EQ(page->m_wi, 3000);
    EXPECT_EQ(page->m_hei, 1500);
}

// A 6200-wide library page onto a 3000-wide page: each product of a stored length and 3000 / 6200
// is rounded to single precision before it is cut, so the background reaches the page's right edge.
TEST_F(TemplatePanelTest, ReplacementOntoANarrowerPageKeepsTheBackgroundToTheEdge)
{
    WriteLibraryPage(QStringLiteral("LLa1.lkkp"), QStringLiteral("tplA"), 6200, 2400, [](CPageObj& page) {
        for (int x : {372, 3348}) {
            auto* seal = new CDrawSealObj;
            SetRects(*seal, {x, 240, 2480, 1920}, {x, 240, 2480, 1920}, {x, 240, 2480, 1920});
            page.m_listObjects.append(seal);
        }
        page.m_backObj.m_strFilePath = theApp.GetBackFolder() + QStringLiteral("dots.lkk");
        page.m_backObj.m_extname = QStringLiteral(".png");
        SetRects(page.m_backObj, {0, 0, 6200, 2400}, {0, 0, 6200, 2400}, {0, 0, 6200, 2400});
    });
    PanelDlg& d = Window();
    OpenCoverPage(3000, 2400);
    ShowWindow(10);
    ASSERT_TRUE(WaitForTiles(Panel()));
    QListWidget* list = Panel().m_listItems;
    list->doItemsLayout();
    ASSERT_EQ(list->count(), 1);
    usermouse::DoubleClick(list->viewport(), list->visualItemRect(list->item(0)).center());
    QCoreApplication::processEvents();

    CPageObj* page = d.m_view.m_pPage;
    ASSERT_EQ(page->m_strPageFile, QStringLiteral("LLa1.lkkp"));
    EXPECT_EQ(page->m_wi, 3000);
    EXPECT_EQ(ObjectRect(page->m_backObj), (Rect{0, 0, 3000, 2400}));
    EXPECT_EQ(PhotoRect(page->m_backObj), (Rect{0, 0, 3000, 2400}));
    ASSERT_EQ(page->m_listObjects.size(), 2);
    EXPECT_EQ(ObjectRect(*page->m_listObjects[0]), (Rect{180, 240, 1200, 1920}));
    EXPECT_EQ(ObjectRect(*page->m_listObjects[1]), (Rect{1620, 240, 1200, 1920}));
}

TEST_F(TemplatePanelTest, UnusablePagesLeaveTheDesignAsItWas)
{
    WriteLibraryPage(QStringLiteral("LLa1.lkkp"), QStringLiteral("tplA"), 0, 1000); // no width
    WriteLibraryPage(QStringLiteral("LLa2.lkkp"), QStringLiteral("tplA"), 1000, 0); // no height
    WriteLibraryPage(QStringLiteral("LLa3.lkkp"), QStringLiteral("tplA"), 1000, 1000,
                     [](CPageObj& page) { page.m_listObjects.append(new CDrawSealObj); });
    WriteLibraryPage(QStringLiteral("LLa4.lkkp"), QStringLiteral("tplA"), 1000, 1000);
    // LLa3 cut inside its objects: its thumbnail still makes a tile.
    QFile whole(install->path(QStringLiteral("page/LLa3.lkkp")));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    whole.close();
    install->write(QStringLiteral("page/LLa3.lkkp"), bytes.left(bytes.size() - 30));

    PanelDlg& d = Window();
    CPageObj* current = OpenCoverPage(2000, 1000);
    auto* seal = new CDrawSealObj;
    current->m_listObjects.append(seal);
    CAlbumObj* album = d.m_view.m_pAlbum;
    const QList<CPageObj*> pages = album->m_listPages;
    ShowWindow(10);
    ASSERT_EQ(ItemTexts(Panel()), QStringList({"LLa1.lkkp", "LLa2.lkkp", "LLa3.lkkp", "LLa4.lkkp"}));
    ASSERT_TRUE(WaitForTiles(Panel()));
    EXPECT_NE(Panel().m_imageList.value(2), CMaterialListPanel::PlainTile(CMaterialListPanel::kListColour));

    for (const char* file : {"LLa1.lkkp", "LLa2.lkkp", "LLa3.lkkp"}) {
        SCOPED_TRACE(file);
        prompts.messages.clear();
        DoubleClick(Panel(), QString::fromLatin1(file));
        EXPECT_EQ(Messages(), QStringList({"无法执行指定操作!|Information!"}));
        EXPECT_EQ(d.m_view.m_pPage, current);
        EXPECT_EQ(album->m_listPages, pages);
        EXPECT_EQ(current->m_listObjects, QList<CDrawObj*>({seal}));
        EXPECT_EQ(PageList()->item(1)->data(Qt::UserRole).value<quintptr>(),
                  reinterpret_cast<quintptr>(current));
    }
    // A page whose file has gone since the list was filled: nothing, and nothing said.
    QFile::remove(install->path(QStringLiteral("page/LLa4.lkkp")));
    prompts.messages.clear();
    DoubleClick(Panel(), QStringLiteral("LLa4.lkkp"));
    EXPECT_TRUE(prompts.messages.isEmpty());
    EXPECT_EQ(d.m_view.m_pPage, current);
    // Nor without a page.
    d.m_view.m_pPage = nullptr;
    DoubleClick(Panel(), QStringLiteral("LLa1.lkkp"));
    EXPECT_EQ(album->m_listPages, pages);
    d.m_view.m_pPage = current;
    EXPECT_EQ(d.refreshed, 0);
    EXPECT_TRUE(d.photosGivenBack.isEmpty());
}
