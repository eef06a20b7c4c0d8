#pragma once
// A list whose entries look like the commands of a popup menu: an icon in a left gutter and a
// text. It keeps one record per entry in the order the entries were added; entry k is drawn,
// measured and reported from record k, whatever the list's sort style.

#include <QList>
#include <QPixmap>
#include <QString>

#include "panels/listboxcustompainted.h"

class CListBoxMenuLike : public CListBoxCustomPainted {
    Q_OBJECT
public:
    struct ITEM_DATA {
        QString m_strText;
        QPixmap m_icon; // a copy of the icon given when adding
        int m_nData = 0;

        /// Paints the entry as a popup-menu command over `rect` with a gutter `gutter` pixels wide,
        /// in the hot look when `selected`.
        void Draw(QPainter& painter, const QRect& rect, int gutter, bool selected, const QWidget* list) const;
    };

    explicit CListBoxMenuLike(QWidget* parent = nullptr);
    ~CListBoxMenuLike() override;

    /// Appends an entry with a copy of the icon; returns its index.
    int AddItem(const QPixmap& icon, const QString& text, int data);
    /// Removes every entry and record.
    void ResetContent();
    /// The widest record icon plus 10 pixels (10 for an empty list).
    int GetIconAreaWidth() const;
    /// The text of record `index`; empty when there is none.
    QString GetText(int index) const;

    void DrawItem(QPainter& painter, const DrawItemStruct& item) override;
    QSize MeasureItem(int index) const override;
    bool PaintBackground(QPainter& painter, const QRect& rect) override;

    /// Paints a popup-menu item: the gutter (with the icon centred in it), the body, and the text
    /// after the gutter; `hot` gives the highlighted look. Null icon and empty text paint an empty item.
    static void PaintMenuItem(QPainter& painter, const QRect& rect, int gutter, const QPixmap* icon,
                              const QString& text, bool hot, const QWidget* widget);

    QList<ITEM_DATA*> m_arrItems; // owned
};
