#pragma once
// The export folder picker: "请选择导出文件所在的文件夹:", file-system folders only, starting in the
// initial folder.

#include <QString>

class QWidget;

class CFolderDialog {
public:
    enum { IDOK = 1, IDCANCEL = 2 };
    explicit CFolderDialog(QWidget* owner = nullptr);

    /// IDOK with the chosen folder, or IDCANCEL.
    int DoModal();
    QString GetFolderPath() const { return m_strFolderPath; }

    QString m_strInitialFolder; // the user's home folder at first
    QString m_strTitle;

private:
    QWidget* m_pOwner;
    QString m_strFolderPath;
};
