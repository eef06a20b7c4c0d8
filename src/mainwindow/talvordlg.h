#pragma once
// The main dialog.

#include <QDialog>
#include <QString>

class CTALVORDlg : public QDialog {
    Q_OBJECT
public:
    explicit CTALVORDlg(QWidget* parent = nullptr);

    /// Shows the dialog maximised and runs it modally; returns IDOK (1) or IDCANCEL (2).
    int DoModal();

    QString m_strCmdLine; // the raw command line, kept and not interpreted
};
