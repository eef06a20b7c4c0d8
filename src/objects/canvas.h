#pragma once
// What the document and its objects need of the canvas that shows them: the open design, the
// current page, zoom and scroll, the conversions between page units (0.1 mm) and client pixels,
// and a few requests back to the window. The editor's canvas widget implements it; tests use a
// plain instance with a chosen zoom and scroll.

#include <QList>
#include <QPoint>

#include <atomic>
#include <mutex>

#include "platform/rect.h"

class CAlbumObj;
class CCropObjectBase;
class CDesignObj;
class CDrawObj;
class CPageObj;

class CCanvas {
public:
    virtual ~CCanvas() = default;

    int m_nScrollX = 0; // client pixels
    int m_nScrollY = 0;
    int m_nScaledPageWidth = 0; // page width x zoom, pixels
    int m_nScaledPageHeight = 0;
    float m_fZoom = 1.0f;          // client pixels per page unit
    // The zoom is the one the last fit in mode 1 chose for the client area; a zoom step clears it.
    // A client area that changes size is fitted again while it is set.
    bool m_bFitted = false;
    CAlbumObj* m_pAlbum = nullptr; // null: no design open
    CPageObj* m_pPage = nullptr;   // the current page
    CDesignObj* m_pDesign = nullptr;
    // The crop object shown while crop mode is on; not owned. Its owner (the canvas widget, once the
    // crop object exists) sets it; null draws no crop object.
    CCropObjectBase* m_pCropObj = nullptr;

    // Conversions in single precision, truncated toward zero.
    /// Page units to client pixels: (int)(x * zoom - scroll).
    void PageToClientPoint(QPoint& p) const;
    /// Each corner converted, then normalised.
    void PageToClient(CRect& r) const;
    /// Client pixels to page units: (int)((x + scroll) / zoom), then normalised.
    void ClientToPage(CRect& r) const;
    void ClientToPagePoint(QPoint& p) const;

    /// Truncates toward zero like a plain conversion, but saturates at the int range (and gives 0
    /// for NaN): page sizes and positions come from files and may be anything.
    static int TruncToInt(double v);

    /// The current page's origin on the canvas (page units); (0, 0) without a page.
    QPoint PageOrigin() const;

    /// The client area in client pixels.
    virtual CRect GetClientRect() const { return CRect(); }
    /// Asks for a repaint of the whole client area.
    virtual void Invalidate() {}
    /// Copies a newly selected object's values into the side panels.
    virtual void SyncPanelsToObject(CDrawObj*) {}
    /// Empties the photo pool's list (the album's source photos are going away).
    virtual void ClearPhotoPool() {}
    /// Asks the template panel to refill its categories for the current page's size.
    virtual void RefillTemplateCategories() {}

    /// Mode 1 fits the current page into the client area (and records the zoom as the application's
    /// thumbnail zoom), mode 0 keeps the zoom and recentres; both set the page origin and rescale the
    /// scroll offsets. Every mode then repaints and refills the template categories. Nothing without
    /// a current page.
    void FitPage(int mode);

    /// Lays the canvas out around `area` (page units from the page's top-left corner, as the crop
    /// view is kept): centred in the client area less `margin` pixels on each side; with `fit` at the
    /// zoom that shows it whole there (1.0 at most, as a page fit), else at the zoom as it is. No
    /// scroll; the application's thumbnail zoom and the fitted mark are left alone. Nothing without a
    /// current page.
    void ShowArea(const CRect& area, int margin, bool fit);
    /// Whether `area` (as above) lies on the canvas within `margin` pixels of its edges.
    bool ShowsArea(const CRect& area, int margin) const;

    // Busy guard: while a worker switches pages and frees their images, paints show no page.
    /// Marks the canvas busy; returns once no paint that began before is still running.
    void BeginBusy();
    void EndBusy();
    bool IsBusy() const { return m_nBusy.load() > 0; }
    /// Held by the window for the time of one paint, so that BeginBusy can wait for it.
    std::mutex& PaintMutex() { return m_paintMutex; }

protected:
    /// Called on the fitting thread after a fit or recentre that leaves the zoom other than the last
    /// one laid out: values shown at the canvas zoom must follow.
    virtual void ZoomChanged() {}
    /// Calls ZoomChanged when the zoom differs from the one last laid out, and remembers it.
    void NoteZoom();

private:
    std::atomic<int> m_nBusy{0};
    std::mutex m_paintMutex;
    float m_fLaidOutZoom = 0.0f; // the zoom of the last fit or recentre; 0 before the first
};

/// The canvas that objects render their display images against on the calling thread: the canvas
/// of the innermost CRenderCanvasScope of this thread, else the application's canvas. A design
/// builder renders its new pages on its own thread against a canvas of its own while the window
/// goes on painting the open design.
CCanvas* RenderCanvas();
/// The zoom page thumbnails are drawn at on the calling thread: under a CRenderCanvasScope the zoom
/// of that thread's last fit in mode 1, else the application's (CTALVORApp::m_fZoom).
float ThumbnailZoom();

/// Makes `canvas` the calling thread's render canvas for the scope's lifetime; its fits in mode 1
/// then set this thread's thumbnail zoom instead of the application's.
class CRenderCanvasScope {
public:
    explicit CRenderCanvasScope(CCanvas* canvas);
    ~CRenderCanvasScope();
    CRenderCanvasScope(const CRenderCanvasScope&) = delete;
    CRenderCanvasScope& operator=(const CRenderCanvasScope&) = delete;

private:
    CCanvas* m_previous;
    float m_previousZoom;
};

/// Keeps a canvas busy for its lifetime (no-op for a null canvas); repaints it at the end.
class CCanvasBusyGuard {
public:
    explicit CCanvasBusyGuard(CCanvas* canvas);
    ~CCanvasBusyGuard();
    CCanvasBusyGuard(const CCanvasBusyGuard&) = delete;
    CCanvasBusyGuard& operator=(const CCanvasBusyGuard&) = delete;

private:
    CCanvas* m_canvas;
};

// What the drawable objects and the move tool need of the print-sheet view that shows them as
// sheet items.
class CSheetView {
public:
    virtual ~CSheetView() = default;

    QPoint m_ptOrigin;    // the sheet's top-left corner in sheet units (0.1 mm)
    float m_fZoom = 1.0f; // pixels per sheet unit
    QList<CDrawObj*> m_listItems;    // sheet items in drawing order; owned by the sheet's dialog
    QList<CDrawObj*> m_listSelected; // selected items, a subset of m_listItems

    /// The topmost item whose sheet rectangle holds the sheet point, or null.
    CDrawObj* HitTestItem(QPoint point);
    /// Appends the item to the selection when it is not selected yet, and repaints.
    void SelectItem(CDrawObj* item);
    /// Repaints the view.
    virtual void Invalidate() {}
    /// Shows an item's place and size in the fields of the view's dialog.
    virtual void ShowItemInDialog(CDrawObj*) {}
    /// Sets the cursor of a move drag over the view.
    virtual void SetMoveCursor() {}

    /// Each coordinate times the zoom in single precision, truncated, then normalised; no offset.
    void SheetToClient(CRect& r) const;
    /// A client point in sheet units: (int)(p / zoom) per axis, single precision, no scroll.
    QPoint ClientToSheetPoint(QPoint client) const;

    // Mouse capture as the move tool sees it on the sheet.
    virtual void SetCapture() { m_bCaptured = true; }
    virtual void ReleaseCapture() { m_bCaptured = false; }
    bool HasCapture() const { return m_bCaptured; }

private:
    bool m_bCaptured = false;
};
