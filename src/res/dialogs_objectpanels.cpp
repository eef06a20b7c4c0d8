// Dialog templates of the photo pool, adjust, colour and shadow panels.
#include "res/dialogresource.h"

namespace res {

namespace {

using K = ControlKind;

constexpr Anchor kAnchorTopAcross{0, 0, 100, 0, true}; // stays at the top, stretches horizontally

// Collects the controls of one panel template.
class Builder {
public:
    Builder(int id, int width, int height)
    {
        m_d.id = id;
        m_d.width = width;
        m_d.height = height;
        m_d.font = QStringLiteral("微软雅黑");
    }
    // Appends one control and returns the builder so calls chain; each control is created visible
    // with menu 0, and anchor defaults to kNotAnchored.
    Builder& add(int id, K kind, const QString& caption, int x, int y, int w, int h, unsigned style = NoStyle,
                 const QString& tooltip = {}, int icon = 0, Anchor anchor = kNotAnchored)
    {
        m_d.controls.push_back({id, kind, caption, x, y, w, h, style, true, tooltip, icon, anchor, 0});
        return *this;
    }
    // The helpers fix the heights: labels 8, sliders 14, edits 12 (18 wide by default), buttons
    // 13, check boxes 10.
    Builder& label(int id, const QString& text, int x, int y, int w)
    {
        return add(id, K::Label, text, x, y, w, 8);
    }
    Builder& slider(int id, int x, int y, int w) { return add(id, K::Slider, {}, x, y, w, 14); }
    Builder& edit(int id, int x, int y, int w = 18) { return add(id, K::Edit, {}, x, y, w, 12); }
    Builder& button(int id, const QString& text, int x, int y, int w, int h = 13)
    {
        return add(id, K::PushButton, text, x, y, w, h);
    }
    Builder& check(int id, const QString& text, int x, int y, int w)
    {
        return add(id, K::CheckBox, text, x, y, w, 10);
    }
    // Moves the template out, leaving m_d moved-from, so call it once, after the last add.
    DialogResource take() { return std::move(m_d); }

private:
    DialogResource m_d;
};

DialogResource photoPanel()
{
    Builder b(132, 79, 217);
    // The list starts at y 21, below the 13-high button row at y 4, and its height 196 ends it at
    // the panel's bottom, 217.
    b.add(1006, K::ListView, {}, 0, 21, 79, 196, IconView | SingleSelection | ShowSelAlways, {}, 0,
          kAnchorFill);
    b.add(1022, K::PushButton, {}, 11, 4, 46, 13, NoStyle, QStringLiteral("添加照片"), 203, kAnchorTopAcross);
    b.add(1206, K::PushButton, {}, 59, 4, 12, 13, NoStyle, QStringLiteral("移除全部照片"), 179,
          kAnchorTopRight);
    return b.take();
}

DialogResource adjustPanel()
{
    Builder b(136, 97, 234);
    // Blur to the left, sharpen to the right of one track.
    b.label(1139, QStringLiteral("模糊"), 3, 7, 16)
        .slider(1046, 19, 4, 56)
        .label(1140, QStringLiteral("清晰"), 76, 7, 18);
    // The first row's edit drops below the right-hand label, which already holds 76, 7; the next
    // row then starts lower, at 35.
    b.edit(1076, 76, 19);
    // In each row the label is 3 below the slider's top, centring 8 in 14 (35 + 3 = 38), and the
    // edit 1 below it, centring 12 in 14; rows are 16 apart.
    b.label(1141, QStringLiteral("柔边"), 3, 38, 16).slider(1047, 19, 35, 56).edit(1077, 76, 36);
    b.label(1142, QStringLiteral("透明"), 3, 54, 16).slider(1048, 19, 51, 56).edit(1078, 76, 52);
    b.label(1143, QStringLiteral("美肤"), 3, 70, 16).slider(1049, 19, 67, 56).edit(1079, 76, 68);
    b.button(1050, QStringLiteral("复位"), 60, 84, 34);

    // The three rotate buttons are 29 wide with 2-unit gaps at x 3, 34 and 65, ending at 94, 3
    // units inside the 97-wide panel.
    b.label(-1, QStringLiteral("旋转"), 3, 109, 16).slider(1042, 19, 106, 56).edit(1080, 76, 107);
    b.button(1039, QStringLiteral("-90º"), 3, 122, 29).button(1040, QStringLiteral("180º"), 34, 122, 29);
    b.button(1041, QStringLiteral("90º"), 65, 122, 29);
    b.check(1052, QStringLiteral("上下翻转"), 3, 140, 45)
        .check(1051, QStringLiteral("左右翻转"), 49, 140, 45);
    b.button(1043, QStringLiteral("复位"), 60, 153, 34);

    b.check(1197, QStringLiteral("打印与导出时可见"), 3, 172, 91);
    b.button(1248, QStringLiteral("锁定"), 3, 186, 91)
        .button(1249, QStringLiteral("锁定为最上层"), 3, 201, 91);
    b.button(1250, QStringLiteral("解除所有锁定"), 3, 216, 91);
    return b.take();
}

// Its ids overlap other panels' (slider 1052 is a check box in the adjust panel), which is
// harmless because control() searches one template.
DialogResource colorPanel()
{
    Builder b(137, 97, 234);
    // Labels here are 26 wide, so the sliders start at 29 and, 46 wide, end at 75, one short of
    // the edits at 76.
    b.label(-1, QStringLiteral("亮度"), 3, 7, 26).slider(1052, 29, 4, 46).edit(1124, 76, 5);
    b.label(-1, QStringLiteral("对比度"), 3, 23, 26).slider(1053, 29, 20, 46).edit(1125, 76, 21);
    b.label(-1, QStringLiteral("Gamma"), 3, 39, 26).slider(1054, 29, 36, 46).edit(1126, 76, 37);
    b.button(1030, QStringLiteral("复位"), 60, 52, 34);

    // The two colours of each balance axis stand at the two ends of its track.
    b.label(-1, QStringLiteral("青"), 3, 75, 9)
        .slider(1038, 12, 72, 54)
        .label(-1, QStringLiteral("红"), 67, 75, 9);
    b.edit(1127, 76, 73);
    b.label(-1, QStringLiteral("品"), 3, 91, 9)
        .slider(1039, 12, 88, 54)
        .label(-1, QStringLiteral("绿"), 67, 91, 9);
    b.edit(1128, 76, 89);
    b.label(-1, QStringLiteral("黄"), 3, 107, 9)
        .slider(1040, 12, 104, 54)
        .label(-1, QStringLiteral("蓝"), 67, 107, 9);
    b.edit(1129, 76, 105);
    b.check(1062, QStringLiteral("黑 白"), 3, 122, 40).button(1063, QStringLiteral("复位"), 60, 120, 34);

    b.button(1064, QStringLiteral("暖红"), 3, 140, 29).button(1065, QStringLiteral("冷绿"), 34, 140, 29);
    b.button(1066, QStringLiteral("冷蓝"), 65, 140, 29);
    b.button(1067, QStringLiteral("冷青"), 3, 156, 29).button(1068, QStringLiteral("冷紫"), 34, 156, 29);
    b.button(1069, QStringLiteral("暖黄"), 65, 156, 29);
    return b.take();
}

DialogResource shadowPanel()
{
    Builder b(138, 97, 234);
    b.label(-1, QStringLiteral("阴影透明"), 3, 4, 60).slider(1048, 3, 13, 71).edit(1078, 76, 14);
    b.label(-1, QStringLiteral("阴影距离"), 3, 31, 60).slider(1035, 3, 40, 71).edit(1144, 76, 41);
    b.label(-1, QStringLiteral("阴影柔化"), 3, 58, 60).slider(1036, 3, 67, 71).edit(1077, 76, 68);
    b.button(1075, QStringLiteral("阴影颜色"), 3, 87, 60, 14);

    // The direction buttons stand in a 3 x 3 grid with an empty centre, each where its shadow falls.
    const struct {
        int id;
        int icon;
        int column;
        int row;
    } directions[] = {
        {1066, 180, 0, 0}, {1067, 181, 1, 0}, {1068, 182, 2, 0}, {1071, 183, 0, 1},
        {1069, 184, 2, 1}, {1074, 192, 0, 2}, {1073, 194, 1, 2}, {1072, 195, 2, 2},
    };
    // Cells are 16 units with a 1-unit gap: column 2, row 2 lands at 37, 142 and ends at 158, one
    // above the reset button at 159.
    for (const auto& d : directions)
        b.add(d.id, K::PushLikeCheck, {}, 3 + d.column * 17, 108 + d.row * 17, 16, 16, NoStyle, {}, d.icon);
    b.button(1065, QStringLiteral("复位"), 60, 159, 34);
    return b.take();
}

} // namespace

std::vector<DialogResource> objectPanelDialogs()
{
    return {photoPanel(), adjustPanel(), colorPanel(), shadowPanel()};
}

} // namespace res
