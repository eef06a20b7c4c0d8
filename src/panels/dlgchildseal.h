#pragma once
// The decorations panel: seals and calendar parts by category, added to the page by double click.

#include "panels/pagebase.h"

class CDlgChildSeal : public CPageBase {
public:
    explicit CDlgChildSeal(QWidget* parent = nullptr) : CPageBase(133, parent) {}
};
