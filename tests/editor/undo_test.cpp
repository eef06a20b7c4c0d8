#include <QBuffer>
#include <gtest/gtest.h>

#include "app/talvorapp.h"
#include "document/pageobj.h"
#include "editor/undo.h"
#include "objects/drawobj.h"
#include "platform/archive.h"
#include "support/fakecanvas.h"

namespace {

// A page state with one object at x, stored as the page serialises itself in mode 2.
std::unique_ptr<CUndoEntry> snapshot(int x)
{
    CPageObj page;
    page.m_wi = 1000;
    page.m_hei = 800;
    auto* o = new CDrawObj;
    o->m_xoffset = x;
    page.m_listObjects.append(o);
    auto entry = std::make_unique<CUndoEntry>();
    entry->m_file.open(QIODevice::ReadWrite);
    Archive ar(&entry->m_file, Archive::Store);
    page.Serialize(ar);
    page.DeleteAllObjects();
    return entry;
}

struct UndoFixture : ::testing::Test {
    void SetUp() override
    {
        theApp.m_nSerializeMode = 2;
        canvas.m_pPage = &page;
        page.m_listObjects = {new CDrawObj, new CDrawObj};
        page.m_listSelected = {page.m_listObjects.first()};
    }
    void TearDown() override
    {
        page.DeleteAllObjects();
        theApp.m_nSerializeMode = 0;
    }
    int currentX() const
    {
        return page.m_listObjects.size() == 1 ? page.m_listObjects.first()->m_xoffset : -1;
    }

    FakeCanvas canvas;
    CPageObj page;
    CUndo undo;
};

} // namespace

TEST_F(UndoFixture, CheckpointRecordsNothingSoBothCommandsStayDisabled)
{
    for (int i = 0; i < 3; ++i)
        undo.Checkpoint(QString());
    EXPECT_TRUE(undo.m_undoList.empty());
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_FALSE(undo.CanRedo());
    EXPECT_FALSE(undo.Undo());
    undo.Redo();
    EXPECT_EQ(page.m_listObjects.size(), 2); // nothing was restored
}

TEST_F(UndoFixture, RestoreEmptiesThePageAndReadsTheSnapshot)
{
    auto entry = snapshot(123);
    CUndo::RestorePage(entry->m_file);
    EXPECT_EQ(currentX(), 123);
    EXPECT_TRUE(page.m_listSelected.isEmpty());
    EXPECT_EQ(page.m_wi, 1000);

    // An empty file empties the page and reads nothing.
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    CUndo::RestorePage(empty);
    EXPECT_TRUE(page.m_listObjects.isEmpty());

    // A damaged snapshot raises the archive's error; the page is already empty by then.
    page.m_listObjects = {new CDrawObj};
    QBuffer cut;
    cut.setData(snapshot(5)->m_file.data().left(30));
    cut.open(QIODevice::ReadOnly);
    EXPECT_THROW(CUndo::RestorePage(cut), ArchiveException);
    EXPECT_TRUE(page.m_listObjects.isEmpty());
}

TEST_F(UndoFixture, UndoAndRedoMoveSnapshotsBetweenTheLists)
{
    undo.m_undoList.push_front(snapshot(1));
    EXPECT_FALSE(undo.CanUndo()); // the only entry is the page as it is
    EXPECT_FALSE(undo.Undo());
    undo.m_undoList.push_front(snapshot(2));
    ASSERT_TRUE(undo.CanUndo());
    EXPECT_TRUE(undo.Undo());
    EXPECT_EQ(currentX(), 1);
    EXPECT_EQ(undo.m_undoList.size(), 1u);
    ASSERT_TRUE(undo.CanRedo());
    undo.Redo();
    EXPECT_EQ(currentX(), 2);
    EXPECT_EQ(undo.m_undoList.size(), 2u);
    EXPECT_FALSE(undo.CanRedo());
}

TEST_F(UndoFixture, RedoKeepsAtMostElevenEntries)
{
    for (int i = 0; i < 11; ++i)
        undo.m_undoList.push_front(snapshot(i));
    undo.m_redoList.push_front(snapshot(99));
    undo.Redo();
    ASSERT_EQ(undo.m_undoList.size(), 11u);
    EXPECT_EQ(currentX(), 99);
    // The oldest entry (x = 0) was dropped: the tail now holds x = 1.
    CUndo::RestorePage(undo.m_undoList.back()->m_file);
    EXPECT_EQ(currentX(), 1);

    undo.ClearRedoList();
    undo.ClearUndoList();
    EXPECT_TRUE(undo.m_undoList.empty());
}
