// The build progress dialog through the real main window, filled as the new-design wizard fills
// it: catalogue and custom builds install their design, merging keeps the open pages, failures keep
// the open design with one message, and the dialog cannot be closed by the user.
#include <QLabel>
#include <QTest>

#include "document/orgphotoobj.h"
#include "editor/pageview.h"
#include "mainwindow/mainwindowfixture.h"
#include "objects/drawphotoobj.h"
#include "workflows/dlgstatenewdsg.h"
#include "workflows/samplelibraryfixture.h"

namespace {

using namespace buildtest;

// Counts the build-done events the dialog receives.
class DoneCounter : public QObject {
public:
    // It returns false so the dialog still handles every event, including the build-done one it
    // counts.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == CDlgStateNewDsg::kBuildDoneEvent)
            ++count;
        return false;
    }
    int count = 0;
};

class BuildThroughWindow : public SampleLibrarySuite<mwtest::MainWindowTest> {
protected:
    void SetUp() override
    {
        SampleLibrarySuite::SetUp();
        // If the base setup failed fatally, nothing more is done with a window it may not have
        // made.
        if (HasFatalFailure())
            return;
        // Every test runs against a shown window of one known size, with a short wait so pending
        // events are handled.
        dlg->resize(1280, 860);
        dlg->show();
        QTest::qWait(10);
    }

    // Fills a progress dialog as the wizard does and runs it; returns its result.
    int Run(const std::function<void(CDlgStateNewDsg&)>& fill)
    {
        CDlgStateNewDsg state(dlg.get(), dlg.get());
        fill(state);
        DoneCounter counter;
        // The filter is installed before DoModal, so every build-done event sent during the run is
        // counted.
        state.installEventFilter(&counter);
        const int rc = state.DoModal();
        // These are read after DoModal returns. ExpectFinished and the failure test both expect
        // the photo lists emptied and the dialog hidden.
        m_doneEvents = counter.count;
        m_listsEmptyAfter = state.m_listPortrait.isEmpty() && state.m_listLandscape.isEmpty();
        m_stillVisible = state.isVisible();
        return rc;
    }
    static void Catalogue(CDlgStateNewDsg& s, const QString& product, const QString& kind,
                          const QString& size, const QString& category, const QString& count)
    {
        // The five strings become a request through CatalogueRequest, and the other overload fills
        // the dialog from it.
        Catalogue(s, CatalogueRequest(product, kind, size, category, count));
    }
    static void Catalogue(CDlgStateNewDsg& s, const CNewDesignRequest& r)
    {
        // Mode 0 comes back in the window's m_nNewDesignMode after a catalogue build; the
        // custom-size test uses 2. The product category is the same for every catalogue case.
        s.m_nMode = 0;
        s.m_strProductCategory = QStringLiteral("xiangce");
        s.m_strProductName = r.strProductName;
        s.m_strDesignKind = r.strDesignKind;
        s.m_strSizeInfoTag = r.strSizeInfoTag;
        s.m_strTemplateCategory = r.strTemplateCategory;
        s.m_strTemplatePath = r.strTemplatePath;
        s.m_strPageCount = r.strPageCount;
    }
    QString Photo(const QString& name, bool landscape)
    {
        // Landscape photos are 300 x 200 and portrait ones 200 x 300, the 1.5 and 2/3 ratios the
        // tests give PhotoRecord.
        return WritePhoto(s_install->path(QStringLiteral("photos")), name + QStringLiteral(".jpg"),
                          landscape ? 300 : 200, landscape ? 200 : 300);
    }
    // Undo and redo entries that a build must clear.
    void FillUndoLists()
    {
        // Two undo entries and one redo entry: ExpectFinished requires the build to clear both
        // lists, and the failure test requires the redo entry to survive.
        dlg->m_view.m_undo.m_undoList.push_back(std::make_unique<CUndoEntry>());
        dlg->m_view.m_undo.m_undoList.push_back(std::make_unique<CUndoEntry>());
        dlg->m_view.m_undo.m_redoList.push_back(std::make_unique<CUndoEntry>());
    }
    // Page 1 is current, fitted (fitting again changes nothing) and rendered, the undo lists empty.
    void ExpectFinished()
    {
        CPageView& view = dlg->m_view;
        ASSERT_TRUE(view.m_pAlbum && view.m_pDesign);
        ASSERT_FALSE(view.m_pAlbum->m_listPages.isEmpty());
        EXPECT_EQ(view.m_pPage, view.m_pAlbum->m_listPages.first());
        // Zoom and origin are taken before fitting page 1 again. If they are unchanged afterwards,
        // the build had already fitted the page.
        const float zoom = view.m_fZoom;
        const QPoint origin = view.m_pPage->m_ptOrigin;
        // The view's zoom and the application-wide zoom must agree.
        EXPECT_EQ(theApp.m_fZoom, zoom);
        view.FitPage(1);
        EXPECT_EQ(view.m_fZoom, zoom);
        EXPECT_EQ(view.m_pPage->m_ptOrigin, origin);
        // A valid display image on each photo object shows that the build rendered its frames.
        for (const CDrawObj* o : view.m_pPage->m_listObjects) {
            if (o->IsKindOf(RUNTIME_CLASS(CDrawPhotoObj))) {
                EXPECT_TRUE(static_cast<const CDrawPhotoObj*>(o)->m_imgDisplay.IsValid());
            }
        }
        EXPECT_TRUE(view.m_undo.m_undoList.empty());
        EXPECT_TRUE(view.m_undo.m_redoList.empty());
        // Exactly one build-done event must arrive per run.
        EXPECT_EQ(m_doneEvents, 1);
        EXPECT_TRUE(m_listsEmptyAfter);
        EXPECT_FALSE(m_stillVisible);
    }

    int m_doneEvents = 0;
    bool m_listsEmptyAfter = false;
    bool m_stillVisible = true;
};

TEST_F(BuildThroughWindow, CatalogueBuildOfEachSampleProductKind)
{
    struct Case {
        SampleBuild build;
        int pages;
    };
    // The expected page count is not the requested count: "12" gives 13 pages for the album, "24"
    // gives 12 for the photobook, and the calendar asks for none and gets 12.
    const Case cases[] = {
        {{"xc3024", "album", "xc3024d", "c3024a", "12"}, 13},
        {{"pb2020", "photobook", "pb2020d", "c2020b", "24"}, 12},
        {{"tl2115", "calendar", "tl2115s", "c2115a", ""}, 12},
    };
    // The same window runs every case, so the undo lists are refilled each time and each build
    // must clear them again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.build.product);
        FillUndoLists();
        // The product name goes into the file names, so each case writes its own photos.
        const QString portrait = Photo(QStringLiteral("p_") + QLatin1String(c.build.product), false);
        const QString landscape = Photo(QStringLiteral("l_") + QLatin1String(c.build.product), true);
        const int rc = Run([&](CDlgStateNewDsg& s) {
            Catalogue(s, c.build.Request());
            s.m_listPortrait = {PhotoRecord(portrait, 2.0f / 3.0f)};
            s.m_listLandscape = {PhotoRecord(landscape, 1.5f)};
        });
        EXPECT_EQ(rc, CDlgStateNewDsg::IDOK);
        ExpectFinished();
        CAlbumObj* album = dlg->m_view.m_pAlbum;
        EXPECT_EQ(album->m_listPages.size(), c.pages);
        EXPECT_EQ(dlg->m_view.m_pDesign->m_dsgtypetag, QString::fromLatin1(c.build.kind));
        EXPECT_EQ(dlg->m_nNewDesignMode, 0);
        // The chosen photos are the album's pool, portrait first, used by the frames.
        ASSERT_EQ(album->m_listPhotos.size(), 2);
        EXPECT_EQ(album->m_listPhotos[0]->m_strPath, portrait);
        EXPECT_EQ(album->m_listPhotos[1]->m_strPath, landscape);
        // Each use of a pool photo is one photo object, so the summed use counts must equal the
        // album's photo objects, and at least one must be used.
        EXPECT_GT(album->m_listPhotos[0]->m_nUseCount + album->m_listPhotos[1]->m_nUseCount, 0);
        EXPECT_EQ(album->m_listPhotos[0]->m_nUseCount + album->m_listPhotos[1]->m_nUseCount,
                  album->CountPhotoObjects());
    }
    // No prompt may appear in any of the cases.
    EXPECT_TRUE(prompts.messages.isEmpty());
}

TEST_F(BuildThroughWindow, CustomSizeBuilds)
{
    struct Case {
        const char* kind;
        const char* size;
        const char* category;
        const char* count;
        int spine;
        int inner;
    };
    // The album has no spine; the photobook has a 150 spine, and its "20" gives 9 inner pages
    // while the album's "10" gives 10. Each build adds one cover in front.
    for (const Case& c : {Case{"album", "xc3024d", "c3024a", "10", 0, 10},
                          Case{"photobook", "pb2020d", "c2020a", "20", 150, 9}}) {
        SCOPED_TRACE(c.kind);
        FillUndoLists();
        const QString landscape = Photo(QStringLiteral("custom_") + QLatin1String(c.kind), true);
        const int rc = Run([&](CDlgStateNewDsg& s) {
            s.m_nMode = 2;
            s.m_strDesignKind = QString::fromLatin1(c.kind);
            s.m_strSizeInfoTag = QString::fromLatin1(c.size);
            s.m_strTemplateCategory = QString::fromLatin1(c.category);
            // The template comes from the sample library for this size tag and category.
            s.m_strTemplatePath = SampleTemplate(s.m_strSizeInfoTag, s.m_strTemplateCategory);
            s.m_strPageCount = QString::fromLatin1(c.count);
            // The cover is wider than the inner pages (6300 against 6000) and has wider cuts (20
            // against 10); the checks below read these back from the first two pages.
            s.m_nCoverWidth = 6300;
            s.m_nCoverHeight = 3000;
            s.m_nInnerWidth = 6000;
            s.m_nInnerHeight = 3000;
            s.m_nSpineWidth = c.spine;
            s.m_nCoverCutL = s.m_nCoverCutT = s.m_nCoverCutR = s.m_nCoverCutB = 20;
            s.m_nInnerCutL = s.m_nInnerCutT = s.m_nInnerCutR = s.m_nInnerCutB = 10;
            s.m_listLandscape = {PhotoRecord(landscape, 1.5f)};
        });
        EXPECT_EQ(rc, CDlgStateNewDsg::IDOK);
        ExpectFinished();
        EXPECT_EQ(dlg->m_nNewDesignMode, 2);
        const QList<CPageObj*>& pages = dlg->m_view.m_pAlbum->m_listPages;
        ASSERT_EQ(pages.size(), 1 + c.inner);
        // The cover is always the first page and is named "F".
        EXPECT_EQ(pages[0]->m_name, QStringLiteral("F"));
        EXPECT_EQ(QSize(pages[0]->m_wi, pages[0]->m_hei), QSize(6300, 3000));
        EXPECT_EQ(pages[0]->m_spine_wi, c.spine);
        EXPECT_EQ(QSize(pages[1]->m_wi, pages[1]->m_hei), QSize(6000, 3000));
        EXPECT_EQ(pages[1]->m_cutline_r, 10);
        // Every frame shows the one photo.
        EXPECT_EQ(dlg->m_view.m_pAlbum->m_listPhotos.first()->m_nUseCount,
                  dlg->m_view.m_pAlbum->CountPhotoObjects());
    }
}

TEST_F(BuildThroughWindow, MergeOffReplacesTheOpenDesign)
{
    OpenDesign();
    CDesignObj* before = dlg->m_view.m_pDesign;
    const int rc = Run([&](CDlgStateNewDsg& s) {
        Catalogue(s, QStringLiteral("xc3024"), QStringLiteral("album"), QStringLiteral("xc3024d"),
                  QStringLiteral("c3024b"), QStringLiteral("8"));
        // With merge off, the build makes a new design object; "8" gives 9 pages, a cover plus 8.
        s.m_bMerge = 0;
    });
    EXPECT_EQ(rc, CDlgStateNewDsg::IDOK);
    ExpectFinished();
    EXPECT_NE(dlg->m_view.m_pDesign, before);
    EXPECT_EQ(dlg->m_view.m_pAlbum->m_listPages.size(), 9);
    EXPECT_EQ(dlg->m_view.m_pAlbum->m_listPages.first()->m_name, QStringLiteral("F"));
}

// The open album keeps its pages with their photos (even a page loaded since, whose fill flag is
// set) and its pool; the new pages follow, named after the build, and only they are filled.
TEST_F(BuildThroughWindow, MergeOnKeepsTheOpenPagesAndAppendsTheNewOnes)
{
    OpenDesign();
    CDesignObj* design = dlg->m_view.m_pDesign;
    CAlbumObj* album = dlg->m_view.m_pAlbum;
    CPageObj* open = album->m_listPages.first();
    auto* frame = new CDrawPhotoObj;
    frame->m_wi = 800;
    frame->m_hei = 600;
    frame->photopath = QStringLiteral("/my/own/photo.jpg");
    open->m_listObjects.append(frame);
    // The open page's fill flag must already be set: the test shows that even such a page keeps
    // its own frame's photo.
    ASSERT_EQ(open->m_bFillPhotos, 1);
    const QString landscape = Photo(QStringLiteral("merge_l"), true);
    // The same path now appears in the pool before the build, so afterwards the pool holds two
    // records of it.
    album->m_listPhotos.append(PhotoRecord(landscape, 1.5f)); // the same path is already in the pool
    FillUndoLists();

    const int rc = Run([&](CDlgStateNewDsg& s) {
        Catalogue(s, QStringLiteral("xc3024"), QStringLiteral("album"), QStringLiteral("xc3024d"),
                  QStringLiteral("c3024a"), QStringLiteral("8"));
        s.m_bMerge = 1;
        s.m_listLandscape = {PhotoRecord(landscape, 1.5f)};
    });
    EXPECT_EQ(rc, CDlgStateNewDsg::IDOK);
    ExpectFinished();
    EXPECT_EQ(dlg->m_view.m_pDesign, design);
    EXPECT_EQ(dlg->m_view.m_pAlbum, album);
    // This is the open page plus the new cover and its 8 pages.
    ASSERT_EQ(album->m_listPages.size(), 1 + 9);
    EXPECT_EQ(album->m_listPages.first(), open);
    EXPECT_EQ(frame->photopath, QStringLiteral("/my/own/photo.jpg"));
    // The pool lists the path twice; only the new record was used.
    ASSERT_EQ(album->m_listPhotos.size(), 2);
    EXPECT_EQ(album->m_listPhotos[0]->m_nUseCount, 0);
    EXPECT_GT(album->m_listPhotos[1]->m_nUseCount, 0);
    const QList<CPageObj*> added = album->m_listPages.mid(1);
    // The new pages share the part of the cover's name after "F": a cover "F_LLx" is followed by
    // pages "1_LLx", "2_LLx" and so on.
    const QString cover = added.first()->m_name;
    ASSERT_TRUE(cover.startsWith(QStringLiteral("F_LL"))) << cover.toStdString();
    const QString suffix = cover.mid(1);
    for (int i = 1; i < added.size(); ++i)
        EXPECT_EQ(added[i]->m_name, QString::number(i) + suffix);
}

// A build that cannot read its files leaves the open design as it was, shows one message and
// closes the dialog.
TEST_F(BuildThroughWindow, FailedBuildKeepsTheOpenDesign)
{
    // A file that is no readable template, placed where the damaged case points.
    s_install->write(QStringLiteral("templet/damaged/broken.lkm"), QByteArray(64, '\x7f'));
    struct Case {
        const char* name;
        const char* product;
        const char* templatePath;
        const char* message;
    };
    // The first case names a product with no file. The second uses a real product but swaps in the
    // damaged template, given with a backslash.
    const Case cases[] = {
        {"missing product", "nothing", nullptr, "无法打开产品文件!"},
        {"damaged template", "xc3024", "damaged\\broken.lkm", "模板文件已损坏，无法读取!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenDesign();
        CDesignObj* design = dlg->m_view.m_pDesign;
        CAlbumObj* album = dlg->m_view.m_pAlbum;
        CPageObj* page = dlg->m_view.m_pPage;
        prompts.messages.clear();
        FillUndoLists();
        const int rc = Run([&](CDlgStateNewDsg& s) {
            Catalogue(s, QString::fromLatin1(c.product), QStringLiteral("album"), QStringLiteral("xc3024d"),
                      QStringLiteral("c3024a"), QStringLiteral("8"));
            if (c.templatePath)
                s.m_strTemplatePath = QString::fromLatin1(c.templatePath);
            s.m_listPortrait = {PhotoRecord(Photo(QStringLiteral("fail"), false), 0.667f)};
        });
        // A failed build still sends one done event and closes the dialog with its lists emptied,
        // but returns IDCANCEL.
        EXPECT_EQ(rc, CDlgStateNewDsg::IDCANCEL);
        EXPECT_EQ(m_doneEvents, 1);
        EXPECT_FALSE(m_stillVisible);
        EXPECT_TRUE(m_listsEmptyAfter);
        EXPECT_EQ(dlg->m_view.m_pDesign, design);
        EXPECT_EQ(dlg->m_view.m_pAlbum, album);
        EXPECT_EQ(dlg->m_view.m_pPage, page);
        EXPECT_EQ(album->m_listPages.size(), 1);
        // The failed build added none of the chosen photos to the pool.
        EXPECT_TRUE(album->m_listPhotos.isEmpty());
        // The redo entry survives, so the finishing steps that clear the undo lists did not run.
        EXPECT_FALSE(dlg->m_view.m_undo.m_redoList.empty()); // nothing of the finishing steps ran
        ASSERT_EQ(prompts.messages.size(), 1);
        EXPECT_TRUE(prompts.messages[0].text.startsWith(QString::fromUtf8(c.message)))
            << prompts.messages[0].text.toStdString();
        EXPECT_EQ(prompts.messages[0].icon, prompts::Error);
        // The design is closed and the undo lists cleared, so the next case's OpenDesign starts
        // from an empty window.
        dlg->CloseDesign();
        dlg->m_view.m_undo.ClearRedoList();
        dlg->m_view.m_undo.ClearUndoList();
    }
}

// Photos by orientation on a template of known frames: landscape frames take landscape photos,
// portrait frames portrait photos, in the order chosen.
TEST_F(BuildThroughWindow, PhotosArePlacedByOrientation)
{
    TestPage first;
    // The first page holds a landscape then a portrait frame, the second the reverse. Each
    // orientation list is consumed in order across pages, giving l1 and p1, then p2 and l2.
    first.frames = {QRect(100, 100, 1800, 1200), QRect(2100, 100, 1000, 1800)};
    TestPage second;
    second.frames = {QRect(100, 100, 1000, 1800), QRect(2100, 100, 1800, 1200)};
    // The cover gets no frames, so all four photos land on the two inner pages.
    TestPage cover; // without frames: the photos go to the inner pages only
    cover.type = QStringLiteral("albumcover");
    cover.frames.clear();
    const QString tpl = WriteTestTemplate(TestCategory(), QStringLiteral("xc3024d"), {cover, first, second});
    const QString p1 = Photo(QStringLiteral("P1"), false), p2 = Photo(QStringLiteral("P2"), false);
    const QString l1 = Photo(QStringLiteral("L1"), true), l2 = Photo(QStringLiteral("L2"), true);
    const int rc = Run([&](CDlgStateNewDsg& s) {
        Catalogue(s, QStringLiteral("xc3024"), QStringLiteral("album"), QStringLiteral("xc3024d"),
                  TestCategory(), QStringLiteral("2"));
        s.m_strTemplatePath = tpl;
        s.m_listPortrait = {PhotoRecord(p1, 0.667f), PhotoRecord(p2, 0.667f)};
        s.m_listLandscape = {PhotoRecord(l1, 1.5f), PhotoRecord(l2, 1.5f)};
    });
    ASSERT_EQ(rc, CDlgStateNewDsg::IDOK);
    ExpectFinished();
    const QList<CPageObj*>& pages = dlg->m_view.m_pAlbum->m_listPages;
    ASSERT_EQ(pages.size(), 3); // "F", "1", "2"
    auto photoOf = [](const CPageObj* page, int i) {
        return static_cast<const CDrawPhotoObj*>(page->m_listObjects[i])->photopath;
    };
    EXPECT_EQ(photoOf(pages[1], 0), l1);
    EXPECT_EQ(photoOf(pages[1], 1), p1);
    EXPECT_EQ(photoOf(pages[2], 0), p2);
    EXPECT_EQ(photoOf(pages[2], 1), l2);
    // With four frames and four photos, each record is used exactly once.
    for (const COrgPhotoObj* record : dlg->m_view.m_pAlbum->m_listPhotos)
        EXPECT_EQ(record->m_nUseCount, 1);
}

TEST_F(BuildThroughWindow, EscapeAndCancelDoNotCloseTheProgressDialog)
{
    // The dialog is built but not yet run, to test how it resists closing.
    CDlgStateNewDsg state(dlg.get(), dlg.get());
    auto* label = qobject_cast<QLabel*>(state.GetDlgItem(1122));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), QStringLiteral("正在导入照片，请稍后......"));
    state.show();
    // Escape, reject() and close() each leave the dialog up.
    QTest::keyClick(&state, Qt::Key_Escape);
    EXPECT_TRUE(state.isVisible());
    state.reject();
    EXPECT_TRUE(state.isVisible());
    state.close();
    EXPECT_TRUE(state.isVisible());
    // The build's end closes it.
    Catalogue(state, QStringLiteral("tl2115"), QStringLiteral("calendar"), QStringLiteral("tl2115s"),
              QStringLiteral("c2115a"), QString());
    // DoModal still runs the build on the dialog already shown. The calendar needs no page count,
    // and the build's end hides the dialog.
    EXPECT_EQ(state.DoModal(), CDlgStateNewDsg::IDOK);
    EXPECT_FALSE(state.isVisible());
}

} // namespace
