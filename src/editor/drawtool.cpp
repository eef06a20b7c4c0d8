/*
 * Gives every canvas tool default mouse handling: a press captures the mouse, a release lets it
 * go, and each press and move stores its point in two static fields that all tools share. Client
 * pixels become page units through the canvas's zoom and scroll offsets, or sheet units through
 * the sheet view. The file also supplies the cursors that tools show for handles, moving, panning
 * and turning.
 */
#include "editor/drawtool.h"

#include "objects/canvas.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "editor/pageview.h"

// Each tool handling the same event writes the same value here, so the order in which tools are
// called does not change it.
QPoint CDrawTool::s_ptDown;
QPoint CDrawTool::s_ptLast;

QPoint CDrawTool::PagePoint(const CCanvas* view, QPoint client)
{
    const float zoom = view->m_fZoom;
    // A zero, negative or NaN zoom gives the origin rather than dividing by it.
    if (!(zoom > 0.0f))
        return QPoint();
    // For example, client x 100 with scroll 50 at zoom 0.5 gives 300; the cast truncates toward
    // zero, so -0.5 becomes 0.
    return QPoint(static_cast<int>(static_cast<float>(client.x() + view->m_nScrollX) / zoom),
                  static_cast<int>(static_cast<float>(client.y() + view->m_nScrollY) / zoom));
}

void CDrawTool::OnLButtonDown(CPageView* view, unsigned, QPoint point)
{
    view->SetCapture();
    s_ptDown = s_ptLast = PagePoint(view, point);
}

void CDrawTool::OnLButtonUp(CPageView* view, unsigned, QPoint)
{
    if (view->HasCapture())
        view->ReleaseCapture();
}

void CDrawTool::OnMouseMove(CPageView* view, unsigned, QPoint point)
{
    s_ptLast = PagePoint(view, point);
}

void CDrawTool::OnPreviewLButtonDown(CSheetView* view, unsigned, QPoint point)
{
    view->SetCapture();
    s_ptDown = s_ptLast = view->ClientToSheetPoint(point);
}

void CDrawTool::OnPreviewLButtonUp(CSheetView* view, unsigned, QPoint)
{
    if (view->HasCapture())
        view->ReleaseCapture();
}

void CDrawTool::OnPreviewMouseMove(CSheetView* view, unsigned, QPoint point)
{
    s_ptLast = view->ClientToSheetPoint(point);
}

void CDrawTool::OnRButtonDown(CPageView* view, unsigned, QPoint)
{
    view->SetCapture();
}

void CDrawTool::OnRButtonUp(CPageView* view, unsigned, QPoint)
{
    if (view->HasCapture())
        view->ReleaseCapture();
}

// Opposite handles share a cursor because they lie on the same axis.
QCursor CDrawTool::GetHandleCursor(int handle)
{
    switch (handle) {
    case 1:
    case 5:
        return QCursor(Qt::SizeFDiagCursor);
    case 2:
    case 6:
        return QCursor(Qt::SizeVerCursor);
    case 3:
    case 7:
        return QCursor(Qt::SizeBDiagCursor);
    case 4:
    case 8:
        return QCursor(Qt::SizeHorCursor);
    default:
        return QCursor(Qt::ArrowCursor);
    }
}

QCursor CDrawTool::MoveCursor()
{
    return QCursor(Qt::SizeAllCursor);
}

QCursor CDrawTool::HandCursor()
{
    return QCursor(Qt::OpenHandCursor);
}

QCursor CDrawTool::RotateCursor()
{
    // No system cursor shows turning: a three-quarter circle with an arrowhead, drawn once.
    static const QCursor cursor = [] {
        QPixmap pixmap(24, 24);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // The wide white stroke goes first and the narrow black one on top, so the mark shows on
        // both dark and light pages.
        for (const auto& [colour, width] :
             {std::pair{QColor(Qt::white), 4.0}, std::pair{QColor(Qt::black), 2.0}}) {
            p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
            // The arc starts at twelve o'clock and runs 270 degrees counterclockwise around centre
            // (12, 12), which is also the hotspot.
            p.drawArc(QRectF(5, 5, 14, 14), 90 * 16, 270 * 16);
            QPainterPath head;
            head.moveTo(12, 1);
            head.lineTo(17, 5);
            head.lineTo(12, 9);
            p.drawPath(head);
        }
        p.end();
        return QCursor(pixmap, 12, 12);
    }();
    return cursor;
}
