// Dialog templates of the sheet composer, the print-all options and the print and export progress dialogs.
#include "res/dialogresource.h"

namespace res {

namespace {

using K = ControlKind;

// Builds a control with no tooltip, icon 0 and menu 0; it is shown and unanchored unless the
// caller says otherwise.
ControlResource ctl(int id, ControlKind kind, const QString& caption, int x, int y, int w, int h,
                    unsigned style = NoStyle, bool visible = true, Anchor anchor = kNotAnchored)
{
    return {id, kind, caption, x, y, w, h, style, visible, {}, 0, anchor, 0};
}

// Template 264 sets no font; its three columns are the list at 7 to 117, the custom area at 125 to
// 355 and the settings at 362 to 502.
DialogResource composer()
{
    DialogResource d;
    d.id = 264;
    d.caption = QStringLiteral("打印");
    d.width = 509;
    d.height = 224;
    // Shorthand for the anchor every settings control in the right column uses.
    const Anchor right = kAnchorTopRight;
    // The two labels above the list and the custom area, and the hidden arrow button between them,
    // stay unanchored; the custom area fills, the list keeps the left column and the two bottom
    // buttons keep the bottom-right corner.
    d.controls = {
        ctl(1370, K::Label, QStringLiteral("双击添加到排版区域"), 7, 5, 110, 10),
        ctl(1006, K::ListView, {}, 7, 18, 110, 199, IconView | SingleSelection | ShowSelAlways, true,
            kAnchorLeftColumn),
        ctl(1303, K::PushButton, QStringLiteral("->"), 119, 100, 5, 14, NoStyle, false),
        ctl(1251, K::Label, QStringLiteral("Static"), 125, 5, 230, 10),
        ctl(1302, K::Custom, {}, 125, 18, 230, 199, NoStyle, true, kAnchorFill),
        ctl(1301, K::Label, QStringLiteral("打印机："), 362, 7, 34, 10, NoStyle, true, right),
        ctl(1189, K::ComboBox, {}, 398, 5, 104, 12, DropDownList | Sorted, true, right),
        ctl(1307, K::PushButton, QStringLiteral("打印设置..."), 362, 21, 60, 14, NoStyle, false, right),
        ctl(1308, K::PushButton, QStringLiteral("删除"), 442, 21, 60, 14, NoStyle, true, right),
        ctl(1312, K::GroupBox, QStringLiteral("位置"), 362, 38, 140, 58, NoStyle, true, right),
        ctl(1313, K::Label, QStringLiteral("上边距:"), 368, 50, 34, 10, NoStyle, true, right),
        ctl(1306, K::Edit, {}, 404, 48, 62, 12, NoStyle, true, right),
        ctl(1315, K::Label, QStringLiteral("厘米"), 470, 50, 24, 10, NoStyle, true, right),
        ctl(1314, K::Label, QStringLiteral("左边距:"), 368, 64, 34, 10, NoStyle, true, right),
        ctl(1304, K::Edit, {}, 404, 62, 62, 12, NoStyle, true, right),
        ctl(1316, K::Label, QStringLiteral("厘米"), 470, 64, 24, 10, NoStyle, true, right),
        ctl(1310, K::PushButton, QStringLiteral("垂直居中"), 368, 78, 62, 14, NoStyle, true, right),
        ctl(1311, K::PushButton, QStringLiteral("水平居中"), 434, 78, 62, 14, NoStyle, true, right),
        ctl(1320, K::GroupBox, QStringLiteral("尺寸"), 362, 98, 140, 44, NoStyle, true, right),
        ctl(1258, K::Label, QStringLiteral("宽度:"), 368, 110, 34, 10, NoStyle, true, right),
        ctl(1033, K::Edit, {}, 404, 108, 62, 12, ReadOnly, true, right),
        ctl(1317, K::Label, QStringLiteral("厘米"), 470, 110, 24, 10, NoStyle, true, right),
        ctl(1259, K::Label, QStringLiteral("高度:"), 368, 124, 34, 10, NoStyle, true, right),
        ctl(1034, K::Edit, {}, 404, 122, 62, 12, ReadOnly, true, right),
        ctl(1318, K::Label, QStringLiteral("厘米"), 470, 124, 24, 10, NoStyle, true, right),
        ctl(1148, K::CheckBox, QStringLiteral("打印中线"), 364, 146, 80, 12, NoStyle, true, right),
        ctl(1319, K::GroupBox, QStringLiteral("旋转"), 362, 160, 140, 36, NoStyle, true, right),
        ctl(1039, K::PushButton, QStringLiteral("-90\u00BA"), 368, 173, 30, 14, NoStyle, true, right),
        ctl(1040, K::PushButton, QStringLiteral("180\u00BA"), 401, 173, 30, 14, NoStyle, true, right),
        ctl(1041, K::PushButton, QStringLiteral("90\u00BA"), 434, 173, 30, 14, NoStyle, true, right),
        ctl(1309, K::PushButton, QStringLiteral("<->"), 468, 173, 30, 14, NoStyle, true, right),
        ctl(1, K::PushButton, QStringLiteral("打印"), 388, 203, 55, 14, DefaultButton, true,
            kAnchorBottomRight),
        ctl(2, K::PushButton, QStringLiteral("取消"), 447, 203, 55, 14, NoStyle, true, kAnchorBottomRight),
    };
    return d;
}

// Template 200: two group boxes both with id 0, each framing a pair of 12-high controls at y 15
// and 33, then two check boxes and the buttons below.
DialogResource printSet()
{
    DialogResource d;
    d.id = 200;
    d.caption = QStringLiteral("打印参数设置");
    d.width = 235;
    d.height = 91;
    d.controls = {
        ctl(0, K::GroupBox, {}, 7, 4, 105, 50),
        // Radio buttons: made by the dialog itself.
        ctl(1151, K::Custom, QStringLiteral("横幅打印"), 15, 15, 90, 12),
        ctl(1152, K::Custom, QStringLiteral("竖幅打印"), 15, 33, 90, 12),
        ctl(0, K::GroupBox, {}, 120, 4, 108, 50),
        ctl(1149, K::CheckBox, QStringLiteral("左右居中"), 128, 15, 90, 12),
        ctl(1150, K::CheckBox, QStringLiteral("上下居中"), 128, 33, 90, 12),
        ctl(1148, K::CheckBox, QStringLiteral("打印中线"), 15, 60, 60, 12),
        ctl(1051, K::CheckBox, QStringLiteral("打印镜像"), 15, 74, 60, 12),
        ctl(1, K::PushButton, QStringLiteral("打印"), 120, 70, 52, 14, DefaultButton),
        ctl(2, K::PushButton, QStringLiteral("取消"), 176, 70, 52, 14),
    };
    return d;
}

// Centres a 10-high label vertically with 7 units either side: for height 22, y = (22 - 10) / 2 =
// 6; for 27, integer division gives 17 / 2 = 8, leaving one unit more below than above.
DialogResource progress(int id, int width, int height, const QString& text)
{
    DialogResource d;
    d.id = id;
    d.width = width;
    d.height = height;
    d.controls = {ctl(1105, K::Label, text, 7, (height - 10) / 2, width - 14, 10)};
    return d;
}

} // namespace

// Templates 201 and 278 carry the same text but differ in size (225 x 22 against 252 x 27); all
// three progress labels share id 1105.
std::vector<DialogResource> printDialogs()
{
    return {composer(), printSet(), progress(201, 225, 22, QStringLiteral("请稍候，正在生成打印数据.......")),
            progress(214, 270, 22, QStringLiteral("请稍候，正在导出.......")),
            progress(278, 252, 27, QStringLiteral("请稍候，正在生成打印数据......."))};
}

} // namespace res
