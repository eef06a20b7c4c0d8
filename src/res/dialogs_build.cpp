// Dialog template of the build progress dialog.
#include "res/dialogresource.h"

namespace res {

// Returns one template, id 251, whose only control is a fill-anchored label with 14-unit margins
// at the sides (14 + 158 + 14 = 186) and 15 above and below (15 + 10 + 15 = 40).
std::vector<DialogResource> buildDialogs()
{
    using K = ControlKind;
    DialogResource d;
    d.id = 251;
    d.width = 186;
    d.height = 40;
    d.font = QStringLiteral("微软雅黑");
    d.controls.push_back({1122,
                          K::Label,
                          QStringLiteral("正在导入照片，请稍后......"),
                          14,
                          15,
                          158,
                          10,
                          NoStyle,
                          true,
                          {},
                          0,
                          kAnchorFill,
                          0});
    return {d};
}

} // namespace res
