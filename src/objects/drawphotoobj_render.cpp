// How a photo object turns its photo, mask and border into the display image on the canvas, the
// copy drawn into page thumbnails and the 300-dpi print image.
//
// Layers, bottom to top: the border's underlay; the photo (stretched, turned by m_angle, adjusted by
// the effect chain, cut by the mask, at m_alpha); the whole cut by the border's shape mask; the
// border's overlay; then the object's rotation and shadow. Masks and shapes are stretched with the
// nearest neighbour, pictures smoothly.
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "app/talvorapp.h"
#include "objects/canvas.h"
#include "objects/drawphotoobj.h"
#include "objects/drawphotoobj2.h"
#include "objects/effectchain.h"
#include "objects/pictureobject.h"
#include "objects/printrendercache.h"
#include "objects/rotatepoint.h"
#include "platform/imagefilters.h"
#include "platform/threadpool.h"

namespace {

bool usableSize(int w, int h)
{
    return w > 0 && h > 0 && int64_t(w) * h <= Image::kMaxPixels;
}

// Page units to client pixels through the canvas, normalised; without a canvas only normalised.
void toClient(const CCanvas* view, CRect& r)
{
    if (view)
        view->PageToClient(r);
    else
        r.NormalizeRect();
}

// The picture turned by `angle` degrees inside its frame, before it is stretched over its bounds.
void turnInFrame(Image& picture, int angle)
{
    if (picture.IsValid() && angle % 360 != 0)
        filters::Rotate(picture, (angle % 360 + 360) % 360);
}

// Builds the display image `out` (the size of `frame`): the picture, turned by `angle` degrees and
// smooth-stretched to the size of `placed`, is laid at `at` on a transparent black canvas (a
// placement beyond the display limit lays the part that the frame shows); the chain adjusts the
// canvas; then the layers are composed with it (ComposeLayers). An object without size (or beyond
// the image limit) leaves `out` empty.
template <class Chain>
void compose(Image picture, int angle, const CRect& frame, const CRect& placed, QPoint at,
             const PipelineLayers& layers, int alpha, Chain chain, Image& out)
{
    out.Destroy();
    const int w = frame.Width();
    const int h = frame.Height();
    if (!usableSize(w, h))
        return;
    Image canvas(w, h, 32);
    if (placed.Width() > 0 && placed.Height() > 0) {
        turnInFrame(picture, angle);
        LayStretchedPicture(canvas, std::move(picture),
                            CRect::FromSize(at.x(), at.y(), placed.Width(), placed.Height()),
                            kMaxDisplayPixels, false);
    }
    picture.Destroy();
    chain(canvas);
    ComposeLayers(out, canvas, QRect(0, 0, w, h), QSize(w, h), layers, alpha, kMaxDisplayPixels);
}

} // namespace

void CDrawPhotoObj::ComputePhotoBounds()
{
    const CSizedRect bounds = TurnedBounds(CSizedRect{m_pwi, m_phei, m_pxoffset, m_pyoffset}, m_angle);
    m_rxoffset = bounds.x;
    m_ryoffset = bounds.y;
    m_rwi = bounds.width;
    m_rhei = bounds.height;
}

void CDrawPhotoObj::RenderImage()
{
    const CCanvas* view = RenderCanvas();
    m_swi = m_wi;
    m_shei = m_hei;
    m_sxoffset = m_xoffset;
    m_syoffset = m_yoffset;
    ComputePhotoBounds();

    CRect placed = CRect::FromSize(SaturateInt(int64_t(m_rxoffset) - m_xoffset),
                                   SaturateInt(int64_t(m_ryoffset) - m_yoffset), m_rwi, m_rhei);
    CRect frame = CRect::FromSize(0, 0, m_wi, m_hei);
    toClient(view, placed);
    toClient(view, frame);
    // An object far larger than the page renders smaller (FitDisplayRects); both rectangles are
    // then relative to the frame's corner.
    const float zoom =
        static_cast<float>((view ? view->m_fZoom : 1.0f) * FitDisplayRects(*this, view, frame, placed));
    const PipelineLayers layers{&m_mask.m_imgPreview, &m_border.m_imgUnderlayPreview,
                                &m_border.m_imgShapePreview, &m_border.m_imgOverlayPreview};
    compose(
        m_imgPreview, m_angle, frame, placed, QPoint(placed.left, placed.top), layers, m_alpha,
        [&](Image& canvas) { ApplyEffectChainAtZoom(*this, canvas, zoom); }, m_imgDisplay);
    ApplyRotationAndShadowAtZoom(*this, m_imgDisplay, zoom);
}

bool CDrawPhotoObj::BuildPrintImage(const QRect& area)
{
    ComputePhotoBounds();
    // The full photo is needed only until it has been laid onto the print canvas.
    Image picture = m_imgFull;
    m_imgFull.Destroy();
    turnInFrame(picture, m_angle);
    const PipelineLayers layers{&m_mask.m_imgFull, &m_border.m_imgUnderlay, &m_border.m_imgShape,
                                &m_border.m_imgOverlay, true};
    // Of a frame far larger than its page only the part on it is made (RenderPrintPipeline).
    const PipelineSource source = [&picture](Image& canvas, const CRect& placed, int64_t wholeLimit) {
        LayStretchedPicture(canvas, std::move(picture), placed, wholeLimit, true);
    };
    m_bPrintMade = RenderPrintPipeline(*this, CSizedRect{m_rwi, m_rhei, m_rxoffset, m_ryoffset}, source,
                                       layers, m_imgPrint, area, m_ptPrintAt);
    // Drawing it onto the page is then only blending.
    m_imgPrint.PrepareAlphaBlend();
    m_rcPrintArea = area;
    m_bPrintPrepared = true;
    return m_bPrintMade;
}

void CDrawPhotoObj::DrawOnView(QPainter& painter, int originX, int originY, CCanvas* canvas)
{
    if (!m_imgDisplay.IsValid())
        return;
    const float zoom = canvas ? canvas->m_fZoom : 1.0f;
    const float scrollX = canvas ? static_cast<float>(canvas->m_nScrollX) : 0.0f;
    const float scrollY = canvas ? static_cast<float>(canvas->m_nScrollY) : 0.0f;
    const int left = CCanvas::TruncToInt(zoom * static_cast<float>(int64_t(originX) + m_sxoffset) - scrollX);
    const int top = CCanvas::TruncToInt(zoom * static_cast<float>(int64_t(originY) + m_syoffset) - scrollY);
    const QSize size = pictureobject::DisplaySizeOnView(*this, m_imgDisplay);
    CRect r = CRect::FromSize(left, top, size.width(), size.height());
    r.NormalizeRect();
    // In crop mode the frame lies translucent over the crop object's photo.
    m_imgDisplay.AlphaBlendOn(painter, r.toQRect(), theApp.m_bCropMode ? 60 : 100);
}

void CDrawPhotoObj::DrawScaled(QPainter& painter, int x, int y, CCanvas*)
{
    if (!m_imgDisplay.IsValid())
        return;
    const float z = ThumbnailZoom();
    const QRect target = ClampedQRect(int64_t(x) + CCanvas::TruncToInt(static_cast<float>(m_sxoffset) * z),
                                      int64_t(y) + CCanvas::TruncToInt(z * static_cast<float>(m_syoffset)),
                                      CCanvas::TruncToInt(z * static_cast<float>(m_swi)),
                                      CCanvas::TruncToInt(z * static_cast<float>(m_shei)));
    m_imgDisplay.AlphaBlendOn(painter, target, 100);
}

void CDrawPhotoObj::DrawForPrint(QPainter& painter, int x, int y)
{
    // A picture prepared whole serves any page; one prepared for a part only the page it was made for.
    const QRect area = PrintArea(painter, x, y);
    if (!m_bPrintPrepared || (!m_rcPrintArea.isNull() && m_rcPrintArea != area))
        LoadFullResolution(area);
    m_bPrintPrepared = false;
    if (!m_bPrintMade)
        PrintRenderCache::ReportMissingPicture();
    Image print = m_imgPrint;
    m_imgPrint.Destroy();
    if (!print.IsValid())
        return;
    const QRect target =
        ClampedQRect(int64_t(x) + ToPrintPixels(m_sxoffset) + m_ptPrintAt.x(),
                     int64_t(y) + ToPrintPixels(m_syoffset) + m_ptPrintAt.y(), print.Width(), print.Height());
    print.AlphaBlendOn(painter, target, 100);
    threads::Dispose([print = std::move(print)] {});
}

void CDrawPhotoObj::RenderCropSilhouette()
{
    m_swi = m_wi;
    m_shei = m_hei;
    m_sxoffset = m_xoffset;
    m_syoffset = m_yoffset;
    CRect frame = CRect::FromSize(0, 0, m_wi, m_hei);
    toClient(theApp.m_pView, frame);
    const int w = frame.Width();
    const int h = frame.Height();
    // No chain, no m_alpha, no rotation or shadow: the silhouette covers exactly the frame.
    Image red;
    if (usableSize(w, h) && red.Create(w, h, 32))
        red.qimage().fill(qRgba(255, 0, 0, 255));
    const PipelineLayers layers{&m_mask.m_imgPreview, &m_border.m_imgUnderlayPreview,
                                &m_border.m_imgShapePreview, &m_border.m_imgOverlayPreview};
    compose(
        std::move(red), 0, frame, CRect(0, 0, w, h), QPoint(0, 0), layers, 100, [](Image&) {}, m_imgDisplay);
}
