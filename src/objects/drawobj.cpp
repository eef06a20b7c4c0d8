/*
 * Implements the base drawing object: its descriptor serialisation, default adjustments, first
 * placement of a picture, and the eight selection handles. The object, shown and picture
 * rectangles are separate fields that placement and handle dragging update together. Handle
 * positions come from the shown rectangle plus the page origin. Hit testing converts both the
 * point and each handle to client pixels, so the hit square keeps its size at any zoom.
 * MoveHandleTo and GetHandleDragRect share applyHandle, so the dragged outline matches the final
 * resize.
 */
#include "objects/drawobj.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "document/pageobj.h"
#include "objects/canvas.h"
#include "objects/drawphotoobj.h"
#include "platform/archive.h"
#include "platform/descriptor.h"

IMPLEMENT_SERIAL(CDrawObj, CObject)

namespace {

// Page units to client pixels: scale by zoom, then subtract the scroll. For example, v=100, zoom
// 0.5 and scroll 10 give 40.
int toPixel(int v, float zoom, int scroll)
{
    return CCanvas::TruncToInt(static_cast<float>(v) * zoom - static_cast<float>(scroll));
}

} // namespace

// Subclasses call this first and then append their own descriptor, so every object body starts
// with "DrawObj".
void CDrawObj::Serialize(Archive& ar)
{
    SerializeDrawObj(ar);
}

// Fields are keyed by name, so the reader finds each one whatever the order it was written in.
// Fields absent from the file take the defaults given below, which equal the member initialisers
// and SetDefaultAdjustments.
void CDrawObj::SerializeDrawObj(Archive& ar)
{
    const QString root = QStringLiteral("DrawObj");
    if (ar.IsStoring()) {
        DescriptorWriter w(root);
        w.Add("m_wi", m_wi);
        w.Add("m_hei", m_hei);
        w.Add("m_xoffset", m_xoffset);
        w.Add("m_yoffset", m_yoffset);
        w.Add("m_swi", m_swi);
        w.Add("m_shei", m_shei);
        w.Add("m_sxoffset", m_sxoffset);
        w.Add("m_syoffset", m_syoffset);
        w.Add("m_pwi", m_pwi);
        w.Add("m_phei", m_phei);
        w.Add("m_pxoffset", m_pxoffset);
        w.Add("m_pyoffset", m_pyoffset);
        // The float is stored as a double and narrowed back to float on reading.
        w.Add("m_photo_scale", static_cast<double>(m_photo_scale));
        w.Add("m_lock", m_lock);
        w.Add("m_visible", m_visible);
        w.Add("m_angle", m_angle);
        w.Add("m_locktop", m_locktop);
        w.Add("m_blur_sharp", m_blur_sharp);
        w.Add("m_smoothedge", m_smoothedge);
        w.Add("m_alpha", m_alpha);
        w.Add("m_softglow", m_softglow);
        w.Add("m_rotate", m_rotate);
        w.Add("m_flip", m_flip);
        w.Add("m_mirror", m_mirror);
        w.Add("m_brightness", m_brightness);
        w.Add("m_contrast", m_contrast);
        w.Add("m_gamma", m_gamma);
        w.Add("m_r", m_r);
        w.Add("m_g", m_g);
        w.Add("m_b", m_b);
        w.Add("m_grayscale", m_grayscale);
        w.Add("m_saturation", m_saturation);
        w.Add("m_shadow_alpha", m_shadow_alpha);
        w.Add("m_shadow_smooth", m_shadow_smooth);
        w.Add("m_shadow_r", m_shadow_r);
        w.Add("m_shadow_g", m_shadow_g);
        w.Add("m_shadow_b", m_shadow_b);
        w.Add("m_shadow_offset", m_shadow_offset);
        w.Add("m_shadow_mask", m_shadow_mask);
        w.Write(ar);
        return;
    }
    DescriptorReader r;
    if (!r.Read(ar, root))
        return; // the object keeps its values
    // The rotated rectangle, the display scale and part, and the sheet fields are never written,
    // so a read leaves them untouched.
    m_wi = r.Int("m_wi", 0);
    m_hei = r.Int("m_hei", 0);
    m_xoffset = r.Int("m_xoffset", 0);
    m_yoffset = r.Int("m_yoffset", 0);
    m_swi = r.Int("m_swi", 0);
    m_shei = r.Int("m_shei", 0);
    m_sxoffset = r.Int("m_sxoffset", 0);
    m_syoffset = r.Int("m_syoffset", 0);
    m_pwi = r.Int("m_pwi", 0);
    m_phei = r.Int("m_phei", 0);
    m_pxoffset = r.Int("m_pxoffset", 0);
    m_pyoffset = r.Int("m_pyoffset", 0);
    m_photo_scale = static_cast<float>(r.Double("m_photo_scale", 1.0));
    m_lock = r.Int("m_lock", 0);
    m_visible = r.Int("m_visible", 1);
    m_angle = r.Int("m_angle", 0);
    m_locktop = r.Int("m_locktop", 0);
    m_blur_sharp = r.Int("m_blur_sharp", 0);
    m_smoothedge = r.Int("m_smoothedge", 0);
    m_alpha = r.Int("m_alpha", 100);
    m_softglow = r.Int("m_softglow", 0);
    m_rotate = r.Int("m_rotate", 0);
    m_flip = r.Int("m_flip", 0);
    m_mirror = r.Int("m_mirror", 0);
    m_brightness = r.Int("m_brightness", 100);
    m_contrast = r.Int("m_contrast", 100);
    m_gamma = r.Double("m_gamma", 1.0);
    m_r = r.Int("m_r", 0);
    m_g = r.Int("m_g", 0);
    m_b = r.Int("m_b", 0);
    m_grayscale = r.Int("m_grayscale", 0);
    m_saturation = r.Int("m_saturation", 100);
    m_shadow_alpha = r.Int("m_shadow_alpha", 75);
    m_shadow_smooth = r.Int("m_shadow_smooth", 10);
    m_shadow_r = r.Int("m_shadow_r", 102);
    m_shadow_g = r.Int("m_shadow_g", 102);
    m_shadow_b = r.Int("m_shadow_b", 102);
    m_shadow_offset = r.Int("m_shadow_offset", 0);
    m_shadow_mask = r.Int("m_shadow_mask", 5);
}

bool CDrawObj::IsPhotoObject() const
{
    // A runtime-class check, so classes derived from CDrawPhotoObj also count as photos.
    return IsKindOf(RUNTIME_CLASS(CDrawPhotoObj));
}

// Base versions are no-ops, so objects without images can be drawn and freed through the same
// calls.
void CDrawObj::RenderForView(CSheetView*) {}
void CDrawObj::RenderImage() {}
void CDrawObj::DrawForPrint(QPainter&, int, int) {}
void CDrawObj::DrawScaled(QPainter&, int, int, CCanvas*) {}
void CDrawObj::DrawOnView(QPainter&, int, int, CCanvas*) {}
void CDrawObj::DrawOnSheet(QPainter&, QPoint, CSheetView*) {}
void CDrawObj::LoadResources() {}
void CDrawObj::FreeResources() {}

void CDrawObj::SetDefaultAdjustments()
{
    // These values must stay equal to the reader defaults above, or an old file would read
    // differently from a new object.
    m_gamma = 1.0;
    m_alpha = m_brightness = m_contrast = m_saturation = 100;
    m_blur_sharp = m_smoothedge = m_softglow = m_rotate = m_flip = m_mirror = 0;
    m_r = m_g = m_b = m_grayscale = m_shadow_offset = 0;
    m_shadow_alpha = 75;
    m_shadow_smooth = 10;
    m_shadow_r = m_shadow_g = m_shadow_b = 102;
    m_shadow_mask = 5;
}

void CDrawObj::SetInitialPlacement(CCanvas* canvas)
{
    if (!canvas || !canvas->m_pPage)
        return;
    const int W = canvas->m_pPage->m_wi;
    const int H = canvas->m_pPage->m_hei;
    // Example: on a 2100 x 2970 page, c = 1386. A scale of 1.5 gives 1386 x 924 at (357, 1023); a
    // scale of 0.75 gives 1039 x 1386.
    const int c = static_cast<int>(std::min(W, H) * 0.66);
    // A picture that could not be measured has no usable aspect: place it square.
    const double scale = (std::isfinite(m_photo_scale) && m_photo_scale > 0.0f) ? m_photo_scale : 1.0;
    int w, h;
    if (scale >= 1.0) {
        w = c;
        h = static_cast<int>(c / scale);
    } else {
        h = c;
        w = static_cast<int>(scale * c);
    }
    const int x = W / 2 - w / 2;
    const int y = H / 2 - h / 2;
    // All three rectangles start identical: the picture exactly fills its frame and is not yet
    // rotated.
    m_xoffset = m_sxoffset = m_pxoffset = x;
    m_yoffset = m_syoffset = m_pyoffset = y;
    m_wi = m_swi = m_pwi = w;
    m_hei = m_shei = m_phei = h;
}

CRect CDrawObj::ShownRectOnCanvas(CCanvas* canvas) const
{
    // Without a canvas the origin is (0, 0). The sums saturate rather than wrap at the int limits.
    const QPoint origin = canvas ? canvas->PageOrigin() : QPoint();
    return CRect::FromSize(SaturateInt(int64_t(origin.x()) + m_sxoffset),
                           SaturateInt(int64_t(origin.y()) + m_syoffset), m_swi, m_shei);
}

QPoint CDrawObj::GetHandle(CCanvas* canvas, int handle) const
{
    const CRect r = ShownRectOnCanvas(canvas);
    // In 64 bits: the shown rectangle comes from the file and may reach the ends of the int range.
    const int64_t L = r.left, T = r.top, W = m_swi, H = m_shei;
    // Midpoints use halving toward zero; for example, left 10 and width 5 give a midpoint of 12.
    const int midX = SaturateInt(L + W / 2), midY = SaturateInt(T + H / 2);
    const int left = r.left, top = r.top, right = SaturateInt(L + W), bottom = SaturateInt(T + H);
    switch (handle) {
    case 1: return QPoint(left, top);
    case 2: return QPoint(midX, top);
    case 3: return QPoint(right, top);
    case 4: return QPoint(right, midY);
    case 5: return QPoint(right, bottom);
    case 6: return QPoint(midX, bottom);
    case 7: return QPoint(left, bottom);
    case 8: return QPoint(left, midY);
    // Numbers outside 1..8 fall back to the top-left corner.
    default: return QPoint(left, top);
    }
}

int CDrawObj::HitTestHandle(CCanvas* canvas, QPoint point) const
{
    // Without a canvas no handle can be hit.
    if (!canvas)
        return 0;
    const float zoom = canvas->m_fZoom;
    const int px = toPixel(point.x(), zoom, canvas->m_nScrollX);
    const int py = toPixel(point.y(), zoom, canvas->m_nScrollY);
    // The handles are tried in order 1..8 and the first hit wins, so on a tiny rectangle with
    // overlapping squares the lower number is chosen.
    for (int handle = 1; handle <= 8; ++handle) {
        const QPoint h = GetHandle(canvas, handle);
        const int hx = toPixel(h.x(), zoom, canvas->m_nScrollX);
        const int hy = toPixel(h.y(), zoom, canvas->m_nScrollY);
        // The square spans 5 pixels either side of the handle; the limits saturate so a handle
        // near the int ends still forms a valid rectangle.
        if (CRect(SaturateInt(int64_t(hx) - 5), SaturateInt(int64_t(hy) - 5), SaturateInt(int64_t(hx) + 5),
                  SaturateInt(int64_t(hy) + 5))
                .PtInRect(QPoint(px, py)))
            return handle;
    }
    return 0;
}

bool CDrawObj::IntersectsRect(CCanvas* canvas, const CRect& rect) const
{
    CRect shown = ShownRectOnCanvas(canvas);
    // Both rectangles are normalised so that one with a negative width or height still intersects
    // correctly.
    shown.NormalizeRect();
    CRect other = rect;
    other.NormalizeRect();
    return CRect::Intersects(shown, other);
}

bool CDrawObj::IntersectsSheetRect(CSheetView* view, const CRect& rect) const
{
    const QPoint origin = view ? view->m_ptOrigin : QPoint();
    // The same shown rectangle as ShownRectOnCanvas, but offset by the sheet view's origin.
    CRect shown = CRect::FromSize(SaturateInt(int64_t(origin.x()) + m_sxoffset),
                                  SaturateInt(int64_t(origin.y()) + m_syoffset), m_swi, m_shei);
    shown.NormalizeRect();
    CRect other = rect;
    other.NormalizeRect();
    return CRect::Intersects(shown, other);
}

namespace {

// Moves the edges of (L, T, R, B) for a handle dragged to (x, y); corner handles keep the aspect a.
void applyHandle(int handle, int x, int y, double a, int& L, int& T, int& R, int& B)
{
    // Odd handles are corners: they take only the new x and derive the opposite edge from the
    // aspect a. Even handles move one edge to x or y. Example with L=0, R=400, B=300, a=4/3:
    // dragging handle 1 to x=100 gives T = 300 − 300/(4/3) = 75.
    switch (handle) {
    case 1:
        L = x;
        T = static_cast<int>(B - std::abs(R - x) / a);
        break;
    case 2:
        T = y;
        break;
    case 3:
        R = x;
        T = static_cast<int>(B - std::abs(x - L) / a);
        break;
    case 4:
        R = x;
        break;
    case 5:
        R = x;
        B = static_cast<int>(T + std::abs(x - L) / a);
        break;
    case 6:
        B = y;
        break;
    case 7:
        L = x;
        B = static_cast<int>(T + std::abs(R - x) / a);
        break;
    case 8:
        L = x;
        break;
    default:
        break;
    }
}

} // namespace

void CDrawObj::MoveHandleTo(CCanvas* canvas, int handle, QPoint point)
{
    // Without a visible frame there is no aspect and no scale to keep.
    if (m_swi <= 0 || m_shei <= 0)
        return;
    const QPoint origin = canvas ? canvas->PageOrigin() : QPoint();
    int L = origin.x() + m_sxoffset;
    int T = origin.y() + m_syoffset;
    int R = L + m_swi;
    int B = T + m_shei;
    // The top-left before the drag is kept so the object and picture offsets can follow it by the
    // same amount.
    const int L0 = L, T0 = T;
    if (L > R)
        std::swap(L, R);
    if (T > B)
        std::swap(T, B);
    const float a = static_cast<float>(m_swi) / static_cast<float>(m_shei);

    applyHandle(handle, point.x(), point.y(), a, L, T, R, B);

    // A handle dragged past the opposite edge flips the rectangle; swapping keeps the width and
    // height non-negative.
    if (L > R)
        std::swap(L, R);
    if (T > B)
        std::swap(T, B);
    const int w = R - L, h = B - T;
    const int dx = L - L0, dy = T - T0;
    // sx and sy are new size divided by old size, per axis.
    const float sx = static_cast<float>(static_cast<double>(w) / m_swi);
    const float sy = static_cast<float>(static_cast<double>(h) / m_shei);

    if (KeepsPictureCovering()) {
        // The picture grows by the larger ratio so it still covers the frame. For example, handle
        // 4 taking 400 x 300 to 200 x 300 gives sx 0.5 and sy 1: the picture is unchanged while
        // m_wi halves.
        const float s = std::max(sx, sy);
        m_pwi = static_cast<int>(static_cast<double>(s) * m_pwi);
        m_phei = static_cast<int>(static_cast<double>(s) * m_phei);
        m_wi = static_cast<int>(static_cast<double>(sx) * m_wi);
        m_hei = static_cast<int>(static_cast<double>(sy) * m_hei);
    } else {
        m_wi = static_cast<int>(m_wi * static_cast<double>(sx));
        m_hei = static_cast<int>(m_hei * static_cast<double>(sy));
        // Without covering, the picture simply equals the resized object rectangle.
        m_pwi = m_wi;
        m_phei = m_hei;
    }
    m_swi = w;
    m_shei = h;
    RenderImage();

    // The offsets follow only after the re-render, as the display image was built from the
    // object rectangle before the move.
    m_sxoffset = L - origin.x();
    m_syoffset = T - origin.y();
    if (canvas)
        canvas->Invalidate();
    // The object and picture rectangles shift by the shown rectangle's move, keeping their
    // placement relative to the frame.
    m_xoffset += dx;
    m_pxoffset += dx;
    m_yoffset += dy;
    m_pyoffset += dy;
}

CRect CDrawObj::GetHandleDragRect(CCanvas* canvas, int handle, QPoint point) const
{
    const QPoint origin = canvas ? canvas->PageOrigin() : QPoint();
    int L = origin.x() + m_sxoffset;
    int T = origin.y() + m_syoffset;
    int R = L + m_swi;
    int B = T + m_shei;
    // The aspect goes through float as in MoveHandleTo, so the outline agrees with the real
    // resize. A zero height gives aspect 0.
    const double a = m_shei != 0 ? static_cast<double>(static_cast<float>(m_swi) / static_cast<float>(m_shei)) : 0.0;
    // Odd handles are the corners, which divide by the aspect. Edge handles still move their edge.
    if (a == 0.0 && handle % 2 == 1) // corner handles need an aspect
        return CRect(L, T, R, B);
    applyHandle(handle, point.x(), point.y(), a, L, T, R, B);
    return CRect(L, T, R, B);
}

void CDrawObj::DrawTracker(QPainter& painter, CCanvas* canvas, int state) const
{
    // States above 2 and a missing canvas draw nothing.
    if (state > 2 || !canvas)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Every pixel drawn is inverted, so the marks show on any background, and drawing them a
    // second time restores it.
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    for (int handle = 1; handle <= 8; ++handle) {
        QPoint p = GetHandle(canvas, handle);
        canvas->PageToClientPoint(p);
        // Each handle is a 7 x 7 square centred on its point, clamped to the int range.
        painter.fillRect(ClampedQRect(int64_t(p.x()) - 3, int64_t(p.y()) - 3, 7, 7), Qt::black);
    }
    CRect r = ShownRectOnCanvas(canvas);
    canvas->PageToClient(r);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r.toQRect());
    // The restore hands the caller back its composition mode, pen and brush unchanged.
    painter.restore();
}

void CDrawObj::DrawSheetTracker(CSheetView* view, QPainter& painter, int state) const
{
    if (state > 2 || !view)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    const float zoom = view->m_fZoom;
    const int L = SaturateInt(int64_t(view->m_ptOrigin.x()) + m_sxoffset);
    const int T = SaturateInt(int64_t(view->m_ptOrigin.y()) + m_syoffset);
    const int W = m_swi, H = m_shei;
    const int midX = SaturateInt(int64_t(L) + W / 2), midY = SaturateInt(int64_t(T) + H / 2);
    const int R = SaturateInt(int64_t(L) + W), B = SaturateInt(int64_t(T) + H);
    // The same clockwise order as GetHandle, starting at the top-left corner.
    const QPoint handles[8] = {{L, T}, {midX, T}, {R, T}, {R, midY}, {R, B}, {midX, B}, {L, B}, {L, midY}};
    for (const QPoint& h : handles) {
        // Handles are scaled by the sheet zoom alone; the outline below goes through
        // SheetToClient.
        const int px = CCanvas::TruncToInt(static_cast<float>(h.x()) * zoom);
        const int py = CCanvas::TruncToInt(static_cast<float>(h.y()) * zoom);
        painter.fillRect(ClampedQRect(int64_t(px) - 3, int64_t(py) - 3, 7, 7), Qt::black);
    }
    CRect r = CRect::FromSize(L, T, W, H);
    view->SheetToClient(r);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r.toQRect());
    painter.restore();
}
