/*
 * Implements the crop object on the application canvas, which may be null. Page-unit positions get
 * the page origin added and go to client pixels through the canvas's zoom and scroll. UpdateImage
 * turns and stretches the preview to the bounds, which ComputeBounds derives from the photo
 * rectangle and angle. MoveHandleTo keeps the box's aspect while a corner is dragged and scales
 * the photo rectangle to match. Because UpdateImage rewrites m_rcBounds, MoveHandleTo sets the new
 * position only after calling it. DrawTracker inverts pixels, so drawing it a second time erases
 * it.
 */
#include "objects/drawphotoobj2.h"

#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "app/talvorapp.h"
#include "objects/canvas.h"
#include "objects/rotatepoint.h"
#include "platform/imagefilters.h"

namespace {

// The canvas whose current page, zoom and scroll the crop object works with.
CCanvas* view()
{
    return theApp.m_pView;
}

QPoint origin(const CCanvas* v)
{
    // With no canvas the origin is (0, 0), so positions stay unshifted page units.
    return v ? v->PageOrigin() : QPoint();
}

// Page units to client pixels: (int)(x * zoom - scroll) in single precision.
QPoint toClient(const CCanvas* v, QPoint p)
{
    if (v)
        v->PageToClientPoint(p);
    return p;
}

void toClient(const CCanvas* v, CRect& r)
{
    if (v)
        v->PageToClient(r);
    else
        r.NormalizeRect();
}

// Handle 1..8 of the bounds on the canvas (page units, origin added).
QPoint handlePoint(const CSizedRect& bounds, QPoint o, int handle)
{
    // Handles run clockwise from the top-left: 1, 3, 5 and 7 are the corners and the even numbers
    // the edge midpoints. An unknown number gives the top-left. For example, bounds (10, 20, 100 ×
    // 50) at origin (0, 0) put handle 4 at (110, 45).
    const int L = o.x() + bounds.x;
    const int T = o.y() + bounds.y;
    const int R = L + bounds.width;
    const int B = T + bounds.height;
    const int midX = L + bounds.width / 2;
    const int midY = T + bounds.height / 2;
    switch (handle) {
    case 1:
        return QPoint(L, T);
    case 2:
        return QPoint(midX, T);
    case 3:
        return QPoint(R, T);
    case 4:
        return QPoint(R, midY);
    case 5:
        return QPoint(R, B);
    case 6:
        return QPoint(midX, B);
    case 7:
        return QPoint(L, B);
    case 8:
        return QPoint(L, midY);
    default:
        return QPoint(L, T);
    }
}

// A scaled length, truncated; a drag far off the page must not overflow the conversion.
int scaledLength(float s, int length)
{
    // The checks are negated so that NaN also clamps, to INT_MAX. For example, s = 1.5 with length
    // 200 gives 300.
    const float v = s * static_cast<float>(length);
    if (!(v < static_cast<float>(INT_MAX)))
        return INT_MAX;
    if (!(v > static_cast<float>(INT_MIN)))
        return INT_MIN;
    return static_cast<int>(v);
}

} // namespace

void CDrawPhotoObj2::ComputeBounds()
{
    m_rcBounds = TurnedBounds(m_rcPhoto, m_nAngle);
}

void CDrawPhotoObj2::UpdateImage()
{
    // Each rebuild starts again from the preview, so repeated turns and stretches do not add up
    // their loss.
    m_imgDisplay = m_imgSource;
    ComputeBounds();
    // Scroll shifts both corners alike, so converting this rectangle gives the bounds' size in
    // pixels at the canvas zoom.
    CRect size(0, 0, m_rcBounds.width, m_rcBounds.height);
    toClient(view(), size);
    // The angle is brought into 0..359 first: -90 becomes (-90 % 360 + 360) % 360 = 270.
    if (m_nAngle % 360 != 0)
        filters::Rotate(m_imgDisplay, (m_nAngle % 360 + 360) % 360);
    // A stretch beyond the image limit is refused; the display image then stays at the source's
    // size and is scaled when it is drawn.
    m_imgDisplay.SmoothStretch(size.Width(), size.Height());
}

void CDrawPhotoObj2::Draw(QPainter& painter, int originX, int originY, CCanvas* canvas) const
{
    if (!m_imgDisplay.IsValid())
        return;
    CRect r =
        CRect::FromSize(originX + m_rcBounds.x, originY + m_rcBounds.y, m_rcBounds.width, m_rcBounds.height);
    if (canvas)
        canvas->PageToClient(r);
    else
        r.NormalizeRect();
    m_imgDisplay.AlphaBlendOn(painter, r.toQRect(), 100);
}

QPoint CDrawPhotoObj2::GetHandlePoint(int handle) const
{
    return handlePoint(m_rcBounds, origin(view()), handle);
}

CRect CDrawPhotoObj2::GetHandleRect(int handle) const
{
    const QPoint p = toClient(view(), GetHandlePoint(handle));
    // The square runs 5 pixels each side of the handle in client pixels, so its size is the same
    // at any zoom.
    return CRect(p.x() - 5, p.y() - 5, p.x() + 5, p.y() + 5);
}

int CDrawPhotoObj2::HitTestHandle(QPoint point) const
{
    // Only the corners are tested, in the order 1, 3, 5, 7, and the first square holding the point
    // wins.
    const QPoint p = toClient(view(), point);
    for (const int handle : {1, 3, 5, 7}) {
        if (GetHandleRect(handle).PtInRect(p))
            return handle;
    }
    return 0;
}

bool CDrawPhotoObj2::IntersectsRect(const CRect& rect) const
{
    const QPoint o = origin(view());
    CRect bounds =
        CRect::FromSize(o.x() + m_rcBounds.x, o.y() + m_rcBounds.y, m_rcBounds.width, m_rcBounds.height);
    // Both rectangles are normalised, so rectangles given with swapped corners still meet
    // correctly.
    bounds.NormalizeRect();
    CRect other = rect;
    other.NormalizeRect();
    return CRect::Intersects(bounds, other);
}

CRect CDrawPhotoObj2::GetHandleDragRect(int handle, QPoint point) const
{
    const QPoint o = origin(view());
    const int L = o.x() + m_rcBounds.x;
    const int T = o.y() + m_rcBounds.y;
    const int R = L + m_rcBounds.width;
    const int B = T + m_rcBounds.height;
    CRect r(L, T, R, B);
    // With a zero side the aspect would divide by zero.
    if (m_rcBounds.width == 0 || m_rcBounds.height == 0)
        return r; // no aspect to keep
    // Only the point's x is used; the moved side's y follows from the aspect. For bounds 200 × 100
    // (a = 2), dragging handle 5 to mx = L + 240 gives a bottom of T + 120, a 240 × 120 box.
    const float a = static_cast<float>(m_rcBounds.width) / static_cast<float>(m_rcBounds.height);
    const int mx = point.x();
    const float dR = static_cast<float>(std::abs(R - mx)) / a;
    const float dL = static_cast<float>(std::abs(L - mx)) / a;
    switch (handle) {
    case 1:
        r.left = mx;
        r.top = static_cast<int>(static_cast<float>(B) - dR);
        break;
    case 3:
        r.right = mx;
        r.top = static_cast<int>(static_cast<float>(B) - dL);
        break;
    case 5:
        r.right = mx;
        r.bottom = static_cast<int>(static_cast<float>(T) + dL);
        break;
    case 7:
        r.left = mx;
        r.bottom = static_cast<int>(static_cast<float>(T) + dR);
        break;
    default:
        break;
    }
    return r;
}

void CDrawPhotoObj2::MoveHandleTo(int handle, QPoint point)
{
    if (handle != 1 && handle != 3 && handle != 5 && handle != 7)
        return;
    // Corner handles only, and a positive size is needed for the aspect division.
    if (m_rcBounds.width <= 0 || m_rcBounds.height <= 0)
        return; // the box has no aspect: box and photo rectangle stay as they are
    const QPoint o = origin(view());
    CRect box =
        CRect::FromSize(o.x() + m_rcBounds.x, o.y() + m_rcBounds.y, m_rcBounds.width, m_rcBounds.height);
    box.NormalizeRect();
    const int L = box.left, T = box.top, R = box.right, B = box.bottom;
    const float w = static_cast<float>(m_rcBounds.width);
    const float h = static_cast<float>(m_rcBounds.height);
    const float a = w / h;
    const int mx = point.x();
    const float dR = static_cast<float>(std::abs(R - mx)) / a;
    const float dL = static_cast<float>(std::abs(L - mx)) / a;

    // The corner opposite the handle stays.
    CRect moved;
    switch (handle) {
    case 1:
        moved = CRect(mx, static_cast<int>(static_cast<float>(B) - dR), R, B);
        break;
    case 3:
        moved = CRect(L, static_cast<int>(static_cast<float>(B) - dL), mx, B);
        break;
    case 5:
        moved = CRect(L, T, mx, static_cast<int>(static_cast<float>(T) + dL));
        break;
    default:
        moved = CRect(mx, T, R, static_cast<int>(static_cast<float>(T) + dR));
        break;
    }
    // Dragging past the fixed corner mirrors the box to its other side.
    moved.NormalizeRect();

    // The larger ratio is taken, so truncated box sides do not shrink the photo below the box. For
    // example, a box going from 200 × 100 to 240 × 120 gives s = 1.2, and a 300 × 150 photo
    // becomes 360 × 180.
    const float s = std::max(static_cast<float>(moved.Height()) / h, static_cast<float>(moved.Width()) / w);
    // The old position is kept here because UpdateImage's ComputeBounds rewrites m_rcBounds from
    // the photo rectangle, which has not moved yet.
    const int oldX = m_rcBounds.x;
    const int oldY = m_rcBounds.y;
    m_rcPhoto.height = scaledLength(s, m_rcPhoto.height);
    m_rcPhoto.width = scaledLength(s, m_rcPhoto.width);
    m_rcBounds.width = moved.Width();
    m_rcBounds.height = moved.Height();
    UpdateImage(); // the bounds' size now follows the scaled photo rectangle

    // The position is set after UpdateImage; set before it, ComputeBounds would overwrite it.
    m_rcBounds.x = moved.left - o.x();
    m_rcBounds.y = moved.top - o.y();
    if (CCanvas* v = view())
        v->Invalidate();
    // The photo rectangle's top-left corner moves as far as the box's.
    m_rcPhoto.x += moved.left - (o.x() + oldX);
    m_rcPhoto.y += moved.top - (o.y() + oldY);
}

Qt::CursorShape CDrawPhotoObj2::GetHandleCursor(int handle)
{
    switch (handle) {
    case 1:
    case 5:
        return Qt::SizeFDiagCursor; // north-west to south-east
    case 2:
    case 6:
        return Qt::SizeVerCursor;
    case 3:
    case 7:
        return Qt::SizeBDiagCursor; // north-east to south-west
    case 4:
    case 8:
        return Qt::SizeHorCursor;
    default:
        return Qt::ArrowCursor;
    }
}

void CDrawPhotoObj2::ComputePhotoCorners()
{
    const QPoint o = origin(view());
    const int X = o.x() + m_rcPhoto.x;
    const int Y = o.y() + m_rcPhoto.y;
    const int w = m_rcPhoto.width;
    const int h = m_rcPhoto.height;
    // The centre is halved once, after summing: X = 10 and w = 5 give cx = 12.
    const int cx = (2 * X + w) / 2;
    const int cy = (2 * Y + h) / 2;
    // The angle is converted from degrees to radians in double, then narrowed to float.
    const auto angle = static_cast<float>(m_nAngle / 180.0 * M_PI);
    // The corners are stored in the order top-left, bottom-left, bottom-right, top-right, each
    // turned about the centre.
    m_ptCorners[0] = RotatePoint(angle, cx, cy, X, Y);
    m_ptCorners[1] = RotatePoint(angle, cx, cy, X, Y + h);
    m_ptCorners[2] = RotatePoint(angle, cx, cy, X + w, Y + h);
    m_ptCorners[3] = RotatePoint(angle, cx, cy, X + w, Y);
}

void CDrawPhotoObj2::DrawTracker(QPainter& painter, CCanvas* canvas) const
{
    // A given canvas is preferred over the application's.
    const CCanvas* v = canvas ? canvas : view();
    const QPoint o = origin(v);
    painter.save();
    // With antialiasing off each pixel is inverted exactly once, so a second pass restores it.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    for (const int handle : {1, 3, 5, 7}) {
        const QPoint p = toClient(v, handlePoint(m_rcBounds, o, handle));
        // The 7 × 7 square spans -3..+3 around the handle. The 64-bit arithmetic keeps a far-off
        // handle from overflowing before ClampedQRect clamps it.
        painter.fillRect(ClampedQRect(int64_t(p.x()) - 3, int64_t(p.y()) - 3, 7, 7), Qt::black);
    }
    CRect r =
        CRect::FromSize(o.x() + m_rcBounds.x, o.y() + m_rcBounds.y, m_rcBounds.width, m_rcBounds.height);
    toClient(v, r);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r.toQRect());
    painter.restore();
}
