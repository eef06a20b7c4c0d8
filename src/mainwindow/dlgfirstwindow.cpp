/*
 * Builds the start window from its dialog template, with an embedded browser in place of one
 * control. It loads the installation's local start page into that browser and adds a vendor-site
 * link and a close button.
 */
#include "mainwindow/dlgfirstwindow.h"

#include <QFileInfo>
#include <QPushButton>
#include <QUrlQuery>

#include "app/talvorapp.h"
#include "mainwindow/shellopen.h"
#include "mainwindow/vendorsite.h"
#include "mainwindow/webbrowser2.h"
#include "platform/dialogtemplate_gui.h"
#include "platform/fspath.h"
#include "res/dialogresource.h"

namespace {
// Text and hover colours of the site link (cyan, turning yellow).
const char* const kLinkStyle = "QPushButton { color: #00ffff; border: none; text-align: left; }"
                               "QPushButton:hover { color: #ffff00; }";
} // namespace

CDlgFirstWindow::CDlgFirstWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("284"));
    // Returning null leaves a control to the template; only control 1154 is replaced, by the
    // browser kept in m_pBrowser.
    m_pTemplate =
        new DialogTemplate(*res::dialog(284), this, [this](const res::ControlResource& c, QWidget* p) {
            if (c.id != 1154)
                return static_cast<QWidget*>(nullptr);
            m_pBrowser = new CWebBrowser2(p);
            return static_cast<QWidget*>(m_pBrowser);
        });
    setWindowTitle(theApp.m_strProductTag);
    setWindowIcon(res::icon(128));

    m_pBrowser->Navigate(StartPageUrl());

    auto* link = m_pTemplate->control<QPushButton>(1369);
    const QString site = vendor::webSite();
    link->setText(site);
    link->setToolTip(QStringLiteral("前往官方网站查看软件介绍"));
    link->setStyleSheet(QLatin1String(kLinkStyle));
    link->setAutoDefault(false);
    link->setVisible(!site.isEmpty());
    connect(link, &QPushButton::clicked, this, [site] { shell::openUrl(QUrl::fromUserInput(site)); });

    // Button 2 ends the window through reject, the same result as Esc or the close box.
    auto* close = m_pTemplate->control<QPushButton>(2);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

CDlgFirstWindow::~CDlgFirstWindow() = default;

QWidget* CDlgFirstWindow::GetDlgItem(int id) const
{
    return m_pTemplate->control(id);
}

QUrl CDlgFirstWindow::StartPageUrl()
{
    // The install-relative path is written with a backslash and passed through fspath::toFs before
    // QFileInfo makes it absolute.
    const QString page = fspath::toFs(theApp.GetSetupPath() + QStringLiteral("html\\index.htm"));
    QUrl url = QUrl::fromLocalFile(QFileInfo(page).absoluteFilePath());
    // A new NewGuidName value on every call gives the address a different query each time, as in
    // index.htm?id=<new id>.
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("id"), theApp.NewGuidName());
    url.setQuery(query);
    return url;
}
