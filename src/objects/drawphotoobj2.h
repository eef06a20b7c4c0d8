#pragma once
// The crop object: while crop mode is on, the canvas shows the whole photo of the selected photo
// object through it, and the crop tool moves it, scales it by its corner handles and turns it
// behind the fixed frame. When cropping ends the photo takes back its photo rectangle and angle.
//
// Page units are tenths of a millimetre; canvas page units have the current page's origin added.
// Conversions to client pixels use the application's canvas (zoom and scroll); without one the
// zoom is 1 and nothing is scrolled.

#include <QPoint>
#include <Qt>

#include "objects/cropobjectbase.h"
#include "platform/image.h"
#include "platform/rect.h"
#include "platform/runtimeclass.h"

class CCanvas;
class QPainter;

class CDrawPhotoObj2 : public CObject, public CCropObjectBase {
public:
    CDrawPhotoObj2() = default;
    ~CDrawPhotoObj2() override = default;

    Image m_imgSource;     // the photo's 800-pixel preview
    Image m_imgDisplay;    // the source turned and stretched to the bounds on screen

    /// Draws m_imgDisplay over the bounds at the page origin (page units).
    void Draw(QPainter& painter, int originX, int originY, CCanvas* view) const override;
    /// Inverts the four corner handles (7 x 7 pixels) and the outline of the bounds on the given
    /// canvas (the application's when null); drawing it twice removes it.
    void DrawTracker(QPainter& painter, CCanvas* view) const override;
    /// The corner handle (1, 3, 5 or 7) whose 10 x 10 pixel square holds the point (canvas page
    /// units), else 0.
    int HitTestHandle(QPoint point) const override;
    /// Whether a rectangle in canvas page units meets the bounds.
    bool IntersectsRect(const CRect& rect) const override;
    /// The box that dragging a corner handle to the point (canvas page units) gives, keeping the
    /// bounds' aspect; not normalised. Unchanged bounds when they have no size.
    CRect GetHandleDragRect(int handle, QPoint point) const override;
    /// Scales the photo by a corner handle dragged to the point (canvas page units): the opposite
    /// corner stays, the photo rectangle follows the box. Nothing happens while the bounds have no
    /// size.
    void MoveHandleTo(int handle, QPoint point) override;
    /// The cursor shown over a handle 1..8 (also used for the handles of ordinary objects).
    static Qt::CursorShape GetHandleCursor(int handle);
    /// Rebuilds the bounds and m_imgDisplay at the canvas's zoom.
    void UpdateImage() override;
    /// Sets m_rcBounds from m_rcPhoto and m_nAngle.
    void ComputeBounds();
    /// Sets m_ptCorners.
    void ComputePhotoCorners() override;

    /// Handle 1..8 of the bounds as a canvas point in page units.
    QPoint GetHandlePoint(int handle) const;
    /// The 10 x 10 pixel client rectangle around a handle.
    CRect GetHandleRect(int handle) const;
};
