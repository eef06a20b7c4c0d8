/*
 * Turns a new-design request into a result object. Build dispatches on the mode to Run, which
 * moves the photo records into the result and starts decoding previews. Inside one try block, Run
 * then makes the base design (read from the product file or built from the typed sizes), applies
 * the template for album and photo book kinds, and places the photos. Every CBuildError, archive
 * error, allocation failure or other standard exception becomes the result's error. The build
 * canvas, render scope and preview-source scope exist only for that try block.
 */
#include "workflows/designbuilder.h"

#include <QFile>

#include <new>
#include <utility>

#include "app/talvorapp.h"
#include "document/albumobj.h"
#include "document/designfile.h"
#include "document/designobj.h"
#include "document/orgphotoobj.h"
#include "document/pageobj.h"
#include "objects/drawfontobj.h"
#include "objects/drawphotoobj.h"
#include "objects/drawsealobj.h"
#include "objects/drawtextobj.h"
#include "platform/archive.h"
#include "platform/fspath.h"
#include "workflows/applytemplate.h"
#include "workflows/buildcanvas.h"
#include "workflows/foreignalbum.h"
#include "workflows/newdesignresult.h"
#include "workflows/photopreviewcache.h"
#include "workflows/placephotos.h"

namespace {

// These two kinds are the only ones that get a template applied and the only ones allowed a custom
// size.
bool isTemplateKind(const QString& kind)
{
    return kind == QLatin1String("album") || kind == QLatin1String("photobook");
}

// A product used with its own pages (a calendar) brings its decorations as they stand: they are
// the product's as much as those template application copies onto a template's pages, and
// changing a page's template keeps them (a calendar page its month and year).
void markProductDecorations(const QList<CPageObj*>& pages)
{
    // Seal, text and font objects on every page get m_bFromProduct set; all other objects are left
    // unchanged.
    for (CPageObj* page : pages) {
        for (CDrawObj* o : page->m_listObjects) {
            if (o->IsKindOf(RUNTIME_CLASS(CDrawSealObj)) || o->IsKindOf(RUNTIME_CLASS(CDrawTextObj)) ||
                o->IsKindOf(RUNTIME_CLASS(CDrawFontObj)))
                o->m_bFromProduct = 1;
        }
    }
}

// The build's previews serve the photo objects of this thread for the scope's lifetime.
class PreviewSourceScope {
public:
    // Installs the source for the calling thread and resets it in the destructor, so the thread's
    // source is cleared even when the build throws.
    explicit PreviewSourceScope(CDrawPhotoObj::PreviewSource* source)
    {
        CDrawPhotoObj::SetThreadPreviewSource(source);
    }
    ~PreviewSourceScope() { CDrawPhotoObj::SetThreadPreviewSource(nullptr); }
    PreviewSourceScope(const PreviewSourceScope&) = delete;
    PreviewSourceScope& operator=(const PreviewSourceScope&) = delete;
};

} // namespace

// The request is moved in, and the builder owns its photo records until a build takes them.
CDesignBuilder::CDesignBuilder(CNewDesignRequest request) : m_request(std::move(request)) {}

CDesignBuilder::~CDesignBuilder()
{
    // Records of a build that never ran.
    qDeleteAll(m_request.listPortrait);
    qDeleteAll(m_request.listLandscape);
}

std::unique_ptr<CNewDesignResult> CDesignBuilder::Build()
{
    // A mode other than 0 or 2 gives a result that holds the records and an information error but
    // no design.
    if (m_request.nMode == 0)
        return BuildCatalogueDesign();
    if (m_request.nMode == 2)
        return BuildCustomDesign();
    auto result = std::make_unique<CNewDesignResult>();
    // std::exchange empties the request's lists, so the destructor does not delete records the
    // result now holds.
    result->m_listPhotos =
        std::exchange(m_request.listPortrait, {}) + std::exchange(m_request.listLandscape, {});
    result->m_error = CBuildError(QStringLiteral("无法执行指定操作!"), QStringLiteral("Information!"),
                                  prompts::Information);
    return result;
}

std::unique_ptr<CNewDesignResult> CDesignBuilder::BuildCatalogueDesign()
{
    return Run(Base::Product);
}

std::unique_ptr<CNewDesignResult> CDesignBuilder::BuildCustomDesign()
{
    return Run(Base::Custom);
}

std::unique_ptr<CNewDesignResult> CDesignBuilder::Run(Base base)
{
    auto result = std::make_unique<CNewDesignResult>();
    result->m_bMerge = m_request.bMerge;
    // The result owns the records from here on: the album's pool takes them, or they go with it.
    QList<COrgPhotoObj*> portrait = std::exchange(m_request.listPortrait, {});
    QList<COrgPhotoObj*> landscape = std::exchange(m_request.listLandscape, {});
    // Portrait records come first, and previews are requested in this order.
    result->m_listPhotos = portrait + landscape;

    // The photos decode in the background while the design files are read.
    result->m_previews = std::make_shared<CPhotoPreviewCache>();
    QStringList paths;
    for (const COrgPhotoObj* photo : std::as_const(result->m_listPhotos))
        paths << photo->m_strPath;
    // Decoding starts before the try block, so a failed build still leaves the cache in the
    // result.
    result->m_previews->Start(paths);

    try {
        // The canvas is this build's own render target; the render scope and preview scope are
        // undone when the try block ends, on success or on a throw.
        CBuildCanvas canvas(m_request.canvasClient);
        CRenderCanvasScope renderScope(&canvas);
        PreviewSourceScope previewScope(result->m_previews.get());

        if (base == Base::Product)
            ReadProduct(*result);
        else
            MakeCustomBase(*result);
        // A fresh GUID name, which is passed to ApplyTemplate as the build's name.
        result->m_strBuildName = theApp.NewGuidName();

        const QString kind =
            base == Base::Product ? m_request.strDesignKind : result->m_pDesign->m_dsgtypetag;
        if (isTemplateKind(kind)) {
            // The template name comes from the catalogue: it may name a sub-folder, never leave the
            // template folder.
            if (!fspath::isSafeRelative(m_request.strTemplatePath))
                throw CBuildError(QStringLiteral("无法打开模板文件!\n") +
                                  fspath::toFs(theApp.GetTemplateFolder() + m_request.strTemplatePath));
            // ApplyTemplate collects the pages it adds in m_listNewPages; in merge mode these are
            // the only pages that receive photos.
            ApplyTemplate(*result->m_pDesign, theApp.GetTemplateFolder() + m_request.strTemplatePath,
                          m_request.strPageCount, m_request.bMerge, result->m_strBuildName,
                          result->m_listNewPages);
        } else if (!m_request.bMerge) {
            // Non-template products keep their own pages, and outside merge mode their decorations
            // are marked as coming from the product.
            markProductDecorations(result->m_pAlbum->m_listPages);
        }
        // Only a standalone design must have pages; a merge is not checked here.
        if (!m_request.bMerge && result->m_pAlbum->m_listPages.isEmpty())
            throw CBuildError(QStringLiteral("新建的设计中没有页面，无法打开!"));

        // Merging fills only the new pages: the open album's pages keep their photos.
        const QList<CPageObj*> pages =
            m_request.bMerge ? result->m_listNewPages : result->m_pAlbum->m_listPages;
        // In merge mode the canvas gets no album while photos are placed, and the pointer is reset
        // once placing is done.
        canvas.m_pAlbum = m_request.bMerge ? nullptr : result->m_pAlbum;
        PlacePhotos(pages, portrait, landscape, canvas);
        canvas.m_pAlbum = nullptr;
    } catch (const CBuildError& e) {
        result->m_error = e;
    } catch (const ArchiveException& e) {
        result->m_error =
            CBuildError(QStringLiteral("读取文件时出错，无法完成设计!\n") + QString::fromUtf8(e.what()));
    } catch (const std::bad_alloc&) {
        // std::bad_alloc derives from std::exception, so this handler must come before the general
        // one to get its own message.
        result->m_error = CBuildError(QStringLiteral("内存不足，无法完成设计!"));
    } catch (const std::exception& e) {
        result->m_error = CBuildError(QStringLiteral("无法完成设计!\n") + QString::fromUtf8(e.what()));
    }
    return result;
}

void CDesignBuilder::ReadProduct(CNewDesignResult& result)
{
    const QString& name = m_request.strProductName;
    // For example, name "A4book" gives the product folder followed by "A4book.lkks"; the name must
    // be a single path component and the file a regular file.
    const QString path = theApp.GetProductFolder() + name + QStringLiteral(".lkks");
    const QString fs = fspath::toFs(path);
    // The product tag comes from the catalogue and names one file of the product folder.
    if (!fspath::isSafeComponent(name) || !fspath::isRegularFile(fs))
        throw CBuildError(QStringLiteral("无法打开产品文件!\n") + fs);
    if (IsForeignAlbumFile(fs, true))
        throw CBuildError(QStringLiteral("出错，检测到非法模板！"), QStringLiteral("错误！"));

    // Both objects are stored in the result before loading, so a failed load still leaves them
    // there.
    result.m_pDesign = new CDesignObj;
    result.m_pAlbum = new CAlbumObj;
    result.m_pDesign->m_pAlbum = result.m_pAlbum;
    QString error;
    if (!LoadDesignFile(fs, *result.m_pDesign, &error))
        throw CBuildError(QStringLiteral("产品文件已损坏，无法读取!\n") + fs + QLatin1Char('\n') + error);
    // The template category and size tag come from the request, not from the product file.
    result.m_pAlbum->m_strTemplateCategory = m_request.strTemplateCategory;
    result.m_pAlbum->m_strSizeInfoTag = m_request.strSizeInfoTag;
    // Checked after a successful load, so an empty product is refused with its own message.
    if (result.m_pAlbum->m_listPages.isEmpty())
        throw CBuildError(QStringLiteral("产品设计中没有页面，无法新建设计!\n") + fs);
}

void CDesignBuilder::MakeCustomBase(CNewDesignResult& result)
{
    const CNewDesignRequest& r = m_request;
    // Only studio albums and photo books have a custom size.
    if (!isTemplateKind(r.strDesignKind))
        throw CBuildError(QStringLiteral("无法执行指定操作!"), QStringLiteral("Information!"),
                          prompts::Information);

    result.m_pDesign = new CDesignObj;
    result.m_pAlbum = new CAlbumObj;
    CDesignObj& design = *result.m_pDesign;
    CAlbumObj& album = *result.m_pAlbum;
    design.m_pAlbum = &album;
    design.m_dsgtypetag = r.strDesignKind;
    design.m_sizeinfotag = r.strSizeInfoTag;

    // The cover is added first, then one inner page, both named "1". The cover's size tag is
    // looked up from its own size, while the inner page takes the request's tag.
    CPageObj* cover = album.AddPage(QStringLiteral("1"), r.nCoverWidth, r.nCoverHeight);
    cover->m_pagetypetag = QStringLiteral("albumcover");
    cover->m_sizeinfotag = theApp.FindCoverSizeInfoTag(r.nCoverWidth, r.nCoverHeight);
    cover->m_cutline_l = r.nCoverCutL;
    cover->m_cutline_t = r.nCoverCutT;
    cover->m_cutline_r = r.nCoverCutR;
    cover->m_cutline_b = r.nCoverCutB;
    // Only the cover carries the spine width.
    cover->m_spine_wi = r.nSpineWidth;

    CPageObj* inner = album.AddPage(QStringLiteral("1"), r.nInnerWidth, r.nInnerHeight);
    inner->m_pagetypetag = QStringLiteral("albumpage");
    inner->m_sizeinfotag = r.strSizeInfoTag;
    inner->m_cutline_l = r.nInnerCutL;
    inner->m_cutline_t = r.nInnerCutT;
    inner->m_cutline_r = r.nInnerCutR;
    inner->m_cutline_b = r.nInnerCutB;

    album.m_strTemplateCategory = r.strTemplateCategory;
    album.m_strSizeInfoTag = r.strSizeInfoTag;
}
