#include "objects/effectchain.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "document/pageobj.h"
#include "objects/canvas.h"
#include "objects/drawobj.h"
#include "objects/printrendercache.h"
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

// The drop shadow's offset, softness, opacity and colour for a distance and a softness (pixels).
struct Shadow {
    int dx = 5, dy = 5; // any other direction: a fixed 5 pixels down-right
    int softness = 2;
    int opacity = 1;
    QRgb color = 0;
};

Shadow shadowOf(const CDrawObj& o, int distance, int softness)
{
    Shadow sh;
    const int d = std::min(distance, kMaxShadowDistance);
    switch (o.m_shadow_mask) {
    case 0:
        sh.dx = 0;
        sh.dy = -d;
        break;
    case 1:
        sh.dx = -d;
        sh.dy = -d;
        break;
    case 2:
        sh.dx = -d;
        sh.dy = 0;
        break;
    case 3:
        sh.dx = -d;
        sh.dy = d;
        break;
    case 4:
        sh.dx = 0;
        sh.dy = d;
        break;
    case 5:
        sh.dx = d;
        sh.dy = d;
        break;
    case 6:
        sh.dx = d;
        sh.dy = 0;
        break;
    case 7:
        sh.dx = d;
        sh.dy = -d;
        break;
    default:
        break;
    }
    sh.softness = std::clamp(softness, 2, kMaxShadowSoftness);
    sh.opacity = std::clamp(o.m_shadow_alpha, 1, 100);
    sh.color = qRgba(std::clamp(o.m_shadow_r, 0, 255), std::clamp(o.m_shadow_g, 0, 255),
                     std::clamp(o.m_shadow_b, 0, 255), 255);
    return sh;
}

void addShadow(Image& image, const Shadow& sh)
{
    filters::AddShadow(image, sh.dx, sh.dy, sh.softness, sh.opacity, sh.color);
}

void rotateAndShadow(CDrawObj& o, Image& image, int distance, int softness)
{
    if (o.m_rotate != 0) {
        filters::Rotate(image, o.m_rotate % 360);
        rotateFrame(o);
    }
    if (o.m_shadow_offset <= 0)
        return;
    addShadow(image, shadowOf(o, distance, softness));
}

// Whether an image of the rectangle's size can be made.
bool usableArea(const CRect& r)
{
    return r.Width() > 0 && r.Height() > 0 && int64_t(r.Width()) * r.Height() <= Image::kMaxPixels;
}

// The object and picture rectangles of the print pipeline, each length converted on its own.
void printRects(const CDrawObj& obj, const CSizedRect& picture, CRect& object, CRect& photo)
{
    object = CRect(0, 0, ToPrintPixels(obj.m_wi), ToPrintPixels(obj.m_hei));
    object.NormalizeRect();
    const int left = SaturateInt(int64_t(ToPrintPixels(picture.x)) - ToPrintPixels(obj.m_xoffset));
    const int top = SaturateInt(int64_t(ToPrintPixels(picture.y)) - ToPrintPixels(obj.m_yoffset));
    photo = CRect::FromSize(left, top, ToPrintPixels(picture.width), ToPrintPixels(picture.height));
    photo.NormalizeRect();
}

// A copy of `layer` resized to w x h: nearest neighbour for grey masks, smooth for pictures.
Image resizedLayer(const Image& layer, int w, int h, bool nearest, bool quick)
{
    const auto make = [&] {
        Image copy = layer;
        if (nearest)
            copy.Stretch(w, h);
        else if (quick)
            copy.SmoothStretchQuick(w, h);
        else
            copy.SmoothStretch(w, h);
        return copy;
    };
    // Photos of one page rendering that share a material and a frame size share its resizing.
    if (PrintRenderCache* cache = PrintRenderCache::Active())
        return cache->Resized(layer, w, h, nearest, make);
    return make();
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
    return LayPicturePart(canvas, picture, QRectF(placed.left, placed.top, placed.Width(), placed.Height()));
}

QSize LayPicturePart(Image& canvas, const Image& picture, const QRectF& placed)
{
    if (!picture.IsValid() || picture.ColorBits() != 32 || !(placed.width() > 0) || !(placed.height() > 0))
        return QSize();
    const auto clampTo = [](double v, int hi) { return static_cast<int>(std::clamp(v, 0.0, double(hi))); };
    const int left = clampTo(std::floor(placed.left()), canvas.Width());
    const int top = clampTo(std::floor(placed.top()), canvas.Height());
    const int right = clampTo(std::ceil(placed.right()), canvas.Width());
    const int bottom = clampTo(std::ceil(placed.bottom()), canvas.Height());
    if (left >= right || top >= bottom)
        return QSize();
    Image part(right - left, bottom - top, 32);
    if (!part.IsValid())
        return QSize();
    {
        QPainter painter(&part.qimage());
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QRectF(placed.left() - left, placed.top() - top, placed.width(), placed.height()),
                          picture.qimage());
    }
    if (!canvas.CombineImage(part, left, top, 100))
        return QSize();
    return QSize(part.Width(), part.Height());
}

bool ComposeLayers(Image& out, Image& canvas, const QRect& window, QSize whole, const PipelineLayers& layers,
                   int alpha, int64_t wholeLimit)
{
    const bool all = window == QRect(QPoint(), whole);
    const int w = whole.width(), h = whole.height();
    const auto holds = [](const Image* layer) { return layer && layer->IsValid(); };
    // The grey masks as the nearest neighbour picks them over the whole, for the window only.
    const auto grey = [&](const Image& layer) {
        return all ? resizedLayer(layer, w, h, true, layers.quick)
                   : filters::StretchPart(layer, whole, window);
    };
    const auto lay = [&](const Image& layer) {
        if (all)
            out.CombineImage(resizedLayer(layer, w, h, false, layers.quick), 0, 0, 100);
        else
            LayStretchedPicture(out, layer, CRect::FromSize(-window.x(), -window.y(), w, h), wholeLimit,
                                layers.quick);
    };
    // The mask replaces the alpha after the chain, so it also decides over the chain's soft edge.
    if (holds(layers.mask))
        canvas.AlphaFromGrayImage(grey(*layers.mask));
    if (!out.Create(window.width(), window.height(), 32))
        return false;
    if (holds(layers.underlay))
        lay(*layers.underlay);
    out.CombineImage(canvas, 0, 0, std::clamp(alpha, 0, 100));
    if (holds(layers.shape))
        out.AlphaFromGrayImage(grey(*layers.shape));
    if (holds(layers.overlay))
        lay(*layers.overlay);
    return true;
}

namespace {

// Steps 3 to 7 of both pipelines, given the object and photo rectangles in target pixels relative to
// the object's top-left corner. A photo rectangle beyond the display (on the canvas) or the image
// limit (in print) lays the part that the object shows. False when an object with area could not
// be made.
template <class Chain, class Rotate>
bool runPipeline(CDrawObj& obj, const PipelineSource& source, const PipelineLayers& layers, Image& out,
                 CRect objectRect, CRect photoRect, bool print, Chain chain, Rotate rotate)
{
    out.Destroy();
    if (objectRect.Width() <= 0 || objectRect.Height() <= 0)
        return true;
    if (!usableArea(objectRect))
        return false;
    const int w = objectRect.Width();
    const int h = objectRect.Height();
    Image canvas(w, h, 32);
    if (!canvas.IsValid())
        return false;
    const CRect placed = CRect::FromSize(SaturateInt(int64_t(photoRect.left) - objectRect.left),
                                         SaturateInt(int64_t(photoRect.top) - objectRect.top),
                                         photoRect.Width(), photoRect.Height());
    const int64_t limit = print ? Image::kMaxPixels : kMaxDisplayPixels;
    source(canvas, placed, limit);
    chain(canvas);
    if (!ComposeLayers(out, canvas, QRect(0, 0, w, h), QSize(w, h), layers, obj.m_alpha, limit))
        return false;
    rotate(out);
    return true;
}

// Step 1 of every pipeline: the frame rectangle starts as the object rectangle.
void frameFromObject(CDrawObj& obj)
{
    obj.m_swi = obj.m_wi;
    obj.m_shei = obj.m_hei;
    obj.m_sxoffset = obj.m_xoffset;
    obj.m_syoffset = obj.m_yoffset;
}

// A rectangle in 64 bits (right and bottom exclusive): the sizes of objects far larger than their
// page, with the margins and shadows around them, must not overflow.
struct Span {
    int64_t l = 0, t = 0, r = 0, b = 0;

    bool empty() const { return r <= l || b <= t; }
    bool operator==(const Span&) const = default;
    Span meet(const Span& o) const
    {
        return {std::max(l, o.l), std::max(t, o.t), std::min(r, o.r), std::min(b, o.b)};
    }
    Span join(const Span& o) const
    {
        return {std::min(l, o.l), std::min(t, o.t), std::max(r, o.r), std::max(b, o.b)};
    }
    Span grown(int64_t m) const { return {l - m, t - m, r + m, b + m}; }
    Span moved(int64_t dx, int64_t dy) const { return {l + dx, t + dy, r + dx, b + dy}; }
    // Only for spans within a picture, whose edges are ints.
    QRect rect() const { return QRect(int(l), int(t), int(r - l), int(b - t)); }
};

// How far the effect chain reads around a pixel, with the soft edge `edgeWidth` pixels wide:
// pixels farther off than this from the part of a picture that is kept change nothing in it.
int64_t chainReach(const CDrawObj& o, int edgeWidth)
{
    int64_t reach = 0;
    if (o.m_blur_sharp < 0)
        reach += blurBlockLength(o.m_blur_sharp);
    else if (o.m_blur_sharp > 0)
        reach += 1;
    if (o.m_smoothedge > 0)
        reach += std::clamp(edgeWidth, 1, kMaxEdgeWidth) + 2;
    // The soft glow's Gaussian runs three box passes that reach about one and a half radii.
    if (o.m_softglow > 0)
        reach += 2 * int64_t(std::max(std::min(o.m_softglow, kMaxGlowRadius), 2)) + 4;
    return reach;
}

int turnOf(const CDrawObj& o)
{
    return (o.m_rotate % 360 + 360) % 360;
}

// What a pipeline's steps do to the geometry of an object's picture.
struct PartLayout {
    int64_t w = 0, h = 0; // the object's canvas
    int turn = 0;         // degrees, 0..359
    bool shadowed = false;
    Shadow shadow;
    int64_t reach = 0; // of the effect chain
    bool flip = false, mirror = false;

    // The turned picture's size and the result's (the turned picture and its shadow), with the
    // turned picture's place in the result; false when a side is beyond int.
    bool result(int64_t& rw, int64_t& rh, int64_t& sw, int64_t& sh, int64_t& px, int64_t& py) const
    {
        const QSize turned = filters::TurnedSize(QSize(int(w), int(h)), turn);
        if (turned.isEmpty())
            return false;
        rw = turned.width();
        rh = turned.height();
        px = py = 0;
        sw = rw;
        sh = rh;
        if (shadowed) {
            const int64_t left = std::min<int64_t>(0, int64_t(shadow.dx) - shadow.softness);
            const int64_t top = std::min<int64_t>(0, int64_t(shadow.dy) - shadow.softness);
            px = -left;
            py = -top;
            sw = std::max<int64_t>(rw, shadow.dx + rw + shadow.softness) - left;
            sh = std::max<int64_t>(rh, shadow.dy + rh + shadow.softness) - top;
        }
        return true;
    }
};

PartLayout printSpec(const CDrawObj& o, const CRect& object)
{
    PartLayout layout;
    layout.w = object.Width();
    layout.h = object.Height();
    layout.turn = turnOf(o);
    layout.shadowed = o.m_shadow_offset > 0;
    if (layout.shadowed)
        layout.shadow = shadowOf(o, o.m_shadow_offset, o.m_shadow_smooth);
    layout.reach = chainReach(o, o.m_smoothedge);
    layout.flip = o.m_flip == 1;
    layout.mirror = o.m_mirror == 1;
    return layout;
}

// The same at a canvas zoom, as ApplyEffectChainAtZoom and ApplyRotationAndShadowAtZoom zoom.
PartLayout displaySpec(const CDrawObj& o, const CRect& object, float zoom)
{
    PartLayout layout = printSpec(o, object);
    if (layout.shadowed) {
        const double z = zoom;
        const int d = CCanvas::TruncToInt(static_cast<float>(o.m_shadow_offset * z));
        const int s = CCanvas::TruncToInt(static_cast<float>(o.m_shadow_smooth * z));
        layout.shadow =
            shadowOf(o, std::min(d, kMaxDisplayShadowDistance), std::min(s, kMaxDisplayShadowSoftness));
    }
    layout.reach = chainReach(o, CCanvas::TruncToInt(static_cast<float>(o.m_smoothedge) * zoom));
    return layout;
}

// What of an object's picture is made: all of it, nothing (none of it is wanted), or a part, with
// the spans of each step of the pipeline that the wanted part needs.
struct PipelinePart {
    enum Kind { Whole, Part, Nothing } kind = Whole;
    Span canvas;   // what of the canvas is laid and adjusted, before flip and mirror
    Span adjusted; // the same pixels after flip and mirror
    Span turned;   // what of the turned picture is made
};

// The part of the picture that `wanted` (pixels of the result) needs.
PipelinePart planPart(const PartLayout& layout, const Span& wanted)
{
    PipelinePart part;
    int64_t rw = 0, rh = 0, sw = 0, sh = 0, px = 0, py = 0;
    if (layout.w <= 0 || layout.h <= 0 || !layout.result(rw, rh, sw, sh, px, py))
        return part;
    const int64_t w = layout.w, h = layout.h;
    const Span full{0, 0, sw, sh};
    const Span shown = wanted.meet(full);
    if (shown.empty()) {
        part.kind = PipelinePart::Nothing;
        return part;
    }
    if (shown == full)
        return part;

    // The turned picture under what is shown, with the shadow's source beside it.
    Span need = shown.moved(-px, -py);
    if (layout.shadowed)
        need = need.join(need.moved(-layout.shadow.dx, -layout.shadow.dy)).grown(layout.shadow.softness + 2);
    need = need.meet(Span{0, 0, rw, rh});

    // The adjusted canvas under that: quarter turns move whole pixels, other angles sample around
    // the turned-back position.
    Span adj;
    switch (layout.turn) {
    case 0:
        adj = need;
        break;
    case 90:
        adj = {need.t, h - need.r, need.b, h - need.l};
        break;
    case 180:
        adj = {w - need.r, h - need.b, w - need.l, h - need.t};
        break;
    case 270:
        adj = {w - need.b, need.l, w - need.t, need.r};
        break;
    default: {
        const double radians = layout.turn * M_PI / 180;
        const double cs = std::cos(radians), sn = std::sin(radians);
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        for (const int64_t nx : {need.l, need.r - 1})
            for (const int64_t ny : {need.t, need.b - 1}) {
                const double u = nx + 0.5 - rw / 2.0, v = ny + 0.5 - rh / 2.0;
                const double sx = u * cs + v * sn + w / 2.0 - 0.5, sy = -u * sn + v * cs + h / 2.0 - 0.5;
                x0 = std::min(x0, sx), x1 = std::max(x1, sx), y0 = std::min(y0, sy), y1 = std::max(y1, sy);
            }
        adj = {int64_t(std::floor(x0)) - 2, int64_t(std::floor(y0)) - 2, int64_t(std::floor(x1)) + 3,
               int64_t(std::floor(y1)) + 3};
        break;
    }
    }
    const Span canvas{0, 0, w, h};
    adj = adj.meet(canvas);
    if (need.empty() || adj.empty()) {
        part.kind = PipelinePart::Nothing;
        return part;
    }
    // Flip and mirror come after the filters that read around a pixel.
    const auto unflip = [&](Span s) {
        if (layout.flip)
            s = {s.l, h - s.b, s.r, h - s.t};
        if (layout.mirror)
            s = {w - s.r, s.t, w - s.l, s.b};
        return s;
    };
    part.kind = PipelinePart::Part;
    part.canvas = unflip(adj).grown(layout.reach).meet(canvas);
    part.adjusted = unflip(part.canvas);
    part.turned = need;
    return part;
}

// A pipeline for the part of an object that is wanted: the source laid over that part of the
// canvas, the effect chain, the opacity, the turn of that part into the part of the turned picture
// needed, and the shadow. `at`: where the result lies in the whole result. False when it could not
// be made.
template <class Chain>
bool runPart(CDrawObj& obj, const PipelineSource& source, const PipelineLayers& layers, Image& out,
             const CRect& object, const CRect& photo, const PartLayout& layout, const PipelinePart& part,
             int64_t wholeLimit, Chain chain, QPoint& at)
{
    out.Destroy();
    const QRect k = part.canvas.rect();
    Image canvas(k.width(), k.height(), 32);
    if (!canvas.IsValid())
        return false;
    const CRect placed =
        CRect::FromSize(SaturateInt(int64_t(photo.left) - object.left - k.x()),
                        SaturateInt(int64_t(photo.top) - object.top - k.y()), photo.Width(), photo.Height());
    source(canvas, placed, wholeLimit);
    chain(canvas);
    // After flip and mirror the canvas holds the adjusted part, which the layers lie under.
    if (!ComposeLayers(out, canvas, part.adjusted.rect(), QSize(int(layout.w), int(layout.h)), layers,
                       obj.m_alpha, wholeLimit))
        return false;
    canvas.Destroy();
    QPoint offset = part.adjusted.rect().topLeft();
    if (obj.m_rotate != 0) {
        if (layout.turn != 0) {
            if (!filters::RotatePart(out, layout.turn, QSize(int(layout.w), int(layout.h)), offset,
                                     part.turned.rect())) {
                out.Destroy();
                return false;
            }
            offset = part.turned.rect().topLeft();
        }
        rotateFrame(obj);
    }
    // The shadow grows the picture on the left and top by what it grows the whole: the part keeps
    // its place in the whole result.
    if (layout.shadowed && !filters::AddShadow(out, layout.shadow.dx, layout.shadow.dy, layout.shadow.softness,
                                             layout.shadow.opacity, layout.shadow.color)) {
        out.Destroy();
        return false;
    }
    at = offset;
    return true;
}

// The frame's top-left corner (page units) as the pipeline's turn sets it: where the result is drawn.
QPoint frameCorner(const CDrawObj& obj)
{
    CSizedRect frame{obj.m_wi, obj.m_hei, obj.m_xoffset, obj.m_yoffset};
    if (obj.m_rotate != 0)
        frame = TurnedBounds(frame, obj.m_rotate);
    return QPoint(frame.x, frame.y);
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

namespace {

// Rebases the object and picture rectangles onto the object's top-left corner and scales both by f.
void rebaseScaled(double f, CRect& object, CRect& picture)
{
    const int64_t dx = picture.left - int64_t(object.left);
    const int64_t dy = picture.top - int64_t(object.top);
    if (f >= 1.0) {
        picture = CRect::FromSize(SaturateInt(dx), SaturateInt(dy), picture.Width(), picture.Height());
        object = CRect(0, 0, object.Width(), object.Height());
        return;
    }
    // Rounded, so that the limited side comes out at the limit exactly.
    const auto scaled = [f](int64_t v) { return CCanvas::TruncToInt(std::round(double(v) * f)); };
    picture = CRect::FromSize(scaled(dx), scaled(dy), std::max(1, scaled(picture.Width())),
                              std::max(1, scaled(picture.Height())));
    object = CRect(0, 0, std::max(1, scaled(object.Width())), std::max(1, scaled(object.Height())));
}

// On a canvas showing a page, an object so much larger than the page that its whole display image
// would be rendered smaller (DisplayScale below 1) is rendered, at the resolution the canvas shows,
// only where the page and half a page around it lie (so that a drag shows some of what comes onto
// the page); a move renders it again. `object` and `photo` are in client pixels. False when the
// whole is rendered instead.
bool renderDisplayPart(CDrawObj& obj, const PipelineSource& source, Image& display, const CCanvas* view,
                       CRect object, CRect photo)
{
    if (!view || !view->m_pPage || !(view->m_fZoom > 0.0f))
        return false;
    const CPageObj& page = *view->m_pPage;
    if (page.m_wi <= 0 || page.m_hei <= 0 || object.Width() <= 0 || object.Height() <= 0 ||
        DisplayScale(view, object.Width(), object.Height()) >= 1.0)
        return false;
    // The wanted area in client pixels relative to the frame's top-left corner, where the display
    // image is drawn from.
    const double zoom = view->m_fZoom;
    const QPoint corner = frameCorner(obj);
    const double left = (-page.m_wi / 2.0 - corner.x()) * zoom, top = (-page.m_hei / 2.0 - corner.y()) * zoom;
    const double right = (page.m_wi * 1.5 - corner.x()) * zoom,
                 bottom = (page.m_hei * 1.5 - corner.y()) * zoom;
    const double f = DisplayScale(view, CCanvas::TruncToInt(right - left), CCanvas::TruncToInt(bottom - top));
    const auto edge = [](double v) { return static_cast<int64_t>(std::clamp(v, -4e18, 4e18)); };
    const Span wanted{edge(std::floor(left * f)), edge(std::floor(top * f)), edge(std::ceil(right * f)),
                      edge(std::ceil(bottom * f))};
    rebaseScaled(f, object, photo);
    const float z = static_cast<float>(zoom * f);
    const PartLayout layout = displaySpec(obj, object, z);
    const PipelinePart part = planPart(layout, wanted);
    if (part.kind == PipelinePart::Whole)
        return false;
    obj.m_fDisplayScale = static_cast<float>(f);
    display.Destroy();
    // What the display image covers, in page units relative to the frame's corner; a part with
    // nothing to show still marks the image as a part, to be rendered again after a move.
    const double unit = zoom * f;
    obj.m_rcDisplayPart =
        QRectF(wanted.l / unit, wanted.t / unit, (wanted.r - wanted.l) / unit, (wanted.b - wanted.t) / unit);
    if (part.kind == PipelinePart::Nothing) {
        if (obj.m_rotate != 0)
            rotateFrame(obj);
        return true;
    }
    QPoint at;
    if (runPart(
            obj, source, PipelineLayers(), display, object, photo, layout, part, kMaxDisplayPixels,
            [&](Image& img) { ApplyEffectChainAtZoom(obj, img, z); }, at) &&
        display.IsValid())
        obj.m_rcDisplayPart =
            QRectF(at.x() / unit, at.y() / unit, display.Width() / unit, display.Height() / unit);
    return true;
}

} // namespace

double FitDisplayRects(CDrawObj& obj, const CCanvas* view, CRect& object, CRect& picture)
{
    const double f = DisplayScale(view, object.Width(), object.Height());
    obj.m_fDisplayScale = static_cast<float>(std::min(f, 1.0));
    rebaseScaled(f, object, picture);
    return std::min(f, 1.0);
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
    RenderDisplayPipeline(obj, StretchedSource(source), display, view);
}

void RenderDisplayPipeline(CDrawObj& obj, const PipelineSource& source, Image& display, const CCanvas* view)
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
    obj.m_rcDisplayPart = QRectF();
    if (renderDisplayPart(obj, source, display, view, object, photo))
        return;
    const float zoom = static_cast<float>(zoomOf(view) * FitDisplayRects(obj, view, object, photo));
    runPipeline(
        obj, source, PipelineLayers(), display, object, photo, false,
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
    obj.m_rcDisplayPart = QRectF();
    runPipeline(
        obj, StretchedSource(source), PipelineLayers(), display, object, photo, false,
        [&](Image& img) { ApplyEffectChain(obj, img, zoomView); },
        [&](Image& img) { ApplyRotationAndShadow(obj, img, zoomView); });
}

PipelineSource StretchedSource(const Image& picture)
{
    return [&picture](Image& canvas, const CRect& placed, int64_t wholeLimit) {
        LayStretchedPicture(canvas, picture, placed, wholeLimit, false);
    };
}

void RenderPrintPipeline(CDrawObj& obj, const Image& source, Image& print)
{
    QPoint at;
    RenderPrintPipeline(obj, StretchedSource(source), print, QRect(), at);
}

QRect PrintArea(const QPainter& painter, int x, int y)
{
    const QPaintDevice* device = painter.device();
    if (!device)
        return QRect();
    return QRect(-x, -y, device->width(), device->height());
}

bool RenderPrintPipeline(CDrawObj& obj, const PipelineSource& source, Image& print, const QRect& area,
                         QPoint& at)
{
    return RenderPrintPipeline(obj, CSizedRect{obj.m_pwi, obj.m_phei, obj.m_pxoffset, obj.m_pyoffset}, source,
                               PipelineLayers(), print, area, at);
}

bool RenderPrintPipeline(CDrawObj& obj, const CSizedRect& picture, const PipelineSource& source,
                         const PipelineLayers& layers, Image& print, const QRect& area, QPoint& at)
{
    frameFromObject(obj);
    at = QPoint();
    CRect object, photo;
    printRects(obj, picture, object, photo);
    const PartLayout layout = printSpec(obj, object);
    int64_t rw = 0, rh = 0, sw = 0, sh = 0, px = 0, py = 0;
    // Only a picture larger than a page is worth making in part.
    const bool large =
        layout.w > 0 && layout.h > 0 && layout.result(rw, rh, sw, sh, px, py) &&
        (layout.w * layout.h > kPrintWholePixels || rw * rh > Image::kMaxPixels || sw * sh > Image::kMaxPixels);
    if (large && !area.isEmpty()) {
        const QPoint corner = frameCorner(obj);
        const int64_t fx = ToPrintPixels(corner.x()), fy = ToPrintPixels(corner.y());
        const Span wanted{area.left() - fx, area.top() - fy, area.left() + int64_t(area.width()) - fx,
                          area.top() + int64_t(area.height()) - fy};
        const PipelinePart part = planPart(layout, wanted);
        if (part.kind == PipelinePart::Nothing) {
            // Nothing of the object lies on the page; the frame is set as the whole would set it.
            print.Destroy();
            if (obj.m_rotate != 0)
                rotateFrame(obj);
            return true;
        }
        if (part.kind == PipelinePart::Part)
            return runPart(
                obj, source, layers, print, object, photo, layout, part, kPrintWholePixels,
                [&](Image& img) { ApplyEffectChainForPrint(obj, img); }, at);
    }
    return runPipeline(
        obj, source, layers, print, object, photo, true,
        [&](Image& img) { ApplyEffectChainForPrint(obj, img); },
        [&](Image& img) { ApplyRotationAndShadowForPrint(obj, img); });
}
