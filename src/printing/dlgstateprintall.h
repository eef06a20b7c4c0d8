#pragma once
// Prints every page of the open album on a sheet of its own behind the wait text
// "请稍候，正在生成打印数据.......", turned, sized, centred, mirrored and with a centre line as the
// print-all options say. Pages go to the spool file one at a time.

#include <QList>
#include <QStringList>

#include "printing/dlgstatebase.h"

class CPageObj;
class CPrintTarget;

/// The print-all options (0 or 1 each; orientation 0 landscape, 1 portrait).
struct CPrintAllOptions {
    int m_bPrintCenterLine = 0;
    int m_bPrintCenterHorz = 0;
    int m_bPrintCenterVert = 0;
    int m_nPrintOrientation = 0;
    int m_bPrintMirror = 0;
};

class CDlgStatePrintAll : public CDlgStateBase {
    Q_OBJECT
public:
    explicit CDlgStatePrintAll(QWidget* parent = nullptr);

    CPrintTarget* m_pPrinterDC = nullptr;
    CPrintAllOptions m_options;
    QList<CPageObj*> m_listPages; // the album's pages, not owned
    QStringList m_listIncomplete; // names of the pages printed without all their pictures

    /// The worker's body (the caller has started the document). `progress` gets (done, total).
    /// Returns the names of the pages of which not every picture could be made.
    static QStringList PrintAllPagesThread(CPrintTarget& target, const QList<CPageObj*>& pages,
                                           const CPrintAllOptions& options,
                                           const std::function<void(int, int)>& progress = {});

protected:
    void Run() override;
};
