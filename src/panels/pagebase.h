#pragma once
// The common base of the side panels, the wizard pages and the progress pages: a child widget built
// from its dialog template. It is never a dialog of its own: Enter and Esc pressed inside it end
// here, so that they neither close it nor reach the window that holds it.

#include <QWidget>

#include "platform/dialogtemplate_gui.h"

class CPageBase : public QWidget {
    Q_OBJECT
public:
    /// Builds the controls of dialog template `templateId` when the program has that template;
    /// otherwise the page starts empty. `factory` makes the page's own kinds of controls.
    explicit CPageBase(int templateId, QWidget* parent = nullptr,
                       const DialogTemplate::Factory& factory = {});
    ~CPageBase() override;

    int TemplateId() const { return m_nTemplateId; }
    /// The control of the template with this id, or null.
    QWidget* GetDlgItem(int id) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

    DialogTemplate* m_pTemplate = nullptr; // owned as a child object; null without a template

private:
    int m_nTemplateId;
};
