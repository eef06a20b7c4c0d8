/*
 * Sends every open through one replaceable function, falling back to QDesktopServices.
 */
#include "mainwindow/shellopen.h"

#include <QDesktopServices>

namespace shell {

namespace {
std::function<bool(const QUrl&)>& opener()
{
    static std::function<bool(const QUrl&)> fn;
    return fn;
}
} // namespace

bool openUrl(const QUrl& url)
{
    // An empty std::function tests false, so setOpener(nullptr) restores the desktop handler.
    if (opener())
        return opener()(url);
    return QDesktopServices::openUrl(url);
}

void setOpener(std::function<bool(const QUrl&)> fn)
{
    opener() = std::move(fn);
}

} // namespace shell
