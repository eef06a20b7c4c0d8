#pragma once
// The adjustments every photo, seal, word-art and text object applies to its picture, the rotation
// with its recomputed frame rectangle and the drop shadow, at canvas and at print (300 dpi)
// resolution, and the two pipelines that turn a source picture into a display or print image.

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

/// Page units (0.1 mm) to 300-dpi pixels: (int)(float)(value / 254 x 300).
int ToPrintPixels(int value);
