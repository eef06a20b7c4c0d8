/*
 * Drop-shadow panel on the effect panel base. It has sliders and mirrored edits for opacity,
 * distance and softness, a colour button built by this class's control factory, and eight
 * checkable direction buttons. Loading an object converts its stored distance and softness to the
 * canvas zoom, and Apply converts them back before writing every shadow field to the selection.
 * Each kept field pairs a shown slider value with the object's stored value and decides what Apply
 * stores.
 */
#include "panels/dlgchildshadow.h"

#include <QAbstractButton>
#include <QSlider>

#include "objects/drawobj.h"
#include "panels/colorpickbutton.h"

using namespace effectmap;

namespace {

constexpr int kColorButton = 1075;

} // namespace

// Control factory handed to the base. Only id 1075 becomes a colour pick button; every other id
// returns null.
QWidget* CDlgChildShadow::CreateControl(const res::ControlResource& c, QWidget* parent)
{
    if (c.id != kColorButton)
        return nullptr;
    return new CColorPickButton(c.caption, kColorButton, parent);
}

CDlgChildShadow::CDlgChildShadow(QWidget* parent)
    : CEffectPanelBase(138, parent, &CDlgChildShadow::CreateControl)
{
    // Each slider spans 0..100 and is bound to its value field and kept field. Each edit mirrors
    // the slider whose id follows it.
    BindSlider(1048, &m_nOpacity, 0, 100, &m_keptOpacity);
    BindSlider(1035, &m_nDistance, 0, 100, &m_keptDistance);
    BindSlider(1036, &m_nSoftness, 0, 100, &m_keptSoftness);
    BindEdit(1078, &m_nEditOpacity, 1048);
    BindEdit(1144, &m_nEditDistance, 1035);
    BindEdit(1077, &m_nEditSoftness, 1036);

    OnClicked(1065, [this] { OnReset(); });
    if (auto* colour = qobject_cast<CColorPickButton*>(GetDlgItem(kColorButton)))
        connect(colour, &CColorPickButton::colorChangedFinally, this,
                &CDlgChildShadow::OnColorChangedFinally);
    // Direction d in 0..7 maps to a button id through ButtonOfDirection. The buttons are made
    // checkable so UpdateDirectionButtons can show the current one.
    for (int d = 0; d < 8; ++d) {
        const int id = ButtonOfDirection(d);
        if (QAbstractButton* button = Button(id))
            button->setCheckable(true);
        OnClicked(id, [this, id] { OnDirection(id); });
    }
    ShowDefaults();
}

void CDlgChildShadow::ShowDefaults()
{
    m_nOpacity = 75;
    m_nDistance = 0;
    m_nSoftness = 30; // the reset button gives 6
    m_nRed = m_nGreen = m_nBlue = 0;
    m_nDirection = 5;
    // A new panel's edits read 0 until a slider moves or an object is loaded.
    m_nEditOpacity = 0;
    m_nEditDistance = 0;
    m_nEditSoftness = 0;
    for (CKeptField<int>* kept : {&m_keptOpacity, &m_keptDistance, &m_keptSoftness})
        kept->Forget();
    UpdateDirectionButtons();
    ShowColor();
    WriteControls();
}

void CDlgChildShadow::FillFromObject(CDrawObj* object)
{
    if (!IsEffectTarget(object))
        return;
    const CDrawObj& o = *object;
    const float zoom = Zoom();
    m_nDistance = LoadShadowDistance(o.m_shadow_offset, zoom);
    m_nOpacity = o.m_shadow_alpha;
    m_nSoftness = LoadShadowSoftness(o.m_shadow_smooth, zoom);
    m_nRed = o.m_shadow_r;
    m_nGreen = o.m_shadow_g;
    m_nBlue = o.m_shadow_b;
    ShowColor();
    m_nDirection = o.m_shadow_mask;
    m_nEditOpacity = m_nOpacity;
    m_nEditDistance = m_nDistance;
    m_nEditSoftness = m_nSoftness;
    UpdateDirectionButtons();
    WriteControls();

    // The kept fields record the slider positions as shown after WriteControls, each paired with
    // the raw stored value.
    auto shown = [this](int id) { return Slider(id) ? Slider(id)->value() : 0; };
    m_keptOpacity.Load(shown(1048), o.m_shadow_alpha);
    m_keptDistance.Load(shown(1035), o.m_shadow_offset);
    m_keptSoftness.Load(shown(1036), o.m_shadow_smooth);
}

void CDlgChildShadow::ZoomChanged()
{
    // Only the zoom-dependent values follow the zoom; opacity is stored as shown.
    FollowZoom(m_keptDistance, 1035, LoadShadowDistance);
    FollowZoom(m_keptSoftness, 1036, LoadShadowSoftness);
}

void CDlgChildShadow::Apply()
{
    const float zoom = Zoom();
    // Distance and softness are converted to stored units at the current zoom, and opacity is
    // stored as the percentage itself. Each value goes through its kept field together with its
    // conversion, and the field gives the result.
    const int offset = m_keptDistance.Store(m_nDistance, StoreShadowDistance(m_nDistance, zoom));
    const int alpha = m_keptOpacity.Store(m_nOpacity, m_nOpacity);
    const int smooth = m_keptSoftness.Store(m_nSoftness, StoreShadowSoftness(m_nSoftness, zoom));
    // Reloaded with the stored values just applied, so the next Apply or zoom change starts from
    // them.
    m_keptDistance.Load(SliderValue(1035), offset);
    m_keptSoftness.Load(SliderValue(1036), smooth);
    ApplyToSelection([&](CDrawObj& o) {
        o.m_shadow_offset = offset;
        o.m_shadow_alpha = alpha;
        o.m_shadow_smooth = smooth;
        o.m_shadow_r = m_nRed;
        o.m_shadow_g = m_nGreen;
        o.m_shadow_b = m_nBlue;
        o.m_shadow_mask = m_nDirection;
    });
}

void CDlgChildShadow::UpdateDirectionButtons()
{
    if (m_nDirection < 0 || m_nDirection > 7)
        return;
    for (int d = 0; d < 8; ++d)
        if (QAbstractButton* button = Button(ButtonOfDirection(d)))
            button->setChecked(d == m_nDirection);
}

void CDlgChildShadow::OnDirection(int buttonId)
{
    const int direction = DirectionOfButton(buttonId);
    if (direction < 0)
        return;
    m_nDirection = direction;
    // The controls are read first, so slider or edit changes not yet read are applied together
    // with the new direction.
    ReadControls();
    Apply();
    UpdateDirectionButtons();
}

void CDlgChildShadow::OnReset()
{
    m_nOpacity = m_nEditOpacity = 75;
    m_nDistance = m_nEditDistance = 0;
    // Colour and direction are left as they are.
    m_nSoftness = m_nEditSoftness = 6;
    WriteControls();
    Apply();
}

void CDlgChildShadow::OnColorChangedFinally(unsigned color, int cookie)
{
    if (cookie != kColorButton)
        return;
    const QColor chosen = CColorPickButton::FromColorRef(color);
    m_nRed = chosen.red();
    m_nGreen = chosen.green();
    m_nBlue = chosen.blue();
    ShowColor();
    Apply();
}

void CDlgChildShadow::ShowColor()
{
    if (auto* button = qobject_cast<CColorPickButton*>(GetDlgItem(kColorButton)))
        button->SetColor(QColor(m_nRed & 0xff, m_nGreen & 0xff, m_nBlue & 0xff));
}
