#pragma once
// The arithmetic of the printing commands, apart from any printer or window: the sheet from the
// printer's paper, the composer's placements and turns, sheet items in printer pixels, centre
// lines, and each page's turn, size and place when all pages are printed.
// Lengths are 0.1 mm unless said otherwise; printer pixels at the printer's resolution.

#include <QLine>
#include <QSize>
#include <QString>

#include "platform/rect.h"

class CDrawObj;
struct CPrinterSettings;

namespace printlayout {

/// The sheet of a printer's paper: portrait (1) width x length, landscape (2) length x width; any
/// other orientation keeps `current`.
QSize SheetSize(const CPrinterSettings& settings, QSize current);
/// The paper-size label: "%.2f 厘米 × %.2f 厘米" of the sheet in centimetres.
QString PaperLabel(QSize sheet);
/// The top-left corner that centres w x h on a W x H sheet (each half truncated toward zero).
QPoint CentredOnSheet(QSize sheet, int w, int h);
/// A rotation after a turn by `step` degrees, kept within -180..180.
int TurnedAngle(int angle, int step);
/// Centimetres typed in a field as a length: (int)(cm x 100); 0 for text that is no number.
int LengthFromCentimetres(const QString& text);

/// A sheet item's rectangle in printer pixels: each length times the resolution / 254, truncated.
CRect ItemDeviceRect(const CDrawObj& item, int dpiX, int dpiY);
/// The dotted centre line across a printed rectangle: vertical through the middle when `vertical`,
/// else horizontal (integer halves).
QLine CenterLine(const CRect& r, bool vertical);
/// Whether a sheet item's centre line runs vertically: at a rotation of 0 or +-180 degrees.
bool ItemCenterLineVertical(int rotate);

/// How one page is printed by print all.
struct PageOnSheet {
    bool turn = false; // turned by 90 degrees
    double width = 0;  // printed size, printer pixels (before truncation)
    double height = 0;
    int x = 0; // within the drawing rectangle, printer pixels
    int y = 0;
    CRect target; // x, y, x + trunc(width), y + trunc(height)
};
/// The turn, printed size and place of a page of `pageW` x `pageH` whose rendering is `image`
/// pixels, for orientation 0 (landscape) or 1 (portrait), the centring options and a drawing
/// rectangle of `area` printer pixels.
PageOnSheet PlacePage(int pageW, int pageH, QSize image, int orientation, bool centreHorz, bool centreVert,
                      int dpiX, int dpiY, QSize area);

} // namespace printlayout
