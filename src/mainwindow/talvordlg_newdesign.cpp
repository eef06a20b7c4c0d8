// The main window's new-design commands: the wizard in catalogue or custom-size mode, then the build.
#include "mainwindow/talvordlg.h"

void CTALVORDlg::NewDesignOfKind(const QString&) {}

void CTALVORDlg::OnNewDesign() {}
