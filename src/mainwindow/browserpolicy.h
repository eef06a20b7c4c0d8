#pragma once
// Where an embedded browser may go: it stays on the origin of the page it was sent to (for a local
// page: inside that page's folder); web links the user clicks leave for the system browser; every
// other navigation is refused.

#include <QUrl>

class BrowserPolicy {
public:
    enum Decision { Allow, Refuse, OpenExternally };

    /// `home`: the address the browser was sent to; an empty one allows nothing.
    explicit BrowserPolicy(const QUrl& home = QUrl());

    const QUrl& home() const { return m_home; }
    /// The decision for a navigation to `target`; `userClick`: the user clicked a link.
    Decision navigation(const QUrl& target, bool userClick) const;
    /// True when `target` lies on the home page's origin (same scheme, host and port; for local
    /// files: inside the home page's folder).
    bool isSameOrigin(const QUrl& target) const;

private:
    QUrl m_home;
};
