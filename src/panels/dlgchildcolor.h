#pragma once
// The colour panel: brightness, contrast, gamma, the three colour-balance axes, black and white and
// six toned presets of the selected objects.

#include "panels/effectmapping.h"
#include "panels/effectpanelbase.h"

class CDlgChildColor : public CEffectPanelBase {
    Q_OBJECT
public:
    explicit CDlgChildColor(QWidget* parent = nullptr);

    /// Loads the panel from a photo, seal, word-art or text object; other kinds change nothing.
    void FillFromObject(CDrawObj* object) override;
    /// Every value and edit 0, black and white off.
    void ShowDefaults() override;

    /// The balance values (cyan-red, magenta-green, yellow-blue) a preset button sets, or false for
    /// another id.
    static bool PresetValues(int id, int& cyanRed, int& magentaGreen, int& yellowBlue);

    // Values, as the controls show them (-100..100, the balance axes -128..128); a new panel's are
    // those of ShowDefaults.
    int m_nYellowBlue = 0;     // slider 1040, stored in m_b
    int m_nBrightness = 0;     // slider 1052, m_brightness - 100
    int m_nContrast = 0;       // slider 1053, m_contrast - 100
    int m_nMagentaGreen = 0;   // slider 1039, m_g
    int m_nGamma = 0;          // slider 1054, m_gamma x 100 - 100
    int m_nCyanRed = 0;        // slider 1038, m_r
    int m_nBlackWhite = 0;     // check 1062, m_grayscale
    int m_nEditYellowBlue = 0; // edits mirroring the sliders
    int m_nEditBrightness = 0;
    int m_nEditContrast = 0;
    int m_nEditMagentaGreen = 0;
    int m_nEditGamma = 0;
    int m_nEditCyanRed = 0;

public slots:
    void OnResetTone();    // 1030: brightness, contrast, gamma
    void OnResetBalance(); // 1063: the balance and black and white
    /// One of the preset buttons 1064..1069.
    void OnPreset(int id);

protected:
    void Apply() override;

private:
    CKeptField<int> m_keptBrightness;
    CKeptField<int> m_keptContrast;
    CKeptField<double> m_keptGamma;
    CKeptField<int> m_keptCyanRed;
    CKeptField<int> m_keptMagentaGreen;
    CKeptField<int> m_keptYellowBlue;
    CKeptField<int> m_keptBlackWhite;
};
