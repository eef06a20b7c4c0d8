// Dialog templates of the template category dialogs.
#include "res/dialogresource.h"

namespace res {

namespace {

using K = ControlKind;

constexpr Anchor kBottomLeft{0, 100, 0, 100, true};
constexpr Anchor kTopStretch{0, 0, 100, 0, true};

ControlResource ctl(int id, ControlKind kind, const QString& caption, int x, int y, int w, int h,
                    unsigned style = NoStyle, Anchor anchor = kNotAnchored)
{
    return {id, kind, caption, x, y, w, h, style, true, {}, 0, anchor, 0};
}

// The category list with its hint above it and the buttons below, starting at `top`; the list
// takes the window's growth (only the catalogue dialog can be resized).
void categoryControls(DialogResource& d, int top)
{
    const int listHeight = d.height - top - 40;
    const int buttons = d.height - 20;
    d.controls.push_back(ctl(1239, K::Label, QStringLiteral("请选择您需要保存的风格"), 7, top, d.width - 14,
                             10, NoStyle, kTopStretch));
    d.controls.push_back(
        ctl(1007, K::Custom, {}, 7, top + 13, d.width - 14, listHeight, NoStyle, kAnchorFill));
    d.controls.push_back(
        ctl(1203, K::PushButton, QStringLiteral("添加"), 7, buttons, 50, 14, NoStyle, kBottomLeft));
    d.controls.push_back(
        ctl(1030, K::PushButton, QStringLiteral("删除"), 61, buttons, 50, 14, NoStyle, kBottomLeft));
    d.controls.push_back(ctl(1, K::PushButton, QStringLiteral("保存"), d.width - 111, buttons, 50, 14,
                             DefaultButton, kAnchorBottomRight));
    d.controls.push_back(ctl(2, K::PushButton, QStringLiteral("取消"), d.width - 57, buttons, 50, 14, NoStyle,
                             kAnchorBottomRight));
}

// Designs built from a catalogue product.
DialogResource templateOpen()
{
    DialogResource d;
    d.id = 235;
    d.caption = QStringLiteral("保存您的设计");
    d.width = 240;
    d.height = 230;
    categoryControls(d, 7);
    return d;
}

// Custom-size designs: the same, under a product-name group the dialog leaves alone.
DialogResource saveCustom()
{
    DialogResource d;
    d.id = 262;
    d.caption = QStringLiteral("保存您的设计");
    d.width = 240;
    d.height = 260;
    d.controls.push_back(ctl(-1, K::GroupBox, QStringLiteral("给您的产品起个名字"), 7, 5, 226, 32));
    d.controls.push_back(ctl(1032, K::Edit, {}, 15, 18, 210, 13));
    categoryControls(d, 43);
    return d;
}

// The name of a new category; the dialog sets its caption by the kind of category.
DialogResource addCategory()
{
    DialogResource d;
    d.id = 236;
    d.caption = QStringLiteral("添加类别");
    d.width = 200;
    d.height = 66;
    d.controls = {
        ctl(-1, K::Label, QStringLiteral("类别名称："), 7, 11, 42, 10),
        ctl(1032, K::Edit, {}, 51, 9, 142, 13),
        ctl(1, K::PushButton, QStringLiteral("确定"), 89, 43, 50, 14, DefaultButton),
        ctl(2, K::PushButton, QStringLiteral("取消"), 143, 43, 50, 14),
    };
    return d;
}

} // namespace

std::vector<DialogResource> templateDialogs()
{
    return {templateOpen(), saveCustom(), addCategory()};
}

} // namespace res
