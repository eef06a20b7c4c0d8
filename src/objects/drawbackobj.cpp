#include "objects/drawbackobj.h"

#include "app/talvorapp.h"
#include "platform/archive.h"
#include "platform/descriptor.h"

CDrawBackObj::~CDrawBackObj()
{
    FreeResources();
}

void CDrawBackObj::Serialize(Archive& ar)
{
    CDrawObj::Serialize(ar);
    const QString root = QStringLiteral("BackObj");
    const QString folder = theApp.GetBackFolder();
    if (ar.IsStoring()) {
        // The path is stored below the background folder.
        const int keep = std::max<qsizetype>(0, m_strFilePath.size() - folder.size());
        DescriptorWriter w(root);
        w.Add("backpath", m_strFilePath.right(keep));
        w.Add("m_extname", m_extname);
        w.Write(ar);
        return;
    }
    DescriptorReader r;
    if (!r.Read(ar, root))
        return;
    const QString backpath = r.String("backpath");
    m_extname = r.String("m_extname", QStringLiteral(".jpg"));
    LoadMaterialFile(folder + backpath);
}

void CDrawBackObj::LoadMaterialFile(const QString& path)
{
    m_strFilePath = path;
}

void CDrawBackObj::FreeResources()
{
    m_imgThumb.Destroy();
    m_imgPreview.Destroy();
    m_imgFull.Destroy();
    m_imgPrint.Destroy();
}
