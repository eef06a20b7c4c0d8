#pragma once
// What the page painting and the crop tool need of the crop object: the photo of the selected photo
// object, shown whole while crop mode is on, which the crop tool moves, scales by its corner handles
// and turns. The crop object itself derives from this class and supplies the operations.
//
// Page units are 0.1 mm; "canvas page units" have the current page's origin on the canvas added.

#include <QPoint>

#include "platform/rect.h"

class CCanvas;
class QPainter;

class CCropObjectBase {
public:
    virtual ~CCropObjectBase() = default;

    int m_nAngle = 0; // degrees, the photo inside its frame
    CSizedRect m_rcBounds; // bounding box of the photo rectangle turned by m_nAngle
    QPoint
        m_ptCorners[4]; // turned corners (top-left, bottom-left, bottom-right, top-right), canvas page units
    CSizedRect m_rcPhoto;  // the photo rectangle being edited

    /// Draws the display image into the bounds at the page origin (page units).
    virtual void Draw(QPainter& painter, int originX, int originY, CCanvas* canvas) const = 0;
    /// Draws the corner handles and the outline of the bounds, inverting (twice removes it).
    virtual void DrawTracker(QPainter& painter, CCanvas* canvas) const = 0;
    /// The corner handle (1, 3, 5, 7) whose 10 x 10 pixel square holds the point (canvas page units), or 0.
    virtual int HitTestHandle(QPoint point) const = 0;
    /// True when the rectangle (canvas page units) meets the bounds.
    virtual bool IntersectsRect(const CRect& rect) const = 0;
    /// The box that dragging a corner handle to the point gives, not normalised (drag feedback).
    virtual CRect GetHandleDragRect(int handle, QPoint point) const = 0;
    /// Scales the photo by a corner handle dragged to the point (canvas page units).
    virtual void MoveHandleTo(int handle, QPoint point) = 0;
    /// Rebuilds the bounds and the display image from the photo rectangle and the angle.
    virtual void UpdateImage() = 0;
    /// Sets m_ptCorners from the photo rectangle and the angle.
    virtual void ComputePhotoCorners() = 0;
};
