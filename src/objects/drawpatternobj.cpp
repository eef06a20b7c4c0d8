/*
 * Holds a texture pattern for one operation. The thumbnail and preview are read through the shared
 * material helpers, the full image from a sibling ".jpg", and the path is stored below the pattern
 * folder. Loading a stored object reads the pattern's images at once.
 */
#include "objects/drawpatternobj.h"

#include <QFile>

#include "app/talvorapp.h"
#include "objects/materialimages.h"
#include "platform/archive.h"
#include "platform/descriptor.h"
#include "platform/fspath.h"

void CDrawPatternObj::LoadMaterialFile(const QString& path)
{
    patternpath = path;
    // The lambda reads the thumbnail, then the preview, from a single archive in file order.
    const material::ReadResult result = material::ReadMaterialArchive(path, [&](Archive& ar) {
        SerializeThumbnailFile(ar);
        SerializePreviewFile(ar);
    });
    if (result == material::ReadResult::Damaged) {
        // A damaged pattern file gives no texture; the text keeps its colour.
        m_imgThumb.Destroy();
        m_imgPreview.Destroy();
    }
}

void CDrawPatternObj::SerializeThumbnailFile(Archive& ar)
{
    material::SerializeThumbnail(ar, patternpath, m_strExt, m_imgThumb);
}

void CDrawPatternObj::SerializePreviewFile(Archive& ar)
{
    material::SerializePreview(ar, patternpath, m_strExt, m_imgPreview);
}

void CDrawPatternObj::LoadFullImage(const QString& path)
{
    patternpath = path;
    material::LoadImageFile(path + QStringLiteral(".jpg"), m_imgFull);
}

void CDrawPatternObj::Serialize(Archive& ar)
{
    // The base descriptor comes first, matching the order in which the reader expects the two
    // descriptors.
    CDrawObj::Serialize(ar);
    const QString root = QStringLiteral("PatternObj");
    const QString folder = theApp.GetPatternFolder();
    if (ar.IsStoring()) {
        DescriptorWriter w(root);
        // The folder's length is cut from the front of the path. For example, folder "D:\pat\" and
        // path "D:\pat\wood" store "wood"; a path shorter than the folder stores an empty name.
        w.Add("patternpath", patternpath.right(std::max<qsizetype>(0, patternpath.size() - folder.size())));
        w.Write(ar);
        return;
    }
    DescriptorReader r;
    if (!r.Read(ar, root))
        return;
    QString name = r.String("patternpath");
    // A name read from a file stays inside the pattern folder.
    if (!fspath::isSafeRelative(name))
        name.clear();
    LoadMaterialFile(folder + name);
}
