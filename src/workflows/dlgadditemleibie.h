#pragma once
// Asks for the name of a new category. It only checks that no file or folder of that name is in
// the way; the caller creates the category.

#include <QDialog>
#include <QString>

#include <functional>

class DialogTemplate;

class CDlgAddItemLeibie : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 236, IDOK = 1, IDCANCEL = 2 };
    enum { kTemplateCategory = 3 }; // the kind of category the program asks for

    explicit CDlgAddItemLeibie(QWidget* parent = nullptr);
    ~CDlgAddItemLeibie() override;

    /// Initialises the dialog and runs it modally; IDOK with m_strName set, or IDCANCEL.
    int DoModal();
    /// Replaces the modal loop (tests): the runner gets the initialised dialog and returns the
    /// result. An empty function restores the loop.
    static void SetModalRunner(std::function<int(CDlgAddItemLeibie&)> runner);

    QWidget* GetDlgItem(int id) const;

    int m_nMode = 0;
    QString m_strName;      // the typed name (edit 1032)
    QString m_strSubFolder; // below the template folder; the name is looked for in it

public slots:
    void OnInitDialog();
    /// Takes the typed name; closes with OK unless it cannot name a category or something of that
    /// name is already in the folder.
    void OnOK();

private:
    DialogTemplate* m_pTemplate = nullptr;
};
