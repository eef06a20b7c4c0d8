#pragma once
// The base of the canvas's mouse tools. The canvas hands every mouse event to each of its tools in a
// fixed order; each tool decides by itself whether it acts. Points arrive in client pixels.

#include <QCursor>
#include <QPoint>

#include "platform/rect.h"

class CCanvas;
class CSheetView;
class CPageView;

class CDrawTool {
public:
    virtual ~CDrawTool() = default;

    /// Captures the mouse for the view and records the page point as the press and the last point.
    virtual void OnLButtonDown(CPageView* view, unsigned flags, QPoint point);
    /// Releases the capture when the view holds it.
    virtual void OnLButtonUp(CPageView* view, unsigned flags, QPoint point);
    /// Records the page point as the last point.
    virtual void OnMouseMove(CPageView* view, unsigned flags, QPoint point);
    /// Captures the mouse for the view.
    virtual void OnRButtonDown(CPageView* view, unsigned flags, QPoint point);
    /// Releases the capture when the view holds it.
    virtual void OnRButtonUp(CPageView* view, unsigned flags, QPoint point);

    // On the print-sheet view (points in sheet units: client pixels / sheet zoom, no scroll).
    /// Captures the mouse for the sheet view and records the sheet point as the press and last point.
    virtual void OnPreviewLButtonDown(CSheetView* view, unsigned flags, QPoint point);
    /// Releases the capture when the sheet view holds it.
    virtual void OnPreviewLButtonUp(CSheetView* view, unsigned flags, QPoint point);
    /// Records the sheet point as the last point.
    virtual void OnPreviewMouseMove(CSheetView* view, unsigned flags, QPoint point);

    // The last press and the last mouse point, in canvas page units, shared by all tools.
    static QPoint s_ptDown;
    static QPoint s_ptLast;

    /// The page point of a client point: (int)((p + scroll) / zoom) per axis, single precision.
    static QPoint PagePoint(const CCanvas* view, QPoint client);
    /// The resize cursor of a handle (1 and 5, 3 and 7 diagonal; 2 and 6 vertical; 4 and 8 horizontal).
    static QCursor GetHandleCursor(int handle);
    static QCursor MoveCursor();
    static QCursor HandCursor();
    static QCursor RotateCursor();
};
