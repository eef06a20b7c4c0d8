#pragma once
// A canvas without a window on which a design build lays out and renders its new pages (fitting
// each page as the window's canvas would, for its thumbnail), so that the window's canvas keeps
// showing the open design meanwhile.

#include <QSize>

#include "objects/canvas.h"

class CBuildCanvas : public CCanvas {
public:
    /// `client`: the window canvas's client size in pixels; an empty size takes a usual one.
    explicit CBuildCanvas(QSize client);

    CRect GetClientRect() const override;

private:
    QSize m_client;
};
