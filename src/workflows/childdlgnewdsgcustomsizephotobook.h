#pragma once
// The first step of the custom-size wizard for a photo book: cover and inner sizes with bleeds,
// the page type (from the catalogue's template types), the spine thickness and the page count
// ("8", "12".."40" by 4).

#include <QString>

#include "workflows/childdlgnewdsgcustomsize.h"

class CChildDlgNewDsgCustomSizePhotobook : public CChildDlgNewDsgCustomSize {
    Q_OBJECT
public:
    explicit CChildDlgNewDsgCustomSizePhotobook(QWidget* parent = nullptr);
    ~CChildDlgNewDsgCustomSizePhotobook() override;

    /// Shows the sizes (all 0), offers the page types of the catalogue and selects the first.
    void OnInitDialog();

    QComboBox* m_comboPageMode = nullptr; // 1360
    QString m_strPageMode;                // display text of the chosen page type
    QString m_strPageTypeTag = QStringLiteral("double");
    float m_fSpineWidth = 0; // cm

public slots:
    /// The page type changed: its tag is looked up and the page counts are offered again.
    void OnSelchangePageMode();

protected:
    bool DoDataExchange(bool save) override;
};
