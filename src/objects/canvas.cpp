/*
 * Maps between page, client and sheet coordinates and fits the page into the canvas. Conversions
 * scale in single precision and go through TruncToInt, so NaN gives 0 and out-of-range values
 * saturate. FitPage and ShowArea set the zoom, page origin, scaled page size and scroll, then
 * NoteZoom calls ZoomChanged only when the zoom differs from the last one laid out. A thread-local
 * render canvas, set by CRenderCanvasScope and restored when it ends, redirects RenderCanvas,
 * ThumbnailZoom and FitPage's zoom bookkeeping. CCanvasBusyGuard pairs BeginBusy with EndBusy and
 * repaints at the end.
 */
#include "objects/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/talvorapp.h"
#include "document/pageobj.h"
#include "objects/drawobj.h"

// Saturates instead of casting an out-of-range double, e.g. 3e9 gives INT32_MAX; in-range values
// truncate toward zero, so -2.7 gives -2.
int CCanvas::TruncToInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int>(v);
}

namespace {
// The canvas converts in single precision, as the drawing of every object expects.
int toClient(int v, float zoom, int scroll)
{
    // Value times zoom minus scroll, e.g. 100 at zoom 0.5 with scroll 10 gives 40.
    return CCanvas::TruncToInt(static_cast<float>(v) * zoom - static_cast<float>(scroll));
}
int toPage(int v, float zoom, int scroll)
{
    // Inverse of toClient: the scroll is added in 64 bits so the sum cannot overflow int, then
    // divided by zoom, so 40 with scroll 10 at zoom 0.5 gives 100.
    return CCanvas::TruncToInt(static_cast<float>(static_cast<int64_t>(v) + scroll) / zoom);
}
} // namespace

namespace {
// The render canvas of this thread and the zoom of its last fit; null: the application's.
thread_local CCanvas* t_renderCanvas = nullptr;
thread_local float t_thumbnailZoom = 0.5f;
} // namespace

CCanvas* RenderCanvas()
{
    return t_renderCanvas ? t_renderCanvas : theApp.m_pView;
}

float ThumbnailZoom()
{
    return t_renderCanvas ? t_thumbnailZoom : theApp.m_fZoom;
}

// Saves the thread's current canvas and zoom so scopes nest. A null canvas takes the application's
// zoom, and RenderCanvas then yields the application's view.
CRenderCanvasScope::CRenderCanvasScope(CCanvas* canvas)
    : m_previous(t_renderCanvas), m_previousZoom(t_thumbnailZoom)
{
    t_renderCanvas = canvas;
    t_thumbnailZoom = canvas ? canvas->m_fZoom : theApp.m_fZoom;
}

CRenderCanvasScope::~CRenderCanvasScope()
{
    t_renderCanvas = m_previous;
    t_thumbnailZoom = m_previousZoom;
}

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
    // Normalizing keeps left not right of right and top not below bottom whatever the conversion
    // did to the edges.
    r.NormalizeRect();
}

void CCanvas::ClientToPage(CRect& r) const
{
    // A zoom of 0 or below leaves the rectangle unchanged, since toPage divides by it.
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

namespace {
// The page's offset on one axis: centred when the client extent exceeds the scaled page, else 0.
double centringOffset(int lo, int hi, double scaled)
{
    // E.g. lo 0, hi 800 and scaled 600 give 400 - 300 = 100; a scaled width of 900 gives 0. (lo +
    // hi) / 2 is integer division.
    if (static_cast<double>(hi - lo) <= scaled)
        return 0.0;
    const double offset = static_cast<double>((lo + hi) / 2) - scaled * 0.5;
    return offset < 0.0 ? 0.0 : offset;
}

// Keeps the scroll position in proportion to the new scaled extent, within the scrollable range.
int rescaledScroll(int scroll, int oldScaled, int newScaled, int client)
{
    // E.g. scroll 100 going from a scaled 1000 to 2000 in an 800 client becomes 200, clamped to
    // 0..1200; callers pass a non-zero oldScaled.
    if (newScaled <= client)
        return 0;
    // Wider than 32 bits so a large page at a high zoom cannot overflow; the quotient is the same.
    int64_t v = static_cast<int64_t>(newScaled) * scroll / oldScaled;
    v = std::max<int64_t>(v, 0);
    v = std::min<int64_t>(v, newScaled - client);
    return static_cast<int>(v);
}
} // namespace

void CCanvas::FitPage(int mode)
{
    // Without a page nothing happens, not even a repaint.
    if (!m_pPage)
        return;
    // Modes 0 and 1 re-lay out the page, and mode 1 also picks the fitting zoom; any other mode
    // only repaints and refills the categories.
    if (mode == 0 || mode == 1) {
        CRect rc = GetClientRect();
        rc.NormalizeRect();
        const int W = m_pPage->m_wi, H = m_pPage->m_hei;
        if (mode == 1) {
            const int cw = rc.Width(), ch = rc.Height();
            float zoom = 1.0f;
            // A page that fits keeps zoom 1, never enlarging. Otherwise, e.g. a 2000x1000 page in
            // an 800x600 client: a = 2 and 600 < 400 is false, so the zoom is 800 / 2000 = 0.4.
            if (!(W <= cw && H <= ch)) {
                const float a = static_cast<float>(static_cast<double>(W) / H);
                if (ch < cw / static_cast<double>(a))
                    zoom = static_cast<float>(static_cast<double>(a) * ch / W);
                else
                    zoom = static_cast<float>(static_cast<double>(cw) / W);
            }
            // A page without size or an empty client area has no fitting zoom; every later division
            // by the zoom needs one above 0.
            if (!(zoom > 0.0f) || !std::isfinite(zoom))
                zoom = 1.0f;
            m_fZoom = zoom;
            m_bFitted = true;
            // The fit zoom is kept for the render scope when this canvas is its target, else as
            // the application's zoom; ThumbnailZoom reads whichever applies.
            if (t_renderCanvas == this)
                t_thumbnailZoom = zoom;
            else
                theApp.m_fZoom = zoom;
        }
        const double zoom = m_fZoom;
        const double scaledW = W * zoom, scaledH = H * zoom;
        const double offX = centringOffset(rc.left, rc.right, scaledW);
        const double offY = centringOffset(rc.top, rc.bottom, scaledH);
        // The client offset in page units, e.g. an offset of 100 at zoom 0.4 gives 250.
        m_pPage->m_ptOrigin =
            zoom > 0.0 ? QPoint(TruncToInt(offX / zoom), TruncToInt(offY / zoom)) : QPoint();

        const int oldScaledW = m_nScaledPageWidth, oldScaledH = m_nScaledPageHeight;
        m_nScaledPageWidth = TruncToInt(scaledW);
        m_nScaledPageHeight = TruncToInt(scaledH);
        // On the first layout the old sizes are 0; the scroll then stays as it is, which also
        // keeps rescaledScroll from dividing by zero.
        if (oldScaledW != 0 && oldScaledH != 0) {
            CRect client = GetClientRect();
            client.NormalizeRect();
            m_nScrollX = rescaledScroll(m_nScrollX, oldScaledW, m_nScaledPageWidth, client.Width());
            m_nScrollY = rescaledScroll(m_nScrollY, oldScaledH, m_nScaledPageHeight, client.Height());
        }
        NoteZoom();
    }
    Invalidate();
    RefillTemplateCategories();
}

void CCanvas::ShowArea(const CRect& area, int margin, bool fit)
{
    if (!m_pPage)
        return;
    CRect rc = GetClientRect();
    rc.NormalizeRect();
    CRect a = area;
    a.NormalizeRect();
    // Clamping to 1 keeps the divisions finite when margins eat the client area or the area is
    // empty.
    const double cw = std::max(1, rc.Width() - 2 * margin);
    const double ch = std::max(1, rc.Height() - 2 * margin);
    const double aw = std::max(1, a.Width());
    const double ah = std::max(1, a.Height());
    if (fit) {
        // E.g. an 1800x500 area in a 1000x600 client with margin 50: min(900/1800, 500/500, 1)
        // gives 0.5. The result never exceeds 1.
        const auto zoom = static_cast<float>(std::min({cw / aw, ch / ah, 1.0}));
        m_fZoom = zoom > 0.0f && std::isfinite(zoom) ? zoom : 1.0f;
    }
    const double zoom = m_fZoom > 0.0f ? m_fZoom : 1.0;
    // The area's left edge at rc.left + margin + (cw - aw x zoom) / 2 on the client, with no scroll.
    const double x = rc.left + margin + (cw - aw * zoom) / 2;
    const double y = rc.top + margin + (ch - ah * zoom) / 2;
    // Once the origin is added, page coordinate a.left maps to client x, which is why the scroll
    // is reset to 0; e.g. x 50 at zoom 0.5 gives an origin x of 100 - a.left.
    m_pPage->m_ptOrigin = QPoint(TruncToInt(x / zoom - a.left), TruncToInt(y / zoom - a.top));
    m_nScrollX = 0;
    m_nScrollY = 0;
    m_nScaledPageWidth = TruncToInt(m_pPage->m_wi * zoom);
    m_nScaledPageHeight = TruncToInt(m_pPage->m_hei * zoom);
    NoteZoom();
    Invalidate();
}

bool CCanvas::ShowsArea(const CRect& area, int margin) const
{
    if (!m_pPage)
        return false;
    CRect rc = GetClientRect();
    rc.NormalizeRect();
    CRect a = area;
    // Shifts the area by the origin as ShowArea placed it; an edge lying exactly on the inset
    // border still counts as shown.
    a.OffsetRect(m_pPage->m_ptOrigin.x(), m_pPage->m_ptOrigin.y());
    PageToClient(a);
    return a.left >= rc.left + margin && a.top >= rc.top + margin && a.right <= rc.right - margin &&
           a.bottom <= rc.bottom - margin;
}

void CCanvas::NoteZoom()
{
    // Exact float comparison: only a changed zoom reaches ZoomChanged.
    if (m_fZoom == m_fLaidOutZoom)
        return;
    m_fLaidOutZoom = m_fZoom;
    ZoomChanged();
}

void CCanvas::BeginBusy()
{
    // A counter, not a flag, so nested guards keep the canvas busy until the outermost one ends.
    ++m_nBusy;
    // A paint that started before the flag was set finishes before the caller frees anything.
    std::lock_guard<std::mutex> wait(m_paintMutex);
}

void CCanvas::EndBusy()
{
    --m_nBusy;
}

CCanvasBusyGuard::CCanvasBusyGuard(CCanvas* canvas) : m_canvas(canvas)
{
    if (m_canvas)
        m_canvas->BeginBusy();
}

CCanvasBusyGuard::~CCanvasBusyGuard()
{
    if (m_canvas) {
        m_canvas->EndBusy();
        // Invalidates so the canvas repaints whatever page it holds once the busy period ends.
        m_canvas->Invalidate();
    }
}

void CSheetView::SheetToClient(CRect& r) const
{
    // Sheet coordinates have no origin or scroll; only the zoom scales them.
    r = CRect(CCanvas::TruncToInt(static_cast<float>(r.left) * m_fZoom),
              CCanvas::TruncToInt(static_cast<float>(r.top) * m_fZoom),
              CCanvas::TruncToInt(static_cast<float>(r.right) * m_fZoom),
              CCanvas::TruncToInt(static_cast<float>(r.bottom) * m_fZoom));
    r.NormalizeRect();
}

QPoint CSheetView::ClientToSheetPoint(QPoint client) const
{
    // A zero, negative or NaN zoom returns the point unchanged.
    if (!(m_fZoom > 0.0f))
        return client;
    return QPoint(CCanvas::TruncToInt(static_cast<float>(client.x()) / m_fZoom),
                  CCanvas::TruncToInt(static_cast<float>(client.y()) / m_fZoom));
}

CDrawObj* CSheetView::HitTestItem(QPoint point)
{
    const CRect probe = CRect::FromSize(point.x(), point.y(), 1, 1);
    // Walks from the back of the list so the item drawn last, on top, wins the one-pixel probe.
    for (auto it = m_listItems.crbegin(); it != m_listItems.crend(); ++it)
        if ((*it)->IntersectsSheetRect(this, probe))
            return *it;
    return nullptr;
}

void CSheetView::SelectItem(CDrawObj* item)
{
    // A null or already selected item is not appended, but the view is repainted either way.
    if (item && !m_listSelected.contains(item))
        m_listSelected.append(item);
    Invalidate();
}
