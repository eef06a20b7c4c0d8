/*
 * Drives the template step of the new-design wizard. FillCategoryList resolves the size tag from
 * the wizard's mode, lists the matching categories after kAll, and calls OnSelchangeCategory. That
 * handler gathers template names from the catalogue and hands them to the tile loader, whose
 * second callback turns each readable tile into a template item. Selecting an item runs
 * OnClickTemplate, which records the name and category id and lists that template's pages.
 * m_bFilling silences the selection handler while the lists are cleared, and the loader is stopped
 * before every refill and in the destructor.
 */
#include "workflows/childdlgnewdsgleibie.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>

#include "app/talvorapp.h"
#include "document/albumobj.h"
#include "document/designfile.h"
#include "document/pageobj.h"
#include "editor/waitcursor.h"
#include "platform/fspath.h"
#include "platform/prompts.h"
#include "platform/threadpool.h"
#include "res/dialogresource.h"
#include "workflows/dlgnewdsgbase.h"
#include "workflows/wizardtiles.h"

const QString CChildDlgNewDsgLeibie::kAll = QStringLiteral("全部");

namespace {

// Works on a copy of the list's palette, setting the background from an ARGB value and the text to
// a fixed light grey, then installs the copy.
void setListColours(QListWidget* list, QRgb ground)
{
    QPalette pal = list->palette();
    pal.setColor(QPalette::Base, QColor::fromRgb(ground));
    pal.setColor(QPalette::Text, QColor(0xdc, 0xdc, 0xdc));
    list->setPalette(pal);
}

// The tile becomes the item's icon; the list the item is added to takes ownership of it.
QListWidgetItem* tileItem(const QImage& tile, const QString& text)
{
    return new QListWidgetItem(QIcon(QPixmap::fromImage(tile)), text);
}

// The worker count follows the pool size but stays between 1 and 4: a pool of 8 gives 4, and a
// reported 0 still gives 1.
int loaderThreads()
{
    return std::clamp(threads::PoolSize(), 1, 4);
}

} // namespace

CChildDlgNewDsgLeibie::CChildDlgNewDsgLeibie(QWidget* parent)
    : CPageBase(246, parent), m_listCategory(this), m_loader(loaderThreads(), this)
{
    // The category list is attached to control 1269 of the template, while the two thumbnail lists
    // are the template's own controls fetched by id; the assert catches a template without them.
    m_listCategory.SubclassDlgItem(1269, m_pTemplate);
    m_listTemplates = qobject_cast<QListWidget*>(GetDlgItem(1268));
    m_listInnerPages = qobject_cast<QListWidget*>(GetDlgItem(1335));
    Q_ASSERT(m_listTemplates && m_listInnerPages);
    connect(&m_listCategory, &CListBoxCustomPainted::selchange, this,
            &CChildDlgNewDsgLeibie::OnSelchangeCategory);
    // Mouse and keyboard alike: the selected template is the chosen one.
    connect(m_listTemplates, &QListWidget::itemSelectionChanged, this,
            &CChildDlgNewDsgLeibie::OnClickTemplate);
    // Passes the loader's finished signal on as thumbnailsLoaded, for callers that wait for the
    // last thumbnail.
    connect(&m_loader, &CTileLoader::finished, this, &CChildDlgNewDsgLeibie::thumbnailsLoaded);
}

CChildDlgNewDsgLeibie::~CChildDlgNewDsgLeibie()
{
    // The loader is stopped before the category list is emptied and before any member is
    // destroyed.
    m_loader.Stop();
    m_listCategory.ResetContent();
}

void CChildDlgNewDsgLeibie::OnInitDialog()
{
    for (QListWidget* list : {m_listTemplates, m_listInnerPages}) {
        // Both lists show square icons kTemplateTile pixels wide, with the same grid and elision
        // settings.
        list->setIconSize(QSize(wizardtiles::kTemplateTile, wizardtiles::kTemplateTile));
        // One cell per tile with its name below, long names elided in the middle.
        list->setGridSize(QSize(wizardtiles::kTemplateTile + 12, wizardtiles::kTemplateTile + 28));
        list->setTextElideMode(Qt::ElideMiddle);
        list->setWordWrap(false);
    }
    // The page list is drawn a shade lighter than the template list.
    setListColours(m_listTemplates, 0xFF747474);
    setListColours(m_listInnerPages, 0xFF787878);
    m_iconCategory = res::icon(231).pixmap(32, 32);
}

void CChildDlgNewDsgLeibie::FillCategoryList()
{
    // Control 1122 is optional; if it is missing or not a label, no hint is shown.
    if (auto* hint = qobject_cast<QLabel*>(GetDlgItem(1122)))
        hint->setText(QStringLiteral("请在上边列表中点击选择您需要模板分类和模板，然后点击【下一步】按钮!"));
    m_listCategory.ResetContent();

    // Mode 0 (catalogue product) takes the product's size tag, and mode 2 (custom size) looks the
    // tag up from the inner page size, design kind and size type. With any other mode, or with no
    // wizard, the tag from the previous visit stays.
    if (m_pWizard) {
        if (m_pWizard->m_nMode == 0)
            m_strSizeInfoTag = m_pWizard->m_strProductSizeTag;
        else if (m_pWizard->m_nMode == 2)
            m_strSizeInfoTag = theApp.FindSizeInfoTag(m_pWizard->m_nInnerWidth, m_pWizard->m_nInnerHeight,
                                                      m_pWizard->m_strDesignKind, m_pWizard->m_strSizeType);
    }

    // Reads the size's page type from the sizeinfo section; if the tag is empty or not found,
    // m_strSizeType keeps its former value.
    XmlDoc& xml = theApp.m_xmlContent;
    // An empty name would match any element.
    if (!m_strSizeInfoTag.isEmpty() && theApp.EnterContentSection(QStringLiteral("sizeinfo")) &&
        xml.FindElem(m_strSizeInfoTag))
        m_strSizeType = xml.GetAttrib(QStringLiteral("m_type"));

    // kAll is always added first, so index 0 exists and SetCurSel(0) below always selects it.
    m_listCategory.AddItem(m_iconCategory, kAll, TemplateId());
    if (theApp.EnterContentSection(QStringLiteral("leibie_sizeinfo"))) {
        // Each leibie_sizeinfo element whose sizeinfo attribute equals the tag adds its text as a
        // category, so two elements with the same text give two entries.
        while (xml.FindElem()) {
            if (xml.GetAttrib(QStringLiteral("sizeinfo")) == m_strSizeInfoTag)
                m_listCategory.AddItem(m_iconCategory, xml.GetData(), TemplateId());
        }
    }
    m_listCategory.SetCurSel(0);
    // Fills the template list for the kAll entry that was just selected.
    OnSelchangeCategory();
}

void CChildDlgNewDsgLeibie::OnSelchangeCategory()
{
    // The previous run is stopped and its names dropped before the lists are cleared, so
    // RequestedTemplateCount reads 0 until the new run starts.
    m_loader.Stop();
    m_requested.clear();
    {
        // Clearing a list with a selected item fires itemSelectionChanged and so OnClickTemplate;
        // the flag makes that handler return at once.
        m_bFilling = true;
        m_listTemplates->clear();
        m_listInnerPages->clear();
        m_bFilling = false;
    }
    // No template counts as chosen until the user selects one in the new list.
    m_strTemplatePath.clear();

    const int index = m_listCategory.GetCurSel();
    // With no selection the lists stay empty and m_strCategoryName keeps its previous value.
    if (index < 0)
        return;
    m_strCategoryName = m_listCategory.GetText(index);

    XmlDoc& xml = theApp.m_xmlContent;
    QStringList names;
    // A named category is first mapped to its id, which is the tag of the first leibie_sizeinfo
    // element with that text and this size. If none matches, m_strTemplateCategory keeps its
    // previous id. Templates whose m_leibie equals the id are then listed.
    if (m_strCategoryName != kAll) {
        if (theApp.EnterContentSection(QStringLiteral("leibie_sizeinfo"))) {
            while (xml.FindElem()) {
                if (xml.GetData() == m_strCategoryName &&
                    xml.GetAttrib(QStringLiteral("sizeinfo")) == m_strSizeInfoTag) {
                    m_strTemplateCategory = xml.GetTagName();
                    break;
                }
            }
        }
        if (theApp.EnterContentSection(QStringLiteral("template"))) {
            while (xml.FindElem()) {
                if (xml.GetAttrib(QStringLiteral("m_leibie")) == m_strTemplateCategory)
                    names << xml.GetTagName();
            }
        }
    } else if (theApp.EnterContentSection(QStringLiteral("template"))) {
        // Under kAll, every template of the size is listed, whatever its category.
        while (xml.FindElem()) {
            if (xml.GetAttrib(QStringLiteral("sizeinfo")) == m_strSizeInfoTag)
                names << xml.GetTagName();
        }
    }
    // Names are passed in catalogue order; three matching templates give a run of 3 tiles.
    AddTemplateThumbnails(names);
}

void CChildDlgNewDsgLeibie::AddTemplateThumbnails(const QStringList& names)
{
    // Stored before the run starts, so RequestedTemplateCount reports the full count (say 3) while
    // thumbnails are still loading.
    m_requested = names;
    const QString folder = theApp.GetTemplateFolder();
    // The first callback builds the tile for index i from copies of names and folder and touches
    // no member. The second callback receives each tile with its index and adds an item, so the
    // list can end up with fewer items than names.
    m_loader.Start(
        names.size(),
        [names, folder](int i) {
            CTileLoader::Tile tile;
            // A name from the catalogue must stay inside the template folder.
            if (fspath::isSafeRelative(names[i]))
                tile.image = wizardtiles::MakeTemplateTile(fspath::toFs(folder + names[i]));
            return tile;
        },
        [this, names](int i, const CTileLoader::Tile& tile) {
            // A template that cannot be opened or read gets no item.
            if (!tile.image.isNull())
                m_listTemplates->addItem(tileItem(tile.image, names[i]));
        });
}

void CChildDlgNewDsgLeibie::OnClickTemplate()
{
    // Ignores the selection changes that clearing the lists produces.
    if (m_bFilling)
        return;
    m_listInnerPages->clear();
    QListWidgetItem* chosen = nullptr;
    // Takes the first selected row. With none selected, the chosen template is cleared and the
    // page list stays empty.
    for (int row = 0; row < m_listTemplates->count() && !chosen; ++row) {
        if (m_listTemplates->item(row)->isSelected())
            chosen = m_listTemplates->item(row);
    }
    if (!chosen) {
        m_strTemplatePath.clear();
        return;
    }
    m_strTemplatePath = chosen->text();
    // Under kAll the list does not give the category id, so it is taken from the name's part
    // before the first backslash: "wedding\rose" gives "wedding", and a name without a backslash
    // gives an empty id.
    if (m_strCategoryName == kAll) {
        const int slash = m_strTemplatePath.indexOf(QLatin1Char('\\'));
        m_strTemplateCategory = slash < 0 ? QString() : m_strTemplatePath.left(slash);
    }
    ShowInnerPages(m_strTemplatePath);
}

void CChildDlgNewDsgLeibie::ShowInnerPages(const QString& name)
{
    // A name that would leave the template folder, or that is not a regular file, is ignored
    // without a message; the page list then stays empty.
    if (!fspath::isSafeRelative(name))
        return;
    const QString path = fspath::toFs(theApp.GetTemplateFolder() + name);
    if (!fspath::isRegularFile(path))
        return;

    QString error;
    bool read = false;
    {
        // The wait cursor and the album live only for the read; the album's pages are deleted
        // whether or not the read succeeded.
        CWaitCursor wait;
        CAlbumObj album;
        // Page-library mode, which stays set afterwards; a foreign template is refused by the reader
        // with its own message and yields no pages.
        read = LoadTemplateFile(path, album, &error);
        if (read) {
            // Each page's list thumbnail is centred on a kTemplateTile square in the template
            // ground colour and captioned with the page's file name.
            for (CPageObj* page : std::as_const(album.m_listPages)) {
                const QImage tile = wizardtiles::CenterOnTile(
                    page->m_imgListThumb.qimage(), wizardtiles::kTemplateTile, wizardtiles::kTemplateGround);
                m_listInnerPages->addItem(tileItem(tile, page->m_strPageFile));
            }
        }
        album.DeleteAllPages();
    }
    // The error box is shown after the scope ends, so the wait cursor is already gone.
    if (!read)
        prompts::messageBox(QStringLiteral("出错，模板文件已损坏！\n") + name + QLatin1Char('\n') + error,
                            QStringLiteral("错误！"), prompts::Ok, prompts::Error, this);
}
