// The main window's printing and export commands.
#include "mainwindow/talvordlg.h"

void CTALVORDlg::OnLayoutPrint() {}

void CTALVORDlg::OnPrintAll() {}

void CTALVORDlg::OnExportAll() {}
