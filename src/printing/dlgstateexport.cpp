/*
 * Exports the pages on the worker thread with the default worker count (0), forwarding each
 * finished page to the dialog's progress text.
 */
#include "printing/dlgstateexport.h"

CDlgStateExport::CDlgStateExport(QWidget* parent) : CDlgStateBase(214, parent) {}

void CDlgStateExport::Run()
{
    const QString folder = m_strFolder;
    m_result = CPageExporter::ExportAll(m_listPages, folder, 0,
                                        [this](int done, int total) { ReportProgress(done, total); });
}
