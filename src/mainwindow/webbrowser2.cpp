/*
 * Holds a web view that is built only when first needed. Navigate always records the address and
 * emits its signal; when a view exists it loads the address at once, else a visible browser calls
 * StartEngine, as showEvent also does. StartEngine builds a profile whose downloads are cancelled
 * and whose frames all get the external script at document creation, then a page without scroll
 * bars or new windows, and a view that loads the recorded address. The file-wide switch
 * g_engineEnabled gates every start.
 */
#include "mainwindow/webbrowser2.h"

#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "mainwindow/browserpage.h"
#include "mainwindow/impidispatch.h"

namespace {
bool g_engineEnabled = true;
}

CWebBrowser2::CWebBrowser2(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

CWebBrowser2::~CWebBrowser2()
{
    // The page must go before its profile.
    delete m_pView;
    // Deleted after the view that shows it; the raw pointers are null when the engine never
    // started.
    delete m_pPage;
    delete m_pProfile;
}

void CWebBrowser2::SetEngineEnabled(bool enabled)
{
    g_engineEnabled = enabled;
}

void CWebBrowser2::Navigate(const QUrl& url)
{
    m_url = url;
    emit navigateRequested(url);
    if (m_pView) {
        m_pPage->setHome(url);
        m_pView->load(url);
    } else if (isVisible()) {
        StartEngine();
    }
}

void CWebBrowser2::Refresh()
{
    emit refreshRequested();
    if (m_pView)
        m_pView->reload();
}

void CWebBrowser2::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    StartEngine();
}

void CWebBrowser2::StartEngine()
{
    // Returns when a view already exists, so one browser never builds a second engine, and
    // Navigate loads into the existing view instead.
    if (m_pView || !g_engineEnabled || m_url.isEmpty())
        return;
    // A private profile: nothing of the pages is kept on disk, and nothing is downloaded.
    m_pProfile = new QWebEngineProfile;
    connect(m_pProfile, &QWebEngineProfile::downloadRequested, this,
            [](QWebEngineDownloadRequest* download) { download->cancel(); });
    QWebEngineScript external;
    external.setName(QStringLiteral("external"));
    external.setSourceCode(CImpIDispatch::Script());
    external.setInjectionPoint(QWebEngineScript::DocumentCreation);
    external.setWorldId(QWebEngineScript::MainWorld);
    external.setRunsOnSubFrames(true);
    m_pProfile->scripts()->insert(external);

    // Created without a Qt parent, so only the destructor frees it.
    m_pPage = new BrowserPage(m_pProfile, nullptr);
    m_pPage->setHome(m_url);
    QWebEngineSettings* settings = m_pPage->settings();
    settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);

    m_pView = new QWebEngineView(this);
    m_pView->setContextMenuPolicy(Qt::NoContextMenu);
    m_pView->setPage(m_pPage);
    layout()->addWidget(m_pView);
    m_pView->load(m_url);
}
