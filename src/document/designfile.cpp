#include "document/designfile.h"

#include <QFile>

#include "app/talvorapp.h"
#include "document/albumobj.h"
#include "document/designobj.h"
#include "document/pageobj.h"
#include "platform/archive.h"
#include "platform/fileset.h"
#include "platform/fspath.h"
#include "platform/lzmablock.h"

namespace {

// Writes a set of files that belong together: all of them, or none with every old file kept. The
// catalogue in memory goes back to what it was when the set failed, so that it never lists pages
// whose files were not written.
template <class Body> bool saveSet(QString* error, Body body)
{
    const XmlDoc catalogue = theApp.m_xmlContent;
    FileTransaction transaction;
    bool ok = body();
    QString setError;
    if (!transaction.Commit(&setError) && ok) {
        ok = false;
        if (error)
            *error = setError;
    }
    if (!ok)
        theApp.m_xmlContent = catalogue;
    return ok;
}

// Reads a file whose whole content is one body. A body that reads without an archive error but
// leaves bytes behind it, or whose records were damaged, is reported as damaged ("文件已损坏: "):
// what was read stays for the caller, who decides whether to keep it. An archive error that
// stopped the reading says so ("文件已损坏，无法读取: ").
template <class Body> bool load(const QString& fsPath, QString* error, Body body)
{
    QFile file;
    if (!fspath::openRegular(file, fsPath)) {
        if (error)
            *error = QStringLiteral("无法打开文件: ") + fsPath;
        return false;
    }
    try {
        Archive ar(&file, Archive::Load);
        body(ar);
        if (ar.IsDamaged()) {
            if (error)
                *error = QStringLiteral("文件已损坏: ") + ar.Damage();
            return false;
        }
        if (!ar.AtEnd() && !ar.IsRefused()) {
            if (error)
                *error = QStringLiteral("文件已损坏: 末尾多出 %1 个字节").arg(ar.Remaining());
            return false;
        }
    } catch (const ArchiveException& e) {
        if (error)
            *error = QStringLiteral("文件已损坏，无法读取: ") + QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

} // namespace

bool SaveDesignFile(const QString& fsPath, CDesignObj& design, QString* error)
{
    theApp.m_nSerializeMode = 2;
    // The image blocks of a design (the album's thumbnail as it will be fitted, the pages'
    // thumbnails) are packed side by side first (LZMA is slow); the file is then written with them.
    ImageBlockBatch batch;
    if (const CAlbumObj* album = design.m_pAlbum) {
        batch.Add(album->FittedThumbnail());
        for (const CPageObj* page : album->m_listPages)
            batch.Add(page->m_imgListThumb);
    }
    batch.CompressAll();
    return WriteArchiveFile(
        fsPath, [&](Archive& ar) { design.Serialize(ar); }, error);
}

bool LoadDesignFile(const QString& fsPath, CDesignObj& design, QString* error)
{
    theApp.m_nSerializeMode = 2;
    return load(fsPath, error, [&](Archive& ar) { design.Serialize(ar); });
}

bool SaveTemplateFile(const QString& fsPath, CAlbumObj& album, QString* error)
{
    // The template, its pages' library files and the catalogue entries of the pages.
    return saveSet(error, [&] {
        return WriteArchiveFile(
            fsPath, [&](Archive& ar) { album.SerializeAsTemplate(ar); }, error);
    });
}

bool LoadTemplateFile(const QString& fsPath, CAlbumObj& album, QString* error)
{
    theApp.m_nSerializeMode = 1;
    return load(fsPath, error, [&](Archive& ar) { album.Serialize(ar); });
}

namespace {

bool pageFilePath(const CPageObj& page, QString* path, QString* error)
{
    if (!CPageObj::IsUsableLibraryName(page.m_strPageFile)) {
        if (error)
            *error = QStringLiteral("页面库文件名无效: ") + page.m_strPageFile;
        return false;
    }
    *path = fspath::toFs(theApp.GetPageFolder() + page.m_strPageFile);
    return true;
}

} // namespace

bool SavePageLibraryFile(CPageObj& page, QString* error)
{
    theApp.m_nSerializeMode = 1;
    QString path;
    if (!pageFilePath(page, &path, error))
        return false;
    // The page file and the catalogue that lists it.
    return saveSet(error, [&] {
        return WriteArchiveFile(
            path, [&](Archive& ar) { page.SerializePageFile(ar); }, error);
    });
}

bool LoadPageLibraryFile(CPageObj& page, QString* error)
{
    theApp.m_nSerializeMode = 1;
    QString path;
    if (!pageFilePath(page, &path, error))
        return false;
    return load(path, error, [&](Archive& ar) { page.SerializePageFile(ar); });
}
