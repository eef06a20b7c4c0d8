// The program's main road, as a new user walks it with the mouse through the real main window on
// the sample library: the empty window, the wizard building an album with photos (from the
// catalogue, or of a custom size), decorating a page from the panels, saving, opening the file
// again unchanged, exporting every page and printing through a private CUPS scheduler; bold text,
// a smaller window and a crop on the way.
#include <QComboBox>
#include <QDir>
#include <QImageReader>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTextStream>

#include "document/designobj.h"
#include "document/orgphotoobj.h"
#include "mainwindow/mainwindowfixture.h"
#include "mainwindow/talvordlg.h"
#include "objects/drawfontobj.h"
#include "objects/drawphotoobj.h"
#include "objects/drawsealobj.h"
#include "objects/drawtextobj.h"
#include "panels/dlgfullstyle.h"
#include "printing/cupsfixture.h"
#include "printing/dlgprintpreview.h"
#include "printing/dlgprintset.h"
#include "support/samplelibrary.h"
#include "support/usermouse.h"
#include "support/windowsandbox.h"
#include "wizardfixture.h"
#include "workflows/dlgnewdlgcustom.h"
#include "workflows/dlgnewdsgbase.h"

namespace {

using namespace wiztest;

// How the album is asked for in the wizard.
enum class Road { Catalogue, CustomSize };

void PrintTo(Road road, std::ostream* os)
{
    *os << (road == Road::Catalogue ? "from the catalogue" : "of a custom size");
}

class MainRoad : public ::testing::TestWithParam<Road> {
protected:
    void SetUp() override
    {
        // The print system is asked only once the scheduler runs.
        cupstest::UseScheduler();
        ASSERT_TRUE(m_install.ok());
        dlg = std::make_unique<CTALVORDlg>();
        dlg->resize(1400, 900);
        dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    }
    void TearDown() override { dlg.reset(); }

    template <class T = QWidget> T* Item(int id) const { return qobject_cast<T*>(dlg->GetDlgItem(id)); }
    CPageView& View() { return dlg->m_view; }
    CPageObj* Page() { return dlg->m_view.m_pPage; }

    /// With RONDIX_GRAB_DIR set, the window (or another) as a picture there.
    void Grab(const QString& name, QWidget* window = nullptr)
    {
        const QString dir = qEnvironmentVariable("RONDIX_GRAB_DIR");
        if (!dir.isEmpty())
            (window ? window : dlg.get())->grab().save(QDir(dir).filePath(name));
    }

    QStringList SamplePhotos() const
    {
        QStringList list;
        for (const char* name : {"portrait.jpg", "landscape.jpg", "square.jpg", "wide.jpg"})
            list << m_install.path(QStringLiteral("sample/") + QLatin1String(name));
        return list;
    }

    /// The wizard from the window's button, by mouse: an album of 8 inner pages (the catalogue's
    /// first product, or a custom size of the same 30 x 24 cm), its first template and the four
    /// sample photos.
    void BuildAlbum()
    {
        if (GetParam() == Road::Catalogue)
            BuildFromTheCatalogue();
        else
            BuildOfACustomSize();
        ASSERT_NE(View().m_pAlbum, nullptr);
    }

    void BuildFromTheCatalogue()
    {
        ModalWatchdog watchdog(60000);
        ModalScript<CDlgNewDsgBase> script([&](CDlgNewDsgBase* w) {
            ClickRow(&w->m_dlgSelDsg.m_listCategory, 0);
            ClickRow(&w->m_dlgSelDsg.m_listProduct, 0);
            ASSERT_EQ(w->m_dlgSelDsg.m_strDesignKind, QStringLiteral("album"));
            ClickButton(w->GetDlgItem(1265));
            ChooseTheFirstTemplate(w);
            QComboBox* counts = w->m_dlgAlbumSelParam.m_comboAlbumPages;
            ASSERT_TRUE(usermouse::Choose(counts, counts->findText(QStringLiteral("8"))));
            ClickButton(w->GetDlgItem(1265));
            AddPhotosAndFinish(w);
        });
        Click(1264);
        ASSERT_TRUE(script.ran());
    }

    void BuildOfACustomSize()
    {
        ModalWatchdog watchdog(60000);
        ModalScript<CDlgNewDsgBase> catalogue([](CDlgNewDsgBase* w) { ClickButton(w->GetDlgItem(1209)); },
                                              [](CDlgNewDsgBase* w) { return w->m_nMode == 0; });
        ModalScript<CDlgNewDlgCustom> chooser([](CDlgNewDlgCustom* c) {
            ClickButton(c->findChild<QWidget*>(QStringLiteral("1292"))); // 影楼相册
        });
        ModalScript<CDlgNewDsgBase> custom(
            [&](CDlgNewDsgBase* w) {
                CChildDlgNewDsgCustomSize& page = w->m_dlgCustomAlbum;
                ASSERT_TRUE(page.isVisible());
                Grab(QStringLiteral("02-wizard-custom-size.png"), w);
                // The cover spread 62 x 24 cm, the inner spread 60 x 24 cm.
                for (const auto& [id, text] :
                     QList<QPair<int, const char*>>{{1035, "62"}, {1036, "24"}, {1033, "60"}, {1034, "24"}}) {
                    auto* edit = qobject_cast<QLineEdit*>(page.GetDlgItem(id));
                    ASSERT_NE(edit, nullptr) << id;
                    usermouse::Click(edit);
                    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClicks(edit, QString::fromLatin1(text));
                }
                QComboBox* counts = page.m_comboPageCount;
                ASSERT_TRUE(usermouse::Choose(counts, counts->findText(QStringLiteral("8"))));
                ClickButton(w->GetDlgItem(1265));
                ASSERT_EQ(w->m_nStep, 2) << prompts.messages.value(0).text.toStdString();
                EXPECT_EQ(QSize(w->m_nInnerWidth, w->m_nInnerHeight), QSize(6000, 2400));
                ChooseTheFirstTemplate(w);
                AddPhotosAndFinish(w);
            },
            [](CDlgNewDsgBase* w) { return w->m_nMode == 2; });
        Click(1264);
        ASSERT_TRUE(catalogue.ran());
        ASSERT_TRUE(chooser.ran());
        ASSERT_TRUE(custom.ran());
    }

    /// On the template step: the first template of "全部", then Next.
    void ChooseTheFirstTemplate(CDlgNewDsgBase* w)
    {
        ASSERT_EQ(w->CurrentPage(), &w->m_dlgLeibie);
        ASSERT_TRUE(QTest::qWaitFor([w] { return !w->m_dlgLeibie.IsLoadingThumbnails(); }, 10000));
        Grab(QStringLiteral("02-wizard-templates.png"), w);
        ASSERT_GT(w->m_dlgLeibie.m_listTemplates->count(), 0);
        ClickRow(w->m_dlgLeibie.m_listTemplates, 0);
        ASSERT_FALSE(w->m_dlgLeibie.m_strTemplatePath.isEmpty());
        ClickButton(w->GetDlgItem(1265));
        ASSERT_NE(w->CurrentPage(), &w->m_dlgLeibie) << prompts.messages.value(0).text.toStdString();
    }

    /// On the photo step: the four sample photos added, then Finish.
    void AddPhotosAndFinish(CDlgNewDsgBase* w)
    {
        ASSERT_EQ(w->CurrentPage(), &w->m_dlgAddPhoto);
        prompts.files.push_back(SamplePhotos());
        ClickButton(w->m_dlgAddPhoto.GetDlgItem(1022));
        ASSERT_TRUE(QTest::qWaitFor([w] { return !w->m_dlgAddPhoto.IsLoadingThumbnails(); }, 10000));
        ASSERT_EQ(w->m_dlgAddPhoto.m_listCtrl->count(), 4);
        Grab(QStringLiteral("03-wizard-photos.png"), w);
        ClickButton(w->GetDlgItem(1));
    }

    /// Chooses an item of a menu button's menu (the open/save and print/export buttons) by mouse:
    /// a click on the button drops the menu down, a click on the item chooses it.
    void MenuButton(int button, int command) { mwtest::ChooseFromMenuButton(*dlg, button, command); }

    /// The album's nine pages exported into `folder`, then printed, from the print button's menu.
    void ExportAndPrintEveryPage(const QString& folder)
    {
        prompts.messages.clear();
        prompts.files.push_back({folder});
        MenuButton(1326, 32859);
        ASSERT_EQ(prompts.messages.size(), 1);
        EXPECT_EQ(prompts.messages[0].text, QStringLiteral("导出完成!"));
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 9);

        prompts.messages.clear();
        ModalScript<CDlgPrintSet> options([](CDlgPrintSet* s) { ClickButton(s->GetDlgItem(1)); });
        prompts.printAnswers.push_back([](QPrinter&) { return true; });
        MenuButton(1326, 32861);
        EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.value(0).text.toStdString();
        ASSERT_TRUE(cupstest::SharedScheduler().waitForJob());
        EXPECT_EQ(cupstest::ReadPdfInfo(cupstest::SharedScheduler().jobFile()).pages, 9);
    }

    /// Clicks the canvas on the centre of an object, as the user selects it.
    void ClickObject(const CDrawObj* o)
    {
        const QPoint origin = Page()->m_ptOrigin;
        CRect r = CRect::FromSize(origin.x() + o->m_xoffset, origin.y() + o->m_yoffset, o->m_wi, o->m_hei);
        View().PageToClient(r);
        const QPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        usermouse::Click(&View(), at);
        Idle();
    }

    /// Clicks a button of the window once the idle update has enabled it.
    void Click(int id)
    {
        Idle();
        ClickButton(Item(id));
        Idle();
    }

    /// Lets the window's idle update run, as it does between two actions of the user.
    static void Idle() { QTest::qWait(20); }

    static bool WaitForTiles(const CMaterialListPanel& panel)
    {
        return QTest::qWaitFor([&] { return !panel.IsFilling(); }, 20000);
    }

    /// Double-clicks a tile of a material panel, as the user applies it.
    static void DoubleClickTile(CMaterialListPanel& panel, int row)
    {
        ASSERT_TRUE(WaitForTiles(panel));
        QListWidget* list = panel.m_listItems;
        ASSERT_GT(list->count(), row);
        list->doItemsLayout();
        list->scrollToItem(list->item(row));
        usermouse::DoubleClick(list->viewport(), list->visualItemRect(list->item(row)).center());
        Idle();
    }

    static int Count(const CPageObj* page, const RuntimeClass* kind)
    {
        int n = 0;
        for (const CDrawObj* o : page->m_listObjects)
            n += o->GetRuntimeClass() == kind ? 1 : 0;
        return n;
    }

    CDrawPhotoObj* FirstPhoto(const CPageObj* page) const
    {
        for (CDrawObj* o : page->m_listObjects)
            if (o->IsPhotoObject())
                return static_cast<CDrawPhotoObj*>(o);
        return nullptr;
    }

    /// Everything a design file keeps of the album that the road changes, as text (the photo pool
    /// is not kept in design files).
    QString Dump()
    {
        QString out;
        QTextStream s(&out);
        CAlbumObj* album = View().m_pAlbum;
        s << View().m_pDesign->m_name << '|' << View().m_pDesign->m_dsgtypetag << '\n';
        for (const CPageObj* p : album->m_listPages) {
            s << p->m_name << ' ' << p->m_pagetypetag << ' ' << p->m_wi << 'x' << p->m_hei << " back "
              << p->m_backObj.m_strFilePath << '\n';
            for (const CDrawObj* o : p->m_listObjects) {
                s << "  " << o->GetRuntimeClass()->m_lpszClassName << ' ' << o->m_xoffset << ','
                  << o->m_yoffset << ' ' << o->m_wi << 'x' << o->m_hei << " a " << o->m_angle;
                if (o->IsPhotoObject()) {
                    const auto* photo = static_cast<const CDrawPhotoObj*>(o);
                    s << ' ' << photo->photopath << ' ' << photo->maskpath << ' ' << photo->borderpath;
                }
                if (o->IsKindOf(RUNTIME_CLASS(CDrawTextObj)))
                    s << ' ' << static_cast<const CDrawTextObj*>(o)->m_text;
                s << '\n';
            }
        }
        return out;
    }

    SampleInstall m_install;
    WindowSandbox m_sandbox;
    ScriptedPrompts prompts;
    std::unique_ptr<CTALVORDlg> dlg;
};

TEST_P(MainRoad, WizardDecorateSaveReopenExportPrint)
{
    // The window as it comes up maximised: the panel placed in its column.
    dlg->ShowPanel();
    Grab(QStringLiteral("01-empty.png"));
    ASSERT_EQ(View().m_pAlbum, nullptr);

    BuildAlbum();
    ASSERT_NE(View().m_pAlbum, nullptr);
    ASSERT_EQ(View().m_pAlbum->m_listPages.size(), 9);
    ASSERT_EQ(Page(), View().m_pAlbum->m_listPages.first());
    EXPECT_EQ(Item<QListWidget>(1000)->count(), 9);
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.value(0).text.toStdString();
    Grab(QStringLiteral("04-built.png"));

    // Page 2 of the list, double clicked.
    QListWidget* pages = Item<QListWidget>(1000);
    const QPoint second = pages->visualItemRect(pages->item(1)).center();
    usermouse::DoubleClick(pages->viewport(), second);
    ASSERT_EQ(Page(), View().m_pAlbum->m_listPages[1]);
    CDrawPhotoObj* photo = FirstPhoto(Page());
    ASSERT_NE(photo, nullptr);

    // A mask and a border on the photo, selected on the canvas.
    ClickObject(photo);
    ASSERT_EQ(Page()->m_listSelected.value(0), photo);
    Click(1009);
    ASSERT_EQ(dlg->m_nCurPanel, 1);
    DoubleClickTile(dlg->m_dlgMasks, 0);
    EXPECT_NE(photo->maskpath, theApp.GetMaskFolder());
    Click(1012);
    DoubleClickTile(dlg->m_dlgBorder, 0);
    EXPECT_NE(photo->borderpath, theApp.GetBorderFolder());
    Grab(QStringLiteral("05-mask-border.png"));

    // A background, a word-art, a seal and a text, each added to what the template put there.
    const int wordArts = Count(Page(), RUNTIME_CLASS(CDrawFontObj));
    const int seals = Count(Page(), RUNTIME_CLASS(CDrawSealObj));
    const int texts = Count(Page(), RUNTIME_CLASS(CDrawTextObj));
    Click(1028);
    DoubleClickTile(dlg->m_dlgBack, 0);
    EXPECT_FALSE(Page()->m_backObj.m_strFilePath.isEmpty());
    Click(1190);
    DoubleClickTile(dlg->m_dlgFont, 0);
    EXPECT_EQ(Count(Page(), RUNTIME_CLASS(CDrawFontObj)), wordArts + 1);
    Click(1027);
    DoubleClickTile(dlg->m_dlgSeal, 0);
    EXPECT_EQ(Count(Page(), RUNTIME_CLASS(CDrawSealObj)), seals + 1);
    Click(1078);
    ClickButton(dlg->m_dlgText.GetDlgItem(1084));
    Idle();
    ASSERT_EQ(Count(Page(), RUNTIME_CLASS(CDrawTextObj)), texts + 1);
    CDrawObj* text = Page()->m_listSelected.value(0);
    ASSERT_TRUE(text && text->GetRuntimeClass() == RUNTIME_CLASS(CDrawTextObj));
    // Typed through the input method, as Chinese is.
    dlg->m_dlgText.TextEdit()->setFocus();
    QInputMethodEvent typed;
    typed.setCommitString(QStringLiteral("我们的婚礼"));
    QApplication::sendEvent(dlg->m_dlgText.TextEdit(), &typed);
    Idle();
    EXPECT_TRUE(static_cast<CDrawTextObj*>(text)->m_text.contains(QStringLiteral("我们的婚礼")));
    Grab(QStringLiteral("06-decorated.png"));

    // The photo's effect: a blur slider dragged.
    ClickObject(photo);
    Click(1045);
    Grab(QStringLiteral("07-adjust.png"));

    // Saved, then opened again.
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("我的相册.lkc"));
    const QString before = Dump();
    prompts.files.push_back({file});
    MenuButton(1325, 32855);
    ASSERT_TRUE(QFileInfo::exists(file));
    prompts.answers = {prompts::IdCancel};
    prompts.files.push_back({file});
    MenuButton(1325, 32854);
    EXPECT_EQ(Dump(), before);
    Grab(QStringLiteral("08-reopened.png"));

    // Every page exported, then printed.
    const QString folder = out.filePath(QStringLiteral("导出"));
    QDir().mkpath(folder);
    ExportAndPrintEveryPage(folder);

    // One sheet composed of the cover, double clicked in the composer, and printed.
    cupstest::SharedScheduler().clearOutput();
    ModalScript<CDlgPrintPreview> composer([&](CDlgPrintPreview* c) {
        QListWidget* thumbs = c->m_listThumbs;
        ASSERT_EQ(thumbs->count(), 9);
        usermouse::DoubleClick(thumbs->viewport(), thumbs->visualItemRect(thumbs->item(0)).center());
        ASSERT_EQ(c->m_view.m_listItems.size(), 1);
        Grab(QStringLiteral("09-composer.png"), c);
        ClickButton(c->GetDlgItem(1));
    });
    MenuButton(1326, 32858);
    ASSERT_TRUE(composer.ran());
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.value(0).text.toStdString();
    ASSERT_TRUE(cupstest::SharedScheduler().waitForJob());
    EXPECT_EQ(cupstest::ReadPdfInfo(cupstest::SharedScheduler().jobFile()).pages, 1);
    EXPECT_EQ(View().m_pPage, View().m_pAlbum->m_listPages.first());
    Grab(QStringLiteral("10-after-printing.png"));
}

TEST_P(MainRoad, ThePanelsOnABuiltAlbum)
{
    dlg->ShowPanel();
    BuildAlbum();
    CAlbumObj* album = View().m_pAlbum;
    auto uses = [album](const QString& name) {
        for (const COrgPhotoObj* photo : album->m_listPhotos)
            if (photo->m_strPath.endsWith(name))
                return photo->m_nUseCount;
        return -1;
    };

    // The photo pool: the wide photo put into the cover's first frame by double click.
    Click(1010);
    CDlgChildPhoto& pool = dlg->m_dlgPhoto;
    ASSERT_TRUE(QTest::qWaitFor([&] { return pool.PendingThumbnails() == 0; }, 10000));
    ASSERT_EQ(pool.List()->count(), 4);
    CDrawPhotoObj* frame = FirstPhoto(Page());
    ASSERT_NE(frame, nullptr);
    const QString before = frame->photopath;
    const int beforeUses = uses(QFileInfo(before).fileName());
    const int wideUses = uses(QStringLiteral("wide.jpg"));
    ClickObject(frame);
    QListWidgetItem* wide = pool.List()->findItems(QStringLiteral("wide.jpg"), Qt::MatchEndsWith).value(0);
    ASSERT_NE(wide, nullptr);
    usermouse::DoubleClick(pool.List()->viewport(), pool.List()->visualItemRect(wide).center());
    Idle();
    EXPECT_TRUE(frame->photopath.endsWith(QStringLiteral("wide.jpg")));
    if (!before.endsWith(QStringLiteral("wide.jpg"))) {
        EXPECT_EQ(uses(QFileInfo(before).fileName()), beforeUses - 1);
        EXPECT_EQ(uses(QStringLiteral("wide.jpg")), wideUses + 1);
    }
    Grab(QStringLiteral("11-pool.png"));

    // The photo's colour and shadow.
    Click(1046);
    EXPECT_EQ(dlg->m_nCurPanel, 6);
    auto* brightness = qobject_cast<QSlider*>(dlg->m_dlgColor.GetDlgItem(1052));
    ASSERT_NE(brightness, nullptr);
    // A click on the groove, right of the handle.
    usermouse::Click(brightness, QPoint(brightness->width() * 9 / 10, brightness->height() / 2));
    Idle();
    EXPECT_NE(frame->m_brightness, 100);
    Click(1047);
    EXPECT_EQ(dlg->m_nCurPanel, 7);
    ClickButton(dlg->m_dlgShadow.GetDlgItem(1068));
    Idle();
    EXPECT_EQ(frame->m_shadow_mask, 7);
    Grab(QStringLiteral("12-colour-shadow.png"));

    // Calendar months from the decoration slot.
    Click(1027);
    Click(1411);
    ASSERT_EQ(dlg->SealPanel(1), dlg->ShownPanel());
    const int seals = Count(Page(), RUNTIME_CLASS(CDrawSealObj));
    DoubleClickTile(*dlg->SealPanel(1), 0);
    EXPECT_EQ(Count(Page(), RUNTIME_CLASS(CDrawSealObj)), seals + 1);
    Grab(QStringLiteral("13-month.png"));

    // A text filled with a gradient through the fill type dialog.
    Click(1078);
    ClickButton(dlg->m_dlgText.GetDlgItem(1084));
    Idle();
    auto* text = dynamic_cast<CDrawTextObj*>(Page()->m_listSelected.value(0));
    ASSERT_NE(text, nullptr);
    ModalScript<CDlgFullStyle> fill([](CDlgFullStyle* d) {
        // The round box of the gradient choice.
        QWidget* gradient = d->GetDlgItem(1187);
        usermouse::Click(gradient, QPoint(6, gradient->height() / 2));
        ClickButton(d->GetDlgItem(1));
    });
    ClickButton(dlg->m_dlgText.GetDlgItem(1030));
    ASSERT_TRUE(fill.ran());
    Idle();
    EXPECT_EQ(text->m_fillstyle, 1);
    Grab(QStringLiteral("14-text-fill.png"));

    // The page swapped for a library page of its size.
    Click(1296);
    ASSERT_EQ(dlg->ShownPanel(), &dlg->m_dlgTemplate);
    CPageObj* old = Page();
    DoubleClickTile(dlg->m_dlgTemplate, 0);
    EXPECT_NE(Page(), old);
    EXPECT_EQ(CTALVORDlg::PageOfItem(Item<QListWidget>(1000)->item(0)), Page());
    Grab(QStringLiteral("15-template.png"));
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.value(0).text.toStdString();
}

// Ink of a text layer: the sum of its alpha.
int64_t Ink(const Image& image)
{
    int64_t sum = 0;
    const QImage& q = image.qimage();
    for (int y = 0; y < q.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(q.constScanLine(y));
        for (int x = 0; x < q.width(); ++x)
            sum += qAlpha(row[x]);
    }
    return sum;
}

TEST_P(MainRoad, BoldTextAResizeACropThenExportAndPrint)
{
    dlg->ShowPanel();
    BuildAlbum();
    QListWidget* pages = Item<QListWidget>(1000);
    usermouse::DoubleClick(pages->viewport(), pages->visualItemRect(pages->item(1)).center());
    ASSERT_EQ(Page(), View().m_pAlbum->m_listPages[1]);

    // A Chinese text, set in bold from the style list.
    Click(1078);
    ClickButton(dlg->m_dlgText.GetDlgItem(1084));
    Idle();
    auto* text = dynamic_cast<CDrawTextObj*>(Page()->m_listSelected.value(0));
    ASSERT_NE(text, nullptr);
    dlg->m_dlgText.TextEdit()->setFocus();
    QInputMethodEvent typed;
    typed.setCommitString(QStringLiteral("我们的婚礼"));
    QApplication::sendEvent(dlg->m_dlgText.TextEdit(), &typed);
    Idle();
    const int64_t regular = Ink(text->m_imgDisplay);
    ASSERT_GT(regular, 0);
    QComboBox* style = dlg->m_dlgText.m_comboStyle;
    ASSERT_TRUE(usermouse::Choose(style, style->findText(QStringLiteral("粗体"))));
    Idle();
    EXPECT_EQ(text->m_bold, 1);
    EXPECT_GT(Ink(text->m_imgDisplay), regular * 13 / 10);
    Grab(QStringLiteral("16-bold.png"));

    // The window made small: the panel and its tabs stay in reach, and the page is refitted.
    const auto expectInReach = [&] {
        QWidget* panel = dlg->ShownPanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(usermouse::Reaches(panel, usermouse::CentreOf(panel))) << usermouse::Describe(panel);
        EXPECT_TRUE(usermouse::Reaches(Item(1078), usermouse::CentreOf(Item(1078))));
        CRect r = CRect::FromSize(Page()->m_ptOrigin.x(), Page()->m_ptOrigin.y(), Page()->m_wi, Page()->m_hei);
        View().PageToClient(r);
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.right, View().width());
        EXPECT_LE(r.bottom, View().height());
    };
    dlg->resize(1100, 700);
    Idle();
    expectInReach();
    Grab(QStringLiteral("17-small-window.png"));

    // A photo cropped: selected on the canvas, the crop button, a corner handle dragged in, the
    // crop view fitted from the canvas's menu, and the crop finished.
    CDrawPhotoObj* photo = FirstPhoto(Page());
    ASSERT_NE(photo, nullptr);
    ClickObject(photo);
    ASSERT_EQ(Page()->m_listSelected.value(0), photo);
    Click(1100);
    ASSERT_EQ(theApp.m_bCropMode, 1);
    const int pictureWidth = View().m_cropObj.m_rcPhoto.width;
    const CRect handle = View().m_cropObj.GetHandleRect(5);
    const QPoint corner((handle.left + handle.right) / 2, (handle.top + handle.bottom) / 2);
    ASSERT_TRUE(usermouse::Reaches(&View(), corner));
    usermouse::Drag(&View(), corner, corner - QPoint(20, 20));
    Idle();
    const int croppedWidth = View().m_cropObj.m_rcPhoto.width;
    EXPECT_LT(croppedWidth, pictureWidth);
    ASSERT_TRUE(usermouse::ChooseFromContextMenu(&View(), QPoint(3, 3), QStringLiteral("32841")));
    Idle();
    Grab(QStringLiteral("18-crop.png"));
    Click(1100);
    ASSERT_EQ(theApp.m_bCropMode, 0);
    EXPECT_EQ(photo->m_pwi, croppedWidth);
    expectInReach();

    // Large again, then every page exported and printed.
    dlg->resize(1400, 900);
    Idle();
    expectInReach();
    QTemporaryDir out;
    ExportAndPrintEveryPage(out.path());
}

INSTANTIATE_TEST_SUITE_P(Wizard, MainRoad, ::testing::Values(Road::Catalogue, Road::CustomSize),
                         [](const ::testing::TestParamInfo<Road>& info) {
                             return info.param == Road::Catalogue ? "Catalogue" : "CustomSize";
                         });

} // namespace
