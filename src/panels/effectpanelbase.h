#pragma once
// The common ground of the panels that edit the selected objects' effects (adjust, colour, shadow):
// their values live in int members bound to sliders, edits and check boxes and move between members
// and controls in two directions (read and write, as a dialog's data exchange does); a slider
// released after a drag or a groove click, or a check box clicked, reads the controls and applies;
// moving a slider copies the slider values into their edits; Enter in an edit copies the edits into
// the sliders (which hold them inside their ranges), applies, and has the edits show what was
// applied. Applying stores the values into every selected photo, seal, word-art and text object and
// has it re-render.

#include <QList>

#include <functional>

#include "editor/canvasowner.h"
#include "panels/effectmapping.h"
#include "panels/pagebase.h"

class CCanvas;
class CDrawObj;
class QAbstractButton;
class QLineEdit;
class QSlider;

class CEffectPanelBase : public CPageBase, public CObjectPanel {
    Q_OBJECT
public:
    /// True for the objects the effect panels edit: photo, seal, word-art and text objects.
    static bool IsEffectTarget(const CDrawObj* object);

    /// Reads the controls into the members.
    void ReadControls();
    /// Shows the members in the controls without any change notification reaching the panel.
    void WriteControls();
    /// Back to the values of a new panel, shown in the controls, with nothing remembered of any
    /// object loaded before: the panel as it is while no object of the open design was loaded.
    virtual void ShowDefaults() = 0;

protected:
    CEffectPanelBase(int templateId, QWidget* parent, const DialogTemplate::Factory& factory = {});

    /// Binds slider `id` to `value` and gives it its range. `kept`, when given, is what the slider
    /// showed of the object loaded last (see CKeptField).
    void BindSlider(int id, int* value, int minimum, int maximum, CKeptShown* kept = nullptr);
    /// Binds edit `id` to `value` (an int shown in the C locale) and pairs it with slider `sliderId`:
    /// moving the slider copies the slider's value into this edit, Enter copies it back.
    void BindEdit(int id, int* value, int sliderId);
    /// Binds check box `id` to `value` (0 or 1); a click reads the controls and applies.
    void BindCheck(int id, int* value);

    /// Stores the members into the selected objects (each panel's own mapping).
    virtual void Apply() = 0;

    /// Runs `store` on every object of the current page's selection that is an effect target, has it
    /// re-render, then repaints the canvas, refreshes the page thumbnail and calls the undo
    /// checkpoint; all under a wait cursor. Nothing happens without a current page.
    static void ApplyToSelection(const std::function<void(CDrawObj&)>& store);
    /// The canvas of the open design, or null.
    static CCanvas* View();
    /// The canvas zoom (client pixels per page unit); 1 without a canvas.
    static float Zoom();

    QSlider* Slider(int id) const;
    QLineEdit* Edit(int id) const;
    QAbstractButton* Button(int id) const;
    /// Connects a button's click (the user's, never a programmatic change) to `handler`.
    void OnClicked(int id, const std::function<void()>& handler);

    /// The position of slider `id`, 0 without it.
    int SliderValue(int id) const;
    /// Sets slider `sliderId`'s value and that of the edits paired with it, and shows them in those
    /// controls only (what is typed in the other edits stays).
    void ShowSliderValue(int sliderId, int value);
    /// For slider `sliderId`, which shows a page-scale field at the canvas zoom, after the zoom has
    /// changed: while it still shows the field `kept` remembers, it shows that field at the new zoom
    /// (`load`) and `kept` remembers that; otherwise `kept` forgets.
    void FollowZoom(CKeptField<int>& kept, int sliderId, int (*load)(int field, float zoom));

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnSliderScrolled();
    void OnEditEnter();

    struct SliderBinding {
        int id;
        int* value;
        CKeptShown* kept;
    };
    struct EditBinding {
        int id;
        int* value;
        int sliderId;
        int written = 0; // the number the panel last showed in it
    };
    struct CheckBinding {
        int id;
        int* value;
    };
    QList<SliderBinding> m_sliders;
    QList<EditBinding> m_edits;
    QList<CheckBinding> m_checks;
    bool m_bWriting = false;
    QSlider* m_pPressedSlider = nullptr; // the slider the left button went down on
};
