#pragma once
// The adjustments every photo, seal, word-art and text object applies to its picture, the rotation
// with its recomputed frame rectangle and the drop shadow, at canvas and at print (300 dpi)
// resolution, and the two pipelines that turn a source picture into a display or print image.

#include <QSize>

#include <cstdint>

#include "platform/rect.h"

class CCanvas;
class CSheetView;
class CDrawObj;
class Image;

/// Blur or sharpen, smooth edge, soft glow, flip, mirror, contrast, brightness, gamma and colour, in
/// that order, at the canvas's zoom.
void ApplyEffectChain(const CDrawObj& obj, Image& image, const CCanvas* view);
/// The same at print resolution: the smooth edge width is taken as pixels, not zoomed.
void ApplyEffectChainForPrint(const CDrawObj& obj, Image& image);
/// Turns the image by m_rotate, sets the object's frame rectangle to the turned object rectangle's
/// bounding box, and adds the drop shadow (distance and softness zoomed).
void ApplyRotationAndShadow(CDrawObj& obj, Image& image, const CCanvas* view);
/// The same at print resolution (distance and softness as pixels).
void ApplyRotationAndShadowForPrint(CDrawObj& obj, Image& image);

/// Display pipeline: frame := object rectangle; the source smooth-stretched to the photo rectangle
/// on a transparent canvas of the object's client size; the effect chain; blended at m_alpha into
/// `display`; rotation and shadow. An object without client size (or beyond the image limit) leaves
/// `display` empty.
void RenderDisplayPipeline(CDrawObj& obj, const Image& source, Image& display, const CCanvas* view);
/// The display pipeline with the object's rectangles scaled by a print-sheet view; the effects and
/// the shadow keep the zoom of `zoomView` (the canvas).
void RenderSheetPipeline(CDrawObj& obj, const Image& source, Image& display, const CSheetView& view,
                         const CCanvas* zoomView);
/// Print pipeline: the same at 300 dpi, every size and position converted on its own.
void RenderPrintPipeline(CDrawObj& obj, const Image& source, Image& print);
/// Whether the print pipeline lays the source picture at all: its object and photo rectangles at
/// 300 dpi have area and lie within the image limit. A source made only for print is not worth
/// making otherwise.
bool PrintPipelineUsesSource(const CDrawObj& obj);

/// Lays `picture` (32 bits), smooth-stretched over `placed` (pixels of `canvas`; it may reach far
/// beyond it), onto `canvas` at full strength. A placement whose stretch reads and writes at most
/// `wholeLimit` pixels (the larger width of picture and placement times the larger height) is
/// stretched whole (`quick`: SmoothStretchQuick); a larger one, which only a file makes, is drawn
/// only where it covers the canvas, so that the work follows the canvas, not the placement.
/// Returns the size of the stretched picture it made: the placement's, the part's over the canvas,
/// or empty when nothing was laid.
QSize LayStretchedPicture(Image& canvas, Image picture, const CRect& placed, int64_t wholeLimit, bool quick);

/// Page units (0.1 mm) to 300-dpi pixels: (int)(float)(value / 254 x 300); saturates.
int ToPrintPixels(int value);

/// The factor (at most 1) by which the display image of an object w x h client pixels large is
/// rendered smaller, so that no display image exceeds what the canvas can show: a side at most
/// twice the current page's longer side on the canvas (what lies beyond the page is covered by the
/// surround) or the canvas's longer client side, whichever is larger (kMinDisplaySide without a
/// page), and never more than kMaxDisplayPixels pixels. 1 for every object of a usual size.
double DisplayScale(const CCanvas* view, int w, int h);
constexpr int kMinDisplaySide = 2048;
constexpr int64_t kMaxDisplayPixels = int64_t(1) << 25;
/// Rebases the object and picture rectangles (client pixels) onto the object's top-left corner
/// and scales both by DisplayScale; stores the factor in obj.m_fDisplayScale and returns it.
double FitDisplayRects(CDrawObj& obj, const CCanvas* view, CRect& object, CRect& picture);
/// The effect chain and the rotation and shadow at an explicit zoom (the canvas's zoom times the
/// display scale).
void ApplyEffectChainAtZoom(const CDrawObj& obj, Image& image, float zoom);
void ApplyRotationAndShadowAtZoom(CDrawObj& obj, Image& image, float zoom);
