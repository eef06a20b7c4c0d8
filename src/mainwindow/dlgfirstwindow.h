#pragma once
// The start window shown at every start: the local start page of the installation, a link to the
// vendor's web site and a close button.

#include <QDialog>
#include <QUrl>

class CWebBrowser2;
class DialogTemplate;

class CDlgFirstWindow : public QDialog {
    Q_OBJECT
public:
    explicit CDlgFirstWindow(QWidget* parent = nullptr);
    ~CDlgFirstWindow() override;

    /// The start page "html\index.htm" below the install folder as a file address, with "?id=" and
    /// a new id each time.
    static QUrl StartPageUrl();

    CWebBrowser2* Browser() const { return m_pBrowser; }
    QWidget* GetDlgItem(int id) const;

private:
    DialogTemplate* m_pTemplate = nullptr;
    CWebBrowser2* m_pBrowser = nullptr;
};
