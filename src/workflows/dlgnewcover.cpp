/*
 * Edits the name, size, bleeds, spine and centre-line flag of a cover or inner page. On the first
 * show, OnInitDialog hides the controls the page type does not use, optionally loads the current
 * page's measurements, and writes the fields into the edits. accept reads the edits back through
 * UpdateData(true), which checks each length and stops at the first one it refuses.
 */
#include "workflows/dlgnewcover.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>

#include <cmath>

#include "app/talvorapp.h"
#include "document/pageobj.h"
#include "objects/canvas.h"
#include "platform/dialogtemplate_gui.h"
#include "platform/prompts.h"
#include "res/dialogresource.h"
#include "workflows/numberprompt.h"
#include "workflows/pagesizelimit.h"

namespace {

// Controls of the template.
enum {
    kName = 1032,
    kWidth = 1033,
    kHeight = 1034,
    kBleedLeft = 1363,
    kBleedTop = 1218,
    kBleedRight = 1217,
    kBleedBottom = 1219,
    kSpineLabel = 1365,
    kSpine = 1366,
    kSpineUnit = 1367,
    kCenterLine = 1296,
};

} // namespace

CDlgNewCover::CDlgNewCover(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("143"));
    m_pTemplate = new DialogTemplate(*res::dialog(143), this);
    setWindowIcon(res::icon(128));
    connect(qobject_cast<QPushButton*>(GetDlgItem(IDOK)), &QPushButton::clicked, this, &CDlgNewCover::accept);
    connect(qobject_cast<QPushButton*>(GetDlgItem(IDCANCEL)), &QPushButton::clicked, this,
            &CDlgNewCover::reject);
}

CDlgNewCover::~CDlgNewCover() = default;

QWidget* CDlgNewCover::GetDlgItem(int id) const
{
    return m_pTemplate->control(id);
}

int CDlgNewCover::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CDlgNewCover::showEvent(QShowEvent* event)
{
    // Initialisation runs only on the first show, so fields the caller sets after construction are
    // the ones the edits show.
    if (!m_bInitialised) {
        m_bInitialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CDlgNewCover::OnInitDialog()
{
    const bool page = m_strPageType == QLatin1String("albumpage");
    const bool cover = m_strPageType == QLatin1String("albumcover");
    // The centre-line box is hidden for covers and the spine controls for inner pages; a type that
    // is neither shows all of them.
    GetDlgItem(kCenterLine)->setVisible(!cover);
    for (int id : {kSpineLabel, kSpine, kSpineUnit})
        GetDlgItem(id)->setVisible(!page);

    // Mode 1 loads the measurements of the view's current page, stored in hundredths of a
    // centimetre: m_wi 2100 gives 21.0. The spine is not loaded. Any other mode shows the given
    // fields and relabels the OK button.
    if (m_nInitMode == 1) {
        const CCanvas* canvas = theApp.m_pView;
        if (const CPageObj* current = canvas ? canvas->m_pPage : nullptr) {
            m_fWidth = static_cast<float>(current->m_wi / 100.0);
            m_fHeight = static_cast<float>(current->m_hei / 100.0);
            m_fBleedLeft = static_cast<float>(current->m_cutline_l / 100.0);
            m_fBleedTop = static_cast<float>(current->m_cutline_t / 100.0);
            m_fBleedRight = static_cast<float>(current->m_cutline_r / 100.0);
            m_fBleedBottom = static_cast<float>(current->m_cutline_b / 100.0);
        }
        UpdateData(false);
    } else {
        UpdateData(false);
        qobject_cast<QPushButton*>(GetDlgItem(IDOK))->setText(QStringLiteral("保存"));
    }
}

bool CDlgNewCover::ParseFloat(const QString& text, float& value)
{
    // Accepts an optional sign with digits and an optional point, or a leading point, then an
    // optional exponent, with spaces or tabs around it. " 12.5 ", "-.5" and "1e3" match; "12,5"
    // and "1.2.3" do not. The C locale always reads a point as the decimal separator.
    static const QRegularExpression number(
        QStringLiteral("^[ \\t]*([+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?)[ \\t]*$"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return false;
    bool ok = false;
    const double d = QLocale::c().toDouble(m.captured(1), &ok);
    // A number beyond what a float holds is as unusable as letters.
    if (!ok || !std::isfinite(static_cast<float>(d)))
        return false;
    value = static_cast<float>(d);
    return true;
}

QString CDlgNewCover::FormatFloat(float value)
{
    // Six significant digits: 21.0f shows as "21" and 0.1f as "0.1".
    return QString::number(static_cast<double>(value), 'g', 6);
}

bool CDlgNewCover::UpdateData(bool save)
{
    auto* name = qobject_cast<QLineEdit*>(GetDlgItem(kName));
    auto* centerLine = qobject_cast<QCheckBox*>(GetDlgItem(kCenterLine));
    struct Length {
        int id;
        float* field;
        bool positive; // a page side: 0 or less cannot be a page, and would divide by 0 on rescale
    };
    // Height is checked before width, so when both are bad the height edit gets the focus.
    const Length lengths[] = {
        {kHeight, &m_fHeight, true},          {kWidth, &m_fWidth, true},
        {kBleedLeft, &m_fBleedLeft, false},   {kBleedTop, &m_fBleedTop, false},
        {kBleedRight, &m_fBleedRight, false}, {kBleedBottom, &m_fBleedBottom, false},
        {kSpine, &m_fSpine, false},
    };

    if (!save) {
        name->setText(m_strPageName);
        for (const Length& l : lengths)
            qobject_cast<QLineEdit*>(GetDlgItem(l.id))->setText(FormatFloat(*l.field));
        centerLine->setChecked(m_bShowCenterLine != 0);
        return true;
    }

    // The name is taken before any length is checked, so it is kept even if a length is then
    // refused.
    m_strPageName = name->text();
    // A length is refused where it is typed: the user is told, that edit gets the focus.
    auto refuse = [this](QLineEdit* edit, const QString& text) {
        // An empty text means numberprompt has already shown its message, so only the focus moves.
        if (!text.isEmpty())
            prompts::messageBox(text, QStringLiteral("Information!"), prompts::Ok, prompts::Information, this);
        edit->setFocus();
        edit->selectAll();
        return false;
    };
    // Each field is assigned as soon as it passes, so a refusal leaves the fields checked before
    // it updated.
    for (const Length& l : lengths) {
        auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(l.id));
        float value = 0.0f;
        if (!ParseFloat(edit->text(), value)) {
            numberprompt::Show(this);
            return refuse(edit, QString());
        }
        // Bounded as the callers will store it, in 0.1 mm: a side below a tenth of a millimetre
        // is no page either.
        const int32_t units = pagesizelimit::CentimetresToUnits(value);
        if (l.positive && units <= 0)
            return refuse(edit, QStringLiteral("页面的宽度和高度必须大于0!"));
        if (l.positive && !pagesizelimit::SideFits(units))
            return refuse(edit, pagesizelimit::SideRefusal());
        // A hidden spine edit (inner pages) shows what the page holds and is not the user's to fix.
        if (!l.positive && !edit->isHidden() && !pagesizelimit::LengthFits(units))
            return refuse(edit, pagesizelimit::LengthRefusal());
        *l.field = value;
    }
    // The area is checked only after every side has passed, and a refusal puts the focus in the
    // width edit.
    if (!pagesizelimit::AreaFits(pagesizelimit::CentimetresToUnits(m_fWidth),
                                 pagesizelimit::CentimetresToUnits(m_fHeight)))
        return refuse(qobject_cast<QLineEdit*>(GetDlgItem(kWidth)), pagesizelimit::AreaRefusal());
    m_bShowCenterLine = centerLine->isChecked() ? 1 : 0;
    return true;
}

void CDlgNewCover::accept()
{
    if (!UpdateData(true))
        return;
    QDialog::accept();
}
