#pragma once
// Pans the page by dragging; acts only while the hand tool is the canvas's tool and crop mode is off.

#include "editor/drawtool.h"

class CDrawHandTool : public CDrawTool {
public:
    /// Remembers the press point and the scroll offsets.
    void OnLButtonDown(CPageView* view, unsigned flags, QPoint point) override;
    /// Scrolls by the distance dragged, within the scrollable range.
    void OnMouseMove(CPageView* view, unsigned flags, QPoint point) override;
    void OnLButtonUp(CPageView* view, unsigned flags, QPoint point) override;

    QPoint m_ptDownClient; // client pixels
    int m_nDownScrollX = 0;
    int m_nDownScrollY = 0;

private:
    static bool IsActive(const CPageView* view);
};
