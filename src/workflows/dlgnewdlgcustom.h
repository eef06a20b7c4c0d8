#pragma once
// The custom-product chooser ("自定义产品"): a studio album or a photo book of the user's own size.
// A choice ends the chooser with IDCANCEL and keeps the kind, for which its caller then runs the
// custom-size wizard.

#include <QDialog>
#include <QString>

class DialogTemplate;

class CDlgNewDlgCustom : public QDialog {
    Q_OBJECT
public:
    enum { IDOK = 1, IDCANCEL = 2 };

    explicit CDlgNewDlgCustom(QWidget* parent = nullptr);
    ~CDlgNewDlgCustom() override;

    /// Runs the chooser modally; always IDCANCEL.
    int DoModal();

    QString m_strChosenKind; // "album", "photobook", or empty when the chooser was closed

public slots:
    void OnAlbum();
    void OnPhotobook();
    /// Ends the chooser with IDCANCEL.
    void OnCloseRequest();
    void reject() override;

private:
    DialogTemplate* m_pTemplate = nullptr;
};
