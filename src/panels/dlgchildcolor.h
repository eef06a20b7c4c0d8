#pragma once
// The colour panel: brightness, contrast, gamma and tones of the selected objects.

#include "editor/canvasowner.h"
#include "panels/pagebase.h"

class CDlgChildColor : public CPageBase, public CObjectPanel {
public:
    explicit CDlgChildColor(QWidget* parent = nullptr) : CPageBase(137, parent) {}
    void FillFromObject(CDrawObj*) override {}
};
