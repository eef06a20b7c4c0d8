/*
 * A single-selection list widget that draws its own entries and offers list-box calls (AddString,
 * GetCurSel, SetCurSel, GetString) over QListWidget. paintEvent wraps each visible row in a
 * DrawItemStruct and passes it to DrawItem, while MeasureDelegate asks MeasureItem for each row's
 * size. Both use the hooks GetItemFont, GetItemMargins, IsFocused and PaintBackground.
 * m_bSettingSelection is raised around changes made in code, so selchange fires only for the
 * user's. Sorted adds use CompareItem and a sort flag taken from a dialog template control.
 */
#include "panels/listboxcustompainted.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include "platform/dialogtemplate_gui.h"

namespace {

// Sizes entries through the list's MeasureItem; the list paints them itself.
class MeasureDelegate : public QStyledItemDelegate {
public:
    explicit MeasureDelegate(CListBoxCustomPainted* list) : QStyledItemDelegate(list), m_list(list) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // An invalid size from MeasureItem, which it returns when no strings are kept, leaves the
        // row at the delegate's default size.
        const QSize measured = m_list->MeasureItem(index.row());
        return measured.isValid() ? measured : QStyledItemDelegate::sizeHint(option, index);
    }

private:
    CListBoxCustomPainted* m_list;
};

} // namespace

CListBoxCustomPainted::CListBoxCustomPainted(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new MeasureDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Scrolling per item makes one scroll-bar step equal one row, which wheelEvent relies on.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(false);
    // Changes made in code raise m_bSettingSelection, so only the user's selection changes reach
    // selchange.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_bSettingSelection)
            emit selchange();
    });
}

CListBoxCustomPainted::~CListBoxCustomPainted() = default;

bool CListBoxCustomPainted::SubclassDlgItem(int id, DialogTemplate* tmpl)
{
    // False when there is no template or it has no control with this id; otherwise the sort flag
    // follows the control's Sorted style before the control is replaced by this list.
    const res::ControlResource* c = tmpl ? tmpl->resource().control(id) : nullptr;
    if (!c)
        return false;
    SetSorted(c->style & res::Sorted);
    return tmpl->replaceControl(id, this);
}

int CListBoxCustomPainted::AddString(const QString& text)
{
    int pos = count();
    if (m_bSorted) {
        pos = 0;
        // Equal entries keep the order of adding: a new entry goes after them.
        while (pos < count() && CompareItem(text, GetString(pos)) >= 0)
            ++pos;
    }
    auto* item = new QListWidgetItem;
    if (m_bHasStrings)
        item->setText(text);
    else
        // The list draws the entry from data kept elsewhere; screen readers still need its text.
        item->setData(Qt::AccessibleTextRole, text);
    // Inserting can move the selection; the flag blocks selchange, and restoring the old value
    // keeps it raised for a caller that had already set it.
    const bool wasSetting = m_bSettingSelection;
    m_bSettingSelection = true;
    insertItem(pos, item);
    m_bSettingSelection = wasSetting;
    return pos;
}

int CListBoxCustomPainted::GetCurSel() const
{
    // Returns the first selected row; single selection allows at most one, and none gives -1.
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected())
            return i;
    return -1;
}

void CListBoxCustomPainted::SetCurSel(int index)
{
    const bool wasSetting = m_bSettingSelection;
    m_bSettingSelection = true;
    // Any out-of-range index, -1 included, clears both the selection and the current row.
    if (index >= 0 && index < count()) {
        setCurrentRow(index);
    } else {
        clearSelection();
        setCurrentRow(-1);
    }
    m_bSettingSelection = wasSetting;
}

QString CListBoxCustomPainted::GetString(int index) const
{
    // An out-of-range index gives a null item and an empty string; without stored strings the text
    // lives in AccessibleTextRole, so this returns empty too.
    const QListWidgetItem* it = item(index);
    return it ? it->text() : QString();
}

void CListBoxCustomPainted::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const QRect client = viewport()->rect();
    // When PaintBackground returns false, as it does here, the viewport is filled with the Base
    // colour.
    if (!PaintBackground(painter, client))
        painter.fillRect(client, palette().color(QPalette::Base));

    // indexAt gives -1 when no row lies at the viewport's top edge, as in an empty list.
    int top = indexAt(QPoint(0, 0)).row();
    if (top < 0)
        top = 0;
    const int current = currentRow();
    for (int row = top; row < count(); ++row) {
        QRect rect = visualRect(model()->index(row, 0));
        if (rect.top() > client.bottom())
            break;
        // Stretched to the viewport width so the fill and highlight cover the whole line.
        rect.setLeft(0);
        rect.setWidth(client.width());
        DrawItemStruct d;
        d.itemID = row;
        d.rcItem = rect;
        d.selected = item(row)->isSelected();
        d.focused = row == current;
        d.drawEntire = true;
        // Saving and restoring keeps each row's font and pen from reaching the next row.
        painter.save();
        DrawItem(painter, d);
        painter.restore();
    }
}

void CListBoxCustomPainted::DrawItem(QPainter& painter, const DrawItemStruct& d)
{
    // Without stored strings nothing is drawn here.
    if (!m_bHasStrings || d.itemID < 0 || d.itemID >= count())
        return;
    const bool focused = IsFocused();
    // An unfocused list shows its selection only with m_bShowSelAlways, and then in the Button
    // colour.
    const bool selectedLook = (focused || m_bShowSelAlways) && d.selected;
    const bool focusRect = focused && d.focused;
    const QPalette& pal = palette();

    if (d.drawEntire) {
        QRect fill = d.rcItem;
        // The last row's fill reaches the bottom of the viewport, so the empty area below the
        // entries gets the item background.
        if (d.itemID == count() - 1)
            fill.setBottom(viewport()->rect().bottom());
        painter.fillRect(fill, pal.color(isEnabled() ? QPalette::Base : QPalette::Button));
    }
    const QSize margins = GetItemMargins(d.itemID);
    const QRect inner =
        d.rcItem.adjusted(margins.width(), margins.height(), -margins.width(), -margins.height());
    if (selectedLook)
        painter.fillRect(inner, pal.color(focused ? QPalette::Highlight : QPalette::Button));

    const QString text = GetString(d.itemID);
    if (!text.isEmpty()) {
        painter.setFont(GetItemFont(d.itemID));
        painter.setPen(pal.color(selectedLook && focused ? QPalette::HighlightedText : QPalette::ButtonText));
        int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
        if (text.contains(QLatin1Char('\t')))
            flags |= Qt::TextExpandTabs;
        painter.drawText(inner, flags, text);
    }
    if (focusRect) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = inner;
        option.backgroundColor = pal.color(QPalette::Highlight);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

QSize CListBoxCustomPainted::MeasureItem(int index) const
{
    if (!m_bHasStrings)
        return QSize(); // the default size stays
    // 16 by 16 is the least size and the size of an empty entry: text 50 wide in a 13-pixel-high
    // font gives 50 by 16, and the 2-pixel side margins make it 54 by 16.
    QSize size(16, 16);
    const QString text = GetString(index);
    if (index >= 0 && index < count() && !text.isEmpty()) {
        const QFontMetrics metrics(GetItemFont(index));
        size = QSize(metrics.horizontalAdvance(text), std::max(16, metrics.height()));
    }
    const QSize margins = GetItemMargins(index);
    return size + QSize(2 * margins.width(), 2 * margins.height());
}

int CListBoxCustomPainted::CompareItem(const QString& a, const QString& b) const
{
    // Without stored strings every pair compares equal, so a sorted add appends.
    if (!m_bHasStrings)
        return 0;
    return QString::compare(a, b, m_bCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

void CListBoxCustomPainted::RedrawList()
{
    viewport()->update();
}

QFont CListBoxCustomPainted::GetItemFont(int) const
{
    return font();
}

QSize CListBoxCustomPainted::GetItemMargins(int) const
{
    return QSize(2, 0);
}

bool CListBoxCustomPainted::IsFocused() const
{
    return hasFocus();
}

bool CListBoxCustomPainted::PaintBackground(QPainter&, const QRect&)
{
    return false;
}

void CListBoxCustomPainted::wheelEvent(QWheelEvent* event)
{
    // One line per wheel message, whatever the size of the step.
    QScrollBar* bar = verticalScrollBar();
    // A list with nothing to scroll ignores the wheel, but the event is still accepted, so it does
    // not pass on to the parent.
    if (bar->maximum() > bar->minimum())
        bar->triggerAction(event->angleDelta().y() > 0 ? QAbstractSlider::SliderSingleStepSub
                                                       : QAbstractSlider::SliderSingleStepAdd);
    event->accept();
}

void CListBoxCustomPainted::changeEvent(QEvent* event)
{
    QListWidget::changeEvent(event);
    // A theme change: the frame and the entries take the new colours and sizes.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange ||
        event->type() == QEvent::FontChange) {
        // Rows are laid out again so that MeasureItem runs with the new font and margins.
        scheduleDelayedItemsLayout();
        update();
        RedrawList();
    }
}

void CListBoxCustomPainted::focusInEvent(QFocusEvent* event)
{
    QListWidget::focusInEvent(event);
    // The highlight colour and the focus frame depend on focus, so the whole list is repainted.
    RedrawList();
}

void CListBoxCustomPainted::focusOutEvent(QFocusEvent* event)
{
    QListWidget::focusOutEvent(event);
    RedrawList();
}
