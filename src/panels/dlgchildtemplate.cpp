#include "panels/dlgchildtemplate.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QTimer>

#include <algorithm>
#include <mutex>

#include "app/talvorapp.h"
#include "document/albumobj.h"
#include "document/pageobj.h"
#include "editor/canvasowner.h"
#include "editor/waitcursor.h"
#include "objects/canvas.h"
#include "objects/drawphotoobj.h"
#include "objects/drawsealobj.h"
#include "objects/materialimages.h"
#include "panels/pagerescale.h"
#include "platform/archive.h"
#include "platform/fspath.h"
#include "platform/prompts.h"
#include "platform/xmldoc.h"

// The tiles made from library pages, by file, with the file's time and size when it was read.
// Workers add to it; the panel reads it while it lists.
struct CDlgChildTemplate::TileCache {
    struct Entry {
        QDateTime modified;
        qint64 size = -1;
        QImage tile;
    };
    // Enough for the pages of several template categories; beyond it the cache starts again.
    static constexpr int kMaxEntries = 1024;

    std::mutex mutex;
    QHash<QString, Entry> entries;

    QImage Find(const QString& path, const QDateTime& modified, qint64 size)
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto it = entries.constFind(path);
        if (it == entries.constEnd() || it->modified != modified || it->size != size)
            return QImage();
        return it->tile;
    }
    void Add(const QString& path, const QDateTime& modified, qint64 size, const QImage& tile)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (entries.size() >= kMaxEntries)
            entries.clear();
        entries.insert(path, Entry{modified, size, tile});
    }
};

namespace {

// The product's own decorations move to the new page. The builders mark them, but the mark lives
// only in the design they built; a calendar's month, year and month background are known in any
// design by their kind, which the files keep, so an opened calendar keeps them as a new one does.
bool ComesWithTheProduct(const CDrawObj& o)
{
    if (o.m_bFromProduct == 1)
        return true;
    const auto* seal = dynamic_cast<const CDrawSealObj*>(&o);
    return seal && seal->m_typemask >= 1 && seal->m_typemask <= 3;
}

} // namespace

CDlgChildTemplate::CDlgChildTemplate(QWidget* parent)
    : CMaterialListPanel(259, kListColour, parent), m_tileCache(std::make_shared<TileCache>())
{
    // Filled by the canvas's fits, not here.
    PrepareControls();
}

CDlgChildTemplate::~CDlgChildTemplate() = default;

Image CDlgChildTemplate::ReadThumbnail(const QString& path)
{
    CPageObj page;
    if (material::ReadMaterialArchive(path, [&page](Archive& ar) { page.SerializeThumbnail(ar); }) !=
        material::ReadResult::Done)
        return Image();
    return page.m_imgListThumb;
}

void CDlgChildTemplate::RefillCategories()
{
    if (!m_comboCategory)
        return;
    if (theApp.m_pView && theApp.m_pView->IsBusy()) {
        // A worker is changing the open design (and may be reading the catalogue): the refill
        // waits until it has done.
        if (!m_bRefillPending) {
            m_bRefillPending = true;
            QTimer::singleShot(50, this, [this] {
                m_bRefillPending = false;
                RefillCategories();
            });
        }
        return;
    }
    const CPageObj* page = CurrentPage();
    QStringList names;
    XmlDoc& xml = theApp.m_xmlContent;
    if (page && theApp.EnterContentSection(QStringLiteral("leibie_sizeinfo"))) {
        while (xml.FindElem()) {
            if (xml.GetAttrib(QStringLiteral("sizeinfo")) == page->m_sizeinfotag)
                names << xml.GetData();
        }
    }
    {
        const QSignalBlocker block(m_comboCategory);
        m_comboCategory->clear();
        m_comboCategory->addItems(names);
        m_comboCategory->setCurrentIndex(names.isEmpty() ? -1 : 0);
    }
    if (!page) {
        BeginFill();
        return;
    }
    OnCategorySelChange();
}

void CDlgChildTemplate::OnCategorySelChange()
{
    const CPageObj* page = CurrentPage();
    if (!m_comboCategory || !page)
        return;
    const QString name = m_comboCategory->currentText();
    XmlDoc& xml = theApp.m_xmlContent;
    if (theApp.EnterContentSection(QStringLiteral("leibie_sizeinfo"))) {
        while (xml.FindElem()) {
            if (xml.GetAttrib(QStringLiteral("sizeinfo")) == page->m_sizeinfotag && xml.GetData() == name) {
                m_strCategory = xml.GetTagName();
                break;
            }
        }
    }
    FillTemplateList(m_strCategory);
}

const QHash<QString, QStringList>& CDlgChildTemplate::PagesByTemplate()
{
    const QString path = fspath::toFs(theApp.GetContentXmlPath());
    const QFileInfo info(path);
    const bool exists = info.isFile();
    const QDateTime modified = exists ? info.lastModified() : QDateTime();
    const qint64 size = exists ? info.size() : -1;
    if (m_pageIndex.path == path && m_pageIndex.modified == modified && m_pageIndex.size == size)
        return m_pageIndex.pagesByTemplate;

    m_pageIndex = PageIndex{path, modified, size, {}};
    XmlDoc doc;
    if (!exists || !doc.Load(path, xmllimits::kCatalogueBytes))
        return m_pageIndex.pagesByTemplate;
    doc.ResetPos();
    if (doc.FindElem(QStringLiteral("root"))) {
        doc.IntoElem();
        if (doc.FindElem(QStringLiteral("page"))) {
            doc.IntoElem();
            while (doc.FindElem())
                m_pageIndex.pagesByTemplate[doc.GetAttrib(QStringLiteral("template"))].append(
                    doc.GetTagName());
        }
    }
    return m_pageIndex.pagesByTemplate;
}

void CDlgChildTemplate::FillTemplateList(const QString& category)
{
    if (!m_listItems)
        return;
    CWaitCursor wait;
    BeginFill();
    const CPageObj* page = CurrentPage();
    if (!page)
        return;
    const QHash<QString, QStringList>& pagesByTemplate = PagesByTemplate();

    QStringList templates;
    XmlDoc& xml = theApp.m_xmlContent;
    if (theApp.EnterContentSection(QStringLiteral("template"))) {
        while (xml.FindElem()) {
            if (xml.GetAttrib(QStringLiteral("sizeinfo")) == page->m_sizeinfotag &&
                xml.GetAttrib(QStringLiteral("m_leibie")) == category)
                templates << xml.GetTagName();
        }
    }

    const QString folder = theApp.GetPageFolder();
    for (const QString& name : std::as_const(templates)) {
        for (const QString& pageFile : pagesByTemplate.value(name)) {
            // The page's file name comes from the catalogue: one name inside the page folder.
            if (!fspath::isSafeComponent(pageFile))
                continue;
            const QString path = folder + pageFile;
            QFile file;
            if (!fspath::openRegular(file, fspath::toFs(path)))
                continue; // a page that is not there (or no regular file) is not listed
            const QFileInfo info(file);
            const QDateTime modified = info.lastModified();
            const qint64 size = info.size();
            file.close();
            const QImage cached = m_tileCache->Find(path, modified, size);
            if (!cached.isNull()) {
                AppendItem(pageFile, cached);
                continue;
            }
            AppendItem(pageFile, [cache = m_tileCache, path, modified, size] {
                QImage tile = MakePageTile(ReadThumbnail(path));
                cache->Add(path, modified, size, tile);
                return tile;
            });
        }
    }
}

void CDlgChildTemplate::OnItemListDblClk()
{
    if (const QListWidgetItem* item = FirstSelectedItem())
        ReplaceCurrentPage(item->text());
}

void CDlgChildTemplate::ReplaceCurrentPage(const QString& pageFile)
{
    CCanvas* view = theApp.m_pView;
    CPageObj* current = view ? view->m_pPage : nullptr;
    CAlbumObj* album = view ? view->m_pAlbum : nullptr;
    if (!current || !album || !fspath::isSafeComponent(pageFile))
        return;
    const qsizetype place = album->m_listPages.indexOf(current);
    if (place < 0)
        return;
    QFile file;
    if (!fspath::openRegular(file, fspath::toFs(theApp.GetPageFolder() + pageFile)))
        return; // the file has gone since the list was filled
    theApp.m_nSerializeMode = 1;

    // The library page is read whole before anything of the open design changes, and it is refused
    // when it has no size to scale from.
    auto* page = new CPageObj;
    page->m_strPageFile = pageFile;
    bool read = true;
    try {
        Archive ar(&file, Archive::Load);
        page->SerializePageFile(ar);
    } catch (const ArchiveException&) {
        read = false;
    }
    file.close();
    if (!read || page->m_wi <= 0 || page->m_hei <= 0) {
        page->DeleteAllObjects();
        delete page;
        prompts::messageBox(QStringLiteral("无法执行指定操作!"), QStringLiteral("Information!"), prompts::Ok,
                            prompts::Information, this);
        return;
    }

    CWaitCursor wait;
    pagerescale::RescalePageObjects(*page, pagerescale::Factor(current->m_wi, page->m_wi),
                                    pagerescale::Factor(current->m_hei, page->m_hei));
    page->m_wi = current->m_wi;
    page->m_hei = current->m_hei;
    page->m_ptOrigin = current->m_ptOrigin;

    // The spine width and the centre-line flag are not taken: they stay the page defaults.
    page->m_name = current->m_name;
    page->m_pagetypetag = current->m_pagetypetag;
    page->m_sizeinfotag = current->m_sizeinfotag;
    page->m_cutline_b = current->m_cutline_b;
    page->m_cutline_l = current->m_cutline_l;
    page->m_cutline_t = current->m_cutline_t;
    page->m_cutline_r = current->m_cutline_r;

    CCanvasOwner* owner = Owner();
    if (owner)
        owner->ReplacePageInList(current, page);
    album->m_listPages.insert(place, page);
    album->m_listPages.removeAt(place + 1);

    // What the builders copied from the product stays, above the library page's objects.
    for (auto it = current->m_listObjects.begin(); it != current->m_listObjects.end();) {
        if (ComesWithTheProduct(**it)) {
            page->m_listObjects.append(*it);
            it = current->m_listObjects.erase(it);
        } else {
            ++it;
        }
    }
    if (owner) {
        for (CDrawObj* o : std::as_const(current->m_listObjects)) {
            if (auto* photo = dynamic_cast<CDrawPhotoObj*>(o))
                owner->MarkPhotoUsed(photo->photopath, 0);
        }
    }
    current->DeleteAllObjects();
    delete current;

    view->m_pPage = page;
    for (CDrawObj* o : std::as_const(page->m_listObjects))
        o->LoadResources();
    page->m_backObj.LoadResources();
    for (CDrawObj* o : std::as_const(page->m_listObjects))
        o->RenderImage();
    PageChanged();
}
