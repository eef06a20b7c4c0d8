#include "mainwindow/talvordlg.h"

#include "app/talvorapp.h"

CTALVORDlg::CTALVORDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(theApp.m_strProductTag);
    setObjectName(QStringLiteral("102"));
}

int CTALVORDlg::DoModal()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    return exec() == QDialog::Accepted ? 1 : 2;
}
