#pragma once
// The borders panel: border materials by category, put on the selected photos by double click.

#include "panels/pagebase.h"

class CDlgChildBorder : public CPageBase {
public:
    explicit CDlgChildBorder(QWidget* parent = nullptr) : CPageBase(130, parent) {}
};
