/*
 * Draws a picture object's already rendered image in four places and copies base state between
 * objects. OnView and OnSheet blend the display image at its own pixel size at a zoomed position,
 * Scaled stretches it into the zoomed thumbnail rectangle, and ForPrint draws the 300-dpi print
 * image unscaled. Positions come from 64-bit sums or doubles and are saturated into int, so
 * far-off objects clamp instead of overflowing. Every drawer returns without painting when its
 * image has no pixels.
 */
#include "objects/pictureobject.h"

#include <QPainter>

#include <cmath>

#include "app/talvorapp.h"
#include "objects/canvas.h"
#include "objects/drawobj.h"
#include "objects/effectchain.h"
#include "platform/image.h"

namespace pictureobject {

namespace {

// (int)(float)(a x b - c): evaluated in double, rounded to single precision, truncated; values
// from files beyond the int range saturate.
int scaledPos(double zoom, int64_t value, int minus = 0)
{
    // For example, zoom 0.5, value 300 and minus 20 give 0.5 x 300 - 20 = 130.
    return CCanvas::TruncToInt(static_cast<float>(zoom * static_cast<double>(value) - minus));
}

} // namespace

void OnView(const CDrawObj& obj, const Image& display, QPainter& painter, int x0, int y0,
            const CCanvas* canvas)
{
    // A null canvas or a display image without pixels draws nothing.
    if (!canvas || !display.IsValid())
        return;
    const double zoom = canvas->m_fZoom;
    // Page origin and object offset are summed in 64 bits before zooming; the scroll is subtracted
    // after it, in screen pixels.
    int64_t x = scaledPos(zoom, int64_t(x0) + obj.m_sxoffset, canvas->m_nScrollX);
    int64_t y = scaledPos(zoom, int64_t(y0) + obj.m_syoffset, canvas->m_nScrollY);
    if (obj.DisplaysPart()) {
        // The part's origin is zoomed and rounded to nearest, not truncated as the position above
        // is.
        x += std::llround(obj.m_rcDisplayPart.x() * zoom);
        y += std::llround(obj.m_rcDisplayPart.y() * zoom);
    }
    // The size is not multiplied by the zoom; only an inverse display scale below 1 enlarges it.
    const QSize size = DisplaySizeOnView(obj, display);
    display.AlphaBlendOn(painter, ClampedQRect(x, y, size.width(), size.height()), 100);
}

QSize DisplaySizeOnView(const CDrawObj& obj, const Image& display)
{
    const float f = obj.m_fDisplayScale;
    // Scales of 1 or more, zero, negatives and NaN all fail this test and give the image's own
    // size; a 400 x 300 image at f = 0.5 covers 800 x 600.
    if (!(f < 1.0f) || !(f > 0.0f))
        return QSize(display.Width(), display.Height());
    return QSize(CCanvas::TruncToInt(display.Width() / double(f)),
                 CCanvas::TruncToInt(display.Height() / double(f)));
}

void Scaled(const CDrawObj& obj, const Image& display, QPainter& painter, int x, int y)
{
    if (!display.IsValid())
        return;
    const double z = ThumbnailZoom();
    // Offsets and the shown size m_swi x m_shei are each scaled and truncated on their own.
    QRect target =
        ClampedQRect(int64_t(x) + scaledPos(z, obj.m_sxoffset), int64_t(y) + scaledPos(z, obj.m_syoffset),
                     scaledPos(z, obj.m_swi), scaledPos(z, obj.m_shei));
    // For a part, offset and part origin are summed before scaling, so each coordinate is
    // truncated once.
    if (obj.DisplaysPart()) {
        const QRectF& part = obj.m_rcDisplayPart;
        const auto at = [z](double v) { return CCanvas::TruncToInt(static_cast<float>(z * v)); };
        target =
            ClampedQRect(int64_t(x) + at(obj.m_sxoffset + part.x()),
                         int64_t(y) + at(obj.m_syoffset + part.y()), at(part.width()), at(part.height()));
    }
    display.AlphaBlendOn(painter, target, 100);
}

void OnSheet(const CDrawObj& obj, const Image& display, QPainter& painter, QPoint origin,
             const CSheetView* view)
{
    if (!view || !display.IsValid())
        return;
    const double zoom = view->m_fZoom;
    // No scroll is subtracted here, unlike OnView.
    const int x = scaledPos(zoom, int64_t(origin.x()) + obj.m_sxoffset);
    const int y = scaledPos(zoom, int64_t(origin.y()) + obj.m_syoffset);
    display.AlphaBlendOn(painter, ClampedQRect(x, y, display.Width(), display.Height()), 100);
}

void ForPrint(const CDrawObj& obj, const Image& print, QPainter& painter, int x, int y, QPoint at)
{
    if (!print.IsValid())
        return;
    // Only the offsets are converted to print pixels; `at` moves the image when it holds just a
    // part.
    painter.drawImage(QPoint(SaturateInt(int64_t(x) + ToPrintPixels(obj.m_sxoffset) + at.x()),
                             SaturateInt(int64_t(y) + ToPrintPixels(obj.m_syoffset) + at.y())),
                      print.qimage());
}

void CopyBaseFields(const CDrawObj& f, CDrawObj& t)
{
    // A plain field copy; anything not listed, images included, stays as the target had it.
    t.m_wi = f.m_wi;
    t.m_hei = f.m_hei;
    t.m_xoffset = f.m_xoffset;
    t.m_yoffset = f.m_yoffset;
    t.m_swi = f.m_swi;
    t.m_shei = f.m_shei;
    t.m_sxoffset = f.m_sxoffset;
    t.m_syoffset = f.m_syoffset;
    t.m_pwi = f.m_pwi;
    t.m_phei = f.m_phei;
    t.m_pxoffset = f.m_pxoffset;
    t.m_pyoffset = f.m_pyoffset;
    t.m_rwi = f.m_rwi;
    t.m_rhei = f.m_rhei;
    t.m_rxoffset = f.m_rxoffset;
    t.m_ryoffset = f.m_ryoffset;
    t.m_lock = f.m_lock;
    t.m_locktop = f.m_locktop;
    t.m_visible = f.m_visible;
    t.m_angle = f.m_angle;
    t.m_photo_scale = f.m_photo_scale;
    t.m_blur_sharp = f.m_blur_sharp;
    t.m_smoothedge = f.m_smoothedge;
    t.m_alpha = f.m_alpha;
    t.m_softglow = f.m_softglow;
    t.m_rotate = f.m_rotate;
    t.m_flip = f.m_flip;
    t.m_mirror = f.m_mirror;
    t.m_brightness = f.m_brightness;
    t.m_contrast = f.m_contrast;
    t.m_gamma = f.m_gamma;
    t.m_r = f.m_r;
    t.m_g = f.m_g;
    t.m_b = f.m_b;
    t.m_grayscale = f.m_grayscale;
    t.m_saturation = f.m_saturation;
    t.m_shadow_alpha = f.m_shadow_alpha;
    t.m_shadow_smooth = f.m_shadow_smooth;
    t.m_shadow_r = f.m_shadow_r;
    t.m_shadow_g = f.m_shadow_g;
    t.m_shadow_b = f.m_shadow_b;
    t.m_shadow_offset = f.m_shadow_offset;
    t.m_shadow_mask = f.m_shadow_mask;
    t.m_fDisplayScale = f.m_fDisplayScale;
    t.m_rcDisplayPart = f.m_rcDisplayPart;
}

void CopyImage(const Image& from, Image& to)
{
    // An empty source is skipped, so a target keeps pixels it already has.
    if (from.IsValid())
        to = from;
}

} // namespace pictureobject
