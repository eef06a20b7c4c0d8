#pragma once
// Pictures for the benchmarks: a photo-like gradient and an object that draws it like the program's
// picture objects do.
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdint>

#include "app/talvorapp.h"
#include "objects/canvas.h"
#include "objects/drawobj.h"

namespace benchpictures {

// A photo-like picture: gradients, so that scaling and JPEG coding do real work.
inline QImage photo(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = qRgb((x * 255) / w, (y * 255) / h, ((x + y) * 127) / (w + h));
    }
    return img;
}

// An object that, like the program's picture objects, builds its display image once at the
// canvas's zoom and only blits it when the canvas paints.
class PictureObj : public CDrawObj {
public:
    PictureObj(const QImage& source, int x, int y, int w, int h) : m_source(source)
    {
        m_xoffset = m_sxoffset = m_pxoffset = x;
        m_yoffset = m_syoffset = m_pyoffset = y;
        m_wi = m_swi = m_pwi = w;
        m_hei = m_shei = m_phei = h;
    }
    void RenderImage() override
    {
        ++s_renders;
        CCanvas* canvas = theApp.m_pView;
        CRect r = CRect::FromSize(0, 0, m_swi, m_shei);
        canvas->PageToClient(r);
        m_display = m_source.scaled(std::max(1, r.Width()), std::max(1, r.Height()), Qt::IgnoreAspectRatio,
                                    Qt::SmoothTransformation);
    }
    void DrawOnView(QPainter& painter, int originX, int originY, CCanvas* canvas) override
    {
        CRect r = CRect::FromSize(originX + m_sxoffset, originY + m_syoffset, m_swi, m_shei);
        canvas->PageToClient(r);
        painter.drawImage(QPoint(r.left, r.top), m_display);
    }
    void DrawForPrint(QPainter& painter, int x, int y) override
    {
        auto px = [](int v) { return static_cast<int>(static_cast<float>(v / 254.0 * 300.0)); };
        painter.drawImage(QRect(x + px(m_sxoffset), y + px(m_syoffset), px(m_swi), px(m_shei)), m_source);
    }
    static inline int64_t s_renders = 0;

private:
    QImage m_source;
    QImage m_display;
};

} // namespace benchpictures
