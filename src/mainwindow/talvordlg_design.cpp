// The main window's design and editing commands.
#include "mainwindow/talvordlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>

#include "app/talvorapp.h"
#include "document/albumobj.h"
#include "document/designfile.h"
#include "document/designobj.h"
#include "document/pageobj.h"
#include "objects/drawobj.h"
#include "objects/drawphotoobj.h"
#include "platform/prompts.h"

namespace {

// The framework's wait cursor for the time of one command.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

CTALVORDlg::SaveResult CTALVORDlg::SaveDesign()
{
    CDesignObj* design = m_view.m_pDesign;
    if (!m_view.m_pAlbum || !design) {
        prompts::messageBox(QStringLiteral("当前不存在可保存设计！"), QStringLiteral("错误!"), prompts::Ok,
                            prompts::Error, this);
        return SaveResult::NothingToSave;
    }
    prompts::FileRequest request;
    request.kind = prompts::FileRequest::Save;
    request.fileName = design->m_name;
    request.filter = QStringLiteral("设计文件(*.lkc)");
    QString path = prompts::getSaveFileName(request, this);
    if (path.isEmpty())
        return SaveResult::Cancelled;
    // Case-sensitive and anywhere in the path, as the program has always tested it.
    if (!path.contains(QLatin1String(".lkc")))
        path += QLatin1String(".lkc");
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
    if (m_view.m_pAlbum &&
        prompts::messageBox(QStringLiteral("是否保存当前设计?"), theApp.m_strProductTag, prompts::OkCancel,
                            prompts::Question, this) == prompts::IdOk) {
        // A save that fails or is cancelled keeps the open design rather than replacing it.
        if (SaveDesign() != SaveResult::Saved)
            return;
    }
    prompts::FileRequest request;
    request.kind = prompts::FileRequest::Open;
    request.fileName = QStringLiteral("*.lkc");
    request.filter = QStringLiteral("设计文件(*.lkc)");
    const QString path = prompts::getOpenFileName(request, this);
    if (path.isEmpty())
        return;
    if (!QFile(path).open(QIODevice::ReadOnly))
        return; // the open design stays

    WaitCursor wait;
    auto design = std::make_unique<CDesignObj>();
    auto album = std::make_unique<CAlbumObj>();
    design->m_pAlbum = album.get();
    QString error;
    theApp.m_strDesignSource = QStringLiteral("client");
    const bool loaded = LoadDesignFile(path, *design, &error);
    theApp.m_strDesignSource = QStringLiteral("system");
    if (!loaded) {
        // A damaged file replaces nothing: the design that was open stays open.
        album->DeleteAllPages();
        prompts::messageBox(QStringLiteral("无法打开设计文件!\n") + path + QLatin1Char('\n') + error,
                            QStringLiteral("错误!"), prompts::Ok, prompts::Error, this);
        return;
    }
    CloseDesign();
    m_view.m_pDesign = design.release();
    m_view.m_pAlbum = album.release();
    m_view.m_pPage = m_view.m_pAlbum->m_listPages.isEmpty() ? nullptr : m_view.m_pAlbum->m_listPages.first();
    if (CPageObj* page = m_view.m_pPage) {
        page->LoadResources();
        m_view.FitPage(1);
        page->RenderAllObjects();
    }
    RebuildPageList();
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
    if (!m_view.m_pAlbum)
        return;
    WaitCursor wait;
    m_view.m_undo.Undo();
    ReloadCurrentPage();
}

void CTALVORDlg::OnRedo()
{
    if (!m_view.m_pAlbum)
        return;
    WaitCursor wait;
    m_view.m_undo.Redo();
    ReloadCurrentPage();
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
    WaitCursor wait;
    m_view.m_fZoom *= factor;
    m_view.FitPage(0);
    if (m_view.m_pPage)
        m_view.m_pPage->RenderAllObjects();
    m_view.Invalidate();
}

void CTALVORDlg::OnZoomIn()
{
    if (!m_view.m_pAlbum || m_view.m_fZoom >= 1.0f)
        return;
    Zoom(1.5f);
}

void CTALVORDlg::OnZoomOut()
{
    if (!m_view.m_pAlbum || m_view.m_fZoom <= 0.0625f)
        return;
    Zoom(0.5f);
}

void CTALVORDlg::OnFitScreen()
{
    if (!m_view.m_pAlbum)
        return;
    WaitCursor wait;
    m_view.FitPage(1);
    if (m_view.m_pPage)
        m_view.m_pPage->RenderAllObjects();
    m_view.Invalidate();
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
        auto* photo = first && first->IsKindOf(RUNTIME_CLASS(CDrawPhotoObj)) ? static_cast<CDrawPhotoObj*>(first)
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
        if (button)
            button->setText(QStringLiteral("完成裁剪"));
        m_view.Invalidate();
    } else {
        SetCropLayout(true);
        CDrawObj* first = page->m_listSelected.isEmpty() ? nullptr : page->m_listSelected.first();
        if (first && first->IsKindOf(RUNTIME_CLASS(CDrawPhotoObj)))
            static_cast<CDrawPhotoObj*>(first)->EndCrop(m_view.m_cropObj);
        theApp.m_bCropMode = 0;
        m_view.Invalidate();
        RefreshPageThumbnail();
        if (button)
            button->setText(QStringLiteral("裁剪照片"));
    }
    UpdateDialogControls();
}

void CTALVORDlg::OnDeleteSelection()
{
    CPageObj* page = m_view.m_pPage;
    if (!m_view.m_pAlbum || !page)
        return;
    if (page->m_listSelected.isEmpty()) {
        prompts::messageBox(QStringLiteral("当前没有选择对象!"), QStringLiteral("Information!"), prompts::Ok,
                            prompts::Information, this);
        return;
    }
    if (prompts::messageBox(QStringLiteral("您确定删除当前选择的对象吗?"), theApp.m_strProductTag,
                            prompts::OkCancel, prompts::Question, this) != prompts::IdOk)
        return;
    for (CDrawObj* o : page->m_listSelected) {
        page->m_listObjects.removeOne(o);
        delete o;
    }
    page->m_listSelected.clear();
    m_view.Invalidate();
    RefreshPageThumbnail();
}

void CTALVORDlg::OnDeleteSelectionMenu() {}

void CTALVORDlg::OnDeleteMask() {}

void CTALVORDlg::OnDeleteBorder() {}

void CTALVORDlg::OnDeleteBackground() {}

void CTALVORDlg::MoveSelectionInOrder(int step)
{
    CPageObj* page = m_view.m_pPage;
    if (!m_view.m_pAlbum || !page)
        return;
    if (page->m_listSelected.isEmpty()) {
        prompts::messageBox(QStringLiteral("请选择对象!"), QStringLiteral("Information!"), prompts::Ok,
                            prompts::Information, this);
        return;
    }
    WaitCursor wait;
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

void CTALVORDlg::OnHelp() {}
