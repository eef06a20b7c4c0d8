#pragma once
// What the picture objects (seal, word-art, text) share: drawing their rendered image at the shown
// rectangle (on the canvas at its own size, scaled into thumbnails, on a print sheet, at 300 dpi)
// and copying the base fields and images into a twin.

#include <QPoint>
#include <QSize>

class CCanvas;
class CDrawObj;
class CSheetView;
class Image;
class QPainter;

namespace pictureobject {

/// Blends the display image at its own size at ((int)(float)(zoom x (x0 + m_sxoffset) - scroll), ...),
/// x0, y0 being the page origin in page units; a display image of a part (obj.m_rcDisplayPart) at
/// that part.
void OnView(const CDrawObj& obj, const Image& display, QPainter& painter, int x0, int y0,
            const CCanvas* canvas);
/// The size the display image covers on the canvas: its own size, or larger by the inverse of
/// obj.m_fDisplayScale when it was rendered smaller.
QSize DisplaySizeOnView(const CDrawObj& obj, const Image& display);
/// Draws the display image stretched into the shown rectangle (or the part of it that it covers)
/// times the application zoom, offset by (x, y) pixels.
void Scaled(const CDrawObj& obj, const Image& display, QPainter& painter, int x, int y);
/// Blends the display image at its own size at the shown rectangle times the sheet zoom, origin
/// (sheet units) added, no scroll.
void OnSheet(const CDrawObj& obj, const Image& display, QPainter& painter, QPoint origin,
             const CSheetView* view);
/// Draws the print image unscaled at (x + 300-dpi m_sxoffset, y + 300-dpi m_syoffset), moved by
/// `at` when it holds only the part of the object at `at` (see RenderPrintPipeline).
void ForPrint(const CDrawObj& obj, const Image& print, QPainter& painter, int x, int y, QPoint at = QPoint());

/// Copies the base geometry from m_wi through m_angle, m_photo_scale and every adjustment and
/// shadow field; not the print-sheet fields nor m_bFromProduct.
void CopyBaseFields(const CDrawObj& from, CDrawObj& to);
/// Deep copy of an image; a source without pixels leaves the target as it was.
void CopyImage(const Image& from, Image& to);

} // namespace pictureobject
