/*
 * Asks for an existing folder through the platform prompt, starting in the initial folder; an
 * empty answer counts as cancel and leaves any previously chosen path unchanged.
 */
#include "printing/folderdialog.h"

#include <QDir>
#include <QFileInfo>

#include "platform/prompts.h"

CFolderDialog::CFolderDialog(QWidget* owner)
    : m_strInitialFolder(QDir::homePath()), m_strTitle(QStringLiteral("请选择导出文件所在的文件夹:")),
      m_pOwner(owner)
{
}

int CFolderDialog::DoModal()
{
    prompts::FileRequest request;
    request.caption = m_strTitle;
    request.folder = m_strInitialFolder;
    const QString chosen = prompts::getExistingDirectory(request, m_pOwner);
    if (chosen.isEmpty())
        return IDCANCEL;
    m_strFolderPath = chosen;
    return IDOK;
}
