/*
 * The photo book's custom-size page. Page types are read from the catalogue's "tpttype" section,
 * and a chosen type's tag is looked up by its display text. Each type choice refills the page
 * counts. The spine thickness is exchanged after the twelve shared floats.
 */
#include "workflows/childdlgnewdsgcustomsizephotobook.h"

#include <QComboBox>

#include "app/talvorapp.h"

CChildDlgNewDsgCustomSizePhotobook::CChildDlgNewDsgCustomSizePhotobook(QWidget* parent)
    : CChildDlgNewDsgCustomSize(283, parent)
{
    m_comboPageMode = qobject_cast<QComboBox*>(GetDlgItem(1360));
    Q_ASSERT(m_comboPageMode);
    // The user's choice only, as the list's selection-change notification.
    connect(m_comboPageMode, &QComboBox::activated, this,
            &CChildDlgNewDsgCustomSizePhotobook::OnSelchangePageMode);
}

CChildDlgNewDsgCustomSizePhotobook::~CChildDlgNewDsgCustomSizePhotobook() = default;

void CChildDlgNewDsgCustomSizePhotobook::OnInitDialog()
{
    UpdateData(false);
    // When the section cannot be entered, the type list stays empty and the tag keeps "double".
    if (theApp.EnterContentSection(QStringLiteral("tpttype"))) {
        XmlDoc& xml = theApp.m_xmlContent;
        while (xml.FindElem())
            m_comboPageMode->addItem(xml.GetData());
    }
    m_comboPageMode->setCurrentIndex(0);
    OnSelchangePageMode();
}

void CChildDlgNewDsgCustomSizePhotobook::OnSelchangePageMode()
{
    m_comboPageCount->clear();
    m_strPageMode = m_comboPageMode->currentText();
    // When no element's text matches, the tag keeps its previous value.
    if (theApp.EnterContentSection(QStringLiteral("tpttype"))) {
        XmlDoc& xml = theApp.m_xmlContent;
        // The last type of that text wins.
        while (xml.FindElem()) {
            if (xml.GetData() == m_strPageMode)
                m_strPageTypeTag = xml.GetTagName();
        }
    }
    // Refilling on every type change resets the chosen count to "8".
    for (const char* count : {"8", "12", "16", "20", "24", "28", "32", "36", "40"})
        m_comboPageCount->addItem(QString::fromLatin1(count));
    m_comboPageCount->setCurrentIndex(0);
}

bool CChildDlgNewDsgCustomSizePhotobook::DoDataExchange(bool save)
{
    if (!CChildDlgNewDsgCustomSize::DoDataExchange(save))
        return false;
    // The spine is read only after the shared floats succeed.
    if (!ExchangeFloat(1366, m_fSpineWidth, save))
        return false;
    // Showing (save false) does not set the type or count controls from the members.
    if (save) {
        m_strPageMode = m_comboPageMode->currentText();
        m_strPageCount = m_comboPageCount->currentText();
    }
    return true;
}
