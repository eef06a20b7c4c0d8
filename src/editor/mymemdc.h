#pragma once
// A double buffer for one paint: drawing goes into an image the size of the target's clip box, in
// the target's own coordinates, and is copied to the target once when the buffer is destroyed, so
// that a page, its objects and the trackers appear without flicker. The buffer is a 32-bit RGB
// image, on which the inverting raster operations of trackers and guides work. A printer target
// gets no buffer: drawing goes straight to it.

#include <QImage>
#include <QPainter>
#include <QRect>

#include <memory>

class CMyMemDC {
public:
    /// Buffers the area `clipBox` (target coordinates) of `target`, filled with the target's
    /// background colour.
    CMyMemDC(QPainter& target, const QRect& clipBox);
    /// Copies the buffer to the target at the same position.
    ~CMyMemDC();
    CMyMemDC(const CMyMemDC&) = delete;
    CMyMemDC& operator=(const CMyMemDC&) = delete;

    /// The painter to draw with, in the target's coordinates.
    QPainter& painter() { return m_bMemDC ? *m_painter : m_target; }
    /// False when drawing goes straight to the target (printing).
    bool IsMemDC() const { return m_bMemDC; }
    const QImage& bitmap() const { return m_bitmap; }

private:
    QPainter& m_target;
    QRect m_rect;
    bool m_bMemDC = false;
    QImage m_bitmap;
    std::unique_ptr<QPainter> m_painter;
};
