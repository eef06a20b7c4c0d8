/*
 * Every draw method paints only the s- rectangle, mapped three ways: through the canvas for the
 * view, from page units to 300 dpi pixels for print, and by the application zoom for scaled
 * drawing. The resource methods and the view drawing only bump counters, and printing can also
 * call a hook, so a test can check what was drawn and in what order without real images.
 */
#pragma once
// A drawable object that paints a solid rectangle in every drawing operation and counts the
// resource operations, so tests can probe pixels and follow what pages and tools do to objects.

#include <QColor>
#include <QPainter>

#include <functional>

#include "app/talvorapp.h"
#include "objects/canvas.h"
#include "objects/drawobj.h"

class SolidObj : public CDrawObj {
public:
    SolidObj(const QColor& colour, int x, int y, int w, int h) : m_colour(colour)
    {
        // The plain, s- and p- geometry all get the same box, so page code sees one rectangle
        // whichever set it reads.
        m_xoffset = m_sxoffset = m_pxoffset = x;
        m_yoffset = m_syoffset = m_pyoffset = y;
        m_wi = m_swi = m_pwi = w;
        m_hei = m_shei = m_phei = h;
    }

    void DrawOnView(QPainter& painter, int originX, int originY, CCanvas* canvas) override
    {
        CRect r = CRect::FromSize(originX + m_sxoffset, originY + m_syoffset, m_swi, m_shei);
        canvas->PageToClient(r);
        painter.fillRect(r.toQRect(), m_colour);
        ++drawnOnView;
    }
    void DrawForPrint(QPainter& painter, int x, int y) override
    {
        // Page units at 254 per inch become 300 dpi pixels, truncated: 1270 gives 5 inches, which
        // gives 1500.
        auto px = [](int v) { return static_cast<int>(static_cast<float>(v / 254.0 * 300.0)); };
        painter.fillRect(QRect(x + px(m_sxoffset), y + px(m_syoffset), px(m_swi), px(m_shei)), m_colour);
        // The hook is optional; with none set, printing only paints.
        if (onPrint)
            onPrint();
    }
    void DrawScaled(QPainter& painter, int x, int y, CCanvas*) override
    {
        // The canvas argument is ignored; the application-wide zoom scales both offset and size.
        const double zoom = theApp.m_fZoom;
        painter.fillRect(QRect(x + static_cast<int>(m_sxoffset * zoom),
                               y + static_cast<int>(m_syoffset * zoom), static_cast<int>(m_swi * zoom),
                               static_cast<int>(m_shei * zoom)),
                         m_colour);
    }
    // These count calls only; no image is made or freed.
    void RenderImage() override { ++rendered; }
    void LoadResources() override { ++loaded; }
    void FreeResources() override { ++freed; }

    QColor m_colour;
    int drawnOnView = 0;
    int rendered = 0;
    int loaded = 0;
    int freed = 0;
    std::function<void()> onPrint;
};
