// Dialog templates of the main window, the start window and the information box.
#include <map>

#include "res/dialogresource.h"

namespace res {

namespace {

using K = ControlKind;

// Builds template 102 as three columns under a top band: the list view at x 5–88, the canvas at
// 90–335 and a hidden frame at 341–438, then the command buttons at 454–504.
DialogResource mainDialog()
{
    const QString none;
    DialogResource d;
    d.id = 102;
    d.width = 509;
    d.height = 269;
    d.font = QStringLiteral("微软雅黑");
    // Every control goes through this lambda, which fills the control's fields in declared order
    // (id, kind, caption, geometry, style, visibility, tooltip, icon, anchor, menu); style and
    // menu default to NoStyle and 0, so only the list view and the menu buttons pass them.
    auto add = [&](int id, K kind, const QString& caption, int x, int y, int w, int h, bool visible,
                   const QString& tooltip, int icon, Anchor anchor, unsigned style = NoStyle, int menu = 0) {
        d.controls.push_back({id, kind, caption, x, y, w, h, style, visible, tooltip, icon, anchor, menu});
    };
    // Hidden and anchored like the right column; it starts at the same corner (341, 32) as the
    // first kind button and spans the full 234-unit height of the list and canvas.
    add(1026, K::Frame, none, 341, 32, 97, 234, false, none, 0, kAnchorRightColumn);
    // The kinds of the decoration slot: seals and the three calendar parts, each a panel of its own.
    // Shown above the panel while the decoration slot is the current one.
    add(1410, K::PushLikeCheck, QStringLiteral("装饰"), 341, 32, 24, 12, false, QStringLiteral("装饰图章"), 0,
        kAnchorTopRight);
    add(1411, K::PushLikeCheck, QStringLiteral("月份"), 365, 32, 24, 12, false, QStringLiteral("月份"), 0,
        kAnchorTopRight);
    add(1412, K::PushLikeCheck, QStringLiteral("年份"), 389, 32, 24, 12, false, QStringLiteral("年份"), 0,
        kAnchorTopRight);
    add(1413, K::PushLikeCheck, QStringLiteral("月背景"), 413, 32, 25, 12, false, QStringLiteral("月历背景"),
        0, kAnchorTopRight);
    // The list view and the canvas share top edge 32 and height 234, so both end at y 266; the
    // canvas is anchored to fill while the list keeps the left column's anchor.
    add(1000, K::ListView, none, 5, 32, 83, 234, true, none, 0, kAnchorLeftColumn,
        IconView | SingleSelection | ShowSelAlways);
    add(1005, K::Custom, none, 90, 32, 245, 234, true, none, 0, kAnchorFill);
    // Command buttons stand in 13-high rows 16 units apart from y 36 to 196, each with a tooltip
    // and an icon number.
    add(1010, K::PushLikeCheck, QStringLiteral("照片"), 454, 36, 50, 13, true, QStringLiteral("添加照片"),
        173, kAnchorTopRight);
    add(1009, K::PushLikeCheck, QStringLiteral("蒙版"), 454, 52, 39, 13, true, QStringLiteral("添加蒙版"),
        175, kAnchorTopRight);
    // Each delete button sits right of a 39-wide add button: 454 + 39 = 493, one unit of gap, then
    // 10 units to the column's right edge at 504.
    add(1021, K::PushButton, none, 494, 52, 10, 13, true, QStringLiteral("删除蒙版"), 179, kAnchorTopRight);
    add(1012, K::PushLikeCheck, QStringLiteral("边框"), 454, 68, 39, 13, true, QStringLiteral("添加边框"),
        187, kAnchorTopRight);
    add(1022, K::PushButton, none, 494, 68, 10, 13, true, QStringLiteral("删除边框"), 179, kAnchorTopRight);
    add(1028, K::PushLikeCheck, QStringLiteral("背景"), 454, 84, 39, 13, true, QStringLiteral("添加背景"),
        174, kAnchorTopRight);
    add(1023, K::PushButton, none, 494, 84, 10, 13, true, QStringLiteral("删除背景"), 179, kAnchorTopRight);
    add(1027, K::PushLikeCheck, QStringLiteral("装饰"), 454, 100, 50, 13, true, QStringLiteral("添加图章"),
        188, kAnchorTopRight);
    add(1190, K::PushLikeCheck, QStringLiteral("艺术字"), 454, 116, 50, 13, true,
        QStringLiteral("添加艺术字"), 225, kAnchorTopRight);
    add(1078, K::PushLikeCheck, QStringLiteral("文字"), 454, 132, 50, 13, true, QStringLiteral("添加文字"),
        189, kAnchorTopRight);
    add(1045, K::PushLikeCheck, QStringLiteral("效果"), 454, 148, 50, 13, true, QStringLiteral("调整效果"),
        176, kAnchorTopRight);
    add(1046, K::PushLikeCheck, QStringLiteral("颜色"), 454, 164, 50, 13, true, QStringLiteral("调整颜色"),
        185, kAnchorTopRight);
    add(1047, K::PushLikeCheck, QStringLiteral("阴影"), 454, 180, 50, 13, true, QStringLiteral("添加阴影"),
        186, kAnchorTopRight);
    add(1296, K::PushLikeCheck, QStringLiteral("更换模板"), 454, 196, 50, 13, true,
        QStringLiteral("更换模板"), 267, kAnchorTopRight);
    // Unlike its neighbours it has a caption but no tooltip or icon, and it stands 17 units below
    // the row above instead of 16.
    add(1303, K::PushButton, QStringLiteral("增加内页"), 454, 213, 50, 13, true, none, 0, kAnchorTopRight);
    // At y 249 and 17 high it ends at 266, level with the bottom of the list and canvas, and is
    // anchored bottom-right.
    add(1100, K::PushLikeCheck, QStringLiteral("裁剪照片"), 454, 249, 50, 17, true, QStringLiteral("裁剪"),
        177, kAnchorBottomRight);
    // The tool buttons share one rectangle and are never shown; their commands come from the canvas
    // menu and keys.
    const struct {
        int id;
        K kind;
        const char16_t* tooltip;
        int icon;
    } tools[] = {
        {1112, K::PushLikeCheck, u"移动工具", 156},  {1113, K::PushLikeCheck, u"拖手工具(空格键)", 155},
        {1114, K::PushButton, u"放大工具", 160},     {1115, K::PushButton, u"缩小工具", 161},
        {1116, K::PushButton, u"适中屏幕", 172},     {1097, K::PushButton, u"删除对象(Del)", 157},
        {1120, K::PushButton, u"撤销(Ctrl+Z)", 159}, {1121, K::PushButton, u"恢复(Ctrl+Y)", 158},
        {1163, K::PushButton, u"帮助", 215},         {1148, K::PushLikeCheck, u"显示中线", 218},
        {1162, K::PushButton, u"对象前移", 219},     {1173, K::PushButton, u"对象后移", 220},
    };
    // Every tool gets the same 15 x 12 rectangle at 489, 257, ending at the right edge 504, with
    // no caption; the table supplies only id, kind, tooltip and icon.
    for (const auto& t : tools)
        add(t.id, t.kind, none, 489, 257, 15, 12, false, QString::fromUtf16(t.tooltip), t.icon,
            kAnchorTopRight);
    add(1020, K::PushButton, QStringLiteral("保存设计"), 469, 257, 35, 12, false, none, 0, kNotAnchored);
    // Shown once the main window places it beside the current tab.
    add(1300, K::Custom, none, 437, 33, 18, 19, false, none, 0, kNotAnchored);
    // The top band holds three 64-wide buttons 4 units apart at x 5, 73 and 141, so the last ends
    // at 205, 8 units before the banner.
    add(1264, K::PushButton, QStringLiteral("设计向导"), 5, 3, 64, 18, true, QStringLiteral("设计向导"), 209,
        kNotAnchored);
    // Passes 277 as the menu field; NoStyle is spelled out only because menu follows style in the
    // lambda's parameters.
    add(1326, K::MenuButton, QStringLiteral("打印 / 导出"), 73, 3, 64, 18, true, QStringLiteral("打印/导出"),
        204, kNotAnchored, NoStyle, 277);
    // Shown: a design saved on leaving or before a new one must be openable again from here. As
    // wide as the two buttons beside it (24 units cut its caption to "打开 / 保"), in the free band
    // before the banner.
    add(1325, K::MenuButton, QStringLiteral("打开 / 保存"), 141, 3, 64, 18, true, QStringLiteral("打开/保存"),
        205, kNotAnchored, NoStyle, 275);
    // Anchored top-right at x 213 and 291 wide, it ends at 504 like the command column.
    add(1154, K::Custom, none, 213, 0, 291, 26, true, none, 0, kAnchorTopRight);
    return d;
}

// Template 284: the banner across the top 65 units, then a bottom row at y 71 whose 14-unit height
// ends at the window's height of 85, with the close button's right edge on the window's right edge
// (232 + 77 = 309).
DialogResource startWindow()
{
    DialogResource d;
    d.id = 284;
    d.width = 309;
    d.height = 85;
    d.font = QStringLiteral("微软雅黑");
    // Reuses id 1154 from the main dialog's banner; control() searches only one template, so ids
    // need not differ between templates.
    d.controls.push_back({1154, K::Custom, {}, 0, 0, 309, 65, NoStyle, true, {}, 0, kNotAnchored, 0});
    // The caption names the vendor's web site; the window fills it in.
    d.controls.push_back({1369, K::Hyperlink, {}, 0, 71, 110, 14, NoStyle, true, {}, 0, kNotAnchored, 0});
    d.controls.push_back(
        {2, K::PushButton, QStringLiteral("关闭"), 232, 71, 77, 14, NoStyle, true, {}, 0, kNotAnchored, 0});
    return d;
}

// Template 221: the text column starts at x 40 and is 134 wide, ending at 174, the same right edge
// as the button (124 + 50).
DialogResource aboutBox()
{
    DialogResource d;
    d.id = 221;
    d.caption = QStringLiteral("软件信息......");
    d.width = 181;
    d.height = 58;
    d.font = QStringLiteral("微软雅黑");
    d.controls.push_back({-1, K::Icon, {}, 11, 14, 21, 20, NoStyle, true, {}, 128, kNotAnchored, 0});
    d.controls.push_back({1174,
                          K::Label,
                          QStringLiteral("Quillary building 20170612"),
                          40,
                          10,
                          134,
                          9,
                          NoStyle,
                          true,
                          {},
                          0,
                          kNotAnchored,
                          0});
    d.controls.push_back({1175,
                          K::Label,
                          QStringLiteral("照片设计与打印软件"),
                          40,
                          22,
                          134,
                          9,
                          NoStyle,
                          true,
                          {},
                          0,
                          kNotAnchored,
                          0});
    // The caption is the vendor's web address; the window fills it in.
    d.controls.push_back({1177, K::Hyperlink, {}, 40, 36, 134, 10, NoStyle, true, {}, 0, kNotAnchored, 0});
    d.controls.push_back({1,
                          K::PushButton,
                          QStringLiteral("确定"),
                          124,
                          40,
                          50,
                          14,
                          DefaultButton,
                          false,
                          {},
                          0,
                          kNotAnchored,
                          0});
    return d;
}

} // namespace

// Returns the main dialog, the start window and the information box in that order, built anew on
// each call.
std::vector<DialogResource> mainWindowDialogs()
{
    return {mainDialog(), startWindow(), aboutBox()};
}

// Looks a template up by id and returns null for an unknown id; the pointer stays valid for the
// rest of the program, as it points into a static map never changed after it is filled.
const DialogResource* dialog(int id)
{
    // Filled once, on the first call; C++ runs this initialisation only once even when the first
    // calls come from several threads.
    static const std::map<int, DialogResource> all = [] {
        std::map<int, DialogResource> m;
        // Groups are read in this order and emplace keeps the first template stored under an id,
        // so with a duplicate id the earlier group's template wins and the later one is dropped.
        for (auto group : {mainWindowDialogs, pageDialogs, materialPanelDialogs, objectPanelDialogs,
                           textPanelDialogs, wizardDialogs, buildDialogs, printDialogs, templateDialogs})
            for (DialogResource& d : group())
                m.emplace(d.id, std::move(d));
        return m;
    }();
    const auto it = all.find(id);
    return it == all.end() ? nullptr : &it->second;
}

// Linear scan returning the first control with the id, or null; looking up -1 yields the first
// id-less control, and the pointer becomes invalid if controls reallocates.
const ControlResource* DialogResource::control(int controlId) const
{
    for (const ControlResource& c : controls)
        if (c.id == controlId)
            return &c;
    return nullptr;
}

} // namespace res
