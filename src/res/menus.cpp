// Menus, accelerator tables and strings. Menu texts keep the blanks they were written with.
#include <map>

#include "res/dialogresource.h"

namespace res {

namespace {

// Turns (id, text) pairs into menu items; an id of 0 becomes an item with an empty text, and
// fromUtf16 runs only for non-zero ids, so the nullptr texts of those entries are never read.
MenuResource make(int id, const QString& caption,
                  std::initializer_list<std::pair<int, const char16_t*>> items)
{
    MenuResource m;
    m.id = id;
    m.caption = caption;
    for (const auto& [itemId, text] : items)
        m.items.push_back({itemId, itemId ? QString::fromUtf16(text) : QString()});
    return m;
}

} // namespace

const MenuResource* menu(int id)
{
    // Filled once by the lambda on the first call; returned pointers point into this map and stay
    // valid for the rest of the program, while an unknown id yields nullptr.
    static const std::map<int, MenuResource> all = [] {
        std::map<int, MenuResource> m;
        // Page list.
        m.emplace(147, make(147, {},
                            {{32786, u"显   示"},
                             {0, nullptr},
                             {32775, u"属   性"},
                             {0, nullptr},
                             {32777, u"导   出"},
                             {32779, u"打   印"},
                             {0, nullptr},
                             {32773, u"删   除"}}));
        // Canvas context menu.
        m.emplace(258, make(258, {},
                            {{32837, u"移动工具"},
                             {32838, u"拖手工具(空格键)"},
                             {0, nullptr},
                             {32839, u"放大工具"},
                             {32840, u"缩小工具"},
                             {32841, u"适合屏幕"},
                             {0, nullptr},
                             {32842, u"删除对象(Delete)"},
                             {0, nullptr},
                             {32843, u"对象前移"},
                             {32844, u"对象后移"},
                             {0, nullptr},
                             {32845, u"显示中线"},
                             {0, nullptr},
                             {32846, u"撤销(Ctrl+Z)"},
                             {32847, u"恢复(Ctrl+Y)"}}));
        // Photo pool list.
        m.emplace(191, make(191, {}, {{32788, u"移  除"}}));
        m.emplace(275, make(275, QStringLiteral("打开/保存"), {{32854, u"打开"}, {32855, u"保存"}}));
        m.emplace(277, make(277, QStringLiteral("打印/导出"),
                            {{32858, u"排版打印"}, {32861, u"全部打印"}, {32859, u"全部导出"}}));
        return m;
    }();
    const auto it = all.find(id);
    return it == all.end() ? nullptr : &it->second;
}

const std::vector<AcceleratorResource>& accelerators(int id)
{
    // Ctrl+Z and Ctrl+Y carry 32846 and 32847, the command ids of the canvas menu's undo and redo
    // items.
    static const std::vector<AcceleratorResource> main{{Qt::Key_Z, Qt::ControlModifier, 32846},
                                                       {Qt::Key_Y, Qt::ControlModifier, 32847}};
    static const std::vector<AcceleratorResource> none;
    // Only table 263 has entries; any other id gets the shared empty vector, so callers always
    // receive a valid reference.
    return id == 263 ? main : none;
}

QString string(int id)
{
    // Only string 101 is defined; every other id returns an empty QString.
    if (id == 101)
        return QStringLiteral("软件信息(&A)...");
    return {};
}

} // namespace res
