// The main window's save-as-template command.
#include "mainwindow/talvordlg.h"

void CTALVORDlg::OnSaveAsTemplate() {}
