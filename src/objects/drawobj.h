#pragma once
// The base of everything a page holds and draws: geometry in page units (0.1 mm), lock and
// visibility flags, the adjustment and shadow settings, the "DrawObj" descriptor that starts every
// object's body, the virtual operations pages and the canvas call, and the eight selection handles.

#include <QPoint>
#include <QRectF>

#include "platform/rect.h"
#include "platform/runtimeclass.h"

class Archive;
class CCanvas;
class CPageObj;
class QPainter;
class CSheetView;


class CDrawObj : public CObject {
    DECLARE_SERIAL(CDrawObj)
public:
    CDrawObj() = default;
    ~CDrawObj() override = default;

    // The object's own rectangle, unrotated (0.1 mm, relative to the page's top-left corner).
    int32_t m_wi = 0;
    int32_t m_hei = 0;
    int32_t m_xoffset = 0;
    int32_t m_yoffset = 0;
    // The shown rectangle: the area covered as drawn (the bounding box after rotation).
    int32_t m_swi = 0;
    int32_t m_shei = 0;
    int32_t m_sxoffset = 0;
    int32_t m_syoffset = 0;
    // Where the picture lies under the shown rectangle (larger when the photo is cropped).
    int32_t m_pwi = 0;
    int32_t m_phei = 0;
    int32_t m_pxoffset = 0;
    int32_t m_pyoffset = 0;
    // The photo rectangle turned by m_angle about its centre (width, height, left, top); computed
    // by the photo's rendering, never stored.
    int32_t m_rwi = 0;
    int32_t m_rhei = 0;
    int32_t m_rxoffset = 0;
    int32_t m_ryoffset = 0;
    int m_lock = 0;
    int m_locktop = 0;
    int m_visible = 1;
    int m_angle = 0;           // degrees, the picture inside its frame
    float m_photo_scale = 1.0f; // width / height of the picture
    CPageObj* m_pSheetPage = nullptr; // print-sheet items: the page printed
    int m_bSheetCenterLine = 0;
    int m_bFromProduct = 0;    // copied from a product page by the builders; not stored
    // Display image pixels per client pixel: 1, or less for an object so much larger than the page
    // that its display image is rendered smaller and drawn stretched (DisplayScale); not stored.
    float m_fDisplayScale = 1.0f;
    // The part of the shown rectangle that the display image covers (page units, relative to the
    // shown rectangle's top-left corner) when it covers only a part: of an object far larger than
    // its page, only what lies around the page is rendered (see RenderDisplayPipeline). Empty: the
    // whole. Not stored.
    QRectF m_rcDisplayPart;
    // Adjustments. Every field starts at its neutral value, also in classes whose constructors
    // do not call SetDefaultAdjustments, so no file ever carries an uninitialised value.
    int m_blur_sharp = 0;
    int m_smoothedge = 0;      // page units
    int m_alpha = 100;         // percent
    int m_softglow = 0;
    int m_rotate = 0;          // degrees
    int m_flip = 0;
    int m_mirror = 0;
    int m_brightness = 100;    // percent
    int m_contrast = 100;      // percent
    double m_gamma = 1.0;
    int m_r = 0;
    int m_g = 0;
    int m_b = 0;
    int m_grayscale = 0;
    int m_saturation = 100;
    int m_shadow_alpha = 75;   // percent
    int m_shadow_smooth = 10;  // page units
    int m_shadow_r = 102;
    int m_shadow_g = 102;
    int m_shadow_b = 102;
    int m_shadow_offset = 0;   // page units, 0 no shadow
    int m_shadow_mask = 5;     // direction 0..7

    /// Reads or writes the "DrawObj" descriptor string.
    void Serialize(Archive& ar) override;
    /// Writes the descriptor alone (the part every subclass starts its body with).
    void SerializeDrawObj(Archive& ar);

    // Virtual operations; the base versions do nothing.
    /// Rebuilds the display image for a print-sheet view.
    virtual void RenderForView(CSheetView* view);
    /// Rebuilds the display image from the source pictures and all adjustments.
    virtual void RenderImage();
    /// Draws at 300 dpi with offsets in pixels.
    virtual void DrawForPrint(QPainter& painter, int x, int y);
    /// Draws scaled by the application zoom (thumbnails).
    virtual void DrawScaled(QPainter& painter, int x, int y, CCanvas* canvas);
    /// Draws on the canvas at the page origin (page units) with the canvas's zoom and scroll.
    virtual void DrawOnView(QPainter& painter, int originX, int originY, CCanvas* canvas);
    /// Draws on a print sheet.
    virtual void DrawOnSheet(QPainter& painter, QPoint origin, CSheetView* view);
    /// Reloads the images from the stored paths.
    virtual void LoadResources();
    /// Frees the cached images.
    virtual void FreeResources();

    /// Sets the adjustment and shadow defaults.
    void SetDefaultAdjustments();
    /// Places a newly loaded picture in the middle of the canvas's current page, 66 % of its
    /// shorter side, with the aspect m_photo_scale.
    void SetInitialPlacement(CCanvas* canvas);

    /// The shown rectangle on the canvas in page units (page origin added).
    CRect ShownRectOnCanvas(CCanvas* canvas) const;
    /// Handle 1..8 (1 top-left, clockwise to 8 left-middle) as a canvas point in page units.
    QPoint GetHandle(CCanvas* canvas, int handle) const;
    /// The handle whose 10 x 10 pixel square holds the point (canvas page units), or 0.
    int HitTestHandle(CCanvas* canvas, QPoint point) const;
    /// True when the shown rectangle on the canvas meets the canvas rectangle (page units).
    bool IntersectsRect(CCanvas* canvas, const CRect& rect) const;
    /// The same for a print-sheet item, with the sheet view's origin.
    bool IntersectsSheetRect(CSheetView* view, const CRect& rect) const;
    /// Resizes by dragging a handle to a canvas point (page units) and re-renders.
    void MoveHandleTo(CCanvas* canvas, int handle, QPoint point);
    /// The rectangle MoveHandleTo would produce, not normalised (for the dragged outline).
    CRect GetHandleDragRect(CCanvas* canvas, int handle, QPoint point) const;
    /// Draws the selection marks (handles and outline, inverting) on the canvas; nothing for
    /// state > 2.
    void DrawTracker(QPainter& painter, CCanvas* canvas, int state) const;
    /// The same marks for a print-sheet item in the sheet view.
    void DrawSheetTracker(CSheetView* view, QPainter& painter, int state) const;

    /// True when the display image covers only a part of the object, which a move changes.
    bool DisplaysPart() const { return !m_rcDisplayPart.isEmpty(); }
    /// True for photo objects (CDrawPhotoObj and classes derived from it).
    bool IsPhotoObject() const;

protected:
    /// True for photo objects: their picture keeps covering the frame when a handle is dragged.
    virtual bool KeepsPictureCovering() const { return false; }
};
