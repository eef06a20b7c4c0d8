/*
 * Decides where an embedded browser may go. Empty about:blank and about:srcdoc frames always pass,
 * and clicked web or mail links go outside. Anything else passes only on the home page's origin.
 */
#include "mainwindow/browserpolicy.h"

#include <QDir>
#include <QFileInfo>

namespace {

int portOf(const QUrl& url)
{
    if (url.port() != -1)
        return url.port();
    if (url.scheme() == QLatin1String("https"))
        return 443;
    if (url.scheme() == QLatin1String("http"))
        return 80;
    return -1;
}

bool isWebOrMail(const QUrl& url)
{
    const QString s = url.scheme();
    return s == QLatin1String("http") || s == QLatin1String("https") || s == QLatin1String("mailto");
}

} // namespace

BrowserPolicy::BrowserPolicy(const QUrl& home) : m_home(home) {}

bool BrowserPolicy::isSameOrigin(const QUrl& target) const
{
    if (!m_home.isValid() || m_home.isEmpty() || !target.isValid())
        return false;
    // A local home admits only local files strictly below its folder. With home /a/index.htm the
    // folder is /a, so /a/b.htm passes, while /ab/x.htm fails because of the added slash.
    if (m_home.isLocalFile()) {
        if (!target.isLocalFile())
            return false;
        const QString folder = QDir::cleanPath(QFileInfo(m_home.toLocalFile()).absolutePath());
        const QString path = QDir::cleanPath(target.toLocalFile());
        return path.startsWith(folder + QLatin1Char('/'));
    }
    const QString scheme = m_home.scheme();
    // A home with any other scheme admits nothing.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    return target.scheme() == scheme && !target.host().isEmpty() &&
           target.host().compare(m_home.host(), Qt::CaseInsensitive) == 0 && portOf(target) == portOf(m_home);
}

BrowserPolicy::Decision BrowserPolicy::navigation(const QUrl& target, bool userClick) const
{
    // Frames that start empty are part of the page, not a way off it.
    if (target.scheme() == QLatin1String("about") &&
        (target.path() == QLatin1String("blank") || target.path() == QLatin1String("srcdoc")))
        return Allow;
    if (userClick && isWebOrMail(target))
        return OpenExternally;
    return isSameOrigin(target) ? Allow : Refuse;
}
