/*
 * Paints the sample library's pictures with QPainter: a landscape scene whose colours depend on a
 * seed, the grey placeholder for a missing photo file, and the green tick marking a used photo.
 * Each function paints a fresh ARGB32 image of the requested size and ends its painter before
 * returning the image.
 */
#include "pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

QColor hueColor(int seed, int offset, int saturation, int value)
{
    // The hue steps by 47 degrees per seed: seed 2 with offset 200 gives (94 + 200) % 360 = 294.
    return QColor::fromHsv((seed * 47 + offset) % 360, saturation, value);
}

} // namespace

QImage DrawScene(int width, int height, int seed, const QString& caption)
{
    QImage img(width, height, QImage::Format_ARGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, hueColor(seed, 200, 160, 240));
    sky.setColorAt(1, hueColor(seed, 170, 60, 255));
    // The sky gradient covers the whole rectangle, so the unfilled image leaves no unwritten
    // pixels.
    p.fillRect(img.rect(), sky);

    const int sun = std::min(width, height) / 6;
    // The glow's radius is 1.6 times a sixth of the shorter side, centred at 72% across and 28%
    // down; it fades to full transparency at its rim.
    QRadialGradient glow(width * 0.72, height * 0.28, sun * 1.6);
    glow.setColorAt(0, QColor(255, 250, 220));
    glow.setColorAt(0.45, QColor(255, 220, 120));
    glow.setColorAt(1, QColor(255, 220, 120, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(width * 0.72, height * 0.28), sun * 1.6, sun * 1.6);

    // Three hill layers are drawn back to front: each lies lower (base at 55%, 68% and 81% of the
    // height), has one more bump (3, 4, 5) and a darker colour, and covers the farther one. A peak
    // rises 8%, 13% or 18% of the height above its base, chosen by (seed + i + layer) % 3.
    for (int layer = 0; layer < 3; ++layer) {
        QPainterPath hills;
        const double base = height * (0.55 + 0.13 * layer);
        hills.moveTo(0, height);
        hills.lineTo(0, base);
        const int bumps = 3 + layer;
        for (int i = 0; i < bumps; ++i) {
            const double x0 = width * double(i) / bumps;
            const double x1 = width * double(i + 1) / bumps;
            const double peak = base - height * (0.08 + 0.05 * ((seed + i + layer) % 3));
            hills.quadTo((x0 + x1) / 2, peak, x1, base);
        }
        hills.lineTo(width, height);
        hills.closeSubpath();
        p.setBrush(hueColor(seed, 90 + layer * 25, 120 + layer * 40, 200 - layer * 45));
        p.drawPath(hills);
    }

    if (!caption.isEmpty()) {
        QFont font(QStringLiteral("WenQuanYi Micro Hei"));
        // The caption is centred in the bottom sixth of the picture, at a fifteenth of the height
        // but no smaller than 12 px.
        font.setPixelSize(std::max(12, height / 14));
        p.setFont(font);
        p.setPen(QColor(255, 255, 255, 230));
        p.drawText(QRect(0, height - height / 6, width, height / 6), Qt::AlignCenter, caption);
    }
    p.end();
    return img;
}

QImage DrawPlaceholder(int width, int height)
{
    QImage img(width, height, QImage::Format_ARGB32);
    img.fill(QColor(0xd8, 0xd8, 0xd8));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // s is a third of the shorter side; the camera body is 1.2s by 0.8s around the centre, the
    // lens a circle of radius 0.22s, and the caption starts 0.1s below the body.
    const int s = std::min(width, height) / 3;
    const QRectF body(width / 2.0 - s * 0.6, height / 2.0 - s * 0.4, s * 1.2, s * 0.8);
    p.setPen(QPen(QColor(0x9a, 0x9a, 0x9a), std::max(2, s / 20)));
    p.setBrush(QColor(0xf0, 0xf0, 0xf0));
    p.drawRoundedRect(body, s * 0.08, s * 0.08);
    p.drawEllipse(body.center(), s * 0.22, s * 0.22);
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(std::max(12, s / 4));
    p.setFont(font);
    p.drawText(QRectF(0, body.bottom() + s * 0.1, width, s * 0.5), Qt::AlignHCenter | Qt::AlignTop,
               QStringLiteral("照片"));
    p.end();
    return img;
}

QImage DrawUsedMark(int size)
{
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 220));
    // The disc is inset by 1 px so its antialiased edge is not cut off at the image border.
    p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    // The stroke is a seventh of the size but at least 2 px, with round caps and joins so the
    // tick's ends and bend look smooth.
    QPen pen(QColor(0x2e, 0xa0, 0x43), std::max(2.0, size / 7.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    QPainterPath tick;
    tick.moveTo(size * 0.25, size * 0.52);
    tick.lineTo(size * 0.43, size * 0.70);
    tick.lineTo(size * 0.76, size * 0.32);
    p.drawPath(tick);
    p.end();
    return img;
}
