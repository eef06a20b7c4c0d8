/*
 * The album's custom-size page adds the page-count combo box to the shared exchange of sizes and
 * bleeds.
 */
#include "workflows/childdlgnewdsgcustomsizealbum.h"

#include <QComboBox>

CChildDlgNewDsgCustomSizeAlbum::CChildDlgNewDsgCustomSizeAlbum(QWidget* parent)
    : CChildDlgNewDsgCustomSize(257, parent)
{
}

CChildDlgNewDsgCustomSizeAlbum::~CChildDlgNewDsgCustomSizeAlbum() = default;

void CChildDlgNewDsgCustomSizeAlbum::OnInitDialog()
{
    // The count shown here is replaced by the "8" chosen below.
    UpdateData(false);
    for (const char* count : {"8", "9", "10", "11", "12"})
        m_comboPageCount->addItem(QString::fromLatin1(count));
    m_comboPageCount->setCurrentIndex(0);
}

bool CChildDlgNewDsgCustomSizeAlbum::DoDataExchange(bool save)
{
    if (!CChildDlgNewDsgCustomSize::DoDataExchange(save))
        return false;
    // The count is read only after every size has parsed.
    if (save)
        m_strPageCount = m_comboPageCount->currentText();
    else
        m_comboPageCount->setCurrentText(m_strPageCount);
    return true;
}
