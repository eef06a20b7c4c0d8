/*
 * A crop object for tests whose bounds are copied from the photo rectangle only when UpdateImage
 * runs. Hit testing, intersection and the handle drag rectangle add the held canvas's page origin
 * to those bounds, while Draw uses the origin and canvas it is given. Every operation appends to
 * the mutable log, so const methods can record too and tests can check the calls and their order.
 */
#pragma once
// A crop object for tests: its bounds follow the photo rectangle (no turning), it paints its bounds
// in one colour, and it records the operations called on it.

#include <QPainter>
#include <QStringList>

#include <cstdlib>

#include "objects/canvas.h"
#include "objects/cropobjectbase.h"

class FakeCrop : public CCropObjectBase {
public:
    // The canvas is not deleted here and must outlive the crop, since hit tests and corners read
    // its page origin.
    explicit FakeCrop(CCanvas* canvas) : m_canvas(canvas) {}

    void Draw(QPainter& painter, int originX, int originY, CCanvas* canvas) const override
    {
        CRect r = CRect::FromSize(originX + m_rcBounds.x, originY + m_rcBounds.y, m_rcBounds.width,
                                  m_rcBounds.height);
        canvas->PageToClient(r);
        painter.fillRect(r.toQRect(), Qt::green);
        log << "Draw";
    }
    void DrawTracker(QPainter&, CCanvas*) const override { log << "DrawTracker"; }
    int HitTestHandle(QPoint point) const override
    {
        // Only the bottom-right corner answers, within 5 page units.
        const QPoint o = m_canvas->PageOrigin();
        const QPoint corner(o.x() + m_rcBounds.x + m_rcBounds.width,
                            o.y() + m_rcBounds.y + m_rcBounds.height);
        // The test is inclusive, so a point exactly 5 units off on both axes still answers handle
        // 5.
        return (std::abs(point.x() - corner.x()) <= 5 && std::abs(point.y() - corner.y()) <= 5) ? 5 : 0;
    }
    bool IntersectsRect(const CRect& rect) const override
    {
        const QPoint o = m_canvas->PageOrigin();
        return CRect::Intersects(
            CRect::FromSize(o.x() + m_rcBounds.x, o.y() + m_rcBounds.y, m_rcBounds.width, m_rcBounds.height),
            rect);
    }
    CRect GetHandleDragRect(int, QPoint point) const override
    {
        const QPoint o = m_canvas->PageOrigin();
        // The handle is ignored: the rectangle runs from the bounds' top-left corner to the point.
        return CRect(o.x() + m_rcBounds.x, o.y() + m_rcBounds.y, point.x(), point.y());
    }
    void MoveHandleTo(int handle, QPoint point) override
    {
        log << QStringLiteral("MoveHandleTo %1 %2,%3").arg(handle).arg(point.x()).arg(point.y());
    }
    void UpdateImage() override
    {
        m_rcBounds = m_rcPhoto;
        log << "UpdateImage";
    }
    void ComputePhotoCorners() override
    {
        const QPoint o = m_canvas->PageOrigin();
        const int X = o.x() + m_rcPhoto.x, Y = o.y() + m_rcPhoto.y, w = m_rcPhoto.width, h = m_rcPhoto.height;
        // The corners run top-left, bottom-left, bottom-right, top-right.
        m_ptCorners[0] = QPoint(X, Y);
        m_ptCorners[1] = QPoint(X, Y + h);
        m_ptCorners[2] = QPoint(X + w, Y + h);
        m_ptCorners[3] = QPoint(X + w, Y);
        log << "ComputePhotoCorners";
    }

    CCanvas* m_canvas;
    mutable QStringList log;
};
