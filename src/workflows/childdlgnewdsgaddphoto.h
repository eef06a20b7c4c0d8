#pragma once
// The wizard's photos step: the user adds photos with a file dialog and removes them again; each
// photo is listed with a 150 x 150 thumbnail, and its aspect ratio is measured while the thumbnail
// is made. The page owns the photo records until the wizard's caller takes them.
//
// Thumbnails are made on worker threads from copies of the paths; the GUI thread writes each ratio
// into its record and lists the photo, and only while the record is still on the page (a removed
// or handed-over record is never touched).

#include <QList>
#include <QString>

#include "panels/pagebase.h"
#include "workflows/tileloader.h"

class COrgPhotoObj;
class QListWidget;

class CChildDlgNewDsgAddPhoto : public CPageBase {
    Q_OBJECT
public:
    explicit CChildDlgNewDsgAddPhoto(QWidget* parent = nullptr);
    /// Stops the thumbnail workers and deletes the records still on the page.
    ~CChildDlgNewDsgAddPhoto() override;

    /// Sets up the thumbnail list.
    void OnInitDialog();
    /// Hands the records over in the order added (the caller owns them) and empties the page; the
    /// thumbnail workers are stopped first, so records not yet measured keep the ratio 1.0.
    QList<COrgPhotoObj*> TakePhotos();
    /// True while thumbnails are still being made.
    bool IsLoadingThumbnails() const { return m_loader.IsRunning(); }
    /// True when a record has exactly this path (case-sensitive, not normalised).
    bool IsPhotoListed(const QString& path) const;

    QList<COrgPhotoObj*> m_listPhotos; // owned, in the order added
    QListWidget* m_listCtrl = nullptr; // 1274

signals:
    /// Every photo of the last refresh has its thumbnail.
    void thumbnailsLoaded();

public slots:
    void OnAddPhotos();
    void OnRemoveSelected();
    void OnRemoveAll();

private:
    /// Lists every record again, its thumbnail made anew.
    void RefreshThumbnails();
    void DeleteAllRecords();

    CTileLoader m_loader;
};
