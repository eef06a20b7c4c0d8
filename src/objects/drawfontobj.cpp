/*
 * Stores the word-art's path below the font folder and frees its images. Serialize writes the path
 * with the folder's length cut from its front. On reading it vets the name and prefixes the folder
 * again, loading no image. FreeResources destroys four of the images.
 */
#include "objects/drawfontobj.h"

#include "app/talvorapp.h"
#include "platform/archive.h"
#include "platform/descriptor.h"
#include "platform/fspath.h"

IMPLEMENT_SERIAL(CDrawFontObj, CDrawObj)

void CDrawFontObj::Serialize(Archive& ar)
{
    CDrawObj::Serialize(ar);
    const QString root = QStringLiteral("FontObj");
    const QString folder = theApp.GetFontFolder();
    if (ar.IsStoring()) {
        DescriptorWriter w(root);
        w.Add("sealpath", m_strFilePath.right(std::max<qsizetype>(0, m_strFilePath.size() - folder.size())));
        w.Write(ar);
        return;
    }
    DescriptorReader r;
    if (!r.Read(ar, root))
        return;
    // An unsafe name is cleared, leaving the path equal to the folder itself.
    QString name = r.String("sealpath");
    // A name read from a file stays inside the word-art folder.
    if (!fspath::isSafeRelative(name))
        name.clear();
    m_strFilePath = folder + name;
}

void CDrawFontObj::FreeResources()
{
    m_imgPrint.Destroy();
    m_imgPreview.Destroy();
    m_imgThumb.Destroy();
    m_imgFull.Destroy();
}
