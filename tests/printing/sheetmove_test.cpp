// The move tool on the print sheet: picking, keeping and clearing the selection, moving every
// selected item and showing the first in the dialog's fields.
#include <gtest/gtest.h>

#include "editor/drawmovetool.h"
#include "objects/canvas.h"
#include "objects/drawobj.h"

namespace {

class RecordingSheet : public CSheetView {
public:
    QList<CDrawObj*> shown;
    int repaints = 0;
    void Invalidate() override { ++repaints; }
    void ShowItemInDialog(CDrawObj* item) override { shown.append(item); }
};

CDrawObj* item(int x, int y, int w, int h)
{
    auto* o = new CDrawObj;
    o->m_xoffset = o->m_sxoffset = o->m_pxoffset = x;
    o->m_yoffset = o->m_syoffset = o->m_pyoffset = y;
    o->m_wi = o->m_swi = o->m_pwi = w;
    o->m_hei = o->m_shei = o->m_phei = h;
    return o;
}

class SheetMove : public ::testing::Test {
protected:
    void SetUp() override
    {
        sheet.m_fZoom = 0.5f; // two sheet units per pixel
        sheet.m_ptOrigin = QPoint(10, 0);
        a = item(0, 0, 100, 100);
        b = item(50, 50, 100, 100); // above a where they overlap
        sheet.m_listItems = {a, b};
    }
    void TearDown() override { qDeleteAll(sheet.m_listItems); }
    RecordingSheet sheet;
    CDrawMoveTool tool;
    CDrawObj* a = nullptr;
    CDrawObj* b = nullptr;
};

} // namespace

TEST_F(SheetMove, PickTheTopmostItemAndDragIt)
{
    // Client (40, 40) is sheet (80, 80): inside both, b is on top.
    tool.OnPreviewLButtonDown(&sheet, 0, QPoint(40, 40));
    ASSERT_EQ(sheet.m_listSelected, QList<CDrawObj*>({b}));
    EXPECT_EQ(sheet.shown, QList<CDrawObj*>({b}));
    EXPECT_EQ(tool.m_nMode, 1);
    // A move by 2.5 pixels is 5 sheet units: 0.05 cm in the fields.
    tool.OnPreviewMouseMove(&sheet, 0, QPoint(42, 42));
    tool.OnPreviewMouseMove(&sheet, 0, QPoint(45, 40));
    EXPECT_EQ(QPoint(b->m_sxoffset, b->m_syoffset), QPoint(60, 50));
    EXPECT_EQ(QPoint(b->m_xoffset, b->m_yoffset), QPoint(60, 50));
    EXPECT_EQ(QPoint(b->m_pxoffset, b->m_pyoffset), QPoint(60, 50));
    EXPECT_EQ(QPoint(a->m_sxoffset, a->m_syoffset), QPoint(0, 0));
    EXPECT_EQ(sheet.shown.size(), 3);
    tool.OnPreviewLButtonUp(&sheet, 0, QPoint(45, 40));
    EXPECT_FALSE(sheet.HasCapture());
    // Without the button nothing moves.
    tool.OnPreviewMouseMove(&sheet, 0, QPoint(80, 80));
    EXPECT_EQ(b->m_sxoffset, 60);
}

TEST_F(SheetMove, ASelectedItemKeepsTheSelectionAndEmptySheetClearsIt)
{
    sheet.m_listSelected = {a, b};
    tool.OnPreviewLButtonDown(&sheet, 0, QPoint(10, 5)); // sheet (20, 10): a only (origin x 10)
    EXPECT_EQ(sheet.m_listSelected.size(), 2);
    EXPECT_TRUE(sheet.shown.isEmpty());
    tool.OnPreviewMouseMove(&sheet, 0, QPoint(15, 5));
    EXPECT_EQ(a->m_sxoffset, 10);
    EXPECT_EQ(b->m_sxoffset, 60);
    tool.OnPreviewLButtonUp(&sheet, 0, QPoint(15, 5));

    tool.OnPreviewLButtonDown(&sheet, 0, QPoint(300, 300));
    EXPECT_TRUE(sheet.m_listSelected.isEmpty());
    EXPECT_EQ(tool.m_nMode, 0);
}
