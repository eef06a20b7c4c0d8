#pragma once
// The adjustments every photo, seal, word-art and text object applies to its picture, the rotation
// with its recomputed frame rectangle and the drop shadow, at canvas and at print (300 dpi)
// resolution, and the two pipelines that turn a source picture into a display or print image.

#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSize>

#include <functional>

#include <cstdint>

#include "platform/rect.h"

class CCanvas;
class CSheetView;
class CDrawObj;
class Image;
class QPainter;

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

/// Lays an object's source picture, stretched over `placed` (pixels of `canvas`; it may reach far
/// beyond it), onto `canvas` at full strength; `wholeLimit` as for LayStretchedPicture.
using PipelineSource = std::function<void(Image& canvas, const CRect& placed, int64_t wholeLimit)>;

/// Display pipeline: frame := object rectangle; the source smooth-stretched to the photo rectangle
/// on a transparent canvas of the object's client size; the effect chain; blended at m_alpha into
/// `display`; rotation and shadow. An object without client size (or beyond the image limit) leaves
/// `display` empty. An object whose display image would exceed what the canvas shows (see
/// DisplayScale) is rendered only around the canvas's page, when that is less than the whole
/// (obj.m_rcDisplayPart says which part), else smaller.
void RenderDisplayPipeline(CDrawObj& obj, const Image& source, Image& display, const CCanvas* view);
/// The same with a source that lays itself (see PipelineSource).
void RenderDisplayPipeline(CDrawObj& obj, const PipelineSource& source, Image& display, const CCanvas* view);
/// The display pipeline with the object's rectangles scaled by a print-sheet view; the effects and
/// the shadow keep the zoom of `zoomView` (the canvas).
void RenderSheetPipeline(CDrawObj& obj, const Image& source, Image& display, const CSheetView& view,
                         const CCanvas* zoomView);
/// Print pipeline: the same at 300 dpi, every size and position converted on its own.
void RenderPrintPipeline(CDrawObj& obj, const Image& source, Image& print);

/// The source picture laid by LayStretchedPicture.
PipelineSource StretchedSource(const Image& picture);

/// The material layers a photo frame composes with its adjusted canvas, each stretched over the
/// whole object (the grey masks with the nearest neighbour, the pictures smoothly); bottom to top:
/// the underlay, the canvas with its alpha replaced by the mask at the object's opacity, then the
/// composition's alpha replaced by the shape, the overlay on top. Layers without pixels are left
/// out; without any, the canvas alone at the opacity.
struct PipelineLayers {
    const Image* mask = nullptr;     // 8-bit grey
    const Image* underlay = nullptr; // 32 bits
    const Image* shape = nullptr;    // 8-bit grey
    const Image* overlay = nullptr;  // 32 bits
    bool quick = false;              // pictures on their way to print: SmoothStretchQuick
};
/// Composes `out` (the size of `window`) from the adjusted `canvas`, which holds the part `window`
/// of the object's `whole` canvas, with the parts of the layers that lie under it; a layer
/// stretched over more than `wholeLimit` pixels (see LayStretchedPicture) is drawn only where the
/// window shows it. False when `out` could not be made.
bool ComposeLayers(Image& out, Image& canvas, const QRect& window, QSize whole, const PipelineLayers& layers,
                   int alpha, int64_t wholeLimit);

/// The print pipeline for a page: `area` is the part of the page that is kept (300-dpi pixels,
/// relative to the page's top-left corner: the painter's device). An object whose 300-dpi picture
/// would exceed kPrintWholePixels (or the image limit) and reaches beyond the area is made only
/// where the area shows it, at full resolution, so that no size drops it. `at` receives where the
/// picture's top-left corner lies relative to the frame rectangle's (0, 0 for the whole picture).
/// False when a picture that the area shows could not be made (no memory); nothing to show is no
/// failure.
bool RenderPrintPipeline(CDrawObj& obj, const PipelineSource& source, Image& print, const QRect& area,
                         QPoint& at);
/// The same for a picture that lies at `picture` (page units, relative to the page: the photo
/// rectangle in the overload above) and is composed with material layers.
bool RenderPrintPipeline(CDrawObj& obj, const CSizedRect& picture, const PipelineSource& source,
                         const PipelineLayers& layers, Image& print, const QRect& area, QPoint& at);
/// Largest 300-dpi picture of an object made whole when only part of it lies on the page.
constexpr int64_t kPrintWholePixels = int64_t(1) << 24;
/// The part of the page a painter keeps (its device), relative to the page's top-left corner at
/// (x, y) on it: the `area` of RenderPrintPipeline. Empty without a device.
QRect PrintArea(const QPainter& painter, int x, int y);

/// Lays `picture` (32 bits), smooth-stretched over `placed` (pixels of `canvas`; it may reach far
/// beyond it), onto `canvas` at full strength. A placement whose stretch reads and writes at most
/// `wholeLimit` pixels (the larger width of picture and placement times the larger height) is
/// stretched whole (`quick`: SmoothStretchQuick); a larger one, which only a file makes, is drawn
/// only where it covers the canvas, so that the work follows the canvas, not the placement.
/// Returns the size of the stretched picture it made: the placement's, the part's over the canvas,
/// or empty when nothing was laid.
QSize LayStretchedPicture(Image& canvas, Image picture, const CRect& placed, int64_t wholeLimit, bool quick);
/// Lays `picture` (32 bits), stretched smoothly over `placed` (pixels of `canvas`, fractions
/// allowed), onto `canvas` at full strength, drawn only where it covers the canvas. Returns the
/// size of the part it drew, empty when nothing was laid.
QSize LayPicturePart(Image& canvas, const Image& picture, const QRectF& placed);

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
