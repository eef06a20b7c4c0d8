#pragma once
// Chooses the template category under which a design built from a catalogue product is saved as a
// template. The window can be resized; the category list takes the growth.

#include "workflows/dlgsavetemplatebase.h"

class CDlgTemplateOpen : public CDlgSaveTemplateBase {
    Q_OBJECT
public:
    enum { IDD = 235 };

    explicit CDlgTemplateOpen(QWidget* parent = nullptr);
    ~CDlgTemplateOpen() override;
};
