/*
 * Reads the vendor's banner server and web site from the profile's "AppParam" section, found under
 * startup::RegistryKey() and the application's name. It builds the banner page's address from the
 * server only when that server parses as an http or https URL with a host.
 */
#include "mainwindow/vendorsite.h"

#include <QCoreApplication>

#include "app/startuphooks_gui.h"
#include "platform/profile.h"

namespace vendor {

namespace {

QString value(const QString& key)
{
    QString app = QCoreApplication::applicationName();
    if (app.isEmpty())
        app = QStringLiteral("rondix");
    auto settings = profile::open(startup::RegistryKey() + QLatin1Char('\\') + app);
    return settings->value(QStringLiteral("AppParam/") + key).toString().trimmed();
}

} // namespace

QString bannerServer()
{
    return value(QStringLiteral("bannerserver"));
}

QString webSite()
{
    return value(QStringLiteral("website"));
}

QUrl bannerUrl(const QString& id)
{
    QString server = bannerServer();
    while (server.endsWith(QLatin1Char('/')))
        server.chop(1);
    const QUrl base(server);
    if (server.isEmpty() || !base.isValid() ||
        (base.scheme() != QLatin1String("http") && base.scheme() != QLatin1String("https")) ||
        base.host().isEmpty())
        return {};
    return QUrl(server + QStringLiteral("/ds/kvopShow/web_zovikfree.htm?id=") + id);
}

} // namespace vendor
