#pragma once
// Prints one composed sheet behind the wait text "请稍候，正在生成打印数据.......": every sheet item's
// page rendered at 300 dpi, mirrored and turned as the item is, placed at the item's place on the
// paper at the printer's resolution, with its centre line when asked.

#include <QList>
#include <QStringList>

#include "printing/dlgstatebase.h"

class CDrawObj;
class CPrintTarget;

class CDlgStatePrint : public CDlgStateBase {
    Q_OBJECT
public:
    explicit CDlgStatePrint(QWidget* parent = nullptr);

    CPrintTarget* m_pPrinterDC = nullptr; // the started document
    // The print-all options of the main window, carried along; this worker does not read them.
    int m_bPrintCenterLine = 0;
    int m_bPrintCenterHorz = 0;
    int m_bPrintCenterVert = 0;
    int m_nPrintOrientation = 0;
    int m_bPrintMirror = 0;
    QList<CDrawObj*> m_listItems; // not owned
    QStringList m_listIncomplete; // names of the pages printed without all their pictures

    /// The worker's body: one page with every item (the caller has started the document).
    /// Returns the names of the pages of which not every picture could be made.
    static QStringList PrintSheetThread(CPrintTarget& target, const QList<CDrawObj*>& items);

protected:
    void Run() override;
};
