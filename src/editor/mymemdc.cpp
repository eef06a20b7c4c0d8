#include "editor/mymemdc.h"

#include <QPaintDevice>

CMyMemDC::CMyMemDC(QPainter& target, const QRect& clipBox) : m_target(target), m_rect(clipBox)
{
    const QPaintDevice* device = target.device();
    m_bMemDC = !(device && device->devType() == QInternal::Printer);
    if (!m_bMemDC || m_rect.isEmpty()) {
        m_bMemDC = false;
        return;
    }
    m_bitmap = QImage(m_rect.size(), QImage::Format_RGB32);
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
}
