#pragma once
// The canvas in the middle of the main window: shows the current page of the open design.

#include <QWidget>

#include "objects/canvas.h"

class CCanvasOwner;

class CPageView : public QWidget, public CCanvas {
    Q_OBJECT
public:
    explicit CPageView(QWidget* parent = nullptr);
    ~CPageView() override;

    CCanvasOwner* m_pOwner = nullptr; // the main dialog, set by it when it initialises

    CRect GetClientRect() const override;
    void Invalidate() override;
};
