/*
 * Keeps the photo records and the thumbnail list in step. Adding runs a file dialog, skips
 * duplicates and files that are not pictures, appends new records and then rebuilds the whole list
 * through RefreshThumbnails. That rebuild stops the loader, clears the widget and starts a new run
 * over copies of the paths and record addresses. Each finished tile is matched back to a record
 * still in m_listPhotos before its ratio is written and its item is added. Removing all, taking
 * the photos and destruction each stop the loader before the records leave the page.
 */
#include "workflows/childdlgnewdsgaddphoto.h"

#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>

#include "app/talvorapp.h"
#include "document/orgphotoobj.h"
#include "editor/waitcursor.h"
#include "panels/photothumb.h"
#include "platform/fspath.h"
#include "platform/image.h"
#include "platform/prompts.h"
#include "platform/threadpool.h"
#include "workflows/wizardtiles.h"

namespace {

const QString kInformation = QStringLiteral("Information!");
// The item role that carries a record's address as an integer, for OnRemoveSelected to find the
// record again.
constexpr int kRecordRole = Qt::UserRole;

QString wildcards()
{
    return QStringLiteral("*.jpeg;*.jpg;*.bmp;*.png");
}

} // namespace

// The loader gets the pool size clamped to 1..4 workers; a button that is not found is simply left
// unconnected.
CChildDlgNewDsgAddPhoto::CChildDlgNewDsgAddPhoto(QWidget* parent)
    : CPageBase(248, parent), m_loader(std::clamp(threads::PoolSize(), 1, 4), this)
{
    m_listCtrl = qobject_cast<QListWidget*>(GetDlgItem(1274));
    Q_ASSERT(m_listCtrl);
    if (auto* b = qobject_cast<QPushButton*>(GetDlgItem(1022)))
        connect(b, &QPushButton::clicked, this, &CChildDlgNewDsgAddPhoto::OnAddPhotos);
    if (auto* b = qobject_cast<QPushButton*>(GetDlgItem(1206)))
        connect(b, &QPushButton::clicked, this, &CChildDlgNewDsgAddPhoto::OnRemoveSelected);
    if (auto* b = qobject_cast<QPushButton*>(GetDlgItem(1275)))
        connect(b, &QPushButton::clicked, this, &CChildDlgNewDsgAddPhoto::OnRemoveAll);
    connect(&m_loader, &CTileLoader::finished, this, &CChildDlgNewDsgAddPhoto::thumbnailsLoaded);
}

CChildDlgNewDsgAddPhoto::~CChildDlgNewDsgAddPhoto()
{
    // Stopped first, so no tile can arrive for a record being deleted.
    m_loader.Stop();
    DeleteAllRecords();
}

void CChildDlgNewDsgAddPhoto::OnInitDialog()
{
    m_listCtrl->setIconSize(QSize(wizardtiles::kPhotoTile, wizardtiles::kPhotoTile));
    // One cell per tile with the photo's path below, elided in the middle.
    m_listCtrl->setGridSize(QSize(wizardtiles::kPhotoTile + 12, wizardtiles::kPhotoTile + 28));
    m_listCtrl->setTextElideMode(Qt::ElideMiddle);
    m_listCtrl->setWordWrap(false);
    QPalette pal = m_listCtrl->palette();
    pal.setColor(QPalette::Base, QColor(0x74, 0x74, 0x74));
    pal.setColor(QPalette::Text, QColor(0xdc, 0xdc, 0xdc));
    m_listCtrl->setPalette(pal);
}

QList<COrgPhotoObj*> CChildDlgNewDsgAddPhoto::TakePhotos()
{
    // Stopping first means no callback runs after the hand-over; the swap leaves m_listPhotos
    // empty, so the destructor deletes nothing the caller now owns.
    m_loader.Stop();
    QList<COrgPhotoObj*> taken;
    taken.swap(m_listPhotos);
    // The items only hold addresses of records that now belong to the caller, so they go too.
    m_listCtrl->clear();
    return taken;
}

bool CChildDlgNewDsgAddPhoto::IsPhotoListed(const QString& path) const
{
    // A linear scan, so adding k paths to n listed records costs about n times k comparisons.
    for (const COrgPhotoObj* photo : m_listPhotos) {
        if (photo->m_strPath == path)
            return true;
    }
    return false;
}

void CChildDlgNewDsgAddPhoto::OnAddPhotos()
{
    prompts::FileRequest request;
    request.kind = prompts::FileRequest::OpenMany;
    request.folder = theApp.m_strLastPhotoFolder;
    request.fileName = wildcards();
    request.filter = QStringLiteral("图像文件(*.jpeg *.jpg *.bmp *.png)");
    const QStringList chosen = prompts::getOpenFileNames(request, this);
    if (chosen.isEmpty())
        return;
    // A file that is not a picture would be a blank tile and an empty frame in the design: it is
    // left out, and the user is told of all such files at once.
    QStringList refused;
    {
        CWaitCursor wait;
        // The folder holding the chosen photos, for the next dialog.
        theApp.m_strLastPhotoFolder = QFileInfo(chosen.first()).absolutePath() + QLatin1Char('/');
        // A path chosen twice in one dialog is caught on its second turn: the first turn already
        // appended it to m_listPhotos, or added it to refused.
        for (const QString& path : chosen) {
            if (IsPhotoListed(path) || refused.contains(path))
                continue;
            if (!Image::IsPictureFile(fspath::toFs(path))) {
                refused << path;
                continue;
            }
            auto* photo = new COrgPhotoObj;
            photo->m_strPath = path;
            m_listPhotos.append(photo);
        }
    }
    // Runs even when every chosen path was skipped, remaking every tile.
    RefreshThumbnails();
    if (!refused.isEmpty())
        prompts::messageBox(photothumb::NotPicturesMessage(refused), kInformation, prompts::Ok,
                            prompts::Information, this);
}

void CChildDlgNewDsgAddPhoto::RefreshThumbnails()
{
    // Without stopping, tiles of the previous run could still arrive and add a second item for the
    // same record.
    m_loader.Stop();
    m_listCtrl->clear();
    QStringList paths;
    QList<const COrgPhotoObj*> records;
    // paths[i] and records[i] describe the same record, so a tile's index finds both; the worker
    // only ever sees the copied paths.
    for (const COrgPhotoObj* photo : std::as_const(m_listPhotos)) {
        paths << photo->m_strPath;
        records << photo;
    }
    m_loader.Start(
        paths.size(),
        [paths](int i) {
            const wizardtiles::PhotoTile made = wizardtiles::MakePhotoTile(paths[i]);
            CTileLoader::Tile tile;
            tile.image = made.image;
            tile.ratio = made.ratio;
            return tile;
        },
        [this, paths, records](int i, const CTileLoader::Tile& tile) {
            // The record may have been removed meanwhile; its address is only compared, never
            // followed, until it is found on the page again. (New records always come with a new
            // run, so an address cannot stand for another record within one run.)
            COrgPhotoObj* photo = nullptr;
            for (COrgPhotoObj* p : std::as_const(m_listPhotos)) {
                if (p == records[i]) {
                    photo = p;
                    break;
                }
            }
            // The path check drops a tile whose record is still listed but whose path no longer
            // matches the one the tile was made from.
            if (!photo || photo->m_strPath != paths[i])
                return;
            photo->m_fAspect = tile.ratio;
            auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(tile.image)), photo->m_strPath);
            // The address is kept as an integer, only for comparing in OnRemoveSelected.
            item->setData(kRecordRole, QVariant::fromValue(reinterpret_cast<quintptr>(photo)));
            m_listCtrl->addItem(item);
        });
}

void CChildDlgNewDsgAddPhoto::OnRemoveSelected()
{
    // Only the first selected item is removed, even when several are selected.
    const QList<QListWidgetItem*> selected = m_listCtrl->selectedItems();
    if (selected.isEmpty())
        return;
    QListWidgetItem* item = selected.first();
    if (prompts::messageBox(QStringLiteral("您确定移除选择的照片[%1]吗?").arg(item->text()), kInformation,
                            prompts::OkCancel, prompts::Question, this) != prompts::IdOk)
        return;
    CWaitCursor wait;
    // The record is found by comparing addresses, never by following the stored one; a tile still
    // pending for it is later dropped by the check in RefreshThumbnails.
    const quintptr key = item->data(kRecordRole).value<quintptr>();
    for (qsizetype i = 0; i < m_listPhotos.size(); ++i) {
        if (reinterpret_cast<quintptr>(m_listPhotos[i]) == key) {
            delete m_listPhotos.takeAt(i);
            break;
        }
    }
    // The item is deleted even when no record matched its key.
    delete item;
}

void CChildDlgNewDsgAddPhoto::OnRemoveAll()
{
    if (prompts::messageBox(QStringLiteral("您确定移除所有照片吗?"), kInformation, prompts::OkCancel,
                            prompts::Question, this) != prompts::IdOk)
        return;
    // Stopped before clearing, so no late tile adds an item for a record about to be deleted.
    m_loader.Stop();
    m_listCtrl->clear();
    DeleteAllRecords();
}

void CChildDlgNewDsgAddPhoto::DeleteAllRecords()
{
    // Cleared after deleting, so the list never keeps dangling pointers.
    qDeleteAll(m_listPhotos);
    m_listPhotos.clear();
}
