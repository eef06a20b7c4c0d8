#pragma once
// The backgrounds panel: background materials by category, set on the page by double click.

#include "panels/pagebase.h"

class CDlgChildBack : public CPageBase {
public:
    explicit CDlgChildBack(QWidget* parent = nullptr) : CPageBase(134, parent) {}
};
