#pragma once
// Moves, scales and turns the photo of the canvas's crop object; acts only while crop mode is on.
// A press on a corner handle scales, a press inside the photo's bounds moves, a press outside turns.

#include <QPoint>

#include "editor/drawtool.h"

class CCropObjectBase;

class CDrawCropMoveTool : public CDrawTool {
public:
    void OnLButtonDown(CPageView* view, unsigned flags, QPoint point) override;
    void OnMouseMove(CPageView* view, unsigned flags, QPoint point) override;
    /// Applies a scale or adds the turned angle in whole degrees, then repaints.
    void OnLButtonUp(CPageView* view, unsigned flags, QPoint point) override;

    int m_nMode = 0; // 1 move, 2 scale, 3 turn
    int m_nHandle = 0;
    QPoint m_ptCenter;         // turning centre, client pixels
    QPoint m_ptDownCorners[4]; // the photo's turned corners at the press, client pixels
    QPoint m_ptCorners[4];     // the corners as last drawn
    float m_fAngle = 0.0f;     // radians dragged

private:
    static CCropObjectBase* Crop(const CPageView* view);
    CRect DragRect(CPageView* view, QPoint pagePoint) const;
    void ShowOutline(CPageView* view);
};
