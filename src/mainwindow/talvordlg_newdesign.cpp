// The main window's new-design commands: the wizard in catalogue or custom-size mode, then the build.
#include "mainwindow/talvordlg.h"

#include "app/talvorapp.h"
#include "document/albumobj.h"
#include "document/orgphotoobj.h"
#include "platform/prompts.h"
#include "workflows/dlgnewdsgbase.h"
#include "workflows/dlgstatenewdsg.h"

namespace {

std::function<int(CDlgStateNewDsg&)>& buildRunner()
{
    static std::function<int(CDlgStateNewDsg&)> runner;
    return runner;
}

// The wizard's answers become the build request.
void FillRequest(CDlgNewDsgBase& wizard, CDlgStateNewDsg& state)
{
    // Landscape from a ratio of 1.0 up; everything else (also a ratio that is not a number) portrait.
    for (COrgPhotoObj* photo : wizard.m_dlgAddPhoto.TakePhotos()) {
        if (photo->m_fAspect >= 1.0f)
            state.m_listLandscape.append(photo);
        else
            state.m_listPortrait.append(photo);
    }
    state.m_strDesignKind = wizard.m_strDesignKind;
    state.m_strProductCategory = wizard.m_strProductCategory;
    state.m_strProductName = wizard.m_strProductName;
    state.m_strSizeInfoTag = wizard.m_strSizeInfoTag;
    state.m_strTemplateCategory = wizard.m_strTemplateCategory;
    state.m_strTemplatePath = wizard.m_strTemplatePath;
    state.m_strPageCount = wizard.m_strPageCount;
    state.m_nInnerWidth = wizard.m_nInnerWidth;
    state.m_nInnerHeight = wizard.m_nInnerHeight;
    state.m_nCoverWidth = wizard.m_nCoverWidth;
    state.m_nCoverHeight = wizard.m_nCoverHeight;
    state.m_nInnerCutL = wizard.m_nInnerCutL;
    state.m_nInnerCutT = wizard.m_nInnerCutT;
    state.m_nInnerCutR = wizard.m_nInnerCutR;
    state.m_nInnerCutB = wizard.m_nInnerCutB;
    state.m_nCoverCutL = wizard.m_nCoverCutL;
    state.m_nCoverCutT = wizard.m_nCoverCutT;
    state.m_nCoverCutR = wizard.m_nCoverCutR;
    state.m_nCoverCutB = wizard.m_nCoverCutB;
    state.m_nSpineWidth = wizard.m_nSpineWidth;
    state.m_nMode = wizard.m_nMode;
    state.m_bMerge = wizard.m_bMerge;
}

// The build hands the photo records to the album's photo pool; records it did not hand over (a
// build that ended early) belong to nobody and are freed here.
void FreeUnplacedPhotos(CDlgStateNewDsg& state, const CAlbumObj* album)
{
    for (QList<COrgPhotoObj*>* list : {&state.m_listPortrait, &state.m_listLandscape}) {
        for (COrgPhotoObj* photo : std::as_const(*list)) {
            if (!album || !album->m_listPhotos.contains(photo))
                delete photo;
        }
        list->clear();
    }
}

// The wizard in `mode` (with `kind` in custom-size mode), then the build. Returns the custom kind
// chosen through "自定义产品" when the wizard ended that way, else an empty string.
QString RunWizardAndBuild(CTALVORDlg& window, int mode, const QString& kind)
{
    CDlgNewDsgBase wizard(&window);
    wizard.m_nMode = mode;
    if (mode == 2)
        wizard.m_strDesignKind = kind;
    if (wizard.DoModal() != CDlgNewDsgBase::IDOK)
        return wizard.m_strChosenCustomKind;

    CDlgStateNewDsg state(&window, &window);
    FillRequest(wizard, state);
    if (buildRunner())
        buildRunner()(state);
    else
        state.DoModal();
    FreeUnplacedPhotos(state, window.m_view.m_pAlbum);
    window.m_view.Invalidate();
    return QString();
}

} // namespace

void CTALVORDlg::SetBuildRunner(std::function<int(CDlgStateNewDsg&)> runner)
{
    buildRunner() = std::move(runner);
}

void CTALVORDlg::NewDesignOfKind(const QString& kind)
{
    // "自定义产品" in the custom-size wizard starts it again for the newly chosen kind.
    QString next = kind;
    do
        next = RunWizardAndBuild(*this, 2, next);
    while (!next.isEmpty());
}

void CTALVORDlg::OnNewDesign()
{
    if (m_view.m_pAlbum && prompts::messageBox(QStringLiteral("是否保存当前设计?"), theApp.m_strProductTag,
                                               prompts::OkCancel, prompts::Question, this) == prompts::IdOk) {
        // A save that fails or is cancelled keeps the open design: no build may replace it.
        if (SaveDesign() != SaveResult::Saved)
            return;
    }
    const QString customKind = RunWizardAndBuild(*this, 0, QString());
    // "自定义产品" ended the catalogue wizard; the custom-size wizard runs once it is gone.
    if (!customKind.isEmpty())
        NewDesignOfKind(customKind);
}
