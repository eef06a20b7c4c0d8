/*
 * Prints every page of the album on its own printer page from the worker thread, following the
 * print-all options. For each page it renders the page, frees the page's resources and mirrors the
 * image when asked. printlayout::PlacePage then chooses the target rectangle and whether to turn
 * the image. The image and the optional centre line are drawn, the page is ended and progress is
 * reported.
 */
#include "printing/dlgstateprintall.h"

#include "document/pageobj.h"
#include "platform/image.h"
#include "platform/imagefilters.h"
#include "printing/printlayout.h"
#include "printing/printtarget.h"

CDlgStatePrintAll::CDlgStatePrintAll(QWidget* parent) : CDlgStateBase(278, parent) {}

void CDlgStatePrintAll::Run()
{
    if (m_pPrinterDC)
        m_listIncomplete = PrintAllPagesThread(*m_pPrinterDC, m_listPages, m_options,
                                               [this](int done, int total) { ReportProgress(done, total); });
}

QStringList CDlgStatePrintAll::PrintAllPagesThread(CPrintTarget& target, const QList<CPageObj*>& pages,
                                                   const CPrintAllOptions& o,
                                                   const std::function<void(int, int)>& progress)
{
    const QRect area = target.PrintableArea();
    QStringList incomplete;
    int done = 0;
    for (CPageObj* page : pages) {
        target.StartPage();
        Image image;
        // No duplicate check here: a name is appended on every failed render of that page.
        if (!page->RenderPrintImage(image))
            incomplete.append(page->m_name);
        page->FreeResources();
        if (o.m_bPrintMirror == 1)
            filters::Mirror(image);
        const printlayout::PageOnSheet p = printlayout::PlacePage(
            page->m_wi, page->m_hei, QSize(image.Width(), image.Height()), o.m_nPrintOrientation,
            o.m_bPrintCenterHorz == 1, o.m_bPrintCenterVert == 1, target.LogPixelsX(), target.LogPixelsY(),
            area.size());
        if (p.turn)
            filters::Rotate(image, 90);
        const CRect& r = p.target;
        if (image.IsValid())
            target.StretchImage(image.qimage(), r);
        // The line's direction follows the orientation option, not whether PlacePage turned the
        // image.
        if (o.m_bPrintCenterLine == 1)
            target.DottedLine(printlayout::CenterLine(r, o.m_nPrintOrientation == 0),
                              image.IsValid() ? image.qimage() : QImage(), r);
        target.EndPage();
        // Releasing the image before the next page keeps only one rendered page in memory at a
        // time.
        image.Destroy();
        if (progress)
            progress(++done, static_cast<int>(pages.size()));
    }
    return incomplete;
}
