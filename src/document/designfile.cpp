#include "document/designfile.h"

#include <QFile>
#include <QSaveFile>

#include "app/talvorapp.h"
#include "document/albumobj.h"
#include "document/designobj.h"
#include "platform/archive.h"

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
