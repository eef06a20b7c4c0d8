/*
 * Decorations panel on the material list base. Its catalogue section and folder both follow the
 * mode fixed at construction. Thumbnails come from the seal object's thumbnail reader, and a
 * double click builds a seal of the panel's kind on the current page.
 */
#include "panels/dlgchildseal.h"

#include <QListWidgetItem>

#include "app/talvorapp.h"
#include "document/pageobj.h"
#include "editor/waitcursor.h"
#include "objects/drawsealobj.h"
#include "objects/materialimages.h"

CDlgChildSeal::CDlgChildSeal(QWidget* parent, int mode)
    : CMaterialListPanel(133, kMaterialGround, parent), m_nMode(mode)
{
    PrepareControls();
    FillCategories();
}

QString CDlgChildSeal::SectionOfMode(int mode)
{
    // Modes 0 to 3 map to four sections; any other value gives an empty string.
    switch (mode) {
    case 0:
        return QStringLiteral("seal");
    case 1:
        return QStringLiteral("month");
    case 2:
        return QStringLiteral("year");
    case 3:
        return QStringLiteral("monthback");
    default:
        return QString();
    }
}

QString CDlgChildSeal::Section() const
{
    return SectionOfMode(m_nMode);
}

QString CDlgChildSeal::Folder() const
{
    return CDrawSealObj::FolderOfKind(m_nMode);
}

Image CDlgChildSeal::ReadThumbnail(const QString& path)
{
    CDrawSealObj seal;
    seal.m_strFilePath = path;
    if (material::ReadMaterialArchive(path, [&seal](Archive& ar) { seal.SerializeThumbnailFile(ar); }) !=
        material::ReadResult::Done)
        return Image();
    return seal.m_imgThumb;
}

void CDlgChildSeal::OnItemListDblClk()
{
    CWaitCursor wait;
    const QListWidgetItem* item = FirstSelectedItem();
    CPageObj* page = CurrentPage();
    if (!item || !page)
        return;
    // Built from Folder() rather than a fixed folder, so the path follows the panel's mode.
    const QString path = Folder() + item->text();
    // The kind is set before the object joins the page; then the order of the word-art panel.
    auto* seal = new CDrawSealObj;
    // The panel's mode is copied into each new object, so objects from different modes stay
    // distinct kinds.
    seal->m_typemask = m_nMode;
    page->m_listObjects.append(seal);
    page->SelectObject(seal);
    seal->LoadMaterialFile(path);
    page->KeepTopObjectsLast();
    PageChanged();
}
