/*
 * Moves and resizes the selected objects of the current page with the move tool, and moves items
 * on the sheet preview. A press on a handle of a sole selected object resizes, a press on an
 * object selects it if needed and moves, and a press on empty space clears the selection. The
 * button-up applies a resize to the selection, then FinishEdit re-renders moved objects, refreshes
 * the thumbnail and adds an undo checkpoint. The right button selects the same way without
 * dragging and also ends in FinishEdit.
 */
#include "editor/drawmovetool.h"

#include "app/talvorapp.h"
#include "document/pageobj.h"
#include "editor/canvasowner.h"
#include "editor/pageview.h"
#include "editor/waitcursor.h"
#include "objects/drawobj.h"

bool CDrawMoveTool::IsActive(const CPageView* view)
{
    return view->m_nTool == 0 && !theApp.m_bCropMode;
}

CRect CDrawMoveTool::DragRect(CPageView* view, QPoint pagePoint) const
{
    const CPageObj* page = view->m_pPage;
    // Handles work only with exactly one selected object; otherwise the rectangle is empty.
    if (!page || page->m_listSelected.size() != 1)
        return CRect();
    CRect r = page->m_listSelected.first()->GetHandleDragRect(view, m_nHandle, pagePoint);
    r.NormalizeRect();
    view->PageToClient(r);
    return r;
}

void CDrawMoveTool::OnLButtonDown(CPageView* view, unsigned flags, QPoint point)
{
    if (!IsActive(view))
        return;
    CDrawTool::OnLButtonDown(view, flags, point);
    const QPoint pt = PagePoint(view, point);
    m_nMode = 0;
    CPageObj* page = view->m_pPage;
    if (!page)
        return;
    if (page->m_listSelected.size() == 1) {
        const int handle = page->m_listSelected.first()->HitTestHandle(view, pt);
        if (handle != 0) {
            m_nMode = 2;
            m_nHandle = handle;
            view->SetFocusRectFeedback(DragRect(view, pt));
            return;
        }
    }
    if (CDrawObj* hit = page->ObjectAt(pt)) {
        // Clicking a member of a multiple selection keeps the whole selection, so all of it moves
        // together.
        if (!page->m_listSelected.contains(hit))
            page->SelectObject(hit);
        m_nMode = 1;
    } else {
        // The button-up repaints.
        page->m_listSelected.clear();
    }
}

void CDrawMoveTool::OnMouseMove(CPageView* view, unsigned, QPoint point)
{
    if (!IsActive(view))
        return;
    view->setCursor(MoveCursor());
    const QPoint pt = PagePoint(view, point);
    CPageObj* page = view->m_pPage;
    if (!page)
        return;
    if (view->HasCapture()) {
        // Every offset pair of each selected object shifts by the page-unit delta since the last
        // move.
        const int dx = pt.x() - s_ptLast.x(), dy = pt.y() - s_ptLast.y();
        if (m_nMode == 1) {
            for (CDrawObj* o : page->m_listSelected) {
                o->m_sxoffset += dx;
                o->m_syoffset += dy;
                o->m_xoffset += dx;
                o->m_yoffset += dy;
                o->m_pxoffset += dx;
                o->m_pyoffset += dy;
                view->Invalidate();
            }
        } else if (m_nMode == 2) {
            view->SetFocusRectFeedback(DragRect(view, pt));
        }
    } else {
        // Over handles the cursor changes; when several selected objects have a handle here, the
        // last one's cursor wins.
        for (const CDrawObj* o : page->m_listSelected) {
            if (const int handle = o->HitTestHandle(view, pt))
                view->setCursor(GetHandleCursor(handle));
        }
    }
    s_ptLast = pt;
}

void CDrawMoveTool::FinishEdit(CPageView* view)
{
    // An object rendered only around the page shows another part once moved.
    if (m_nMode == 1 && view->m_pPage)
        for (CDrawObj* o : view->m_pPage->m_listSelected)
            if (o->DisplaysPart())
                o->RenderImage();
    // Thumbnail refresh and undo checkpoint happen only after a move or a resize; a plain click
    // only repaints.
    if (m_nMode == 1 || m_nMode == 2) {
        if (view->m_pOwner)
            view->m_pOwner->RefreshPageThumbnail();
        view->m_undo.Checkpoint(QString());
    }
    view->Invalidate();
}

void CDrawMoveTool::OnLButtonUp(CPageView* view, unsigned, QPoint point)
{
    if (!IsActive(view))
        return;
    const QPoint pt = PagePoint(view, point);
    if (view->HasCapture()) {
        view->ClearFeedback();
        CPageObj* page = view->m_pPage;
        // The resize goes to every selected object, which was the single object the press found.
        if (m_nMode == 2 && page) {
            CWaitCursor wait;
            for (CDrawObj* o : page->m_listSelected)
                o->MoveHandleTo(view, m_nHandle, pt);
        }
        FinishEdit(view);
    }
    if (view->HasCapture())
        view->ReleaseCapture();
}

void CDrawMoveTool::OnRButtonDown(CPageView* view, unsigned, QPoint point)
{
    if (!IsActive(view))
        return;
    // Capture is taken so that the button-up runs FinishEdit.
    view->SetCapture();
    const QPoint pt = PagePoint(view, point);
    m_nMode = 0;
    CPageObj* page = view->m_pPage;
    if (!page)
        return;
    if (CDrawObj* hit = page->ObjectAt(pt)) {
        if (!page->m_listSelected.contains(hit))
            page->SelectObject(hit);
    } else {
        page->m_listSelected.clear();
    }
}

void CDrawMoveTool::OnRButtonUp(CPageView* view, unsigned, QPoint)
{
    if (!IsActive(view))
        return;
    if (view->HasCapture()) {
        FinishEdit(view);
        view->ReleaseCapture();
    }
}

void CDrawMoveTool::OnPreviewLButtonDown(CSheetView* view, unsigned flags, QPoint point)
{
    CDrawTool::OnPreviewLButtonDown(view, flags, point);
    m_nMode = 0;
    // Hit testing on the preview uses sheet coordinates.
    CDrawObj* hit = view->HitTestItem(view->ClientToSheetPoint(point));
    if (!hit) {
        view->m_listSelected.clear();
        view->Invalidate();
        return;
    }
    // An item already selected keeps the selection as it is; otherwise it becomes the only one and
    // is shown in the dialog.
    if (!view->m_listSelected.contains(hit)) {
        view->m_listSelected.clear();
        view->SelectItem(hit);
        view->ShowItemInDialog(hit);
    }
    m_nMode = 1;
}

void CDrawMoveTool::OnPreviewMouseMove(CSheetView* view, unsigned, QPoint point)
{
    view->SetMoveCursor();
    const QPoint pt = view->ClientToSheetPoint(point);
    // Only a drag started on an item moves it, and the dialog shows each item's new offsets.
    if (view->HasCapture() && m_nMode == 1) {
        const int dx = pt.x() - s_ptLast.x();
        const int dy = pt.y() - s_ptLast.y();
        for (CDrawObj* item : view->m_listSelected) {
            item->m_sxoffset += dx;
            item->m_syoffset += dy;
            view->Invalidate();
            item->m_xoffset += dx;
            item->m_yoffset += dy;
            item->m_pxoffset += dx;
            item->m_pyoffset += dy;
            view->ShowItemInDialog(item);
        }
    }
    s_ptLast = pt;
}

void CDrawMoveTool::OnPreviewLButtonUp(CSheetView* view, unsigned, QPoint)
{
    // Ending a preview drag repaints and releases capture without an undo checkpoint.
    if (view->HasCapture()) {
        view->Invalidate();
        view->ReleaseCapture();
    }
}
