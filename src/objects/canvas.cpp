#include "objects/canvas.h"

#include "document/pageobj.h"

namespace {
// The canvas conversions are specified in single precision.
int toClient(int v, float zoom, int scroll)
{
    return static_cast<int>(static_cast<float>(v) * zoom - static_cast<float>(scroll));
}
int toPage(int v, float zoom, int scroll)
{
    return static_cast<int>(static_cast<float>(v + scroll) / zoom);
}
} // namespace

QPoint CCanvas::PageOrigin() const
{
    return m_pPage ? m_pPage->m_ptOrigin : QPoint();
}

void CCanvas::PageToClientPoint(QPoint& p) const
{
    p = QPoint(toClient(p.x(), m_fZoom, m_nScrollX), toClient(p.y(), m_fZoom, m_nScrollY));
}

void CCanvas::PageToClient(CRect& r) const
{
    r = CRect(toClient(r.left, m_fZoom, m_nScrollX), toClient(r.top, m_fZoom, m_nScrollY),
              toClient(r.right, m_fZoom, m_nScrollX), toClient(r.bottom, m_fZoom, m_nScrollY));
    r.NormalizeRect();
}

void CCanvas::ClientToPage(CRect& r) const
{
    if (m_fZoom <= 0.0f)
        return;
    r = CRect(toPage(r.left, m_fZoom, m_nScrollX), toPage(r.top, m_fZoom, m_nScrollY),
              toPage(r.right, m_fZoom, m_nScrollX), toPage(r.bottom, m_fZoom, m_nScrollY));
    r.NormalizeRect();
}

void CCanvas::ClientToPagePoint(QPoint& p) const
{
    if (m_fZoom <= 0.0f)
        return;
    p = QPoint(toPage(p.x(), m_fZoom, m_nScrollX), toPage(p.y(), m_fZoom, m_nScrollY));
}

void CSheetView::SheetToClient(CRect& r) const
{
    r = CRect(static_cast<int>(static_cast<float>(r.left) * m_fZoom),
              static_cast<int>(static_cast<float>(r.top) * m_fZoom),
              static_cast<int>(static_cast<float>(r.right) * m_fZoom),
              static_cast<int>(static_cast<float>(r.bottom) * m_fZoom));
    r.NormalizeRect();
}
