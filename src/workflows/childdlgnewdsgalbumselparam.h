#pragma once
// The wizard's page-count step (catalogue mode): spreads for a studio album ("8".."12", the user may
// type any count) or pages for a photo book ("16".."40" by 4). The count is kept as text.

#include <QString>

#include "panels/pagebase.h"

class CDlgNewDsgBase;
class QComboBox;
class QGroupBox;

class CChildDlgNewDsgAlbumSelParam : public CPageBase {
    Q_OBJECT
public:
    explicit CChildDlgNewDsgAlbumSelParam(QWidget* parent = nullptr);
    ~CChildDlgNewDsgAlbumSelParam() override;

    /// Offers the album counts and selects the first.
    void OnInitDialog();
    /// Shows the pair of controls of the wizard's design kind and takes its count; run on every visit.
    void ShowPageCountsForKind();
    /// Takes the count of the kind's combo box as it stands, typed text included.
    void UpdatePageCount();

    QString m_strPageCount;
    CDlgNewDsgBase* m_pWizard = nullptr;        // not owned
    QComboBox* m_comboPhotobookPages = nullptr; // 1337
    QGroupBox* m_boxPhotobookPages = nullptr;   // 1338
    QComboBox* m_comboAlbumPages = nullptr;     // 1189, editable
    QGroupBox* m_boxAlbumPages = nullptr;       // 1287

public slots:
    void OnKillfocusAlbumPages();
    void OnKillfocusPhotobookPages();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString Kind() const;
};
