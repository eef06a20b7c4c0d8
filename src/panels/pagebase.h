#pragma once
// The common base of the side panels, the wizard pages and the progress pages: a child widget built
// from its dialog template. It is never a dialog of its own: Enter pressed inside it ends here, so
// that it neither closes it nor reaches the window that holds it; so does Esc, unless the holder
// lets Esc through (the wizard, whose only keyboard way out it is).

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
    /// Whether Esc pressed inside the page goes on to the window that holds it; off at first.
    void SetEscapeToHolder(bool pass) { m_bEscapeToHolder = pass; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

    DialogTemplate* m_pTemplate = nullptr; // owned as a child object; null without a template

private:
    int m_nTemplateId;
    bool m_bEscapeToHolder = false;
};
