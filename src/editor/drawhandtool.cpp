/*
 * Pans the canvas by dragging in hand-tool mode with crop mode off. The press records the client
 * point and both scroll offsets. Each captured move then sets the scroll offsets from those values
 * and the distance dragged, kept inside the scrollable range.
 */
#include "editor/drawhandtool.h"

#include <algorithm>

#include "app/talvorapp.h"
#include "editor/pageview.h"

namespace {
// The scroll offset on one axis for a drag from `down` to `now` (client pixels).
int panned(int downScroll, int down, int now, int scaled, int client)
{
    // A page that fits the client area is not scrolled. Example: scaled 1000, client 400, start
    // scroll 100, pressed at 50, now at 20 gives 130, kept within 0..600.
    if (scaled <= client)
        return 0;
    return std::clamp(downScroll + down - now, 0, scaled - client);
}
} // namespace

bool CDrawHandTool::IsActive(const CPageView* view)
{
    return view->m_nTool == 1 && !theApp.m_bCropMode;
}

void CDrawHandTool::OnLButtonDown(CPageView* view, unsigned flags, QPoint point)
{
    if (!IsActive(view))
        return;
    CDrawTool::OnLButtonDown(view, flags, point);
    m_ptDownClient = point;
    m_nDownScrollX = view->m_nScrollX;
    m_nDownScrollY = view->m_nScrollY;
}

void CDrawHandTool::OnMouseMove(CPageView* view, unsigned, QPoint point)
{
    if (!IsActive(view))
        return;
    view->setCursor(HandCursor());
    if (view->HasCapture()) {
        CRect client = view->GetClientRect();
        client.NormalizeRect();
        view->m_nScrollX =
            panned(m_nDownScrollX, m_ptDownClient.x(), point.x(), view->m_nScaledPageWidth, client.Width());
        view->m_nScrollY =
            panned(m_nDownScrollY, m_ptDownClient.y(), point.y(), view->m_nScaledPageHeight, client.Height());
        view->Invalidate();
    }
    // s_ptLast is kept current for tools that read it.
    s_ptLast = PagePoint(view, point);
}

void CDrawHandTool::OnLButtonUp(CPageView* view, unsigned flags, QPoint point)
{
    if (!IsActive(view))
        return;
    CDrawTool::OnLButtonUp(view, flags, point);
}
