/*
 * Builds the category dialog from resource 262 and, when the template loaded, fixes the window at
 * its base size.
 */
#include "workflows/dlgsavecustom.h"

#include "platform/dialogtemplate_gui.h"

CDlgSaveCustom::CDlgSaveCustom(QWidget* parent) : CDlgSaveTemplateBase(IDD, parent)
{
    if (m_pTemplate)
        setFixedSize(m_pTemplate->baseSize());
}

CDlgSaveCustom::~CDlgSaveCustom() = default;
