#include "librarygenerator.h"

#include <QDir>

#include "app/talvorapp.h"
#include "librarywriter.h"
#include "pictures.h"
#include "products.h"
#include "templates.h"

namespace {

// Every material kind of the catalogue, in the order the file lists them, with its folder.
struct KindInfo {
    const char* element;
    const char* folder;
    QList<QPair<QString, QString>> categories; // key, display name
};
const QList<KindInfo>& kinds()
{
    static const QList<KindInfo> list = {
        {"back", "back", {{"fengjing", "风景"}, {"jianyue", "简约"}, {"ertong", "儿童"}}},
        {"border", "borders", {{"jingdian", "经典"}, {"huawen", "花纹"}}},
        {"mask", "masks", {{"xingzhuang", "形状"}, {"rouhe", "柔和"}}},
        {"tseal", "font", {{"zhufu", "祝福"}, {"yingwen", "英文"}}},
        {"seal", "seal", {{"zhuangshi", "装饰"}, {"jieri", "节日"}}},
        {"month", "months", {{"yuefen", "月份"}}},
        {"year", "years", {{"nianli", "年历"}}},
        {"monthback", "monthsback", {{"yuebei", "月历背景"}}},
    };
    return list;
}

bool writeSkeleton(LibraryWriter& w)
{
    for (const KindInfo& k : kinds()) {
        w.Kind(QString::fromLatin1(k.element)).categories = k.categories;
        w.MakeFolder(QString::fromLatin1(k.folder));
    }
    for (const char* folder : {"pattern", "templet", "product", "page", "photo", "photo2", "language/2052", "html",
                               "sample"})
        w.MakeFolder(QString::fromLatin1(folder));
    // An empty template index in each size's folder, where saving a design as a template records it.
    for (const SampleSize& size : SampleSizes())
        w.WriteText(QStringLiteral("templet/") + size.tag + QStringLiteral("/tptinfo.xml"),
                    QStringLiteral("<template>\r\n</template>\r\n"));

    // Placeholders for missing photos, portrait and landscape.
    w.WriteImage(QStringLiteral("photo/v.jpg"), DrawPlaceholder(600, 800));
    w.WriteImage(QStringLiteral("photo/h.jpg"), DrawPlaceholder(800, 600));
    w.WriteImage(QStringLiteral("arrow.png"), DrawUsedMark(24));

    // A handful of photos to design with: portrait, landscape and square.
    w.WriteImage(QStringLiteral("sample/portrait.jpg"), DrawScene(1200, 1600, 1, QStringLiteral("春日")));
    w.WriteImage(QStringLiteral("sample/landscape.jpg"), DrawScene(1600, 1200, 2, QStringLiteral("山水")));
    w.WriteImage(QStringLiteral("sample/square.jpg"), DrawScene(1200, 1200, 3, QStringLiteral("Holiday")));
    w.WriteImage(QStringLiteral("sample/wide.jpg"), DrawScene(2000, 1000, 4, QStringLiteral("海边 Seaside")));
    w.WriteImage(QStringLiteral("photo2/sample.jpg"), DrawScene(1600, 1200, 5, QString()));

    // The start window shows this page in a browser 618 x 130 pixels large: the title and the line
    // under it are centred in that height, whatever the line height of the CJK face that draws them.
    w.WriteText(QStringLiteral("html/index.htm"),
                QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"
                               "<title>欢迎</title>\n<style>\nhtml,body{height:100%;margin:0;}\n"
                               "body{display:flex;flex-direction:column;justify-content:center;"
                               "box-sizing:border-box;padding:0 40px;font-family:sans-serif;"
                               "background:linear-gradient(#3d7ec6,#1f3f66);color:#fff;}\n"
                               "h1{margin:0 0 8px;font-size:32px;line-height:1.25;}\n"
                               "p{margin:0;font-size:16px;line-height:1.5;}\n"
                               "</style>\n</head>\n<body>\n<h1>欢迎使用照片设计软件</h1>\n"
                               "<p>从产品目录或自定义尺寸开始新的设计。</p>\n</body>\n</html>\n"));
    return w.ok();
}

} // namespace

bool GenerateLibrary(const QString& folder, QString* error)
{
    if (!QDir().mkpath(folder) || !QDir::setCurrent(folder)) {
        *error = QStringLiteral("cannot use folder ") + folder;
        return false;
    }
    LibraryWriter w;
    writeSkeleton(w);
    if (w.ok())
        WritePhotoMaterials(w);
    if (w.ok())
        WriteDecorationMaterials(w);

    // The catalogue goes last but one: the steps above collect its items; the steps after it add
    // page-library entries through the program's own writers.
    if (w.ok())
        w.WriteText(theApp.GetContentXmlPath(), BuildCatalogue(w.m_materials));
    if (w.ok() && theApp.LoadContentXml() != 1)
        w.Fail(QStringLiteral("the catalogue cannot be read back"));
    // Products and library pages are written as the program writes pages outside the commands that
    // open and save designs: photo paths below the photo folder.
    theApp.m_strDesignSource = QStringLiteral("system");
    if (w.ok())
        WriteProducts(w);
    if (w.ok())
        WriteLibraryPages(w);
    if (w.ok())
        WriteTemplates(w);

    if (!w.ok())
        *error = w.error();
    return w.ok();
}
