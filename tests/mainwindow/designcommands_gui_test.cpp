#include <QTest>

#include "document/designfile.h"
#include "editor/pageview.h"
#include "mainwindowfixture.h"

using namespace mwtest;

namespace {

class DesignCommands : public MainWindowTest {
protected:
    CPageObj* page() { return dlg->m_view.m_pPage; }
};

} // namespace

TEST_F(DesignCommands, ZoomStepsAndTheirLimits)
{
    OpenDesign();
    struct Case {
        float start;
        bool in;
        float expected;
    } cases[] = {
        {0.5f, true, 0.75f}, {0.75f, true, 1.125f}, {1.125f, true, 1.125f}, // refused at 1.0 or more
        {0.1f, false, 0.05f}, {0.05f, false, 0.05f},                         // refused at 0.0625 or less
        {0.0625f, false, 0.0625f},
    };
    for (const Case& c : cases) {
        dlg->m_view.m_fZoom = c.start;
        if (c.in)
            dlg->OnZoomIn();
        else
            dlg->OnZoomOut();
        EXPECT_FLOAT_EQ(dlg->m_view.m_fZoom, c.expected) << c.start << (c.in ? " in" : " out");
    }
    theApp.m_fZoom = 0.3f;
    dlg->OnZoomIn();
    EXPECT_EQ(theApp.m_fZoom, 0.3f); // zoom commands never touch the application zoom
}

TEST_F(DesignCommands, ZoomNeedsAnOpenDesign)
{
    dlg->m_view.m_fZoom = 0.5f;
    dlg->OnZoomIn();
    dlg->OnZoomOut();
    EXPECT_EQ(dlg->m_view.m_fZoom, 0.5f);
}

TEST_F(DesignCommands, ToolCommands)
{
    dlg->OnHandTool();
    EXPECT_EQ(dlg->m_view.m_nTool, 1);
    dlg->OnMoveTool();
    EXPECT_EQ(dlg->m_view.m_nTool, 0);
}

TEST_F(DesignCommands, DeleteSelectionAsksAndDeletes)
{
    OpenDesign();
    CDrawObj* keep = MakeOther();
    page()->m_listObjects.append(keep);
    CDrawObj* a = MakeOther();
    CDrawObj* b = MakePhoto();
    Select({a, b});

    prompts.answers = {prompts::IdCancel};
    dlg->OnDeleteSelection();
    EXPECT_EQ(page()->m_listObjects.size(), 3);
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("您确定删除当前选择的对象吗?"));
    EXPECT_EQ(prompts.messages[0].icon, prompts::Question);

    dlg->OnDeleteSelection();
    EXPECT_EQ(page()->m_listObjects, QList<CDrawObj*>({keep}));
    EXPECT_TRUE(page()->m_listSelected.isEmpty());

    dlg->OnDeleteSelection();
    EXPECT_EQ(prompts.messages.last().text, QStringLiteral("当前没有选择对象!"));
    EXPECT_EQ(prompts.messages.last().caption, QStringLiteral("Information!"));
}

TEST_F(DesignCommands, BringForwardAndSendBackward)
{
    OpenDesign();
    CDrawObj* a = MakeOther();
    CDrawObj* b = MakeOther();
    CDrawObj* c = MakeOther();
    CDrawObj* top = MakeOther();
    top->m_locktop = 1;
    page()->m_listObjects = {a, b, c, top};
    page()->m_listSelected = {a};
    dlg->OnBringForward();
    EXPECT_EQ(page()->m_listObjects, QList<CDrawObj*>({b, a, c, top}));
    page()->m_listSelected = {c};
    dlg->OnBringForward(); // passes the top-locked object, which then returns to the end
    EXPECT_EQ(page()->m_listObjects, QList<CDrawObj*>({b, a, c, top}));
    page()->m_listSelected = {b};
    dlg->OnSendBackward(); // already first
    EXPECT_EQ(page()->m_listObjects, QList<CDrawObj*>({b, a, c, top}));
    page()->m_listSelected = {c};
    dlg->OnSendBackward();
    EXPECT_EQ(page()->m_listObjects, QList<CDrawObj*>({b, c, a, top}));
    page()->m_listSelected.clear();
    dlg->OnBringForward();
    EXPECT_EQ(prompts.messages.last().text, QStringLiteral("请选择对象!"));
}

TEST_F(DesignCommands, ToggleCenterLine)
{
    dlg->OnToggleCenterLine(); // no page: nothing
    OpenDesign();
    EXPECT_EQ(page()->m_showcenterline, 1);
    dlg->OnToggleCenterLine();
    EXPECT_EQ(page()->m_showcenterline, 0);
}

TEST_F(DesignCommands, OpenDesignShowsItsFirstPage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.lkc"));
    {
        CDesignObj design;
        CAlbumObj album;
        design.m_pAlbum = &album;
        design.m_name = QStringLiteral("旅行");
        CPageObj* p1 = album.AddPage(QStringLiteral("一"), 3000, 2000);
        CDrawObj* o = new CDrawObj;
        o->m_wi = o->m_swi = 100;
        o->m_hei = o->m_shei = 100;
        p1->m_listObjects.append(o);
        album.AddPage(QStringLiteral("二"), 3000, 2000);
        ASSERT_TRUE(SaveDesignFile(path, design));
        album.DeleteAllPages();
    }
    dlg->resize(1200, 800);
    prompts.files = {{path}};
    dlg->OnOpenDesign();
    ASSERT_NE(dlg->m_view.m_pDesign, nullptr);
    EXPECT_EQ(dlg->m_view.m_pDesign->m_name, QStringLiteral("旅行"));
    ASSERT_NE(dlg->m_view.m_pAlbum, nullptr);
    EXPECT_EQ(dlg->m_view.m_pAlbum->m_listPages.size(), 2);
    EXPECT_EQ(dlg->m_view.m_pPage, dlg->m_view.m_pAlbum->m_listPages.first());
    EXPECT_EQ(dlg->m_view.m_pPage->m_listObjects.size(), 1);
    EXPECT_EQ(theApp.m_strDesignSource, QStringLiteral("system"));
    ASSERT_EQ(prompts.fileRequests.size(), 1);
    EXPECT_EQ(prompts.fileRequests[0].fileName, QStringLiteral("*.lkc"));
}

TEST_F(DesignCommands, OpeningADamagedFileKeepsTheOpenDesign)
{
    OpenDesign();
    CDesignObj* before = dlg->m_view.m_pDesign;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.lkc"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromHex("fffeff20"));
    f.close();
    prompts.answers = {prompts::IdCancel}; // do not save the open design first
    prompts.files = {{path}};
    dlg->OnOpenDesign();
    EXPECT_EQ(dlg->m_view.m_pDesign, before);
    EXPECT_EQ(prompts.messages.last().icon, prompts::Error);
}

TEST_F(DesignCommands, FailedSaveBeforeOpeningKeepsTheDesign)
{
    OpenDesign();
    CDesignObj* before = dlg->m_view.m_pDesign;
    prompts.answers = {prompts::IdOk}; // save first
    prompts.files = {};                 // ... but the save dialog is cancelled
    dlg->OnOpenDesign();
    EXPECT_EQ(dlg->m_view.m_pDesign, before);
    EXPECT_EQ(prompts.fileRequests.size(), 1); // only the save dialog was shown
}
