/*
 * Draws a list box as a popup menu, from one record per entry (text, icon copy, data) that the
 * list owns alongside its text-less entries. AddItem appends the record before adding the entry.
 * The gutter width comes from the widest record icon, and PaintMenuItem paints both the empty
 * background and each entry with that gutter. ResetContent deletes the records; the destructor
 * relies on it.
 */
#include "panels/listboxmenulike.h"

#include <QPainter>
#include <QStyleOptionFocusRect>

namespace {

// Space between the gutter and the text, pixels.
constexpr int kTextGap = 8;

} // namespace

CListBoxMenuLike::CListBoxMenuLike(QWidget* parent) : CListBoxCustomPainted(parent)
{
    // The records hold the texts; the list keeps none.
    SetHasStrings(false);
}

CListBoxMenuLike::~CListBoxMenuLike()
{
    ResetContent();
}

int CListBoxMenuLike::AddItem(const QPixmap& icon, const QString& text, int data)
{
    // The record goes in before AddString, so MeasureItem or DrawItem already finds record k for
    // the new entry k if either is called while the entry is added.
    auto* record = new ITEM_DATA;
    record->m_strText = text;
    record->m_icon = icon;
    record->m_nData = data;
    m_arrItems.append(record);
    return AddString(text);
}

void CListBoxMenuLike::ResetContent()
{
    // Clearing the list sends no signals. The entries go before the records are deleted.
    const QSignalBlocker quiet(this);
    clear();
    qDeleteAll(m_arrItems);
    m_arrItems.clear();
    m_arrItems.squeeze();
    viewport()->update();
}

int CListBoxMenuLike::GetIconAreaWidth() const
{
    int widest = 0;
    for (const ITEM_DATA* record : m_arrItems)
        widest = std::max(widest, record->m_icon.width());
    // Icons 16 and 32 pixels wide give a 42-pixel gutter.
    return widest + 10;
}

QString CListBoxMenuLike::GetText(int index) const
{
    return index >= 0 && index < m_arrItems.size() ? m_arrItems[index]->m_strText : QString();
}

QSize CListBoxMenuLike::MeasureItem(int index) const
{
    if (index < 0 || index >= m_arrItems.size())
        return QSize();
    const ITEM_DATA* record = m_arrItems[index];
    // No word wrapping: only explicit line breaks add lines.
    const QRect text = QFontMetrics(font()).boundingRect(QRect(0, 0, 100000, 100000),
                                                         Qt::AlignLeft | Qt::AlignTop, record->m_strText);
    // The height is the larger of icon and text plus 8 pixels. For example, a 32-pixel icon beside
    // one 16-pixel line of text gives 40.
    return QSize(viewport()->width(), std::max(record->m_icon.height(), text.height()) + 8);
}

bool CListBoxMenuLike::PaintBackground(QPainter& painter, const QRect& rect)
{
    PaintMenuItem(painter, rect, GetIconAreaWidth(), nullptr, QString(), false, this);
    // Returning true keeps the base class from filling the area with the window colour. The empty
    // item carries the gutter and its line down past the last entry.
    return true;
}

void CListBoxMenuLike::DrawItem(QPainter& painter, const DrawItemStruct& d)
{
    if (d.itemID < 0 || d.itemID >= m_arrItems.size())
        return;
    const int gutter = GetIconAreaWidth();
    const bool last = d.itemID == count() - 1;
    if (d.selected || d.focused) {
        QRect fill = d.rcItem;
        if (last)
            fill.setBottom(viewport()->rect().bottom());
        painter.fillRect(fill, palette().color(QPalette::Base));
        if (last && fill.bottom() > d.rcItem.bottom()) {
            const QRect below(fill.left(), d.rcItem.bottom() + 1, fill.width(),
                              fill.bottom() - d.rcItem.bottom());
            PaintMenuItem(painter, below, gutter, nullptr, QString(), false, this);
        }
    }
    // The record draws over the fill. Only a selected entry gets the hot look; a merely focused
    // one keeps the plain look on the Base fill.
    m_arrItems[d.itemID]->Draw(painter, d.rcItem, gutter, d.selected, this);
    if (d.selected && IsFocused()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        // The frame skips the gutter and is inset 3 pixels. With a 42-pixel gutter, entry
        // (0,0)-(199,39) gives (45,3)-(196,36).
        option.rect = d.rcItem.adjusted(gutter, 0, 0, 0).adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void CListBoxMenuLike::ITEM_DATA::Draw(QPainter& painter, const QRect& rect, int gutter, bool selected,
                                       const QWidget* list) const
{
    PaintMenuItem(painter, rect, gutter, &m_icon, m_strText, selected, list);
}

void CListBoxMenuLike::PaintMenuItem(QPainter& painter, const QRect& rect, int gutter, const QPixmap* icon,
                                     const QString& text, bool hot, const QWidget* widget)
{
    const QPalette& pal = widget->palette();
    painter.save();
    // The clip keeps the body, highlight and text inside this item's rectangle. The gutter is
    // capped at the rectangle's width.
    painter.setClipRect(rect);
    painter.fillRect(rect, pal.color(QPalette::Window));
    const QRect gutterRect(rect.left(), rect.top(), std::min(gutter, rect.width()), rect.height());
    painter.fillRect(gutterRect, pal.color(QPalette::Button));
    painter.setPen(pal.color(QPalette::Dark));
    painter.drawLine(gutterRect.right(), rect.top(), gutterRect.right(), rect.bottom());
    if (hot) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(pal.color(QPalette::Highlight).lighter(130));
        painter.setBrush(pal.color(QPalette::Highlight));
        // The half-pixel inset puts the antialiased one-pixel outline on pixel centres.
        painter.drawRoundedRect(QRectF(rect).adjusted(1.5, 1.5, -1.5, -1.5), 3, 3);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    if (icon && !icon->isNull()) {
        const QSize size = icon->deviceIndependentSize().toSize();
        // The icon is centred by its device-independent size. A 32-pixel icon in a 42-pixel gutter
        // and 40-pixel row sits 5 pixels in and 4 down.
        painter.drawPixmap(rect.left() + (gutter - size.width()) / 2,
                           rect.top() + (rect.height() - size.height()) / 2, *icon);
    }
    if (!text.isEmpty()) {
        painter.setFont(widget->font());
        painter.setPen(pal.color(hot ? QPalette::HighlightedText : QPalette::WindowText));
        // The text starts 8 pixels after the gutter and ends 8 before the right edge, so with a
        // 42-pixel gutter it begins at x = 50.
        painter.drawText(rect.adjusted(gutter + kTextGap, 0, -kTextGap, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         text);
    }
    painter.restore();
}
