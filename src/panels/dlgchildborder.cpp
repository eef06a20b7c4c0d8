/*
 * Gives the material list base its section name, its folder and a thumbnail reader for borders. A
 * double click hands the border folder and CDrawPhotoObj::LoadBorderFile to the base's
 * ApplyToSelectedPhotos.
 */
#include "panels/dlgchildborder.h"

#include "app/talvorapp.h"
#include "objects/borderdrawobj.h"
#include "objects/drawphotoobj.h"
#include "objects/materialimages.h"

CDlgChildBorder::CDlgChildBorder(QWidget* parent) : CMaterialListPanel(130, kMaterialGround, parent)
{
    PrepareControls();
    FillCategories();
}

QString CDlgChildBorder::Section() const
{
    return QStringLiteral("border");
}

QString CDlgChildBorder::Folder() const
{
    return theApp.GetBorderFolder();
}

Image CDlgChildBorder::ReadThumbnail(const QString& path)
{
    CBorderDrawObj material;
    // Only the thumbnail block is read; any result other than Done yields an empty image.
    if (material::ReadMaterialArchive(path, [&material](Archive& ar) { material.SerializeThumbnail(ar); }) !=
        material::ReadResult::Done)
        return Image();
    return material.m_imgThumb;
}

void CDlgChildBorder::OnItemListDblClk()
{
    ApplyToSelectedPhotos(theApp.GetBorderFolder(), &CDrawPhotoObj::LoadBorderFile);
}
