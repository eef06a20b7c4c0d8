/*
 * Builds the print-all options dialog from dialog resource 200 and moves its five options between
 * the controls and the public fields. The factory turns controls 1151 and 1152 into radio buttons
 * of one button group, so checking one unchecks the other. DoModal pushes the fields into the
 * controls before exec. OK reads the controls back into the fields and then closes with IDOK.
 * Cancel rejects without reading, so the fields keep the values they had before the dialog ran.
 */
#include "printing/dlgprintset.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include "platform/dialogtemplate_gui.h"
#include "res/dialogresource.h"

CDlgPrintSet::CDlgPrintSet(QWidget* parent) : QDialog(parent)
{
    auto* group = new QButtonGroup(this);
    auto factory = [group](const res::ControlResource& c, QWidget* p) -> QWidget* {
        if (c.id != 1151 && c.id != 1152)
            return nullptr;
        auto* radio = new QRadioButton(c.caption, p);
        group->addButton(radio, c.id);
        return radio;
    };
    if (const res::DialogResource* r = res::dialog(200))
        m_pTemplate = new DialogTemplate(*r, this, factory);
    if (auto* ok = qobject_cast<QPushButton*>(GetDlgItem(1)))
        connect(ok, &QPushButton::clicked, this, &CDlgPrintSet::OnOK);
    if (auto* cancel = qobject_cast<QPushButton*>(GetDlgItem(2)))
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget* CDlgPrintSet::GetDlgItem(int id) const
{
    return m_pTemplate ? m_pTemplate->control(id) : nullptr;
}

int CDlgPrintSet::DoModal()
{
    UpdateData(false);
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CDlgPrintSet::UpdateData(bool save)
{
    auto check = [&](int id, int& field) {
        auto* box = qobject_cast<QAbstractButton*>(GetDlgItem(id));
        if (!box)
            return;
        if (save)
            field = box->isChecked() ? 1 : 0;
        else
            box->setChecked(field != 0);
    };
    check(1148, m_bCenterLine);
    check(1149, m_bCenterHorz);
    check(1150, m_bCenterVert);
    auto* landscape = qobject_cast<QAbstractButton*>(GetDlgItem(1151));
    auto* portrait = qobject_cast<QAbstractButton*>(GetDlgItem(1152));
    // Orientation is read or written only when both radio buttons exist; on load, any value other
    // than 1 checks landscape.
    if (landscape && portrait) {
        if (save)
            m_nOrientation = portrait->isChecked() ? 1 : 0;
        else
            (m_nOrientation == 1 ? portrait : landscape)->setChecked(true);
    }
    check(1051, m_bMirror);
}

void CDlgPrintSet::OnOK()
{
    UpdateData(true);
    done(IDOK);
}
