#pragma once
// What a design build hands to the window's thread: the new design (or, when merging, the new
// pages for the open album), the photo records for the album's photo pool, and the previews
// already decoded; or the error that stopped it. Whatever is still held when the result is
// destroyed is freed.

#include <QList>
#include <QString>

#include <memory>
#include <optional>

#include "workflows/builderror.h"

class CAlbumObj;
class CDesignObj;
class COrgPhotoObj;
class CPageObj;
class CPhotoPreviewCache;

class CNewDesignResult {
public:
    CNewDesignResult();
    ~CNewDesignResult();
    CNewDesignResult(const CNewDesignResult&) = delete;
    CNewDesignResult& operator=(const CNewDesignResult&) = delete;

    bool Succeeded() const { return !m_error.has_value(); }

    /// Set when the build failed; nothing else is to be used then.
    std::optional<CBuildError> m_error;
    /// Merge off: the new design and its album, to be installed on the canvas (owned until then).
    CDesignObj* m_pDesign = nullptr;
    CAlbumObj* m_pAlbum = nullptr;
    /// Merge on: the pages to append to the open album, in order (owned until then).
    QList<CPageObj*> m_listNewPages;
    bool m_bMerge = false;
    /// The chosen photos, portrait ones first, with their use counts: the album's photo pool
    /// takes them (owned until then).
    QList<COrgPhotoObj*> m_listPhotos;
    /// The build's name (renames merged pages).
    QString m_strBuildName;
    /// The previews decoded for the build, for the first page the window shows.
    std::shared_ptr<CPhotoPreviewCache> m_previews;

    /// Gives up ownership of everything above (the window installed it).
    void Release();
};
