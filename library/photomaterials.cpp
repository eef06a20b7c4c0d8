/*
 * Paints the library's sample masks and borders as images in code, for the writers that store them
 * as materials. A mask is a grey picture in which white shows the photo and black hides it;
 * SampleMasks builds four from shapes through maskOf and two soft ones from gradients.
 * SampleBorders returns six borders, each painted by its own function on the common 1200 by 900
 * canvas: an overlay with alpha, and for some a cream or coloured underlay and a shape mask that
 * cuts the frame's outline. Every call paints all pictures anew; nothing is cached or shared
 * between calls.
 */
#include "photomaterials.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace {

// Masks are 4:3 by default, but the heart is painted on 1000 by 900 and the star on 1000 by 1000,
// so not every mask picture has this shape.
constexpr int kMaskW = 1000;
constexpr int kMaskH = 750;
// All pixel offsets in the border functions (bands, margins, radii) are measured on this 1200 by
// 900 canvas.
constexpr int kBorderW = 1200;
constexpr int kBorderH = 900;

QImage blank(int w, int h, QColor fill)
{
    // ARGB32 keeps an alpha channel, so a transparent fill stays transparent and overlays show the
    // photo where nothing is painted.
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(fill);
    return img;
}

// A grey picture: white shape on black.
QImage maskOf(int w, int h, const QPainterPath& shape)
{
    QImage img = blank(w, h, Qt::black);
    QPainter p(&img);
    // Antialiasing leaves grey pixels along the outline, which show the photo partly and soften
    // the cut; with no pen the shape is not widened by a stroke.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(shape);
    return img;
}

QPainterPath heartPath(double w, double h)
{
    QPainterPath path;
    // The outline starts at the bottom tip, climbs the left lobe to the notch at (0.5w, 0.22h) and
    // comes down the right lobe; the control points mirror about x = 0.5w, so the heart is
    // symmetric.
    path.moveTo(0.5 * w, 0.95 * h);
    path.cubicTo(0.18 * w, 0.72 * h, 0.02 * w, 0.50 * h, 0.04 * w, 0.30 * h);
    path.cubicTo(0.06 * w, 0.08 * h, 0.36 * w, 0.00 * h, 0.50 * w, 0.22 * h);
    path.cubicTo(0.64 * w, 0.00 * h, 0.94 * w, 0.08 * h, 0.96 * w, 0.30 * h);
    path.cubicTo(0.98 * w, 0.50 * h, 0.82 * w, 0.72 * h, 0.50 * w, 0.95 * h);
    path.closeSubpath();
    return path;
}

QPainterPath starPath(double w, double h, int points, double inner)
{
    QPainterPath path;
    // The centre is moved down by 3% of the height. For a 5-point star on a square the top point
    // lands at 0.04h and the two lowest at about 0.93h, which evens the margins more than the
    // unshifted centre would.
    const double cx = w / 2, cy = h / 2 + h * 0.03;
    const double outer = std::min(w, h) * 0.49;
    // The vertices alternate between the outer and the inner radius, starting straight up and
    // stepping pi/points; with 5 points and inner 0.45 that is 10 vertices 36 degrees apart, the
    // inner ones at 0.45 of the outer radius.
    for (int i = 0; i < 2 * points; ++i) {
        const double r = (i % 2 == 0) ? outer : outer * inner;
        const double a = -M_PI / 2 + i * M_PI / points;
        const QPointF pt(cx + r * std::cos(a), cy + r * std::sin(a));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}

// White in the middle fading to black over `feather` pixels at every edge.
QImage feathered(int w, int h, int feather)
{
    // No fill is needed, because the loop writes every pixel.
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // d is the distance to the nearest edge; t = d / feather is clamped to 1 and smoothed
            // as 3t² − 2t³. With feather 120, a pixel 60 px in gives t = 0.5 and v = 127; at the
            // edge v = 0, from 120 px in v = 255.
            const int d = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
            const double t = std::clamp(double(d) / feather, 0.0, 1.0);
            const int v = static_cast<int>(255 * t * t * (3 - 2 * t));
            line[x] = qRgb(v, v, v);
        }
    }
    return img;
}

QImage vignette(int w, int h)
{
    QImage img = blank(w, h, Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // A round gradient squeezed to the picture's shape.
    p.translate(w / 2.0, h / 2.0);
    p.scale(w / 2.0, h / 2.0);
    QRadialGradient g(QPointF(0, 0), 1.0);
    g.setColorAt(0.0, Qt::white);
    g.setColorAt(0.55, Qt::white);
    g.setColorAt(1.0, Qt::black);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(0, 0), 1.0, 1.0);
    return img;
}

QPainterPath ring(const QRectF& outer, const QRectF& inner)
{
    QPainterPath path;
    // Under the odd-even rule the inner rectangle lies inside both rectangles and stays empty, so
    // only the band between them is filled; inner must lie within outer for this.
    path.setFillRule(Qt::OddEvenFill);
    path.addRect(outer);
    path.addRect(inner);
    return path;
}

QPainterPath roundedRect(const QRectF& r, double radius)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

// A frame of moulded wood: a brown band with light and dark bevels and a thin gold lip.
BorderSample woodFrame()
{
    // Four layers are painted over each other on the 64 px band: the wood gradient, a faint white
    // highlight on the outer 8 px, a dark 12 px bevel at the inner edge, and a 4 px gold lip on
    // the window's edge. The frame has an overlay only.
    const int w = kBorderW, h = kBorderH, band = 64;
    QImage overlay = blank(w, h, Qt::transparent);
    QPainter p(&overlay);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QLinearGradient wood(0, 0, band, band);
    // Reflect spread mirrors the 64 px diagonal gradient again and again, so the grain stripes run
    // across the whole band.
    wood.setSpread(QGradient::ReflectSpread);
    wood.setColorAt(0, QColor(0x8a, 0x5a, 0x2b));
    wood.setColorAt(0.5, QColor(0x6b, 0x3f, 0x1a));
    wood.setColorAt(1, QColor(0x9c, 0x6b, 0x36));
    p.setBrush(wood);
    p.drawPath(ring(QRectF(0, 0, w, h), QRectF(band, band, w - 2 * band, h - 2 * band)));
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawPath(ring(QRectF(0, 0, w, h), QRectF(8, 8, w - 16, h - 16)));
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawPath(ring(QRectF(band - 12, band - 12, w - 2 * band + 24, h - 2 * band + 24),
                    QRectF(band, band, w - 2 * band, h - 2 * band)));
    p.setBrush(QColor(0xd8, 0xb0, 0x4a));
    p.drawPath(ring(QRectF(band - 4, band - 4, w - 2 * band + 8, h - 2 * band + 8),
                    QRectF(band, band, w - 2 * band, h - 2 * band)));
    p.end();
    return {QStringLiteral("border_wood"), QStringLiteral("jingdian"), overlay, QImage(), QImage()};
}

// An instant-photo card: a white margin, wide at the bottom.
BorderSample instantCard()
{
    const int w = kBorderW, h = kBorderH;
    // The margins are 54 px on top, left and right and 170 px at the bottom: the window runs from
    // y 54 to 730 of 900.
    const QRectF window(54, 54, w - 108, h - 54 - 170);
    QImage overlay = blank(w, h, Qt::transparent);
    QPainter p(&overlay);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xfb, 0xfb, 0xf7));
    p.drawPath(ring(QRectF(0, 0, w, h), window));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 0, 40), 3));
    // With a 3 px pen centred on a rectangle widened by 1.5 px, the line lies just outside the
    // window on the white card.
    p.drawRect(window.adjusted(-1.5, -1.5, 1.5, 1.5));
    p.end();
    return {QStringLiteral("border_instant"), QStringLiteral("jingdian"), overlay, QImage(), QImage()};
}

// Rounded corners cut by the shape, a gold line along the outline, cream paper beneath.
BorderSample goldRounded()
{
    const int w = kBorderW, h = kBorderH;
    const QRectF outline(18, 18, w - 36, h - 36);
    const double radius = 90;
    // The shape mask is white inside the rounded outline 18 px in, so the corners outside it are
    // cut; the underlay fills the whole canvas with cream paper.
    const QImage shape = maskOf(w, h, roundedRect(outline, radius));
    const QImage underlay = blank(w, h, QColor(0xfa, 0xf4, 0xe4));
    QImage overlay = blank(w, h, Qt::transparent);
    QPainter p(&overlay);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gold(0, 0, w, h);
    gold.setColorAt(0, QColor(0xf6, 0xdd, 0x8c));
    gold.setColorAt(0.5, QColor(0xb8, 0x86, 0x2e));
    gold.setColorAt(1, QColor(0xf0, 0xd0, 0x78));
    p.setPen(QPen(QBrush(gold), 26));
    p.setBrush(Qt::NoBrush);
    // The 26 px stroke is centred 13 px inside the outline, so its outer edge lies on the cut; the
    // radius shrinks by the same 13 px so the curve stays concentric. A second 5 px line follows
    // 44 px in.
    p.drawPath(roundedRect(outline.adjusted(13, 13, -13, -13), radius - 13));
    p.setPen(QPen(QBrush(gold), 5));
    p.drawPath(roundedRect(outline.adjusted(44, 44, -44, -44), radius - 44));
    p.end();
    return {QStringLiteral("border_gold"), QStringLiteral("jingdian"), overlay, underlay, shape};
}

// Two leaves are drawn first, five petals at 72 degree steps starting straight up, and the yellow
// centre last so it covers the petals' inner ends. The painter is left with no pen and the
// centre's brush.
void drawFlower(QPainter& p, QPointF at, double size, QColor petal)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5c, 0x9e, 0x4a));
    for (const double a : {0.6, 2.4}) {
        p.save();
        p.translate(at);
        p.rotate(a * 180 / M_PI);
        p.drawEllipse(QPointF(size * 0.95, 0), size * 0.55, size * 0.22);
        p.restore();
    }
    p.setBrush(petal);
    for (int i = 0; i < 5; ++i) {
        const double a = i * 2 * M_PI / 5 - M_PI / 2;
        p.drawEllipse(at + QPointF(std::cos(a), std::sin(a)) * size * 0.45, size * 0.38, size * 0.38);
    }
    p.setBrush(QColor(0xf5, 0xc5, 0x2a));
    p.drawEllipse(at, size * 0.22, size * 0.22);
}

// Flowers in the corners on pink paper, the whole cut to a scalloped outline.
BorderSample flowers()
{
    const int w = kBorderW, h = kBorderH;
    QPainterPath scallops;
    // The scalloped edge is a rectangle 40 px in plus circles of radius 30 centred on its sides
    // every 60 px, so neighbouring circles touch.
    scallops.addRect(QRectF(40, 40, w - 80, h - 80));
    const int step = 60;
    for (int x = 40; x <= w - 40; x += step) {
        scallops.addEllipse(QPointF(x, 40), step / 2.0, step / 2.0);
        scallops.addEllipse(QPointF(x, h - 40), step / 2.0, step / 2.0);
    }
    for (int y = 40; y <= h - 40; y += step) {
        scallops.addEllipse(QPointF(40, y), step / 2.0, step / 2.0);
        scallops.addEllipse(QPointF(w - 40, y), step / 2.0, step / 2.0);
    }
    // Winding fill and simplified() merge the overlapping circles and the rectangle into one
    // outline, so overlaps are not left empty as they would be under odd-even filling.
    scallops.setFillRule(Qt::WindingFill);
    const QImage shape = maskOf(w, h, scallops.simplified());

    QImage underlay = blank(w, h, QColor(0xfc, 0xe4, 0xec));
    {
        QPainter p(&underlay);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xf4, 0xb6, 0xc8));
        // Dots lie every 48 px; for a row at y = 20 + 48k, y / 48 is k, so odd rows shift by 24 px
        // and the dots stagger.
        for (int y = 20; y < h; y += 48)
            for (int x = (y / 48 % 2) * 24 + 20; x < w; x += 48)
                p.drawEllipse(QPointF(x, y), 5, 5);
    }
    QImage overlay = blank(w, h, Qt::transparent);
    {
        QPainter p(&overlay);
        p.setRenderHint(QPainter::Antialiasing);
        // Large pink flowers sit in the top-left and bottom-right corners with smaller ones beside
        // them, and small white flowers fill the other two corners.
        drawFlower(p, QPointF(110, 110), 70, QColor(0xe8, 0x5a, 0x8a));
        drawFlower(p, QPointF(200, 70), 42, QColor(0xf0, 0x90, 0xb0));
        drawFlower(p, QPointF(w - 110, h - 110), 70, QColor(0xe8, 0x5a, 0x8a));
        drawFlower(p, QPointF(w - 210, h - 70), 42, QColor(0xf0, 0x90, 0xb0));
        drawFlower(p, QPointF(w - 90, 90), 36, QColor(0xff, 0xff, 0xff));
        drawFlower(p, QPointF(90, h - 90), 36, QColor(0xff, 0xff, 0xff));
    }
    return {QStringLiteral("border_flowers"), QStringLiteral("huawen"), overlay, underlay, shape};
}

// A postage stamp: a perforated outline and a white margin.
BorderSample stamp()
{
    const int w = kBorderW, h = kBorderH, hole = 16, pitch = 48;
    QPainterPath holes;
    // Circles of radius 16 are centred on the canvas edges every 48 px, from 24 px in; only their
    // inner halves fall on the canvas.
    for (int x = pitch / 2; x < w; x += pitch) {
        holes.addEllipse(QPointF(x, 0), hole, hole);
        holes.addEllipse(QPointF(x, h), hole, hole);
    }
    for (int y = pitch / 2; y < h; y += pitch) {
        holes.addEllipse(QPointF(0, y), hole, hole);
        holes.addEllipse(QPointF(w, y), hole, hole);
    }
    // The shape is white everywhere except the black half-discs along the edges, which bite the
    // perforation out of the frame.
    QImage shape = blank(w, h, Qt::white);
    {
        QPainter p(&shape);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawPath(holes);
    }
    QImage overlay = blank(w, h, Qt::transparent);
    {
        QPainter p(&overlay);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // A white 70 px margin surrounds the window, edged by a thin grey line; this border has no
        // underlay.
        p.drawPath(ring(QRectF(0, 0, w, h), QRectF(70, 70, w - 140, h - 140)));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0x9a, 0x9a, 0x9a), 2));
        p.drawRect(QRectF(70, 70, w - 140, h - 140));
    }
    return {QStringLiteral("border_stamp"), QStringLiteral("huawen"), overlay, QImage(), shape};
}

// An oval cut with a lace of small rings along its edge, on beige.
BorderSample lace()
{
    const int w = kBorderW, h = kBorderH;
    QPainterPath oval;
    // The oval is 20 px inside the canvas; outside it the shape is black and hides the frame.
    oval.addEllipse(QRectF(20, 20, w - 40, h - 40));
    const QImage shape = maskOf(w, h, oval);
    const QImage underlay = blank(w, h, QColor(0xf3, 0xea, 0xd8));
    QImage overlay = blank(w, h, Qt::transparent);
    {
        QPainter p(&overlay);
        p.setRenderHint(QPainter::Antialiasing);
        // The rings run on an ellipse 34 px inside the cut: rx = 1160/2 − 34 = 546 and ry = 860/2
        // − 34 = 396. 72 rings of radius 18 lie 5 degrees apart, and a plain oval line follows 30
        // px further in.
        const double rx = (w - 40) / 2.0 - 34, ry = (h - 40) / 2.0 - 34;
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(255, 255, 255, 235), 6));
        for (int i = 0; i < 72; ++i) {
            const double a = i * 2 * M_PI / 72;
            p.drawEllipse(QPointF(w / 2.0 + rx * std::cos(a), h / 2.0 + ry * std::sin(a)), 18, 18);
        }
        p.setPen(QPen(QColor(255, 255, 255, 235), 4));
        p.drawEllipse(QPointF(w / 2.0, h / 2.0), rx - 30, ry - 30);
    }
    return {QStringLiteral("border_lace"), QStringLiteral("huawen"), overlay, underlay, shape};
}

} // namespace

QList<MaskSample> SampleMasks()
{
    // The categories group shaped masks apart from the soft vignette and feathered edge; the
    // feather of 120 px is about an eighth of the mask's width.
    const double w = kMaskW, h = kMaskH;
    QPainterPath ellipse;
    ellipse.addEllipse(QRectF(w * 0.02, h * 0.02, w * 0.96, h * 0.96));
    return {
        {QStringLiteral("mask_ellipse"), QStringLiteral("xingzhuang"), maskOf(kMaskW, kMaskH, ellipse)},
        {QStringLiteral("mask_heart"), QStringLiteral("xingzhuang"), maskOf(kMaskW, 900, heartPath(w, 900))},
        {QStringLiteral("mask_roundrect"), QStringLiteral("xingzhuang"),
         maskOf(kMaskW, kMaskH, roundedRect(QRectF(w * 0.03, h * 0.03, w * 0.94, h * 0.94), h * 0.12))},
        {QStringLiteral("mask_star"), QStringLiteral("xingzhuang"),
         maskOf(kMaskW, kMaskW, starPath(w, w, 5, 0.45))},
        {QStringLiteral("mask_vignette"), QStringLiteral("rouhe"), vignette(kMaskW, kMaskH)},
        {QStringLiteral("mask_softedge"), QStringLiteral("rouhe"), feathered(kMaskW, kMaskH, 120)},
    };
}

QList<BorderSample> SampleBorders()
{
    // The items are returned in this order, and writeBorders appends the catalogue items in the
    // same order.
    return {woodFrame(), instantCard(), goldRounded(), flowers(), stamp(), lace()};
}
