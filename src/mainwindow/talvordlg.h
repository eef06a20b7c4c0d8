#pragma once
// The program's main window: the page list on the left, the canvas in the middle, a column on the
// right with the side panel of the moment, the tabs that choose it and the command buttons, and the
// banner browser at the top right. Its modal loop is the program's only message loop.
//
// The commands are grouped by what they do: layout, panels, tabs and leaving in talvordlg.cpp;
// the command map and the idle update rules in talvordlg_idle.cpp; page-list commands in
// talvordlg_pages.cpp; design and editing commands in talvordlg_design.cpp; printing and export
// in talvordlg_print.cpp.

#include <QDialog>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

#include "editor/canvasowner.h"
#include "editor/pageview.h"
#include "editor/viewshowarrow.h"
#include "mainwindow/webbrowser2.h"
#include "panels/dlgchildadjust.h"
#include "panels/dlgchildback.h"
#include "panels/dlgchildborder.h"
#include "panels/dlgchildcolor.h"
#include "panels/dlgchildfont.h"
#include "panels/dlgchildmasks.h"
#include "panels/dlgchildphoto.h"
#include "panels/dlgchildseal.h"
#include "panels/dlgchildshadow.h"
#include "panels/dlgchildtemplate.h"
#include "panels/dlgchildtext.h"

class CDlgStateNewDsg;
class CDrawObj;
class CPageObj;
class DialogTemplate;
class QAction;
class QListWidget;
class QListWidgetItem;
class QMenu;

class CTALVORDlg : public QDialog, public CCanvasOwner {
    Q_OBJECT
public:
    enum { IDOK = 1, IDCANCEL = 2 };
    static constexpr int kPanelCount = 11;

    explicit CTALVORDlg(QWidget* parent = nullptr);
    ~CTALVORDlg() override;

    /// Shows the window maximised, then the start window over it, and runs the modal loop; returns
    /// IDOK (1) or IDCANCEL (2).
    int DoModal();

    // Members in the order they are built (and destroyed in reverse).
    QList<QImage> m_imageListPages;    // 100 x 100 page-list cells
    QList<CDrawObj*> m_listSheetItems; // print-sheet items on their way to the print worker; owned
    CDlgChildMasks m_dlgMasks;
    CDlgChildBorder m_dlgBorder;
    CDlgChildPhoto m_dlgPhoto;
    CDlgChildSeal m_dlgSeal;
    CDlgChildBack m_dlgBack;
    CDlgChildAdjust m_dlgAdjust;
    CDlgChildColor m_dlgColor;
    CDlgChildShadow m_dlgShadow;
    CDlgChildText m_dlgText;
    CDlgChildFont m_dlgFont;
    CDlgChildTemplate m_dlgTemplate;
    // The decoration slot holds one panel per kind: seals (m_dlgSeal) and the calendar parts, chosen
    // by the kind buttons above it.
    CDlgChildSeal m_dlgSealMonth{nullptr, 1};
    CDlgChildSeal m_dlgSealYear{nullptr, 2};
    CDlgChildSeal m_dlgSealMonthBack{nullptr, 3};
    int m_nSealMode = 0;        // the kind shown in the decoration slot
    int m_bPrintCenterLine = 0; // last print-all options
    int m_bPrintCenterHorz = 0;
    int m_bPrintCenterVert = 0;
    int m_nPrintOrientation = 0;
    int m_bPrintMirror = 0;
    QString m_strProductTag;               // prefix of the window title
    QWidget* m_staticPanelFrame = nullptr; // hidden; where the current panel is placed
    CPageView m_view;
    QListWidget* m_listPages = nullptr;
    CViewShowArrow m_arrow;
    CWebBrowser2 m_browser;
    QIcon m_hIcon;
    int m_nCurPanel = 0;
    int m_nNewDesignMode = 0;      // how the last design was built: 0 catalogue, 2 custom size
    QString m_strCmdLine;          // the raw command line, kept and not interpreted
    QString m_strLastDesignFolder; // where the open and save dialogs start: the folder last chosen

    // The undo and redo hot keys of the profile. They are read but never registered with the
    // desktop: Ctrl+Z and Ctrl+Y work through the accelerators.
    struct HotKey {
        int id;
        uint16_t key;       // Windows virtual key
        uint16_t modifiers; // Windows hot-key modifiers (2: Ctrl)
    };
    HotKey m_hotKeyUndo{10001, 0, 0};
    HotKey m_hotKeyRedo{10002, 0, 0};

    // Panels and layout.
    /// The side panel of index 0..10, or null.
    CPageBase* Panel(int index);
    /// The decoration panel of a kind (0 seals, 1 months, 2 years, 3 month backgrounds), or null.
    CDlgChildSeal* SealPanel(int mode);
    /// The panel on show for m_nCurPanel: in the decoration slot, the one of the chosen kind.
    CPageBase* ShownPanel();
    /// The tab button of a panel index, or 0.
    static int PanelTabId(int index);
    /// Shows the panel of m_nCurPanel over the panel frame and places the arrow beside its tab.
    void ShowPanel();
    /// Shows or hides, together, the page list, the arrow and the current panel.
    void SetCropLayout(bool show);
    /// Shows the arrow and moves it beside the current panel's tab.
    void PlaceArrowAtPanelTab();
    /// A control of the window's template, or null.
    QWidget* GetDlgItem(int id) const;
    /// A menu of the window (147, 258, 275, 277), or null.
    QMenu* Menu(int id) const;

    // The state the idle update rules look at.
    struct UiState {
        bool designOpen = false; // the canvas holds an album
        bool hasPage = false;
        bool cropping = false;
        bool selection = false;  // the current page's selection is not empty
        bool photoFirst = false; // the first selected object is a photo
        int curPanel = 0;
        int sealMode = 0; // the kind of the decoration slot
        int tool = 0;
        int undoEntries = 0;
        int redoEntries = 0;
    };
    enum class Tri { Keep, Off, On };
    struct ControlUpdate {
        Tri enabled = Tri::Keep;
        Tri checked = Tri::Keep;
        Tri visible = Tri::Keep;
    };
    UiState CurrentUiState() const;
    /// The update rule of a control or command; false when it has no update handler.
    static bool UpdateRule(int id, const UiState& state, ControlUpdate& update);
    /// True when a command handler exists for the id.
    static bool HasCommandHandler(int id);
    /// Runs a command's handler, then the update pass. With `checkEnabled` (menus, accelerators,
    /// the canvas) a command that its update rule disables is not run. Returns whether it ran.
    bool RunCommand(int id, bool checkEnabled);

    // Page list.
    /// Empties the page list and refills it from the open album, in album order, after refreshing
    /// the current page's thumbnail. The cells are made on worker threads. Any thread may call it:
    /// the list itself is changed on the window's thread.
    void RebuildPageList();
    /// Empties the page list (its pages are about to be freed).
    void ClearPageList();
    /// Lays the page list's items out as wide as the list: thumbnails in one column, long labels
    /// elided, no sideways scrolling.
    void KeepPageItemsInTheList();
    /// The item whose item data is the page gets `text` as its label; nothing when none holds it.
    void SetPageItemText(CPageObj* page, const QString& text);
    /// The window title: the product tag, a blank, then `text`.
    void UpdateCaption(const QString& text);
    /// The window title names the design on the canvas ("当前产品-[name]"), or is the product tag
    /// alone when none is open. Run whenever a design is opened, built, merged into or closed.
    void UpdateDesignCaption();
    /// Makes the page of the selected list item the canvas's current page: frees the old page's
    /// images, loads the new one's, fits it, renders it and names the design in the title.
    void ShowPageInView();
    /// The page of a list item, or null.
    static CPageObj* PageOfItem(const QListWidgetItem* item);
    /// The selected list item, or null.
    QListWidgetItem* SelectedPageItem() const;
    /// A page-list cell: 100 x 100 opaque grey 0xFF747474 with the page's list thumbnail drawn at
    /// its own size, centred ((50 - w / 2, 50 - h / 2), truncated). Safe on any thread.
    static QImage PageCell(const QImage& listThumb);

    // Design commands.
    enum class SaveResult { Saved, Cancelled, Failed, NothingToSave };
    /// Saves the open design to a file the user chooses; a failure is reported.
    SaveResult SaveDesign();
    void NewDesignOfKind(const QString& kind);
    /// Replaces the run of the filled build progress dialog (tests); null restores it.
    static void SetBuildRunner(std::function<int(CDlgStateNewDsg&)> runner);
    /// Empties and frees the open design and leaves the canvas without one; the effect panels go back
    /// to their defaults.
    void CloseDesign();
    /// Clicks the crop button when it is down, which runs the crop command's leaving branch: the
    /// photo takes the crop back. Whatever saves or replaces the design leaves crop mode first.
    void LeaveCropMode();

    /// Runs the start window modally, then reloads the banner.
    void RunStartWindow();
    /// Replaces the start window (tests); null restores it.
    static void SetStartWindowRunner(std::function<void(QWidget* parent)> runner);

    /// The hot-key handler: undo (10001) or redo (10002) while crop mode is off.
    void OnHotKey(int id);

    // What the canvas asks of its owner.
    void RefreshPageThumbnail() override;
    void OnCanvasCommand(int id) override;
    CObjectPanel* AdjustPanel() override;
    CObjectPanel* ColorPanel() override;
    CObjectPanel* ShadowPanel() override;
    CObjectPanel* TextPanel() override;
    bool IsCommandEnabled(int id) override;
    void ReplacePageInList(CPageObj* oldPage, CPageObj* newPage) override;
    void MarkPhotoUsed(const QString& path, int flag) override;
    /// Fits the page again when it was fitted (re-rendering its objects at the new zoom), else keeps
    /// the zoom and recentres it, so that it stays within the canvas or within the hand tool's reach.
    /// In crop mode the crop view is kept in sight instead.
    void CanvasResized() override;

signals:
    /// A command's handler has run (buttons, menus, accelerators, the canvas, hot keys).
    void commandRun(int id);

public slots:
    /// The update pass over the controls and menus (the idle update).
    void UpdateDialogControls();

    void OnTabPhoto();
    void OnTabMasks();
    void OnTabBorder();
    void OnTabSeal();
    void OnTabBack();
    void OnTabAdjust();
    void OnTabColor();
    void OnTabShadow();
    void OnTabText();
    void OnTabFont();
    void OnTabTemplate();
    void OnSealKindSeal();
    void OnSealKindMonth();
    void OnSealKindYear();
    void OnSealKindMonthBack();

    void OnDeleteMask();
    void OnDeleteBorder();
    void OnDeleteBackground();
    void OnDeleteSelection() override;
    void OnDeleteSelectionMenu();
    void OnCrop();
    void OnMoveTool();
    void OnHandTool();
    void OnZoomIn();
    void OnZoomOut();
    void OnFitScreen();
    void OnBringForward();
    void OnSendBackward();
    void OnToggleCenterLine();
    void OnShowCenterLine();
    void OnUndo();
    void OnRedo();
    void OnHelp();
    void OnNewDesign();
    void OnOpenDesign();
    void OnSaveDesign();
    void OnSaveAsTemplate();

    void OnLayoutPrint();
    void OnPrintAll();
    void OnExportAll();

    void OnAddInnerPage();
    void OnPageListDblClk();
    void OnPageListRClick(const QPoint& pos);
    void OnPageShow();
    void OnPageProperties();
    void OnPageExport();
    void OnPagePrint();
    void OnPageDelete();

    void OnAbout();
    void OnOK();
    void OnCancel();

    void accept() override;
    void reject() override;

protected:
    // Canvas state the update rules read; it lives in the canvas widget.
    virtual int CanvasTool() const;
    virtual int UndoEntries() const;
    virtual int RedoEntries() const;

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsDesignOpen() const;
    /// The current page's selection; empty without a current page.
    QList<CDrawObj*> Selection() const;
    void Refuse(const QString& text);
    void SelectPanel(int index);
    void SelectSealKind(int mode);
    void TabNeedingDesign(int index);
    void TabNeedingPhoto(int index);
    void TabNeedingObject(int index);
    /// Places the current panel (and in the decoration slot its kind buttons) over the panel frame,
    /// leaving it shown or hidden.
    void PlacePanel();
    /// Moves the arrow beside the current panel's tab, leaving it shown or hidden.
    void MoveArrowToPanelTab();
    /// Frees and reloads the current page's images, refits and re-renders (undo and redo).
    void ReloadCurrentPage();
    /// Without an open design says "无法执行指定操作!" and returns false.
    bool NeedDesign();
    /// Re-renders every object of the current page at the canvas's zoom; in crop mode also the
    /// photo's red frame and the crop object.
    void RenderCurrentPage();
    /// Loads the images of a page's objects and background on all cores while the canvas shows no
    /// page.
    void LoadPageImages(CPageObj& page);
    /// Needs an open design and a current page; runs `edit` on the page under the wait cursor, then
    /// repaints and refreshes the page's thumbnail.
    void EditCurrentPage(const std::function<void(CPageObj&)>& edit);
    /// The delete-selection commands; `releasePhotos` lowers the photo pool's use count of each
    /// deleted photo.
    void DeleteSelection(bool releasePhotos);
    /// One zoom step: the zoom times `factor`, recentred (in crop mode on the crop view), objects
    /// re-rendered.
    void Zoom(float factor);
    /// What crop mode shows: the crop object's bounds and the photo's frame, in page units from the
    /// page's top-left corner.
    CRect CropViewArea() const;
    /// In crop mode, lays the canvas out around the crop view: `fit` fits it into the canvas;
    /// otherwise the view stays while the crop view lies on the canvas, else the crop view is centred
    /// at the zoom, or fitted when it is too large for the canvas at that zoom. The caller re-renders
    /// when the zoom has changed.
    void ShowCropView(bool fit);
    /// Back from crop mode: the page's view as it was before (fitted again when it was fitted, at
    /// the canvas's size of now), objects re-rendered when the zoom changes.
    void RestorePageView();
    /// Moves each selected object one place forward (1) or backward (-1) in the drawing order.
    void MoveSelectionInOrder(int step);
    void ScheduleUpdate();
    void ApplyUpdate(QWidget* widget, const ControlUpdate& update);
    void ApplyUpdate(QAction* action, const ControlUpdate& update);
    QAction* FindAction(int id) const;
    void ReadHotKeys();

    DialogTemplate* m_pTemplate = nullptr;
    QList<QMenu*> m_menus;
    QMenu* m_pSystemMenu = nullptr; // the information box item; null when string 101 is empty
    bool m_bUpdatePending = false;
    // The page's view when crop mode began; crop mode lays the canvas out around the crop view.
    struct PageView {
        float zoom = 1.0f;
        int scrollX = 0;
        int scrollY = 0;
        bool fitted = false;
    };
    PageView m_pageViewBeforeCrop;
    bool m_bCropViewFitted = false; // the crop view was fitted: a resize fits it again
    bool m_bDestroying = false;
};
