#pragma once
// Whether the mouse reaches a window's controls: every visible, enabled control built from a dialog
// template must be the widget (or hold the widget) that a click on its own centre reaches through the
// window's hit testing. A control hidden under another one fails, unless the test names it as
// covered by design.

#include <QGroupBox>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

#include "platform/dialogtemplate_gui.h"
#include "support/usermouse.h"

namespace usermouse {

/// A control that lies under another one by design, and why.
struct CoveredByDesign {
    int templateId;
    int controlId;
    const char* reason;
};

/// True when `hit`, or the ancestor of it that is a sibling of `box`, lies inside the group box's
/// rectangle: a group box frames the controls placed in it, so one of them lies over its centre.
inline bool FramedBy(const QGroupBox* box, QWidget* hit)
{
    QWidget* sibling = hit;
    while (sibling && sibling->parentWidget() != box->parentWidget())
        sibling = sibling->parentWidget();
    return sibling && sibling != box && box->geometry().contains(sibling->geometry());
}

/// Every visible, enabled control of the dialog templates under `window` (the window's own and its
/// pages') that a click on its centre does not reach, described with the widget the click reaches
/// instead; empty when the mouse reaches them all.
inline QStringList UnreachedControls(QWidget* window, const std::vector<CoveredByDesign>& byDesign = {})
{
    QStringList unreached;
    for (const DialogTemplate* t : window->findChildren<DialogTemplate*>()) {
        const int templateId = t->resource().id;
        for (QWidget* control : t->controls()) {
            if (!control->isVisible() || !control->isEnabled() || control->rect().isEmpty())
                continue;
            const int controlId = control->objectName().toInt();
            bool excused = false;
            for (const CoveredByDesign& c : byDesign)
                excused = excused || (c.templateId == templateId && c.controlId == controlId);
            if (excused)
                continue;
            const QPoint centre = CentreOf(control);
            if (Reaches(control, centre))
                continue;
            QWidget* hit = WidgetOver(control, centre);
            if (const auto* box = qobject_cast<QGroupBox*>(control); box && FramedBy(box, hit))
                continue;
            unreached << QStringLiteral("template %1: %2 is covered by %3")
                             .arg(templateId)
                             .arg(QString::fromStdString(Describe(control)),
                                  QString::fromStdString(Describe(hit)));
        }
    }
    return unreached;
}

} // namespace usermouse
