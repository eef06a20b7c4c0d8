#include "document/designfile.h"

#include <QFile>
#include <QSaveFile>

#include "app/talvorapp.h"
#include "document/albumobj.h"
#include "document/designobj.h"
#include "document/pageobj.h"
#include "platform/archive.h"
#include "platform/fspath.h"
#include "platform/lzmablock.h"

namespace {

template <class Body> bool save(const QString& fsPath, QString* error, Body body)
{
    QSaveFile file(fsPath);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    try {
        Archive ar(&file, Archive::Store);
        body(ar);
    } catch (const ArchiveException& e) {
        file.cancelWriting();
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

template <class Body> bool load(const QString& fsPath, QString* error, Body body)
{
    QFile file(fsPath);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    try {
        Archive ar(&file, Archive::Load);
        body(ar);
    } catch (const ArchiveException& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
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
    return save(fsPath, error, [&](Archive& ar) { design.Serialize(ar); });
}

bool LoadDesignFile(const QString& fsPath, CDesignObj& design, QString* error)
{
    theApp.m_nSerializeMode = 2;
    return load(fsPath, error, [&](Archive& ar) { design.Serialize(ar); });
}

bool SaveTemplateFile(const QString& fsPath, CAlbumObj& album, QString* error)
{
    return save(fsPath, error, [&](Archive& ar) { album.SerializeAsTemplate(ar); });
}

bool LoadTemplateFile(const QString& fsPath, CAlbumObj& album, QString* error)
{
    theApp.m_nSerializeMode = 1;
    return load(fsPath, error, [&](Archive& ar) { album.Serialize(ar); });
}

namespace {

bool pageFilePath(const CPageObj& page, QString* path, QString* error)
{
    if (!fspath::isSafeComponent(page.m_strPageFile)) {
        if (error)
            *error = QStringLiteral("unusable page library file name");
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
    return save(path, error, [&](Archive& ar) { page.SerializePageFile(ar); });
}

bool LoadPageLibraryFile(CPageObj& page, QString* error)
{
    theApp.m_nSerializeMode = 1;
    QString path;
    if (!pageFilePath(page, &path, error))
        return false;
    return load(path, error, [&](Archive& ar) { page.SerializePageFile(ar); });
}
