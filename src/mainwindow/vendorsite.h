#pragma once
// The vendor's addresses, kept in the application's profile (section "AppParam"): the web server
// whose banner page the main window shows ("bannerserver") and the web site the links name
// ("website"). Both are empty unless set; then nothing is shown and no request is made.

#include <QString>
#include <QUrl>

namespace vendor {

/// The banner's web server, e.g. "https://example.com"; empty when not set.
QString bannerServer();
/// The vendor's web site; empty when not set.
QString webSite();
/// The banner page with the given id; empty when no usable (http or https) server is set.
QUrl bannerUrl(const QString& id);

} // namespace vendor
