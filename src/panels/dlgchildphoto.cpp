/*
 * Photo pool panel. The list holds one item per album photo record, with the path as its text.
 * RefreshPhotoList adds grey placeholder items at once, files each under a fresh request id in
 * m_pending, and queues a decode on m_workers that carries the current stop token. Each finished
 * cell returns by a queued call to OnThumbnailReady, which finds the id, stores cell and mark
 * position on the item, writes the record's aspect and draws the use mark. ClearPhotoList swaps
 * the stop source and empties m_pending, so late results find no id. Use counts live on the album
 * records, and MarkPhotoUsed keeps the marks in step with them.
 */
#include "panels/dlgchildphoto.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QThread>

#include "app/talvorapp.h"
#include "document/albumobj.h"
#include "document/orgphotoobj.h"
#include "document/pageobj.h"
#include "editor/canvasowner.h"
#include "editor/pageview.h"
#include "editor/waitcursor.h"
#include "objects/drawphotoobj.h"
#include "panels/photothumb.h"
#include "platform/dialogtemplate_gui.h"
#include "platform/fspath.h"
#include "platform/image.h"
#include "platform/prompts.h"
#include "platform/threadpool.h"
#include "res/dialogresource.h"

namespace {

// Cell side in pixels. The fit arithmetic in FitPhotoCell hard-codes its half, 50, so the two must
// change together.
constexpr int kCell = 100;
constexpr int kMark = 20;
// The same grey as the list's Base colour set in the constructor, so empty cell area blends into
// the list.
constexpr QRgb kGrey = 0xFF747474;

// Item data beside the text (the path).
constexpr int kRoleCell = Qt::UserRole + 1; // QImage: the cell without the mark
constexpr int kRoleMark = Qt::UserRole + 2; // QPoint: where the mark goes
constexpr int kRoleId = Qt::UserRole + 3;   // request id while the thumbnail is pending

const QString kInformation = QStringLiteral("Information!");

// Opaque grey cell. It is the placeholder for pending items, the result for undecodable files and
// the base under every fitted photo.
QImage greyCell()
{
    QImage cell(kCell, kCell, QImage::Format_ARGB32);
    cell.fill(kGrey);
    return cell;
}

// The application's current canvas. It may be null, and its album is null when no design is open,
// so callers check both.
CCanvas* view()
{
    return theApp.m_pView;
}

} // namespace

CDlgChildPhoto::CDlgChildPhoto(QWidget* parent) : CPageBase(132, parent)
{
    // Every setup step is skipped if control 1006 is missing or is not a list widget, and later
    // methods check m_listPhotos before use.
    m_listPhotos = qobject_cast<QListWidget*>(GetDlgItem(1006));
    if (m_listPhotos) {
        m_listPhotos->setIconSize(QSize(kCell, kCell));
        // The grid is a little larger than the icon, leaving room under it for the single elided
        // path line.
        m_listPhotos->setGridSize(QSize(kCell + 12, kCell + 24));
        m_listPhotos->setUniformItemSizes(true);
        m_listPhotos->setWordWrap(false);
        m_listPhotos->setTextElideMode(Qt::ElideLeft); // the file name is the end of the path
        QPalette palette = m_listPhotos->palette();
        palette.setColor(QPalette::Base, QColor(0x74, 0x74, 0x74));
        palette.setColor(QPalette::Text, QColor(0xdc, 0xdc, 0xdc));
        m_listPhotos->setPalette(palette);
        m_listPhotos->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_listPhotos, &QListWidget::itemDoubleClicked, this, [this] { OnDblClkPhoto(); });
        connect(m_listPhotos, &QListWidget::customContextMenuRequested, this, &CDlgChildPhoto::OnRClickPhoto);
    }
    if (auto* add = qobject_cast<QAbstractButton*>(GetDlgItem(1022)))
        connect(add, &QAbstractButton::clicked, this, &CDlgChildPhoto::OnAddPhotos);
    if (auto* removeAll = qobject_cast<QAbstractButton*>(GetDlgItem(1206)))
        connect(removeAll, &QAbstractButton::clicked, this, &CDlgChildPhoto::OnRemoveAllPhotos);
    // Of menu 191, only the action whose data is 32788 is connected, to OnRemovePhoto.
    if (const res::MenuResource* menu = res::menu(191)) {
        m_pMenu = DialogTemplate::createMenu(*menu, this);
        for (QAction* action : m_pMenu->actions())
            if (action->data().toInt() == 32788)
                connect(action, &QAction::triggered, this, &CDlgChildPhoto::OnRemovePhoto);
    }
    // Decoding is the work; one thread per core.
    m_workers.setMaxThreadCount(threads::PoolSize());
}

CDlgChildPhoto::~CDlgChildPhoto()
{
    // The workers post to the panel; they must end before it goes. Those still waiting for memory
    // give up at once.
    m_stop.request_stop();
    // clear drops queued tasks, then waitForDone blocks until running decodes, which capture this,
    // have returned.
    m_workers.clear();
    m_workers.waitForDone();
}

CDlgChildPhoto::CellGeometry CDlgChildPhoto::FitPhotoCell(int width, int height)
{
    CellGeometry g;
    if (width <= 0 || height <= 0)
        return g; // not measured: a full grey cell, aspect 1.0
    // Fit scales the photo to at most kCell on each side and reports width / height as the aspect.
    // If it gives 100 x 50 for a 400 x 200 photo, then x = 50 - 50 = 0 and y = 50 - 25 = 25.
    const QSize fitted = photothumb::Fit(width, height, kCell, &g.aspect);
    g.width = fitted.width();
    g.height = fitted.height();
    g.x = static_cast<int>(50 - g.width * 0.5);
    g.y = static_cast<int>(50 - g.height * 0.5);
    // This comes to about x + width - kMark, which puts the mark at the fitted photo's
    // bottom-right corner. For 100 x 50: markX = 100 - 0 - 20 = 80, markY = 50 - (-25) - 20 = 55,
    // so the mark spans y 55..75 inside a photo spanning 25..75.
    g.markX = g.width - static_cast<int>(g.width * 0.5 - 50) - kMark;
    g.markY = g.height - static_cast<int>(g.height * 0.5 - 50) - kMark;
    return g;
}

bool CDlgChildPhoto::MakePhotoCell(const QString& path, QImage& cell, CellGeometry& geometry)
{
    // Both outputs are reset first, so a failed decode leaves the grey cell and the default
    // geometry: aspect 1.0, mark at 80, 80.
    cell = greyCell();
    geometry = CellGeometry();
    // Decode reduces the picture to the cell size and also reports the original's size. The
    // geometry is computed from that original size.
    const photothumb::Fitted photo = photothumb::Decode(fspath::toFs(path), kCell);
    if (photo.picture.isNull())
        return false;
    const CellGeometry g = FitPhotoCell(photo.original.width(), photo.original.height());
    geometry = g;
    if (g.width > 0 && g.height > 0) {
        QPainter painter(&cell);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(QRect(g.x, g.y, g.width, g.height), photo.picture);
    }
    return true;
}

QImage CDlgChildPhoto::CellWithMark(const QImage& cell, const CellGeometry& geometry, int useCount)
{
    // With no uses the cell is returned as it is, and the mark image is never loaded.
    if (useCount <= 0)
        return cell;
    const QString markPath = theApp.GetArrowImagePath();
    // The mark is reloaded only when the application reports a different path, so repeated redraws
    // reuse m_imgMark. A failed stretch leaves a null mark, and then no mark is drawn.
    if (markPath != m_strMarkPath) {
        m_strMarkPath = markPath;
        // Resized by the image kit, which resizes pictures with alpha alike on every processor.
        Image mark;
        mark.Load(fspath::toFs(markPath));
        m_imgMark = mark.SmoothStretch(kMark, kMark) ? mark.qimage() : QImage();
    }
    // An item whose stored cell is not an image reads back as a null image, and it still gets the
    // grey base.
    QImage marked = cell.isNull() ? greyCell() : cell;
    if (!m_imgMark.isNull()) {
        QPainter painter(&marked);
        painter.drawImage(QPoint(geometry.markX, geometry.markY), m_imgMark);
    }
    return marked;
}

COrgPhotoObj* CDlgChildPhoto::FindRecord(const QString& path)
{
    // Linear search by exact path. When paths repeat, the first record wins.
    CCanvas* canvas = view();
    if (!canvas || !canvas->m_pAlbum)
        return nullptr;
    for (COrgPhotoObj* record : std::as_const(canvas->m_pAlbum->m_listPhotos))
        if (record->m_strPath == path)
            return record;
    return nullptr;
}

// Returns true after telling the user when there is no canvas or no album. Every caller then
// returns at once.
bool CDlgChildPhoto::RefuseWithoutDesign()
{
    CCanvas* canvas = view();
    if (canvas && canvas->m_pAlbum)
        return false;
    prompts::messageBox(QStringLiteral("无法执行指定操作!"), kInformation, prompts::Ok, prompts::Information,
                        this);
    return true;
}

void CDlgChildPhoto::ShowCell(QListWidgetItem* item, int useCount)
{
    const QImage cell = item->data(kRoleCell).value<QImage>();
    // Only the mark position is kept on the item. The other geometry fields keep their defaults,
    // which CellWithMark does not read.
    CellGeometry g;
    const QPoint mark = item->data(kRoleMark).toPoint();
    g.markX = mark.x();
    g.markY = mark.y();
    item->setIcon(QIcon(QPixmap::fromImage(CellWithMark(cell, g, useCount))));
}

void CDlgChildPhoto::ClearPhotoList()
{
    m_stop.request_stop(); // running decodes end and are dropped; waiting ones give up
    // The fresh source gives the next refresh an unstopped token, while tokens already handed out
    // stay stopped.
    m_stop = std::stop_source();
    m_workers.clear(); // work not started yet
    // Forgetting the ids makes OnThumbnailReady drop any late result for the removed items.
    m_pending.clear();
    if (m_listPhotos)
        m_listPhotos->clear();
}

void CDlgChildPhoto::RefreshPhotoList()
{
    // Callable from any thread. Off the GUI thread it reposts itself there and returns at once.
    if (QThread::currentThread() != thread()) {
        prompts::runOnGuiThread([this] { RefreshPhotoList(); });
        return;
    }
    if (RefuseWithoutDesign() || !m_listPhotos)
        return;
    // Clearing first stops the old list's work before any new id is issued.
    ClearPhotoList();
    const std::stop_token stop = m_stop.get_token();
    const QImage grey = greyCell();
    const QIcon greyIcon(QPixmap::fromImage(grey));
    for (const COrgPhotoObj* record : std::as_const(view()->m_pAlbum->m_listPhotos)) {
        // The items stand in the pool's order at once; their pictures follow.
        const QString path = record->m_strPath;
        // Ids only grow, so a result from an earlier list can never match a new item.
        const uint64_t id = ++m_nextId;
        auto* item = new QListWidgetItem(greyIcon, path);
        item->setData(kRoleCell, grey);
        // Placeholder mark at the full cell's corner, kept until the real geometry arrives.
        item->setData(kRoleMark, QPoint(80, 80));
        item->setData(kRoleId, QVariant::fromValue<qulonglong>(id));
        m_listPhotos->addItem(item);
        m_pending.insert(id, item);
        // The task captures the path by value and this list's stop token. It touches no list item
        // and no record, since those are used only on the GUI thread.
        m_workers.start([this, stop, id, path] {
            if (stop.stop_requested())
                return; // the list has moved on
            QImage cell;
            CellGeometry geometry;
            bool decoded = false;
            {
                // The scope covers only the decode. Its stop token is what lets a decode waiting
                // for memory end early.
                const threads::PurposeScope purpose({stop, false});
                decoded = MakePhotoCell(path, cell, geometry);
            }
            // Checked again because a long decode may outlast the list it was made for.
            if (stop.stop_requested())
                return;
            // Queued to the panel, so OnThumbnailReady runs on the GUI thread. The cell and
            // geometry are captured by value.
            QMetaObject::invokeMethod(
                this, [this, id, cell, decoded, geometry] { OnThumbnailReady(id, cell, decoded, geometry); },
                Qt::QueuedConnection);
        });
    }
}

void CDlgChildPhoto::OnThumbnailReady(uint64_t id, const QImage& cell, bool decoded,
                                      const CellGeometry& geometry)
{
    // Each id is handled at most once, because it is erased before the item is updated.
    const auto it = m_pending.find(id);
    if (it == m_pending.end())
        return; // from an earlier list
    QListWidgetItem* item = it.value();
    m_pending.erase(it);
    // A cleared id marks the item as no longer pending, which OnRemovePhoto checks.
    item->setData(kRoleId, QVariant());
    item->setData(kRoleCell, cell);
    item->setData(kRoleMark, QPoint(geometry.markX, geometry.markY));
    const QString path = item->text();
    COrgPhotoObj* record = FindRecord(path);
    // The aspect is written only while the path still has a record. A failed decode records 1.0.
    if (record)
        record->m_fAspect = decoded ? geometry.aspect : 1.0f;
    // The mark follows the record's current use count, or shows nothing if the record is gone.
    ShowCell(item, record ? record->m_nUseCount : 0);
    emit thumbnailAdded(path);
}

void CDlgChildPhoto::MarkPhotoUsed(const QString& path, int flag)
{
    if (!m_listPhotos)
        return;
    QListWidgetItem* item = nullptr;
    // Finds the first item with this exact path; with duplicate paths only that item is redrawn.
    for (int i = 0; i < m_listPhotos->count() && !item; ++i)
        if (m_listPhotos->item(i)->text() == path) // exact, case-sensitive
            item = m_listPhotos->item(i);
    if (!item)
        return;
    COrgPhotoObj* record = FindRecord(path);
    if (!record)
        return;
    // A flag other than 0 or 1 changes no count but still redraws the mark.
    if (flag == 1)
        ++record->m_nUseCount;
    else if (flag == 0)
        record->m_nUseCount = std::max(0, record->m_nUseCount - 1);
    ShowCell(item, record->m_nUseCount);
    m_listPhotos->viewport()->update();
}

void CDlgChildPhoto::OnAddPhotos()
{
    if (RefuseWithoutDesign())
        return;
    prompts::FileRequest request;
    request.kind = prompts::FileRequest::OpenMany;
    request.folder = theApp.m_strLastPhotoFolder;
    request.fileName = QStringLiteral("*.jpeg;*.jpg;*.bmp;*.png");
    // Qt reads the patterns between the parentheses, separated by blanks.
    request.filter = QStringLiteral("图像文件(*.jpeg *.jpg *.bmp *.png)");
    const QStringList files = prompts::getOpenFileNames(request, this);
    if (files.isEmpty())
        return;
    // The folder of the chosen files, with its separator.
    const QString& first = files.first();
    // Both separators are checked, so the folder is found with either kind. For "C:/pics/a.jpg"
    // the cut is at 7 and "C:/pics/" is kept.
    const int cut = std::max(first.lastIndexOf(QLatin1Char('/')), first.lastIndexOf(QLatin1Char('\\')));
    theApp.m_strLastPhotoFolder = cut < 0 ? QString() : first.left(cut + 1);
    CAlbumObj* album = view() ? view()->m_pAlbum : nullptr;
    if (!album)
        return; // the design was closed while the dialog was up
    // A file that is not a picture would be a blank cell and an empty frame: it is left out, and
    // the user is told of all such files at once.
    QStringList refused;
    {
        CWaitCursor wait; // the header of every new file is read
        for (const QString& file : files) {
            // Files the application reports as already in the album, and files already refused,
            // are skipped, so a file picked twice counts once.
            if (theApp.IsPhotoInAlbum(file) || refused.contains(file))
                continue;
            if (!Image::IsPictureFile(fspath::toFs(file))) {
                refused << file;
                continue;
            }
            auto* record = new COrgPhotoObj;
            record->m_strPath = file;
            album->m_listPhotos.append(record);
        }
    }
    // The whole list is rebuilt, so existing thumbnails are decoded again.
    RefreshPhotoList();
    if (!refused.isEmpty())
        prompts::messageBox(photothumb::NotPicturesMessage(refused), kInformation, prompts::Ok,
                            prompts::Information, this);
}

void CDlgChildPhoto::OnRemoveAllPhotos()
{
    if (RefuseWithoutDesign())
        return;
    if (!m_listPhotos || m_listPhotos->count() == 0)
        return;
    if (prompts::messageBox(QStringLiteral("您确定移除全部照片吗?"), kInformation, prompts::OkCancel,
                            prompts::Question, this) != prompts::IdOk)
        return;
    CWaitCursor wait;
    // Workers hold paths, not records, so records can be deleted while decodes run. ClearPhotoList
    // then stops those decodes and drops their pending items.
    if (CAlbumObj* album = view() ? view()->m_pAlbum : nullptr) {
        qDeleteAll(album->m_listPhotos);
        album->m_listPhotos.clear();
    }
    ClearPhotoList();
}

void CDlgChildPhoto::OnRClickPhoto(const QPoint& pos)
{
    // The menu opens only over a selection, so OnRemovePhoto normally has an item to act on.
    if (!m_listPhotos || !m_pMenu || m_listPhotos->selectedItems().isEmpty())
        return;
    m_pMenu->exec(m_listPhotos->viewport()->mapToGlobal(pos));
}

void CDlgChildPhoto::OnRemovePhoto()
{
    if (!m_listPhotos)
        return;
    const QList<QListWidgetItem*> selected = m_listPhotos->selectedItems();
    if (selected.isEmpty())
        return;
    // Only the first selected item is removed, even when several are selected.
    QListWidgetItem* item = selected.first();
    const QString path = item->text();
    if (prompts::messageBox(QStringLiteral("您确定移除照片[%1]吗?").arg(path), kInformation,
                            prompts::OkCancel, prompts::Question, this) != prompts::IdOk)
        return;
    CWaitCursor wait;
    if (COrgPhotoObj* record = FindRecord(path)) {
        view()->m_pAlbum->m_listPhotos.removeOne(record);
        delete record;
    }
    // If the item is still pending, its id is dropped so the result, when it arrives, is ignored
    // instead of being written to a deleted item.
    const QVariant id = item->data(kRoleId);
    if (id.isValid())
        m_pending.remove(id.value<qulonglong>());
    delete item;
}

void CDlgChildPhoto::OnDblClkPhoto()
{
    if (!m_listPhotos)
        return;
    const QList<QListWidgetItem*> selected = m_listPhotos->selectedItems();
    CCanvas* canvas = view();
    if (selected.isEmpty() || !canvas || !canvas->m_pPage)
        return;
    const QString path = selected.first()->text();
    CPageObj* page = canvas->m_pPage;
    {
        CWaitCursor wait;
        // With exactly one selected photo frame, its photo is replaced and the old photo loses one
        // use. Otherwise a new photo object is added to the page and selected.
        auto* frame = page->m_listSelected.size() == 1
                          ? dynamic_cast<CDrawPhotoObj*>(page->m_listSelected.first())
                          : nullptr;
        if (frame) {
            MarkPhotoUsed(frame->photopath, 0);
            frame->ReplacePhotoFile(path);
        } else {
            auto* photo = new CDrawPhotoObj;
            page->m_listObjects.append(photo);
            page->SelectObject(photo);
            photo->LoadPhotoFile(path);
            page->KeepTopObjectsLast();
        }
        // The chosen photo gains one use either way. Putting the same file back into its own frame
        // leaves a count above zero unchanged, -1 then +1.
        MarkPhotoUsed(path, 1);
    }
    canvas->Invalidate();
    // The page thumbnail is refreshed only when the canvas is a page view that has an owner.
    if (auto* pageView = dynamic_cast<CPageView*>(canvas); pageView && pageView->m_pOwner)
        pageView->m_pOwner->RefreshPageThumbnail();
}
