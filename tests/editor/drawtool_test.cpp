/*
 * Checks the base CDrawTool on a CSheetView. A press captures the mouse and stores the client
 * point divided by the zoom, truncated, in the shared statics s_ptDown and s_ptLast. A move
 * updates only s_ptLast, and a release drops the capture.
 */
#include <gtest/gtest.h>

#include "editor/drawtool.h"
#include "objects/canvas.h"

TEST(DrawTool, SheetOperationsOfTheBaseTool)
{
    CSheetView sheet;
    sheet.m_fZoom = 0.23569024f;
    CDrawTool tool;
    tool.OnPreviewLButtonDown(&sheet, 0, QPoint(100, 50));
    EXPECT_TRUE(sheet.HasCapture());
    // (int)(100 / 0.23569024) = 424, (int)(50 / 0.23569024) = 212; no scroll on the sheet.
    EXPECT_EQ(CDrawTool::s_ptDown, QPoint(424, 212));
    EXPECT_EQ(CDrawTool::s_ptLast, QPoint(424, 212));
    tool.OnPreviewMouseMove(&sheet, 0, QPoint(10, 0));
    // (int)(10 / 0.23569024) = 42; the move leaves s_ptDown as it was.
    EXPECT_EQ(CDrawTool::s_ptLast, QPoint(42, 0));
    EXPECT_EQ(CDrawTool::s_ptDown, QPoint(424, 212));
    tool.OnPreviewLButtonUp(&sheet, 0, QPoint(10, 0));
    EXPECT_FALSE(sheet.HasCapture());
    tool.OnPreviewLButtonUp(&sheet, 0, QPoint(10, 0)); // without capture: nothing to release
    EXPECT_FALSE(sheet.HasCapture());
}
