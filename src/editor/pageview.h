#pragma once
// The canvas in the middle of the main window: shows the current page of the open design at the
// canvas's zoom and scroll offsets, routes the mouse to the three mouse tools, handles the space
// bar (hand tool while held), the arrow keys (nudge the selection) and Delete, opens the canvas
// context menu, and fills the side panels from a newly selected object.

#include <QPolygon>
#include <QWidget>

#include <atomic>
#include <cstdint>

#include "editor/drawcropmovetool.h"
#include "editor/drawhandtool.h"
#include "editor/drawmovetool.h"
#include "editor/undo.h"
#include "objects/canvas.h"
#include "objects/drawphotoobj2.h"

class CCanvasOwner;
class QMenu;

class CPageView : public QWidget, public CCanvas {
    Q_OBJECT
public:
    explicit CPageView(QWidget* parent = nullptr);
    ~CPageView() override;

    CCanvasOwner* m_pOwner = nullptr; // the main dialog, set by it when it initialises
    int m_nTool = 0;                  // 0 move/select, 1 hand
    int m_nSavedTool = -1;            // the tool to restore when the space bar is released; -1 none
    CDrawHandTool m_handTool;
    CDrawMoveTool m_moveTool;
    CDrawCropMoveTool m_cropMoveTool;
    CUndo m_undo;
    CDrawPhotoObj2 m_cropObj;         // shown while crop mode is on

    /// The client area; safe to call from a worker thread (it then reads the last known size).
    CRect GetClientRect() const override;
    /// Repaints; from a worker thread the repaint is queued to the window's thread.
    void Invalidate() override;
    /// Fills the adjust, colour and shadow panels (and for text the text panel) from a photo, seal,
    /// word-art or text object; other kinds change nothing.
    void SyncPanelsToObject(CDrawObj* object) override;
    /// Emits refillTemplateCategories (queued when called from a worker thread).
    void RefillTemplateCategories() override;
    /// Emits photoPoolCleared (queued when called from a worker thread).
    void ClearPhotoPool() override;
    /// Tells the adjust, colour, shadow and text panels (on the window's thread).
    void ZoomChanged() override;

    // Mouse capture as the tools see it: held from a press that captured until the tool releases it.
    void SetCapture();
    void ReleaseCapture();
    bool HasCapture() const { return m_bCaptured; }

    // Drag feedback, painted inverted over the page in every paint until cleared (client pixels).
    /// The dotted focus frame of a resize.
    void SetFocusRectFeedback(const CRect& rect);
    /// The dotted closed outline of a turn; hides the crop object's tracker meanwhile.
    void SetOutlineFeedback(const QPolygon& outline);
    void ClearFeedback();

    /// Builds the context menu with the commands' enabled states; the caller owns it.
    QMenu* CreateContextMenu();
    /// Opens the context menu at a global position; chosen commands go to the owner.
    void OnContextMenu(QPoint globalPos);

signals:
    /// The template panel should refill its categories for the current page's size.
    void refillTemplateCategories();
    /// The album has deleted its source photos; the photo pool's list must empty.
    void photoPoolCleared();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void PaintFeedback(QPainter& painter);
    bool OnArrowKey(int key);
    void StoreClientSize(int width, int height) const;

    bool m_bCaptured = false;
    enum class Feedback { None, FocusRect, Outline };
    Feedback m_feedback = Feedback::None;
    CRect m_rcFeedback;
    QPolygon m_outline;
    mutable std::atomic<uint64_t> m_clientSize{0}; // width in the high half, height in the low half
};
