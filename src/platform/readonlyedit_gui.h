#pragma once
// An edit box that shows a value the user cannot change, as such: it is read-only, its background
// is the window's colour rather than the white of an edit that takes typing, and it tells
// assistive technology that it is read-only and not editable (Qt's own line edit reports every
// line edit as editable).

#include <QLineEdit>

class ReadOnlyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit ReadOnlyEdit(const QString& text = QString(), QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void ApplyLook();
    bool m_applying = false;
};
