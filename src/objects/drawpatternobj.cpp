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
    if (!material::IsMaterialFile(path))
        return;
    QFile file(fspath::toFs(path));
    if (!file.open(QIODevice::ReadOnly))
        return;
    try {
        Archive ar(&file, Archive::Load);
        SerializeThumbnailFile(ar);
        SerializePreviewFile(ar);
    } catch (const ArchiveException&) {
        // A damaged pattern file gives no texture; the text keeps its colour.
        m_imgThumb.Destroy();
        m_imgPreview.Destroy();
    }
}

void CDrawPatternObj::SerializeThumbnailFile(Archive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteString(m_strExt);
        Image thumb = m_imgThumb;
        thumb.ConvertTo32Bit();
        SaveImageFile(material::ThumbnailPath(patternpath, m_strExt), thumb);
        return;
    }
    m_strExt = material::ReadExtension(ar);
    material::LoadImageFile(material::ThumbnailPath(patternpath, m_strExt), m_imgThumb);
}

void CDrawPatternObj::SerializePreviewFile(Archive& ar)
{
    if (ar.IsStoring()) {
        Image preview = m_imgPreview;
        preview.ConvertTo32Bit();
        SaveImageFile(material::PreviewPath(patternpath, m_strExt), preview);
        return;
    }
    material::LoadImageFile(material::PreviewPath(patternpath, m_strExt), m_imgPreview);
}

void CDrawPatternObj::LoadFullImage(const QString& path)
{
    patternpath = path;
    material::LoadImageFile(path + QStringLiteral(".jpg"), m_imgFull);
}

void CDrawPatternObj::Serialize(Archive& ar)
{
    CDrawObj::Serialize(ar);
    const QString root = QStringLiteral("PatternObj");
    const QString folder = theApp.GetPatternFolder();
    if (ar.IsStoring()) {
        DescriptorWriter w(root);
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
