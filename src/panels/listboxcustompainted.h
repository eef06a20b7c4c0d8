#pragma once
// A list box that paints itself: the background through a hook, then each visible entry through
// DrawItem, with hooks for the entry font, margins and focus. Lists "without stored strings" keep
// their entries' data elsewhere (CListBoxMenuLike) and show them in the order they were added,
// even when the list is sorted.

#include <QListWidget>

class DialogTemplate;

class CListBoxCustomPainted : public QListWidget {
    Q_OBJECT
public:
    explicit CListBoxCustomPainted(QWidget* parent = nullptr);
    ~CListBoxCustomPainted() override;

    /// What DrawItem is asked to draw; rectangles in viewport pixels.
    struct DrawItemStruct {
        int itemID = -1;
        QRect rcItem;
        bool selected = false;
        bool focused = false; // the entry is the current selection
        bool drawEntire = true;
    };

    // Flags.
    bool m_bShowSelAlways = true; // the selected look also while the list has no focus
    bool m_bCaseSensitive = true; // text comparison of sorted lists with strings

    /// Takes the place of list-box control `id` of a window's template, with that control's sort
    /// style; false when the template has no such control.
    bool SubclassDlgItem(int id, DialogTemplate* tmpl);

    /// Whether entries keep their text in the list (true) or are drawn from data kept elsewhere.
    bool HasStrings() const { return m_bHasStrings; }
    void SetHasStrings(bool hasStrings) { m_bHasStrings = hasStrings; }
    /// The sort style: new entries are placed by CompareItem.
    bool IsSorted() const { return m_bSorted; }
    void SetSorted(bool sorted) { m_bSorted = sorted; }

    /// Adds an entry (at its sorted place with the sort style, else at the end); returns its index.
    /// A list without strings keeps the text only as the entry's accessible name.
    int AddString(const QString& text);
    int GetCount() const { return count(); }
    /// The selected entry, or -1.
    int GetCurSel() const;
    /// Selects an entry (-1: none) without reporting a selection change.
    void SetCurSel(int index);
    /// The text an entry keeps (empty for lists without strings).
    QString GetString(int index) const;

    virtual void DrawItem(QPainter& painter, const DrawItemStruct& item);
    /// The entry's height and width in pixels; an invalid size keeps the default.
    virtual QSize MeasureItem(int index) const;
    /// < 0, 0, > 0 as the first text sorts before, with or after the second; always 0 for lists
    /// without strings.
    virtual int CompareItem(const QString& a, const QString& b) const;
    /// Repaints the whole client area at once.
    virtual void RedrawList();
    virtual QFont GetItemFont(int index) const;
    /// Horizontal and vertical margin in pixels.
    virtual QSize GetItemMargins(int index) const;
    virtual bool IsFocused() const;
    /// Paints the client background; false when it painted nothing (the list then fills it with the
    /// theme's window colour).
    virtual bool PaintBackground(QPainter& painter, const QRect& rect);

signals:
    /// The user changed the selection (mouse or keyboard); not sent by SetCurSel.
    void selchange();

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool m_bHasStrings = true;
    bool m_bSorted = false;
    bool m_bSettingSelection = false;
};
