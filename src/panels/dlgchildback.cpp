/*
 * Gives the material list base its section name, its folder and a thumbnail reader for
 * backgrounds. A double click loads the first selected item's file from the background folder into
 * the current page's background object and then reports that the page changed.
 */
#include "panels/dlgchildback.h"

#include <QListWidgetItem>

#include "app/talvorapp.h"
#include "document/pageobj.h"
#include "objects/drawbackobj.h"
#include "objects/materialimages.h"

CDlgChildBack::CDlgChildBack(QWidget* parent) : CMaterialListPanel(134, kMaterialGround, parent)
{
    PrepareControls();
    FillCategories();
}

QString CDlgChildBack::Section() const
{
    return QStringLiteral("back");
}

QString CDlgChildBack::Folder() const
{
    return theApp.GetBackFolder();
}

Image CDlgChildBack::ReadThumbnail(const QString& path)
{
    // The object needs the path first: its thumbnail lies beside the material file.
    CDrawBackObj back;
    back.m_strFilePath = path;
    // Any read result other than Done yields an empty image.
    if (material::ReadMaterialArchive(path, [&back](Archive& ar) { back.SerializeThumbnailFile(ar); }) !=
        material::ReadResult::Done)
        return Image();
    return back.m_imgThumb;
}

void CDlgChildBack::OnItemListDblClk()
{
    const QListWidgetItem* item = FirstSelectedItem();
    CPageObj* page = CurrentPage();
    // Without a selected item or a current page nothing happens; the item's text is taken as a
    // file name inside the background folder.
    if (!item || !page)
        return;
    page->m_backObj.LoadMaterialFile(theApp.GetBackFolder() + item->text());
    PageChanged();
}
