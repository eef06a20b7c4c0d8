// Dialog templates of the material and template panels.
#include "res/dialogresource.h"

namespace res {

namespace {

// The caption line and the category combo box grow with the panel's width only.
constexpr Anchor kAnchorTopWidth{0, 0, 100, 0, true};

// Every panel of the family has one layout; only the caption line's text and horizontal place
// differ.
DialogResource materialPanel(int id, const QString& caption, int captionX, int captionWidth)
{
    using K = ControlKind;
    DialogResource d;
    d.id = id;
    d.width = 79;
    d.height = 218;
    d.font = QStringLiteral("微软雅黑");
    d.fontPointSize = 9;
    d.controls.push_back(
        {1122, K::Label, caption, captionX, 2, captionWidth, 8, NoStyle, true, {}, 0, kAnchorTopWidth, 0});
    d.controls.push_back(
        {1189, K::ComboBox, {}, 10, 13, 58, 12, DropDownList, true, {}, 0, kAnchorTopWidth, 0});
    d.controls.push_back({1006,
                          K::ListView,
                          {},
                          0,
                          28,
                          79,
                          190,
                          IconView | SingleSelection | ShowSelAlways,
                          true,
                          {},
                          0,
                          kAnchorFill,
                          0});
    return d;
}

} // namespace

std::vector<DialogResource> materialPanelDialogs()
{
    return {
        materialPanel(129, QStringLiteral("请选择蒙版类别"), 10, 57),
        materialPanel(130, QStringLiteral("请选择边框类别"), 13, 50),
        materialPanel(133, QStringLiteral("请选择类别"), 11, 57),
        materialPanel(134, QStringLiteral("请选择背景类别"), 13, 50),
        materialPanel(224, QStringLiteral("请选择艺术字类别"), 6, 65),
        materialPanel(259, QStringLiteral("请选择模板类别"), 6, 65),
    };
}

} // namespace res
