/*
 * Runs the crop-mode mouse tool on the canvas's crop object, and every handler does nothing while
 * crop mode is off. The press picks a mode by where it lands: a handle scales, a point inside the
 * crop object moves, and any other point turns. Moving shifts the bounds and photo on each mouse
 * move. Scaling and turning show only feedback (a focus rectangle or the turned outline) until the
 * button-up applies them.
 */
#include "editor/drawcropmovetool.h"

#include <QPolygon>

#include <cmath>
#include <numbers>

#include "app/talvorapp.h"
#include "editor/pageview.h"
#include "objects/cropobjectbase.h"
#include "objects/rotatepoint.h"

CCropObjectBase* CDrawCropMoveTool::Crop(const CPageView* view)
{
    // Null whenever crop mode is off. DragRect uses the result unchecked and is called only from
    // handlers that have tested it.
    return theApp.m_bCropMode ? view->m_pCropObj : nullptr;
}

CRect CDrawCropMoveTool::DragRect(CPageView* view, QPoint pagePoint) const
{
    // The handle's drag rectangle is normalised in page units, then turned into client pixels for
    // the feedback.
    CRect r = Crop(view)->GetHandleDragRect(m_nHandle, pagePoint);
    r.NormalizeRect();
    view->PageToClient(r);
    return r;
}

void CDrawCropMoveTool::ShowOutline(CPageView* view)
{
    view->SetOutlineFeedback(QPolygon({m_ptCorners[0], m_ptCorners[1], m_ptCorners[2], m_ptCorners[3]}));
}

void CDrawCropMoveTool::OnLButtonDown(CPageView* view, unsigned flags, QPoint point)
{
    CCropObjectBase* crop = Crop(view);
    if (!crop)
        return;
    CDrawTool::OnLButtonDown(view, flags, point);
    const QPoint pt = PagePoint(view, point);
    m_nMode = 0;
    if (const int handle = crop->HitTestHandle(pt)) {
        m_nMode = 2;
        m_nHandle = handle;
        view->SetFocusRectFeedback(DragRect(view, pt));
        return;
    }
    // A 1x1 rectangle at the point serves as the inside test.
    if (crop->IntersectsRect(CRect::FromSize(pt.x(), pt.y(), 1, 1))) {
        m_nMode = 1;
        return;
    }
    m_nMode = 3;
    m_fAngle = 0.0f;
    // The photo's corners go into client pixels twice: m_ptDownCorners stays fixed as the base for
    // turning and m_ptCorners holds the drawn outline.
    crop->ComputePhotoCorners();
    for (int i = 0; i < 4; ++i) {
        m_ptCorners[i] = crop->m_ptCorners[i];
        view->PageToClientPoint(m_ptCorners[i]);
        m_ptDownCorners[i] = m_ptCorners[i];
    }
    const QPoint origin = view->PageOrigin();
    // Bounds are offset by the page origin before conversion. Example: client bounds 100..300 by
    // 50..150 give a centre of (200, 100).
    CRect bounds = CRect::FromSize(origin.x() + crop->m_rcBounds.x, origin.y() + crop->m_rcBounds.y,
                                   crop->m_rcBounds.width, crop->m_rcBounds.height);
    view->PageToClient(bounds);
    m_ptCenter = QPoint((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
    ShowOutline(view);
}

void CDrawCropMoveTool::OnMouseMove(CPageView* view, unsigned, QPoint point)
{
    CCropObjectBase* crop = Crop(view);
    if (!crop)
        return;
    const QPoint pt = PagePoint(view, point);
    if (view->HasCapture()) {
        if (m_nMode == 1) {
            view->setCursor(MoveCursor());
            // The move is the page-unit distance since the last mouse move, applied to both bounds
            // and photo.
            const int dx = pt.x() - s_ptLast.x(), dy = pt.y() - s_ptLast.y();
            crop->m_rcBounds.x += dx;
            crop->m_rcBounds.y += dy;
            crop->m_rcPhoto.x += dx;
            crop->m_rcPhoto.y += dy;
            view->Invalidate();
        } else if (m_nMode == 2) {
            view->setCursor(GetHandleCursor(m_nHandle));
            view->SetFocusRectFeedback(DragRect(view, pt));
        } else if (m_nMode == 3) {
            view->setCursor(RotateCursor());
            // The angle is that of the current point around the centre minus that of the press
            // point, both in client pixels. Example: centre (200, 100), press (300, 100), now
            // (200, 200): atan2 gives π/2 minus 0, so 90 degrees.
            QPoint d = s_ptDown;
            view->PageToClientPoint(d);
            const float cx = static_cast<float>(m_ptCenter.x()), cy = static_cast<float>(m_ptCenter.y());
            m_fAngle = static_cast<float>(
                std::atan2(static_cast<float>(point.y()) - cy, static_cast<float>(point.x()) - cx) -
                std::atan2(static_cast<float>(d.y()) - cy, static_cast<float>(d.x()) - cx));
            // Each move turns the corners from the press position, so rounding does not build up
            // over a drag.
            for (int i = 0; i < 4; ++i)
                m_ptCorners[i] = RotatePoint(m_fAngle, m_ptCenter.x(), m_ptCenter.y(), m_ptDownCorners[i].x(),
                                             m_ptDownCorners[i].y());
            ShowOutline(view);
        }
    } else {
        // Without capture, the cursor only previews what a press at this point would do.
        if (const int handle = crop->HitTestHandle(pt))
            view->setCursor(GetHandleCursor(handle));
        else if (crop->IntersectsRect(CRect::FromSize(pt.x(), pt.y(), 1, 1)))
            view->setCursor(MoveCursor());
        else
            view->setCursor(RotateCursor());
    }
    // Updated on every move, so the next move delta starts from here.
    s_ptLast = pt;
}

void CDrawCropMoveTool::OnLButtonUp(CPageView* view, unsigned flags, QPoint point)
{
    CCropObjectBase* crop = Crop(view);
    if (!crop)
        return;
    const QPoint pt = PagePoint(view, point);
    if (view->HasCapture()) {
        view->ClearFeedback();
        // A move was already applied while dragging, so it only needs the repaint.
        if (m_nMode == 2) {
            crop->MoveHandleTo(m_nHandle, pt);
        } else if (m_nMode == 3) {
            // The radians are truncated to whole degrees and added to the current angle: 0.5 rad
            // is 28.6, so 28 is added.
            crop->m_nAngle += static_cast<int>(m_fAngle * 180.0 / std::numbers::pi);
            crop->UpdateImage();
        }
        view->Invalidate();
    }
    CDrawTool::OnLButtonUp(view, flags, point);
}
