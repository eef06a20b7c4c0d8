#pragma once
// The program's window resources as tables: dialog templates (controls with their ids, captions,
// rectangles in dialog units, styles, visibility, tooltips, icons and anchors), menus, accelerator
// tables and strings. The widgets are built from them by DialogTemplate.

#include <QIcon>
#include <QString>
#include <Qt>

#include <vector>

namespace res {

enum class ControlKind {
    Frame, // a blank static area (placeholders, frames)
    Label, // static text
    Icon,  // static picture showing an icon resource
    PushButton,
    PushLikeCheck, // a check box drawn as a push button that stays down while checked
    MenuButton,    // a push button that drops down a menu resource
    ListView,
    Edit,
    CheckBox,
    GroupBox,
    ComboBox,
    Slider,    // a horizontal track bar
    Hyperlink, // a flat text button that opens an address
    Custom,    // made by the window itself (canvas, browser ...)
};

enum Style : unsigned {
    NoStyle = 0,
    IconView = 1 << 0,        // list view: large icons
    SingleSelection = 1 << 1, // list view
    ShowSelAlways = 1 << 2,   // list view: selection shown without focus
    ReadOnly = 1 << 3,        // edit
    DefaultButton = 1 << 4,   // push button
    Sorted = 1 << 5,          // combo box, list box
    DropDownList = 1 << 6,    // combo box without an edit field
};

/// How a control follows the client area when it is resized: the share (percent) of the growth
/// that moves its top-left corner (x, y) and its bottom-right corner (x, y).
struct Anchor {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool enabled = false;

    friend bool operator==(const Anchor&, const Anchor&) = default;
};

inline constexpr Anchor kNotAnchored{};
inline constexpr Anchor kAnchorLeftColumn{0, 0, 0, 100, true}; // stays left, stretches vertically
inline constexpr Anchor kAnchorFill{0, 0, 100, 100, true};
inline constexpr Anchor kAnchorRightColumn{100, 0, 100, 100, true}; // stays right, stretches vertically
inline constexpr Anchor kAnchorTopRight{100, 0, 100, 0, true};      // moves with the right edge
inline constexpr Anchor kAnchorBottomRight{100, 100, 100, 100, true};

struct ControlResource {
    int id = 0;
    ControlKind kind = ControlKind::Frame;
    QString caption;
    int x = 0; // dialog units
    int y = 0;
    int width = 0;
    int height = 0;
    unsigned style = NoStyle;
    bool visible = true;
    QString tooltip;
    int icon = 0; // icon resource, 0 none
    Anchor anchor = kNotAnchored;
    int menu = 0; // menu resource of a menu button, 0 none
};

struct DialogResource {
    int id = 0;
    QString caption;
    int width = 0; // dialog units
    int height = 0;
    QString font;
    int fontPointSize = 9;
    std::vector<ControlResource> controls;

    /// The control with this id, or null.
    const ControlResource* control(int controlId) const;
};

struct MenuItemResource {
    int id = 0; // 0: a separator
    QString text;
};

struct MenuResource {
    int id = 0;
    QString caption;
    std::vector<MenuItemResource> items;
};

struct AcceleratorResource {
    int key = 0; // Qt::Key
    Qt::KeyboardModifiers modifiers;
    int command = 0;
};

// The dialog templates, one table file per group of windows (dialogs_*.cpp).
std::vector<DialogResource> mainWindowDialogs(); // main window, start window, information box
std::vector<DialogResource> pageDialogs();       // page properties
std::vector<DialogResource> materialPanelDialogs(); // material and template panels
std::vector<DialogResource> objectPanelDialogs();   // photo pool, adjust, colour, shadow
std::vector<DialogResource> textPanelDialogs();     // text panel, fill type and texture pickers
std::vector<DialogResource> wizardDialogs();        // new-design wizard, its pages, kind chooser
std::vector<DialogResource> buildDialogs();         // build progress
std::vector<DialogResource> printDialogs();         // sheet composer, print-all options, progress
std::vector<DialogResource> templateDialogs();      // template category dialogs

/// The dialog template with this id, or null when the program has none.
const DialogResource* dialog(int id);
/// The menu with this id, or null.
const MenuResource* menu(int id);
/// The accelerator table with this id; empty when there is none.
const std::vector<AcceleratorResource>& accelerators(int id);
/// The string with this id; empty when there is none.
QString string(int id);
/// The icon resource with this id at 16 x 16 (some also larger: 128, 231, 237); a null icon
/// when there is none.
QIcon icon(int id);

} // namespace res
