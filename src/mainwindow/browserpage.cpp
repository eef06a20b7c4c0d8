/*
 * Applies a BrowserPolicy to each navigation of an embedded page and hands addresses meant for the
 * system browser to shell::openUrl. A page created for a new window catches its first address and
 * then deletes itself.
 */
#include "mainwindow/browserpage.h"

#include "mainwindow/shellopen.h"

BrowserPage::BrowserPage(QWebEngineProfile* profile, QObject* parent, bool popupCatcher)
    : QWebEnginePage(profile, parent), m_bPopupCatcher(popupCatcher)
{
}

bool BrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool)
{
    // Whatever the policy decides, the catcher refuses its first request and schedules its own
    // deletion.
    if (m_bPopupCatcher) {
        // Scripts cannot open windows, so a new window only comes from a link the user clicked.
        if (BrowserPolicy().navigation(url, true) == BrowserPolicy::OpenExternally)
            shell::openUrl(url);
        deleteLater();
        return false;
    }
    switch (m_policy.navigation(url, type == NavigationTypeLinkClicked)) {
    case BrowserPolicy::Allow:
        return true;
    case BrowserPolicy::OpenExternally:
        shell::openUrl(url);
        return false;
    case BrowserPolicy::Refuse:
        break;
    }
    return false;
}

QWebEnginePage* BrowserPage::createWindow(WebWindowType)
{
    return new BrowserPage(profile(), this, true);
}
