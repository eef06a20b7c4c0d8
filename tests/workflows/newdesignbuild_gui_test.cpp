// A user's new designs from an empty window, through the wizard and the real build on the sample
// library: an album, a photo book and a calendar from the catalogue, and a custom-size album, each
// ending with the design open, its photos placed and page 1 shown.
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include "document/designfile.h"
#include "document/designobj.h"
#include "document/orgphotoobj.h"
#include "mainwindow/mainwindowfixture.h"
#include "mainwindow/talvordlg.h"
#include "objects/drawphotoobj.h"
#include "panels/colorpickbutton.h"
#include "support/windowsandbox.h"
#include "wizardfixture.h"
#include "workflows/dlgnewdlgcustom.h"
#include "workflows/dlgnewdsgbase.h"
#include "workflows/dlgstatenewdsg.h"

namespace {

using namespace wiztest;

class NewDesignBuild : public SampleLibraryTest {
protected:
    void SetUp() override
    {
        SampleLibraryTest::SetUp();
        dlg = std::make_unique<CTALVORDlg>();
        dlg->resize(1200, 800);
        dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    }
    void TearDown() override { dlg.reset(); }

    QStringList SamplePhotos() const { return wiztest::SamplePhotos(*s_install); }
    void AddPhotosAndFinish(CDlgNewDsgBase* w) { wiztest::AddPhotosAndFinish(w, prompts, SamplePhotos()); }
    // A catalogue run: category row, template, page count entry (or none), photos.
    void CatalogueRun(int categoryRow, const QString& templateName,
                      QComboBox* CChildDlgNewDsgAlbumSelParam::*combo, int countIndex)
    {
        CatalogueRunFrom([this] { ClickButton(dlg->GetDlgItem(1264)); }, categoryRow, templateName, combo,
                         countIndex);
    }
    // The same, with the wizard started by `start`.
    void CatalogueRunFrom(const std::function<void()>& start, int categoryRow, const QString& templateName,
                          QComboBox* CChildDlgNewDsgAlbumSelParam::*combo, int countIndex)
    {
        wiztest::CatalogueRunFrom(start, prompts, SamplePhotos(), categoryRow, templateName, combo,
                                  countIndex);
    }
    // A custom-size run from the window's button: the catalogue wizard's custom button, "影楼相册"
    // in the chooser, a 62 x 25 cm cover and 60 x 25 cm inner pages, 8 pages, a template, photos.
    void CustomSizeRun()
    {
        ModalWatchdog watchdog(60000);
        ModalScript<CDlgNewDsgBase> catalogue([](CDlgNewDsgBase* w) { ClickButton(w->GetDlgItem(1209)); },
                                              [](CDlgNewDsgBase* w) { return w->m_nMode == 0; });
        ModalScript<CDlgNewDlgCustom> chooser([](CDlgNewDlgCustom* c) {
            ClickButton(c->findChild<QWidget*>(QStringLiteral("1292"))); // 影楼相册
        });
        const QString tpl = SampleTemplate(QStringLiteral("xc3024d"), QStringLiteral("c3024b"));
        ModalScript<CDlgNewDsgBase> custom(
            [&](CDlgNewDsgBase* w) {
                CChildDlgNewDsgCustomSize& page = w->m_dlgCustomAlbum;
                ASSERT_TRUE(page.isVisible());
                for (const auto& [id, text] :
                     QList<QPair<int, const char*>>{{1035, "62"}, {1036, "25"}, {1033, "60"}, {1034, "25"}}) {
                    auto* edit = qobject_cast<QLineEdit*>(page.GetDlgItem(id));
                    edit->selectAll();
                    QTest::keyClicks(edit, QString::fromLatin1(text));
                }
                const int eight = page.m_comboPageCount->findText(QStringLiteral("8"));
                page.m_comboPageCount->setCurrentIndex(eight >= 0 ? eight : 0);
                Next(w);
                ASSERT_EQ(w->m_nStep, 2);
                ChooseTemplate(w, tpl);
                Next(w);
                AddPhotosAndFinish(w);
            },
            [](CDlgNewDsgBase* w) { return w->m_nMode == 2; });
        ClickButton(dlg->GetDlgItem(1264));
        ASSERT_TRUE(custom.ran());
    }
    // Chooses item `command` of the menu of button `button` (the open/save button) by mouse.
    void ChooseFromMenuButton(int button, int command) { mwtest::ChooseFromMenuButton(*dlg, button, command); }
    // The design is open with page 1 current and every frame showing one of the chosen photos.
    void ExpectBuilt(const QString& kind, const QStringList& pageNames)
    {
        CPageView& view = dlg->m_view;
        ASSERT_TRUE(view.m_pDesign && view.m_pAlbum);
        EXPECT_EQ(view.m_pDesign->m_dsgtypetag, kind);
        QStringList names;
        for (const CPageObj* page : view.m_pAlbum->m_listPages)
            names << page->m_name;
        EXPECT_EQ(names, pageNames);
        ASSERT_FALSE(view.m_pAlbum->m_listPages.isEmpty());
        EXPECT_EQ(view.m_pPage, view.m_pAlbum->m_listPages.first());
        const QStringList photos = SamplePhotos();
        ASSERT_EQ(view.m_pAlbum->m_listPhotos.size(), photos.size());
        int uses = 0;
        for (const COrgPhotoObj* record : view.m_pAlbum->m_listPhotos) {
            EXPECT_TRUE(photos.contains(record->m_strPath));
            uses += record->m_nUseCount;
        }
        EXPECT_EQ(uses, view.m_pAlbum->CountPhotoObjects());
        for (const CPageObj* page : view.m_pAlbum->m_listPages) {
            for (const CDrawObj* o : page->m_listObjects) {
                if (o->IsKindOf(RUNTIME_CLASS(CDrawPhotoObj))) {
                    EXPECT_TRUE(photos.contains(static_cast<const CDrawPhotoObj*>(o)->photopath));
                }
            }
        }
        EXPECT_TRUE(view.m_undo.m_undoList.empty());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    static QStringList Numbered(const QString& first, int count)
    {
        QStringList list{first};
        for (int i = 1; i <= count; ++i)
            list << QString::number(i);
        return list;
    }

    WindowSandbox m_sandbox;
    ScriptedPrompts prompts;
    std::unique_ptr<CTALVORDlg> dlg;
};

TEST_F(NewDesignBuild, AlbumFromTheCatalogue)
{
    // "8" .. "12": the third entry is "10".
    CatalogueRun(0, SampleTemplate(QStringLiteral("xc3024d"), QStringLiteral("c3024a")),
                 &CChildDlgNewDsgAlbumSelParam::m_comboAlbumPages, 2);
    ExpectBuilt(QStringLiteral("album"), Numbered(QStringLiteral("F"), 10));
    EXPECT_TRUE(prompts.messages.isEmpty());
}

TEST_F(NewDesignBuild, PhotoBookFromTheCatalogue)
{
    // "16", "20", "24" ...: 24 pages are 11 spreads.
    CatalogueRun(1, SampleTemplate(QStringLiteral("pb2020d"), QStringLiteral("c2020b")),
                 &CChildDlgNewDsgAlbumSelParam::m_comboPhotobookPages, 2);
    ExpectBuilt(QStringLiteral("photobook"), Numbered(QStringLiteral("F"), 11));
}

TEST_F(NewDesignBuild, CalendarFromTheCatalogue)
{
    CatalogueRun(2, SampleTemplate(QStringLiteral("tl2115s"), QStringLiteral("c2115a")), nullptr, 0);
    QStringList months;
    for (int i = 1; i <= 12; ++i)
        months << QStringLiteral("第%1页").arg(i);
    ExpectBuilt(QStringLiteral("calendar"), months);
}

TEST_F(NewDesignBuild, CustomSizeAlbum)
{
    CustomSizeRun();
    ExpectBuilt(QStringLiteral("album"), Numbered(QStringLiteral("F"), 8));
    const QList<CPageObj*>& pages = dlg->m_view.m_pAlbum->m_listPages;
    EXPECT_EQ(QSize(pages[0]->m_wi, pages[0]->m_hei), QSize(6200, 2500));
    EXPECT_EQ(QSize(pages[1]->m_wi, pages[1]->m_hei), QSize(6000, 2500));
    EXPECT_EQ(dlg->m_nNewDesignMode, 2);
}

TEST_F(NewDesignBuild, ANewDesignStartedWhileCroppingKeepsTheCropAndLeavesCropMode)
{
    CatalogueRun(0, SampleTemplate(QStringLiteral("xc3024d"), QStringLiteral("c3024a")),
                 &CChildDlgNewDsgAlbumSelParam::m_comboAlbumPages, 0);
    CPageObj* page = dlg->m_view.m_pPage;
    ASSERT_NE(page, nullptr);
    CDrawPhotoObj* photo = nullptr;
    for (CDrawObj* o : page->m_listObjects)
        if (!photo && o->IsPhotoObject())
            photo = static_cast<CDrawPhotoObj*>(o);
    ASSERT_NE(photo, nullptr);
    page->SelectObject(photo);
    dlg->UpdateDialogControls();
    auto* crop = qobject_cast<QAbstractButton*>(dlg->GetDlgItem(1100));
    crop->click();
    ASSERT_EQ(theApp.m_bCropMode, 1);
    // The photo moved inside its frame with the crop tool.
    CSizedRect moved = dlg->m_view.m_cropObj.m_rcPhoto;
    moved.x += 120;
    dlg->m_view.m_cropObj.m_rcPhoto = moved;

    // Saved when asked, then a new design: the saved file has the photo where the crop put it.
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("cropped.lkc"));
    prompts.answers = {prompts::IdOk};
    prompts.files.push_back({file});
    CatalogueRunFrom([this] { dlg->OnNewDesign(); }, 1,
                     SampleTemplate(QStringLiteral("pb2020d"), QStringLiteral("c2020b")),
                     &CChildDlgNewDsgAlbumSelParam::m_comboPhotobookPages, 0);
    CDesignObj saved;
    CAlbumObj album;
    saved.m_pAlbum = &album;
    ASSERT_TRUE(LoadDesignFile(file, saved));
    const CDrawPhotoObj* savedPhoto = nullptr;
    for (CDrawObj* o : album.m_listPages.first()->m_listObjects)
        if (!savedPhoto && o->IsPhotoObject())
            savedPhoto = static_cast<const CDrawPhotoObj*>(o);
    ASSERT_NE(savedPhoto, nullptr);
    EXPECT_EQ(savedPhoto->m_pxoffset, moved.x);
    album.DeleteAllPages();

    // The new design is shown as any other: crop mode off, the page list and the panel back.
    ExpectBuilt(QStringLiteral("photobook"), Numbered(QStringLiteral("F"), 7));
    EXPECT_EQ(theApp.m_bCropMode, 0);
    EXPECT_FALSE(crop->isChecked());
    EXPECT_EQ(crop->text(), QStringLiteral("裁剪照片"));
    EXPECT_TRUE(dlg->GetDlgItem(1000)->isVisible());
    EXPECT_TRUE(dlg->ShownPanel()->isVisible());
}

// The window title names the design on the canvas as soon as it is there, not only once a page is
// double-clicked: a design opened from a file, one built by the wizard over it, and pages merged
// into it.
TEST_F(NewDesignBuild, TheTitleNamesTheDesignOnScreen)
{
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Quillary"));
    const auto named = [this] {
        return QStringLiteral("Quillary 当前产品-[%1]").arg(dlg->m_view.m_pDesign->m_name).toStdString();
    };
    prompts.files.push_back({s_install->path(QStringLiteral("product/pb2020.lkks"))});
    ChooseFromMenuButton(1325, 32854); // 打开
    ASSERT_NE(dlg->m_view.m_pDesign, nullptr);
    const QString book = dlg->m_view.m_pDesign->m_name;
    ASSERT_FALSE(book.isEmpty());
    EXPECT_EQ(dlg->windowTitle().toStdString(), named());
    // Its second page shown by a double click, as the user pages through it.
    auto* pages = qobject_cast<QListWidget*>(dlg->GetDlgItem(1000));
    ASSERT_GE(pages->count(), 2);
    usermouse::DoubleClick(pages->viewport(), pages->visualItemRect(pages->item(1)).center());
    ASSERT_EQ(dlg->m_view.m_pPage, dlg->m_view.m_pAlbum->m_listPages[1]);
    EXPECT_EQ(dlg->windowTitle().toStdString(), named());

    prompts.answers = {prompts::IdCancel}; // the book is not saved
    CatalogueRun(2, SampleTemplate(QStringLiteral("tl2115s"), QStringLiteral("c2115a")), nullptr, 0);
    ASSERT_EQ(dlg->m_view.m_pDesign->m_dsgtypetag, QStringLiteral("calendar"));
    const QString calendar = dlg->m_view.m_pDesign->m_name;
    EXPECT_NE(calendar, book);
    EXPECT_EQ(dlg->windowTitle().toStdString(), named());

    // An album merged into the calendar: the calendar is still the design on screen.
    prompts.answers = {prompts::IdCancel};
    {
        ModalWatchdog watchdog(60000);
        ModalScript<CDlgNewDsgBase> script([&](CDlgNewDsgBase* w) {
            ClickRow(&w->m_dlgSelDsg.m_listCategory, 0);
            Next(w);
            ChooseTemplate(w, SampleTemplate(QStringLiteral("xc3024d"), QStringLiteral("c3024a")));
            Next(w);
            Next(w);
            ClickButton(w->GetDlgItem(1296)); // 合并入当前
            AddPhotosAndFinish(w);
        });
        ClickButton(dlg->GetDlgItem(1264));
        ASSERT_TRUE(script.ran());
    }
    EXPECT_EQ(dlg->m_view.m_pDesign->m_name, calendar);
    EXPECT_GT(dlg->m_view.m_pAlbum->m_listPages.size(), 12);
    EXPECT_EQ(dlg->windowTitle().toStdString(), named());
}

// Whatever the closed design left in the effect panels is gone once another design replaces it:
// with nothing selected on the new page 1, the adjust, colour and shadow panels show a new panel's
// values, whether the design came from the catalogue, from a file or from custom sizes.
TEST_F(NewDesignBuild, TheEffectPanelsForgetTheClosedDesign)
{
    CatalogueRun(0, SampleTemplate(QStringLiteral("xc3024d"), QStringLiteral("c3024a")),
                 &CChildDlgNewDsgAlbumSelParam::m_comboAlbumPages, 0);
    ASSERT_NE(dlg->m_view.m_pAlbum, nullptr);
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("saved.lkc"));
    prompts.files.push_back({file});
    ChooseFromMenuButton(1325, 32855); // 保存
    ASSERT_TRUE(QFileInfo::exists(file));

    auto idle = [] { QTest::qWait(20); };
    auto clickTab = [&](int id) {
        idle();
        ClickButton(dlg->GetDlgItem(id));
        idle();
    };
    auto type = [](CPageBase& panel, int editId, const QString& text) {
        auto* edit = qobject_cast<QLineEdit*>(panel.GetDlgItem(editId));
        ASSERT_NE(edit, nullptr) << editId;
        usermouse::Click(edit);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    };
    // A photo of page 1 selected by a click, then a value of every kind set in each panel.
    auto setEveryEffect = [&] {
        CPageView& view = dlg->m_view;
        ASSERT_NE(view.m_pPage, nullptr);
        CDrawPhotoObj* photo = nullptr;
        for (CDrawObj* o : view.m_pPage->m_listObjects) {
            if (photo || !o->IsKindOf(RUNTIME_CLASS(CDrawPhotoObj)))
                continue;
            CRect r = CRect::FromSize(view.m_pPage->m_ptOrigin.x() + o->m_xoffset,
                                      view.m_pPage->m_ptOrigin.y() + o->m_yoffset, o->m_wi, o->m_hei);
            view.PageToClient(r);
            usermouse::Click(&view, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
            if (view.m_pPage->m_listSelected.value(0) == o)
                photo = static_cast<CDrawPhotoObj*>(o);
        }
        ASSERT_NE(photo, nullptr) << "no photo of page 1 could be clicked";
        clickTab(1045);                                 // 效果
        ClickButton(dlg->m_dlgAdjust.GetDlgItem(1041)); // 90º
        ClickButton(dlg->m_dlgAdjust.GetDlgItem(1052)); // 上下翻转
        ClickButton(dlg->m_dlgAdjust.GetDlgItem(1051)); // 左右翻转
        ClickButton(dlg->m_dlgAdjust.GetDlgItem(1197)); // 打印与导出时可见
        type(dlg->m_dlgAdjust, 1078, QStringLiteral("40"));
        type(dlg->m_dlgAdjust, 1076, QStringLiteral("-30"));
        type(dlg->m_dlgAdjust, 1077, QStringLiteral("20"));
        type(dlg->m_dlgAdjust, 1079, QStringLiteral("10"));
        ASSERT_EQ(photo->m_rotate, 90);
        ASSERT_EQ(photo->m_alpha, 40);
        clickTab(1046); // 色彩
        for (int edit : {1129, 1124, 1125, 1128, 1126, 1127})
            type(dlg->m_dlgColor, edit, QStringLiteral("25"));
        ClickButton(dlg->m_dlgColor.GetDlgItem(1062)); // 黑 白
        ASSERT_EQ(photo->m_grayscale, 1);
        clickTab(1047); // 阴影
        type(dlg->m_dlgShadow, 1078, QStringLiteral("50"));
        type(dlg->m_dlgShadow, 1144, QStringLiteral("20"));
        type(dlg->m_dlgShadow, 1077, QStringLiteral("60"));
        ClickButton(dlg->m_dlgShadow.GetDlgItem(1067)); // direction 0
        prompts.colors.push_back(QColor(10, 20, 30));
        ClickButton(dlg->m_dlgShadow.GetDlgItem(1075)); // 阴影颜色
        ASSERT_EQ(photo->m_shadow_mask, 0);
        ASSERT_EQ(photo->m_shadow_r, 10);
    };

    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"a new design from the catalogue",
         [&] {
             CatalogueRun(1, SampleTemplate(QStringLiteral("pb2020d"), QStringLiteral("c2020b")),
                          &CChildDlgNewDsgAlbumSelParam::m_comboPhotobookPages, 0);
         }},
        {"a design file opened",
         [&] {
             prompts.files.push_back({file});
             ChooseFromMenuButton(1325, 32854); // 打开
         }},
        {"a new design of custom sizes", [&] { CustomSizeRun(); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        setEveryEffect();
        if (HasFatalFailure())
            return;
        const CDesignObj* before = dlg->m_view.m_pDesign;
        prompts.answers = {prompts::IdCancel}; // "是否保存当前设计?": not saved
        change.change();
        idle();
        ASSERT_NE(dlg->m_view.m_pDesign, before);
        ASSERT_NE(dlg->m_view.m_pPage, nullptr);
        EXPECT_TRUE(dlg->m_view.m_pPage->m_listSelected.isEmpty());

        const struct {
            CPageBase* panel;
            QList<QPair<int, int>> sliders;
            QList<int> edits; // all reading "0"
            QList<QPair<int, bool>> checks;
        } panels[] = {
            {&dlg->m_dlgAdjust,
             {{1046, 0}, {1048, 100}, {1042, 0}, {1047, 0}, {1049, 0}},
             {1078, 1076, 1080, 1077, 1079},
             {{1052, false}, {1051, false}, {1197, false}, {1248, false}, {1249, false}}},
            {&dlg->m_dlgColor,
             {{1040, 0}, {1052, 0}, {1053, 0}, {1039, 0}, {1054, 0}, {1038, 0}},
             {1129, 1124, 1125, 1128, 1126, 1127},
             {{1062, false}}},
            {&dlg->m_dlgShadow,
             {{1048, 75}, {1035, 0}, {1036, 30}},
             {1078, 1144, 1077},
             {{1067, false},
              {1066, false},
              {1071, false},
              {1074, false},
              {1073, false},
              {1072, true},
              {1069, false},
              {1068, false}}},
        };
        for (const auto& p : panels) {
            SCOPED_TRACE(p.panel->objectName().toStdString());
            for (const auto& [id, value] : p.sliders)
                EXPECT_EQ(qobject_cast<QSlider*>(p.panel->GetDlgItem(id))->value(), value) << id;
            for (int id : p.edits)
                EXPECT_EQ(qobject_cast<QLineEdit*>(p.panel->GetDlgItem(id))->text().toStdString(), "0") << id;
            for (const auto& [id, on] : p.checks)
                EXPECT_EQ(qobject_cast<QAbstractButton*>(p.panel->GetDlgItem(id))->isChecked(), on) << id;
        }
        auto* colour = qobject_cast<CColorPickButton*>(dlg->m_dlgShadow.GetDlgItem(1075));
        ASSERT_NE(colour, nullptr);
        EXPECT_EQ(colour->Color(), QColor(Qt::black));
    }
}

} // namespace
