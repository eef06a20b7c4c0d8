/*
 * Binds the adjust panel's controls to its value fields and moves those values between the panel
 * and the selected objects. Loading from an object converts the stored values to slider values
 * through the effectmap functions. For each value it then records the pair of what the control
 * shows and what the object holds in a kept field. Apply passes each shown value and its
 * conversion to the kept field's Store, and ApplyToSelection writes the results into every
 * selected object. The reset and rotate buttons change fields, write them to the controls and
 * apply at once; the lock commands work on the current page's selection directly.
 */
#include "panels/dlgchildadjust.h"

#include <QAbstractButton>
#include <QSlider>

#include "document/pageobj.h"
#include "objects/canvas.h"
#include "objects/drawobj.h"
#include "platform/prompts.h"

using namespace effectmap;

CDlgChildAdjust::CDlgChildAdjust(QWidget* parent) : CEffectPanelBase(136, parent)
{
    BindCheck(1052, &m_nFlip);
    BindCheck(1051, &m_nMirror);
    // The last argument ties each slider to its kept field; each edit below is bound with the id
    // of the slider it mirrors, e.g. edit 1078 with opacity slider 1048.
    BindSlider(1046, &m_nBlurSharp, -100, 100, &m_keptBlurSharp);
    BindSlider(1048, &m_nOpacity, 0, 100, &m_keptOpacity);
    BindSlider(1042, &m_nRotation, -180, 180, &m_keptRotation);
    BindSlider(1047, &m_nSmoothEdge, 0, 100, &m_keptSmoothEdge);
    BindSlider(1049, &m_nSoftGlow, 0, 100, &m_keptSoftGlow);
    BindEdit(1078, &m_nEditOpacity, 1048);
    BindEdit(1076, &m_nEditBlurSharp, 1046);
    BindEdit(1080, &m_nEditRotation, 1042);
    BindEdit(1077, &m_nEditSmoothEdge, 1047);
    BindEdit(1079, &m_nEditSoftGlow, 1049);
    BindCheck(1197, &m_nVisible);

    OnClicked(1050, [this] { OnResetEffects(); });
    OnClicked(1043, [this] { OnResetGeometry(); });
    OnClicked(1040, [this] { OnRotate180(); });
    OnClicked(1039, [this] { OnRotateLeft(); });
    OnClicked(1041, [this] { OnRotateRight(); });
    OnClicked(1250, [this] { OnUnlockAll(); });
    // The lock buttons show the loaded photo's lock states; a click runs the command and leaves
    // that state as it was.
    for (int id : {1248, 1249}) {
        if (QAbstractButton* button = Button(id)) {
            button->setCheckable(true);
            // The click has already toggled the check, so the handler sets it back before running
            // the lock; id 1249 locks on top, 1248 locks in place.
            connect(button, &QAbstractButton::clicked, this, [this, button, id](bool checked) {
                button->setChecked(!checked);
                Lock(id == 1249);
            });
        }
    }
    ShowDefaults();
}

void CDlgChildAdjust::ShowDefaults()
{
    m_nFlip = 0;
    m_nMirror = 0;
    m_nBlurSharp = 0;
    m_nOpacity = 100;
    m_nRotation = 0;
    m_nSmoothEdge = 0;
    m_nSoftGlow = 0;
    // A new panel's edits read 0 until a slider moves or an object is loaded, opacity too.
    m_nEditOpacity = 0;
    m_nEditBlurSharp = 0;
    m_nEditRotation = 0;
    m_nEditSmoothEdge = 0;
    m_nEditSoftGlow = 0;
    m_nVisible = 0;
    for (int id : {1248, 1249})
        if (QAbstractButton* lock = Button(id))
            lock->setChecked(false);
    // Flip, mirror and visibility have no slider, yet their kept fields are cleared here along
    // with the five slider ones.
    for (CKeptField<int>* kept : {&m_keptBlurSharp, &m_keptSmoothEdge, &m_keptOpacity, &m_keptRotation,
                                  &m_keptSoftGlow, &m_keptFlip, &m_keptMirror, &m_keptVisible})
        kept->Forget();
    WriteControls();
}

void CDlgChildAdjust::FillFromObject(CDrawObj* object)
{
    // Objects that are not effect targets leave every field and control as it was.
    if (!IsEffectTarget(object))
        return;
    const CDrawObj& o = *object;
    // Only smooth edge depends on the zoom, because its slider counts screen pixels.
    const float zoom = Zoom();
    m_nBlurSharp = LoadBlurSharp(o.m_blur_sharp);
    m_nSmoothEdge = LoadSmoothEdge(o.m_smoothedge, zoom);
    m_nOpacity = o.m_alpha;
    m_nSoftGlow = o.m_softglow;
    m_nRotation = LoadRotation(o.m_rotate);
    m_nFlip = o.m_flip;
    m_nMirror = o.m_mirror;
    m_nVisible = o.m_visible;
    // The lock buttons follow the object only for photos; for other kinds they keep their previous
    // check.
    if (o.IsPhotoObject()) {
        if (QAbstractButton* lock = Button(1248))
            lock->setChecked(o.m_lock != 0);
        if (QAbstractButton* lockTop = Button(1249))
            lockTop->setChecked(o.m_locktop != 0);
    }
    m_nEditOpacity = m_nOpacity;
    m_nEditBlurSharp = m_nBlurSharp;
    m_nEditRotation = m_nRotation;
    m_nEditSmoothEdge = m_nSmoothEdge;
    m_nEditSoftGlow = m_nSoftGlow;
    WriteControls();

    // The pairs are taken after WriteControls, so they hold what the controls really show, which
    // can differ from the field when the slider's range limits it; a missing slider or button
    // counts as 0.
    auto shown = [this](int id) { return Slider(id) ? Slider(id)->value() : 0; };
    m_keptBlurSharp.Load(shown(1046), o.m_blur_sharp);
    m_keptSmoothEdge.Load(shown(1047), o.m_smoothedge);
    m_keptOpacity.Load(shown(1048), o.m_alpha);
    m_keptRotation.Load(shown(1042), o.m_rotate);
    m_keptSoftGlow.Load(shown(1049), o.m_softglow);
    auto checked = [this](int id) { return Button(id) && Button(id)->isChecked() ? 1 : 0; };
    m_keptFlip.Load(checked(1052), o.m_flip);
    m_keptMirror.Load(checked(1051), o.m_mirror);
    m_keptVisible.Load(checked(1197), o.m_visible);
}

void CDlgChildAdjust::ZoomChanged()
{
    // On a zoom change, only smooth edge's shown value is converted again from its kept pair.
    FollowZoom(m_keptSmoothEdge, 1047, LoadSmoothEdge);
}

void CDlgChildAdjust::Apply()
{
    const float zoom = Zoom();
    // Every selected object receives the same values, each one returned by its kept field from the
    // shown value and its converted form.
    const int blurSharp = m_keptBlurSharp.Store(m_nBlurSharp, StoreBlurSharp(m_nBlurSharp));
    const int smoothEdge = m_keptSmoothEdge.Store(m_nSmoothEdge, StoreSmoothEdge(m_nSmoothEdge, zoom));
    // Smooth edge's pair is reloaded with the slider's value and the value just stored, so a later
    // zoom change converts from what was applied.
    m_keptSmoothEdge.Load(SliderValue(1047), smoothEdge);
    const int alpha = m_keptOpacity.Store(m_nOpacity, m_nOpacity);
    const int softGlow = m_keptSoftGlow.Store(m_nSoftGlow, m_nSoftGlow);
    const int rotate = m_keptRotation.Store(m_nRotation, StoreRotation(m_nRotation));
    const int flip = m_keptFlip.Store(m_nFlip, m_nFlip);
    const int mirror = m_keptMirror.Store(m_nMirror, m_nMirror);
    const int visible = m_keptVisible.Store(m_nVisible, m_nVisible);
    ApplyToSelection([&](CDrawObj& o) {
        o.m_blur_sharp = blurSharp;
        o.m_smoothedge = smoothEdge;
        o.m_alpha = alpha;
        o.m_softglow = softGlow;
        o.m_rotate = rotate;
        o.m_flip = flip;
        o.m_mirror = mirror;
        o.m_visible = visible;
    });
}

void CDlgChildAdjust::OnResetEffects()
{
    // Opacity returns to 100 and the other effects to 0; rotation, flip and mirror stay, and only
    // the rotation edit is resynced.
    m_nOpacity = m_nEditOpacity = 100;
    m_nBlurSharp = m_nEditBlurSharp = 0;
    m_nSmoothEdge = m_nEditSmoothEdge = 0;
    m_nSoftGlow = m_nEditSoftGlow = 0;
    m_nEditRotation = m_nRotation;
    WriteControls();
    Apply();
}

void CDlgChildAdjust::OnResetGeometry()
{
    // Rotation, flip and mirror return to 0, while the effects and visibility stay; the effect
    // edits are resynced to their sliders.
    m_nRotation = m_nEditRotation = 0;
    m_nFlip = 0;
    m_nMirror = 0;
    m_nEditOpacity = m_nOpacity;
    m_nEditBlurSharp = m_nBlurSharp;
    m_nEditSmoothEdge = m_nSmoothEdge;
    m_nEditSoftGlow = m_nSoftGlow;
    WriteControls();
    Apply();
}

void CDlgChildAdjust::Rotate(int degrees)
{
    // A turn adds to the panel's rotation, not to the object's stored one. The sum is wrapped,
    // shown in the slider and its edit, and applied at once.
    m_nRotation = WrapRotation(m_nRotation + degrees);
    m_nEditRotation = m_nRotation;
    WriteControls();
    Apply();
}

void CDlgChildAdjust::OnRotate180()
{
    Rotate(180);
}

void CDlgChildAdjust::OnRotateLeft()
{
    Rotate(-90);
}

void CDlgChildAdjust::OnRotateRight()
{
    Rotate(90);
}

void CDlgChildAdjust::Lock(bool onTop)
{
    CCanvas* view = View();
    const QString caption = QStringLiteral("Information!");
    // Without a canvas holding an album, or without a selected object on its page, the user is
    // told and nothing is locked.
    if (!view || !view->m_pAlbum) {
        prompts::messageBox(QStringLiteral("无法执行指定操作!"), caption, prompts::Ok, prompts::Information,
                            this);
        return;
    }
    CPageObj* page = view->m_pPage;
    if (!page || page->m_listSelected.isEmpty()) {
        prompts::messageBox(QStringLiteral("请选择对象!"), caption, prompts::Ok, prompts::Information, this);
        return;
    }
    // Only the first selected object is locked, yet the whole selection is cleared afterwards.
    CDrawObj* first = page->m_listSelected.first();
    if (onTop)
        first->m_locktop = 1;
    else
        first->m_lock = 1;
    page->m_listSelected.clear();
    // Only a lock on top makes the page reorder its objects.
    if (onTop)
        page->KeepTopObjectsLast();
    // The canvas is repainted so that the cleared selection shows.
    view->Invalidate();
}

void CDlgChildAdjust::OnLock()
{
    // The constructor's lock buttons call Lock directly; these slots are the same commands in slot
    // form.
    Lock(false);
}

void CDlgChildAdjust::OnLockTop()
{
    Lock(true);
}

void CDlgChildAdjust::OnUnlockAll()
{
    CCanvas* view = View();
    if (!view || !view->m_pAlbum) {
        prompts::messageBox(QStringLiteral("无法执行指定操作!"), QStringLiteral("Information!"), prompts::Ok,
                            prompts::Information, this);
        return;
    }
    // With no current page, nothing happens and the user is not told.
    if (!view->m_pPage)
        return;
    // Both locks are cleared on every object of the page, selected or not. No repaint is asked
    // for, and the lock buttons keep their checks.
    for (CDrawObj* o : std::as_const(view->m_pPage->m_listObjects)) {
        o->m_lock = 0;
        o->m_locktop = 0;
    }
}
