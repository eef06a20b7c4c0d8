// The main window: construction, layout, side panels and their tabs, start window, leaving.
#include "mainwindow/talvordlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include "app/talvorapp.h"
#include "document/albumobj.h"
#include "document/designobj.h"
#include "document/pageobj.h"
#include "mainwindow/dlgabout.h"
#include "mainwindow/dlgfirstwindow.h"
#include "mainwindow/vendorsite.h"
#include "objects/drawobj.h"
#include "platform/dialogtemplate_gui.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "res/dialogresource.h"

namespace {

struct PanelSlot {
    const char* className;
    int tab;
};

// By panel index (m_nCurPanel).
const PanelSlot kPanels[CTALVORDlg::kPanelCount] = {
    {"CDlgChildPhoto", 1010},
    {"CDlgChildMasks", 1009},
    {"CDlgChildBorder", 1012},
    {"CDlgChildSeal", 1027},
    {"CDlgChildBack", 1028},
    {"CDlgChildAdjust", 1045},
    {"CDlgChildColor", 1046},
    {"CDlgChildShadow", 1047},
    {"CDlgChildText", 1078},
    {"CDlgChildFont", 1190},
    {"CDlgChildTemplate", 1296},
};

// The order in which the panels become child windows: masks, border, photo, seal, word-art,
// background, effect, colour, shadow, text, template.
const int kCreationOrder[CTALVORDlg::kPanelCount] = {1, 2, 0, 3, 9, 4, 5, 6, 7, 8, 10};

const QString kInformation = QStringLiteral("Information!");

std::function<void(QWidget*)>& startWindowRunner()
{
    static std::function<void(QWidget*)> runner;
    return runner;
}

} // namespace

CTALVORDlg::CTALVORDlg(QWidget* parent)
    : QDialog(parent), m_strProductTag(theApp.m_strProductTag), m_hIcon(res::icon(128))
{
    setObjectName(QStringLiteral("102"));
    // The window is resized and maximised; the kit's dialog frame offered the same.
    setSizeGripEnabled(false);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);

    m_pTemplate =
        new DialogTemplate(*res::dialog(102), this, [this](const res::ControlResource& c, QWidget*) {
            switch (c.id) {
            case 1005:
                return static_cast<QWidget*>(&m_view);
            case 1300:
                return static_cast<QWidget*>(&m_arrow);
            case 1154:
                return static_cast<QWidget*>(&m_browser);
            default:
                return static_cast<QWidget*>(nullptr);
            }
        });
    // The kit's resizable dialog is never made smaller than its template: below it the controls
    // anchored to the right would slide over the canvas and the buttons at the left.
    setMinimumSize(m_pTemplate->baseSize());
    setWindowTitle(m_strProductTag);
    m_staticPanelFrame = GetDlgItem(1026);
    m_listPages = m_pTemplate->control<QListWidget>(1000);

    // The canvas and its owner know each other; all code reaches the open design through it.
    theApp.m_pView = &m_view;
    m_view.m_pOwner = this;
    connect(&m_view, &CPageView::photoPoolCleared, &m_dlgPhoto, &CDlgChildPhoto::ClearPhotoList);

    // The banner; with no vendor server set it stays empty and asks nothing of the network.
    const QUrl banner = vendor::bannerUrl(theApp.NewGuidName());
    if (!banner.isEmpty())
        m_browser.Navigate(banner);

    // Accelerators, the idle update after user input: every key and mouse event of this window
    // passes here first.
    qApp->installEventFilter(this);

    // Buttons run their commands; menu buttons drop down their menus.
    for (const res::ControlResource& c : m_pTemplate->resource().controls) {
        auto* button = qobject_cast<QPushButton*>(GetDlgItem(c.id));
        if (!button)
            continue;
        if (QMenu* menu = button->menu()) {
            m_menus.append(menu);
            continue;
        }
        const int id = c.id;
        connect(button, &QPushButton::clicked, this, [this, id] { RunCommand(id, false); });
    }
    for (int menuId : {147, 258}) {
        if (const res::MenuResource* m = res::menu(menuId))
            m_menus.append(DialogTemplate::createMenu(*m, this));
    }
    for (QMenu* menu : std::as_const(m_menus)) {
        connect(menu, &QMenu::aboutToShow, this, &CTALVORDlg::UpdateDialogControls);
        for (QAction* action : menu->actions()) {
            const int id = action->data().toInt();
            if (id)
                connect(action, &QAction::triggered, this, [this, id] { RunCommand(id, true); });
        }
    }

    // Page list: 100 x 100 cells on the grey of the page surround.
    m_listPages->setIconSize(QSize(100, 100));
    QPalette listPalette = m_listPages->palette();
    listPalette.setColor(QPalette::Base, QColor(0x74, 0x74, 0x74));
    listPalette.setColor(QPalette::Text, QColor(0xdc, 0xdc, 0xdc));
    m_listPages->setPalette(listPalette);
    // The page menu opens on the right button's release (see eventFilter), after the press has
    // selected the page under the mouse.
    m_listPages->setContextMenuPolicy(Qt::PreventContextMenu);
    m_listPages->setSpacing(4);
    KeepPageItemsInTheList();
    connect(m_listPages, &QListWidget::itemDoubleClicked, this, [this] {
        OnPageListDblClk();
        UpdateDialogControls();
    });

    // The window menu's information item stands in the window's own context menu.
    const QString about = res::string(101);
    if (!about.isEmpty()) {
        m_pSystemMenu = new QMenu(this);
        QAction* item = m_pSystemMenu->addAction(about);
        item->setObjectName(QStringLiteral("16"));
        item->setData(16);
        connect(item, &QAction::triggered, this, &CTALVORDlg::OnAbout);
    }

    setWindowIcon(m_hIcon);
    ReadHotKeys();

    for (int index : kCreationOrder) {
        CPageBase& panel = *Panel(index);
        panel.setObjectName(QString::fromLatin1(kPanels[index].className));
        panel.setParent(this);
        panel.hide();
    }
    for (int mode = 1; mode < 4; ++mode) {
        CDlgChildSeal* calendar = SealPanel(mode);
        calendar->setObjectName(QStringLiteral("CDlgChildSeal%1").arg(mode));
        calendar->setParent(this);
        calendar->hide();
    }
    // The canvas refills the template panel at the end of every fit.
    connect(&m_view, &CPageView::refillTemplateCategories, &m_dlgTemplate,
            &CDlgChildTemplate::RefillCategories);
    ShowPanel();
    UpdateDialogControls();
}

CTALVORDlg::~CTALVORDlg()
{
    m_bDestroying = true;
    qApp->removeEventFilter(this);
    delete m_pTemplate;
    m_pTemplate = nullptr;
    CloseDesign();
    qDeleteAll(m_listSheetItems);
    m_listSheetItems.clear();
    if (theApp.m_pView == &m_view)
        theApp.m_pView = nullptr;
}

int CTALVORDlg::DoModal()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    QTimer::singleShot(0, this, &CTALVORDlg::RunStartWindow);
    return exec();
}

void CTALVORDlg::ReadHotKeys()
{
    auto ini = profile::openWinIni();
    auto read = [&](const char* key, int fallback) {
        return static_cast<uint16_t>(
            ini->value(QStringLiteral("AppParam/") + QLatin1String(key), fallback).toInt());
    };
    m_hotKeyUndo.key = read("undokey", 90);
    m_hotKeyUndo.modifiers = read("undomod", 2);
    m_hotKeyRedo.key = read("redokey", 89);
    m_hotKeyRedo.modifiers = read("redomod", 2);
}

void CTALVORDlg::OnHotKey(int id)
{
    if (theApp.m_bCropMode)
        return;
    if (id == m_hotKeyUndo.id)
        RunCommand(32846, false);
    else if (id == m_hotKeyRedo.id)
        RunCommand(32847, false);
}

// ---- Panels and layout

CPageBase* CTALVORDlg::Panel(int index)
{
    if (index < 0 || index >= kPanelCount)
        return nullptr;
    CPageBase* const panels[kPanelCount] = {&m_dlgPhoto,  &m_dlgMasks,  &m_dlgBorder, &m_dlgSeal,
                                            &m_dlgBack,   &m_dlgAdjust, &m_dlgColor,  &m_dlgShadow,
                                            &m_dlgText,   &m_dlgFont,   &m_dlgTemplate};
    return panels[index];
}

CDlgChildSeal* CTALVORDlg::SealPanel(int mode)
{
    switch (mode) {
    case 0:
        return &m_dlgSeal;
    case 1:
        return &m_dlgSealMonth;
    case 2:
        return &m_dlgSealYear;
    case 3:
        return &m_dlgSealMonthBack;
    default:
        return nullptr;
    }
}

CPageBase* CTALVORDlg::ShownPanel()
{
    if (m_nCurPanel == 3)
        if (CDlgChildSeal* seal = SealPanel(m_nSealMode))
            return seal;
    return Panel(m_nCurPanel);
}

int CTALVORDlg::PanelTabId(int index)
{
    return (index >= 0 && index < kPanelCount) ? kPanels[index].tab : 0;
}

QWidget* CTALVORDlg::GetDlgItem(int id) const
{
    return m_pTemplate ? m_pTemplate->control(id) : nullptr;
}

QMenu* CTALVORDlg::Menu(int id) const
{
    for (QMenu* menu : m_menus)
        if (menu->objectName() == QString::number(id))
            return menu;
    return nullptr;
}

void CTALVORDlg::ShowPanel()
{
    if (CPageBase* current = ShownPanel()) {
        // In the decoration slot the kind buttons share the frame's top row, the panel the rest.
        const bool decoration = m_nCurPanel == 3;
        for (int mode = 0; mode < 4; ++mode) {
            if (auto* button = qobject_cast<QPushButton*>(GetDlgItem(1410 + mode))) {
                button->setVisible(decoration);
                button->setChecked(mode == m_nSealMode);
            }
        }
        for (int i = 0; i < kPanelCount; ++i)
            if (Panel(i) != current)
                Panel(i)->hide();
        for (int mode = 1; mode < 4; ++mode)
            if (SealPanel(mode) != current)
                SealPanel(mode)->hide();
        PlacePanel();
        current->show();
        current->raise();
    }
    PlaceArrowAtPanelTab();
}

void CTALVORDlg::PlacePanel()
{
    CPageBase* current = ShownPanel();
    if (!current || !m_staticPanelFrame)
        return;
    QRect frame(m_staticPanelFrame->mapTo(this, QPoint(0, 0)), m_staticPanelFrame->size());
    if (m_nCurPanel == 3) {
        const int barHeight = DialogTemplate::toPixels(0, 0, 0, 12).height();
        for (int mode = 0; mode < 4; ++mode) {
            if (QWidget* button = GetDlgItem(1410 + mode)) {
                const int left = frame.width() * mode / 4, right = frame.width() * (mode + 1) / 4;
                button->setGeometry(frame.x() + left, frame.y(), right - left, barHeight);
                button->raise();
            }
        }
        frame.setTop(frame.top() + barHeight);
    }
    current->setGeometry(frame);
}

void CTALVORDlg::PlaceArrowAtPanelTab()
{
    m_arrow.show();
    MoveArrowToPanelTab();
}

void CTALVORDlg::MoveArrowToPanelTab()
{
    if (QWidget* tab = GetDlgItem(PanelTabId(m_nCurPanel))) {
        const QRect r = tab->geometry();
        const int w = m_arrow.width();
        const int h = m_arrow.height();
        m_arrow.move(r.x() - w, r.y() - (h - r.height()) / 2);
    }
    m_arrow.raise();
}

void CTALVORDlg::SetCropLayout(bool show)
{
    m_listPages->setVisible(show);
    m_arrow.setVisible(show);
    if (CPageBase* current = ShownPanel())
        current->setVisible(show);
    for (int mode = 0; mode < 4; ++mode)
        if (QWidget* button = GetDlgItem(1410 + mode))
            button->setVisible(show && m_nCurPanel == 3);
}

// ---- Tabs

bool CTALVORDlg::IsDesignOpen() const
{
    return m_view.m_pAlbum != nullptr;
}

QList<CDrawObj*> CTALVORDlg::Selection() const
{
    return m_view.m_pPage ? m_view.m_pPage->m_listSelected : QList<CDrawObj*>();
}

void CTALVORDlg::Refuse(const QString& text)
{
    prompts::messageBox(text, kInformation, prompts::Ok, prompts::Information, this);
}

void CTALVORDlg::LeaveCropMode()
{
    auto* crop = qobject_cast<QPushButton*>(GetDlgItem(1100));
    if (crop && crop->isChecked())
        crop->click();
}

void CTALVORDlg::SelectPanel(int index)
{
    m_nCurPanel = index;
    ShowPanel();
}

void CTALVORDlg::TabNeedingDesign(int index)
{
    if (!IsDesignOpen()) {
        Refuse(QStringLiteral("无法执行指定操作!"));
        return;
    }
    SelectPanel(index);
}

void CTALVORDlg::TabNeedingPhoto(int index)
{
    if (!IsDesignOpen()) {
        Refuse(QStringLiteral("无法执行指定操作!"));
        return;
    }
    const QList<CDrawObj*> selection = Selection();
    if (selection.isEmpty()) {
        Refuse(QStringLiteral("请选择照片!"));
        LeaveCropMode();
        return;
    }
    if (selection.first()->IsPhotoObject()) {
        SelectPanel(index);
        return;
    }
    LeaveCropMode();
    Refuse(QStringLiteral("请选择照片!"));
}

void CTALVORDlg::TabNeedingObject(int index)
{
    if (!IsDesignOpen()) {
        Refuse(QStringLiteral("无法执行指定操作!"));
        return;
    }
    if (Selection().isEmpty()) {
        Refuse(QStringLiteral("请选择对象!"));
        LeaveCropMode();
        return;
    }
    SelectPanel(index);
}

void CTALVORDlg::OnTabPhoto()
{
    SelectPanel(0);
}
void CTALVORDlg::OnTabMasks()
{
    TabNeedingPhoto(1);
}
void CTALVORDlg::OnTabBorder()
{
    TabNeedingPhoto(2);
}
void CTALVORDlg::OnTabSeal()
{
    TabNeedingDesign(3);
}
void CTALVORDlg::OnTabBack()
{
    TabNeedingDesign(4);
}
void CTALVORDlg::OnTabAdjust()
{
    TabNeedingObject(5);
}
void CTALVORDlg::OnTabColor()
{
    TabNeedingObject(6);
}
void CTALVORDlg::OnTabShadow()
{
    TabNeedingObject(7);
}
void CTALVORDlg::OnTabText()
{
    TabNeedingDesign(8);
}
void CTALVORDlg::OnTabFont()
{
    TabNeedingDesign(9);
}
void CTALVORDlg::OnTabTemplate()
{
    TabNeedingDesign(10);
}

void CTALVORDlg::SelectSealKind(int mode)
{
    m_nSealMode = mode;
    ShowPanel();
}
void CTALVORDlg::OnSealKindSeal()
{
    SelectSealKind(0);
}
void CTALVORDlg::OnSealKindMonth()
{
    SelectSealKind(1);
}
void CTALVORDlg::OnSealKindYear()
{
    SelectSealKind(2);
}
void CTALVORDlg::OnSealKindMonthBack()
{
    SelectSealKind(3);
}

// ---- The canvas's owner

CObjectPanel* CTALVORDlg::AdjustPanel()
{
    return &m_dlgAdjust;
}
CObjectPanel* CTALVORDlg::ColorPanel()
{
    return &m_dlgColor;
}
CObjectPanel* CTALVORDlg::ShadowPanel()
{
    return &m_dlgShadow;
}
CObjectPanel* CTALVORDlg::TextPanel()
{
    return &m_dlgText;
}

void CTALVORDlg::OnCanvasCommand(int id)
{
    RunCommand(id, true);
}

void CTALVORDlg::MarkPhotoUsed(const QString& path, int flag)
{
    m_dlgPhoto.MarkPhotoUsed(path, flag);
}

// ---- Start window and information box

void CTALVORDlg::SetStartWindowRunner(std::function<void(QWidget*)> runner)
{
    startWindowRunner() = std::move(runner);
}

void CTALVORDlg::RunStartWindow()
{
    if (startWindowRunner()) {
        startWindowRunner()(this);
    } else {
        CDlgFirstWindow start(this);
        start.exec();
    }
    m_browser.Refresh();
}

void CTALVORDlg::OnAbout()
{
    CDlgAbout about(this);
    about.exec();
}

void CTALVORDlg::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_pSystemMenu && !childAt(event->pos())) {
        m_pSystemMenu->exec(event->globalPos());
        return;
    }
    QDialog::contextMenuEvent(event);
}

// ---- Keys and leaving

void CTALVORDlg::keyPressEvent(QKeyEvent* event)
{
    const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // A focused push button has taken Enter itself; anything else makes it the dialog's OK.
        OnOK();
        return;
    }
    if (plain && event->key() == Qt::Key_Escape) {
        OnCancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CTALVORDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The template has moved the anchored controls already. The panel and the arrow follow the
    // frame and the tab they belong to at once, shown or hidden as they are (crop mode hides them):
    // left at their old places they would hang over the canvas or outside a smaller window.
    PlacePanel();
    MoveArrowToPanelTab();
}

void CTALVORDlg::closeEvent(QCloseEvent* event)
{
    event->ignore();
    OnCancel();
}

void CTALVORDlg::accept()
{
    OnOK();
}

void CTALVORDlg::reject()
{
    OnCancel();
}

void CTALVORDlg::OnOK()
{
    if (prompts::messageBox(QStringLiteral("您确定退出?"), m_strProductTag, prompts::OkCancel,
                            prompts::Question, this) != prompts::IdOk)
        return;
    QDialog::done(IDOK);
}

void CTALVORDlg::OnCancel()
{
    if (prompts::messageBox(QStringLiteral("您确定退出?"), m_strProductTag, prompts::OkCancel,
                            prompts::Question, this) != prompts::IdOk)
        return;
    if (m_view.m_pDesign &&
        prompts::messageBox(QStringLiteral("是否保存当前设计?"), m_strProductTag, prompts::OkCancel,
                            prompts::Question, this) == prompts::IdOk) {
        // A design that did not reach its file stays open, so that nothing is lost.
        const SaveResult saved = SaveDesign();
        if (saved == SaveResult::Cancelled || saved == SaveResult::Failed)
            return;
    }
    CloseDesign();
    QDialog::done(IDCANCEL);
}

void CTALVORDlg::CloseDesign()
{
    ClearPageList();
    CAlbumObj* album = m_view.m_pAlbum;
    CDesignObj* design = m_view.m_pDesign;
    if (album)
        album->DeleteAll();
    if (design && design->m_pAlbum == album)
        design->m_pAlbum = nullptr;
    delete album;
    delete design;
    m_view.m_pAlbum = nullptr;
    m_view.m_pDesign = nullptr;
    m_view.m_pPage = nullptr;
    // What they show came from the objects just freed; the next design starts with nothing loaded.
    if (!m_bDestroying) {
        UpdateDesignCaption();
        for (CEffectPanelBase* panel :
             std::initializer_list<CEffectPanelBase*>{&m_dlgAdjust, &m_dlgColor, &m_dlgShadow})
            panel->ShowDefaults();
    }
}
