// The main window's new-design command on the sample library, driven as a user would: the wizard
// in both modes, and the build request that reaches the builder.
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "document/designobj.h"
#include "document/orgphotoobj.h"
#include "mainwindow/talvordlg.h"
#include "support/windowsandbox.h"
#include "wizardfixture.h"
#include "workflows/dlgnewdlgcustom.h"
#include "workflows/dlgnewdsgbase.h"
#include "workflows/dlgstatenewdsg.h"

namespace {

using namespace wiztest;

// What the builder was handed.
struct Request {
    // Only the file names are kept, not the full paths, so tests compare against bare names such
    // as "portrait.jpg".
    QStringList portrait;
    QStringList landscape;
    QString productCategory, productName, sizeInfoTag, templateCategory, templatePath, designKind, pageCount;
    QList<int> lengths; // inner w, h, cover w, h, inner cuts l t r b, cover cuts l t r b, spine
    // The -1 defaults are always overwritten by Capture, which sets both fields.
    int mode = -1;
    int merge = -1;
};

// Copies the wizard state into a plain value when the build is requested, so the test body can
// check it after ClickNewDesign returns.
Request Capture(const CDlgStateNewDsg& s)
{
    Request r;
    for (const COrgPhotoObj* p : s.m_listPortrait)
        r.portrait << QFileInfo(p->m_strPath).fileName();
    for (const COrgPhotoObj* p : s.m_listLandscape)
        r.landscape << QFileInfo(p->m_strPath).fileName();
    r.productCategory = s.m_strProductCategory;
    r.productName = s.m_strProductName;
    r.sizeInfoTag = s.m_strSizeInfoTag;
    r.templateCategory = s.m_strTemplateCategory;
    r.templatePath = s.m_strTemplatePath;
    r.designKind = s.m_strDesignKind;
    r.pageCount = s.m_strPageCount;
    // The order matches the comment on lengths. The custom run types a 41.5 x 20 cover and gets
    // 4150 and 2000 at indices 2 and 3, so typed centimetres arrive scaled by 100.
    r.lengths = {s.m_nInnerWidth, s.m_nInnerHeight, s.m_nCoverWidth, s.m_nCoverHeight, s.m_nInnerCutL,
                 s.m_nInnerCutT,  s.m_nInnerCutR,   s.m_nInnerCutB,  s.m_nCoverCutL,   s.m_nCoverCutT,
                 s.m_nCoverCutR,  s.m_nCoverCutB,   s.m_nSpineWidth};
    r.mode = s.m_nMode;
    // The boolean becomes 0 or 1, which is the form the tests compare against.
    r.merge = s.m_bMerge;
    return r;
}

// A shown main window whose build step is replaced by a recorder, so each test checks what the
// wizard asked for rather than a built design.
class NewDesign : public SampleLibraryTest {
protected:
    void SetUp() override
    {
        SampleLibraryTest::SetUp();
        dlg = std::make_unique<CTALVORDlg>();
        dlg->resize(1100, 800);
        dlg->show();
        // Clicks and key presses reach the window only once it is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        // Every build request is appended to requests and no real build runs. The runner captures
        // this, so it is tied to this fixture.
        CTALVORDlg::SetBuildRunner([this](CDlgStateNewDsg& state) {
            requests.append(Capture(state));
            return 1;
        });
    }
    void TearDown() override
    {
        // The runner is static and its lambda captures this, so it is cleared before the fixture
        // goes away; otherwise a later test could call it on a dead fixture.
        CTALVORDlg::SetBuildRunner(nullptr);
        dlg.reset();
    }

    QString SamplePhoto(const char* name) const
    {
        // Resolves a file under the install's sample folder.
        return s_install->path(QStringLiteral("sample/") + QLatin1String(name));
    }

    // Steps of the wizard as the user takes them.
    static void Next(CDlgNewDsgBase* w) { ClickButton(w->GetDlgItem(1265)); }
    static void ChooseTemplate(CDlgNewDsgBase* w, const QString& name)
    {
        // The template list is searched only after thumbnail loading has ended, waiting up to 10
        // s.
        ASSERT_TRUE(QTest::qWaitFor([w] { return !w->m_dlgLeibie.IsLoadingThumbnails(); }, 10000));
        const int row = RowOf(w->m_dlgLeibie.m_listTemplates, name);
        // A failed ASSERT here returns from this helper only, and the calling script then carries
        // on.
        ASSERT_GE(row, 0) << name.toStdString();
        ClickRow(w->m_dlgLeibie.m_listTemplates, row);
    }
    void AddPhotosAndFinish(CDlgNewDsgBase* w, const QStringList& paths)
    {
        // Queued before the click, so the scripted file prompt opened by button 1022 answers with
        // these paths.
        prompts.files.push_back(paths);
        ClickButton(w->m_dlgAddPhoto.GetDlgItem(1022));
        ASSERT_TRUE(QTest::qWaitFor([w] { return !w->m_dlgAddPhoto.IsLoadingThumbnails(); }, 10000));
        // Button 1 finishes the wizard.
        ClickButton(w->GetDlgItem(1));
    }
    void ClickNewDesign() { ClickButton(dlg->GetDlgItem(1264)); }
    /// An open design without pages on the canvas; returns its album.
    CAlbumObj* OpenEmptyDesign()
    {
        // A design and album with no pages are placed straight into the view, so the window counts
        // as having a design open: New then asks to save and the wizard offers merging.
        auto* design = new CDesignObj;
        auto* album = new CAlbumObj;
        design->m_pAlbum = album;
        dlg->m_view.m_pDesign = design;
        dlg->m_view.m_pAlbum = album;
        return album;
    }

    WindowSandbox m_sandbox;
    ScriptedPrompts prompts;
    std::unique_ptr<CTALVORDlg> dlg;
    QList<Request> requests;
};

TEST_F(NewDesign, CatalogueRunHandsTheRequestToTheBuilder)
{
    ModalWatchdog watchdog;
    // The lambda drives the wizard once it opens, and ran() reports whether that happened.
    ModalScript<CDlgNewDsgBase> script([this](CDlgNewDsgBase* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("设计向导"));
        EXPECT_EQ(w->m_nMode, 0);
        EXPECT_TRUE(w->isMaximized());
        ClickRow(&w->m_dlgSelDsg.m_listCategory, 1); // 照片书
        Next(w);
        ChooseTemplate(w, QStringLiteral("c2020a\\wiz_ertong.lkm"));
        Next(w);
        QComboBox* counts = w->m_dlgAlbumSelParam.m_comboPhotobookPages;
        ASSERT_TRUE(counts->isVisible());
        counts->setFocus();
        QTest::keyClick(counts, Qt::Key_Down); // "20"
        QTest::keyClick(counts, Qt::Key_Down); // "24"
        Next(w);
        AddPhotosAndFinish(w, {SamplePhoto("portrait.jpg"), SamplePhoto("landscape.jpg"),
                               SamplePhoto("square.jpg"), SamplePhoto("wide.jpg")});
    });
    ClickNewDesign();
    ASSERT_TRUE(script.ran());
    // With nothing open, no message is expected at all.
    EXPECT_TRUE(prompts.messages.isEmpty()); // no design open: no save question
    ASSERT_EQ(requests.size(), 1);
    const Request& r = requests[0];
    EXPECT_EQ(r.mode, 0);
    EXPECT_EQ(r.merge, 0);
    EXPECT_EQ(r.productCategory, QStringLiteral("photobook"));
    EXPECT_EQ(r.productName, QStringLiteral("pb2020"));
    EXPECT_EQ(r.designKind, QStringLiteral("photobook"));
    EXPECT_EQ(r.sizeInfoTag, QStringLiteral("pb2020d"));
    EXPECT_EQ(r.templatePath, QStringLiteral("c2020a\\wiz_ertong.lkm"));
    EXPECT_EQ(r.templateCategory, QStringLiteral("c2020a"));
    EXPECT_EQ(r.pageCount, QStringLiteral("24"));
    // Only portrait.jpg is sorted as portrait; square.jpg lands with the landscape photos.
    EXPECT_EQ(r.portrait, QStringList({QStringLiteral("portrait.jpg")}));
    EXPECT_EQ(r.landscape, QStringList({QStringLiteral("landscape.jpg"), QStringLiteral("square.jpg"),
                                        QStringLiteral("wide.jpg")}));
    // A catalogue run leaves all 13 lengths at zero; only the custom run fills them.
    EXPECT_EQ(r.lengths, QList<int>(13, 0));
}

TEST_F(NewDesign, CustomRunThroughTheChooser)
{
    ModalWatchdog watchdog;
    // Each script's predicate picks which wizard instance it drives: this one handles the first,
    // catalogue-mode wizard and presses the custom button 1209. The mode-2 script below takes the
    // wizard that opens after the chooser.
    ModalScript<CDlgNewDsgBase> catalogue([](CDlgNewDsgBase* w) { ClickButton(w->GetDlgItem(1209)); },
                                          [](CDlgNewDsgBase* w) { return w->m_nMode == 0; });
    ModalScript<CDlgNewDlgCustom> chooser([](CDlgNewDlgCustom* c) {
        ClickButton(c->findChild<QWidget*>(QStringLiteral("1321"))); // 照片书
    });
    ModalScript<CDlgNewDsgBase> custom(
        [this](CDlgNewDsgBase* w) {
            EXPECT_EQ(w->m_strDesignKind, QStringLiteral("photobook"));
            CChildDlgNewDsgCustomSizePhotobook& page = w->m_dlgCustomPhotobook;
            ASSERT_TRUE(page.isVisible());
            // Going by the expected lengths below, 1033/1034 set the inner size, 1035/1036 the
            // cover, 1222/1220/1223/1221 the inner cuts, 1218/1358/1219/1217 the cover cuts, and
            // 1366 the spine.
            const struct {
                int id;
                const char* text;
            } typed[] = {{1035, "41.5"}, {1036, "20"},  {1033, "40"},  {1034, "20.3"}, {1222, "0.3"},
                         {1220, "0.3"},  {1223, "0.3"}, {1221, "0.3"}, {1218, "0.5"},  {1358, "0.5"},
                         {1219, "0.5"},  {1217, "0.5"}, {1366, "1.5"}};
            for (const auto& t : typed) {
                auto* edit = qobject_cast<QLineEdit*>(page.GetDlgItem(t.id));
                // Selecting first makes the typed text replace the field's current value instead
                // of adding to it.
                edit->selectAll();
                QTest::keyClicks(edit, QString::fromLatin1(t.text));
            }
            page.m_comboPageCount->setCurrentIndex(3); // "20"
            Next(w);
            // The wizard moves on to step 2 only if it took the typed sizes.
            ASSERT_EQ(w->m_nStep, 2);
            EXPECT_EQ(w->m_dlgLeibie.m_strSizeInfoTag, QStringLiteral("pb2020d")); // 40 x 20.3 is nearest 2:1
            ChooseTemplate(w, QStringLiteral("c2020a\\wiz_ertong.lkm"));
            Next(w);
            AddPhotosAndFinish(w, {SamplePhoto("wide.jpg"), SamplePhoto("portrait.jpg")});
        },
        [](CDlgNewDsgBase* w) { return w->m_nMode == 2; });
    ClickNewDesign();
    EXPECT_TRUE(catalogue.ran());
    EXPECT_TRUE(chooser.ran());
    ASSERT_TRUE(custom.ran());
    ASSERT_EQ(requests.size(), 1);
    const Request& r = requests[0];
    EXPECT_EQ(r.mode, 2);
    EXPECT_EQ(r.designKind, QStringLiteral("photobook"));
    EXPECT_EQ(r.sizeInfoTag, QStringLiteral("pb2020d"));
    EXPECT_EQ(r.templatePath, QStringLiteral("c2020a\\wiz_ertong.lkm"));
    EXPECT_EQ(r.templateCategory, QStringLiteral("c2020a"));
    EXPECT_EQ(r.pageCount, QStringLiteral("20"));
    // A custom run uses no catalogue product, so no product name is sent.
    EXPECT_TRUE(r.productName.isEmpty());
    EXPECT_EQ(r.lengths, QList<int>({4000, 2029, 4150, 2000, 30, 30, 30, 30, 50, 50, 50, 50, 150}));
    EXPECT_EQ(r.portrait, QStringList({QStringLiteral("portrait.jpg")}));
    EXPECT_EQ(r.landscape, QStringList({QStringLiteral("wide.jpg")}));
}

TEST_F(NewDesign, CancellingLeavesTheOpenDesign)
{
    ModalWatchdog watchdog;
    CAlbumObj* album = OpenEmptyDesign();
    CDesignObj* design = dlg->m_view.m_pDesign;

    // The queued answer replies to the save question. Cancel means "do not save", and the command
    // still goes on to the wizard.
    prompts.answers.push_back(prompts::IdCancel); // do not save
    ModalScript<CDlgNewDsgBase> catalogue(
        [](CDlgNewDsgBase* w) {
            EXPECT_TRUE(w->GetDlgItem(1296)->isEnabled()); // a design is open: merging is offered
            ClickButton(w->GetDlgItem(1209));
        },
        [](CDlgNewDsgBase* w) { return w->m_nMode == 0; });
    ModalScript<CDlgNewDlgCustom> chooser(
        [](CDlgNewDlgCustom* c) { ClickButton(c->findChild<QWidget*>(QStringLiteral("1321"))); });
    ModalScript<CDlgNewDsgBase> custom(
        [](CDlgNewDsgBase* w) {
            EXPECT_TRUE(w->m_dlgCustomPhotobook.isVisible());
            // Escape closes the custom wizard, so no build request is sent.
            QTest::keyClick(w->GetDlgItem(1265), Qt::Key_Escape);
        },
        [](CDlgNewDsgBase* w) { return w->m_nMode == 2; });
    ClickNewDesign();
    ASSERT_TRUE(custom.ran());
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("是否保存当前设计?"));
    // The save question uses the application's product tag as its caption.
    EXPECT_EQ(prompts.messages[0].caption, theApp.m_strProductTag);
    EXPECT_EQ(prompts.messages[0].buttons, prompts::OkCancel);
    EXPECT_TRUE(requests.isEmpty());
    // Both pointers are unchanged: cancelling the wizard leaves the open design in place.
    EXPECT_EQ(dlg->m_view.m_pDesign, design);
    EXPECT_EQ(dlg->m_view.m_pAlbum, album);
}

TEST_F(NewDesign, CustomProductAgainFromTheCustomWizard)
{
    ModalWatchdog watchdog;
    QStringList kindsShown;
    int chooserRuns = 0;
    // Both the first and the second wizard lead here; chooserRuns shows that only the first one
    // reaches the chooser.
    ModalScript<CDlgNewDlgCustom> chooser([&](CDlgNewDlgCustom* c) {
        ++chooserRuns;
        ClickButton(c->findChild<QWidget*>(QStringLiteral("1292"))); // 影楼相册
    });
    ModalScript<CDlgNewDsgBase> first(
        [&](CDlgNewDsgBase* w) {
            kindsShown << w->m_strDesignKind;
            ClickButton(w->GetDlgItem(1209));
        },
        [](CDlgNewDsgBase* w) { return w->m_strDesignKind == QLatin1String("photobook"); });
    ModalScript<CDlgNewDsgBase> second(
        [&](CDlgNewDsgBase* w) {
            kindsShown << w->m_strDesignKind;
            EXPECT_TRUE(w->m_dlgCustomAlbum.isVisible());
            // Rejecting the album wizard ends the command, with no request and no second trip to
            // the chooser.
            w->reject();
        },
        [](CDlgNewDsgBase* w) { return w->m_strDesignKind == QLatin1String("album"); });
    // Started directly with a kind, so the first wizard opens with m_strDesignKind set to
    // "photobook".
    dlg->NewDesignOfKind(QStringLiteral("photobook"));
    EXPECT_EQ(kindsShown, QStringList({QStringLiteral("photobook"), QStringLiteral("album")}));
    EXPECT_EQ(chooserRuns, 1);
    EXPECT_TRUE(requests.isEmpty());
}

TEST_F(NewDesign, SaveThatDoesNotHappenStopsTheCommand)
{
    ModalWatchdog watchdog;
    CAlbumObj* album = OpenEmptyDesign();
    // With no file queued, the save file prompt gets no path, so nothing is saved.
    prompts.answers.push_back(prompts::IdOk); // save; the file dialog is then cancelled
    ModalScript<CDlgNewDsgBase> wizard([](CDlgNewDsgBase* w) { w->reject(); });
    ClickNewDesign();
    // Gives queued events time to run, so a wizard that opened late would still be caught by the
    // script.
    QTest::qWait(50);
    // Because the save did not happen, the wizard never opens.
    EXPECT_FALSE(wizard.ran());
    EXPECT_EQ(prompts.fileRequests.size(), 1);
    EXPECT_TRUE(requests.isEmpty());
    EXPECT_EQ(dlg->m_view.m_pAlbum, album);
}

TEST_F(NewDesign, MergeWithTheOpenAlbum)
{
    ModalWatchdog watchdog;
    OpenEmptyDesign();
    // Declines the save question so the command goes on to the wizard.
    prompts.answers.push_back(prompts::IdCancel);
    ModalScript<CDlgNewDsgBase> script([](CDlgNewDsgBase* w) {
        // 影楼相册 30x24, its first template, the typed count, no photos.
        Next(w);
        ChooseTemplate(w, s_albumTemplates[1]);
        Next(w);
        QComboBox* counts = w->m_dlgAlbumSelParam.m_comboAlbumPages;
        counts->lineEdit()->selectAll();
        // The page count is typed into the editable combo box rather than picked from its list.
        QTest::keyClicks(counts->lineEdit(), QStringLiteral("15"));
        Next(w); // the typed count is read although the combo box still has the focus
        // A real mouse press on the merge control 1296, which is offered because OpenEmptyDesign
        // left a design open.
        usermouse::Click(w->GetDlgItem(1296), QPoint(5, 5));
        ClickButton(w->GetDlgItem(1));
    });
    ClickNewDesign();
    ASSERT_TRUE(script.ran());
    ASSERT_EQ(requests.size(), 1);
    // The merge choice reaches the builder as 1.
    EXPECT_EQ(requests[0].merge, 1);
    EXPECT_EQ(requests[0].pageCount, QStringLiteral("15"));
    EXPECT_EQ(requests[0].templatePath, s_albumTemplates[1]);
    EXPECT_EQ(requests[0].templateCategory, QStringLiteral("c3024b"));
    EXPECT_EQ(requests[0].productName, QStringLiteral("xc3024"));
    // Finishing without adding photos still sends a request, with both photo lists empty.
    EXPECT_TRUE(requests[0].portrait.isEmpty() && requests[0].landscape.isEmpty());
}

} // namespace
