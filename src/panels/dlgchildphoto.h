#pragma once
// The photo pool panel: the album's source photos as 100 x 100 thumbnails labelled with their paths,
// a mark on the photos used on pages, adding photos from disk, removing one or all, and putting a
// photo into the selected frame (or onto the page as a new photo) by double click.
//
// The thumbnails are decoded at reduced size by a pool of worker threads. The workers are given
// paths only and produce images; the GUI thread puts them into the list and writes the photo
// records. Every refresh or clearing of the list stops the work for the list before: its results
// are dropped, work not yet started for it is skipped, and decodes of it still waiting for their
// share of memory give up.

#include <QHash>
#include <QImage>
#include <QString>
#include <QThreadPool>

#include <cstdint>
#include <stop_token>

#include "panels/pagebase.h"

class COrgPhotoObj;
class QListWidget;
class QListWidgetItem;
class QMenu;

class CDlgChildPhoto : public CPageBase {
    Q_OBJECT
public:
    explicit CDlgChildPhoto(QWidget* parent = nullptr);
    ~CDlgChildPhoto() override;

    /// Rebuilds the list from the open album's photo pool; the thumbnails follow as the workers make
    /// them. Without an open design the user is told so.
    void RefreshPhotoList();
    /// Adds (flag 1) or removes (flag 0, never below 0) one use of the pool photo whose list item
    /// has exactly this path, and redraws its mark. A path not in the list changes nothing.
    void MarkPhotoUsed(const QString& path, int flag);

    /// Where a photo of width x height pixels lies in its 100 x 100 cell (aspect, fitted size,
    /// top-left corner) and where the 20 x 20 used mark goes.
    struct CellGeometry {
        float aspect = 1.0f; // width / height
        int width = 100;
        int height = 100;
        int x = 0;
        int y = 0;
        int markX = 80;
        int markY = 80;
    };
    static CellGeometry FitPhotoCell(int width, int height);
    /// The cell of a photo file without the used mark: opaque grey 0xFF747474 with the photo fitted
    /// and centred, decoded at the fitted size. Safe on any thread. `geometry` receives the cell's
    /// geometry; false (grey cell, aspect 1.0, the mark of a full cell) when the file cannot be
    /// decoded.
    static bool MakePhotoCell(const QString& path, QImage& cell, CellGeometry& geometry);
    /// The cell as the list shows it: with the used mark ("arrow.png" of the install folder, 20 x 20)
    /// when `useCount` is above 0.
    QImage CellWithMark(const QImage& cell, const CellGeometry& geometry, int useCount);

    QListWidget* List() const { return m_listPhotos; }
    QMenu* ContextMenu() const { return m_pMenu; }
    /// Thumbnails asked for and not yet in the list.
    int PendingThumbnails() const { return static_cast<int>(m_pending.size()); }

public slots:
    /// Empties the list; thumbnails still being made for it are dropped. The album's photos are
    /// going away (the album clears its pool).
    void ClearPhotoList();
    void OnDblClkPhoto();
    void OnAddPhotos();
    void OnRemoveAllPhotos();
    void OnRClickPhoto(const QPoint& pos);
    void OnRemovePhoto();

signals:
    /// A thumbnail has been put into the list.
    void thumbnailAdded(const QString& path);

private:
    void OnThumbnailReady(uint64_t id, const QImage& cell, bool decoded, const CellGeometry& geometry);
    /// The open album's record with exactly this path, or null.
    static COrgPhotoObj* FindRecord(const QString& path);
    bool RefuseWithoutDesign();
    void ShowCell(QListWidgetItem* item, int useCount);

    QListWidget* m_listPhotos = nullptr;
    QMenu* m_pMenu = nullptr;
    QThreadPool m_workers;
    std::stop_source m_stop; // of the work for the list as it stands
    uint64_t m_nextId = 0;
    QHash<uint64_t, QListWidgetItem*> m_pending; // items waiting for their thumbnail, by request id
    QString m_strMarkPath;                       // the used mark as last loaded, and from where
    QImage m_imgMark;
};
