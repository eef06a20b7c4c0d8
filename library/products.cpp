/*
 * Builds the sample products and page-library pages as albums in memory, fills their pages with
 * decorations, calendar parts and photo frames, draws their thumbnails and saves them with the
 * program's design and page-library writers. Drawing needs an open view, so RenderThumbnails and
 * WriteLibraryPages point theApp's view at a GeneratorCanvas that has no window and restore the
 * previous view afterwards. Each album is emptied with DeleteAll after it is saved, and every
 * failure is reported through LibraryWriter::Fail, which also ends the run.
 */
#include "products.h"

#include <algorithm>

#include "app/talvorapp.h"
#include "catalogue.h"
#include "document/albumobj.h"
#include "document/designfile.h"
#include "document/designobj.h"
#include "document/pageobj.h"
#include "librarywriter.h"
#include "objects/canvas.h"
#include "platform/fspath.h"
#include "templates.h"

namespace {

// A canvas without a window, so that the writers find an open album.
class GeneratorCanvas : public CCanvas {};

// A product's own page (a calendar's carries its month and year) or a library page.
void fillPage(CPageObj& page, int index, bool productPage)
{
    // A product's calendar page takes its month and year instead of decorations; library pages
    // always take decorations, even at the calendar's size.
    if (productPage && IsCalendarPage(page))
        AddCalendarParts(page, index);
    else
        AddDecorations(page, index);
    // Frames are added after the decorations, because the free area they may use is measured from
    // the objects already on the page.
    AddPhotoFrames(page, index);
    page.KeepTopObjectsLast();
}

} // namespace

void RenderThumbnails(CAlbumObj& album)
{
    GeneratorCanvas canvas;
    canvas.m_pAlbum = &album;
    CCanvas* previousView = theApp.m_pView;
    const float previousZoom = theApp.m_fZoom;
    theApp.m_pView = &canvas;
    for (CPageObj* page : album.m_listPages) {
        // Drawn at the zoom that gives the album's cover picture its 200 pixels; the page's list
        // thumbnail is made from that.
        const int longer = std::max(page->m_wi, page->m_hei);
        // A page with no size is skipped, which also keeps the zoom's division away from zero.
        if (longer <= 0)
            continue;
        // Page and application zoom are set together; a page 3000 units on its longer side is
        // drawn at 200 / 3000 ≈ 0.067.
        canvas.m_fZoom = theApp.m_fZoom = 200.0f / static_cast<float>(longer);
        canvas.m_pPage = page;
        // Resources are loaded before each page is drawn and freed right after it.
        page->LoadResources();
        page->RenderAllObjects();
        page->UpdateThumbnail(&canvas);
        page->FreeResources();
    }
    theApp.m_pView = previousView;
    theApp.m_fZoom = previousZoom;
}

bool WriteProducts(LibraryWriter& w)
{
    for (const SampleProduct& product : SampleProducts()) {
        const SampleSize* inner = FindSampleSize(product.sizeTag);
        // A product whose size tag is not found stops the whole run, and later products are not
        // written.
        if (!inner)
            return w.Fail(QStringLiteral("product without a size: ") + product.tag);
        CDesignObj design;
        CAlbumObj album;
        design.m_pAlbum = &album;
        design.m_name = product.name;
        design.m_dsgtypetag = product.kind;
        design.m_sizeinfotag = product.sizeTag;
        album.m_strSizeInfoTag = product.sizeTag;

        // Albums and photo books are a base design for the templates: one cover and one inner page
        // that give the sizes and carry the product's mark (its frames are not taken over).
        const bool templated =
            product.kind == QLatin1String("album") || product.kind == QLatin1String("photobook");
        int index = 0;
        // A cover is added only when the cover size tag is found; otherwise the inner pages start
        // at index 0.
        if (const SampleSize* cover = FindSampleSize(product.coverSizeTag)) {
            CPageObj* page = album.AddTypedPage(QStringLiteral("封面"), cover->wi, cover->hei,
                                                QStringLiteral("albumcover"));
            page->m_sizeinfotag = cover->tag;
            page->m_spine_wi = 200;
            page->m_cutline_l = page->m_cutline_t = page->m_cutline_r = page->m_cutline_b = 30;
            if (templated) {
                AddPhotoFrames(*page, index++);
                AddProductMark(*page);
            } else {
                fillPage(*page, index++, true);
            }
        }
        // Calendars get 12 inner pages, albums and photo books 1, other products 4. index runs on
        // from the cover, so consecutive pages pick different layouts and calendar months.
        const int innerPages = product.kind == QLatin1String("calendar") ? 12 : templated ? 1 : 4;
        for (int i = 1; i <= innerPages; ++i) {
            CPageObj* page = album.AddPage(QStringLiteral("第%1页").arg(i), inner->wi, inner->hei);
            if (inner->type == QLatin1String("single"))
                page->m_pagetypetag = QStringLiteral("normal");
            if (templated) {
                page->m_cutline_l = page->m_cutline_t = page->m_cutline_r = page->m_cutline_b = 30;
                AddPhotoFrames(*page, index++);
                AddProductMark(*page);
            } else {
                fillPage(*page, index++, true);
            }
        }
        // Thumbnails are drawn before saving, so the design file carries them.
        RenderThumbnails(album);
        QString error;
        const QString path = fspath::toFs(theApp.GetProductFolder() + product.tag + QStringLiteral(".lkks"));
        const bool ok = SaveDesignFile(path, design, &error);
        // The pages are deleted before the result is checked, so they are released on failure too.
        album.DeleteAll();
        if (!ok)
            return w.Fail(QStringLiteral("cannot write product ") + path + QStringLiteral(": ") + error);
    }
    return true;
}

bool WriteLibraryPages(LibraryWriter& w)
{
    GeneratorCanvas canvas;
    CCanvas* previous = theApp.m_pView;
    theApp.m_pView = &canvas;
    // The serialize mode is set to 1 here and is not restored.
    theApp.m_nSerializeMode = 1;
    bool ok = true;
    for (const SampleSize& size : SampleSizes()) {
        CAlbumObj album;
        album.m_strSizeInfoTag = size.tag;
        canvas.m_pAlbum = &album;
        // Two pages per size; after a failure no more pages are written for any size, and false is
        // returned.
        for (int i = 0; i < 2 && ok; ++i) {
            CPageObj* page = album.AddPage(QStringLiteral("库页%1").arg(i + 1), size.wi, size.hei);
            page->m_pagetypetag = size.type == QLatin1String("albumcover") ? QStringLiteral("albumcover")
                                                                          : QStringLiteral("albumpage");
            // Indexes 7 and 8 offset library pages from product pages: with 5 layouts they pick
            // layouts 2 and 3, and at the calendar's size 7 % 2 = 1 and 8 % 2 = 0 pick both beside
            // layouts.
            fillPage(*page, i + 7, false);
            // RenderThumbnails draws every page of the album, so on the second pass the first page
            // is drawn again; it restores this GeneratorCanvas as the view when it returns.
            RenderThumbnails(album);
            QString error;
            ok = SavePageLibraryFile(*page, &error);
            if (!ok)
                w.Fail(QStringLiteral("cannot write library page: ") + error);
        }
        album.DeleteAll();
        // The canvas is cleared because the album goes out of scope at the end of this iteration.
        canvas.m_pAlbum = nullptr;
    }
    theApp.m_pView = previous;
    return ok;
}
