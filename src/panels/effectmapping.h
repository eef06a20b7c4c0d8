#pragma once
// How the adjust, colour and shadow panels turn their control values into object fields and back.
// Several mappings lose precision in one direction (a 0..100 slider onto 0..32 steps, values kept in
// page scale shown at the canvas zoom, a double gamma shown as an int), so a value does not always
// come back as it went in; the panels therefore keep the exact field while a control still shows
// what was loaded (CKeptField).

namespace effectmap {

// Adjust panel.
/// Blur/sharpen slider (-100..100) to m_blur_sharp: blur values are stored as they are, sharpen
/// values as (int)(v / 100 x 32), 0..32.
int StoreBlurSharp(int slider);
/// m_blur_sharp to the slider: (int)(v x 0.03125 x 100) for sharpen values.
int LoadBlurSharp(int field);
/// Smooth-edge slider (0..100, screen pixels at `zoom`) to m_smoothedge (page scale):
/// (int)((float)s / zoom) with s = (int)(v / 100 x 32), single-precision division.
int StoreSmoothEdge(int slider, float zoom);
/// m_smoothedge to the slider at `zoom`: (int)((int)(float)(v x zoom) x 0.03125 x 100).
int LoadSmoothEdge(int field, float zoom);
/// Rotation slider (-180..180) to m_rotate (0..359).
int StoreRotation(int slider);
/// m_rotate to the slider: above 180 loses 360.
int LoadRotation(int field);
/// The rotation buttons' wrap: above 180 loses 360, below -180 gains 360.
int WrapRotation(int degrees);

// Colour panel.
/// Brightness or contrast slider (-100..100) to the percent field (0..200, 100 neutral).
int StorePercent(int slider);
int LoadPercent(int field);
/// Gamma slider (-100..100) to m_gamma: (v + 100) / 100.0.
double StoreGamma(int slider);
/// m_gamma to the slider: (int)(g x 100 - 100), truncated.
int LoadGamma(double field);

// Shadow panel.
/// Distance slider (screen pixels at `zoom`) to m_shadow_offset (page scale): (int)((float)d / zoom).
int StoreShadowDistance(int slider, float zoom);
/// m_shadow_offset to the slider: (int)(float)(v x zoom).
int LoadShadowDistance(int field, float zoom);
/// Softness slider (0..100) to m_shadow_smooth: (int)((float)s / zoom), s = (int)(v / 100 x 32).
int StoreShadowSoftness(int slider, float zoom);
/// m_shadow_smooth to the slider: (int)((int)(float)(v x zoom) x 0.03125 x 100).
int LoadShadowSoftness(int field, float zoom);
/// The shadow direction (m_shadow_mask, 0..7) of a direction button, or -1 for another id.
int DirectionOfButton(int id);
/// The direction button of a direction 0..7, or 0.
int ButtonOfDirection(int direction);

} // namespace effectmap

/// What a control showed right after loading, and whether it still stands for the field it was
/// loaded from (the part of CKeptField that does not depend on the field's type).
class CKeptShown {
public:
    void Forget() { m_bValid = false; }
    /// Whether a control showing `current` still shows the remembered field.
    bool Shows(int current) const { return m_bValid && current == m_nShown; }

protected:
    bool m_bValid = false;
    int m_nShown = 0;
};

/// What a control showed right after loading, and the exact field value it was loaded from. While
/// the control still shows that value the exact field is stored back, so that selecting an object
/// and then changing another control never moves this field through a lossy mapping. A control that
/// shows a field at the canvas zoom also remembers what it stored, and follows a zoom change with
/// the field shown at the new zoom: the same number means another field at another zoom.
template <class T> class CKeptField : public CKeptShown {
public:
    void Load(int shown, T exact)
    {
        m_bValid = true;
        m_nShown = shown;
        m_exact = exact;
    }
    /// The value to store: the exact loaded field while `current` equals what was shown, else `mapped`.
    T Store(int current, T mapped) const { return Shows(current) ? m_exact : mapped; }
    T Exact() const { return m_exact; }

private:
    T m_exact{};
};
