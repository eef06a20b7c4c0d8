/*
 * Builds the custom-product chooser from dialog resource 255 and connects its two buttons. Each
 * button records a kind string and leaves through the same path as Esc, so every exit returns
 * IDCANCEL; the caller tells a choice from a plain close only by the kind.
 */
#include "workflows/dlgnewdlgcustom.h"

#include <QPushButton>

#include "platform/dialogtemplate_gui.h"
#include "res/dialogresource.h"

CDlgNewDlgCustom::CDlgNewDlgCustom(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("255"));
    m_pTemplate = new DialogTemplate(*res::dialog(255), this);
    // A button missing from the resource gives null here and stays unconnected.
    if (auto* album = m_pTemplate->control<QPushButton>(1292))
        connect(album, &QPushButton::clicked, this, &CDlgNewDlgCustom::OnAlbum);
    if (auto* photobook = m_pTemplate->control<QPushButton>(1321))
        connect(photobook, &QPushButton::clicked, this, &CDlgNewDlgCustom::OnPhotobook);
}

CDlgNewDlgCustom::~CDlgNewDlgCustom() = default;

int CDlgNewDlgCustom::DoModal()
{
    exec();
    return IDCANCEL;
}

void CDlgNewDlgCustom::OnAlbum()
{
    m_strChosenKind = QStringLiteral("album");
    OnCloseRequest();
}

void CDlgNewDlgCustom::OnPhotobook()
{
    m_strChosenKind = QStringLiteral("photobook");
    OnCloseRequest();
}

void CDlgNewDlgCustom::OnCloseRequest()
{
    done(IDCANCEL);
}

void CDlgNewDlgCustom::reject()
{
    OnCloseRequest();
}
