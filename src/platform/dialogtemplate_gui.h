#pragma once
// Builds a window's controls from its dialog template: one widget per control with objectName =
// the control id, placed in pixels converted from dialog units by one fixed factor, with its
// caption, visibility, tooltip, icon and style, and keeps the anchored controls in place when the
// window is resized.

#include <QList>
#include <QObject>
#include <QRect>

#include <functional>
#include <vector>

#include "res/dialogresource.h"

class QMenu;
class QWidget;

class DialogTemplate : public QObject {
    Q_OBJECT
public:
    /// Pixels per dialog unit, both directions.
    static constexpr int kPixelsPerUnit = 2;

    /// Makes the widget of a Custom control (or replaces the default widget of any kind); null lets
    /// the builder make its default. A widget it returns is taken as it is (it may be owned by the
    /// window as a member); the builder only reparents, places and sets it up.
    using Factory = std::function<QWidget*(const res::ControlResource&, QWidget* parent)>;

    /// Builds every control of `resource` as a child of `parent`, sets the parent's font, title
    /// (when the template has a caption) and size, and watches the parent's resizes.
    DialogTemplate(const res::DialogResource& resource, QWidget* parent, const Factory& factory = {});
    ~DialogTemplate() override;

    const res::DialogResource& resource() const { return m_resource; }
    /// The control with this id, or null.
    QWidget* control(int id) const;
    template <class T> T* control(int id) const { return qobject_cast<T*>(control(id)); }
    /// Every control's widget, in the template's order (also those without an id of their own).
    QList<QWidget*> controls() const;
    /// Puts `widget` in the place of control `id` (geometry, anchor, id, visibility, tooltip) and
    /// deletes the widget built there; for controls the window subclasses after construction (its
    /// members are not built yet when the template is). Returns false when there is no such control.
    bool replaceControl(int id, QWidget* widget);
    /// The template's client size in pixels.
    QSize baseSize() const;

    /// A rectangle in dialog units as pixels.
    static QRect toPixels(int x, int y, int width, int height);
    /// The anchored rectangle of a control placed at `base` in a client area grown by (dx, dy) pixels
    /// over the template size.
    static QRect anchored(const QRect& base, const res::Anchor& anchor, int dx, int dy);
    /// A menu of the menu resource with one action per item (objectName and data = the command id).
    static QMenu* createMenu(const res::MenuResource& resource, QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* createDefault(const res::ControlResource& c, QWidget* parent) const;
    void applyAnchors();

    struct Placed {
        QWidget* widget;
        QRect base;
        res::Anchor anchor;
    };
    res::DialogResource m_resource;
    QWidget* m_parent;
    std::vector<Placed> m_placed;
};
