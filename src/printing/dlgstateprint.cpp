/*
 * Prints the composed sheet's items onto one printer page from the worker thread. For each item,
 * its page is rendered and its resources freed. The image is then mirrored and rotated as the item
 * says and stretched into the item's rectangle at the printer's resolution, with an optional
 * dotted centre line.
 */
#include "printing/dlgstateprint.h"

#include "document/pageobj.h"
#include "objects/drawobj.h"
#include "platform/image.h"
#include "platform/imagefilters.h"
#include "printing/printlayout.h"
#include "printing/printtarget.h"

CDlgStatePrint::CDlgStatePrint(QWidget* parent) : CDlgStateBase(201, parent) {}

void CDlgStatePrint::Run()
{
    // Without a started target nothing is printed and the incomplete list stays empty.
    if (m_pPrinterDC)
        m_listIncomplete = PrintSheetThread(*m_pPrinterDC, m_listItems);
}

QStringList CDlgStatePrint::PrintSheetThread(CPrintTarget& target, const QList<CDrawObj*>& items)
{
    QStringList incomplete;
    target.StartPage();
    for (CDrawObj* item : items) {
        CPageObj* page = item->m_pSheetPage;
        if (!page)
            continue;
        Image image;
        // A page whose render fails is still drawn when a valid image came out; its name is listed
        // once even when several items show that page.
        if (!page->RenderPrintImage(image) && !incomplete.contains(page->m_name))
            incomplete.append(page->m_name);
        page->FreeResources();
        if (item->m_mirror == 1)
            filters::Mirror(image);
        if (item->m_rotate != 0)
            filters::Rotate(image, item->m_rotate);
        const CRect r = printlayout::ItemDeviceRect(*item, target.LogPixelsX(), target.LogPixelsY());
        if (image.IsValid())
            target.StretchImage(image.qimage(), r);
        if (item->m_bSheetCenterLine == 1)
            target.DottedLine(printlayout::CenterLine(r, printlayout::ItemCenterLineVertical(item->m_rotate)),
                              image.IsValid() ? image.qimage() : QImage(), r);
    }
    target.EndPage();
    return incomplete;
}
