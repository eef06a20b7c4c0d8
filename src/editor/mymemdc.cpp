#include "editor/mymemdc.h"

#include <QPaintDevice>

namespace {

// The buffer of the last paint on this thread, kept for the next one.
thread_local QImage t_spare;

} // namespace

CMyMemDC::CMyMemDC(QPainter& target, const QRect& clipBox) : m_target(target), m_rect(clipBox)
{
    const QPaintDevice* device = target.device();
    m_bMemDC = !(device && device->devType() == QInternal::Printer);
    if (!m_bMemDC || m_rect.isEmpty()) {
        m_bMemDC = false;
        return;
    }
    // The buffer of the last paint of this size is used again: a fresh one costs the page faults of
    // several megabytes on every repaint.
    if (t_spare.size() == m_rect.size())
        m_bitmap = std::move(t_spare);
    else
        m_bitmap = QImage(m_rect.size(), QImage::Format_RGB32);
    t_spare = QImage();
    if (m_bitmap.isNull()) {
        m_bMemDC = false;
        return;
    }
    m_painter = std::make_unique<QPainter>(&m_bitmap);
    m_painter->translate(-m_rect.topLeft());
    m_painter->fillRect(m_rect, target.background());
}

CMyMemDC::~CMyMemDC()
{
    if (!m_bMemDC)
        return;
    m_painter->end();
    m_painter.reset();
    m_target.drawImage(m_rect.topLeft(), m_bitmap);
    t_spare = std::move(m_bitmap);
}
