// Dialog templates of the page dialogs.
#include "res/dialogresource.h"

namespace res {

namespace {

using K = ControlKind;

// The page dialog: name, size, the four bleed distances, spine width and centre line, lengths in
// centimetres. Labels without an id of their own carry -1.
DialogResource pageProperties()
{
    DialogResource d;
    d.id = 143;
    d.caption = QStringLiteral("增加内页");
    d.width = 246;
    d.height = 189;
    d.font = QStringLiteral("微软雅黑");
    // Every control here is visible, has no tooltip or icon and is not anchored; only the first
    // button passes a style.
    auto add = [&](int id, K kind, const QString& caption, int x, int y, int w, int h,
                   unsigned style = NoStyle) {
        d.controls.push_back({id, kind, caption, x, y, w, h, style, true, {}, 0, kNotAnchored, 0});
    };
    const QString cm = QStringLiteral("厘米");

    // Labels sit 2 below their edits, centring a 10-high label in a 14-high edit (16 against 14).
    add(-1, K::Label, QStringLiteral("页面名称"), 14, 16, 50, 10);
    add(1032, K::Edit, {}, 70, 14, 150, 14);
    add(-1, K::Label, QStringLiteral("宽度"), 14, 38, 50, 10);
    add(1033, K::Edit, {}, 70, 36, 60, 14);
    add(-1, K::Label, cm, 136, 38, 30, 10);
    add(-1, K::Label, QStringLiteral("高度"), 14, 60, 50, 10);
    add(1034, K::Edit, {}, 70, 58, 60, 14);
    add(-1, K::Label, cm, 136, 60, 30, 10);

    add(1362, K::GroupBox, QStringLiteral("出血线距离（厘米）"), 10, 80, 226, 54);
    const struct {
        int id;
        const char16_t* label;
        int x, y;
    } bleeds[] = {
        {1363, u"左：", 20, 96},
        {1218, u"上：", 128, 96},
        {1217, u"右：", 20, 114},
        {1219, u"下：", 128, 114},
    };
    // Each bleed entry places three controls from its corner: label at x, edit at x + 22, unit
    // label at x + 76; for the left entry that is 20, 42 to 92 and 96, with the right column
    // starting at 128.
    for (const auto& b : bleeds) {
        add(-1, K::Label, QString::fromUtf16(b.label), b.x, b.y + 2, 20, 10);
        add(b.id, K::Edit, {}, b.x + 22, b.y, 50, 14);
        add(-1, K::Label, cm, b.x + 76, b.y + 2, 24, 10);
    }

    add(1365, K::Label, QStringLiteral("书脊厚度"), 14, 146, 50, 10);
    add(1366, K::Edit, {}, 70, 144, 60, 14);
    add(1367, K::Label, cm, 136, 146, 24, 10);
    add(1296, K::CheckBox, QStringLiteral("显示中线"), 168, 145, 66, 12);

    // Both buttons end at y 181, 8 above the bottom; the second ends at x 236, the group box's
    // right edge (10 + 226).
    add(1, K::PushButton, QStringLiteral("新建"), 124, 166, 52, 15, DefaultButton);
    add(2, K::PushButton, QStringLiteral("取消"), 184, 166, 52, 15);
    return d;
}

} // namespace

std::vector<DialogResource> pageDialogs()
{
    return {pageProperties()};
}

} // namespace res
