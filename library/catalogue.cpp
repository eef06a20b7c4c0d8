/*
 * Builds the fixed sample catalogue: static tables of page sizes, products, product categories and
 * template types, plus an XML catalogue text made from them and the material kinds the caller
 * passes in. The tables are function-local statics, built once on first use and returned by
 * reference. BuildCatalogue walks them with one XmlDoc cursor. Each section is entered with
 * IntoElem and left with OutOfElem, so its children stay under it.
 */
#include "catalogue.h"

#include "platform/xmldoc.h"

namespace {
using Pair = QPair<QString, QString>;
}

// Each entry holds a size tag, a page type, a width and height, and the category tag/name pairs
// for that size. The list lives for the rest of the program, so pointers into it stay valid.
const QList<SampleSize>& SampleSizes()
{
    static const QList<SampleSize> sizes = {
        {QStringLiteral("xc3024d"), QStringLiteral("double"), 6000, 2400,
         {{QStringLiteral("c3024a"), QStringLiteral("简约")}, {QStringLiteral("c3024b"), QStringLiteral("婚纱")}}},
        {QStringLiteral("xc3024c"), QStringLiteral("albumcover"), 6200, 2400,
         {{QStringLiteral("c3024f"), QStringLiteral("封面")}}},
        {QStringLiteral("pb2020d"), QStringLiteral("double"), 4000, 2000,
         {{QStringLiteral("c2020a"), QStringLiteral("儿童")}, {QStringLiteral("c2020b"), QStringLiteral("旅行")}}},
        {QStringLiteral("pb2020c"), QStringLiteral("albumcover"), 4150, 2000,
         {{QStringLiteral("c2020f"), QStringLiteral("封面")}}},
        {QStringLiteral("pb2020s"), QStringLiteral("single"), 2000, 2000,
         {{QStringLiteral("c2020s"), QStringLiteral("单页")}}},
        {QStringLiteral("tl2115s"), QStringLiteral("single"), 2100, 1500,
         {{QStringLiteral("c2115a"), QStringLiteral("台历")}}},
    };
    return sizes;
}

// Linear search over SampleSizes by tag. It returns a pointer into the static list, or nullptr
// when no size has the tag.
const SampleSize* FindSampleSize(const QString& tag)
{
    for (const SampleSize& s : SampleSizes()) {
        if (s.tag == tag)
            return &s;
    }
    return nullptr;
}

const QList<SampleProduct>& SampleProducts()
{
    // The last field is a second size tag (the cover size for the album and the photobook). It is
    // an empty string for the calendar, which has none.
    static const QList<SampleProduct> products = {
        {QStringLiteral("xc3024"), QStringLiteral("xiangce"), QStringLiteral("影楼相册 30×24"), QStringLiteral("album"),
         QStringLiteral("xc3024d"), QStringLiteral("xc3024c")},
        {QStringLiteral("pb2020"), QStringLiteral("photobook"), QStringLiteral("照片书 20×20"), QStringLiteral("photobook"),
         QStringLiteral("pb2020d"), QStringLiteral("pb2020c")},
        {QStringLiteral("tl2115"), QStringLiteral("taili"), QStringLiteral("台历 21×15"), QStringLiteral("calendar"),
         QStringLiteral("tl2115s"), QString()},
    };
    return products;
}

const QList<Pair>& SampleProductCategories()
{
    static const QList<Pair> categories = {
        {QStringLiteral("xiangce"), QStringLiteral("影楼相册")},
        {QStringLiteral("photobook"), QStringLiteral("照片书")},
        {QStringLiteral("taili"), QStringLiteral("台历")},
    };
    return categories;
}

const QList<Pair>& SampleTemplateTypes()
{
    static const QList<Pair> types = {
        {QStringLiteral("double"), QStringLiteral("对裱")},
        {QStringLiteral("single"), QStringLiteral("单页")},
    };
    return types;
}

QString BuildCatalogue(const QList<MaterialKind>& materials)
{
    XmlDoc xml;
    // Setting the declaration first makes the root element follow it in the output.
    xml.SetDoc(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"));
    xml.AddElem(QStringLiteral("root"));
    xml.IntoElem();

    // Each IntoElem below is matched by an OutOfElem. If one is dropped, the sections that follow
    // nest inside the previous one instead of sitting under root.
    for (const MaterialKind& kind : materials) {
        xml.AddElem(kind.element);
        xml.IntoElem();
        xml.AddElem(QStringLiteral("leibie"));
        xml.IntoElem();
        // Category elements are siblings under leibie, each named by its tag and carrying its
        // display name as m_name.
        for (const Pair& c : kind.categories) {
            xml.AddElem(c.first);
            xml.SetAttrib(QStringLiteral("m_name"), c.second);
        }
        xml.OutOfElem();
        xml.AddElem(QStringLiteral("item"));
        xml.IntoElem();
        for (const MaterialItem& item : kind.items) {
            xml.AddElem(item.name);
            xml.SetAttrib(QStringLiteral("m_leibie"), item.category);
            // Only the back kind writes m_extname; the other kinds write the category alone.
            if (kind.element == QLatin1String("back"))
                xml.SetAttrib(QStringLiteral("m_extname"), item.extname);
        }
        xml.OutOfElem();
        xml.OutOfElem();
    }

    xml.AddElem(QStringLiteral("sizeinfo"));
    xml.IntoElem();
    for (const SampleSize& s : SampleSizes()) {
        xml.AddElem(s.tag);
        xml.SetAttrib(QStringLiteral("m_type"), s.type);
        // The scale is width over height with six decimals, e.g. 6000/2400 gives "2.500000" and
        // 4150/2000 gives "2.075000".
        xml.SetAttrib(QStringLiteral("m_scale"), QString::number(double(s.wi) / double(s.hei), 'f', 6));
        xml.IntoElem();
        for (const Pair& c : s.categories)
            xml.AddElem(c.first, c.second);
        xml.OutOfElem();
    }
    xml.OutOfElem();

    // This section is the reverse index: one element per category across all sizes, each pointing
    // back to its size tag.
    xml.AddElem(QStringLiteral("leibie_sizeinfo"));
    xml.IntoElem();
    for (const SampleSize& s : SampleSizes()) {
        for (const Pair& c : s.categories) {
            xml.AddElem(c.first, c.second);
            xml.SetAttrib(QStringLiteral("sizeinfo"), s.tag);
        }
    }
    xml.OutOfElem();

    // The template and page elements are added empty at root level.
    xml.AddElem(QStringLiteral("template"));

    xml.AddElem(QStringLiteral("leibie_product"));
    xml.IntoElem();
    for (const Pair& c : SampleProductCategories())
        xml.AddElem(c.first, c.second);
    xml.OutOfElem();

    xml.AddElem(QStringLiteral("product"));
    xml.IntoElem();
    for (const SampleProduct& p : SampleProducts()) {
        xml.AddElem(p.tag);
        xml.SetAttrib(QStringLiteral("m_leibietag"), p.category);
        xml.SetAttrib(QStringLiteral("m_name"), p.name);
        xml.SetAttrib(QStringLiteral("m_dsgtype"), p.kind);
        xml.SetAttrib(QStringLiteral("m_sizeinfotag"), p.sizeTag);
    }
    xml.OutOfElem();

    xml.AddElem(QStringLiteral("tpttype"));
    xml.IntoElem();
    for (const Pair& t : SampleTemplateTypes())
        xml.AddElem(t.first, t.second);
    xml.OutOfElem();

    xml.AddElem(QStringLiteral("page"));
    xml.OutOfElem();
    // The returned text is the whole document, XML declaration included.
    return xml.GetDoc();
}
