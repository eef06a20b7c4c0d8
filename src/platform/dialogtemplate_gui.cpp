/*
 * Builds a window's widgets from a dialog resource. The constructor makes one widget per control:
 * the factory's when it returns one, otherwise a default chosen by kind. Each widget is placed at
 * its dialog-unit rectangle scaled by kPixelsPerUnit and recorded with that rectangle and its
 * anchor in m_placed, in template order. control() and replaceControl() rely on m_placed[i]
 * belonging to m_resource.controls[i]. The filter installed on the parent reapplies the anchors on
 * every resize, shifting anchored controls by percentages of how far the client area differs from
 * the template size.
 */
#include "platform/dialogtemplate_gui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSlider>

#include "platform/readonlyedit_gui.h"

DialogTemplate::DialogTemplate(const res::DialogResource& resource, QWidget* parent, const Factory& factory)
    : QObject(parent), m_resource(resource), m_parent(parent)
{
    // Without a template font the parent keeps its own font and size.
    if (!m_resource.font.isEmpty()) {
        QFont font = parent->font();
        // The template's face first; Linux installs rarely have it, so a CJK face follows.
        font.setFamilies({m_resource.font, QStringLiteral("Microsoft YaHei"),
                          QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Zen Hei")});
        font.setPointSize(m_resource.fontPointSize);
        parent->setFont(font);
    }
    if (!m_resource.caption.isEmpty())
        parent->setWindowTitle(m_resource.caption);
    // The parent starts at the template size, so dx and dy are zero until its first resize; the
    // filter is installed only after every control is placed.
    parent->resize(baseSize());

    for (const res::ControlResource& c : m_resource.controls) {
        // A null factory, or a factory returning null for this control, falls back to
        // createDefault.
        QWidget* w = factory ? factory(c, parent) : nullptr;
        if (!w)
            w = createDefault(c, parent);
        if (w->parentWidget() != parent)
            w->setParent(parent);
        // The id becomes the object name in decimal, so id 1001 gives "1001"; controls sharing an
        // id share a name.
        w->setObjectName(QString::number(c.id));
        const QRect r = toPixels(c.x, c.y, c.width, c.height);
        w->setGeometry(r);
        if (!c.tooltip.isEmpty())
            w->setToolTip(c.tooltip);
        if (c.icon) {
            if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                b->setIcon(res::icon(c.icon));
                b->setIconSize(QSize(16, 16));
            }
        }
        // Also before the parent is shown, so that isHidden() tells the template's visibility.
        w->setVisible(c.visible);
        // Pushed in the same order as m_resource.controls, so index i in both vectors describes
        // the same control.
        m_placed.push_back({w, r, c.anchor});
    }
    parent->installEventFilter(this);
}

DialogTemplate::~DialogTemplate() = default;

QWidget* DialogTemplate::control(int id) const
{
    // Linear search in template order; with duplicate ids the first match wins.
    for (std::size_t i = 0; i < m_placed.size(); ++i)
        if (m_resource.controls[i].id == id)
            return m_placed[i].widget;
    return nullptr;
}

QList<QWidget*> DialogTemplate::controls() const
{
    QList<QWidget*> widgets;
    widgets.reserve(static_cast<qsizetype>(m_placed.size()));
    for (const Placed& p : m_placed)
        widgets.append(p.widget);
    return widgets;
}

bool DialogTemplate::replaceControl(int id, QWidget* widget)
{
    for (std::size_t i = 0; i < m_placed.size(); ++i) {
        if (m_resource.controls[i].id != id)
            continue;
        QWidget* old = m_placed[i].widget;
        if (old == widget)
            return true;
        if (widget->parentWidget() != m_parent)
            widget->setParent(m_parent);
        widget->setObjectName(old->objectName());
        // The replacement takes the old widget's current geometry, while m_placed keeps the
        // original base rectangle and anchor, so the next resize moves the new widget as it moved
        // the old one.
        widget->setGeometry(old->geometry());
        widget->setToolTip(old->toolTip());
        widget->setVisible(!old->isHidden());
        // Stacked under the old widget before it is deleted, so the replacement takes its place in
        // the sibling order.
        widget->stackUnder(old);
        m_placed[i].widget = widget;
        delete old;
        return true;
    }
    return false;
}

QSize DialogTemplate::baseSize() const
{
    return toPixels(0, 0, m_resource.width, m_resource.height).size();
}

QRect DialogTemplate::toPixels(int x, int y, int width, int height)
{
    // Each value is scaled by the same factor: with the factor 2, units (10, 5, 50, 14) become
    // pixels (20, 10, 100, 28).
    return QRect(x * kPixelsPerUnit, y * kPixelsPerUnit, width * kPixelsPerUnit, height * kPixelsPerUnit);
}

QRect DialogTemplate::anchored(const QRect& base, const res::Anchor& anchor, int dx, int dy)
{
    if (!anchor.enabled)
        return base;
    // Corners as exclusive right/bottom edges, so that a control anchored on both sides keeps its
    // distance to both edges.
    const int left = base.x() + dx * anchor.left / 100;
    const int top = base.y() + dy * anchor.top / 100;
    const int right = base.x() + base.width() + dx * anchor.right / 100;
    const int bottom = base.y() + base.height() + dy * anchor.bottom / 100;
    // A client area smaller than the template can push right past left; the width is then held at
    // zero instead of going negative.
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

QMenu* DialogTemplate::createMenu(const res::MenuResource& resource, QWidget* parent)
{
    auto* menu = new QMenu(resource.caption, parent);
    menu->setObjectName(QString::number(resource.id));
    for (const res::MenuItemResource& item : resource.items) {
        // Command id 0 marks a separator, not an action.
        if (item.id == 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(item.text);
        action->setObjectName(QString::number(item.id));
        action->setData(item.id);
    }
    return menu;
}

bool DialogTemplate::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_parent && event->type() == QEvent::Resize)
        applyAnchors();
    // Returning false lets the resize event reach the parent as well.
    return false;
}

void DialogTemplate::applyAnchors()
{
    const QSize base = baseSize();
    // Negative when the window is smaller than the template.
    const int dx = m_parent->width() - base.width();
    const int dy = m_parent->height() - base.height();
    for (const Placed& p : m_placed)
        if (p.anchor.enabled)
            p.widget->setGeometry(anchored(p.base, p.anchor, dx, dy));
}

QWidget* DialogTemplate::createDefault(const res::ControlResource& c, QWidget* parent) const
{
    using K = res::ControlKind;
    switch (c.kind) {
    case K::Label:
        return new QLabel(c.caption, parent);
    case K::Icon: {
        auto* label = new QLabel(parent);
        const QRect r = toPixels(c.x, c.y, c.width, c.height);
        // The pixmap is square at the shorter side: 16 by 10 units is 32 by 20 pixels, giving a
        // 20-pixel icon.
        label->setPixmap(res::icon(c.icon).pixmap(std::min(r.width(), r.height())));
        return label;
    }
    case K::PushButton:
    case K::PushLikeCheck:
    case K::MenuButton: {
        auto* button = new QPushButton(c.caption, parent);
        button->setCheckable(c.kind == K::PushLikeCheck);
        if (c.style & res::DefaultButton)
            button->setDefault(true);
        // A menu button whose menu id is zero or not found stays a plain push button.
        if (c.kind == K::MenuButton && c.menu)
            if (const res::MenuResource* m = res::menu(c.menu))
                button->setMenu(createMenu(*m, button));
        return button;
    }
    case K::ListView: {
        auto* list = new QListWidget(parent);
        if (c.style & res::IconView) {
            list->setViewMode(QListView::IconMode);
            list->setMovement(QListView::Static);
            list->setResizeMode(QListView::Adjust);
        }
        list->setSelectionMode((c.style & res::SingleSelection) ? QAbstractItemView::SingleSelection
                                                                : QAbstractItemView::ExtendedSelection);
        return list;
    }
    case K::Edit:
        if (c.style & res::ReadOnly)
            return new ReadOnlyEdit(c.caption, parent);
        return new QLineEdit(c.caption, parent);
    case K::CheckBox:
        return new QCheckBox(c.caption, parent);
    case K::GroupBox:
        return new QGroupBox(c.caption, parent);
    case K::ComboBox: {
        auto* combo = new QComboBox(parent);
        // Only DropDownList makes the combo box non-editable.
        combo->setEditable(!(c.style & res::DropDownList));
        if (c.style & res::Sorted)
            combo->setInsertPolicy(QComboBox::InsertAlphabetically);
        return combo;
    }
    case K::Slider:
        return new QSlider(Qt::Horizontal, parent);
    case K::Hyperlink: {
        auto* link = new QPushButton(c.caption, parent);
        link->setFlat(true);
        link->setCursor(Qt::PointingHandCursor);
        return link;
    }
    case K::Frame:
    // Frame and Custom controls without a factory widget get an empty QFrame.
    case K::Custom:
        break;
    }
    return new QFrame(parent);
}
