#pragma once
// Selects, moves and resizes the objects of the current page; acts only while the move tool is the
// canvas's tool and crop mode is off.

#include "editor/drawtool.h"

class CDrawMoveTool : public CDrawTool {
public:
    /// Grabs a handle of the only selected object, or picks the object under the point.
    void OnLButtonDown(CPageView* view, unsigned flags, QPoint point) override;
    /// Moves the selection or updates the resize outline; sets the cursor.
    void OnMouseMove(CPageView* view, unsigned flags, QPoint point) override;
    /// Applies a resize, then refreshes the thumbnail and records the checkpoint once.
    void OnLButtonUp(CPageView* view, unsigned flags, QPoint point) override;
    /// Selects the object under the point (before the context menu opens).
    void OnRButtonDown(CPageView* view, unsigned flags, QPoint point) override;
    void OnRButtonUp(CPageView* view, unsigned flags, QPoint point) override;

    // On the print sheet: items are selected and moved, never resized.
    /// Picks the item under the sheet point (a new pick becomes the only selection) or clears it.
    void OnPreviewLButtonDown(CSheetView* view, unsigned flags, QPoint point) override;
    /// Moves the selected items while the press lasts and shows the first one in the dialog.
    void OnPreviewMouseMove(CSheetView* view, unsigned flags, QPoint point) override;
    void OnPreviewLButtonUp(CSheetView* view, unsigned flags, QPoint point) override;

    int m_nMode = 0;   // 0 none, 1 move, 2 resize
    int m_nHandle = 0; // 1..8, the grabbed handle

private:
    static bool IsActive(const CPageView* view);
    /// The resize outline for the grabbed handle at a page point, in client pixels.
    CRect DragRect(CPageView* view, QPoint pagePoint) const;
    void FinishEdit(CPageView* view);
};
