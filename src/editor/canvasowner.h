#pragma once
// What the canvas and its mouse tools ask of the window that owns them (the main dialog), and what
// the side panels that edit objects offer the canvas when an object becomes selected.

class CDrawObj;
class CPageObj;
class QString;

// A side panel that shows the values of the selected object (adjust, colour, shadow, text).
class CObjectPanel {
public:
    virtual ~CObjectPanel() = default;
    /// Fills the panel's values from the object and shows them in its controls.
    virtual void FillFromObject(CDrawObj* object) = 0;
    /// The canvas zoom has changed; values shown at the canvas zoom follow it.
    virtual void ZoomChanged() {}
};

class CCanvasOwner {
public:
    virtual ~CCanvasOwner() = default;

    /// Re-renders the current page's thumbnail in the page list.
    virtual void RefreshPageThumbnail() = 0;
    /// The delete-selection command (Delete key).
    virtual void OnDeleteSelection() = 0;
    /// Runs a command of the canvas context menu (ids 32837 to 32847) as the main dialog does.
    virtual void OnCanvasCommand(int id) = 0;
    /// The panels filled when an object is selected, in this order: adjust, colour, shadow, text.
    /// An entry is null while that panel has no window.
    virtual CObjectPanel* AdjustPanel() = 0;
    virtual CObjectPanel* ColorPanel() = 0;
    virtual CObjectPanel* ShadowPanel() = 0;
    virtual CObjectPanel* TextPanel() = 0;
    /// Whether a command id is currently enabled (menus and accelerators run only then).
    virtual bool IsCommandEnabled(int id) = 0;
    /// The shown canvas has changed size; the owner lays the page out again.
    virtual void CanvasResized() {}

    // What the side panels ask of the window beyond the canvas; owners without a page list or a
    // photo pool leave these empty.
    /// The page-list item that shows `oldPage` shows `newPage` from now on; its label and place stay.
    virtual void ReplacePageInList(CPageObj* /*oldPage*/, CPageObj* /*newPage*/) {}
    /// Adds (flag 1) or removes (flag 0) one use of the pool photo with this path.
    virtual void MarkPhotoUsed(const QString& /*path*/, int /*flag*/) {}
};
