// Template albums of the sample library: for each page size two templates per template category,
// with their catalogue entries, the library pages that complete page counts, and cover templates.
#include "templates.h"

#include <QHash>

#include <algorithm>

#include "app/talvorapp.h"
#include "catalogue.h"
#include "document/albumobj.h"
#include "document/designfile.h"
#include "document/pageobj.h"
#include "librarywriter.h"
#include "objects/canvas.h"
#include "objects/drawfontobj.h"
#include "objects/drawphotoobj.h"
#include "objects/drawsealobj.h"
#include "objects/drawtextobj.h"
#include "objects/materialsize.h"
#include "platform/fspath.h"
#include "platform/image.h"
#include "products.h"

namespace {

constexpr int kInnerPages = 5; // inner pages of one template album
constexpr int kExtraPages = 3; // further library pages of each template
constexpr int kCoverPages = 3; // pages of a cover template

// A canvas without a window: the page writers find the album on it and the thumbnails are drawn
// at the zoom that fits a page into a usual window.
class TemplateCanvas : public CCanvas {
public:
    TemplateCanvas() : m_previous(theApp.m_pView) { theApp.m_pView = this; }
    ~TemplateCanvas() override { theApp.m_pView = m_previous; }
    TemplateCanvas(const TemplateCanvas&) = delete;
    TemplateCanvas& operator=(const TemplateCanvas&) = delete;
    CRect GetClientRect() const override { return CRect(0, 0, 1000, 700); }

private:
    CCanvas* m_previous;
};

// The sample photos recur on every page: each is decoded once.
class SamplePreviews : public CDrawPhotoObj::PreviewSource {
public:
    SamplePreviews() { CDrawPhotoObj::SetThreadPreviewSource(this); }
    ~SamplePreviews() override { CDrawPhotoObj::SetThreadPreviewSource(nullptr); }
    SamplePreviews(const SamplePreviews&) = delete;
    SamplePreviews& operator=(const SamplePreviews&) = delete;

    bool Preview(const QString& path, Image& preview, float& scale) override
    {
        auto it = m_cache.find(path);
        if (it == m_cache.end()) {
            Entry entry;
            Image photo;
            if (photo.Load(fspath::toFs(path))) {
                const int w = photo.Width(), h = photo.Height();
                const QSize size = LongerSideSize(w, h, 800);
                entry.ok = !size.isEmpty() && photo.ConvertTo32Bit() &&
                           photo.SmoothStretch(size.width(), size.height());
                entry.preview = photo;
                entry.scale = static_cast<float>(w) / static_cast<float>(h);
            }
            it = m_cache.insert(path, entry);
        }
        if (!it->ok)
            return false;
        preview = it->preview;
        scale = it->scale;
        return true;
    }

private:
    struct Entry {
        bool ok = false;
        Image preview;
        float scale = 1.0f;
    };
    QHash<QString, Entry> m_cache;
};

// The cover size of the templates of an inner size: the cover of the product of that size, or of
// the product whose inner size has the same height (custom photo books of single pages).
const SampleSize* coverSizeFor(const SampleSize& inner)
{
    for (const SampleProduct& p : SampleProducts()) {
        if (p.sizeTag == inner.tag)
            return FindSampleSize(p.coverSizeTag);
    }
    for (const SampleProduct& p : SampleProducts()) {
        const SampleSize* other = FindSampleSize(p.sizeTag);
        if (other && other->hei == inner.hei && !p.coverSizeTag.isEmpty())
            return FindSampleSize(p.coverSizeTag);
    }
    return nullptr;
}

// Lays out a page, renders it on the canvas and keeps its list thumbnail (and, for the album's
// first page, the album's), then frees its images again.
void fillAndRender(TemplateCanvas& canvas, CPageObj& page, int index)
{
    canvas.m_pPage = &page;
    AddDecorations(page, index);
    AddPhotoFrames(page, index);
    // Titles (text and word-art) over the photos, as templates show them.
    std::stable_partition(page.m_listObjects.begin(), page.m_listObjects.end(), [](const CDrawObj* o) {
        return !o->IsKindOf(RUNTIME_CLASS(CDrawTextObj)) && !o->IsKindOf(RUNTIME_CLASS(CDrawFontObj));
    });
    page.KeepTopObjectsLast();
    // The decorations come with their pictures loaded; the frames' photos and materials are read.
    for (CDrawObj* o : page.m_listObjects) {
        if (o->IsKindOf(RUNTIME_CLASS(CDrawPhotoObj)))
            o->LoadResources();
    }
    canvas.FitPage(1);
    page.RenderAllObjects();
    page.UpdateThumbnail(&canvas);
    page.FreeResources();
    canvas.m_pPage = nullptr;
}

bool addTemplateEntry(LibraryWriter& w, const QString& tag, const QString& category, const QString& sizeTag)
{
    if (!theApp.EnterContentSection(QStringLiteral("template")))
        return w.Fail(QStringLiteral("the catalogue has no template section"));
    XmlDoc& xml = theApp.m_xmlContent;
    xml.AddElem(tag);
    xml.SetAttrib(QStringLiteral("m_leibie"), category);
    xml.SetAttrib(QStringLiteral("sizeinfo"), sizeTag);
    return true;
}

// A cover page of a template is listed under the cover's size, where the template panel looks for
// covers.
void listUnderSize(const QString& pageFile, const QString& sizeTag)
{
    if (!theApp.EnterContentSection(QStringLiteral("page")))
        return;
    XmlDoc& xml = theApp.m_xmlContent;
    if (xml.FindElem(pageFile))
        xml.SetAttrib(QStringLiteral("sizeinfo"), sizeTag);
}

struct TemplatePlan {
    const SampleSize* size;  // the template's page size
    const SampleSize* cover; // its cover size, or null
    QString category;
    int coverPages; // 0 or 1 for ordinary templates; kCoverPages for cover templates
    int innerPages;
    int extraPages;
    int firstIndex; // varies layouts and decorations between templates
};

bool writeTemplate(LibraryWriter& w, TemplateCanvas& canvas, const TemplatePlan& plan)
{
    const QString folder = theApp.GetTemplateFolder() + plan.category;
    if (!w.MakeFolder(folder))
        return false;
    const QString tag = plan.category + QLatin1Char('\\') + theApp.NewGuidName() + QStringLiteral(".lkm");

    CAlbumObj album;
    album.m_filename = tag;
    album.m_strSizeInfoTag = plan.size->tag;
    canvas.m_pAlbum = &album;
    int index = plan.firstIndex;
    QStringList coverFiles;
    const SampleSize* cover = plan.cover ? plan.cover : plan.size;
    for (int i = 0; i < plan.coverPages; ++i) {
        CPageObj* page =
            album.AddTypedPage(QStringLiteral("封面"), cover->wi, cover->hei, QStringLiteral("albumcover"));
        page->m_sizeinfotag = cover->tag;
        page->m_spine_wi = 200;
        fillAndRender(canvas, *page, index++);
        coverFiles << page->m_strPageFile;
    }
    for (int i = 1; i <= plan.innerPages; ++i) {
        CPageObj* page = album.AddTypedPage(QStringLiteral("第%1页").arg(i), plan.size->wi, plan.size->hei,
                                            QStringLiteral("albumpage"));
        fillAndRender(canvas, *page, index++);
    }
    QString error;
    bool ok = SaveTemplateFile(fspath::toFs(theApp.GetTemplateFolder() + tag), album, &error);
    album.DeleteAllPages();
    if (!ok)
        return w.Fail(QStringLiteral("cannot write template ") + tag + QStringLiteral(": ") + error);
    for (const QString& file : coverFiles)
        listUnderSize(file, cover->tag);

    // Library pages of the same template beyond the album's own.
    for (int i = 1; i <= plan.extraPages && ok; ++i) {
        CPageObj* page = album.AddTypedPage(QStringLiteral("库页%1").arg(i), plan.size->wi, plan.size->hei,
                                            QStringLiteral("albumpage"));
        fillAndRender(canvas, *page, index++);
        ok = SavePageLibraryFile(*page, &error);
        album.DeleteAllPages();
        if (!ok)
            w.Fail(QStringLiteral("cannot write a library page of ") + tag + QStringLiteral(": ") + error);
    }
    canvas.m_pAlbum = nullptr;
    return ok && addTemplateEntry(w, tag, plan.category, plan.size->tag);
}

} // namespace

bool WriteTemplates(LibraryWriter& w)
{
    TemplateCanvas canvas;
    SamplePreviews previews;
    int firstIndex = 0;
    for (const SampleSize& size : SampleSizes()) {
        const bool coverSize = size.type == QLatin1String("albumcover");
        for (const QPair<QString, QString>& category : size.categories) {
            if (coverSize) {
                // Covers to change to in the template panel.
                const TemplatePlan plan{&size, &size, category.first, kCoverPages, 0, 0, firstIndex};
                if (!writeTemplate(w, canvas, plan))
                    return false;
                firstIndex += kCoverPages;
                continue;
            }
            const SampleSize* cover = coverSizeFor(size);
            for (int t = 0; t < 2; ++t) {
                const TemplatePlan plan{&size,       cover,       category.first, cover ? 1 : 0,
                                        kInnerPages, kExtraPages, firstIndex};
                if (!writeTemplate(w, canvas, plan))
                    return false;
                firstIndex += 1 + kInnerPages + kExtraPages;
            }
        }
    }
    if (!theApp.SaveContentXml())
        return w.Fail(QStringLiteral("cannot write the catalogue"));
    return true;
}

namespace {

// Places a loaded picture object in a square of `side` at (x, y), keeping its aspect.
void placeIn(CDrawObj& o, int x, int y, int side)
{
    const double scale = o.m_photo_scale > 0.0f ? o.m_photo_scale : 1.0;
    const int w = scale >= 1.0 ? side : static_cast<int>(side * scale);
    const int h = scale >= 1.0 ? static_cast<int>(side / scale) : side;
    o.m_xoffset = o.m_sxoffset = o.m_pxoffset = x;
    o.m_yoffset = o.m_syoffset = o.m_pyoffset = y;
    o.m_wi = o.m_swi = o.m_pwi = w;
    o.m_hei = o.m_shei = o.m_phei = h;
}

} // namespace

int ProductMarkReach(const CPageObj& page)
{
    // A twentieth of the shorter side away from the edges, the pieces are at most a tenth of it
    // high: the seal a tenth square, the word-art an eighth wide and less than half as high.
    const int shorter = std::min(page.m_wi, page.m_hei);
    return shorter / 20 + shorter / 10;
}

void AddProductMark(CPageObj& page)
{
    TemplateCanvas canvas;
    canvas.m_pPage = &page;
    canvas.m_fZoom = 0.5f;
    const int shorter = std::min(page.m_wi, page.m_hei);
    const int margin = shorter / 20;

    // The product's paper (not copied onto template pages: they bring their own background).
    page.m_backObj.LoadMaterialFile(theApp.GetBackFolder() + QStringLiteral("paper.lkk"));

    // A small brand line at the bottom left, the product's word-art at the top left and its seal
    // at the bottom right: these go onto every page of the template.
    auto* text = new CDrawTextObj;
    text->m_font = QStringLiteral("微软雅黑");
    text->m_fontsize = 16;
    text->m_text = QStringLiteral("Quillary 影像");
    text->m_fr = 90;
    text->m_fg = 90;
    text->m_fb = 90;
    page.m_listObjects.append(text);
    text->BuildTextImage();
    text->FitToLayer();
    text->m_xoffset = text->m_sxoffset = text->m_pxoffset = margin;
    text->m_yoffset = text->m_syoffset = text->m_pyoffset = page.m_hei - text->m_hei - margin;

    auto* art = new CDrawFontObj;
    art->LoadMaterialFile(theApp.GetFontFolder() + QStringLiteral("love.lkk"));
    placeIn(*art, margin, margin, shorter / 8);
    page.m_listObjects.append(art);

    auto* seal = new CDrawSealObj;
    seal->LoadMaterialFile(theApp.GetSealFolder() + QStringLiteral("star.lkk"));
    placeIn(*seal, page.m_wi - shorter / 10 - margin, page.m_hei - shorter / 10 - margin, shorter / 10);
    page.m_listObjects.append(seal);

    for (CDrawObj* o : page.m_listObjects)
        o->FreeResources();
    page.m_backObj.FreeResources();
}
