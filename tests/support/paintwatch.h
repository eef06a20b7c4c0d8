#pragma once
// Counts the paint events that widgets receive, so that a test waits until what it changed has been
// drawn on screen. A paint is counted as it is delivered; by the time a wait's condition sees the
// count, the widget has painted.

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "editor/pageview.h"

class PaintWatch : public QObject {
public:
    explicit PaintWatch(std::initializer_list<QWidget*> widgets)
        : m_widgets(widgets), m_counts(widgets.size(), 0)
    {
        for (QWidget* w : m_widgets)
            w->installEventFilter(this);
    }
    ~PaintWatch() override
    {
        for (QWidget* w : m_widgets)
            w->removeEventFilter(this);
    }
    PaintWatch(const PaintWatch&) = delete;
    PaintWatch& operator=(const PaintWatch&) = delete;

    /// True once every watched widget has painted since the watch began (or since Restart).
    bool AllPainted() const
    {
        for (const int n : m_counts)
            if (n == 0)
                return false;
        return true;
    }
    void Restart() { std::fill(m_counts.begin(), m_counts.end(), 0); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            for (size_t i = 0; i < m_widgets.size(); ++i)
                if (m_widgets[i] == watched)
                    ++m_counts[i];
        return false;
    }

private:
    std::vector<QWidget*> m_widgets;
    std::vector<int> m_counts;
};

/// Where a point of the page shown (0.1 mm from the page's top left) is drawn on the canvas, in its
/// client pixels.
inline QPoint PagePointOnCanvas(const CPageView& view, QPoint pagePoint)
{
    QPoint p = view.PageOrigin() + pagePoint;
    view.PageToClientPoint(p);
    return p;
}
