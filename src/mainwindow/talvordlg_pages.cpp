// The main window's page list and page commands: the list of page thumbnails, showing a page,
// the page menu (show, properties, export, print, delete) and adding inner pages.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "app/talvorapp.h"
#include "document/albumobj.h"
#include "document/designobj.h"
#include "document/pageobj.h"
#include "editor/waitcursor.h"
#include "mainwindow/talvordlg.h"
#include "objects/canvas.h"
#include "objects/drawobj.h"
#include "objects/drawphotoobj.h"
#include "panels/pagerescale.h"
#include "platform/checkedfile.h"
#include "platform/fspath.h"
#include "platform/imagefilters_internal.h"
#include "platform/prompts.h"
#include "platform/threadpool.h"
#include "printing/pageexporter.h"
#include "workflows/dlgnewcover.h"

namespace {

const QString kInformation = QStringLiteral("Information!");
constexpr int kCellSize = 100;
constexpr int kPageRole = Qt::UserRole;

// Centimetres as the dialog gives them to 0.1 mm: (int)(cm x 100), the float widened first.
int32_t cmToUnits(float cm)
{
    return CCanvas::TruncToInt(static_cast<double>(cm) * 100.0);
}

float unitsToCm(int32_t units)
{
    return static_cast<float>(units / 100.0);
}

QIcon cellIcon(const QImage& cell)
{
    return QIcon(QPixmap::fromImage(cell));
}

// Every item of the page list is as wide as the list, whatever its label: a long label (the pages
// a merge adds carry the build's name) is elided within it, where it would otherwise widen its
// item, push the thumbnail out of view and make the list scroll sideways. All thumbnails thus stand
// in one column.
class PageItemDelegate : public QStyledItemDelegate {
public:
    explicit PageItemDelegate(QListView* list) : QStyledItemDelegate(list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const int width = m_list->viewport()->width() - 2 * m_list->spacing();
        size.setWidth(std::max(width, m_list->iconSize().width()));
        return size;
    }

private:
    QListView* m_list;
};

// Loads the images of a page's objects and background, each object on whichever core is free. The
// objects' loaders touch nothing but their own images and files. Meanwhile this (the window's)
// thread takes objects too and then keeps serving posted calls, so that a loader that hands a step
// to the window's thread is answered; user input waits until all are loaded.
void loadImagesOnAllCores(CPageObj& page)
{
    QList<CDrawObj*> objects = page.m_listObjects;
    objects.append(&page.m_backObj);
    const int count = static_cast<int>(objects.size());
    const int threads = std::min(count, threads::PoolSize());
    std::atomic<int> next{0};
    std::atomic<int> running{threads - 1};
    std::mutex errorMutex;
    std::exception_ptr error;
    auto work = [&] {
        for (int i; (i = next.fetch_add(1)) < count;) {
            try {
                objects[i]->LoadResources();
            } catch (...) {
                std::lock_guard<std::mutex> lock(errorMutex);
                if (!error)
                    error = std::current_exception();
            }
        }
    };
    // The helpers load for the window, as this thread does: their decodes do not queue behind the
    // workers' (see decodebudget.h).
    const threads::Purpose purpose = threads::CurrentPurpose();
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t) {
        try {
            workers.emplace_back([&] {
                const threads::PurposeScope scope(purpose);
                work();
                running.fetch_sub(1);
            });
        } catch (const std::system_error&) {
            running.fetch_sub(1); // no thread to be had: the objects are loaded here
        }
    }
    work();
    while (running.load() > 0) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    for (std::thread& w : workers)
        w.join();
    if (error)
        std::rethrow_exception(error);
}

} // namespace

void CTALVORDlg::LoadPageImages(CPageObj& page)
{
    CCanvasBusyGuard busy(&m_view);
    loadImagesOnAllCores(page);
}

// ---- The list

QImage CTALVORDlg::PageCell(const QImage& listThumb)
{
    QImage cell(kCellSize, kCellSize, QImage::Format_ARGB32);
    cell.fill(QColor::fromRgba(0xFF747474));
    if (!listThumb.isNull()) {
        QPainter painter(&cell);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        const int w = listThumb.width(), h = listThumb.height();
        const int x = static_cast<int>(kCellSize / 2 - w * 0.5);
        const int y = static_cast<int>(kCellSize / 2 - h * 0.5);
        painter.drawImage(QRect(x, y, w, h), listThumb);
    }
    return cell;
}

CPageObj* CTALVORDlg::PageOfItem(const QListWidgetItem* item)
{
    return item ? reinterpret_cast<CPageObj*>(item->data(kPageRole).value<quintptr>()) : nullptr;
}

void CTALVORDlg::ReplacePageInList(CPageObj* oldPage, CPageObj* newPage)
{
    for (int i = 0; i < m_listPages->count(); ++i) {
        QListWidgetItem* item = m_listPages->item(i);
        if (PageOfItem(item) == oldPage) {
            item->setData(kPageRole, QVariant::fromValue(reinterpret_cast<quintptr>(newPage)));
            return;
        }
    }
}

QListWidgetItem* CTALVORDlg::SelectedPageItem() const
{
    const QList<QListWidgetItem*> selected = m_listPages->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void CTALVORDlg::KeepPageItemsInTheList()
{
    m_listPages->setItemDelegate(new PageItemDelegate(m_listPages));
    m_listPages->setTextElideMode(Qt::ElideRight);
    m_listPages->setWordWrap(false);
    // The items follow the list's width (a scroll bar coming or going included); there is nothing
    // to scroll to sideways.
    m_listPages->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void CTALVORDlg::ClearPageList()
{
    if (m_listPages)
        m_listPages->clear();
    m_imageListPages.clear();
}

void CTALVORDlg::RebuildPageList()
{
    if (QThread::currentThread() != thread()) {
        prompts::runOnGuiThread([this] { RebuildPageList(); });
        return;
    }
    ClearPageList();
    if (CPageObj* current = m_view.m_pPage)
        current->UpdateThumbnail(&m_view);
    const CAlbumObj* album = m_view.m_pAlbum;
    if (!album)
        return;

    // The cells are drawn on all cores from copies of the thumbnails; the list is filled here.
    const QList<CPageObj*> pages = album->m_listPages;
    const int count = static_cast<int>(pages.size());
    std::vector<QImage> thumbs;
    thumbs.reserve(count);
    for (const CPageObj* page : pages)
        thumbs.push_back(page->m_imgListThumb.qimage());
    std::vector<QImage> cells(count);
    filters::detail::ForBands(count, int64_t(kCellSize) * kCellSize, [&](int begin, int end) {
        for (int i = begin; i < end; ++i)
            cells[i] = PageCell(thumbs[i]);
    });

    for (int i = 0; i < count; ++i) {
        m_imageListPages.append(cells[i]);
        auto* item = new QListWidgetItem(cellIcon(cells[i]), pages[i]->m_name);
        item->setData(kPageRole, QVariant::fromValue(reinterpret_cast<quintptr>(pages[i])));
        m_listPages->addItem(item);
    }
}

void CTALVORDlg::RefreshPageThumbnail()
{
    if (QThread::currentThread() != thread()) {
        prompts::runOnGuiThread([this] { RefreshPageThumbnail(); });
        return;
    }
    CPageObj* page = m_view.m_pPage;
    if (!page)
        return;
    page->UpdateThumbnail(&m_view);
    for (int i = 0; i < m_listPages->count(); ++i) {
        QListWidgetItem* item = m_listPages->item(i);
        if (PageOfItem(item) != page)
            continue;
        const QImage cell = PageCell(page->m_imgListThumb.qimage());
        if (i < m_imageListPages.size())
            m_imageListPages[i] = cell;
        item->setIcon(cellIcon(cell));
        m_listPages->viewport()->update();
        return;
    }
}

void CTALVORDlg::SetPageItemText(CPageObj* page, const QString& text)
{
    for (int i = 0; i < m_listPages->count(); ++i) {
        if (PageOfItem(m_listPages->item(i)) == page) {
            m_listPages->item(i)->setText(text);
            return;
        }
    }
}

void CTALVORDlg::UpdateCaption(const QString& text)
{
    setWindowTitle(m_strProductTag + QLatin1Char(' ') + text);
}

void CTALVORDlg::UpdateDesignCaption()
{
    if (m_view.m_pDesign)
        UpdateCaption(QStringLiteral("当前产品-[%1]").arg(m_view.m_pDesign->m_name));
    else
        setWindowTitle(m_strProductTag);
}

void CTALVORDlg::ShowPageInView()
{
    CPageObj* page = PageOfItem(SelectedPageItem());
    if (!page || !m_view.m_pAlbum || !m_view.m_pAlbum->m_listPages.contains(page))
        return;
    CWaitCursor wait;
    if (CPageObj* old = m_view.m_pPage)
        old->FreeResources();
    LoadPageImages(*page);
    m_view.m_pPage = page;
    m_view.FitPage(1);
    page->RenderAllObjects();
    UpdateDesignCaption();
    m_view.m_undo.ClearRedoList();
    m_view.m_undo.ClearUndoList();
}

void CTALVORDlg::OnPageListDblClk()
{
    ShowPageInView();
}

void CTALVORDlg::OnPageListRClick(const QPoint& pos)
{
    if (!SelectedPageItem())
        return;
    if (QMenu* menu = Menu(147))
        menu->popup(m_listPages->viewport()->mapToGlobal(pos));
}

// ---- The page menu

void CTALVORDlg::OnPageShow()
{
    ShowPageInView();
}

void CTALVORDlg::OnPageDelete()
{
    if (m_listPages->count() < 2) {
        prompts::messageBox(QStringLiteral("不能删除最后一页!"), kInformation, prompts::Ok,
                            prompts::Information);
        return;
    }
    QListWidgetItem* item = SelectedPageItem();
    CPageObj* page = PageOfItem(item);
    CAlbumObj* album = m_view.m_pAlbum;
    if (!page || !album)
        return;
    if (prompts::messageBox(QStringLiteral("您确定删除页面[%1]吗?").arg(item->text()), kInformation,
                            prompts::OkCancel, prompts::Question) != prompts::IdOk)
        return;

    CWaitCursor wait;
    if (CPageObj* current = m_view.m_pPage)
        current->FreeResources();
    // The canvas never shows a freed page, the list never holds one.
    if (m_view.m_pPage == page)
        m_view.m_pPage = nullptr;
    const int row = m_listPages->row(item);
    delete m_listPages->takeItem(row);
    if (row < m_imageListPages.size())
        m_imageListPages.removeAt(row);
    if (album->m_listPages.removeOne(page)) {
        // The page's photos leave the design with it: the pool no longer counts them as used.
        for (CDrawObj* o : std::as_const(page->m_listObjects)) {
            if (o->IsKindOf(RUNTIME_CLASS(CDrawPhotoObj)))
                MarkPhotoUsed(static_cast<CDrawPhotoObj*>(o)->photopath, 0);
        }
        page->DeleteAllObjects();
        delete page;
    }

    m_view.m_pPage = album->m_listPages.isEmpty() ? nullptr : album->m_listPages.first();
    if (CPageObj* first = m_view.m_pPage) {
        LoadPageImages(*first);
        m_view.FitPage(1);
        first->RenderAllObjects();
        RefreshPageThumbnail();
    }
    m_view.Invalidate();
}

void CTALVORDlg::OnPageProperties()
{
    CPageObj* page = PageOfItem(SelectedPageItem());
    if (!page)
        return;
    CDlgNewCover dlg(this);
    dlg.m_nInitMode = 0;
    dlg.m_pPage = page;
    dlg.m_strPageName = page->m_name;
    dlg.m_fWidth = unitsToCm(page->m_wi);
    dlg.m_fHeight = unitsToCm(page->m_hei);
    dlg.m_fBleedLeft = unitsToCm(page->m_cutline_l);
    dlg.m_fBleedTop = unitsToCm(page->m_cutline_t);
    dlg.m_fBleedRight = unitsToCm(page->m_cutline_r);
    dlg.m_fBleedBottom = unitsToCm(page->m_cutline_b);
    dlg.m_strPageType = page->m_pagetypetag;
    dlg.m_fSpine = unitsToCm(page->m_spine_wi);
    dlg.m_bShowCenterLine = page->m_showcenterline;
    if (dlg.DoModal() != CDlgNewCover::IDOK)
        return;

    const int32_t w0 = page->m_wi, h0 = page->m_hei;
    page->m_name = dlg.m_strPageName;
    page->m_wi = cmToUnits(dlg.m_fWidth);
    page->m_hei = cmToUnits(dlg.m_fHeight);
    page->m_cutline_l = cmToUnits(dlg.m_fBleedLeft);
    page->m_cutline_t = cmToUnits(dlg.m_fBleedTop);
    page->m_cutline_r = cmToUnits(dlg.m_fBleedRight);
    page->m_cutline_b = cmToUnits(dlg.m_fBleedBottom);
    page->m_spine_wi = cmToUnits(dlg.m_fSpine);
    page->m_showcenterline = dlg.m_bShowCenterLine;

    // A page that had no size (possible in files) has nothing to scale its objects from.
    if (w0 > 0 && h0 > 0)
        pagerescale::RescalePageObjects(*page, pagerescale::Factor(page->m_wi, w0),
                                        pagerescale::Factor(page->m_hei, h0));

    if (page == m_view.m_pPage) {
        m_view.FitPage(1);
        page->RenderAllObjects();
        RefreshPageThumbnail();
    }
    SetPageItemText(page, page->m_name);
}

void CTALVORDlg::OnPageExport()
{
    CPageObj* page = PageOfItem(SelectedPageItem());
    if (!page)
        return;
    prompts::FileRequest request;
    request.kind = prompts::FileRequest::Save;
    // Page names come from files and from the user: never a path of their own, nor longer than a
    // file name can be once ".jpg" is added.
    request.fileName = page->ExportFileName().chopped(4);
    request.filter = QStringLiteral("(*.JPG)");
    request.folder = theApp.m_strLastExportFolder;
    // A JPEG extension the user typed stays as typed, in whatever case; any other name gets one.
    // The dialog asks before replacing the file of the completed name.
    request.complete = [](const QString& chosen) {
        const QString name = QFileInfo(chosen).fileName();
        return name.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive) ||
                       name.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive)
                   ? chosen
                   : chosen + QLatin1String(".jpg");
    };
    const QString path = prompts::getSaveFileName(request);
    if (path.isEmpty())
        return;

    const qsizetype cut = path.lastIndexOf(QDir::separator());
    theApp.m_strLastExportFolder = cut >= 0 ? path.left(cut + 1) : QString();
    if (fspath::isFileNameTooLong(QFileInfo(path).fileName())) {
        // No file can have that name: nothing is rendered for it.
        prompts::messageBox(QStringLiteral("导出失败!\n") + path + QStringLiteral("\n文件名过长"),
                            theApp.m_strProductTag, prompts::Ok, prompts::Error);
        return;
    }

    bool written = false;
    CExportFailure failure;
    {
        CWaitCursor wait;
        CPageObj* previous = m_view.m_pPage;
        {
            // The canvas shows no page while its current page is switched for the rendering.
            CCanvasBusyGuard busy(&m_view);
            m_view.m_pPage = page;
            written = page->ExportJpegAs(QFileInfo(path).path(), QFileInfo(path).fileName(), &failure);
            m_view.m_pPage = previous;
        }
        if (page == previous) {
            LoadPageImages(*page);
            m_view.FitPage(1);
            page->RenderAllObjects();
        }
    }
    if (written)
        prompts::messageBox(QStringLiteral("导出完成!"), theApp.m_strProductTag, prompts::Ok,
                            prompts::Information);
    else
        prompts::messageBox(QStringLiteral("导出失败!\n") + path + QLatin1Char('\n') +
                                CPageExporter::FailureText(failure),
                            theApp.m_strProductTag, prompts::Ok, prompts::Error);
}

void CTALVORDlg::OnPagePrint()
{
    OnLayoutPrint();
}

// ---- Adding pages

void CTALVORDlg::OnAddInnerPage()
{
    CAlbumObj* album = m_view.m_pAlbum;
    if (!album) {
        Refuse(QStringLiteral("无法执行指定操作!"));
        return;
    }
    CDlgNewCover dlg(this);
    dlg.m_strPageType = QStringLiteral("albumpage");
    dlg.m_nInitMode = 1;
    if (dlg.DoModal() != CDlgNewCover::IDOK)
        return;

    const int32_t w = cmToUnits(dlg.m_fWidth);
    const int32_t h = cmToUnits(dlg.m_fHeight);
    auto addPage = [&](bool fromDialog) {
        CPageObj* page = album->AddTypedPage(dlg.m_strPageName, w, h, QStringLiteral("albumpage"));
        m_view.m_pPage = page;
        if (fromDialog) {
            page->m_cutline_l = cmToUnits(dlg.m_fBleedLeft);
            page->m_cutline_t = cmToUnits(dlg.m_fBleedTop);
            page->m_cutline_r = cmToUnits(dlg.m_fBleedRight);
            page->m_cutline_b = cmToUnits(dlg.m_fBleedBottom);
            page->m_showcenterline = dlg.m_bShowCenterLine;
        }
        m_view.FitPage(1);
        RebuildPageList();
    };

    const QString kind = m_view.m_pDesign ? m_view.m_pDesign->m_dsgtypetag : QString();
    if (kind == QLatin1String("album")) {
        addPage(true);
    } else if (kind == QLatin1String("photobook")) {
        // The album knows its size only when it was just built; an opened design keeps it in its
        // descriptor.
        QString sizeTag = album->m_strSizeInfoTag;
        if (sizeTag.isEmpty() && m_view.m_pDesign)
            sizeTag = m_view.m_pDesign->m_sizeinfotag;
        QString sizeType;
        if (!sizeTag.isEmpty() && theApp.EnterContentSection(QStringLiteral("sizeinfo")) &&
            theApp.m_xmlContent.FindElem(sizeTag))
            sizeType = theApp.m_xmlContent.GetAttrib(QStringLiteral("m_type"));
        addPage(true);
        addPage(true);
        if (sizeType == QLatin1String("single")) {
            addPage(false);
            addPage(false);
        }
    }
}
