#pragma once
// The shadow panel: distance, softness, opacity, colour and one of eight directions of the selected
// objects' drop shadow.

#include "panels/effectmapping.h"
#include "panels/effectpanelbase.h"

class CDlgChildShadow : public CEffectPanelBase {
    Q_OBJECT
public:
    explicit CDlgChildShadow(QWidget* parent = nullptr);

    /// Loads the panel from a photo, seal, word-art or text object; other kinds change nothing.
    void FillFromObject(CDrawObj* object) override;
    /// Distance and softness are shown at the canvas zoom: they follow the new zoom.
    void ZoomChanged() override;
    /// Opacity 75, distance 0, softness 30, black, direction 5, the edits 0.
    void ShowDefaults() override;

    /// The colour button's notification that a colour was chosen: `color` packs red, green and blue
    /// in its low three bytes (red lowest), `cookie` names the button. Only the cookie 1075 of this
    /// panel's button sets the colour and applies.
    void OnColorChangedFinally(unsigned color, int cookie);
    /// Checks the button of the current direction and clears the seven others; a direction outside
    /// 0..7 changes nothing.
    void UpdateDirectionButtons();

    // Values, as the controls show them; a new panel's are those of ShowDefaults.
    int m_nOpacity = 75;  // slider 1048, percent
    int m_nDistance = 0;  // slider 1035, screen pixels at the canvas zoom
    int m_nSoftness = 30; // slider 1036, 0..100
    int m_nRed = 0;       // colour button 1075
    int m_nGreen = 0;
    int m_nBlue = 0;
    int m_nDirection = 5;   // 0..7, the object's m_shadow_mask
    int m_nEditOpacity = 0; // edits mirroring the sliders
    int m_nEditDistance = 0;
    int m_nEditSoftness = 0;

public slots:
    void OnReset(); // 1065
    /// A direction button was clicked.
    void OnDirection(int buttonId);

protected:
    void Apply() override;

private:
    void ShowColor();
    static QWidget* CreateControl(const res::ControlResource& c, QWidget* parent);

    CKeptField<int> m_keptOpacity;
    CKeptField<int> m_keptDistance;
    CKeptField<int> m_keptSoftness;
};
