/*
 * Base of the two custom-size pages. It moves twelve float members to and from their line edits in
 * a fixed order, formatting them with 6 significant digits and parsing them with from_chars, which
 * ignores the locale. Subclasses extend DoDataExchange with their own controls after calling this
 * one.
 */
#include "workflows/childdlgnewdsgcustomsize.h"

#include <QComboBox>
#include <QLineEdit>

#include <charconv>
#include <cmath>

#include "workflows/numberprompt.h"

CChildDlgNewDsgCustomSize::CChildDlgNewDsgCustomSize(int templateId, QWidget* parent)
    : CPageBase(templateId, parent)
{
    m_comboPageCount = qobject_cast<QComboBox*>(GetDlgItem(1189));
    Q_ASSERT(m_comboPageCount);
    if (m_comboPageCount->isEditable())
        m_comboPageCount->setInsertPolicy(QComboBox::NoInsert);
}

CChildDlgNewDsgCustomSize::~CChildDlgNewDsgCustomSize() = default;

bool CChildDlgNewDsgCustomSize::UpdateData(bool save)
{
    return DoDataExchange(save);
}

bool CChildDlgNewDsgCustomSize::ParseFloat(const QString& text, float* value)
{
    QByteArray bytes = text.trimmed().toLatin1();
    if (text.trimmed().size() != bytes.size() || bytes.isEmpty())
        return false;
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    // from_chars does not accept a leading plus sign, so it is skipped here.
    if (*begin == '+')
        ++begin;
    double parsed = 0;
    const auto result = std::from_chars(begin, end, parsed);
    // Example: " 21.5 " gives 21.5, while "21,5" fails because the parse stops at the comma.
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(parsed))
        return false;
    const float f = static_cast<float>(parsed);
    // A double such as 1e39 is finite but overflows float to infinity, so it is refused here.
    if (!std::isfinite(f))
        return false;
    *value = f;
    return true;
}

QString CChildDlgNewDsgCustomSize::FormatFloat(float value)
{
    return QString::number(static_cast<double>(value), 'g', 6);
}

bool CChildDlgNewDsgCustomSize::ExchangeFloat(int editId, float& value, bool save)
{
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(editId));
    // A missing edit counts as success and leaves the member untouched.
    if (!edit)
        return true;
    if (!save) {
        edit->setText(FormatFloat(value));
        return true;
    }
    float parsed = 0;
    if (ParseFloat(edit->text(), &parsed)) {
        value = parsed;
        return true;
    }
    numberprompt::Show(this);
    edit->setFocus();
    edit->selectAll();
    return false;
}

bool CChildDlgNewDsgCustomSize::DoDataExchange(bool save)
{
    const struct {
        int id;
        float* value;
    } floats[] = {
        {1035, &m_fCoverWidth},      {1036, &m_fCoverHeight},      {1033, &m_fInnerWidth},
        {1034, &m_fInnerHeight},     {1222, &m_fInnerBleedLeft},   {1220, &m_fInnerBleedTop},
        {1223, &m_fInnerBleedRight}, {1221, &m_fInnerBleedBottom}, {1218, &m_fCoverBleedLeft},
        {1358, &m_fCoverBleedTop},   {1219, &m_fCoverBleedRight},  {1217, &m_fCoverBleedBottom},
    };
    // The table's order matters: reading stops at the first failure, and members read before it
    // keep their new values.
    for (const auto& f : floats) {
        if (!ExchangeFloat(f.id, *f.value, save))
            return false;
    }
    return true;
}
