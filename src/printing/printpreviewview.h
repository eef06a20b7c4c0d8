#pragma once
// The sheet layout view of the sheet composer: one printer sheet fitted into the view, the items
// placed on it (pages shown as seal objects), their centre lines and selection marks; the move
// tool selects and drags items. Sheet units are 0.1 mm.

#include <QWidget>

#include "editor/drawmovetool.h"
#include "objects/canvas.h"

class CDlgPrintPreview;

class CPrintPreviewView : public QWidget, public CSheetView {
    Q_OBJECT
public:
    explicit CPrintPreviewView(QWidget* parent = nullptr);

    CDlgPrintPreview* m_pOwner = nullptr; // the dialog whose fields show the selected item
    CDrawMoveTool m_moveTool;
    int m_nSheetWidth = 0; // 0.1 mm
    int m_nSheetHeight = 0;

    /// Fits the sheet into the view (zoom and origin) and re-renders every item for it.
    void FitSheet();
    /// The fit of a W x H sheet into a client area of cw x ch pixels: the zoom and the sheet's
    /// origin in sheet units.
    static void ComputeFit(int cw, int ch, int W, int H, float& zoom, QPoint& origin);

    void Invalidate() override;
    void ShowItemInDialog(CDrawObj* item) override;
    void SetMoveCursor() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};
