#pragma once
// A push button that shows a colour and lets the user pick another one in the colour dialog. Like
// the colour buttons of the program's dialogs it reports the final choice with the colour as a
// Windows colour value (red in the low byte) and the cookie that its dialog gave it.

#include <QColor>
#include <QPushButton>

class CColorPickButton : public QPushButton {
    Q_OBJECT
public:
    /// `cookie` comes back with every choice; the dialogs give the button's control id.
    CColorPickButton(const QString& caption, int cookie, QWidget* parent = nullptr);

    /// Shows `colour` on the button; reports nothing.
    void SetColor(const QColor& colour);
    QColor Color() const { return m_color; }

    int m_nCookie = 0;

    /// Red in the low byte, then green, then blue.
    static unsigned ToColorRef(const QColor& colour);
    /// The colour of such a value (the byte above blue is ignored).
    static QColor FromColorRef(unsigned colorRef);

signals:
    /// The user has chosen a colour.
    void colorChangedFinally(unsigned colorRef, int cookie);

private:
    void OnClicked();

    QColor m_color = Qt::black;
};
