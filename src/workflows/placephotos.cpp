#include "workflows/placephotos.h"

#include "document/orgphotoobj.h"
#include "document/pageobj.h"
#include "objects/canvas.h"
#include "objects/drawphotoobj.h"

namespace {

// Landscape when width / height (single precision) is at least 1: a square frame is landscape.
bool isLandscapeFrame(const CDrawObj& frame)
{
    if (frame.m_hei == 0)
        return frame.m_wi > 0;
    return static_cast<float>(frame.m_wi) / static_cast<float>(frame.m_hei) >= 1.0f;
}

} // namespace

void PlacePhotos(const QList<CPageObj*>& pages, QList<COrgPhotoObj*>& portrait,
                 QList<COrgPhotoObj*>& landscape, CCanvas& canvas)
{
    // Copies to start the lists over from once both are used up.
    const QList<COrgPhotoObj*> portraitCopy = portrait;
    const QList<COrgPhotoObj*> landscapeCopy = landscape;

    for (CPageObj* page : pages) {
        if (!page->m_bFillPhotos)
            continue;
        canvas.m_pPage = page;
        page->LoadResources();
        canvas.FitPage(1);
        for (CDrawObj* o : page->m_listObjects) {
            if (!o->IsKindOf(RUNTIME_CLASS(CDrawPhotoObj))) {
                o->RenderImage();
                continue;
            }
            const bool wide = isLandscapeFrame(*o);
            QList<COrgPhotoObj*>& own = wide ? landscape : portrait;
            QList<COrgPhotoObj*>& other = wide ? portrait : landscape;
            if (own.isEmpty() && other.isEmpty()) {
                portrait += portraitCopy;
                landscape += landscapeCopy;
            }
            QList<COrgPhotoObj*>* from = !own.isEmpty() ? &own : !other.isEmpty() ? &other : nullptr;
            if (!from) {
                o->RenderImage(); // no photos at all: the frame stays as it was
                continue;
            }
            COrgPhotoObj* record = from->takeFirst();
            // Stores the path and renders; a file that is gone keeps only its path.
            static_cast<CDrawPhotoObj*>(o)->ReplacePhotoFile(record->m_strPath);
            ++record->m_nUseCount;
        }
        page->UpdateThumbnail(&canvas);
        page->FreeResources();
        page->m_bFillPhotos = 0;
        canvas.m_pPage = nullptr;
    }
    portrait.clear();
    landscape.clear();
}
