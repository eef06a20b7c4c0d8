#pragma once
// The sheet composer ("打印"): the album's pages as thumbnails, the chosen printer and its paper,
// and one printer sheet on which pages are placed by double click, moved, turned, mirrored and
// given centre lines. OK leaves the items in the view for the caller; Cancel deletes them.

#include <QDialog>
#include <QList>
#include <QString>

#include "printing/printpreviewview.h"

class CCanvas;
class CDrawObj;
class CPageObj;
class DialogTemplate;
class QComboBox;
class QListWidget;

class CDlgPrintPreview : public QDialog {
    Q_OBJECT
public:
    enum { IDOK = 1, IDCANCEL = 2 };
    /// A composer for the pages of the canvas's open album.
    explicit CDlgPrintPreview(CCanvas* canvas, QWidget* parent = nullptr);
    ~CDlgPrintPreview() override;

    /// Fills the controls and runs the dialog; IDOK or IDCANCEL.
    int DoModal();
    /// The first part of running: printers, thumbnails, the sheet (also for tests that drive the
    /// dialog without its modal loop).
    void OnInitDialog();
    QWidget* GetDlgItem(int id) const;

    CPrintPreviewView m_view;
    QListWidget* m_listThumbs = nullptr;
    QComboBox* m_comboPrinter = nullptr;
    QString m_strPrinter; // the combo's text
    float m_fTop = 0;     // cm
    float m_fLeft = 0;
    float m_fItemWidth = 0;
    float m_fItemHeight = 0;
    int m_bCenterLine = 0;

    /// Moves the fields into the controls (false) or the controls into the fields (true).
    void UpdateData(bool save);
    /// Shows an item's place and size (cm) and centre-line flag in the fields.
    void ShowItemInDialog(CDrawObj* item);
    /// Places a page on the sheet, centred, as the only selection; returns the new item.
    CDrawObj* PlacePage(CPageObj* page);
    /// Runs the update of the item controls once control returns to the event loop.
    void ScheduleUpdate();
    /// The first selected item, or null.
    CDrawObj* CurrentItem() const;
    /// Deletes every item of the sheet.
    void DeleteAllItems();

public slots:
    void OnSelectPrinter();
    void FillPageThumbnails();
    void OnThumbDblClk();
    void OnRotate(int step);
    void OnMirror();
    void OnDeleteItem();
    void OnCenterLine();
    void OnTopChanged();
    void OnLeftChanged();
    void OnCenterVert();
    void OnCenterHorz();
    void OnPrinterSetup();
    void OnUpdateItemControls();
    void OnOK();
    void OnCancel();

protected:
    void reject() override;

private:
    void SetEditText(int id, float value);

    CCanvas* m_pCanvas;
    DialogTemplate* m_pTemplate = nullptr;
    bool m_bUpdateScheduled = false;
};
