#pragma once
// The information box: the program's icon, its build line, a second line and the vendor's web
// address. It is closed with Esc or its close box.

#include <QDialog>

class DialogTemplate;

class CDlgAbout : public QDialog {
    Q_OBJECT
public:
    explicit CDlgAbout(QWidget* parent = nullptr);
    ~CDlgAbout() override;

    QWidget* GetDlgItem(int id) const;

private:
    DialogTemplate* m_pTemplate = nullptr;
};
