/*
 * Lays album pages out on a printer sheet inside a dialog built from dialog resource 264, in which
 * control 1302 is the member view m_view. Each album page is listed as a thumbnail;
 * double-clicking one, or pressing button 1303, places it on the sheet as a CDrawSealObj item that
 * becomes the only selected item. The item controls then move, turn, mirror or centre that item,
 * with values passing between the edit boxes and the m_f fields through UpdateData. Choosing a
 * printer resizes the sheet from the program's printer defaults. Placed items are deleted on
 * cancel and on destruction, and OK refuses an empty sheet.
 */
#include "printing/dlgprintpreview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

#include "document/albumobj.h"
#include "document/pageobj.h"
#include "editor/waitcursor.h"
#include "mainwindow/talvordlg.h"
#include "objects/canvas.h"
#include "objects/drawsealobj.h"
#include "platform/dialogtemplate_gui.h"
#include "platform/prompts.h"
#include "printing/printersettings.h"
#include "printing/printlayout.h"
#include "res/dialogresource.h"

namespace {

// Background colour of the page list.
const QColor kGrey(0x74, 0x74, 0x74);

// The page's cell as the page list shows it.
QIcon thumbCell(const CPageObj& page)
{
    // A page without a valid list thumbnail passes an empty QImage to PageCell.
    return QIcon(QPixmap::fromImage(
        CTALVORDlg::PageCell(page.m_imgListThumb.IsValid() ? page.m_imgListThumb.qimage() : QImage())));
}

// The item controls, shown only while an item is selected.
const int kItemControls[] = {1308, 1312, 1320, 1319, 1313, 1306, 1315, 1314, 1304, 1316, 1310, 1311,
                             1258, 1033, 1317, 1259, 1034, 1318, 1148, 1039, 1040, 1041, 1309};

// Pages other than the current one may never have been drawn in this run (a page read from a file
// brings only its list thumbnail): render their thumbnails once, with their images loaded for the
// time of it.
void ensureThumbnails(CPageObj& page, CCanvas* canvas)
{
    // Once both thumbnails are valid the page is skipped, so each page is rendered here at most
    // once.
    if (page.m_imgScaledThumb.IsValid() && page.m_imgListThumb.IsValid())
        return;
    // The canvas's own page already has its resources loaded, so it is not loaded, rendered or
    // freed here; only other pages are.
    const bool current = canvas && canvas->m_pPage == &page;
    if (!current) {
        page.LoadResources();
        page.RenderAllObjects();
    }
    page.UpdateThumbnail(canvas);
    if (!current)
        page.FreeResources();
}

} // namespace

// The template's factory hands back the member view for control 1302 and null for every other id.
CDlgPrintPreview::CDlgPrintPreview(CCanvas* canvas, QWidget* parent) : QDialog(parent), m_pCanvas(canvas)
{
    m_view.m_pOwner = this;
    auto factory = [this](const res::ControlResource& c, QWidget*) -> QWidget* {
        return c.id == 1302 ? &m_view : nullptr;
    };
    // Without resource 264 no template is built, GetDlgItem then gives null for every id, and each
    // control lookup below is skipped.
    if (const res::DialogResource* r = res::dialog(264))
        m_pTemplate = new DialogTemplate(*r, this, factory);
    m_listThumbs = qobject_cast<QListWidget*>(GetDlgItem(1006));
    m_comboPrinter = qobject_cast<QComboBox*>(GetDlgItem(1189));
    if (m_listThumbs) {
        m_listThumbs->setIconSize(QSize(100, 100));
        QPalette pal = m_listThumbs->palette();
        pal.setColor(QPalette::Base, kGrey);
        pal.setColor(QPalette::Text, QColor(0xDC, 0xDC, 0xDC));
        m_listThumbs->setPalette(pal);
        connect(m_listThumbs, &QListWidget::itemDoubleClicked, this, &CDlgPrintPreview::OnThumbDblClk);
        // A selection change only schedules the control update; several signals in a row cost one
        // update.
        connect(m_listThumbs, &QListWidget::itemSelectionChanged, this, &CDlgPrintPreview::ScheduleUpdate);
    }
    if (m_comboPrinter)
        connect(m_comboPrinter, &QComboBox::activated, this, &CDlgPrintPreview::OnSelectPrinter);
    // Connects only when the control exists and is a button; `slot` may be a member function or a
    // lambda.
    auto button = [this](int id, auto slot) {
        if (auto* b = qobject_cast<QAbstractButton*>(GetDlgItem(id)))
            connect(b, &QAbstractButton::clicked, this, slot);
    };
    // Button 1303 shares the double-click handler and places the first selected page.
    button(1303, &CDlgPrintPreview::OnThumbDblClk);
    // The steps -90, 180 and 90 are handed to TurnedAngle together with the item's current angle.
    button(1039, [this] { OnRotate(-90); });
    button(1040, [this] { OnRotate(180); });
    button(1041, [this] { OnRotate(90); });
    button(1309, &CDlgPrintPreview::OnMirror);
    button(1308, &CDlgPrintPreview::OnDeleteItem);
    button(1148, &CDlgPrintPreview::OnCenterLine);
    button(1310, &CDlgPrintPreview::OnCenterVert);
    button(1311, &CDlgPrintPreview::OnCenterHorz);
    button(1307, &CDlgPrintPreview::OnPrinterSetup);
    button(1, &CDlgPrintPreview::OnOK);
    button(2, &CDlgPrintPreview::OnCancel);
    // textEdited fires only on user typing, not on setText, so UpdateData(false) writing these
    // boxes does not call back into OnTopChanged or OnLeftChanged.
    if (auto* top = qobject_cast<QLineEdit*>(GetDlgItem(1306)))
        connect(top, &QLineEdit::textEdited, this, &CDlgPrintPreview::OnTopChanged);
    if (auto* left = qobject_cast<QLineEdit*>(GetDlgItem(1304)))
        connect(left, &QLineEdit::textEdited, this, &CDlgPrintPreview::OnLeftChanged);
}

CDlgPrintPreview::~CDlgPrintPreview()
{
    // Items the caller did not take are the dialog's.
    DeleteAllItems();
    // The view is a member: take it out of the widget tree before the dialog's children go.
    m_view.setParent(nullptr);
}

QWidget* CDlgPrintPreview::GetDlgItem(int id) const
{
    return m_pTemplate ? m_pTemplate->control(id) : nullptr;
}

int CDlgPrintPreview::DoModal()
{
    OnInitDialog();
    // Any result of exec other than IDOK is reported as IDCANCEL.
    return exec() == IDOK ? IDOK : IDCANCEL;
}

void CDlgPrintPreview::OnInitDialog()
{
    // The names are sorted case-insensitively. When the default name is not in the list, indexOf
    // gives -1, the combo has no current item and OnSelectPrinter returns at once.
    if (m_comboPrinter) {
        m_comboPrinter->clear();
        QStringList names = EnumPrinterNames();
        names.sort(Qt::CaseInsensitive);
        m_comboPrinter->addItems(names);
        // The program's printer, matched by its whole name.
        m_comboPrinter->setCurrentIndex(names.indexOf(GetDefaultPrinterName()));
    }
    // The sheet size is set by OnSelectPrinter, and OnUpdateItemControls then hides the item
    // controls while nothing is selected.
    FillPageThumbnails();
    OnSelectPrinter();
    OnUpdateItemControls();
}

void CDlgPrintPreview::FillPageThumbnails()
{
    if (!m_listThumbs)
        return;
    m_listThumbs->clear();
    CAlbumObj* album = m_pCanvas ? m_pCanvas->m_pAlbum : nullptr;
    if (!album)
        return;
    // The current page's thumbnail is refreshed first so that it shows its present state;
    // ensureThumbnails then finds it valid and skips it.
    if (m_pCanvas->m_pPage)
        m_pCanvas->m_pPage->UpdateThumbnail(m_pCanvas);
    for (CPageObj* page : album->m_listPages) {
        ensureThumbnails(*page, m_pCanvas);
        auto* item = new QListWidgetItem(thumbCell(*page), page->m_name, m_listThumbs);
        // The list item keeps only a pointer to the page, read back by OnThumbDblClk.
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(page)));
    }
}

void CDlgPrintPreview::OnSelectPrinter()
{
    if (!m_comboPrinter || m_comboPrinter->currentIndex() < 0)
        return;
    m_strPrinter = m_comboPrinter->currentText();
    CPrinterSettings chosen;
    // A failure is only reported: the sheet size below comes from GetPrinterDeviceDefaults, not
    // from `chosen`.
    if (GetPrinterDevModeAndNames(m_strPrinter, chosen))
        SelectPrinter(chosen);
    else
        prompts::messageBox(QStringLiteral("Failed to select custom printer"), QString(), prompts::Ok,
                            prompts::NoIcon, this);
    CPrinterSettings app;
    if (!GetPrinterDeviceDefaults(app))
        return;
    const QSize sheet = printlayout::SheetSize(app, QSize(m_view.m_nSheetWidth, m_view.m_nSheetHeight));
    m_view.m_nSheetWidth = sheet.width();
    m_view.m_nSheetHeight = sheet.height();
    if (auto* label = qobject_cast<QLabel*>(GetDlgItem(1251)))
        label->setText(printlayout::PaperLabel(sheet));
    m_view.FitSheet();
}

CDrawObj* CDlgPrintPreview::PlacePage(CPageObj* page)
{
    if (!page)
        return nullptr;
    // The item's preview is the scaled thumbnail when valid, otherwise the list thumbnail.
    auto* item = new CDrawSealObj;
    item->m_pSheetPage = page;
    item->m_imgPreview = page->m_imgScaledThumb.IsValid() ? page->m_imgScaledThumb : page->m_imgListThumb;
    item->m_typemask = 0;
    const int w = page->m_wi, h = page->m_hei;
    const QPoint at = printlayout::CentredOnSheet(QSize(m_view.m_nSheetWidth, m_view.m_nSheetHeight), w, h);
    // Width, height and both offsets are each kept in three fields, all set to the same value here
    // and in the edit handlers below.
    item->m_wi = item->m_swi = item->m_pwi = w;
    item->m_hei = item->m_shei = item->m_phei = h;
    item->m_xoffset = item->m_sxoffset = item->m_pxoffset = at.x();
    item->m_yoffset = item->m_syoffset = item->m_pyoffset = at.y();
    item->RenderForView(&m_view);
    // The item now belongs to the view's list; DeleteAllItems deletes whatever is still in it.
    m_view.m_listItems.append(item);
    // Clearing the selection first makes the new item the only selected one, the one CurrentItem
    // returns.
    m_view.m_listSelected.clear();
    m_view.SelectItem(item);
    m_view.ShowItemInDialog(item);
    return item;
}

void CDlgPrintPreview::OnThumbDblClk()
{
    if (!m_listThumbs)
        return;
    const QList<QListWidgetItem*> selected = m_listThumbs->selectedItems();
    if (selected.isEmpty())
        return;
    PlacePage(static_cast<CPageObj*>(selected.first()->data(Qt::UserRole).value<void*>()));
}

CDrawObj* CDlgPrintPreview::CurrentItem() const
{
    // Null when nothing is selected, and every item handler then returns without change.
    return m_view.m_listSelected.isEmpty() ? nullptr : m_view.m_listSelected.first();
}

void CDlgPrintPreview::OnRotate(int step)
{
    CDrawObj* item = CurrentItem();
    if (!item)
        return;
    item->m_rotate = printlayout::TurnedAngle(item->m_rotate, step);
    item->RenderForView(&m_view);
    ShowItemInDialog(item);
    m_view.Invalidate();
}

void CDlgPrintPreview::OnMirror()
{
    CDrawObj* item = CurrentItem();
    if (!item)
        return;
    // Any nonzero value becomes 0, and 0 becomes 1.
    item->m_mirror = item->m_mirror ? 0 : 1;
    item->RenderForView(&m_view);
    m_view.Invalidate();
}

void CDlgPrintPreview::OnCenterLine()
{
    CDrawObj* item = CurrentItem();
    if (!item)
        return;
    // Reads the checkbox into m_bCenterLine before it is copied to the item.
    UpdateData(true);
    item->m_bSheetCenterLine = m_bCenterLine;
    m_view.Invalidate();
}

void CDlgPrintPreview::OnTopChanged()
{
    CDrawObj* item = CurrentItem();
    if (!item)
        return;
    UpdateData(true);
    // The field is written with the C locale and 9 significant digits, so '.' is the decimal sign
    // whatever the user's locale, and converted by LengthFromCentimetres.
    const int y =
        printlayout::LengthFromCentimetres(QLocale::c().toString(static_cast<double>(m_fTop), 'g', 9));
    item->m_yoffset = item->m_syoffset = item->m_pyoffset = y;
    m_view.Invalidate();
}

void CDlgPrintPreview::OnLeftChanged()
{
    CDrawObj* item = CurrentItem();
    if (!item)
        return;
    UpdateData(true);
    const int x =
        printlayout::LengthFromCentimetres(QLocale::c().toString(static_cast<double>(m_fLeft), 'g', 9));
    item->m_xoffset = item->m_sxoffset = item->m_pxoffset = x;
    m_view.Invalidate();
}

void CDlgPrintPreview::OnCenterVert()
{
    CDrawObj* item = CurrentItem();
    if (!item)
        return;
    // Half the sheet minus half the item, in integer division: a sheet height of 2970 and an item
    // height of 1000 give 1485 - 500 = 985.
    item->m_yoffset = item->m_syoffset = item->m_pyoffset = m_view.m_nSheetHeight / 2 - item->m_shei / 2;
    ShowItemInDialog(item);
    m_view.Invalidate();
}

void CDlgPrintPreview::OnCenterHorz()
{
    CDrawObj* item = CurrentItem();
    if (!item)
        return;
    item->m_xoffset = item->m_sxoffset = item->m_pxoffset = m_view.m_nSheetWidth / 2 - item->m_swi / 2;
    ShowItemInDialog(item);
    m_view.Invalidate();
}

void CDlgPrintPreview::OnDeleteItem()
{
    CDrawObj* item = CurrentItem();
    if (!item)
        return;
    // The selection also holds the deleted pointer, so it is cleared.
    m_view.m_listItems.removeAll(item);
    delete item;
    m_view.m_listSelected.clear();
    m_view.Invalidate();
}

void CDlgPrintPreview::OnPrinterSetup()
{
    if (!m_comboPrinter || m_comboPrinter->currentIndex() < 0)
        return;
    const QString name = m_comboPrinter->currentText();
    CPrinterSettings settings;
    if (!GetPrinterDevModeAndNames(name, settings)) {
        prompts::messageBox(QStringLiteral("Error: OpenPrinter failed"), QString(), prompts::Ok,
                            prompts::NoIcon, this);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    ApplyToPrinter(settings, printer);
    // When the properties dialog is not accepted, the settings are left unchanged.
    if (!prompts::printerProperties(printer, this))
        return;
    ReadFromPrinter(printer, settings);
    CWaitCursor wait;
    const bool ok = SetPrinterDevMode(name, settings);
    // The wait cursor is restored before any message box is shown.
    wait.Restore();
    if (!ok)
        prompts::messageBox(QStringLiteral("Can't set printer settings"), QString(), prompts::Ok,
                            prompts::NoIcon, this);
    // Reapplies the printer so that a changed paper size reaches the sheet.
    OnSelectPrinter();
}

void CDlgPrintPreview::SetEditText(int id, float value)
{
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id)))
        edit->setText(QLocale::c().toString(static_cast<double>(value), 'g', 6));
}

void CDlgPrintPreview::UpdateData(bool save)
{
    auto* top = qobject_cast<QLineEdit*>(GetDlgItem(1306));
    auto* left = qobject_cast<QLineEdit*>(GetDlgItem(1304));
    auto* centre = qobject_cast<QCheckBox*>(GetDlgItem(1148));
    // From the controls into the fields: text that does not parse sets the field to 0, and a
    // missing edit box leaves its field as it was. The width and height fields are only written to
    // their boxes, never read back.
    if (save) {
        auto read = [](QLineEdit* e, float& field) {
            if (!e)
                return;
            bool ok = false;
            const double v = QLocale::c().toDouble(e->text().trimmed(), &ok);
            field = ok ? static_cast<float>(v) : 0.0f;
        };
        read(top, m_fTop);
        read(left, m_fLeft);
        if (m_comboPrinter)
            m_strPrinter = m_comboPrinter->currentText();
        if (centre)
            m_bCenterLine = centre->isChecked() ? 1 : 0;
        return;
    }
    SetEditText(1306, m_fTop);
    SetEditText(1304, m_fLeft);
    SetEditText(1033, m_fItemWidth);
    SetEditText(1034, m_fItemHeight);
    if (centre)
        centre->setChecked(m_bCenterLine != 0);
}

void CDlgPrintPreview::ShowItemInDialog(CDrawObj* item)
{
    if (!item)
        return;
    // Reading first also takes m_strPrinter from the combo; the top and left fields are then
    // replaced by the item's values.
    UpdateData(true);
    // Offsets and sizes are shown divided by 100: an offset of 250 shows as 2.5.
    m_fLeft = static_cast<float>(item->m_sxoffset / 100.0);
    m_fTop = static_cast<float>(item->m_syoffset / 100.0);
    m_fItemWidth = static_cast<float>(item->m_swi / 100.0);
    m_fItemHeight = static_cast<float>(item->m_shei / 100.0);
    m_bCenterLine = item->m_bSheetCenterLine;
    UpdateData(false);
}

void CDlgPrintPreview::ScheduleUpdate()
{
    // Several requests before the event loop runs again give one call, made once the selection has
    // settled.
    if (m_bUpdateScheduled)
        return;
    m_bUpdateScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_bUpdateScheduled = false;
        OnUpdateItemControls();
    });
}

void CDlgPrintPreview::OnUpdateItemControls()
{
    // Button 1303 is enabled only while a thumbnail is selected.
    if (auto* add = GetDlgItem(1303))
        add->setEnabled(m_listThumbs && !m_listThumbs->selectedItems().isEmpty());
    const bool show = !m_view.m_listSelected.isEmpty();
    for (int id : kItemControls)
        if (QWidget* w = GetDlgItem(id))
            w->setVisible(show);
}

void CDlgPrintPreview::OnOK()
{
    // An empty sheet would print a blank page: the user is told, and the composer stays open so
    // that pages can still be placed (only Cancel closes it without printing).
    if (m_view.m_listItems.isEmpty()) {
        prompts::messageBox(QStringLiteral("排版区域内没有页面，没有打印!"), QStringLiteral("Information!"),
                            prompts::Ok, prompts::Information, this);
        return;
    }
    // Reads the controls once more so that the caller gets their last values.
    UpdateData(true);
    done(IDOK);
}

void CDlgPrintPreview::DeleteAllItems()
{
    // The selection holds the same pointers as m_listItems, so it is cleared before they are
    // deleted.
    m_view.m_listSelected.clear();
    qDeleteAll(m_view.m_listItems);
    m_view.m_listItems.clear();
}

void CDlgPrintPreview::OnCancel()
{
    DeleteAllItems();
    done(IDCANCEL);
}

void CDlgPrintPreview::reject()
{
    // Closing the dialog or pressing Escape deletes the placed items, just as the Cancel button
    // does.
    OnCancel();
}
