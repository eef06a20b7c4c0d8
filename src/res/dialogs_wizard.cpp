// Dialog templates of the new-design wizard, its pages and the kind chooser.
#include "res/dialogresource.h"

namespace res {

namespace {

using K = ControlKind;

constexpr Anchor kBottomStretch{0, 100, 100, 100, true}; // stays at the bottom, grows in width
constexpr Anchor kTopStretch{0, 0, 100, 0, true};        // stays at the top, grows in width
// Both horizontal values are 0 and both vertical ones 100, like kTopRightFixed's equal pairs, so
// this control keeps its size and stays at the bottom-left.
constexpr Anchor kBottomLeft{0, 100, 0, 100, true};
constexpr Anchor kTopRightFixed{100, 0, 100, 0, true}; // follows the right edge, keeps its size

// Wizard pages share the size of the wizard's page frame.
constexpr int kPageWidth = 460;
// The wizard is 300 tall: the page frame takes 0 to 270, a one-unit separator sits at 273 and the
// button row spans 279 to 295.
constexpr int kPageHeight = 270;

// Collects one DialogResource control by control; take() moves it out, so each builder serves a
// single dialog and is not used after take(). Every dialog it starts gets the same fixed font.
class Builder {
public:
    Builder(int id, const QString& caption, int width, int height)
    {
        m_d.id = id;
        m_d.caption = caption;
        m_d.width = width;
        m_d.height = height;
        m_d.font = QStringLiteral("微软雅黑");
    }
    // The brace list is positional, so its order must track the member order of the control type
    // declared in dialogresource.h; returning the builder lets calls chain.
    Builder& add(int id, K kind, const QString& caption, int x, int y, int w, int h,
                 Anchor anchor = kNotAnchored, unsigned style = NoStyle, bool visible = true,
                 const QString& tooltip = QString())
    {
        m_d.controls.push_back({id, kind, caption, x, y, w, h, style, visible, tooltip, 0, anchor, 0});
        return *this;
    }
    // Static text gets id -1, as do the group boxes of sizeGroups, so many controls share that id.
    Builder& label(const QString& caption, int x, int y, int w, int h = 10)
    {
        return add(-1, K::Label, caption, x, y, w, h);
    }
    // A centimetre edit with its label before it and the unit after it.
    Builder& cmEdit(const QString& caption, int id, int x, int y, int labelWidth)
    {
        // The label sits 2 units lower so its 10-unit line lines up with the 13-unit edit; the
        // edit starts where the label ends and the unit follows 3 units after the 40-unit edit.
        // With x 16 and labelWidth 70: label 16 to 86, edit 86 to 126, unit 129 to 145.
        label(caption, x, y + 2, labelWidth);
        add(id, K::Edit, QString(), x + labelWidth, y, 40, 13);
        return label(QStringLiteral("厘米"), x + labelWidth + 43, y + 2, 16);
    }
    DialogResource take() { return std::move(m_d); }

private:
    DialogResource m_d;
};

DialogResource wizard()
{
    Builder b(245, QStringLiteral("设计向导"), kPageWidth, 300);
    // Frame 1026 spans the page area at kPageWidth by kPageHeight, the size every page dialog
    // below is built with, and follows every dialog edge.
    b.add(1026, K::Frame, QString(), 0, 0, kPageWidth, kPageHeight, kAnchorFill);
    // A one-unit-high frame between the page area and the buttons, serving as a separator line.
    b.add(1267, K::Frame, QString(), 0, 273, kPageWidth, 1, kBottomStretch);
    b.add(1209, K::PushButton, QStringLiteral("自定义产品"), 6, 279, 64, 16, kBottomLeft);
    b.add(1296, K::CheckBox, QStringLiteral("合并入当前"), 224, 281, 80, 12, kAnchorBottomRight);
    // The three right-hand buttons are 46 wide with 4-unit gaps; the last ends at 456, 4 units
    // from the 460-unit right edge.
    b.add(1266, K::PushButton, QStringLiteral("<- 上一步"), 310, 279, 46, 16, kAnchorBottomRight);
    b.add(1265, K::PushButton, QStringLiteral("下一步 ->"), 360, 279, 46, 16, kAnchorBottomRight);
    b.add(1, K::PushButton, QStringLiteral("☺ 完成"), 410, 279, 46, 16, kAnchorBottomRight);
    return b.take();
}

DialogResource productPage()
{
    Builder b(247, QString(), kPageWidth, kPageHeight);
    b.add(1271, K::Label, QStringLiteral("产品分类"), 8, 6, 120, 10);
    // The category column runs 8 to 128 and the name column 136 to 452; only the name column
    // stretches.
    b.add(1272, K::Label, QStringLiteral("产品名称"), 136, 6, 316, 10, kTopStretch);
    b.add(1273, K::Custom, QString(), 8, 18, 120, 228, kAnchorLeftColumn, Sorted);
    b.add(1270, K::Custom, QString(), 136, 18, 316, 228, kAnchorFill, Sorted);
    // Hint text id 1122 recurs at the same place on the template and photo pages; each of these
    // dialogs holds it once.
    b.add(1122, K::Label,
          QStringLiteral("请在上边列表中选择您需要产品分类和产品名称，然后点击【下一步】按钮"), 8, 252, 444,
          12, kBottomStretch);
    return b.take();
}

DialogResource templatePage()
{
    Builder b(246, QString(), kPageWidth, kPageHeight);
    b.add(1240, K::Label, QStringLiteral("模板分类"), 8, 6, 100, 10);
    b.add(1269, K::Custom, QString(), 8, 18, 100, 228, kAnchorLeftColumn, Sorted);
    b.add(1005, K::Label, QStringLiteral("模板"), 114, 6, 212, 10, kTopStretch);
    // Three columns: categories 8 to 108, templates 114 to 326 and inner-page templates 332 to
    // 452; the middle one fills, the right one follows the right edge at a fixed width.
    b.add(1268, K::ListView, QString(), 114, 18, 212, 228, kAnchorFill, IconView | ShowSelAlways);
    b.add(1336, K::Label, QStringLiteral("模板内页"), 332, 6, 120, 10, kTopRightFixed);
    b.add(1335, K::ListView, QString(), 332, 18, 120, 228, kAnchorRightColumn, IconView | ShowSelAlways);
    b.add(1122, K::Label,
          QStringLiteral("请在上边列表中点击选择您需要模板分类和模板，然后点击【下一步】按钮!"), 8, 252, 444,
          12, kBottomStretch);
    return b.take();
}

DialogResource pageCountPage()
{
    Builder b(253, QString(), kPageWidth, kPageHeight);
    b.add(1287, K::GroupBox, QStringLiteral("请选择影楼相册跨页数量（不包含封面封底）"), 8, 8, 220, 40);
    // Combo id 1189 is also the page-count combo of both custom pages; here it is sorted but not a
    // drop-down list, unlike 1337 below.
    b.add(1189, K::ComboBox, QString(), 20, 24, 80, 14, kNotAnchored, Sorted);
    b.add(1338, K::GroupBox, QStringLiteral("请选择照片书的页数"), 8, 56, 220, 40);
    b.add(1337, K::ComboBox, QString(), 20, 72, 80, 14, kNotAnchored, Sorted | DropDownList);
    return b.take();
}

// The cover and inner-page groups of the custom-size pages.
void sizeGroups(Builder& b, const QString& coverCaption, const QString& innerCaption)
{
    // The two groups are mirror copies 222 units apart in x (8 to 230, 16 to 238, 112 to 334),
    // each 210 by 110, with their own edit ids. Bleed edits sit in two columns with 20-unit
    // labels: left and right at 16, top and bottom at 112, so the second column's unit label ends
    // at 191, inside the group's right edge at 218.
    b.add(-1, K::GroupBox, coverCaption, 8, 40, 210, 110);
    b.cmEdit(QStringLiteral("宽度（厘米）："), 1035, 16, 56, 70);
    b.cmEdit(QStringLiteral("高度（厘米）："), 1036, 16, 74, 70);
    b.label(QStringLiteral("出血线设定（厘米）："), 16, 94, 120);
    b.cmEdit(QStringLiteral("左："), 1218, 16, 108, 20);
    b.cmEdit(QStringLiteral("上："), 1358, 112, 108, 20);
    b.cmEdit(QStringLiteral("右："), 1219, 16, 126, 20);
    b.cmEdit(QStringLiteral("下："), 1217, 112, 126, 20);

    b.add(-1, K::GroupBox, innerCaption, 230, 40, 210, 110);
    b.cmEdit(QStringLiteral("宽度（厘米）："), 1033, 238, 56, 70);
    b.cmEdit(QStringLiteral("高度（厘米）："), 1034, 238, 74, 70);
    b.label(QStringLiteral("出血线设定（厘米）："), 238, 94, 120);
    b.cmEdit(QStringLiteral("左："), 1222, 238, 108, 20);
    b.cmEdit(QStringLiteral("上："), 1220, 334, 108, 20);
    b.cmEdit(QStringLiteral("右："), 1223, 238, 126, 20);
    b.cmEdit(QStringLiteral("下："), 1221, 334, 126, 20);
}

DialogResource customAlbumPage()
{
    Builder b(257, QString(), kPageWidth, kPageHeight);
    b.label(QStringLiteral("自定义影楼相册："), 8, 8, 200, 12);
    sizeGroups(b, QStringLiteral("封面（跨页）"), QStringLiteral("内页（跨页）"));
    b.label(QStringLiteral("页数："), 16, 162, 30);
    // Placed below the size groups, which end at y 150.
    b.add(1189, K::ComboBox, QString(), 48, 160, 60, 14);
    return b.take();
}

DialogResource customPhotobookPage()
{
    Builder b(283, QString(), kPageWidth, kPageHeight);
    b.label(QStringLiteral("自定义照片书："), 8, 8, 200, 12);
    b.label(QStringLiteral("跨页/单页："), 16, 24, 50);
    b.add(1360, K::ComboBox, QString(), 68, 22, 80, 14, kNotAnchored, DropDownList);
    sizeGroups(b, QStringLiteral("请输入照片书封面（跨页）"), QStringLiteral("请输入照片书内页的宽和高"));
    // With a 50-unit label the spine edit runs 66 to 106 and its unit label ends at 125.
    b.cmEdit(QStringLiteral("书脊厚度："), 1366, 16, 160, 50);
    b.label(QStringLiteral("页数："), 238, 162, 30);
    b.add(1189, K::ComboBox, QString(), 270, 160, 60, 14, kNotAnchored, DropDownList);
    return b.take();
}

DialogResource photosPage()
{
    Builder b(248, QString(), kPageWidth, kPageHeight);
    // The list ends at x 388; the three buttons stack at x 396, 20 units apart, and follow the
    // right edge.
    b.add(1274, K::ListView, QString(), 8, 8, 380, 238, kAnchorFill,
          IconView | SingleSelection | ShowSelAlways);
    b.add(1022, K::PushButton, QStringLiteral("添加照片"), 396, 8, 56, 16, kTopRightFixed);
    b.add(1206, K::PushButton, QStringLiteral("移除所选"), 396, 28, 56, 16, kTopRightFixed);
    b.add(1275, K::PushButton, QStringLiteral("全部移除"), 396, 48, 56, 16, kTopRightFixed);
    b.add(1122, K::Label,
          QStringLiteral("请选择并添加需要设计的照片(点击【添加照片】按钮)，然后点击【下一步】按钮"), 8, 252,
          444, 12, kBottomStretch);
    return b.take();
}

DialogResource kindChooser()
{
    Builder b(255, QStringLiteral("自定义产品"), 200, 70);
    b.add(1292, K::PushButton, QStringLiteral("影楼相册"), 10, 10, 85, 50);
    b.add(1321, K::PushButton, QStringLiteral("照片书"), 105, 10, 85, 50);
    return b.take();
}

} // namespace

// Builds every dialog afresh on each call, in this order: wizard frame, product, template,
// page-count, custom album, custom photobook and photo pages, then the kind chooser.
std::vector<DialogResource> wizardDialogs()
{
    return {wizard(),          productPage(),         templatePage(), pageCountPage(),
            customAlbumPage(), customPhotobookPage(), photosPage(),   kindChooser()};
}

} // namespace res
