/*
 * Builds the information box from its dialog resource and turns one template button into a flat,
 * colour-changing link to the vendor site.
 */
#include "mainwindow/dlgabout.h"

#include <QPushButton>
#include <QUrl>

#include "mainwindow/shellopen.h"
#include "mainwindow/vendorsite.h"
#include "platform/dialogtemplate_gui.h"
#include "res/dialogresource.h"

CDlgAbout::CDlgAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("221"));
    m_pTemplate = new DialogTemplate(*res::dialog(221), this);
    setWindowIcon(res::icon(128));

    auto* link = m_pTemplate->control<QPushButton>(1177);
    const QString site = vendor::webSite();
    link->setText(site);
    link->setStyleSheet(QStringLiteral("QPushButton { color: #00ffff; border: none; text-align: left; }"
                                       "QPushButton:hover { color: #ffff00; }"));
    link->setAutoDefault(false);
    // With no site configured the link is hidden, so an empty address is never opened.
    link->setVisible(!site.isEmpty());
    // The lambda keeps the address read at construction; fromUserInput turns a bare host name into
    // a web address.
    connect(link, &QPushButton::clicked, this, [site] { shell::openUrl(QUrl::fromUserInput(site)); });
    // The template's OK button is never shown; Esc and the close box end the box.
    connect(m_pTemplate->control<QPushButton>(1), &QPushButton::clicked, this, &QDialog::accept);
}

CDlgAbout::~CDlgAbout() = default;

// Returns the template's control for resource id `id`.
QWidget* CDlgAbout::GetDlgItem(int id) const
{
    return m_pTemplate->control(id);
}
