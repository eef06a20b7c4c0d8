// A user's new designs from an empty window, through the wizard and the real build on the sample
// library: an album, a photo book and a calendar from the catalogue, and a custom-size album, each
// ending with the design open, its photos placed and page 1 shown.
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "document/designfile.h"
#include "document/designobj.h"
#include "document/orgphotoobj.h"
#include "mainwindow/talvordlg.h"
#include "objects/drawphotoobj.h"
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

    QStringList SamplePhotos() const
    {
        QStringList list;
        for (const char* name : {"portrait.jpg", "landscape.jpg", "square.jpg", "wide.jpg"})
            list << s_install->path(QStringLiteral("sample/") + QLatin1String(name));
        return list;
    }
    // The first template of the sample library for a size and category.
    static QString SampleTemplate(const QString& size, const QString& category)
    {
        if (!theApp.EnterContentSection(QStringLiteral("template")))
            return QString();
        XmlDoc& xml = theApp.m_xmlContent;
        while (xml.FindElem()) {
            const QString tag = xml.GetTagName();
            if (xml.GetAttrib(QStringLiteral("sizeinfo")) == size &&
                xml.GetAttrib(QStringLiteral("m_leibie")) == category &&
                !tag.contains(QStringLiteral("wiz_")))
                return tag;
        }
        return QString();
    }
    static void Next(CDlgNewDsgBase* w) { ClickButton(w->GetDlgItem(1265)); }
    static void ChooseTemplate(CDlgNewDsgBase* w, const QString& name)
    {
        ASSERT_TRUE(QTest::qWaitFor([w] { return !w->m_dlgLeibie.IsLoadingThumbnails(); }, 10000));
        const int row = RowOf(w->m_dlgLeibie.m_listTemplates, name);
        ASSERT_GE(row, 0) << name.toStdString();
        w->m_dlgLeibie.m_listTemplates->scrollToItem(w->m_dlgLeibie.m_listTemplates->item(row));
        ClickRow(w->m_dlgLeibie.m_listTemplates, row);
    }
    void AddPhotosAndFinish(CDlgNewDsgBase* w)
    {
        prompts.files.push_back(SamplePhotos());
        ClickButton(w->m_dlgAddPhoto.GetDlgItem(1022));
        ASSERT_TRUE(QTest::qWaitFor([w] { return !w->m_dlgAddPhoto.IsLoadingThumbnails(); }, 10000));
        ClickButton(w->GetDlgItem(1));
    }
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
        ModalWatchdog watchdog(60000);
        ModalScript<CDlgNewDsgBase> script([&](CDlgNewDsgBase* w) {
            ClickRow(&w->m_dlgSelDsg.m_listCategory, categoryRow);
            Next(w);
            ChooseTemplate(w, templateName);
            Next(w);
            if (combo)
                (w->m_dlgAlbumSelParam.*combo)->setCurrentIndex(countIndex);
            Next(w);
            AddPhotosAndFinish(w);
        });
        start();
        ASSERT_TRUE(script.ran());
    }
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

} // namespace
