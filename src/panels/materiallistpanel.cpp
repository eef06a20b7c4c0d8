#include "panels/materiallistpanel.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QThreadPool>

#include <atomic>
#include <mutex>

#include "app/talvorapp.h"
#include "document/pageobj.h"
#include "editor/canvasowner.h"
#include "editor/pageview.h"
#include "editor/waitcursor.h"
#include "objects/drawphotoobj.h"
#include "platform/fspath.h"
#include "platform/image.h"
#include "platform/prompts.h"
#include "platform/threadpool.h"

namespace {

// One pool for the tiles of every panel. It belongs to the application object, so that it has
// finished its work before the application goes.
QThreadPool& tilePool()
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool(QCoreApplication::instance());
        p->setMaxThreadCount(std::max(2, threads::PoolSize()));
        return p;
    }();
    return *pool;
}

// Pure black shows the list's colour: the tiles keep black as their transparent colour.
void makeBlackTransparent(QImage& tile)
{
    for (int y = 0; y < tile.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(tile.scanLine(y));
        for (int x = 0; x < tile.width(); ++x) {
            if ((line[x] & 0x00FFFFFFu) == 0)
                line[x] = 0;
        }
    }
}

} // namespace

// Where the workers hand their tiles: the panel while it lives, and the fill they belong to. A
// worker posts only while it holds the lock and the panel is still there; the panel's destructor
// takes the lock to leave, and posted calls die with the panel.
struct CMaterialListPanel::TileSink {
    std::mutex mutex;
    CMaterialListPanel* panel = nullptr;
    std::atomic<int> generation{0};
};

CMaterialListPanel::CMaterialListPanel(int templateId, QRgb ground, QWidget* parent)
    : CPageBase(templateId, parent), m_ground(ground), m_sink(std::make_shared<TileSink>())
{
    m_sink->panel = this;
    m_listItems = qobject_cast<QListWidget*>(GetDlgItem(1006));
    m_comboCategory = qobject_cast<QComboBox*>(GetDlgItem(1189));
    m_labelTitle = qobject_cast<QLabel*>(GetDlgItem(1122));
}

CMaterialListPanel::~CMaterialListPanel()
{
    std::lock_guard<std::mutex> lock(m_sink->mutex);
    m_sink->panel = nullptr;
    m_sink->generation.store(-1);
}

void CMaterialListPanel::PrepareControls()
{
    if (!m_listItems || !m_comboCategory || !m_labelTitle)
        return;
    m_labelTitle->setAlignment(Qt::AlignCenter);

    m_listItems->setIconSize(QSize(kTileSide, kTileSide));
    m_listItems->setUniformItemSizes(true);
    // Cells of one size, so that long names (the template pages') are cut, not widening the list.
    m_listItems->setGridSize(QSize(kTileSide + 24, kTileSide + 28));
    m_listItems->setTextElideMode(Qt::ElideMiddle);
    QPalette palette = m_listItems->palette();
    palette.setColor(QPalette::Base, QColor::fromRgb(kListColour));
    palette.setColor(QPalette::Window, QColor::fromRgb(kListColour));
    palette.setColor(QPalette::Text, QColor::fromRgb(kListTextColour));
    m_listItems->setPalette(palette);
    m_listItems->viewport()->installEventFilter(this);

    // Choosing a category by hand refills the list; the panels' own changes of the box block this.
    connect(m_comboCategory, &QComboBox::currentIndexChanged, this, [this] { OnCategorySelChange(); });
}

bool CMaterialListPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Anywhere on the list, as the list's own double-click notification. The handler runs once the
    // list has taken the click, so that it sees the item chosen (or the choice cleared on the empty
    // part of the list).
    if (!m_listItems || watched != m_listItems->viewport())
        return CPageBase::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        // A click on the empty part of the list leaves no item chosen.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!m_listItems->itemAt(mouse->position().toPoint()))
            m_listItems->clearSelection();
    }
    if (type == QEvent::MouseButtonDblClick && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        QMetaObject::invokeMethod(
            this, [this] { OnItemListDblClk(); }, Qt::QueuedConnection);
    return CPageBase::eventFilter(watched, event);
}

void CMaterialListPanel::FillCategories()
{
    if (!m_comboCategory)
        return;
    QStringList names;
    XmlDoc& xml = theApp.m_xmlContent;
    if (theApp.EnterContentSection(Section()) && xml.FindElem(QStringLiteral("leibie"))) {
        xml.IntoElem();
        while (xml.FindElem())
            names << xml.GetAttrib(QStringLiteral("m_name"));
    }
    {
        const QSignalBlocker block(m_comboCategory);
        m_comboCategory->clear();
        // In document order, never sorted.
        m_comboCategory->addItems(names);
        m_comboCategory->setCurrentIndex(names.isEmpty() ? -1 : 0);
    }
    FillItemList(FindCategoryKey(m_comboCategory->currentText()));
}

QString CMaterialListPanel::FindCategoryKey(const QString& name)
{
    XmlDoc& xml = theApp.m_xmlContent;
    if (!theApp.EnterContentSection(Section()) || !xml.FindElem(QStringLiteral("leibie")))
        return QString();
    xml.IntoElem();
    while (xml.FindElem()) {
        if (xml.GetAttrib(QStringLiteral("m_name")) == name)
            return xml.GetTagName();
    }
    return QString();
}

void CMaterialListPanel::OnCategorySelChange()
{
    if (m_comboCategory)
        FillItemList(FindCategoryKey(m_comboCategory->currentText()));
}

void CMaterialListPanel::FillItemList(const QString& key)
{
    if (!m_listItems)
        return;
    CWaitCursor wait;
    BeginFill();
    const QString folder = Folder();
    const ThumbnailReader reader = Reader();
    XmlDoc& xml = theApp.m_xmlContent;
    if (!theApp.EnterContentSection(Section()) || !xml.FindElem(QStringLiteral("item")))
        return;
    xml.IntoElem();
    while (xml.FindElem()) {
        if (xml.GetAttrib(QStringLiteral("m_leibie")) != key)
            continue;
        // The item's name becomes a path below the folder, so it must stay inside it.
        const QString name = xml.GetTagName() + QStringLiteral(".lkk");
        if (!fspath::isSafeRelative(name))
            continue;
        const QString path = folder + name;
        if (!fspath::isRegularFile(path))
            continue; // a material that is not there (or no regular file) is not listed
        AppendItem(name, [reader, path] { return MakeMaterialTile(reader ? reader(path) : Image()); });
    }
}

void CMaterialListPanel::BeginFill()
{
    ++m_nGeneration;
    m_sink->generation.store(m_nGeneration);
    m_nPending = 0;
    if (m_listItems)
        m_listItems->clear();
    m_imageList.clear();
}

void CMaterialListPanel::AppendItem(const QString& text, const QImage& tile)
{
    m_listItems->addItem(new QListWidgetItem(QIcon(QPixmap::fromImage(tile)), text));
    m_imageList.append(tile);
}

void CMaterialListPanel::AppendItem(const QString& text, std::function<QImage()> makeTile)
{
    const int row = static_cast<int>(m_imageList.size());
    if (m_plainIcon.isNull()) {
        m_plainTile = PlainTile(m_ground);
        m_plainIcon = QIcon(QPixmap::fromImage(m_plainTile));
    }
    m_listItems->addItem(new QListWidgetItem(m_plainIcon, text));
    m_imageList.append(m_plainTile);
    ++m_nPending;
    const std::shared_ptr<TileSink> sink = m_sink;
    const int generation = m_nGeneration;
    tilePool().start([sink, generation, row, make = std::move(makeTile)] {
        if (sink->generation.load() != generation)
            return; // a newer fill has begun
        QImage tile;
        try {
            tile = make();
        } catch (...) {
            tile = QImage(); // the item keeps its plain tile
        }
        std::lock_guard<std::mutex> lock(sink->mutex);
        CMaterialListPanel* panel = sink->panel;
        if (!panel || sink->generation.load() != generation)
            return;
        QMetaObject::invokeMethod(
            panel, [panel, generation, row, tile] { panel->OnTileReady(generation, row, tile); },
            Qt::QueuedConnection);
    });
}

void CMaterialListPanel::OnTileReady(int generation, int row, const QImage& tile)
{
    if (generation != m_nGeneration)
        return;
    --m_nPending;
    if (tile.isNull() || row < 0 || row >= m_imageList.size() || row >= m_listItems->count())
        return;
    m_imageList[row] = tile;
    m_listItems->item(row)->setIcon(QIcon(QPixmap::fromImage(tile)));
}

QListWidgetItem* CMaterialListPanel::FirstSelectedItem() const
{
    if (!m_listItems)
        return nullptr;
    for (int i = 0; i < m_listItems->count(); ++i) {
        if (m_listItems->item(i)->isSelected())
            return m_listItems->item(i);
    }
    return nullptr;
}

QImage CMaterialListPanel::PlainTile(QRgb ground)
{
    QImage tile(kTileSide, kTileSide, QImage::Format_ARGB32);
    tile.fill(ground);
    return tile;
}

QImage CMaterialListPanel::MakeMaterialTile(const Image& thumbnail)
{
    QImage tile = PlainTile(kMaterialGround);
    if (thumbnail.IsValid()) {
        const int w = thumbnail.Width(), h = thumbnail.Height();
        const int left = static_cast<int>(50 - w * 0.25);
        const int top = static_cast<int>(50 - h * 0.25);
        const int width = static_cast<int>(w * 0.5);
        const int height = static_cast<int>(h * 0.5);
        Image half = thumbnail;
        if (width > 0 && height > 0 && half.SmoothStretch(width, height)) {
            QPainter painter(&tile);
            painter.drawImage(QPoint(left, top), half.qimage());
        }
    }
    makeBlackTransparent(tile);
    return tile;
}

QImage CMaterialListPanel::MakePageTile(const Image& thumbnail)
{
    QImage tile = PlainTile(kListColour);
    Image half = thumbnail;
    if (half.IsValid() && half.SmoothStretch(thumbnail.Width() / 2, thumbnail.Height() / 2)) {
        const int w = half.Width(), h = half.Height();
        QPainter painter(&tile);
        painter.drawImage(QPoint(static_cast<int>(50 - w * 0.5), static_cast<int>(50 - h * 0.5)),
                          half.qimage());
    }
    makeBlackTransparent(tile);
    return tile;
}

CPageView* CMaterialListPanel::View()
{
    return dynamic_cast<CPageView*>(theApp.m_pView);
}

CCanvasOwner* CMaterialListPanel::Owner()
{
    CPageView* view = View();
    return view ? view->m_pOwner : nullptr;
}

CPageObj* CMaterialListPanel::CurrentPage()
{
    return theApp.m_pView ? theApp.m_pView->m_pPage : nullptr;
}

void CMaterialListPanel::PageChanged()
{
    if (theApp.m_pView)
        theApp.m_pView->Invalidate();
    if (CCanvasOwner* owner = Owner())
        owner->RefreshPageThumbnail();
}

void CMaterialListPanel::ApplyToSelectedPhotos(const QString& folder,
                                               void (CDrawPhotoObj::*load)(const QString&))
{
    CPageObj* page = CurrentPage();
    if (!page)
        return;
    auto refuse = [this] {
        prompts::messageBox(QStringLiteral("请选择照片!"), QStringLiteral("Information!"), prompts::Ok,
                            prompts::Information, this);
    };
    if (page->m_listSelected.isEmpty()) {
        refuse();
        return;
    }
    CWaitCursor wait;
    const QListWidgetItem* item = FirstSelectedItem();
    if (!item)
        return;
    // The whole selection is checked before any photo changes, so that a refusal leaves the page
    // as it was.
    QList<CDrawPhotoObj*> photos;
    for (CDrawObj* object : std::as_const(page->m_listSelected)) {
        auto* photo = dynamic_cast<CDrawPhotoObj*>(object);
        if (!photo) {
            refuse();
            return;
        }
        photos.append(photo);
    }
    const QString path = folder + item->text();
    for (CDrawPhotoObj* photo : std::as_const(photos)) {
        (photo->*load)(path);
        photo->RenderImage();
    }
    PageChanged();
}
