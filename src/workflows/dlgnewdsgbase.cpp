/*
 * Hosts the new-design wizard: the constructor builds the window from resource 245, hides all six
 * pages and connects Back, Next, Finish and the custom-product button. OnInitDialog sets up only
 * the pages of the mode, and LayoutStep shows the page that CurrentPage maps from mode and step,
 * fits it to frame 1026 and switches the buttons. OnNext checks the current step, copies its
 * values into the wizard's members and advances; OnBack only steps back and leaves copied members
 * as they are. In mode 2, TakeCustomSizes turns the custom page's centimetres into 0.1 mm units
 * and checks them against the page-size limits before any member changes.
 */
#include "workflows/dlgnewdsgbase.h"

#include <QCheckBox>
#include <QPushButton>

#include "app/talvorapp.h"
#include "objects/canvas.h"
#include "platform/dialogtemplate_gui.h"
#include "platform/prompts.h"
#include "res/dialogresource.h"
#include "workflows/dlgnewdlgcustom.h"
#include "workflows/pagesizelimit.h"

namespace {

// Kind strings compared with m_strDesignKind to pick the custom page on step 1 and to decide
// whether step 3 reads a page count.
const QString kAlbum = QStringLiteral("album");
const QString kPhotobook = QStringLiteral("photobook");

} // namespace

CDlgNewDsgBase::CDlgNewDsgBase(QWidget* parent)
    : QDialog(parent), m_dlgSelDsg(this), m_dlgLeibie(this), m_dlgAddPhoto(this), m_dlgAlbumSelParam(this),
      m_dlgCustomAlbum(this), m_dlgCustomPhotobook(this)
{
    setObjectName(QStringLiteral("245"));
    // Adds minimise, maximise and close buttons; DoModal then opens the window maximised.
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    m_pTemplate = new DialogTemplate(*res::dialog(245), this);
    // Every page starts hidden whatever the mode; LayoutStep later shows only the current one.
    for (CPageBase* page : Pages()) {
        page->hide();
        // Esc inside a page ends the wizard, as Esc anywhere else in it does.
        page->SetEscapeToHolder(true);
    }

    // Button id and handler pairs; a button the resource lacks fails the cast below and is
    // skipped.
    const struct {
        int id;
        void (CDlgNewDsgBase::*handler)();
    } buttons[] = {
        {1265, &CDlgNewDsgBase::OnNext},
        {1266, &CDlgNewDsgBase::OnBack},
        {1, &CDlgNewDsgBase::OnFinish},
        {1209, &CDlgNewDsgBase::OnCustomProduct},
    };
    for (const auto& b : buttons) {
        if (auto* button = qobject_cast<QPushButton*>(GetDlgItem(b.id))) {
            // Not auto-default, so a button taking the focus does not become the default button
            // that Enter presses.
            button->setAutoDefault(false);
            connect(button, &QPushButton::clicked, this, b.handler);
        }
    }
}

CDlgNewDsgBase::~CDlgNewDsgBase() = default;

// All six pages in a fixed order, used to hide every page but the current one.
QList<CPageBase*> CDlgNewDsgBase::Pages()
{
    return {&m_dlgSelDsg,        &m_dlgLeibie,      &m_dlgAddPhoto,
            &m_dlgAlbumSelParam, &m_dlgCustomAlbum, &m_dlgCustomPhotobook};
}

QWidget* CDlgNewDsgBase::GetDlgItem(int id) const
{
    return m_pTemplate->control(id);
}

void CDlgNewDsgBase::OnInitDialog()
{
    // A second call returns at once, so DoModal may follow a call the caller made itself.
    if (m_bInitialised)
        return;
    m_bInitialised = true;

    // The merge box is enabled only when the application's view has an open album to merge into.
    if (auto* merge = qobject_cast<QCheckBox*>(GetDlgItem(1296))) {
        merge->setToolTip(QStringLiteral("该新建产品设计将合并入当前已打开的产品设计中"));
        const CCanvas* view = theApp.m_pView;
        merge->setEnabled(view && view->m_pAlbum);
    }

    // Mode 0 sets up the product, template, photo and page-count pages; mode 2 the template, photo
    // and both custom-size pages. Any other mode sets up none, and LayoutStep then changes
    // nothing.
    if (m_nMode == 0) {
        m_dlgSelDsg.m_pWizard = this;
        m_dlgSelDsg.OnInitDialog();
        m_dlgLeibie.m_pWizard = this;
        m_dlgLeibie.OnInitDialog();
        m_dlgAddPhoto.OnInitDialog();
        m_dlgAlbumSelParam.OnInitDialog();
        m_dlgAlbumSelParam.m_pWizard = this;
    } else if (m_nMode == 2) {
        m_dlgLeibie.m_pWizard = this;
        m_dlgLeibie.OnInitDialog();
        m_dlgAddPhoto.OnInitDialog();
        m_dlgCustomAlbum.OnInitDialog();
        m_dlgCustomAlbum.m_pWizard = this;
        m_dlgCustomPhotobook.OnInitDialog();
        m_dlgCustomPhotobook.m_pWizard = this;
    }
    LayoutStep();
}

int CDlgNewDsgBase::DoModal()
{
    OnInitDialog();
    setWindowState(windowState() | Qt::WindowMaximized);
    // Any result but IDOK, Esc included, is reported as IDCANCEL.
    return exec() == IDOK ? IDOK : IDCANCEL;
}

CPageBase* CDlgNewDsgBase::CurrentPage() const
{
    // The cast only lets a const method hand out pointers to the member pages.
    auto* self = const_cast<CDlgNewDsgBase*>(this);
    // Mode 0 steps: 1 product, 2 template, 3 page count, 4 photos.
    if (m_nMode == 0) {
        switch (m_nStep) {
        case 1:
            return &self->m_dlgSelDsg;
        case 2:
            return &self->m_dlgLeibie;
        case 3:
            return &self->m_dlgAlbumSelParam;
        case 4:
            return &self->m_dlgAddPhoto;
        default:
            return nullptr;
        }
    }
    if (m_nMode == 2) {
        // Mode 2 steps: 1 the custom page of the kind, 2 template, 3 photos; a kind that is
        // neither gives null on step 1, so no page is shown.
        switch (m_nStep) {
        case 1:
            if (m_strDesignKind == kAlbum)
                return &self->m_dlgCustomAlbum;
            if (m_strDesignKind == kPhotobook)
                return &self->m_dlgCustomPhotobook;
            return nullptr;
        case 2:
            return &self->m_dlgLeibie;
        case 3:
            return &self->m_dlgAddPhoto;
        default:
            return nullptr;
        }
    }
    return nullptr;
}

void CDlgNewDsgBase::LayoutStep()
{
    // The last step is 4 in mode 0 and 3 in mode 2. For example, mode 2 step 3 hides Next and
    // shows Finish, and step 1 hides Back.
    const int last = m_nMode == 0 ? 4 : m_nMode == 2 ? 3 : 0;
    if (m_nStep < 1 || m_nStep > last)
        return; // a step outside the table changes nothing

    CPageBase* current = CurrentPage();
    PlaceCurrentPage();
    for (CPageBase* page : Pages()) {
        if (page != current)
            page->hide();
    }
    if (current) {
        current->show();
        // The pages are built before the window's own controls, so frame 1026 is stacked above
        // them; the page on show must lie over it to get the mouse.
        current->raise();
    }
    if (QWidget* back = GetDlgItem(1266))
        back->setVisible(m_nStep > 1);
    if (QWidget* next = GetDlgItem(1265))
        next->setVisible(m_nStep < last);
    if (QWidget* finish = GetDlgItem(1))
        finish->setVisible(m_nStep == last);

    // Runs each time step 2 is entered, forward or back, so the template list is filled again;
    // step 3 of mode 0 refreshes the page counts for the kind.
    if (m_nStep == 2)
        m_dlgLeibie.FillCategoryList();
    else if (m_nMode == 0 && m_nStep == 3)
        m_dlgAlbumSelParam.ShowPageCountsForKind();
}

void CDlgNewDsgBase::PlaceCurrentPage()
{
    CPageBase* current = CurrentPage();
    QWidget* frame = GetDlgItem(1026);
    // Nothing moves without a current page or without frame 1026.
    if (current && frame)
        current->setGeometry(frame->geometry());
}

void CDlgNewDsgBase::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The frame has followed the window by now (its anchor is applied first).
    PlaceCurrentPage();
}

int CDlgNewDsgBase::CentimetresToUnits(float centimetres)
{
    // The wizard converts exactly as the limit checks do; 21 cm becomes 2100 and 29.75 cm becomes
    // 2975.
    return pagesizelimit::CentimetresToUnits(centimetres);
}

void CDlgNewDsgBase::Refuse(const QString& text)
{
    // Every refusal is an information box owned by the wizard, which stays on its step.
    prompts::messageBox(text, QStringLiteral("Information!"), prompts::Ok, prompts::Information, this);
}

// The checks run in order, numbers, positive sizes, side limits, area limits, then cut lines, and
// return at the first failure; members change only after all of them passed.
bool CDlgNewDsgBase::TakeCustomSizes(CChildDlgNewDsgCustomSize& page, const float* spineWidth)
{
    if (!page.UpdateData(true))
        return false; // the page has said which edit holds no number
    const int innerWidth = CentimetresToUnits(page.m_fInnerWidth);
    const int innerHeight = CentimetresToUnits(page.m_fInnerHeight);
    const int coverWidth = CentimetresToUnits(page.m_fCoverWidth);
    const int coverHeight = CentimetresToUnits(page.m_fCoverHeight);
    // Tested after the conversion, so that a size too small to reach a tenth of a millimetre is
    // refused like 0.
    if (innerWidth <= 0 || innerHeight <= 0 || coverWidth <= 0 || coverHeight <= 0) {
        Refuse(QStringLiteral("尺寸不能小于等于0!"));
        return false;
    }
    // Both pages must be exportable and printable at 300 dpi (pagesizelimit.h).
    for (int side : {innerWidth, innerHeight, coverWidth, coverHeight}) {
        if (!pagesizelimit::SideFits(side)) {
            Refuse(pagesizelimit::SideRefusal());
            return false;
        }
    }
    if (!pagesizelimit::AreaFits(innerWidth, innerHeight) || !pagesizelimit::AreaFits(coverWidth, coverHeight)) {
        Refuse(pagesizelimit::AreaRefusal());
        return false;
    }
    // The eight cut lines (inner page, then cover: left, top, right, bottom) and the spine.
    const int cuts[] = {
        CentimetresToUnits(page.m_fInnerBleedLeft), CentimetresToUnits(page.m_fInnerBleedTop),
        CentimetresToUnits(page.m_fInnerBleedRight), CentimetresToUnits(page.m_fInnerBleedBottom),
        CentimetresToUnits(page.m_fCoverBleedLeft), CentimetresToUnits(page.m_fCoverBleedTop),
        CentimetresToUnits(page.m_fCoverBleedRight), CentimetresToUnits(page.m_fCoverBleedBottom),
        spineWidth ? CentimetresToUnits(*spineWidth) : 0, // read by the exchange above
    };
    for (int length : cuts) {
        if (!pagesizelimit::LengthFits(length)) {
            Refuse(pagesizelimit::LengthRefusal());
            return false;
        }
    }
    m_nInnerWidth = innerWidth;
    m_nInnerHeight = innerHeight;
    m_nCoverWidth = coverWidth;
    m_nCoverHeight = coverHeight;
    m_nInnerCutL = cuts[0];
    m_nInnerCutT = cuts[1];
    m_nInnerCutR = cuts[2];
    m_nInnerCutB = cuts[3];
    m_nCoverCutL = cuts[4];
    m_nCoverCutT = cuts[5];
    m_nCoverCutR = cuts[6];
    m_nCoverCutB = cuts[7];
    // The page count is copied as the custom page holds it; the spine is stored by OnNext, not
    // here.
    m_strPageCount = page.m_strPageCount;
    return true;
}

// Each branch returns without advancing when its check fails; otherwise the step grows by one and
// LayoutStep shows the next page.
void CDlgNewDsgBase::OnNext()
{
    // Mode 0 step 1 needs a product selected in the list; its category, name, kind and size tag
    // become the wizard's.
    if (m_nMode == 0 && m_nStep == 1) {
        if (m_dlgSelDsg.m_listProduct.GetCurSel() < 0) {
            Refuse(QStringLiteral("请在上边列表中选择您需要产品分类和产品名称，然后点击【下一步】按钮!"));
            return;
        }
        m_strProductCategory = m_dlgSelDsg.m_strProductCategory;
        m_strProductName = m_dlgSelDsg.m_strProductName;
        m_strDesignKind = m_dlgSelDsg.m_strDesignKind;
        m_strProductSizeTag = m_dlgSelDsg.m_strProductSizeTag;
    } else if (m_nMode == 2 && m_nStep == 1) {
        // An album passes no spine and gets the size type "double"; a photo book passes its spine
        // to the checks and takes its size type from its page.
        if (m_strDesignKind == kAlbum) {
            if (!TakeCustomSizes(m_dlgCustomAlbum, nullptr))
                return;
            m_strSizeType = QStringLiteral("double");
        } else if (m_strDesignKind == kPhotobook) {
            if (!TakeCustomSizes(m_dlgCustomPhotobook, &m_dlgCustomPhotobook.m_fSpineWidth))
                return;
            m_nSpineWidth = CentimetresToUnits(m_dlgCustomPhotobook.m_fSpineWidth);
            m_strSizeType = m_dlgCustomPhotobook.m_strPageTypeTag;
        }
    } else if (m_nStep == 2) {
        // Step 2, in either mode, needs a selected template; its size type replaces the one set on
        // step 1.
        if (m_dlgLeibie.m_listTemplates->selectedItems().isEmpty()) {
            Refuse(QStringLiteral("请在上边列表中点击选择您需要模板分类和模板，然后点击【下一步】按钮!"));
            return;
        }
        m_strSizeInfoTag = m_dlgLeibie.m_strSizeInfoTag;
        m_strTemplateCategory = m_dlgLeibie.m_strTemplateCategory;
        m_strTemplatePath = m_dlgLeibie.m_strTemplatePath;
        m_strSizeType = m_dlgLeibie.m_strSizeType;
    } else if (m_nMode == 0 && m_nStep == 3) {
        // Only albums and photo books carry a page count; other kinds leave m_strPageCount as it
        // was.
        if (m_strDesignKind == kAlbum || m_strDesignKind == kPhotobook) {
            // The count as the combo box shows it now, also when it still has the focus.
            m_dlgAlbumSelParam.UpdatePageCount();
            m_strPageCount = m_dlgAlbumSelParam.m_strPageCount;
        }
    }
    ++m_nStep;
    LayoutStep();
}

void CDlgNewDsgBase::OnBack()
{
    // Back is hidden on step 1, and LayoutStep ignores a step outside the table.
    --m_nStep;
    LayoutStep();
}

void CDlgNewDsgBase::OnFinish()
{
    // The merge box is read only at Finish, so its last state counts.
    if (auto* merge = qobject_cast<QCheckBox*>(GetDlgItem(1296)))
        m_bMerge = merge->isChecked() ? 1 : 0;
    done(IDOK);
}

void CDlgNewDsgBase::OnCustomProduct()
{
    // done only ends the wizard's loop once this slot returns, so the chooser runs modally first,
    // on the wizard's parent; its kind, empty after a plain close, is left for the caller, which
    // then sees IDCANCEL.
    OnCloseRequest();
    CDlgNewDlgCustom chooser(parentWidget());
    chooser.DoModal();
    m_strChosenCustomKind = chooser.m_strChosenKind;
}

void CDlgNewDsgBase::OnCloseRequest()
{
    done(IDCANCEL);
}

void CDlgNewDsgBase::reject()
{
    // Esc and the close box take the same exit as the custom-product button.
    OnCloseRequest();
}
