#include "objects/effectchain.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "document/pageobj.h"
#include "objects/canvas.h"
#include "objects/drawobj.h"
#include "objects/rotatepoint.h"
#include "platform/image.h"
#include "platform/imagefilters.h"

namespace {

// Values read from files are bounded before they size a kernel or a canvas.
constexpr int kMaxBlurValue = 100;
constexpr int kMaxSharpenValue = 10000;
constexpr int kMaxEdgeWidth = 1000;
constexpr int kMaxGlowRadius = 200;
constexpr int kMaxShadowDistance = 4000;
constexpr int kMaxShadowSoftness = 1000;
constexpr int kMaxDisplayShadowDistance = 1024; // client pixels
constexpr int kMaxDisplayShadowSoftness = 256;

float zoomOf(const CCanvas* view)
{
    return view ? view->m_fZoom : 1.0f;
}

// A negative blur value (-1..-100 as the adjust panel stores it) chooses a block of 2 to 22 pixels;
// values below -100 (from files) act as -100.
int blurBlockLength(int v)
{
    return 2 + -std::max(v, -kMaxBlurValue) / 5;
}

int toneChannel(int offset)
{
    return static_cast<int>(std::clamp<int64_t>(int64_t(offset) + 128, 0, 255));
}

void applyChain(const CDrawObj& o, Image& image, int smoothEdgeWidth)
{
    if (o.m_blur_sharp < 0)
        filters::BoxBlur(image, blurBlockLength(o.m_blur_sharp));
    else if (o.m_blur_sharp > 0)
        filters::Sharpen(image, std::min(o.m_blur_sharp, kMaxSharpenValue));

    if (o.m_smoothedge > 0)
        filters::SmoothEdge(image, std::clamp(smoothEdgeWidth, 1, kMaxEdgeWidth));

    if (o.m_softglow > 0)
        filters::SoftGlow(image, std::min(o.m_softglow, kMaxGlowRadius), 40, 140);

    if (o.m_flip == 1)
        filters::Flip(image);
    if (o.m_mirror == 1)
        filters::Mirror(image);

    // Contrast, brightness, gamma and the colour step map colours pixel by pixel: one pass does
    // them all, with the same results as one pass each.
    filters::ColourStepSettings colour;
    colour.contrast = o.m_contrast;
    colour.brightness = o.m_brightness;
    colour.gamma = o.m_gamma;
    const bool anyColour = o.m_r != 0 || o.m_g != 0 || o.m_b != 0;
    if (o.m_grayscale != 0 && !anyColour) {
        colour.colour = filters::ColourStepSettings::Colour::Grey;
    } else if (o.m_grayscale != 0) {
        colour.colour = filters::ColourStepSettings::Colour::Tone;
        colour.tone = qRgb(toneChannel(o.m_r), toneChannel(o.m_g), toneChannel(o.m_b));
    } else if (anyColour) {
        colour.colour = filters::ColourStepSettings::Colour::Shift;
        colour.red = o.m_r;
        colour.green = o.m_g;
        colour.blue = o.m_b;
    }
    const bool tables = o.m_contrast != 100 || o.m_brightness != 100 || o.m_gamma != 1.0;
    if (tables || colour.colour != filters::ColourStepSettings::Colour::None)
        filters::ColourSteps(image, colour);
}

// The frame rectangle becomes the bounding box of the object rectangle turned about its centre.
void rotateFrame(CDrawObj& o)
{
    const CSizedRect frame = TurnedBounds(CSizedRect{o.m_wi, o.m_hei, o.m_xoffset, o.m_yoffset}, o.m_rotate);
    o.m_sxoffset = frame.x;
    o.m_syoffset = frame.y;
    o.m_swi = frame.width;
    o.m_shei = frame.height;
}

void rotateAndShadow(CDrawObj& o, Image& image, int distance, int softness)
{
    if (o.m_rotate != 0) {
        filters::Rotate(image, o.m_rotate % 360);
        rotateFrame(o);
    }
    if (o.m_shadow_offset <= 0)
        return;
    const int d = std::min(distance, kMaxShadowDistance);
    int dx = 5, dy = 5; // any other direction: a fixed 5 pixels down-right
    switch (o.m_shadow_mask) {
    case 0:
        dx = 0;
        dy = -d;
        break;
    case 1:
        dx = -d;
        dy = -d;
        break;
    case 2:
        dx = -d;
        dy = 0;
        break;
    case 3:
        dx = -d;
        dy = d;
        break;
    case 4:
        dx = 0;
        dy = d;
        break;
    case 5:
        dx = d;
        dy = d;
        break;
    case 6:
        dx = d;
        dy = 0;
        break;
    case 7:
        dx = d;
        dy = -d;
        break;
    default:
        break;
    }
    const int s = std::clamp(softness, 2, kMaxShadowSoftness);
    const int opacity = std::clamp(o.m_shadow_alpha, 1, 100);
    const QRgb color = qRgba(std::clamp(o.m_shadow_r, 0, 255), std::clamp(o.m_shadow_g, 0, 255),
                             std::clamp(o.m_shadow_b, 0, 255), 255);
    filters::AddShadow(image, dx, dy, s, opacity, color);
}

// Whether an image of the rectangle's size can be made.
bool usableArea(const CRect& r)
{
    return r.Width() > 0 && r.Height() > 0 && int64_t(r.Width()) * r.Height() <= Image::kMaxPixels;
}

// The object and photo rectangles of the print pipeline, each length converted on its own.
void printRects(const CDrawObj& obj, CRect& object, CRect& photo)
{
    object = CRect(0, 0, ToPrintPixels(obj.m_wi), ToPrintPixels(obj.m_hei));
    object.NormalizeRect();
    const int left = SaturateInt(int64_t(ToPrintPixels(obj.m_pxoffset)) - ToPrintPixels(obj.m_xoffset));
    const int top = SaturateInt(int64_t(ToPrintPixels(obj.m_pyoffset)) - ToPrintPixels(obj.m_yoffset));
    photo = CRect::FromSize(left, top, ToPrintPixels(obj.m_pwi), ToPrintPixels(obj.m_phei));
    photo.NormalizeRect();
}

} // namespace

QSize LayStretchedPicture(Image& canvas, Image picture, const CRect& placed, int64_t wholeLimit, bool quick)
{
    if (!picture.IsValid() || picture.ColorBits() != 32 || placed.Width() <= 0 || placed.Height() <= 0)
        return QSize();
    // A smooth stretch reads every source pixel of the area each target pixel covers: its work
    // grows with the larger width times the larger height of picture and placement (a picture
    // squeezed into one row millions of pixels long reads each column's whole height per pixel).
    const int64_t work =
        int64_t(std::max(placed.Width(), picture.Width())) * std::max(placed.Height(), picture.Height());
    if (work <= wholeLimit) {
        if (!(quick ? picture.SmoothStretchQuick(placed.Width(), placed.Height())
                    : picture.SmoothStretch(placed.Width(), placed.Height())) ||
            !canvas.CombineImage(picture, placed.left, placed.top, 100))
            return QSize();
        return QSize(picture.Width(), picture.Height());
    }
    // Only the part over the canvas is drawn, through a transform: the work follows the canvas.
    const int left = std::max(placed.left, 0), top = std::max(placed.top, 0);
    const int right = std::min(placed.right, canvas.Width()),
              bottom = std::min(placed.bottom, canvas.Height());
    if (left >= right || top >= bottom)
        return QSize();
    Image part(right - left, bottom - top, 32);
    if (!part.IsValid())
        return QSize();
    {
        QPainter painter(&part.qimage());
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(
            QRectF(double(placed.left) - left, double(placed.top) - top, placed.Width(), placed.Height()),
            picture.qimage());
    }
    if (!canvas.CombineImage(part, left, top, 100))
        return QSize();
    return QSize(part.Width(), part.Height());
}

namespace {

// Steps 3 to 7 of both pipelines, given the object and photo rectangles in target pixels relative to
// the object's top-left corner. `print`: a photo rectangle beyond the image limit lays no picture;
// on the canvas a photo rectangle beyond the display limit lays the part that the object shows.
template <class Chain, class Rotate>
void runPipeline(CDrawObj& obj, const Image& source, Image& out, CRect objectRect, CRect photoRect,
                 bool print, Chain chain, Rotate rotate)
{
    out.Destroy();
    if (!usableArea(objectRect))
        return;
    const int w = objectRect.Width();
    const int h = objectRect.Height();
    Image canvas(w, h, 32);
    if (!print || usableArea(photoRect)) {
        const CRect placed = CRect::FromSize(SaturateInt(int64_t(photoRect.left) - objectRect.left),
                                             SaturateInt(int64_t(photoRect.top) - objectRect.top),
                                             photoRect.Width(), photoRect.Height());
        LayStretchedPicture(canvas, source, placed, print ? Image::kMaxPixels : kMaxDisplayPixels, false);
    }
    chain(canvas);
    out.Create(w, h, 32);
    out.CombineImage(canvas, 0, 0, std::clamp(obj.m_alpha, 0, 100));
    rotate(out);
}

// Step 1 of every pipeline: the frame rectangle starts as the object rectangle.
void frameFromObject(CDrawObj& obj)
{
    obj.m_swi = obj.m_wi;
    obj.m_shei = obj.m_hei;
    obj.m_sxoffset = obj.m_xoffset;
    obj.m_syoffset = obj.m_yoffset;
}

} // namespace

int ToPrintPixels(int value)
{
    // Values from files may be anything: beyond the int range the result saturates.
    return CCanvas::TruncToInt(static_cast<float>(value / 254.0 * 300.0));
}

double DisplayScale(const CCanvas* view, int w, int h)
{
    if (w <= 0 || h <= 0)
        return 1.0;
    double side = kMinDisplaySide;
    if (view && view->m_pPage) {
        // Of an object the canvas shows what lies on the page (the surround covers the rest) and
        // within its client area. A fixed floor instead would let an object many times its page
        // (from a file) build millions of pixels on a small canvas, each run through the filters.
        // A page without area (only a file makes one) shows nothing: the client area alone measures.
        const CPageObj& shownPage = *view->m_pPage;
        const double page = shownPage.m_wi > 0 && shownPage.m_hei > 0
                                ? std::max(shownPage.m_wi, shownPage.m_hei) * double(view->m_fZoom)
                                : 0.0;
        CRect client = view->GetClientRect();
        client.NormalizeRect();
        const double shown = std::max({2.0 * page, double(client.Width()), double(client.Height())});
        if (shown >= 1.0) // else a page without size on a canvas without area: no measure at all
            side = shown;
    }
    double f = std::min({1.0, side / w, side / h});
    const double pixels = double(w) * f * double(h) * f;
    if (pixels > double(kMaxDisplayPixels))
        f *= std::sqrt(double(kMaxDisplayPixels) / pixels);
    // A side scaled below one pixel still renders one pixel wide: the other side alone then holds
    // the pixels (an object one unit wide and two billion high would render at 2^28).
    if (double(w) * f < 1.0)
        f = std::min(f, double(kMaxDisplayPixels) / h);
    if (double(h) * f < 1.0)
        f = std::min(f, double(kMaxDisplayPixels) / w);
    return f;
}

double FitDisplayRects(CDrawObj& obj, const CCanvas* view, CRect& object, CRect& picture)
{
    const double f = DisplayScale(view, object.Width(), object.Height());
    obj.m_fDisplayScale = static_cast<float>(f);
    const int64_t dx = picture.left - int64_t(object.left);
    const int64_t dy = picture.top - int64_t(object.top);
    if (f >= 1.0) {
        picture = CRect::FromSize(SaturateInt(dx), SaturateInt(dy), picture.Width(), picture.Height());
        object = CRect(0, 0, object.Width(), object.Height());
        return 1.0;
    }
    // Rounded, so that the limited side comes out at the limit exactly.
    const auto scaled = [f](int64_t v) { return CCanvas::TruncToInt(std::round(double(v) * f)); };
    picture = CRect::FromSize(scaled(dx), scaled(dy), std::max(1, scaled(picture.Width())),
                              std::max(1, scaled(picture.Height())));
    object = CRect(0, 0, std::max(1, scaled(object.Width())), std::max(1, scaled(object.Height())));
    return f;
}

void ApplyEffectChainAtZoom(const CDrawObj& obj, Image& image, float zoom)
{
    // The edge width is zoomed in single precision and truncated.
    const int width = CCanvas::TruncToInt(static_cast<float>(obj.m_smoothedge) * zoom);
    applyChain(obj, image, std::max(1, width));
}

void ApplyEffectChain(const CDrawObj& obj, Image& image, const CCanvas* view)
{
    ApplyEffectChainAtZoom(obj, image, zoomOf(view));
}

void ApplyEffectChainForPrint(const CDrawObj& obj, Image& image)
{
    applyChain(obj, image, std::max(1, obj.m_smoothedge));
}

void ApplyRotationAndShadowAtZoom(CDrawObj& obj, Image& image, float zoom)
{
    const double z = zoom;
    const int d = CCanvas::TruncToInt(static_cast<float>(obj.m_shadow_offset * z));
    const int s = CCanvas::TruncToInt(static_cast<float>(obj.m_shadow_smooth * z));
    // On the canvas the shadow grows the display image by its distance and twice its softness: both
    // are held to what a canvas shows (the panel sets at most 100 and 32 screen pixels).
    rotateAndShadow(obj, image, std::min(d, kMaxDisplayShadowDistance),
                    std::min(s, kMaxDisplayShadowSoftness));
}

void ApplyRotationAndShadow(CDrawObj& obj, Image& image, const CCanvas* view)
{
    ApplyRotationAndShadowAtZoom(obj, image, zoomOf(view));
}

void ApplyRotationAndShadowForPrint(CDrawObj& obj, Image& image)
{
    rotateAndShadow(obj, image, obj.m_shadow_offset, obj.m_shadow_smooth);
}

void RenderDisplayPipeline(CDrawObj& obj, const Image& source, Image& display, const CCanvas* view)
{
    frameFromObject(obj);

    CRect photo =
        CRect::FromSize(SaturateInt(int64_t(obj.m_pxoffset) - obj.m_xoffset),
                        SaturateInt(int64_t(obj.m_pyoffset) - obj.m_yoffset), obj.m_pwi, obj.m_phei);
    CRect object = CRect::FromSize(0, 0, obj.m_wi, obj.m_hei);
    if (view) {
        view->PageToClient(photo);
        view->PageToClient(object);
    } else {
        photo.NormalizeRect();
        object.NormalizeRect();
    }
    const float zoom = static_cast<float>(zoomOf(view) * FitDisplayRects(obj, view, object, photo));
    runPipeline(
        obj, source, display, object, photo, false,
        [&](Image& img) { ApplyEffectChainAtZoom(obj, img, zoom); },
        [&](Image& img) { ApplyRotationAndShadowAtZoom(obj, img, zoom); });
}

void RenderSheetPipeline(CDrawObj& obj, const Image& source, Image& display, const CSheetView& view,
                         const CCanvas* zoomView)
{
    frameFromObject(obj);
    CRect photo =
        CRect::FromSize(SaturateInt(int64_t(obj.m_pxoffset) - obj.m_xoffset),
                        SaturateInt(int64_t(obj.m_pyoffset) - obj.m_yoffset), obj.m_pwi, obj.m_phei);
    CRect object = CRect::FromSize(0, 0, obj.m_wi, obj.m_hei);
    view.SheetToClient(photo);
    view.SheetToClient(object);
    obj.m_fDisplayScale = 1.0f;
    runPipeline(
        obj, source, display, object, photo, false, [&](Image& img) { ApplyEffectChain(obj, img, zoomView); },
        [&](Image& img) { ApplyRotationAndShadow(obj, img, zoomView); });
}

bool PrintPipelineUsesSource(const CDrawObj& obj)
{
    CRect object, photo;
    printRects(obj, object, photo);
    return usableArea(object) && usableArea(photo);
}

void RenderPrintPipeline(CDrawObj& obj, const Image& source, Image& print)
{
    frameFromObject(obj);

    CRect object, photo;
    printRects(obj, object, photo);
    runPipeline(
        obj, source, print, object, photo, true, [&](Image& img) { ApplyEffectChainForPrint(obj, img); },
        [&](Image& img) { ApplyRotationAndShadowForPrint(obj, img); });
}
