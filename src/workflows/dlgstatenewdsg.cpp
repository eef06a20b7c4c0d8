/*
 * Runs a design build on a worker thread behind a modal wait dialog the user cannot close.
 * OnInitDialog copies the wizard's values into a request, moves the photo lists into it and starts
 * the thread for mode 0 or 2; the thread stores its result in m_pResult and posts the build-done
 * event as it leaves. That event, handled on the dialog's thread, joins the worker, reports a
 * failed build or installs the new design into the owner's view, and ends the dialog with IDOK or
 * IDCANCEL. While the worker runs, the dialog's thread does not touch m_pBuilder or m_pResult.
 */
#include "workflows/dlgstatenewdsg.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>

#include <utility>

#include "document/albumobj.h"
#include "document/designobj.h"
#include "document/orgphotoobj.h"
#include "document/pageobj.h"
#include "mainwindow/talvordlg.h"
#include "objects/drawphotoobj.h"
#include "platform/dialogtemplate_gui.h"
#include "platform/prompts.h"
#include "res/dialogresource.h"
#include "workflows/designbuilder.h"
#include "workflows/newdesignresult.h"
#include "workflows/photopreviewcache.h"

namespace {

// Posts the build-done event when the worker leaves, whatever way it leaves.
class DoneSignal {
public:
    explicit DoneSignal(CDlgStateNewDsg* dialog) : m_dialog(dialog) {}
    // postEvent may be called from the worker; the event is delivered on the dialog's thread.
    ~DoneSignal() { QCoreApplication::postEvent(m_dialog, new QEvent(CDlgStateNewDsg::kBuildDoneEvent)); }
    DoneSignal(const DoneSignal&) = delete;
    DoneSignal& operator=(const DoneSignal&) = delete;

private:
    CDlgStateNewDsg* m_dialog;
};

} // namespace

// Worker for mode 0; an exception leaves no result, which OnBuildDone reports as a failed build.
unsigned BuildCatalogueDesignThread(CDlgStateNewDsg* dialog)
{
    DoneSignal done(dialog);
    try {
        dialog->m_pResult = dialog->m_pBuilder->BuildCatalogueDesign();
    } catch (...) {
        dialog->m_pResult.reset(); // reported as a failed build
    }
    return 0;
}

// Worker for mode 2, the same with the custom build.
unsigned BuildCustomDesignThread(CDlgStateNewDsg* dialog)
{
    DoneSignal done(dialog);
    try {
        dialog->m_pResult = dialog->m_pBuilder->BuildCustomDesign();
    } catch (...) {
        dialog->m_pResult.reset();
    }
    return 0;
}

CDlgStateNewDsg::CDlgStateNewDsg(CTALVORDlg* owner, QWidget* parent) : QDialog(parent), m_pOwner(owner)
{
    setObjectName(QStringLiteral("251"));
    // No close box: the user cannot end the build.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Without resource 251 the dialog has no controls and GetDlgItem gives null.
    if (const res::DialogResource* resource = res::dialog(251))
        m_pTemplate = new DialogTemplate(*resource, this);
}

CDlgStateNewDsg::~CDlgStateNewDsg()
{
    // Waits for a running build so the worker never writes into a destroyed dialog.
    JoinWorker();
}

QWidget* CDlgStateNewDsg::GetDlgItem(int id) const
{
    return m_pTemplate ? m_pTemplate->control(id) : nullptr;
}

int CDlgStateNewDsg::DoModal()
{
    // Cleared before the build starts, so closeEvent refuses every close until OnBuildDone.
    m_bDone = false;
    OnInitDialog();
    return exec();
}

void CDlgStateNewDsg::OnInitDialog()
{
    // The request gets the wizard's values and is then moved into the builder.
    CNewDesignRequest request;
    request.nMode = m_nMode;
    request.strProductName = m_strProductName;
    request.strSizeInfoTag = m_strSizeInfoTag;
    request.strTemplateCategory = m_strTemplateCategory;
    request.strTemplatePath = m_strTemplatePath;
    request.strDesignKind = m_strDesignKind;
    request.strPageCount = m_strPageCount;
    request.nInnerWidth = m_nInnerWidth;
    request.nInnerHeight = m_nInnerHeight;
    request.nCoverWidth = m_nCoverWidth;
    request.nCoverHeight = m_nCoverHeight;
    request.nInnerCutL = m_nInnerCutL;
    request.nInnerCutT = m_nInnerCutT;
    request.nInnerCutR = m_nInnerCutR;
    request.nInnerCutB = m_nInnerCutB;
    request.nCoverCutL = m_nCoverCutL;
    request.nCoverCutT = m_nCoverCutT;
    request.nCoverCutR = m_nCoverCutR;
    request.nCoverCutB = m_nCoverCutB;
    request.nSpineWidth = m_nSpineWidth;
    // Merging needs an open album to merge into; without one the build makes a new design.
    request.bMerge = m_bMerge == 1 && m_pOwner && m_pOwner->m_view.m_pAlbum;
    if (m_pOwner) {
        // Normalised so width and height are not negative before they become the canvas size.
        CRect client = m_pOwner->m_view.GetClientRect();
        client.NormalizeRect();
        request.canvasClient = QSize(client.Width(), client.Height());
    }
    // The photo lists move into the request and the dialog's lists are left empty.
    request.listPortrait = std::exchange(m_listPortrait, {});
    request.listLandscape = std::exchange(m_listLandscape, {});
    m_pBuilder = std::make_unique<CDesignBuilder>(std::move(request));

    // m_pBuilder is set before either thread starts, since the worker reaches it through the
    // dialog pointer.
    if (m_nMode == 0) {
        m_worker = std::thread(BuildCatalogueDesignThread, this);
    } else if (m_nMode == 2) {
        m_worker = std::thread(BuildCustomDesignThread, this);
    } else {
        // No builder for this mode: the request is refused at once.
        m_pResult = m_pBuilder->Build();
        // Posted rather than handled here, because exec has not started yet; the event waits for
        // its loop.
        QCoreApplication::postEvent(this, new QEvent(kBuildDoneEvent));
    }
}

void CDlgStateNewDsg::JoinWorker()
{
    if (m_worker.joinable())
        m_worker.join();
}

bool CDlgStateNewDsg::event(QEvent* event)
{
    // The build-done event is consumed here; every other event goes to QDialog.
    if (event->type() == kBuildDoneEvent) {
        OnBuildDone();
        return true;
    }
    return QDialog::event(event);
}

void CDlgStateNewDsg::OnBuildDone()
{
    // The event is the worker's last act, so after the join m_pResult is read with no thread
    // running.
    JoinWorker();
    std::unique_ptr<CNewDesignResult> result = std::move(m_pResult);
    m_pBuilder.reset();
    // IDCANCEL unless the build succeeded and there is an owner to install it into; a success
    // without an owner closes without a message.
    int code = IDCANCEL;
    if (!result) {
        prompts::messageBox(QStringLiteral("无法完成设计!"), QStringLiteral("错误!"), prompts::Ok,
                            prompts::Error, this);
    } else if (!result->Succeeded()) {
        const CBuildError& error = *result->m_error;
        prompts::messageBox(error.text(), error.caption(), prompts::Ok, error.icon(), this);
    } else if (m_pOwner) {
        InstallResult(*result);
        code = IDOK;
    }
    // From here on closeEvent lets the window close.
    m_bDone = true;
    QDialog::done(code);
}

void CDlgStateNewDsg::InstallResult(CNewDesignResult& result)
{
    CTALVORDlg& owner = *m_pOwner;
    CPageView& view = owner.m_view;
    // The crop object belongs to a photo of the current page, which the new design replaces (or,
    // merging, which stops being current): the crop is finished first.
    owner.LeaveCropMode();
    // Merging needs the build's merge flag and a still open album; the new pages and photos are
    // appended to it and the build's lists emptied.
    if (result.m_bMerge && view.m_pAlbum) {
        // The open design stays; its current page's images are freed before page 1 is shown.
        if (view.m_pPage)
            view.m_pPage->FreeResources();
        view.m_pAlbum->m_listPages += std::exchange(result.m_listNewPages, {});
        view.m_pAlbum->m_listPhotos += std::exchange(result.m_listPhotos, {});
    } else {
        // Otherwise the open design is closed and the view takes the built design and album; the
        // result's pointers are set to null.
        owner.CloseDesign();
        view.m_pDesign = std::exchange(result.m_pDesign, nullptr);
        view.m_pAlbum = std::exchange(result.m_pAlbum, nullptr);
        view.m_pAlbum->m_listPhotos += std::exchange(result.m_listPhotos, {});
    }

    owner.m_nNewDesignMode = m_nMode;
    // Both histories are cleared, merged or not.
    view.m_undo.ClearRedoList();
    view.m_undo.ClearUndoList();
    // After a merge this is the open design's first page, not a new one.
    CPageObj* first = view.m_pAlbum->m_listPages.isEmpty() ? nullptr : view.m_pAlbum->m_listPages.first();
    view.m_pPage = first;
    if (first) {
        // The photos of page 1 were decoded by the build already.
        CDrawPhotoObj::SetThreadPreviewSource(result.m_previews.get());
        first->LoadResources();
        // The preview source is set only around page 1's load.
        CDrawPhotoObj::SetThreadPreviewSource(nullptr);
        view.FitPage(1);
        first->RenderAllObjects();
    }
    // Page list, caption, photo list and controls are refreshed once the view holds the new page.
    owner.RebuildPageList();
    owner.UpdateDesignCaption();
    owner.m_dlgPhoto.RefreshPhotoList();
    owner.UpdateDialogControls();
    view.Invalidate();
}

// Esc does nothing, so the build cannot be cancelled.
void CDlgStateNewDsg::reject() {}

void CDlgStateNewDsg::closeEvent(QCloseEvent* event)
{
    // Until the build is done, every close request is ignored.
    if (!m_bDone)
        event->ignore();
    else
        QDialog::closeEvent(event);
}
