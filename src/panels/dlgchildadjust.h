#pragma once
// The adjust panel: blur, smooth edge, opacity, glow, rotation, flips and locks of the selected objects.

#include "editor/canvasowner.h"
#include "panels/pagebase.h"

class CDlgChildAdjust : public CPageBase, public CObjectPanel {
public:
    explicit CDlgChildAdjust(QWidget* parent = nullptr) : CPageBase(136, parent) {}
    void FillFromObject(CDrawObj*) override {}
};
