/*
 * Shows the current colour as a 16 by 12 swatch icon. A click opens the colour prompt; a chosen
 * colour is shown and emitted with the cookie, packed with red in the low byte. A cancelled
 * prompt, which gives an invalid colour, changes nothing.
 */
#include "panels/colorpickbutton.h"

#include <QPixmap>

#include "platform/prompts.h"

CColorPickButton::CColorPickButton(const QString& caption, int cookie, QWidget* parent)
    : QPushButton(caption, parent), m_nCookie(cookie)
{
    setIconSize(QSize(16, 12));
    SetColor(m_color);
    connect(this, &QPushButton::clicked, this, &CColorPickButton::OnClicked);
}

void CColorPickButton::SetColor(const QColor& colour)
{
    m_color = colour;
    QPixmap swatch(iconSize());
    swatch.fill(colour);
    setIcon(QIcon(swatch));
}

unsigned CColorPickButton::ToColorRef(const QColor& colour)
{
    // Example: red 255, green 128 and blue 0 pack to 0x0080FF.
    return unsigned(colour.red()) | (unsigned(colour.green()) << 8) | (unsigned(colour.blue()) << 16);
}

QColor CColorPickButton::FromColorRef(unsigned colorRef)
{
    return QColor(int(colorRef & 0xff), int((colorRef >> 8) & 0xff), int((colorRef >> 16) & 0xff));
}

void CColorPickButton::OnClicked()
{
    const QColor chosen = prompts::getColor(m_color, this);
    if (!chosen.isValid())
        return;
    SetColor(chosen);
    emit colorChangedFinally(ToColorRef(chosen), m_nCookie);
}
