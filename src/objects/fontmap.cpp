#include "objects/fontmap.h"

#include <QHash>

#include <algorithm>

#include <fontconfig/fontconfig.h>

namespace {

// Lookups lower-case the key, so matching ignores case and also accepts a font's localised names.
struct FamilyIndex {
    QStringList families;           // first names, sorted
    QHash<QString, QString> byName; // any name, lower case -> first name
};

FamilyIndex readFamilies()
{
    FamilyIndex index;
    // Without a fontconfig configuration the index stays empty, so every lookup misses and
    // ResolveForText returns an empty string.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config)
        return index;
    // An empty pattern matches every font, and the object set asks only for family names, so each
    // listed pattern carries just one font's names.
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, static_cast<char*>(nullptr));
    FcFontSet* set = FcFontList(config, pattern, objects);
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* name = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &name) != FcResultMatch || !name)
                continue;
            const QString first = QString::fromUtf8(reinterpret_cast<const char*>(name));
            // A first name that is already a key from an earlier font is not appended again.
            if (!index.byName.contains(first.toLower()))
                index.families.append(first);
            // Reads the names at index 0, 1, 2 and so on until fontconfig reports no more.
            // QHash::insert replaces an existing key, so a name shared by several fonts maps to
            // the last font that lists it.
            for (int n = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, n, &name) == FcResultMatch && name;
                 ++n)
                index.byName.insert(QString::fromUtf8(reinterpret_cast<const char*>(name)).toLower(), first);
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    index.families.removeDuplicates();
    // The sort ignores case, which gives InstalledFamilies its order.
    index.families.sort(Qt::CaseInsensitive);
    return index;
}

const FamilyIndex& families()
{
    // A function-local static: the index is read on the first call, once even with concurrent
    // callers as C++ guarantees, and reused afterwards.
    static const FamilyIndex index = readFamilies();
    return index;
}

// Stand-ins for the faces that Windows designs carry, best first. Serif CJK faces (Song, Fang Song,
// Kai) fall back to the sans faces when no serif CJK font is installed: a visible text beats none.
struct StandIn {
    QStringList faces;
    QStringList families;
};

// The stand-in families by script and style, best first.
struct Families {
    QStringList cjkSans, cjkSerif, cjkKai, sans, serif, mono;
};

const Families& defaults()
{
    static const Families f = [] {
        Families d;
        d.cjkSans = {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
                     QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Zen Hei")};
        d.cjkSerif = QStringList{QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Source Han Serif SC"),
                                 QStringLiteral("AR PL UMing CN"), QStringLiteral("WenQuanYi Zen Hei")} +
                     d.cjkSans;
        // Kai tries its two faces, then the whole serif chain, then the sans chain. For example,
        // with only WenQuanYi Zen Hei installed, a Kai face resolves to it.
        d.cjkKai =
            QStringList{QStringLiteral("AR PL UKai CN"), QStringLiteral("AR PL KaitiM GB")} + d.cjkSerif;
        d.sans = {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Nimbus Sans"),
                  QStringLiteral("DejaVu Sans")};
        d.serif = {QStringLiteral("Liberation Serif"), QStringLiteral("Tinos"),
                   QStringLiteral("Nimbus Roman"), QStringLiteral("DejaVu Serif")};
        d.mono = {QStringLiteral("Liberation Mono"), QStringLiteral("Cousine"),
                  QStringLiteral("Nimbus Mono PS"), QStringLiteral("DejaVu Sans Mono")};
        return d;
    }();
    return f;
}

const QList<StandIn>& standIns()
{
    const Families& d = defaults();
    const QStringList& cjkSans = d.cjkSans;
    const QStringList& cjkSerif = d.cjkSerif;
    const QStringList& cjkKai = d.cjkKai;
    const QStringList& sans = d.sans;
    const QStringList& serif = d.serif;
    const QStringList& mono = d.mono;
    // The list is built on the first call only, and each StandIn copies its default list. The
    // references above are evaluated on every call but are used only that first time.
    static const QList<StandIn> list = {
        {{QStringLiteral("黑体"), QStringLiteral("SimHei"), QStringLiteral("微软雅黑"),
          QStringLiteral("Microsoft YaHei"), QStringLiteral("Microsoft YaHei UI"),
          QStringLiteral("微软正黑体"), QStringLiteral("Microsoft JhengHei"), QStringLiteral("幼圆"),
          QStringLiteral("YouYuan"), QStringLiteral("华文细黑"), QStringLiteral("STXihei"),
          QStringLiteral("等线"), QStringLiteral("DengXian")},
         cjkSans},
        {{QStringLiteral("宋体"),        QStringLiteral("SimSun"),
          QStringLiteral("新宋体"),      QStringLiteral("NSimSun"),
          QStringLiteral("仿宋"),        QStringLiteral("FangSong"),
          QStringLiteral("仿宋_GB2312"), QStringLiteral("FangSong_GB2312"),
          QStringLiteral("华文宋体"),    QStringLiteral("STSong"),
          QStringLiteral("华文中宋"),    QStringLiteral("STZhongsong"),
          QStringLiteral("华文仿宋"),    QStringLiteral("STFangsong"),
          QStringLiteral("隶书"),        QStringLiteral("LiSu"),
          QStringLiteral("华文隶书"),    QStringLiteral("STLiti"),
          QStringLiteral("方正舒体"),    QStringLiteral("FZShuTi"),
          QStringLiteral("方正姚体"),    QStringLiteral("FZYaoti"),
          QStringLiteral("华文新魏"),    QStringLiteral("STXinwei"),
          QStringLiteral("华文琥珀"),    QStringLiteral("STHupo"),
          QStringLiteral("华文彩云"),    QStringLiteral("STCaiyun")},
         cjkSerif},
        {{QStringLiteral("楷体"), QStringLiteral("KaiTi"), QStringLiteral("楷体_GB2312"),
          QStringLiteral("KaiTi_GB2312"), QStringLiteral("华文楷体"), QStringLiteral("STKaiti"),
          QStringLiteral("华文行楷"), QStringLiteral("STXingkai")},
         cjkKai},
        {{QStringLiteral("Arial"), QStringLiteral("Arial Black"), QStringLiteral("Helvetica"),
          QStringLiteral("Tahoma"), QStringLiteral("Verdana"), QStringLiteral("Segoe UI"),
          QStringLiteral("Calibri"), QStringLiteral("Trebuchet MS"), QStringLiteral("Microsoft Sans Serif"),
          QStringLiteral("MS Sans Serif"), QStringLiteral("Comic Sans MS"), QStringLiteral("Impact"),
          QStringLiteral("Century Gothic")},
         sans},
        {{QStringLiteral("Times New Roman"), QStringLiteral("Times"), QStringLiteral("Georgia"),
          QStringLiteral("Cambria"), QStringLiteral("Book Antiqua"), QStringLiteral("Palatino Linotype"),
          QStringLiteral("Garamond"), QStringLiteral("MS Serif")},
         serif},
        {{QStringLiteral("Courier New"), QStringLiteral("Courier"), QStringLiteral("Consolas"),
          QStringLiteral("Lucida Console")},
         mono},
    };
    return list;
}

} // namespace

namespace {

// Chinese (and the other CJK) characters: the unified ideographs with their extensions and
// compatibility block, CJK punctuation, kana, Hangul and the full-width forms.
bool isCjk(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xAC00 && u <= 0xD7AF) || (u >= 0xF900 && u <= 0xFAFF) ||
           (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFFEF) || c.isHighSurrogate();
}

bool hasCjk(const QString& s)
{
    return std::any_of(s.cbegin(), s.cend(), isCjk);
}

// A case-insensitive substring test, so "sans" also matches a name such as "Sans Serif", and "kai"
// matches any name that contains those letters.
bool mentions(const QString& face, std::initializer_list<const char*> words)
{
    for (const char* w : words) {
        if (face.contains(QString::fromUtf8(w), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The order of the candidates is their priority, and the result is the installed family's first
// name. Repeated candidates cost only a second lookup.
QString firstInstalled(const QStringList& candidates)
{
    const FamilyIndex& index = families();
    for (const QString& family : candidates) {
        const auto found = index.byName.constFind(family.toLower());
        if (found != index.byName.constEnd())
            return found.value();
    }
    return QString();
}

} // namespace

QString FontMap::ResolveForText(const QString& face, const QString& text)
{
    const QString own = Resolve(face);
    if (!own.isEmpty())
        return own;
    const Families& d = defaults();
    const bool mono = mentions(face, {"mono", "courier", "console", "fixed", "typewriter", "等宽"});
    // A name containing "sans" is never serif, even if it also holds a serif word; a face called
    // "Sans Roman" counts as sans.
    const bool serif =
        !mentions(face, {"sans"}) && mentions(face, {"serif", "roman", "times", "georgia", "garamond",
                                                     "antiqua", "bodoni", "宋", "明", "仿", "song", "ming"});
    const bool kai = mentions(face, {"楷", "kai"});
    QStringList order;
    // The CJK list comes first only when the text or the face name holds a CJK character. For
    // example, face "Kai Foo" with text "abc" skips it, because "kai" alone does not select the
    // script, and the order becomes sans, sans, CJK sans.
    if (hasCjk(text) || hasCjk(face))
        order = kai ? d.cjkKai : serif ? d.cjkSerif : d.cjkSans;
    // Monospace wins over serif, so a face named "Courier Roman" takes the monospace list.
    order += mono ? d.mono : serif ? d.serif : d.sans;
    // The general sans lists end the order, so Latin text still gets a CJK face when that is all
    // that is installed. Entries repeated from earlier in the order do no harm.
    order += d.sans + d.cjkSans;
    const QString found = firstInstalled(order);
    if (!found.isEmpty())
        return found;
    // When none of the known families is installed, the alphabetically first installed family is
    // used; the result is empty only when the index is empty.
    const QStringList& all = families().families;
    return all.isEmpty() ? QString() : all.first();
}

QStringList FontMap::InstalledFamilies()
{
    return families().families;
}

bool FontMap::IsInstalled(const QString& family)
{
    // An empty name is refused before the lookup.
    return !family.isEmpty() && families().byName.contains(family.toLower());
}

QString FontMap::Resolve(const QString& face)
{
    if (face.isEmpty())
        return QString();
    const FamilyIndex& index = families();
    const auto own = index.byName.constFind(face.toLower());
    if (own != index.byName.constEnd())
        return own.value();
    // Only the first group whose face list holds the face (compared without case) is tried.
    for (const StandIn& s : standIns()) {
        if (!s.faces.contains(face, Qt::CaseInsensitive))
            continue;
        for (const QString& family : s.families) {
            const auto found = index.byName.constFind(family.toLower());
            if (found != index.byName.constEnd())
                return found.value();
        }
        return QString();
    }
    return QString();
}
