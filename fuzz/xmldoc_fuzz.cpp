// The XML layer over arbitrary text: descriptor strings come from design and material files, the
// catalogue from the install folder. Whatever the text, it must give back exactly what it was set
// from, and walking, reading and editing it must stay safe.
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/descriptor.h"
#include "platform/xmldoc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    XmlDoc doc;
    doc.SetDoc(text);
    if (doc.GetDoc() != text)
        std::abort();

    // Walk every element depth first, reading as the program's readers do.
    int steps = 0;
    for (;;) {
        if (doc.FindElem()) {
            doc.GetData();
            for (const QString& name : doc.GetAttribNames())
                doc.GetAttrib(name);
            doc.FindChildElem();
            doc.GetChildData();
            doc.ResetChildPos();
            doc.IntoElem();
        } else if (!doc.OutOfElem()) {
            break;
        }
        if (++steps > 100000)
            break;
    }

    // Edit a copy and make sure the result reads back.
    XmlDoc copy(doc);
    copy.ResetPos();
    if (copy.FindElem()) {
        copy.SetAttrib(QStringLiteral("a"), QStringLiteral("<&\"'>"));
        copy.AddChildElem(QStringLiteral("n"), QStringLiteral("x&y"));
        copy.IntoElem();
        copy.RemoveElem();
        copy.SetData(QStringLiteral("d"));
    }
    XmlDoc back;
    back.SetDoc(copy.GetDoc());

    // A name taken from the text: a well-formed document that accepts it as a new element's name
    // stays well formed and finds the element again.
    if (doc.IsWellFormed()) {
        const QString name = text.left(text.size() % 17);
        XmlDoc added;
        added.SetDoc(text);
        if (added.AddElem(name, QStringLiteral("v"))) {
            XmlDoc reread;
            if (!reread.SetDoc(added.GetDoc()))
                std::abort();
            bool found = false;
            while (!found && reread.FindElem(name))
                found = reread.GetData() == QStringLiteral("v");
            if (!found)
                std::abort();
        }
    }

    DescriptorReader r;
    if (r.Parse(text, QStringLiteral("DrawObj"))) {
        r.Int("m_wi", 0);
        r.Double("m_x", 0.0);
        r.String("m_name");
    }
    return 0;
}
