/*
 * Stores and loads a named page size as one "SizeInfoObj" descriptor with name, directory name,
 * width, height and scale.
 */
#include "document/sizeinfoobj.h"

#include "platform/archive.h"
#include "platform/descriptor.h"

IMPLEMENT_SERIAL(CSizeInfoObj, CObject)

void CSizeInfoObj::Serialize(Archive& ar)
{
    const QString root = QStringLiteral("SizeInfoObj");
    if (ar.IsStoring()) {
        DescriptorWriter w(root);
        w.Add("m_name", m_name);
        w.Add("m_dirname", m_dirname);
        w.Add("m_wi", m_wi);
        w.Add("m_hei", m_hei);
        // The float scale is written as a double and read back as a float, 1.0 when absent.
        w.Add("m_scale", static_cast<double>(m_scale));
        w.Write(ar);
        return;
    }
    DescriptorReader r;
    // Without the root, every field keeps its current value.
    if (!r.Read(ar, root))
        return;
    m_name = r.String("m_name");
    m_dirname = r.String("m_dirname");
    m_wi = r.Int("m_wi", 0);
    m_hei = r.Int("m_hei", 0);
    m_scale = static_cast<float>(r.Double("m_scale", 1.0));
}
