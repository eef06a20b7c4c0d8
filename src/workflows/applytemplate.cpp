/*
 * Applies a template file to a design's album. The template's pages are read into a private album,
 * rescaled to the design's cover and inner pages, and given the product page's seal, text and art
 * objects. They then either take the place of the base pages in the design album or, when merging,
 * are appended to a caller's list. ApplyTemplate drives TemplateApplication, whose Read must run
 * before Apply; Read throws CBuildError on any file it cannot use, before the design is touched.
 * Inner pages the template lacks are topped up from the library pages that the catalogue lists for
 * the template's category.
 */
#include "workflows/applytemplate.h"

#include <QFile>

#include <algorithm>
#include <utility>

#include "app/talvorapp.h"
#include "document/albumobj.h"
#include "document/designfile.h"
#include "document/designobj.h"
#include "document/pageobj.h"
#include "objects/drawfontobj.h"
#include "objects/drawsealobj.h"
#include "objects/drawtextobj.h"
#include "panels/pagerescale.h"
#include "platform/descriptor.h"
#include "platform/fspath.h"
#include "platform/xmldoc.h"
#include "workflows/builderror.h"
#include "workflows/foreignalbum.h"

namespace {

const QString kAlbumPage = QStringLiteral("albumpage");
const QString kAlbumCover = QStringLiteral("albumcover");

// One child of a catalogue section: its tag and two of its attributes.
struct CatalogueEntry {
    QString tag;
    // Values of the attributes whose names the caller of sectionEntries passes; second stays empty
    // when no second name is given.
    QString first;
    QString second;
};

// The children of root/<section>, read from a copy of the catalogue: the page reader moves the
// catalogue's one position, so no walk may run on it while pages are read.
QList<CatalogueEntry> sectionEntries(const QString& section, const QString& first, const QString& second)
{
    QList<CatalogueEntry> entries;
    // A missing root or section returns an empty list, which the lookups below then treat as no
    // match.
    XmlDoc xml(theApp.m_xmlContent);
    xml.ResetPos();
    if (!xml.FindElem(QStringLiteral("root")))
        return entries;
    xml.IntoElem();
    if (!xml.FindElem(section))
        return entries;
    xml.IntoElem();
    while (xml.FindElem())
        entries.append(
            {xml.GetTagName(), xml.GetAttrib(first), second.isEmpty() ? QString() : xml.GetAttrib(second)});
    return entries;
}

// The first entry of that tag; an empty tag matches the first entry, as the catalogue's find does.
const CatalogueEntry* findEntry(const QList<CatalogueEntry>& entries, const QString& tag)
{
    for (const CatalogueEntry& e : entries) {
        // Returns a pointer into entries, valid only while that list lives.
        if (tag.isEmpty() || e.tag == tag)
            return &e;
    }
    return nullptr;
}

// The template album of one build; its pages are moved out one by one, what stays is freed.
struct TemplateAlbum {
    CAlbumObj album;
    // Pages moved out of m_listPages are no longer reached here, so this frees only what is left,
    // also when a CBuildError unwinds a build halfway.
    ~TemplateAlbum() { album.DeleteAllPages(); }
};

void deletePage(CPageObj* page)
{
    // The page's objects are freed before the page itself.
    page->DeleteAllObjects();
    delete page;
}

// A library page's file-system path.
QString pageFileText(const QString& name)
{
    return fspath::toFs(theApp.GetPageFolder() + name);
}

void requireSize(const CPageObj& page, const QString& file)
{
    if (page.m_wi <= 0 || page.m_hei <= 0)
        throw CBuildError(QStringLiteral("模板页面的尺寸无效，无法应用模板!\n") + fspath::toFs(file));
}

// The inner pages still missing for the count: album n - counter; photobook by its size type.
int missingPages(const QString& kind, int n, const QString& sizeType, int counter)
{
    // Examples with n 20: album with counter 12 gives 8; photobook double targets 20 / 2 - 1 = 9,
    // so counter 5 gives 4; single targets 19. Integer division makes n 21 double also 9. Any
    // other kind or size type needs nothing more; the targets match PageLimit's.
    if (kind == QLatin1String("album"))
        return counter < n ? n - counter : 0;
    if (kind == QLatin1String("photobook")) {
        if (sizeType == QLatin1String("double"))
            return counter < n / 2 - 1 ? (n / 2 - 1) - counter : 0;
        if (sizeType == QLatin1String("single"))
            return counter < n - 1 ? (n - 1) - counter : 0;
    }
    return 0;
}

class TemplateApplication {
public:
    // m_limit is computed from m_kind, m_n and m_sizeType in the initializer list, which works
    // only because those members are declared before m_limit; reordering the member declarations
    // would read them uninitialised.
    TemplateApplication(CDesignObj& base, bool merge, const QString& buildName, QList<CPageObj*>& target,
                        int pageCount)
        : m_album(*base.m_pAlbum), m_merge(merge), m_buildName(buildName), m_target(target), m_n(pageCount),
          m_kind(base.m_dsgtypetag), m_sizeType(CatalogueSizeType(base.m_sizeinfotag)),
          m_limit(PageLimit(m_kind, m_n, m_sizeType))
    {
    }

    void Read(const QString& templateFile)
    {
        // The probe only checks that the path opens as a regular file before the foreign-album
        // test and the loader see it, and is closed at once.
        const QString fs = fspath::toFs(templateFile);
        QFile probe;
        if (!fspath::openRegular(probe, fs))
            throw CBuildError(QStringLiteral("无法打开模板文件!\n") + fs);
        probe.close();
        if (IsForeignAlbumFile(fs, false))
            throw CBuildError(QStringLiteral("出错，检测到非法模板！"), QStringLiteral("错误！"));
        QString error;
        if (!LoadTemplateFile(fs, m_template.album, &error))
            throw CBuildError(QStringLiteral("模板文件已损坏，无法读取!\n") + fs + QLatin1Char('\n') + error);
        // An empty template, or any page with non-positive width or height, stops the build here,
        // so FitTemplatePage's size check holds for every page read from the template.
        if (m_template.album.m_listPages.isEmpty())
            throw CBuildError(QStringLiteral("模板中没有页面，无法应用模板!\n") + fs);
        for (const CPageObj* page : m_template.album.m_listPages)
            requireSize(*page, fs);
    }

    void Apply()
    {
        // Iterates a copy because ApplyCover and ApplyInner insert and remove entries of
        // m_album.m_listPages while the loop runs; pages of any other type are left as they are.
        const QList<CPageObj*> basePages = m_album.m_listPages;
        for (CPageObj* page : basePages) {
            if (page->m_pagetypetag == kAlbumCover)
                ApplyCover(page);
            else if (page->m_pagetypetag == kAlbumPage)
                ApplyInner(page);
        }
    }

private:
    void ApplyCover(CPageObj* p)
    {
        // Takes the template's first cover; erasing it from the template list hands ownership
        // over, so TemplateAlbum will not free it.
        QList<CPageObj*>& pages = m_template.album.m_listPages;
        const auto it = std::find_if(pages.begin(), pages.end(),
                                     [](const CPageObj* t) { return t->m_pagetypetag == kAlbumCover; });
        if (it == pages.end())
            return; // the base cover stays
        CPageObj* t = *it;
        FitTemplatePage(*t, *p, QStringLiteral("F"));
        pages.erase(it);
        // When merging, the base cover stays in the album and the fitted copy, renamed to F_
        // followed by the build name, goes to the target list.
        if (m_merge) {
            t->m_name = QStringLiteral("F_") + m_buildName;
            m_target.append(t);
            return;
        }
        // Inserting at p's index pushes p one place on, so removeOne then drops p and the template
        // cover takes its exact position.
        const qsizetype at = m_album.m_listPages.indexOf(p);
        m_album.m_listPages.insert(at, t);
        m_album.m_listPages.removeOne(p);
        deletePage(p);
    }

    void ApplyInner(CPageObj* p)
    {
        int counter = 0;
        // Template inner pages are fitted to p and named 1, 2, 3 in template order, at most
        // m_limit of them; pages past the limit keep their size and name.
        for (CPageObj* t : QList<CPageObj*>(m_template.album.m_listPages)) {
            if (t->m_pagetypetag != kAlbumPage)
                continue;
            FitTemplatePage(*t, *p, QString::number(counter + 1));
            ++counter;
            if (counter >= m_limit)
                break;
        }
        // Pass A runs first; pass B only if pages are still missing, continuing the same counter.
        if (missingPages(m_kind, m_n, m_sizeType, counter) > 0) {
            Complete(*p, counter, true);
            if (missingPages(m_kind, m_n, m_sizeType, counter) > 0)
                Complete(*p, counter, false);
        }

        // The base inner page is not kept: it is removed and freed, and the template pages are
        // appended at the album's end.
        m_album.m_listPages.removeOne(p);
        deletePage(p);

        // Every page still in the template album moves, whatever its type, up to the limit.
        int moved = 0;
        QList<CPageObj*>& pages = m_template.album.m_listPages;
        // Pages that Complete added, blank ones included, and covers ApplyCover did not take move
        // as well; with merge a page named 3 becomes 3_ followed by the build name. Pages left
        // once m_limit have moved stay behind and are freed by TemplateAlbum.
        while (!pages.isEmpty()) {
            CPageObj* t = pages.takeFirst();
            if (m_merge) {
                t->m_name += QLatin1Char('_') + m_buildName;
                m_target.append(t);
            } else {
                m_album.m_listPages.append(t);
            }
            ++moved;
            if (moved >= m_limit)
                break;
        }
    }

    // One completion pass: pass A takes the library pages of the templates after the chosen one in
    // its category, pass B those of every template of the category.
    void Complete(const CPageObj& p, int& counter, bool laterOnly)
    {
        // The category comes from the last template page's file: its page entry names the
        // template, whose m_leibie attribute names the category. A file missing from the page list
        // gives an empty template name, which then matches the first template and takes its
        // category.
        CAlbumObj& album = m_template.album;
        if (album.m_listPages.isEmpty())
            return; // no page tells the category
        const QList<CatalogueEntry> templates =
            sectionEntries(QStringLiteral("template"), QStringLiteral("m_leibie"), {});
        const QList<CatalogueEntry> pages =
            sectionEntries(QStringLiteral("page"), QStringLiteral("template"), QStringLiteral("m_pagetype"));

        QString templateName;
        if (const CatalogueEntry* e = findEntry(pages, album.m_listPages.last()->m_strPageFile))
            templateName = e->first;
        QString category;
        if (const CatalogueEntry* e = findEntry(templates, templateName))
            category = e->first;

        bool stop = false;
        bool found = false;
        // Example with templates T1, T2, T3 in the category and T2 chosen: pass A skips T1 and T2
        // itself and reads T3's inner pages; pass B reads those of all three. found turns true on
        // the chosen template, and continue skips that one too.
        for (const CatalogueEntry& tpl : templates) {
            if (stop)
                break;
            if (tpl.first != category)
                continue;
            if (laterOnly && !found) {
                found = tpl.tag == templateName;
                continue;
            }
            for (const CatalogueEntry& entry : pages) {
                if (stop)
                    break;
                if (entry.second != kAlbumPage || entry.first != tpl.tag)
                    continue;
                // Added to the template album with p's size, so a page whose file is skipped stays
                // as a blank page named aa and later moves with the others.
                CPageObj* page = album.AddTypedPage(QStringLiteral("aa"), p.m_wi, p.m_hei, kAlbumPage);
                page->m_strPageFile = entry.tag;
                // A page file that does not open stays as a blank page and is not counted.
                if (!fspath::isSafeComponent(entry.tag) || !fspath::isRegularFile(pageFileText(entry.tag)))
                    continue;
                QString error;
                // A page file that exists but fails to load aborts the whole build, unlike a
                // missing one.
                if (!LoadPageLibraryFile(*page, &error))
                    throw CBuildError(QStringLiteral("模板页面文件已损坏，无法读取!\n") +
                                      pageFileText(entry.tag) + QLatin1Char('\n') + error);
                requireSize(*page, pageFileText(entry.tag));
                // counter is ApplyInner's own, so numbering continues after the template's pages;
                // reaching m_limit stops both loops.
                ++counter;
                FitTemplatePage(*page, p, QString::number(counter));
                if (counter >= m_limit)
                    stop = true;
            }
        }
    }

    CAlbumObj& m_album;
    bool m_merge;
    QString m_buildName;
    QList<CPageObj*>& m_target;
    int m_n;
    QString m_kind;
    QString m_sizeType;
    int m_limit;
    TemplateAlbum m_template;
};

} // namespace

int PageLimit(const QString& designKind, int pageCount, const QString& sizeType)
{
    // Album gives the count itself; photobook gives 9 double or 19 single pages for 20; any other
    // kind or size type gets kNoPageLimit.
    if (designKind == QLatin1String("album"))
        return pageCount;
    if (designKind == QLatin1String("photobook")) {
        if (sizeType == QLatin1String("double"))
            return pageCount / 2 - 1;
        if (sizeType == QLatin1String("single"))
            return pageCount - 1;
    }
    return kNoPageLimit;
}

QString CatalogueSizeType(const QString& sizeInfoTag)
{
    // Looks the size tag up in the catalogue's sizeinfo section; an unknown tag or a missing
    // section falls back to double, and an empty tag matches the first entry.
    const QList<CatalogueEntry> sizes =
        sectionEntries(QStringLiteral("sizeinfo"), QStringLiteral("m_type"), {});
    const CatalogueEntry* e = findEntry(sizes, sizeInfoTag);
    return e ? e->first : QStringLiteral("double");
}

int PageCountValue(const QString& text)
{
    return DescriptorReader::ToInt(text);
}

bool FitTemplatePage(CPageObj& t, const CPageObj& p, const QString& name)
{
    // A template page without a positive size is left untouched and reported with false.
    if (t.m_wi <= 0 || t.m_hei <= 0)
        return false;
    // Existing objects are rescaled by pagerescale::Factor of the product and template widths and
    // heights before the product objects are appended, so the copies, already at the product's
    // size, are not scaled again.
    pagerescale::RescalePageObjects(t, pagerescale::Factor(p.m_wi, t.m_wi),
                                    pagerescale::Factor(p.m_hei, t.m_hei));
    t.m_wi = p.m_wi;
    t.m_hei = p.m_hei;
    t.m_name = name;
    t.m_cutline_l = p.m_cutline_l;
    t.m_cutline_t = p.m_cutline_t;
    t.m_cutline_r = p.m_cutline_r;
    t.m_cutline_b = p.m_cutline_b;
    t.m_spine_wi = p.m_spine_wi;
    t.m_showcenterline = p.m_showcenterline;

    // The product's decorations, on top and where the product has them.
    for (const CDrawObj* o : p.m_listObjects) {
        CDrawObj* copy = nullptr;
        if (o->IsKindOf(RUNTIME_CLASS(CDrawSealObj))) {
            auto* seal = new CDrawSealObj;
            static_cast<const CDrawSealObj*>(o)->CopyTo(*seal);
            copy = seal;
        } else if (o->IsKindOf(RUNTIME_CLASS(CDrawTextObj))) {
            auto* text = new CDrawTextObj;
            static_cast<const CDrawTextObj*>(o)->CopyTo(*text);
            copy = text;
        } else if (o->IsKindOf(RUNTIME_CLASS(CDrawFontObj))) {
            auto* art = new CDrawFontObj;
            static_cast<const CDrawFontObj*>(o)->CopyTo(*art);
            copy = art;
        }
        if (!copy)
            continue;
        copy->m_bFromProduct = 1;
        t.m_listObjects.append(copy);
    }
    return true;
}

void ApplyTemplate(CDesignObj& base, const QString& templateFile, const QString& pageCount, bool merge,
                   const QString& buildName, QList<CPageObj*>& mergeTarget)
{
    // Without an album nothing happens. Read runs before the empty-album check, so a bad template
    // file is reported even when the album has no pages.
    if (!base.m_pAlbum)
        return;
    TemplateApplication application(base, merge, buildName, mergeTarget, PageCountValue(pageCount));
    application.Read(templateFile);
    if (base.m_pAlbum->m_listPages.isEmpty())
        return;
    application.Apply();
}
