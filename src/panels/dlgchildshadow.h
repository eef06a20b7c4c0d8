#pragma once
// The shadow panel: the drop shadow of the selected objects.

#include "editor/canvasowner.h"
#include "panels/pagebase.h"

class CDlgChildShadow : public CPageBase, public CObjectPanel {
public:
    explicit CDlgChildShadow(QWidget* parent = nullptr) : CPageBase(138, parent) {}
    void FillFromObject(CDrawObj*) override {}
};
