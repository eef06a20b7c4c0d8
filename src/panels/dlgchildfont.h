#pragma once
// The word-art panel: word-art materials by category, added to the page by double click.

#include "panels/pagebase.h"

class CDlgChildFont : public CPageBase {
public:
    explicit CDlgChildFont(QWidget* parent = nullptr) : CPageBase(224, parent) {}
};
