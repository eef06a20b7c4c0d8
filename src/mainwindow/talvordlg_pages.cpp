// The main window's page list and page commands.
#include "mainwindow/talvordlg.h"

void CTALVORDlg::RebuildPageList() {}

void CTALVORDlg::RefreshPageThumbnail() {}

void CTALVORDlg::SetPageItemText(CPageObj*, const QString&) {}

void CTALVORDlg::UpdateCaption(const QString& text)
{
    setWindowTitle(m_strProductTag + QLatin1Char(' ') + text);
}

void CTALVORDlg::OnAddInnerPage() {}

void CTALVORDlg::OnPageListDblClk() {}

void CTALVORDlg::OnPageListRClick(const QPoint&) {}

void CTALVORDlg::OnPageShow() {}

void CTALVORDlg::OnPageProperties() {}

void CTALVORDlg::OnPageExport() {}

void CTALVORDlg::OnPagePrint() {}

void CTALVORDlg::OnPageDelete() {}
