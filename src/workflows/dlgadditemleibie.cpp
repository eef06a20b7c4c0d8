/*
 * Asks for a category name. DoModal puts m_strName in the edit and runs either exec or the
 * injected runner. OnOK accepts a name only if it is a single path component and no entry of that
 * name exists in the template folder's sub-folder.
 */
#include "workflows/dlgadditemleibie.h"

#include <QLineEdit>
#include <QPushButton>

#include "app/talvorapp.h"
#include "platform/dialogtemplate_gui.h"
#include "platform/fspath.h"
#include "platform/prompts.h"
#include "res/dialogresource.h"

namespace {

// A function-local static: one runner shared by all instances, created on first use.
std::function<int(CDlgAddItemLeibie&)>& modalRunner()
{
    static std::function<int(CDlgAddItemLeibie&)> runner;
    return runner;
}

const QString kHint = QStringLiteral("提示");

} // namespace

CDlgAddItemLeibie::CDlgAddItemLeibie(QWidget* parent) : QDialog(parent)
{
    // Without resource IDD the dialog has no controls, GetDlgItem returns null, and neither button
    // is connected.
    if (const res::DialogResource* resource = res::dialog(IDD))
        m_pTemplate = new DialogTemplate(*resource, this);
    if (auto* ok = qobject_cast<QPushButton*>(GetDlgItem(IDOK)))
        connect(ok, &QPushButton::clicked, this, &CDlgAddItemLeibie::OnOK);
    if (auto* cancel = qobject_cast<QPushButton*>(GetDlgItem(IDCANCEL)))
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    if (m_pTemplate)
        setFixedSize(m_pTemplate->baseSize());
}

CDlgAddItemLeibie::~CDlgAddItemLeibie() = default;

void CDlgAddItemLeibie::SetModalRunner(std::function<int(CDlgAddItemLeibie&)> runner)
{
    modalRunner() = std::move(runner);
}

QWidget* CDlgAddItemLeibie::GetDlgItem(int id) const
{
    return m_pTemplate ? m_pTemplate->control(id) : nullptr;
}

int CDlgAddItemLeibie::DoModal()
{
    OnInitDialog();
    const int result = modalRunner() ? modalRunner()(*this) : exec();
    // Any value other than IDOK counts as cancel, including QDialog::Rejected and unexpected
    // values from a runner.
    return result == IDOK ? IDOK : IDCANCEL;
}

void CDlgAddItemLeibie::OnInitDialog()
{
    if (m_nMode == kTemplateCategory)
        setWindowTitle(QStringLiteral("添加模板类别"));
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(1032)))
        edit->setText(m_strName);
}

void CDlgAddItemLeibie::OnOK()
{
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(1032)))
        m_strName = edit->text();
    // An empty name, "." and ".." name the folder itself or the one above it, which are there.
    const bool selfOrParent =
        m_strName.isEmpty() || m_strName == QLatin1String(".") || m_strName == QLatin1String("..");
    // A name with a separator would be looked for somewhere else altogether.
    if (!selfOrParent && !fspath::isSafeComponent(m_strName)) {
        prompts::messageBox(QStringLiteral("类别名称中不能包含 \\ / : 或控制字符,请修改类别名称"), kHint,
                            prompts::Ok, prompts::Information, this);
        return;
    }
    // For example, sub-folder "wedding" and name "rose" give the template folder followed by
    // "wedding\rose".
    const QString path = theApp.GetTemplateFolder() + m_strSubFolder + QLatin1Char('\\') + m_strName;
    if (selfOrParent || fspath::exists(path)) {
        prompts::messageBox(QStringLiteral("该类别已存在,请修改类别名称"), kHint, prompts::Ok,
                            prompts::Information, this);
        return;
    }
    // IDOK is 1, the same as QDialog::Accepted, so exec returns IDOK on this path.
    done(IDOK);
}
