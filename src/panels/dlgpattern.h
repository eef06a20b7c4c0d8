#pragma once
// The texture picker: the texture files of the pattern folder as 200 x 200 thumbnails; OK or a
// double click chooses one.

#include <QDialog>
#include <QString>

#include <functional>

class DialogTemplate;
class QListWidget;

class CDlgPattern : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 145 };
    static constexpr int kTileSide = 200; // pixels

    explicit CDlgPattern(QWidget* parent = nullptr);
    ~CDlgPattern() override;

    /// Fills the list, then runs the dialog modally (maximised). Returns QDialog::Accepted after a
    /// texture was chosen.
    int DoModal();
    /// Replaces the modal loop (tests): the runner gets the initialised dialog and returns the
    /// result. An empty function restores the loop.
    static void SetModalRunner(std::function<int(CDlgPattern&)> runner);

    /// Fills the list from the files of one folder that match a search pattern, "<folder>*.lk" in
    /// the stored form: each file's thumbnail centred on a grey 200 x 200 tile (pure black shows
    /// the list's background), labelled with its name. Files that cannot be read are left out.
    void LoadPatterns(const QString& search);

    QString m_strPath; // the chosen texture file (stored form)
    QListWidget* m_list = nullptr;

public slots:
    void OnInitDialog();
    /// Chooses the first selected texture and ends with OK; without a selection nothing happens.
    void OnOK();

private:
    DialogTemplate* m_pTemplate = nullptr;
    QString m_strFolder; // the folder of the last search, stored form with its separator
};
