#pragma once
// An embedded web browser. The web engine starts only when the browser is first shown with an
// address to show, so windows holding one can be built (and tested) without it; a browser that is
// never given an address makes no request at all. The pages cannot open windows, download files or
// show a context menu, have no scroll bars, and reach the program's `window.external` object.

#include <QUrl>
#include <QWidget>

class BrowserPage;
class QWebEngineProfile;
class QWebEngineView;

class CWebBrowser2 : public QWidget {
    Q_OBJECT
public:
    explicit CWebBrowser2(QWidget* parent = nullptr);
    ~CWebBrowser2() override;

    /// Goes to `url` (at once when the engine runs, else when the browser is first shown).
    void Navigate(const QUrl& url);
    /// Reloads the current page.
    void Refresh();
    /// The address last given to Navigate.
    QUrl LocationURL() const { return m_url; }
    /// True once the web engine runs in this browser.
    bool HasEngine() const { return m_pView != nullptr; }

    /// Whether browsers may start the web engine (default true; unit tests turn it off).
    static void SetEngineEnabled(bool enabled);

signals:
    void navigateRequested(const QUrl& url);
    void refreshRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void StartEngine();

    QUrl m_url;
    QWebEngineProfile* m_pProfile = nullptr;
    BrowserPage* m_pPage = nullptr;
    QWebEngineView* m_pView = nullptr;
};
