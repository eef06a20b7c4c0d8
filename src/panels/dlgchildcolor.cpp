/*
 * Binds the colour panel's sliders, edits and check to its fields and moves them between the panel
 * and the selected objects. Loading converts brightness, contrast and gamma to slider values,
 * while the balance axes and black and white are copied as they are. A kept field per value
 * records the shown and stored pair, and Apply passes every value through it before
 * ApplyToSelection writes the results into each selected object. The reset and preset buttons
 * change fields, write the controls and apply at once.
 */
#include "panels/dlgchildcolor.h"

#include <QAbstractButton>
#include <QSlider>

#include "objects/drawobj.h"

using namespace effectmap;

namespace {

// Each row gives a preset button's id, its tooltip and the balance it sets: one axis moved 36
// either way, the other two at 0.
const struct {
    int id;
    const char* tooltip;
    int cyanRed;
    int magentaGreen;
    int yellowBlue;
} kPresets[] = {
    {1064, "Warm Red", 36, 0, 0},   {1065, "Cold Green", 0, 36, 0},   {1066, "Cold Blue", 0, 0, 36},
    {1067, "Cold Cyan", -36, 0, 0}, {1068, "Cold Purple", 0, -36, 0}, {1069, "Warm Yellow", 0, 0, -36},
};

} // namespace

CDlgChildColor::CDlgChildColor(QWidget* parent) : CEffectPanelBase(137, parent)
{
    BindSlider(1040, &m_nYellowBlue, -128, 128, &m_keptYellowBlue);
    BindSlider(1052, &m_nBrightness, -100, 100, &m_keptBrightness);
    BindSlider(1053, &m_nContrast, -100, 100, &m_keptContrast);
    BindSlider(1039, &m_nMagentaGreen, -128, 128, &m_keptMagentaGreen);
    BindSlider(1054, &m_nGamma, -100, 100, &m_keptGamma);
    BindSlider(1038, &m_nCyanRed, -128, 128, &m_keptCyanRed);
    BindCheck(1062, &m_nBlackWhite);
    BindEdit(1129, &m_nEditYellowBlue, 1040);
    BindEdit(1124, &m_nEditBrightness, 1052);
    BindEdit(1125, &m_nEditContrast, 1053);
    BindEdit(1128, &m_nEditMagentaGreen, 1039);
    BindEdit(1126, &m_nEditGamma, 1054);
    BindEdit(1127, &m_nEditCyanRed, 1038);

    OnClicked(1030, [this] { OnResetTone(); });
    OnClicked(1063, [this] { OnResetBalance(); });
    // Each preset button gets its tooltip from the table and sends its own id to OnPreset.
    for (const auto& preset : kPresets) {
        const int id = preset.id;
        if (QAbstractButton* button = Button(id))
            button->setToolTip(QString::fromLatin1(preset.tooltip));
        OnClicked(id, [this, id] { OnPreset(id); });
    }
    ShowDefaults();
}

void CDlgChildColor::ShowDefaults()
{
    m_nYellowBlue = m_nEditYellowBlue = 0;
    m_nBrightness = m_nEditBrightness = 0;
    m_nContrast = m_nEditContrast = 0;
    m_nMagentaGreen = m_nEditMagentaGreen = 0;
    m_nGamma = m_nEditGamma = 0;
    m_nCyanRed = m_nEditCyanRed = 0;
    m_nBlackWhite = 0;
    // The list is typed explicitly because the gamma field holds a double and the others an int; a
    // plain braced list of different pointer types would not deduce.
    for (CKeptShown* kept :
         std::initializer_list<CKeptShown*>{&m_keptBrightness, &m_keptContrast, &m_keptGamma, &m_keptCyanRed,
                                            &m_keptMagentaGreen, &m_keptYellowBlue, &m_keptBlackWhite})
        kept->Forget();
    WriteControls();
}

bool CDlgChildColor::PresetValues(int id, int& cyanRed, int& magentaGreen, int& yellowBlue)
{
    // Linear search, e.g. id 1066 gives 0, 0 and 36. An id outside the table returns false and
    // leaves the three outputs untouched.
    for (const auto& preset : kPresets) {
        if (preset.id == id) {
            cyanRed = preset.cyanRed;
            magentaGreen = preset.magentaGreen;
            yellowBlue = preset.yellowBlue;
            return true;
        }
    }
    return false;
}

void CDlgChildColor::FillFromObject(CDrawObj* object)
{
    if (!IsEffectTarget(object))
        return;
    const CDrawObj& o = *object;
    // According to the field comments, brightness and contrast are stored offset by 100, and gamma
    // times 100 minus 100; a stored gamma of 1.25 would show as 25.
    m_nBrightness = LoadPercent(o.m_brightness);
    m_nContrast = LoadPercent(o.m_contrast);
    m_nGamma = LoadGamma(o.m_gamma);
    m_nCyanRed = o.m_r;
    m_nMagentaGreen = o.m_g;
    m_nYellowBlue = o.m_b;
    m_nBlackWhite = o.m_grayscale;
    m_nEditYellowBlue = m_nYellowBlue;
    m_nEditBrightness = m_nBrightness;
    m_nEditContrast = m_nContrast;
    m_nEditMagentaGreen = m_nMagentaGreen;
    m_nEditGamma = m_nGamma;
    m_nEditCyanRed = m_nCyanRed;
    WriteControls();

    // As in the adjust panel, the pairs are taken after WriteControls, so they match what the
    // sliders show.
    auto shown = [this](int id) { return Slider(id) ? Slider(id)->value() : 0; };
    m_keptBrightness.Load(shown(1052), o.m_brightness);
    m_keptContrast.Load(shown(1053), o.m_contrast);
    m_keptGamma.Load(shown(1054), o.m_gamma);
    m_keptCyanRed.Load(shown(1038), o.m_r);
    m_keptMagentaGreen.Load(shown(1039), o.m_g);
    m_keptYellowBlue.Load(shown(1040), o.m_b);
    m_keptBlackWhite.Load(Button(1062) && Button(1062)->isChecked() ? 1 : 0, o.m_grayscale);
}

void CDlgChildColor::Apply()
{
    const int brightness = m_keptBrightness.Store(m_nBrightness, StorePercent(m_nBrightness));
    const int contrast = m_keptContrast.Store(m_nContrast, StorePercent(m_nContrast));
    // Gamma's kept field holds a double, so the stored gamma is not cut to an integer.
    const double gamma = m_keptGamma.Store(m_nGamma, StoreGamma(m_nGamma));
    const int r = m_keptCyanRed.Store(m_nCyanRed, m_nCyanRed);
    const int g = m_keptMagentaGreen.Store(m_nMagentaGreen, m_nMagentaGreen);
    const int b = m_keptYellowBlue.Store(m_nYellowBlue, m_nYellowBlue);
    const int grayscale = m_keptBlackWhite.Store(m_nBlackWhite, m_nBlackWhite);
    ApplyToSelection([&](CDrawObj& o) {
        o.m_brightness = brightness;
        o.m_contrast = contrast;
        o.m_gamma = gamma;
        o.m_r = r;
        o.m_g = g;
        o.m_b = b;
        o.m_grayscale = grayscale;
    });
}

void CDlgChildColor::OnResetTone()
{
    // Only the tone values return to 0; the balance edits are resynced to their sliders.
    m_nBrightness = m_nEditBrightness = 0;
    m_nContrast = m_nEditContrast = 0;
    m_nGamma = m_nEditGamma = 0;
    m_nEditCyanRed = m_nCyanRed;
    m_nEditMagentaGreen = m_nMagentaGreen;
    m_nEditYellowBlue = m_nYellowBlue;
    WriteControls();
    Apply();
}

void CDlgChildColor::OnResetBalance()
{
    // Resetting the balance also turns black and white off, while the tone values stay.
    m_nCyanRed = m_nEditCyanRed = 0;
    m_nMagentaGreen = m_nEditMagentaGreen = 0;
    m_nYellowBlue = m_nEditYellowBlue = 0;
    m_nBlackWhite = 0;
    m_nEditBrightness = m_nBrightness;
    m_nEditContrast = m_nContrast;
    m_nEditGamma = m_nGamma;
    WriteControls();
    Apply();
}

void CDlgChildColor::OnPreset(int id)
{
    // An id outside the table changes nothing.
    if (!PresetValues(id, m_nCyanRed, m_nMagentaGreen, m_nYellowBlue))
        return;
    // Every preset turns black and white on together with its balance shift.
    m_nBlackWhite = 1;
    // The edits keep the numbers they showed until a slider moves or the panel is loaded again.
    WriteControls();
    Apply();
}
