#pragma once
// A dotted one-pixel pen as the screen draws the program's guides and drag outlines: runs of 3
// pixels on and 3 off, the pattern running on across the connected segments of one outline. Only
// the dots are painted; the gaps keep what is below. Like every line the program draws, a segment
// stops one pixel short of its end point, so a closed outline paints each corner once.

#include <QColor>
#include <QPoint>

#include <functional>

class QPainter;

class CDottedPen {
public:
    /// Paints in `colour`, or inverts the pixels under the dots when `invert` is set (the painter's
    /// device must then be a 32-bit RGB image).
    CDottedPen(QPainter& painter, const QColor& colour, bool invert);
    /// Paints each dot in the colour `colourAt` gives for its pixel: for devices that cannot
    /// invert what they hold (a printer's page), the caller names the inverse of what lies there.
    CDottedPen(QPainter& painter, std::function<QColor(QPoint)> colourAt);
    ~CDottedPen();
    CDottedPen(const CDottedPen&) = delete;
    CDottedPen& operator=(const CDottedPen&) = delete;

    /// Starts a new outline at p (the pattern starts over).
    void MoveTo(QPoint p);
    /// Draws from the current point toward `to`, without `to` itself.
    void LineTo(QPoint to);

private:
    void Plot(int x, int y);
    void Step(QPoint from, QPoint to);

    QPainter& m_painter;
    QColor m_colour;
    std::function<QColor(QPoint)> m_colourAt;
    QPoint m_at;
    int m_phase = 0;
};
