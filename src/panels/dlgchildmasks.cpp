/*
 * Mask list panel on the shared material list base. It supplies the mask catalogue section and
 * folder, and reads a mask file's thumbnail block, giving an empty image unless the archive read
 * ends Done. On double click it passes the mask folder and the photo object's mask loader to the
 * base.
 */
#include "panels/dlgchildmasks.h"

#include "app/talvorapp.h"
#include "objects/drawmaskobj.h"
#include "objects/drawphotoobj.h"
#include "objects/materialimages.h"

CDlgChildMasks::CDlgChildMasks(QWidget* parent) : CMaterialListPanel(129, kMaterialGround, parent)
{
    PrepareControls();
    FillCategories();
}

QString CDlgChildMasks::Section() const
{
    return QStringLiteral("mask");
}

QString CDlgChildMasks::Folder() const
{
    return theApp.GetMaskFolder();
}

Image CDlgChildMasks::ReadThumbnail(const QString& path)
{
    CDrawMaskObj material;
    if (material::ReadMaterialArchive(path, [&material](Archive& ar) { material.SerializeThumbnail(ar); }) !=
        material::ReadResult::Done)
        return Image();
    return material.m_imgThumb;
}

void CDlgChildMasks::OnItemListDblClk()
{
    ApplyToSelectedPhotos(theApp.GetMaskFolder(), &CDrawPhotoObj::LoadMaskFile);
}
