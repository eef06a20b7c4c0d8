#pragma once
// The adjust panel: blur or sharpen, smooth edge, opacity, soft glow, rotation with quarter and half
// turns, flip and mirror, visibility in print and export, and the lock commands of the selected
// objects.

#include "panels/effectmapping.h"
#include "panels/effectpanelbase.h"

class CDlgChildAdjust : public CEffectPanelBase {
    Q_OBJECT
public:
    explicit CDlgChildAdjust(QWidget* parent = nullptr);

    /// Loads the panel from a photo, seal, word-art or text object; other kinds change nothing.
    void FillFromObject(CDrawObj* object) override;
    /// Smooth edge is shown at the canvas zoom: it follows the new zoom.
    void ZoomChanged() override;
    /// Opacity 100, every other value and edit 0, the lock buttons off.
    void ShowDefaults() override;

    // Values, as the controls show them; a new panel's are those of ShowDefaults.
    int m_nFlip = 0;        // check 1052
    int m_nMirror = 0;      // check 1051
    int m_nBlurSharp = 0;   // slider 1046, -100..100: negative blurs, positive sharpens
    int m_nOpacity = 100;   // slider 1048, percent
    int m_nRotation = 0;    // slider 1042, degrees -180..180
    int m_nSmoothEdge = 0;  // slider 1047, 0..100 (screen pixels at the canvas zoom)
    int m_nSoftGlow = 0;    // slider 1049, 0..100
    int m_nEditOpacity = 0; // edits mirroring the sliders
    int m_nEditBlurSharp = 0;
    int m_nEditRotation = 0;
    int m_nEditSmoothEdge = 0;
    int m_nEditSoftGlow = 0;
    int m_nVisible = 0; // check 1197

public slots:
    void OnResetEffects();  // 1050
    void OnResetGeometry(); // 1043
    void OnRotate180();     // 1040
    void OnRotateLeft();    // 1039, -90
    void OnRotateRight();   // 1041, +90
    void OnLock();          // 1248
    void OnLockTop();       // 1249
    void OnUnlockAll();     // 1250

protected:
    void Apply() override;

private:
    void Rotate(int degrees);
    void Lock(bool onTop);

    CKeptField<int> m_keptBlurSharp;
    CKeptField<int> m_keptSmoothEdge;
    CKeptField<int> m_keptOpacity;
    CKeptField<int> m_keptRotation;
    CKeptField<int> m_keptSoftGlow;
    CKeptField<int> m_keptFlip;
    CKeptField<int> m_keptMirror;
    CKeptField<int> m_keptVisible;
};
