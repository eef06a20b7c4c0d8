#pragma once
// The template panel: library pages of the current page's size, swapped in by double click.

#include "panels/pagebase.h"

class CDlgChildTemplate : public CPageBase {
public:
    explicit CDlgChildTemplate(QWidget* parent = nullptr) : CPageBase(259, parent) {}
};
