/*
 * Writes or reads the design descriptor, then hands the same archive to the attached album, so in
 * files the album body follows the descriptor.
 */
#include "document/designobj.h"

#include "document/albumobj.h"
#include "platform/archive.h"
#include "platform/descriptor.h"

IMPLEMENT_SERIAL(CDesignObj, CObject)

void CDesignObj::Serialize(Archive& ar)
{
    // Without an album, this throws before anything is read or written.
    if (!m_pAlbum)
        throw ArchiveException(ArchiveException::Generic, "设计中没有相册");
    const QString root = QStringLiteral("DesignObj");
    if (ar.IsStoring()) {
        DescriptorWriter w(root);
        w.Add("m_name", m_name);
        w.Add("m_dsgtypetag", m_dsgtypetag);
        w.Add("m_isSystem", m_isSystem);
        w.Add("m_sizeinfotag", m_sizeinfotag);
        w.Write(ar);
        m_pAlbum->Serialize(ar);
        return;
    }
    DescriptorReader r;
    if (!r.Read(ar, root))
        return;
    m_name = r.String("m_name");
    m_dsgtypetag = r.String("m_dsgtypetag");
    // An absent m_isSystem reads as "system".
    m_isSystem = r.String("m_isSystem", QStringLiteral("system"));
    m_sizeinfotag = r.String("m_sizeinfotag");
    m_pAlbum->Serialize(ar);
}
