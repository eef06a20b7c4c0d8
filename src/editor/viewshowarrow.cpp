#include "editor/viewshowarrow.h"

#include <QPainter>
#include <QPainterPath>

CViewShowArrow::CViewShowArrow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("1300"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CViewShowArrow::Paint(QPainter& painter, const QRect& client)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(client, QColor(116, 116, 116));
    // Top-left corner, middle of the right edge, bottom-left corner; the right and bottom edges are
    // exclusive, so a 10 x 20 control has its tip at (10, 10).
    const int left = client.x();
    const int top = client.y();
    const int right = client.x() + client.width();
    const int bottom = client.y() + client.height();
    QPainterPath path;
    path.moveTo(left, top);
    path.lineTo(right, (top + bottom) / 2);
    path.lineTo(left, bottom);
    path.closeSubpath();
    painter.fillPath(path, QColor(255, 226, 127));
    painter.restore();
}

void CViewShowArrow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Paint(painter, rect());
}
