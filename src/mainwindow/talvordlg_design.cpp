// The main window's design and editing commands.
#include "mainwindow/talvordlg.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

#include "app/talvorapp.h"
#include "document/albumobj.h"
#include "document/designfile.h"
#include "document/designobj.h"
#include "document/pageobj.h"
#include "editor/waitcursor.h"
#include "mainwindow/shellopen.h"
#include "objects/drawobj.h"
#include "objects/drawphotoobj.h"
#include "platform/fspath.h"
#include "platform/prompts.h"

namespace {

const QString kInformation = QStringLiteral("Information!");

// Room around the crop view for its corner handles, whose 10 x 10 pixel squares are centred on the
// corners.
constexpr int kCropViewMargin = 10;

CDrawPhotoObj* asPhoto(CDrawObj* o)
{
    return o && o->IsKindOf(RUNTIME_CLASS(CDrawPhotoObj)) ? static_cast<CDrawPhotoObj*>(o) : nullptr;
}

// A page edit that changes each selected photo (other objects are passed over) and re-renders it.
template <class Change> std::function<void(CPageObj&)> eachSelectedPhoto(Change change)
{
    return [change](CPageObj& page) {
        for (CDrawObj* o : page.m_listSelected) {
            if (CDrawPhotoObj* photo = asPhoto(o)) {
                change(*photo);
                photo->RenderImage();
            }
        }
    };
}

} // namespace

bool CTALVORDlg::NeedDesign()
{
    if (m_view.m_pAlbum)
        return true;
    Refuse(QStringLiteral("无法执行指定操作!"));
    return false;
}

void CTALVORDlg::RenderCurrentPage()
{
    CPageObj* page = m_view.m_pPage;
    if (!page)
        return;
    page->RenderAllObjects();
    if (!theApp.m_bCropMode || page->m_listSelected.isEmpty())
        return;
    // In crop mode the photo shows as its red frame and the crop object over it; both follow the
    // zoom, or the frame is lost and the old-sized picture leaves traces when dragged.
    if (CDrawPhotoObj* photo = asPhoto(page->m_listSelected.first())) {
        photo->RenderCropSilhouette();
        m_view.m_cropObj.UpdateImage();
    }
}

CTALVORDlg::SaveResult CTALVORDlg::SaveDesign()
{
    CDesignObj* design = m_view.m_pDesign;
    if (!m_view.m_pAlbum || !design) {
        prompts::messageBox(QStringLiteral("当前不存在可保存设计！"), QStringLiteral("错误!"), prompts::Ok,
                            prompts::Error, this);
        return SaveResult::NothingToSave;
    }
    // A crop in progress is part of the design the user sees.
    LeaveCropMode();
    prompts::FileRequest request;
    request.kind = prompts::FileRequest::Save;
    // Names come from files: never a path of their own.
    request.fileName = design->m_name.isEmpty() ? QString() : fspath::safeFileName(design->m_name, QString());
    request.filter = QStringLiteral("设计文件(*.lkc)");
    request.folder = m_strLastDesignFolder;
    // Case-sensitive and anywhere in the path, as the program has always tested it. The dialog asks
    // before replacing the file of the completed name.
    request.complete = [](const QString& chosen) {
        return chosen.contains(QLatin1String(".lkc")) ? chosen : chosen + QLatin1String(".lkc");
    };
    const QString path = prompts::getSaveFileName(request, this);
    if (path.isEmpty())
        return SaveResult::Cancelled;
    m_strLastDesignFolder = QFileInfo(path).absolutePath();
    if (!design->m_pAlbum)
        design->m_pAlbum = m_view.m_pAlbum;

    QString error;
    theApp.m_strDesignSource = QStringLiteral("client");
    const bool saved = SaveDesignFile(path, *design, &error);
    theApp.m_strDesignSource = QStringLiteral("system");
    if (!saved) {
        // The old file, if any, is untouched; the user must know the design is not stored.
        prompts::messageBox(QStringLiteral("设计保存失败!\n") + path + QLatin1Char('\n') + error,
                            QStringLiteral("错误!"), prompts::Ok, prompts::Error, this);
        return SaveResult::Failed;
    }
    return SaveResult::Saved;
}

void CTALVORDlg::OnSaveDesign()
{
    SaveDesign();
}

void CTALVORDlg::OnOpenDesign()
{
    if (m_view.m_pAlbum && prompts::messageBox(QStringLiteral("是否保存当前设计?"), theApp.m_strProductTag,
                                               prompts::OkCancel, prompts::Question, this) == prompts::IdOk) {
        // A save that fails or is cancelled keeps the open design rather than replacing it.
        if (SaveDesign() != SaveResult::Saved)
            return;
    }
    prompts::FileRequest request;
    request.kind = prompts::FileRequest::Open;
    request.fileName = QStringLiteral("*.lkc");
    request.filter = QStringLiteral("设计文件(*.lkc)");
    request.folder = m_strLastDesignFolder;
    const QString path = prompts::getOpenFileName(request, this);
    if (path.isEmpty())
        return;
    m_strLastDesignFolder = QFileInfo(path).absolutePath();
    if (!fspath::isRegularFile(path))
        return; // the open design stays

    CWaitCursor wait;
    auto design = std::make_unique<CDesignObj>();
    auto album = std::make_unique<CAlbumObj>();
    design->m_pAlbum = album.get();
    QString error;
    theApp.m_strDesignSource = QStringLiteral("client");
    bool loaded = LoadDesignFile(path, *design, &error);
    theApp.m_strDesignSource = QStringLiteral("system");
    if (loaded && album->m_listPages.isEmpty()) {
        loaded = false;
        error = QStringLiteral("设计中没有页面");
    }
    if (!loaded) {
        // A damaged or foreign file replaces nothing: the design that was open stays open.
        album->DeleteAllPages();
        wait.Restore();
        prompts::messageBox(QStringLiteral("无法打开设计文件!\n") + path + QLatin1Char('\n') + error,
                            QStringLiteral("错误!"), prompts::Ok, prompts::Error, this);
        return;
    }
    // The crop object belongs to a photo of the design that is going away.
    LeaveCropMode();
    CloseDesign();
    m_view.m_pDesign = design.release();
    m_view.m_pAlbum = album.release();
    m_view.m_pPage = m_view.m_pAlbum->m_listPages.isEmpty() ? nullptr : m_view.m_pAlbum->m_listPages.first();
    if (CPageObj* page = m_view.m_pPage) {
        LoadPageImages(*page);
        m_view.FitPage(1);
        page->RenderAllObjects();
    }
    RebuildPageList();
    UpdateDesignCaption();
    UpdateDialogControls();
}

void CTALVORDlg::ReloadCurrentPage()
{
    CPageObj* page = m_view.m_pPage;
    if (!page)
        return;
    page->FreeResources();
    page->LoadResources();
    m_view.FitPage(1);
    page->RenderAllObjects();
}

void CTALVORDlg::OnUndo()
{
    if (!NeedDesign())
        return;
    CWaitCursor wait;
    m_view.m_undo.Undo();
    ReloadCurrentPage();
    m_view.Invalidate();
    RefreshPageThumbnail();
}

void CTALVORDlg::OnRedo()
{
    if (!NeedDesign())
        return;
    CWaitCursor wait;
    m_view.m_undo.Redo();
    ReloadCurrentPage();
    m_view.Invalidate();
    RefreshPageThumbnail();
}

void CTALVORDlg::OnMoveTool()
{
    m_view.m_nTool = 0;
}

void CTALVORDlg::OnHandTool()
{
    m_view.m_nTool = 1;
}

void CTALVORDlg::Zoom(float factor)
{
    CWaitCursor wait;
    m_view.m_fZoom *= factor;
    m_view.m_bFitted = false;
    if (theApp.m_bCropMode) {
        // The page is not drawn in crop mode: recentred on it, the photo being cropped could leave
        // the canvas, where the crop tool cannot reach it.
        m_bCropViewFitted = false;
        m_view.ShowArea(CropViewArea(), kCropViewMargin, false);
    } else {
        m_view.FitPage(0);
    }
    RenderCurrentPage();
    m_view.Invalidate();
}

void CTALVORDlg::OnZoomIn()
{
    if (!NeedDesign() || m_view.m_fZoom >= 1.0f)
        return;
    Zoom(1.5f);
}

void CTALVORDlg::OnZoomOut()
{
    if (!NeedDesign() || m_view.m_fZoom <= 0.0625f)
        return;
    Zoom(0.5f);
}

void CTALVORDlg::OnFitScreen()
{
    if (!NeedDesign())
        return;
    CWaitCursor wait;
    if (theApp.m_bCropMode)
        ShowCropView(true);
    else
        m_view.FitPage(1);
    RenderCurrentPage();
    m_view.Invalidate();
}

CRect CTALVORDlg::CropViewArea() const
{
    const CSizedRect& b = m_view.m_cropObj.m_rcBounds;
    CRect area = CRect::FromSize(b.x, b.y, b.width, b.height);
    area.NormalizeRect();
    const CPageObj* page = m_view.m_pPage;
    if (const CDrawObj* photo =
            page && !page->m_listSelected.isEmpty() ? page->m_listSelected.first() : nullptr) {
        CRect frame = CRect::FromSize(photo->m_sxoffset, photo->m_syoffset, photo->m_swi, photo->m_shei);
        frame.NormalizeRect();
        area = CRect(std::min(area.left, frame.left), std::min(area.top, frame.top),
                     std::max(area.right, frame.right), std::max(area.bottom, frame.bottom));
    }
    return area;
}

void CTALVORDlg::ShowCropView(bool fit)
{
    const CRect area = CropViewArea();
    if (!fit) {
        if (m_view.ShowsArea(area, kCropViewMargin))
            return;
        CRect client = m_view.GetClientRect();
        client.NormalizeRect();
        const double zoom = m_view.m_fZoom;
        fit = area.Width() * zoom > client.Width() - 2 * kCropViewMargin ||
              area.Height() * zoom > client.Height() - 2 * kCropViewMargin;
    }
    m_view.ShowArea(area, kCropViewMargin, fit);
    m_bCropViewFitted = fit;
}

void CTALVORDlg::RestorePageView()
{
    const float cropZoom = m_view.m_fZoom;
    const PageView& before = m_pageViewBeforeCrop;
    if (before.fitted) {
        m_view.FitPage(1);
    } else {
        m_view.m_fZoom = before.zoom;
        m_view.FitPage(0);
        m_view.m_bFitted = false;
        CRect client = m_view.GetClientRect();
        client.NormalizeRect();
        m_view.m_nScrollX =
            std::clamp(before.scrollX, 0, std::max(0, m_view.m_nScaledPageWidth - client.Width()));
        m_view.m_nScrollY =
            std::clamp(before.scrollY, 0, std::max(0, m_view.m_nScaledPageHeight - client.Height()));
    }
    if (m_view.m_fZoom != cropZoom)
        RenderCurrentPage();
}

void CTALVORDlg::CanvasResized()
{
    // While a worker has the canvas busy it switches pages under it; it refits when it is done.
    if (!m_view.m_pPage || m_view.IsBusy())
        return;
    const float zoom = m_view.m_fZoom;
    if (theApp.m_bCropMode)
        ShowCropView(m_bCropViewFitted);
    else
        m_view.FitPage(m_view.m_bFitted ? 1 : 0);
    if (m_view.m_fZoom != zoom)
        RenderCurrentPage();
}

void CTALVORDlg::OnCrop()
{
    auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(1100));
    const bool entering = button && button->isChecked();
    auto uncheck = [&] {
        if (button)
            button->setChecked(false);
    };
    CPageObj* page = m_view.m_pPage;
    if (!m_view.m_pAlbum || !page) {
        prompts::messageBox(QStringLiteral("无法执行指定操作!"), QStringLiteral("Information!"), prompts::Ok,
                            prompts::Information, this);
        uncheck();
        return;
    }
    if (entering) {
        CDrawObj* first = page->m_listSelected.isEmpty() ? nullptr : page->m_listSelected.first();
        auto* photo = first && first->IsKindOf(RUNTIME_CLASS(CDrawPhotoObj))
                          ? static_cast<CDrawPhotoObj*>(first)
                          : nullptr;
        if (!photo) {
            prompts::messageBox(QStringLiteral("请选择照片!"), QStringLiteral("Information!"), prompts::Ok,
                                prompts::Information, this);
            uncheck();
            return;
        }
        SetCropLayout(false);
        photo->BeginCrop(m_view.m_cropObj);
        theApp.m_bCropMode = 1;
        // The whole photo shows now, which may reach far beyond the frame and the page: it is
        // brought onto the canvas, and the page's view comes back when cropping ends.
        m_pageViewBeforeCrop = {m_view.m_fZoom, m_view.m_nScrollX, m_view.m_nScrollY, m_view.m_bFitted};
        const float zoom = m_view.m_fZoom;
        ShowCropView(false);
        if (m_view.m_fZoom != zoom)
            RenderCurrentPage();
        if (button)
            button->setText(QStringLiteral("完成裁剪"));
        m_view.Invalidate();
    } else {
        SetCropLayout(true);
        CDrawObj* first = page->m_listSelected.isEmpty() ? nullptr : page->m_listSelected.first();
        if (first && first->IsKindOf(RUNTIME_CLASS(CDrawPhotoObj)))
            static_cast<CDrawPhotoObj*>(first)->EndCrop(m_view.m_cropObj);
        theApp.m_bCropMode = 0;
        RestorePageView();
        m_view.Invalidate();
        RefreshPageThumbnail();
        if (button)
            button->setText(QStringLiteral("裁剪照片"));
    }
    UpdateDialogControls();
}

void CTALVORDlg::DeleteSelection(bool releasePhotos)
{
    if (!NeedDesign())
        return;
    CPageObj* page = m_view.m_pPage;
    if (!page)
        return;
    if (page->m_listSelected.isEmpty()) {
        Refuse(QStringLiteral("当前没有选择对象!"));
        return;
    }
    if (prompts::messageBox(QStringLiteral("您确定删除当前选择的对象吗?"), theApp.m_strProductTag,
                            prompts::OkCancel, prompts::Question, this) != prompts::IdOk)
        return;
    for (CDrawObj* o : page->m_listSelected) {
        if (!page->m_listObjects.removeOne(o))
            continue; // not on the page: nothing of the page to delete
        if (CDrawPhotoObj* photo = asPhoto(o); photo && releasePhotos)
            m_dlgPhoto.MarkPhotoUsed(photo->photopath, 0);
        delete o;
    }
    page->m_listSelected.clear();
    m_view.Invalidate();
    RefreshPageThumbnail();
}

void CTALVORDlg::OnDeleteSelection()
{
    DeleteSelection(false);
}

void CTALVORDlg::OnDeleteSelectionMenu()
{
    DeleteSelection(true);
}

void CTALVORDlg::EditCurrentPage(const std::function<void(CPageObj&)>& edit)
{
    if (!NeedDesign() || !m_view.m_pPage)
        return;
    {
        CWaitCursor wait;
        edit(*m_view.m_pPage);
    }
    m_view.Invalidate();
    RefreshPageThumbnail();
}

void CTALVORDlg::OnDeleteMask()
{
    EditCurrentPage(eachSelectedPhoto([](CDrawPhotoObj& photo) {
        photo.m_mask.FreeResources();
        photo.maskpath.clear();
    }));
}

void CTALVORDlg::OnDeleteBorder()
{
    EditCurrentPage(eachSelectedPhoto([](CDrawPhotoObj& photo) {
        photo.m_border.DestroyImages();
        photo.borderpath.clear();
    }));
}

void CTALVORDlg::OnDeleteBackground()
{
    EditCurrentPage([](CPageObj& page) {
        page.m_backObj.FreeResources();
        page.m_backObj.m_strFilePath.clear();
    });
}

void CTALVORDlg::MoveSelectionInOrder(int step)
{
    if (!NeedDesign())
        return;
    CPageObj* page = m_view.m_pPage;
    if (!page)
        return;
    if (page->m_listSelected.isEmpty()) {
        Refuse(QStringLiteral("请选择对象!"));
        return;
    }
    CWaitCursor wait;
    QList<CDrawObj*>& list = page->m_listObjects;
    for (CDrawObj* o : page->m_listSelected) {
        const qsizetype at = list.indexOf(o);
        if (at < 0)
            continue;
        const qsizetype to = at + step;
        if (to < 0 || to >= list.size())
            continue; // already first or last
        list.move(at, to);
    }
    page->KeepTopObjectsLast();
    m_view.Invalidate();
    RefreshPageThumbnail();
}

void CTALVORDlg::OnBringForward()
{
    MoveSelectionInOrder(1);
}

void CTALVORDlg::OnSendBackward()
{
    MoveSelectionInOrder(-1);
}

void CTALVORDlg::OnToggleCenterLine()
{
    if (!m_view.m_pPage)
        return;
    m_view.m_pPage->m_showcenterline = !m_view.m_pPage->m_showcenterline;
    m_view.Invalidate();
}

void CTALVORDlg::OnShowCenterLine()
{
    // Only the button's own look reads the flag.
    theApp.m_bShowCenterLine = !theApp.m_bShowCenterLine;
    if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(1148)))
        button->setChecked(theApp.m_bShowCenterLine != 0);
    m_view.Invalidate();
}

void CTALVORDlg::OnHelp()
{
    shell::openUrl(
        QUrl::fromLocalFile(fspath::toFs(theApp.GetSetupPath() + QStringLiteral("talvor_help.chm"))));
}
