/*
 * Makes a QLineEdit read-only in both look and accessibility. The constructor installs, once per
 * process, an accessibility factory that answers for objects whose class name is ReadOnlyEdit with
 * an interface reporting a read-only, non-editable, selectable text field whose text interface
 * works directly on the edit's text, selection and cursor. ApplyLook copies the window colour into
 * the base colour of each colour group, and changeEvent reapplies it after palette changes, with
 * m_applying keeping the palette ApplyLook itself sets from triggering it again.
 */
#include "platform/readonlyedit_gui.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>

namespace {

// What assistive technology learns of a read-only edit: a text field whose value it can read and
// select, marked read-only and not editable.
class ReadOnlyEditAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    // The EditableText role presents it as a text field; state() then clears editable.
    explicit ReadOnlyEditAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::EditableText) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.editable = false;
        s.selectableText = true;
        return s;
    }
    QString text(QAccessible::Text t) const override
    {
        // The Value text is the edit's whole text; other kinds, such as the name, come from the
        // widget default.
        return t == QAccessible::Value ? edit()->text() : QAccessibleWidget::text(t);
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // Exposing the text interface lets assistive tools read ranges and the selection, not only
        // the value.
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // The text interface, over the edit's text and selection.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // A line edit has at most one selection, so only index 0 can report one; otherwise both
        // offsets stay 0.
        if (selectionIndex == 0 && edit()->hasSelectedText()) {
            *startOffset = edit()->selectionStart();
            *endOffset = edit()->selectionEnd();
        }
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int) override { edit()->deselect(); }
    void setSelection(int, int startOffset, int endOffset) override
    {
        // Offsets are start and end while QLineEdit takes start and length: offsets 2 and 5 select
        // 3 characters.
        edit()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override
    {
        return edit()->text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(edit()->text().size()); }
    QRect characterRect(int offset) const override
    {
        const QString text = edit()->text();
        // Offsets past the last character, including one equal to the length, get an empty
        // rectangle.
        if (offset < 0 || offset >= text.size())
            return QRect();
        // The text starts at the left of the contents (the values shown here fit the box).
        const QFontMetrics fm = edit()->fontMetrics();
        const QRect contents = edit()->contentsRect();
        // x adds the advance of the text before the offset, so offset 3 of "abcdef" starts after
        // the width of "abc"; the rectangle spans the contents' full height.
        const int x =
            contents.left() + edit()->textMargins().left() + 2 + fm.horizontalAdvance(text.left(offset));
        const QRect local(x, contents.top(), fm.horizontalAdvance(text.at(offset)), contents.height());
        // Assistive tools work in screen coordinates, so the local corner is mapped to global.
        return QRect(edit()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint local = edit()->mapFromGlobal(point);
        // Points outside the widget give -1, meaning no character there.
        if (!edit()->rect().contains(local))
            return -1;
        return edit()->cursorPositionAt(local);
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return QString();
    }

private:
    QLineEdit* edit() const { return static_cast<QLineEdit*>(widget()); }
};

QAccessibleInterface* accessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("ReadOnlyEdit") && object && object->isWidgetType())
        return new ReadOnlyEditAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

ReadOnlyEdit::ReadOnlyEdit(const QString& text, QWidget* parent) : QLineEdit(text, parent)
{
    // Widgets are made on the GUI thread only, so a plain flag is enough.
    static bool factoryInstalled = false;
    if (!factoryInstalled) {
        QAccessible::installFactory(accessibleFactory);
        factoryInstalled = true;
    }
    setReadOnly(true);
    ApplyLook();
}

void ReadOnlyEdit::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !m_applying)
        ApplyLook();
}

void ReadOnlyEdit::ApplyLook()
{
    // A read-only edit lies on the window's colour, as the framework's read-only edits do.
    m_applying = true;
    QPalette p = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Base, p.color(group, QPalette::Window));
    setPalette(p);
    m_applying = false;
}
