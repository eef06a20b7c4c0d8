#include "panels/dlgchildfont.h"

#include <QListWidgetItem>

#include "app/talvorapp.h"
#include "document/pageobj.h"
#include "editor/waitcursor.h"
#include "objects/drawfontobj.h"
#include "objects/materialimages.h"

CDlgChildFont::CDlgChildFont(QWidget* parent) : CMaterialListPanel(224, kMaterialGround, parent)
{
    PrepareControls();
    FillCategories();
}

QString CDlgChildFont::Section() const
{
    return QStringLiteral("tseal");
}

QString CDlgChildFont::Folder() const
{
    return theApp.GetFontFolder();
}

Image CDlgChildFont::ReadThumbnail(const QString& path)
{
    CDrawFontObj art;
    art.m_strFilePath = path;
    if (material::ReadMaterialArchive(path, [&art](Archive& ar) { art.SerializeThumbnailFile(ar); }) !=
        material::ReadResult::Done)
        return Image();
    return art.m_imgThumb;
}

void CDlgChildFont::OnItemListDblClk()
{
    CWaitCursor wait;
    const QListWidgetItem* item = FirstSelectedItem();
    CPageObj* page = CurrentPage();
    if (!item || !page)
        return;
    const QString path = theApp.GetFontFolder() + item->text();
    // The object is on the page and selected before its material places it; the top-locked
    // objects go behind it once it has its size and picture.
    auto* art = new CDrawFontObj;
    page->m_listObjects.append(art);
    page->SelectObject(art);
    art->LoadMaterialFile(path);
    page->KeepTopObjectsLast();
    PageChanged();
}
