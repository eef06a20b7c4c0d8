/*
 * Pure arithmetic for the printing commands: sheet sizes from printer settings, typed centimetres
 * as 0.1 mm lengths, sheet items and pages in printer pixels, and centre lines. A length in 0.1 mm
 * becomes pixels by multiplying by dpi / 254, since an inch is 254 tenths of a millimetre.
 */
#include "printing/printlayout.h"

#include <QLocale>

#include <cmath>
#include <cstdlib>

#include "objects/canvas.h"
#include "objects/drawobj.h"
#include "printing/printersettings.h"

namespace printlayout {

QSize SheetSize(const CPrinterSettings& s, QSize current)
{
    switch (s.m_nOrientation) {
    case 1:
        return QSize(s.m_nPaperWidth, s.m_nPaperLength);
    case 2:
        // Landscape swaps the sides: an A4 paper of 2100 x 2970 becomes a 2970 x 2100 sheet.
        return QSize(s.m_nPaperLength, s.m_nPaperWidth);
    default:
        return current;
    }
}

QString PaperLabel(QSize sheet)
{
    // asprintf formats in the C locale whatever the user's.
    return QString::asprintf("%.2f 厘米 × %.2f 厘米", sheet.width() / 100.0, sheet.height() / 100.0);
}

QPoint CentredOnSheet(QSize sheet, int w, int h)
{
    return QPoint(sheet.width() / 2 - w / 2, sheet.height() / 2 - h / 2);
}

int TurnedAngle(int angle, int step)
{
    int a = angle + step;
    // One wrap covers any step within +-360: 170 + 90 = 260 becomes -100, while exactly 180 or
    // -180 is kept.
    if (a > 180)
        a -= 360;
    else if (a < -180)
        a += 360;
    return a;
}

int LengthFromCentimetres(const QString& text)
{
    bool ok = false;
    const double cm = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok)
        return 0;
    // Truncated toward zero, but a typed decimal counts as written: 4.85 is 485, not 484.99999.
    const double units = cm * 100.0;
    return CCanvas::TruncToInt(units + (units >= 0 ? 1e-6 : -1e-6));
}

namespace {

int toDevice(int units, int dpi)
{
    // Example: 2100 units at 300 dpi give 2100 x 300 / 254 = 2480.3, truncated to 2480.
    return CCanvas::TruncToInt(static_cast<double>(units) * dpi / 254.0);
}

} // namespace

CRect ItemDeviceRect(const CDrawObj& item, int dpiX, int dpiY)
{
    const int x = toDevice(item.m_sxoffset, dpiX);
    const int y = toDevice(item.m_syoffset, dpiY);
    return CRect(x, y, x + toDevice(item.m_swi, dpiX), y + toDevice(item.m_shei, dpiY));
}

QLine CenterLine(const CRect& r, bool vertical)
{
    if (vertical) {
        const int x = (r.left + r.right) / 2;
        return QLine(x, r.top, x, r.bottom);
    }
    const int y = (r.top + r.bottom) / 2;
    return QLine(r.left, y, r.right, y);
}

bool ItemCenterLineVertical(int rotate)
{
    const int a = std::abs(rotate);
    return a == 0 || a == 180;
}

PageOnSheet PlacePage(int pageW, int pageH, QSize image, int orientation, bool centreHorz, bool centreVert,
                      int dpiX, int dpiY, QSize area)
{
    PageOnSheet p;
    // The rendering is turned when its shape disagrees with the orientation: wider than high for
    // portrait (1), higher than wide for landscape (0).
    p.turn = (orientation == 1 && image.width() > image.height()) ||
             (orientation == 0 && image.width() < image.height());
    // When the page's own shape already matches the orientation its sides keep their roles, else
    // they are swapped; a 2100 x 2970 page in landscape at 300 dpi prints 3507.9 x 2480.3.
    const bool asIs = (orientation == 0 && pageW >= pageH) || (orientation == 1 && pageW < pageH);
    // Floats, as the printed size is kept.
    if (asIs) {
        p.width = static_cast<float>(static_cast<double>(pageW) * dpiX / 254.0);
        p.height = static_cast<float>(static_cast<double>(pageH) * dpiY / 254.0);
    } else {
        p.width = static_cast<float>(static_cast<double>(pageH) * dpiX / 254.0);
        p.height = static_cast<float>(static_cast<double>(pageW) * dpiY / 254.0);
    }
    // Without centring the offset stays 0; with it, a page wider than the area gets a negative
    // offset, e.g. trunc((3300 - 3507.9) / 2) = -103.
    if (centreHorz)
        p.x = CCanvas::TruncToInt((area.width() - p.width) * 0.5);
    if (centreVert)
        p.y = CCanvas::TruncToInt((area.height() - p.height) * 0.5);
    p.target = CRect(p.x, p.y, p.x + CCanvas::TruncToInt(p.width), p.y + CCanvas::TruncToInt(p.height));
    return p;
}

} // namespace printlayout
