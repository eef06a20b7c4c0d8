#pragma once
// Opening an address or a file with the desktop's own program (the system web browser for web
// addresses). Tests replace the opener to observe what would be opened.

#include <QUrl>

#include <functional>

namespace shell {

/// Opens the address with the desktop's handler; returns whether it was handed over.
bool openUrl(const QUrl& url);
/// Replaces the opener; null restores the desktop's own.
void setOpener(std::function<bool(const QUrl&)> opener);

} // namespace shell
