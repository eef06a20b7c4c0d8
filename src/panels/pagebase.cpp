/*
 * Builds a page's controls from the program's dialog resource, finds them by id, and keeps Enter,
 * and Esc unless allowed, inside the page.
 */
#include "panels/pagebase.h"

#include <QKeyEvent>

#include "platform/dialogtemplate_gui.h"
#include "res/dialogresource.h"

CPageBase::CPageBase(int templateId, QWidget* parent, const DialogTemplate::Factory& factory)
    : QWidget(parent), m_nTemplateId(templateId)
{
    if (const res::DialogResource* resource = res::dialog(templateId))
        m_pTemplate = new DialogTemplate(*resource, this, factory);
}

CPageBase::~CPageBase() = default;

QWidget* CPageBase::GetDlgItem(int id) const
{
    return m_pTemplate ? m_pTemplate->control(id) : nullptr;
}

void CPageBase::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        if (m_bEscapeToHolder) {
            // An ignored event goes on to the parent widget.
            event->ignore();
            return;
        }
        // Otherwise Esc is swallowed like Enter.
        [[fallthrough]];
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A page's edits act on Enter themselves; the holding dialog must not take it as OK or
        // Cancel.
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
