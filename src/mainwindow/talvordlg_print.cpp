// The main window's printing and export commands.
#include <QPrinter>

#include "app/talvorapp.h"
#include "document/albumobj.h"
#include "document/designobj.h"
#include "document/pageobj.h"
#include "editor/waitcursor.h"
#include "mainwindow/talvordlg.h"
#include "objects/canvas.h"
#include "objects/drawobj.h"
#include "platform/prompts.h"
#include "printing/dlgprintpreview.h"
#include "printing/dlgprintset.h"
#include "printing/dlgstateexport.h"
#include "printing/dlgstateprint.h"
#include "printing/dlgstateprintall.h"
#include "printing/folderdialog.h"
#include "printing/printersettings.h"
#include "printing/printtarget.h"

namespace {

// The print jobs' name: the product tag and the design's name.
QString jobName(const CCanvas& canvas)
{
    const QString design = canvas.m_pDesign ? canvas.m_pDesign->m_name : QString();
    return QStringLiteral("%1 %2").arg(theApp.m_strProductTag, design).trimmed();
}

// A worker's progress dialog, run by `run`, renders pages and frees their images: the canvas shows
// no page meanwhile, and the current page gets its images back, refitted and re-rendered, after.
template <class Run> void runOverCanvas(CCanvas& canvas, Run run)
{
    CCanvasBusyGuard busy(&canvas);
    run();
    if (CPageObj* page = canvas.m_pPage) {
        page->LoadResources();
        canvas.FitPage(1);
        page->RenderAllObjects();
    }
}

// Messages that list files or pages name this many at most, and then how many there are: a line
// for each of hundreds would make a box taller than the screen, its buttons out of reach.
constexpr qsizetype kListed = 10;

// The question before files of the names to be written are replaced: all of them when few, the
// first of them and how many there are when many.
QString replaceQuestion(const QStringList& existing)
{
    QString text = QStringLiteral("文件夹中已有以下文件，要替换它们吗?");
    for (const QString& name : existing.mid(0, kListed))
        text += QLatin1Char('\n') + name;
    if (existing.size() > kListed)
        text += QStringLiteral("\n……共 %1 个文件").arg(existing.size());
    return text;
}

// The report of an export that left pages unwritten: how many were written, and the pages that
// were not, each with why (the first of them and how many there are when many).
QString notWrittenReport(const CExportResult& result)
{
    const QStringList named = result.failed.mid(0, kListed);
    const bool more = result.failed.size() > kListed;
    QString text = QStringLiteral("导出未完成: 已导出 %1 页，共 %2 页。未能导出: %3")
                       .arg(result.written)
                       .arg(result.total)
                       .arg(named.join(QStringLiteral("、")));
    if (more)
        text += QStringLiteral("……");
    for (qsizetype i = 0; i < named.size(); ++i)
        text += QStringLiteral("\n%1: %2").arg(named[i], result.reasons.value(i));
    if (more)
        text += QStringLiteral("\n……共 %1 页").arg(result.failed.size());
    return text;
}

void refuse(QWidget* parent, const QString& text)
{
    prompts::messageBox(text, QStringLiteral("Information!"), prompts::Ok, prompts::Information, parent);
}

// One print job on the printer of `settings`, named after the design: `run` prints into it through
// its worker's progress dialog and returns the pages printed without all their pictures; a job
// that does not start or does not end, and such pages, are reported.
template <class Run> void printJob(CTALVORDlg& window, const CPrinterSettings& settings, Run run)
{
    CWaitCursor wait;
    CPrintTarget target(settings);
    if (!target.StartDoc(jobName(window.m_view))) {
        refuse(&window, QStringLiteral("无法开始打印作业!"));
        return;
    }
    QStringList incomplete;
    runOverCanvas(window.m_view, [&] { incomplete = run(target); });
    if (!target.EndDoc())
        refuse(&window, QStringLiteral("打印失败: %1").arg(target.ErrorText()));
    else if (!incomplete.isEmpty())
        refuse(&window, QStringLiteral("打印未完成: 以下页面未能完整打印: %1")
                            .arg(incomplete.join(QStringLiteral("、"))));
}

} // namespace

void CTALVORDlg::OnLayoutPrint()
{
    if (!IsDesignOpen()) {
        Refuse(QStringLiteral("无法执行指定操作!"));
        return;
    }
    QString printerName;
    {
        CDlgPrintPreview composer(&m_view, this);
        if (composer.DoModal() != CDlgPrintPreview::IDOK)
            return;
        qDeleteAll(m_listSheetItems);
        m_listSheetItems = composer.m_view.m_listItems;
        composer.m_view.m_listItems.clear();
        composer.m_view.m_listSelected.clear();
        printerName = composer.m_strPrinter;
    }
    auto dropItems = [this] {
        qDeleteAll(m_listSheetItems);
        m_listSheetItems.clear();
    };
    CPrinterSettings settings;
    if (!GetPrinterDevModeAndNames(printerName, settings)) {
        Refuse(QStringLiteral("获得打印机设置失败!"));
        dropItems();
        return;
    }
    printJob(*this, settings, [this](CPrintTarget& target) {
        CDlgStatePrint dlg(this);
        dlg.m_pPrinterDC = &target;
        dlg.m_bPrintCenterLine = m_bPrintCenterLine;
        dlg.m_bPrintCenterHorz = m_bPrintCenterHorz;
        dlg.m_bPrintCenterVert = m_bPrintCenterVert;
        dlg.m_nPrintOrientation = m_nPrintOrientation;
        dlg.m_bPrintMirror = m_bPrintMirror;
        dlg.m_listItems = m_listSheetItems;
        dlg.DoModal();
        return dlg.m_listIncomplete;
    });
    dropItems();
}

void CTALVORDlg::OnPrintAll()
{
    if (!IsDesignOpen()) {
        Refuse(QStringLiteral("无法执行指定操作!"));
        return;
    }
    CDlgPrintSet set(this);
    if (set.DoModal() != CDlgPrintSet::IDOK)
        return;
    m_bPrintCenterLine = set.m_bCenterLine;
    m_bPrintCenterHorz = set.m_bCenterHorz;
    m_bPrintCenterVert = set.m_bCenterVert;
    m_nPrintOrientation = set.m_nOrientation;
    m_bPrintMirror = set.m_bMirror;

    CPrinterSettings settings;
    if (!GetPrinterDevModeAndNames(GetDefaultPrinterName(), settings)) {
        Refuse(QStringLiteral("获得打印机设置失败!"));
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    ApplyToPrinter(settings, printer);
    if (!prompts::printDialog(printer, this))
        return;
    // The printer and the settings the user chose in the print dialog.
    if (printer.printerName() != settings.m_strDevice &&
        !GetPrinterDevModeAndNames(printer.printerName(), settings)) {
        Refuse(QStringLiteral("获得打印机设置失败!"));
        return;
    }
    ReadFromPrinter(printer, settings);

    printJob(*this, settings, [this](CPrintTarget& target) {
        CDlgStatePrintAll dlg(this);
        dlg.m_pPrinterDC = &target;
        dlg.m_options = {m_bPrintCenterLine, m_bPrintCenterHorz, m_bPrintCenterVert, m_nPrintOrientation,
                         m_bPrintMirror};
        dlg.m_listPages = m_view.m_pAlbum->m_listPages;
        dlg.DoModal();
        return dlg.m_listIncomplete;
    });
}

void CTALVORDlg::OnExportAll()
{
    if (!IsDesignOpen()) {
        Refuse(QStringLiteral("无法执行指定操作!"));
        return;
    }
    CFolderDialog folder(this);
    if (folder.DoModal() != CFolderDialog::IDOK)
        return;

    // Files of the names about to be written are replaced only when the user says so, asked once
    // before anything is rendered. Enter keeps them, as in the save dialog's own question.
    const QList<CPageObj*> pages = m_view.m_pAlbum->m_listPages;
    const QStringList existing =
        CPageExporter::ExistingFiles(CPageExporter::FileNames(pages), folder.GetFolderPath());
    if (!existing.isEmpty() &&
        prompts::messageBox({replaceQuestion(existing), theApp.m_strProductTag, prompts::YesNo,
                             prompts::Question, prompts::IdNo},
                            this) != prompts::IdYes)
        return;

    CExportResult result;
    runOverCanvas(m_view, [&] {
        CDlgStateExport dlg(this);
        dlg.m_strFolder = folder.GetFolderPath();
        dlg.m_listPages = pages;
        dlg.DoModal();
        result = dlg.m_result;
    });
    if (result.folderMissing) {
        Refuse(QStringLiteral("导出失败: 无法写入文件夹 %1").arg(folder.GetFolderPath()));
    } else if (result.written < result.total) {
        Refuse(notWrittenReport(result));
    } else {
        Refuse(QStringLiteral("导出完成!"));
    }
}
