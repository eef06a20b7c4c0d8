// The catalogue file from arbitrary bytes (any encoding the reader detects): loaded at start-up,
// walked section by section as the panels and the wizard walk it, searched by the size look-ups,
// and extended by saving a library page. A catalogue that did not parse is never written back; one
// that is written back always reads well formed, with the new entry.
#include <QFile>

#include <cstdint>

#include "document/designfile.h"
#include "document/pageobj.h"
#include "fuzzsupport.h"

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init(fuzz::Scratch() + QStringLiteral("/install"));
    const QString path = fspath::toFs(theApp.GetContentXmlPath());
    fuzz::Write(path, data, size);
    theApp.LoadContentXml();
    XmlDoc& xml = theApp.m_xmlContent;

    // Every section, every item and category, with their attributes, as the readers take them.
    for (const char* section :
         {"back", "border", "mask", "tseal", "seal", "month", "year", "monthback", "sizeinfo",
          "leibie_sizeinfo", "template", "leibie_product", "product", "tpttype", "page"}) {
        if (!theApp.EnterContentSection(QString::fromLatin1(section)))
            continue;
        int steps = 0;
        while (xml.FindElem() && ++steps < 10000) {
            for (const QString& name : xml.GetAttribNames())
                xml.GetAttrib(name);
            xml.GetData();
            xml.IntoElem();
            while (xml.FindElem() && ++steps < 10000)
                xml.GetAttrib(QStringLiteral("m_leibie"));
            xml.OutOfElem();
        }
    }
    theApp.FindSizeInfoTag(3000, 2000, QStringLiteral("album"), QStringLiteral("double"));
    theApp.FindCoverSizeInfoTag(6000, 2400);

    const bool wellFormed = xml.IsWellFormed();
    const QByteArray before = readAll(path);
    CPageObj page;
    page.m_strPageFile = QStringLiteral("LLFUZZNEW.lkkp");
    const bool saved = SavePageLibraryFile(page);
    if (saved && !wellFormed && readAll(path) != before)
        fuzz::Finding("a catalogue that did not parse was written back");
    if (!saved && readAll(path) != before)
        fuzz::Finding("a failed save changed the catalogue");
    if (saved && readAll(path) != before) {
        XmlDoc back;
        if (!back.Load(path, xmllimits::kCatalogueBytes) || !back.IsWellFormed())
            fuzz::Finding("the catalogue written back is not well formed");
        theApp.LoadContentXml();
        if (theApp.EnterContentSection(QStringLiteral("page")) && !xml.FindElem(page.m_strPageFile))
            fuzz::Finding("the entry written is not found");
    }
    return 0;
}
