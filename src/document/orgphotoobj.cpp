/*
 * Stores a pool photo as its path and two int32 counts, read back in the same order; m_fAspect is
 * left unchanged.
 */
#include "document/orgphotoobj.h"

#include "platform/archive.h"

IMPLEMENT_SERIAL(COrgPhotoObj, CObject)

void COrgPhotoObj::Serialize(Archive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteString(m_strPath);
        ar.WriteInt(m_nUseCount);
        ar.WriteInt(m_nCount2);
    } else {
        m_strPath = ar.ReadString();
        m_nUseCount = ar.ReadInt();
        m_nCount2 = ar.ReadInt();
    }
}
