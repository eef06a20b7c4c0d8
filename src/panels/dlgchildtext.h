#pragma once
// The text panel: adds text objects and edits their text, face, size, style and fill.

#include "editor/canvasowner.h"
#include "panels/pagebase.h"

class CDlgChildText : public CPageBase, public CObjectPanel {
public:
    explicit CDlgChildText(QWidget* parent = nullptr) : CPageBase(140, parent) {}
    void FillFromObject(CDrawObj*) override {}
};
