#include "panels/effectpanelbase.h"

#include <QAbstractButton>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QSlider>

#include "app/talvorapp.h"
#include "document/pageobj.h"
#include "editor/canvasowner.h"
#include "editor/pageview.h"
#include "editor/waitcursor.h"
#include "objects/drawobj.h"

namespace {

bool isKindOf(const CObject* object, const char* name)
{
    for (const RuntimeClass* c = object->GetRuntimeClass(); c; c = c->m_pBaseClass)
        if (qstrcmp(c->m_lpszClassName, name) == 0)
            return true;
    return false;
}

} // namespace

CEffectPanelBase::CEffectPanelBase(int templateId, QWidget* parent, const DialogTemplate::Factory& factory)
    : CPageBase(templateId, parent, factory)
{
}

bool CEffectPanelBase::IsEffectTarget(const CDrawObj* object)
{
    if (!object)
        return false;
    for (const char* name : {"CDrawPhotoObj", "CDrawSealObj", "CDrawFontObj", "CDrawTextObj"})
        if (isKindOf(object, name))
            return true;
    return false;
}

CCanvas* CEffectPanelBase::View()
{
    return theApp.m_pView;
}

float CEffectPanelBase::Zoom()
{
    return theApp.m_pView ? theApp.m_pView->m_fZoom : 1.0f;
}

QSlider* CEffectPanelBase::Slider(int id) const
{
    return qobject_cast<QSlider*>(GetDlgItem(id));
}

QLineEdit* CEffectPanelBase::Edit(int id) const
{
    return qobject_cast<QLineEdit*>(GetDlgItem(id));
}

QAbstractButton* CEffectPanelBase::Button(int id) const
{
    return qobject_cast<QAbstractButton*>(GetDlgItem(id));
}

void CEffectPanelBase::OnClicked(int id, const std::function<void()>& handler)
{
    if (QAbstractButton* button = Button(id))
        connect(button, &QAbstractButton::clicked, this, [handler] { handler(); });
}

int CEffectPanelBase::SliderValue(int id) const
{
    const QSlider* slider = Slider(id);
    return slider ? slider->value() : 0;
}

void CEffectPanelBase::ShowSliderValue(int sliderId, int value)
{
    m_bWriting = true;
    for (const SliderBinding& b : std::as_const(m_sliders)) {
        if (b.id != sliderId)
            continue;
        *b.value = value;
        if (QSlider* slider = Slider(b.id)) {
            const QSignalBlocker block(slider);
            slider->setValue(value);
        }
    }
    for (EditBinding& b : m_edits) {
        if (b.sliderId != sliderId)
            continue;
        *b.value = b.written = value;
        if (QLineEdit* edit = Edit(b.id)) {
            const QSignalBlocker block(edit);
            edit->setText(QString::number(value));
        }
    }
    m_bWriting = false;
}

void CEffectPanelBase::FollowZoom(CKeptField<int>& kept, int sliderId, int (*load)(int, float))
{
    if (!kept.Shows(SliderValue(sliderId))) {
        // A number the panel cannot tie to a field: at the new zoom it stands for another field.
        kept.Forget();
        return;
    }
    // As a load does: the value as it comes, the slider holding it inside its range.
    ShowSliderValue(sliderId, load(kept.Exact(), Zoom()));
    kept.Load(SliderValue(sliderId), kept.Exact());
}

void CEffectPanelBase::BindSlider(int id, int* value, int minimum, int maximum, CKeptShown* kept)
{
    QSlider* slider = Slider(id);
    if (!slider)
        return;
    slider->setRange(minimum, maximum);
    slider->setPageStep(std::max(1, (maximum - minimum) / 10));
    // Releasing the mouse after a drag or a click on the groove applies (see eventFilter).
    slider->installEventFilter(this);
    connect(slider, &QSlider::valueChanged, this, [this] {
        if (!m_bWriting)
            OnSliderScrolled();
    });
    m_sliders.append({id, value, kept});
}

void CEffectPanelBase::BindEdit(int id, int* value, int sliderId)
{
    QLineEdit* edit = Edit(id);
    if (!edit)
        return;
    // Numbers only; a number outside the slider's range is still accepted and brought into it.
    edit->setValidator(new QIntValidator(-99999, 99999, edit));
    edit->installEventFilter(this);
    m_edits.append({id, value, sliderId, *value});
}

void CEffectPanelBase::BindCheck(int id, int* value)
{
    m_checks.append({id, value});
    if (QAbstractButton* button = Button(id)) {
        button->setCheckable(true);
        connect(button, &QAbstractButton::clicked, this, [this] {
            ReadControls();
            Apply();
        });
    }
}

void CEffectPanelBase::ReadControls()
{
    for (const SliderBinding& b : std::as_const(m_sliders))
        if (QSlider* slider = Slider(b.id))
            *b.value = slider->value();
    for (const EditBinding& b : std::as_const(m_edits)) {
        if (QLineEdit* edit = Edit(b.id)) {
            bool ok = false;
            const int v = QLocale::c().toInt(edit->text().trimmed(), &ok);
            if (ok) // text that is not a number leaves the value as it was
                *b.value = v;
        }
    }
    for (const CheckBinding& b : std::as_const(m_checks))
        if (QAbstractButton* button = Button(b.id))
            *b.value = button->isChecked() ? 1 : 0;
}

void CEffectPanelBase::WriteControls()
{
    // Qt reports programmatic changes like the user's; none of them may reach a handler.
    m_bWriting = true;
    for (const SliderBinding& b : std::as_const(m_sliders)) {
        if (QSlider* slider = Slider(b.id)) {
            const QSignalBlocker block(slider);
            slider->setValue(*b.value);
        }
    }
    for (EditBinding& b : m_edits) {
        b.written = *b.value;
        if (QLineEdit* edit = Edit(b.id)) {
            const QSignalBlocker block(edit);
            edit->setText(QString::number(*b.value));
        }
    }
    for (const CheckBinding& b : std::as_const(m_checks)) {
        if (QAbstractButton* button = Button(b.id)) {
            const QSignalBlocker block(button);
            button->setChecked(*b.value != 0);
        }
    }
    m_bWriting = false;
}

void CEffectPanelBase::OnSliderScrolled()
{
    ReadControls();
    for (const EditBinding& e : std::as_const(m_edits))
        for (const SliderBinding& s : std::as_const(m_sliders))
            if (s.id == e.sliderId)
                *e.value = *s.value;
    WriteControls();
}

void CEffectPanelBase::OnEditEnter()
{
    ReadControls();
    // The edits that now hold another number than the panel showed in them: the user's numbers, even
    // where a slider brings one back to the position loaded from the object, so that slider stands
    // for that number, no longer for the loaded field. (The number shown, typed again, still stands
    // for the field it showed.)
    QList<int> typed;
    for (const EditBinding& e : std::as_const(m_edits)) {
        if (*e.value == e.written)
            continue;
        typed.append(e.id);
        for (const SliderBinding& s : std::as_const(m_sliders))
            if (s.id == e.sliderId && s.kept)
                s.kept->Forget();
    }
    for (const EditBinding& e : std::as_const(m_edits))
        for (const SliderBinding& s : std::as_const(m_sliders))
            if (s.id == e.sliderId)
                *s.value = *e.value;
    WriteControls();
    // Each value comes back from its slider, held inside the slider's range.
    ReadControls();
    Apply();
    // The edits show what was applied: the slider's value, or, where the slider still stands for the
    // field loaded from the object (which was stored back as it was), the number the load showed,
    // which a slider may hold only at its end.
    for (const EditBinding& e : std::as_const(m_edits)) {
        for (const SliderBinding& s : std::as_const(m_sliders)) {
            if (s.id != e.sliderId)
                continue;
            const bool loaded = !typed.contains(e.id) && s.kept && s.kept->Shows(*s.value);
            if (!loaded)
                *e.value = *s.value;
        }
    }
    WriteControls();
}

bool CEffectPanelBase::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (auto* slider = qobject_cast<QSlider*>(watched)) {
        // A drag and a click on the groove both end with the button's release; the slider's own
        // released signal only covers drags of the handle.
        if (type == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_pPressedSlider = slider;
        } else if (type == QEvent::MouseButtonRelease &&
                   static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
                   m_pPressedSlider == slider) {
            m_pPressedSlider = nullptr;
            // The slider tracks its value while pressed and does not move it on the release, so the
            // value is final here.
            ReadControls();
            Apply();
        }
        return false;
    }
    if (type == QEvent::KeyPress && qobject_cast<QLineEdit*>(watched)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OnEditEnter();
            return true; // eaten: it reaches neither the panel's holder nor the main window
        }
    }
    return CPageBase::eventFilter(watched, event);
}

void CEffectPanelBase::ApplyToSelection(const std::function<void(CDrawObj&)>& store)
{
    CCanvas* view = View();
    if (!view || !view->m_pPage)
        return;
    CWaitCursor wait;
    // A copy: re-rendering never changes the selection, but the list must not move under the loop.
    const QList<CDrawObj*> selection = view->m_pPage->m_listSelected;
    for (CDrawObj* object : selection) {
        if (!IsEffectTarget(object))
            continue;
        store(*object);
        object->RenderImage();
    }
    view->Invalidate();
    if (auto* pageView = dynamic_cast<CPageView*>(view)) {
        if (pageView->m_pOwner)
            pageView->m_pOwner->RefreshPageThumbnail();
        pageView->m_undo.Checkpoint(QString());
    }
}
