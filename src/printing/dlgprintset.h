#pragma once
// The print-all options ("打印参数设置"): centre line, centring left to right and top to bottom,
// landscape or portrait sheets, mirror. Every option starts off (landscape) each time.

#include <QDialog>

class DialogTemplate;

class CDlgPrintSet : public QDialog {
    Q_OBJECT
public:
    enum { IDOK = 1, IDCANCEL = 2 };
    explicit CDlgPrintSet(QWidget* parent = nullptr);

    /// Runs the dialog; IDOK with the fields read from the controls, or IDCANCEL.
    int DoModal();
    /// The control with this id, or null.
    QWidget* GetDlgItem(int id) const;

    int m_bCenterLine = 0;
    int m_bCenterHorz = 0;
    int m_bCenterVert = 0;
    int m_nOrientation = 0; // 0 landscape ("横幅打印"), 1 portrait ("竖幅打印")
    int m_bMirror = 0;

    /// Moves the fields into the controls (false) or the controls into the fields (true).
    void UpdateData(bool save);

public slots:
    void OnOK();

private:
    DialogTemplate* m_pTemplate = nullptr;
};
