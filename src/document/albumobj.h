#pragma once
// The album: template name, cover thumbnail, the pages and the pool of source photos.

#include <QList>
#include <QString>

#include "platform/image.h"
#include "platform/runtimeclass.h"

class CCanvas;
class COrgPhotoObj;
class CPageObj;

class CAlbumObj : public CObject {
public:
    CAlbumObj() = default;
    /// Deletes the source-photo records but not the pages (owners call DeleteAll first).
    ~CAlbumObj() override;

    QString m_filename;                // template name
    Image m_imgThumb;                  // cover picture: the first page's scaled thumbnail
    QList<COrgPhotoObj*> m_listPhotos; // the photo pool; owned; not stored
    QList<CPageObj*> m_listPages;      // owned; stored
    QString m_strName;                 // handed to the save-as-template dialogs; nothing sets them
    QString m_strMemo;
    QString m_strSizeInfoTag;      // set by the builders; not stored
    QString m_strTemplateCategory; // set by the builders; not stored

    /// Thumbnail block, origin tag, "AlbumObj" string, then the pages in the application's mode.
    void Serialize(Archive& ar) override;
    /// Stores the album as a template: pages go to the page library (mode 1), as every reader of
    /// template albums expects.
    void SerializeAsTemplate(Archive& ar);
    /// The thumbnail block alone.
    void SerializeThumbnail(Archive& ar);

    /// Appends a new page of the given size (0.1 mm) with a new library file name; returns it.
    CPageObj* AddPage(const QString& name, int width, int height);
    CPageObj* AddTypedPage(const QString& name, int width, int height, const QString& pageType);
    /// Deletes every page with its objects and every source photo, empties the photo pool's list
    /// and leaves the canvas without a current page.
    void DeleteAll();
    /// The page part of DeleteAll only.
    void DeleteAllPages();
    /// Photo objects over all pages.
    int CountPhotoObjects() const;
    /// Exports every page as a 300-dpi JPEG into the folder, switching the canvas's current page
    /// while the canvas is kept busy (it paints no page), then restores and refits the page that was
    /// current. Runs on a worker thread without touching any window. False when a page failed.
    bool ExportAllPages(const QString& folder);
    /// Fits the thumbnail into 200 pixels on its longer side, 32 bits.
    void FitThumbnail();
    /// The thumbnail as FitThumbnail would make it, leaving the album's own as it is.
    Image FittedThumbnail() const;

    /// The nine characters by which the program recognises its own albums.
    static const QString kOriginTag;
};
