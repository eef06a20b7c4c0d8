/*
 * Shows one of two combo box and group box pairs, chosen by the wizard's design kind, and keeps
 * m_strPageCount as the text of the visible combo box. The text is taken when the page is shown,
 * when a combo box or the album box's edit loses focus, and on UpdatePageCount. Every taking step
 * checks the kind first, so the hidden combo box never writes the count. Without a wizard the kind
 * is empty, and nothing is taken.
 */
#include "workflows/childdlgnewdsgalbumselparam.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>

#include "workflows/dlgnewdsgbase.h"

namespace {

const char* const kAlbumCounts[] = {"8", "9", "10", "11", "12"};
const char* const kPhotobookCounts[] = {"16", "20", "24", "28", "32", "36", "40"};

} // namespace

CChildDlgNewDsgAlbumSelParam::CChildDlgNewDsgAlbumSelParam(QWidget* parent) : CPageBase(253, parent)
{
    m_comboPhotobookPages = qobject_cast<QComboBox*>(GetDlgItem(1337));
    m_boxPhotobookPages = qobject_cast<QGroupBox*>(GetDlgItem(1338));
    m_comboAlbumPages = qobject_cast<QComboBox*>(GetDlgItem(1189));
    m_boxAlbumPages = qobject_cast<QGroupBox*>(GetDlgItem(1287));
    Q_ASSERT(m_comboPhotobookPages && m_boxPhotobookPages && m_comboAlbumPages && m_boxAlbumPages);
    // Typed counts are taken as text, never added to the list.
    m_comboAlbumPages->setInsertPolicy(QComboBox::NoInsert);
    // The filters catch focus-out on the combo box and on its edit, where it has one; eventFilter
    // acts on them.
    for (QComboBox* combo : {m_comboAlbumPages, m_comboPhotobookPages}) {
        combo->installEventFilter(this);
        if (combo->lineEdit())
            combo->lineEdit()->installEventFilter(this);
    }
}

CChildDlgNewDsgAlbumSelParam::~CChildDlgNewDsgAlbumSelParam() = default;

void CChildDlgNewDsgAlbumSelParam::OnInitDialog()
{
    for (const char* count : kAlbumCounts)
        m_comboAlbumPages->addItem(QString::fromLatin1(count));
    m_comboAlbumPages->setCurrentIndex(0);
}

// Empty when no wizard is set, which matches neither kind.
QString CChildDlgNewDsgAlbumSelParam::Kind() const
{
    return m_pWizard ? m_pWizard->m_strDesignKind : QString();
}

// Any other kind leaves visibility and m_strPageCount as they were.
void CChildDlgNewDsgAlbumSelParam::ShowPageCountsForKind()
{
    const QString kind = Kind();
    if (kind == QLatin1String("album")) {
        m_comboPhotobookPages->hide();
        m_boxPhotobookPages->hide();
        m_comboAlbumPages->show();
        m_boxAlbumPages->show();
        // Not refilled: a count typed or chosen before stays.
        m_strPageCount = m_comboAlbumPages->currentText();
    } else if (kind == QLatin1String("photobook")) {
        m_comboPhotobookPages->show();
        m_boxPhotobookPages->show();
        m_comboAlbumPages->hide();
        m_boxAlbumPages->hide();
        // Refilled on every visit, so an earlier photo book choice falls back to "16".
        m_comboPhotobookPages->clear();
        for (const char* count : kPhotobookCounts)
            m_comboPhotobookPages->addItem(QString::fromLatin1(count));
        m_comboPhotobookPages->setCurrentIndex(0);
        m_strPageCount = m_comboPhotobookPages->currentText();
    }
}

// Both are called, but only the one matching the kind writes the count.
void CChildDlgNewDsgAlbumSelParam::UpdatePageCount()
{
    OnKillfocusAlbumPages();
    OnKillfocusPhotobookPages();
}

void CChildDlgNewDsgAlbumSelParam::OnKillfocusAlbumPages()
{
    if (Kind() == QLatin1String("album"))
        m_strPageCount = m_comboAlbumPages->currentText();
}

void CChildDlgNewDsgAlbumSelParam::OnKillfocusPhotobookPages()
{
    if (Kind() == QLatin1String("photobook"))
        m_strPageCount = m_comboPhotobookPages->currentText();
}

bool CChildDlgNewDsgAlbumSelParam::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == m_comboAlbumPages || watched == m_comboAlbumPages->lineEdit())
            OnKillfocusAlbumPages();
        else if (watched == m_comboPhotobookPages)
            OnKillfocusPhotobookPages();
    }
    // The event is always passed on to the base, so focus handling is never swallowed here.
    return CPageBase::eventFilter(watched, event);
}
