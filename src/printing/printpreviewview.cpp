/*
 * A widget that shows one printer sheet scaled to fit, with its items, their centre lines and
 * selection trackers. Each resize refits the sheet through ComputeFit, which sets the zoom and the
 * sheet origin, and re-renders every item for that scale. Painting draws the items at the origin,
 * greys the view outside the sheet and draws the trackers last. Left-button presses and releases
 * and every mouse move go to the move tool, and each invalidation also asks the owning dialog to
 * update.
 */
#include "printing/printpreviewview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

#include <cmath>
#include <cstdlib>

#include "editor/mymemdc.h"
#include "objects/dottedpen.h"
#include "objects/drawobj.h"
#include "printing/dlgprintpreview.h"
#include "printing/printlayout.h"

namespace {
const QColor kGrey(0x74, 0x74, 0x74);
}

CPrintPreviewView::CPrintPreviewView(QWidget* parent) : QWidget(parent)
{
    // Tracking lets mouseMoveEvent reach the move tool with no button held.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

void CPrintPreviewView::ComputeFit(int cw, int ch, int W, int H, float& zoom, QPoint& origin)
{
    origin = QPoint();
    if (W <= 0 || H <= 0 || cw <= 0 || ch <= 0) {
        // No paper (no printer, unknown size) or no room: nothing to fit.
        zoom = 1.0f;
        return;
    }
    // A sheet that fits is never enlarged; otherwise the limiting side is chosen: for A4 (2100 x
    // 2970) in 400 x 500 pixels, a = 0.7071 and 500 < 400 / a = 565.7, so zoom = a x 500 / 2100 =
    // 0.1684.
    if (W <= cw && H <= ch) {
        zoom = 1.0f;
    } else {
        const float a = static_cast<float>(static_cast<double>(W) / H);
        if (ch < cw / static_cast<double>(a))
            zoom = static_cast<float>(static_cast<double>(a) * ch / W);
        else
            zoom = static_cast<float>(static_cast<double>(cw) / W);
    }
    // Centres the scaled length in low..high, giving 0 when it does not fit or would start before
    // low.
    auto offset = [](int low, int high, double scaled) {
        if (high - low <= scaled)
            return 0.0;
        const double o = static_cast<int>((low + high) / 2.0) - scaled * 0.5;
        return o < 0 ? 0.0 : o;
    };
    // The offsets are kept in single precision (the worked A4 fit depends on it).
    const float ox = static_cast<float>(offset(0, cw, W * static_cast<double>(zoom)));
    const float oy = static_cast<float>(offset(0, ch, H * static_cast<double>(zoom)));
    // The offsets are divided by the zoom to become sheet units: in the A4 example ox = 200 -
    // 176.78 = 23.22 gives origin.x = 137, and the height fills the view so origin.y is 0.
    origin = QPoint(static_cast<int>(static_cast<double>(ox) / zoom),
                    static_cast<int>(static_cast<double>(oy) / zoom));
}

void CPrintPreviewView::FitSheet()
{
    ComputeFit(width(), height(), m_nSheetWidth, m_nSheetHeight, m_fZoom, m_ptOrigin);
    for (CDrawObj* item : m_listItems)
        item->RenderForView(this);
    Invalidate();
}

void CPrintPreviewView::Invalidate()
{
    update();
    if (m_pOwner)
        m_pOwner->ScheduleUpdate();
}

void CPrintPreviewView::ShowItemInDialog(CDrawObj* item)
{
    if (m_pOwner)
        m_pOwner->ShowItemInDialog(item);
}

void CPrintPreviewView::SetMoveCursor()
{
    setCursor(CDrawTool::MoveCursor());
}

void CPrintPreviewView::paintEvent(QPaintEvent* event)
{
    QPainter target(this);
    const QRect client = rect();
    CMyMemDC memDC(target, event->rect());
    QPainter& p = memDC.painter();
    p.fillRect(client, Qt::white);
    // Items are drawn before the grey, so whatever reaches past the sheet is covered.
    for (CDrawObj* item : m_listItems) {
        item->DrawOnSheet(p, m_ptOrigin, this);
        if (item->m_bSheetCenterLine == 1) {
            // The item's offsets are relative to the sheet origin and in sheet units, so the
            // rectangle goes through SheetToClient before its centre line is taken.
            CRect r = CRect::FromSize(m_ptOrigin.x() + item->m_sxoffset, m_ptOrigin.y() + item->m_syoffset,
                                      item->m_swi, item->m_shei);
            SheetToClient(r);
            const QLine line =
                printlayout::CenterLine(r, printlayout::ItemCenterLineVertical(item->m_rotate));
            CDottedPen pen(p, Qt::black, true);
            pen.MoveTo(line.p1());
            pen.LineTo(line.p2());
        }
    }
    CRect sheet = CRect::FromSize(m_ptOrigin.x(), m_ptOrigin.y(), m_nSheetWidth, m_nSheetHeight);
    SheetToClient(sheet);
    const QRegion outside =
        QRegion(client).subtracted(QRegion(sheet.left, sheet.top, sheet.Width(), sheet.Height()));
    for (const QRect& r : outside)
        p.fillRect(r, kGrey);
    // Trackers come after the grey so selected items stay marked even beyond the sheet.
    for (CDrawObj* item : m_listSelected)
        item->DrawSheetTracker(this, p, 1);
}

void CPrintPreviewView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FitSheet();
}

void CPrintPreviewView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    setFocus();
    m_moveTool.OnPreviewLButtonDown(this, 0, event->position().toPoint());
}

void CPrintPreviewView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_moveTool.OnPreviewLButtonUp(this, 0, event->position().toPoint());
}

void CPrintPreviewView::mouseMoveEvent(QMouseEvent* event)
{
    m_moveTool.OnPreviewMouseMove(this, 0, event->position().toPoint());
}
