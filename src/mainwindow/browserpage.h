#pragma once
// The web page behind an embedded browser: applies the browser policy to every navigation and
// hands web links the user clicks (also those meant for a new window) to the system browser.

#include <QWebEnginePage>

#include "mainwindow/browserpolicy.h"

class BrowserPage : public QWebEnginePage {
    Q_OBJECT
public:
    /// `popupCatcher`: the page stands for a new window; it opens its first address externally
    /// and goes away.
    BrowserPage(QWebEngineProfile* profile, QObject* parent, bool popupCatcher = false);

    void setHome(const QUrl& home) { m_policy = BrowserPolicy(home); }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    BrowserPolicy m_policy;
    bool m_bPopupCatcher;
};
