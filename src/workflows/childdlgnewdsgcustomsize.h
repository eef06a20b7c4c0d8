#pragma once
// What the two custom-size pages of the wizard share: the cover and inner-page sizes and bleeds in
// centimetres (single-precision, as typed), the page-count combo box, and the data exchange between
// the edits and these members.

#include <QString>

#include "panels/pagebase.h"

class CDlgNewDsgBase;
class QComboBox;

class CChildDlgNewDsgCustomSize : public CPageBase {
    Q_OBJECT
public:
    ~CChildDlgNewDsgCustomSize() override;

    /// Reads the controls into the members (`save`) or shows the members in the controls. Reading
    /// stops at the first edit that holds no number: the shared prompt (numberprompt) is shown, the
    /// edit gets the focus, that member and the ones after it keep their values, and the result is
    /// false.
    bool UpdateData(bool save = true);

    /// A number typed into a size edit, in the C locale; false for anything else (also non-finite).
    static bool ParseFloat(const QString& text, float* value);
    /// A float as the edits show it: 6 significant digits.
    static QString FormatFloat(float value);

    CDlgNewDsgBase* m_pWizard = nullptr; // not owned
    float m_fCoverWidth = 0;             // cm
    float m_fCoverHeight = 0;
    float m_fInnerWidth = 0;
    float m_fInnerHeight = 0;
    float m_fInnerBleedLeft = 0;
    float m_fInnerBleedTop = 0;
    float m_fInnerBleedRight = 0;
    float m_fInnerBleedBottom = 0;
    float m_fCoverBleedLeft = 0;
    float m_fCoverBleedTop = 0;
    float m_fCoverBleedRight = 0;
    float m_fCoverBleedBottom = 0;
    QComboBox* m_comboPageCount = nullptr; // 1189
    QString m_strPageCount;

protected:
    CChildDlgNewDsgCustomSize(int templateId, QWidget* parent);
    /// Exchanges the members with their controls; false when a reading step failed (see UpdateData).
    virtual bool DoDataExchange(bool save);
    bool ExchangeFloat(int editId, float& value, bool save);
};
