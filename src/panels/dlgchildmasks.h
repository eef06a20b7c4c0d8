#pragma once
// The masks panel: mask materials by category, put on the selected photos by double click.

#include "panels/pagebase.h"

class CDlgChildMasks : public CPageBase {
public:
    explicit CDlgChildMasks(QWidget* parent = nullptr) : CPageBase(129, parent) {}
};
