// Dialog templates of the text panel and its fill type and texture pickers.
#include "res/dialogresource.h"

namespace res {

namespace {

using K = ControlKind;

struct Add {
    DialogResource& d;
    void operator()(int id, K kind, const QString& caption, int x, int y, int w, int h,
                    unsigned style = NoStyle, Anchor anchor = kNotAnchored) const
    {
        d.controls.push_back({id, kind, caption, x, y, w, h, style, true, {}, 0, anchor, 0});
    }
};

// The side panel; the face list (1079) and the multi-line text edit (1083) are made by the panel.
DialogResource textPanel()
{
    DialogResource d;
    d.id = 140;
    d.width = 97;
    d.height = 234;
    d.font = QStringLiteral("微软雅黑");
    const Add add{d};
    add(1297, K::Label, QStringLiteral("字体"), 5, 6, 87, 9);
    add(1079, K::Custom, {}, 5, 16, 87, 14);
    add(1082, K::ComboBox, {}, 5, 34, 42, 14, DropDownList);
    add(1080, K::ComboBox, {}, 50, 34, 42, 14, DropDownList);
    add(1083, K::Custom, {}, 5, 52, 87, 112);
    add(1030, K::PushButton, QStringLiteral("填充类型"), 5, 170, 42, 14);
    add(1084, K::PushButton, QStringLiteral("添加"), 50, 170, 42, 14);
    return d;
}

// The fill type dialog; the radio buttons and colour buttons are made by the dialog.
DialogResource fillTypeDialog()
{
    DialogResource d;
    d.id = 144;
    d.caption = QStringLiteral("`填充类型");
    d.width = 200;
    d.height = 150;
    d.font = QStringLiteral("微软雅黑");
    const Add add{d};
    add(1115, K::GroupBox, {}, 7, 5, 186, 30);
    add(1186, K::Custom, QStringLiteral("纯色"), 14, 15, 60, 12);
    add(1095, K::Custom, QStringLiteral("颜色"), 120, 14, 64, 14);
    add(1116, K::GroupBox, {}, 7, 39, 186, 50);
    add(1187, K::Custom, QStringLiteral("渐变色"), 14, 49, 60, 12);
    add(1096, K::Custom, QStringLiteral("颜色1"), 76, 48, 52, 14);
    add(1097, K::Custom, QStringLiteral("颜色2"), 132, 48, 52, 14);
    add(1189, K::ComboBox, {}, 76, 68, 108, 14, DropDownList);
    add(1117, K::GroupBox, {}, 7, 93, 186, 30);
    add(1188, K::Custom, QStringLiteral("纹理"), 14, 103, 60, 12);
    add(1098, K::PushButton, QStringLiteral("选择"), 120, 102, 64, 14);
    add(1, K::PushButton, QStringLiteral("确定"), 83, 130, 52, 14, DefaultButton);
    add(2, K::PushButton, QStringLiteral("取消"), 141, 130, 52, 14);
    return d;
}

// The texture picker: the list grows with the dialog, the buttons keep to its bottom-right corner.
DialogResource texturePicker()
{
    DialogResource d;
    d.id = 145;
    d.caption = QStringLiteral("选择纹理");
    d.width = 400;
    d.height = 260;
    d.font = QStringLiteral("微软雅黑");
    const Add add{d};
    add(1006, K::ListView, {}, 7, 7, 386, 224, IconView | SingleSelection | ShowSelAlways, kAnchorFill);
    add(1, K::PushButton, QStringLiteral("确定"), 283, 239, 52, 14, DefaultButton, kAnchorBottomRight);
    add(2, K::PushButton, QStringLiteral("取消"), 341, 239, 52, 14, NoStyle, kAnchorBottomRight);
    return d;
}

} // namespace

std::vector<DialogResource> textPanelDialogs()
{
    return {textPanel(), fillTypeDialog(), texturePicker()};
}

} // namespace res
