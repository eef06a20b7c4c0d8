/*
 * Sets up the category dialog on the save-template base: it can be resized and, when a template
 * exists, never shrinks below its base size.
 */
#include "workflows/dlgtemplateopen.h"

#include "platform/dialogtemplate_gui.h"

CDlgTemplateOpen::CDlgTemplateOpen(QWidget* parent) : CDlgSaveTemplateBase(IDD, parent)
{
    setSizeGripEnabled(true);
    if (m_pTemplate) {
        resize(m_pTemplate->baseSize());
        setMinimumSize(m_pTemplate->baseSize());
    }
}

CDlgTemplateOpen::~CDlgTemplateOpen() = default;
