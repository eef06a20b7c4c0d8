#pragma once
// Chooses the template category under which a custom-size design is saved as a template. Its
// window also shows a product-name field, which the dialog neither fills nor reads.

#include "workflows/dlgsavetemplatebase.h"

class CDlgSaveCustom : public CDlgSaveTemplateBase {
    Q_OBJECT
public:
    enum { IDD = 262 };

    explicit CDlgSaveCustom(QWidget* parent = nullptr);
    ~CDlgSaveCustom() override;
};
