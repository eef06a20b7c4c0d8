#include "editor/pageview.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>

#include <mutex>

#include "app/talvorapp.h"
#include "document/pageobj.h"
#include "editor/canvasowner.h"
#include "objects/cropobjectbase.h"
#include "objects/dottedpen.h"
#include "objects/drawobj.h"

namespace {

const QColor kGrey(0x74, 0x74, 0x74);

struct MenuEntry {
    int id;
    const char* caption;
};

// The context menu's commands and captions (UTF-8), 0 for separators.
const MenuEntry kMenu[] = {
    {32837, "移动工具"},
    {32838, "拖手工具(空格键)"},
    {0, nullptr},
    {32839, "放大工具"},
    {32840, "缩小工具"},
    {32841, "适合屏幕"},
    {0, nullptr},
    {32842, "删除对象(Delete)"},
    {0, nullptr},
    {32843, "对象前移"},
    {32844, "对象后移"},
    {0, nullptr},
    {32845, "显示中线"},
    {0, nullptr},
    {32846, "撤销(Ctrl+Z)"},
    {32847, "恢复(Ctrl+Y)"},
};

// The class name of an object or of one of its bases is `name`.
bool isKindOf(const CObject* object, const char* name)
{
    for (const RuntimeClass* c = object->GetRuntimeClass(); c; c = c->m_pBaseClass) {
        if (qstrcmp(c->m_lpszClassName, name) == 0)
            return true;
    }
    return false;
}

// The inverting dotted frame of a drag (every other pixel of the frame, as a checkerboard).
void drawFocusRect(QPainter& painter, const CRect& r)
{
    if (r.IsRectEmpty())
        return;
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    auto dot = [&painter](int x, int y) {
        if (((x + y) & 1) == 0)
            painter.fillRect(QRect(x, y, 1, 1), Qt::black);
    };
    for (int x = r.left; x < r.right; ++x) {
        dot(x, r.top);
        if (r.bottom - 1 > r.top)
            dot(x, r.bottom - 1);
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        dot(r.left, y);
        if (r.right - 1 > r.left)
            dot(r.right - 1, y);
    }
    painter.restore();
}

} // namespace

CPageView::CPageView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("1005"));
    // Every repaint covers its whole area (page, surround), so nothing needs painting beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    // The menu opens on the right button's release, after the move tool has selected.
    setContextMenuPolicy(Qt::PreventContextMenu);
    StoreClientSize(width(), height());
    m_pCropObj = &m_cropObj;
}

CPageView::~CPageView()
{
    if (theApp.m_pView == this)
        theApp.m_pView = nullptr;
}

void CPageView::StoreClientSize(int width, int height) const
{
    m_clientSize.store((static_cast<uint64_t>(static_cast<uint32_t>(width)) << 32) |
                       static_cast<uint32_t>(height));
}

CRect CPageView::GetClientRect() const
{
    if (QThread::currentThread() == thread()) {
        // A hidden widget gets no resize events: keep the size a worker reads up to date here too.
        StoreClientSize(width(), height());
        return CRect(0, 0, width(), height());
    }
    const uint64_t size = m_clientSize.load();
    return CRect(0, 0, static_cast<int32_t>(size >> 32), static_cast<int32_t>(size & 0xFFFFFFFFu));
}

void CPageView::Invalidate()
{
    if (QThread::currentThread() == thread())
        update();
    else
        QMetaObject::invokeMethod(this, qOverload<>(&QWidget::update), Qt::QueuedConnection);
}

void CPageView::ClearPhotoPool()
{
    // Receivers live on the GUI thread; from a worker the signal is queued to them.
    emit photoPoolCleared();
}

void CPageView::RefillTemplateCategories()
{
    // Receivers on the window's thread get it queued when a worker refits the page.
    emit refillTemplateCategories();
}

void CPageView::SyncPanelsToObject(CDrawObj* object)
{
    if (!object || !m_pOwner)
        return;
    // Tested in this order; a text object fills the text panel as well.
    const bool picture = isKindOf(object, "CDrawPhotoObj") || isKindOf(object, "CDrawSealObj") ||
                         isKindOf(object, "CDrawFontObj");
    const bool text = !picture && isKindOf(object, "CDrawTextObj");
    if (!picture && !text)
        return;
    for (CObjectPanel* panel : {m_pOwner->AdjustPanel(), m_pOwner->ColorPanel(), m_pOwner->ShadowPanel()}) {
        if (panel)
            panel->FillFromObject(object);
    }
    if (text) {
        if (CObjectPanel* panel = m_pOwner->TextPanel())
            panel->FillFromObject(object);
    }
}

void CPageView::ZoomChanged()
{
    if (QThread::currentThread() != thread()) {
        // A worker that refits after rendering pages; the panels are widgets of this thread.
        QMetaObject::invokeMethod(
            this, [this] { ZoomChanged(); }, Qt::QueuedConnection);
        return;
    }
    if (!m_pOwner)
        return;
    for (CObjectPanel* panel :
         {m_pOwner->AdjustPanel(), m_pOwner->ColorPanel(), m_pOwner->ShadowPanel(), m_pOwner->TextPanel()}) {
        if (panel)
            panel->ZoomChanged();
    }
}

void CPageView::SetCapture()
{
    m_bCaptured = true;
}

void CPageView::ReleaseCapture()
{
    m_bCaptured = false;
}

void CPageView::SetFocusRectFeedback(const CRect& rect)
{
    m_feedback = Feedback::FocusRect;
    m_rcFeedback = rect;
    update();
}

void CPageView::SetOutlineFeedback(const QPolygon& outline)
{
    m_feedback = Feedback::Outline;
    m_outline = outline;
    update();
}

void CPageView::ClearFeedback()
{
    if (m_feedback == Feedback::None)
        return;
    m_feedback = Feedback::None;
    update();
}

void CPageView::PaintFeedback(QPainter& painter)
{
    switch (m_feedback) {
    case Feedback::None:
        break;
    case Feedback::FocusRect:
        drawFocusRect(painter, m_rcFeedback);
        break;
    case Feedback::Outline:
        // The crop tracker inverts: drawn a second time it disappears while the outline shows.
        if (theApp.m_bCropMode && m_pCropObj)
            m_pCropObj->DrawTracker(painter, this);
        if (!m_outline.isEmpty()) {
            CDottedPen pen(painter, Qt::black, true);
            pen.MoveTo(m_outline.first());
            for (int i = 1; i < m_outline.size(); ++i)
                pen.LineTo(m_outline[i]);
            pen.LineTo(m_outline.first());
        }
        break;
    }
}

void CPageView::paintEvent(QPaintEvent* event)
{
    QPainter target(this);
    std::lock_guard<std::mutex> painting(PaintMutex());
    if (IsBusy()) {
        // A worker is switching pages and freeing their images: show no page meanwhile.
        target.fillRect(rect(), kGrey);
        return;
    }
    if (!m_pPage)
        return;
    // Qt already paints a widget into a back buffer and shows it whole, so the page is drawn into
    // that buffer directly, only where the repaint asks for (the painter is clipped to it).
    target.setClipRect(event->rect());
    m_pPage->Draw(target, this);
    PaintFeedback(target);
}

void CPageView::resizeEvent(QResizeEvent* event)
{
    StoreClientSize(width(), height());
    QWidget::resizeEvent(event);
    // The page's place and zoom were worked out for the old size. A hidden canvas is laid out when
    // it is shown and fitted by whatever shows a page on it.
    if (isVisible() && m_pOwner)
        m_pOwner->CanvasResized();
}

void CPageView::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const unsigned flags = static_cast<unsigned>(event->buttons());
    if (event->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        if (m_pAlbum) {
            m_moveTool.OnLButtonDown(this, flags, p);
            m_cropMoveTool.OnLButtonDown(this, flags, p);
            m_handTool.OnLButtonDown(this, flags, p);
        }
    } else if (event->button() == Qt::RightButton) {
        setFocus(Qt::MouseFocusReason);
        if (m_pAlbum)
            m_moveTool.OnRButtonDown(this, flags, p);
    }
    QWidget::mousePressEvent(event);
}

void CPageView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const unsigned flags = static_cast<unsigned>(event->buttons());
    if (event->button() == Qt::LeftButton) {
        if (m_pAlbum) {
            m_moveTool.OnLButtonUp(this, flags, p);
            m_cropMoveTool.OnLButtonUp(this, flags, p);
            m_handTool.OnLButtonUp(this, flags, p);
        }
    } else if (event->button() == Qt::RightButton) {
        if (m_pAlbum)
            m_moveTool.OnRButtonUp(this, flags, p);
        OnContextMenu(event->globalPosition().toPoint());
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void CPageView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const unsigned flags = static_cast<unsigned>(event->buttons());
    if (m_pAlbum) {
        m_moveTool.OnMouseMove(this, flags, p);
        m_cropMoveTool.OnMouseMove(this, flags, p);
        m_handTool.OnMouseMove(this, flags, p);
    }
    QWidget::mouseMoveEvent(event);
}

bool CPageView::OnArrowKey(int key)
{
    if (!m_pAlbum)
        return false;
    const bool negative = key == Qt::Key_Left || key == Qt::Key_Up;
    const int step = static_cast<int>((negative ? -1.0 : 1.0) / m_fZoom);
    const bool horizontal = key == Qt::Key_Left || key == Qt::Key_Right;
    if (m_pPage) {
        for (CDrawObj* o : m_pPage->m_listSelected) {
            if (horizontal) {
                o->m_xoffset += step;
                o->m_pxoffset += step;
                o->m_sxoffset += step;
            } else {
                o->m_yoffset += step;
                o->m_pyoffset += step;
                o->m_syoffset += step;
            }
            // An object rendered only around the page shows another part once moved.
            if (o->DisplaysPart())
                o->RenderImage();
        }
    }
    if (m_pOwner)
        m_pOwner->RefreshPageThumbnail();
    m_undo.Checkpoint(QString());
    Invalidate();
    return true;
}

void CPageView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
        // While a drag holds the mouse the tool stays; auto-repeat keeps the first saved tool.
        if (!m_bCaptured) {
            if (m_nSavedTool == -1)
                m_nSavedTool = m_nTool;
            m_nTool = 1;
            event->accept();
            return;
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (OnArrowKey(event->key())) {
            event->accept();
            return;
        }
        break;
    case Qt::Key_Delete:
        if (!theApp.m_bCropMode && m_pOwner)
            m_pOwner->OnDeleteSelection();
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void CPageView::keyReleaseEvent(QKeyEvent* event)
{
    // Held keys repeat as release and press pairs: only the real release restores the tool.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && !m_bCaptured && m_nSavedTool != -1) {
        m_nTool = m_nSavedTool;
        m_nSavedTool = -1;
    }
    QWidget::keyReleaseEvent(event);
}

QMenu* CPageView::CreateContextMenu()
{
    auto* menu = new QMenu(this);
    auto add = [this, menu](const MenuEntry& entry) {
        if (entry.id == 0) {
            menu->addSeparator();
            return;
        }
        QAction* action = menu->addAction(QString::fromUtf8(entry.caption));
        action->setData(entry.id);
        action->setObjectName(QString::number(entry.id));
        action->setEnabled(m_pOwner && m_pOwner->IsCommandEnabled(entry.id));
        const int id = entry.id;
        connect(action, &QAction::triggered, this, [this, id] {
            if (m_pOwner)
                m_pOwner->OnCanvasCommand(id);
        });
    };
    for (const MenuEntry& entry : kMenu)
        add(entry);
    return menu;
}

void CPageView::OnContextMenu(QPoint globalPos)
{
    QMenu* menu = CreateContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}
