// Icon resources: the freedesktop theme's icon where one fits, otherwise a small picture drawn
// here. Every icon exists at 16 x 16; the program's own icon also at 32 and 48, the wizard's list icons
// at 32.
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>

#include "res/dialogresource.h"

namespace res {

namespace {

using Draw = std::function<void(QPainter&)>;

// Shared palette of the drawn icons; kInk is the light stroke colour most outlines and arrows use.
const QColor kInk(0xf0, 0xf0, 0xf0);
const QColor kAccent(0xff, 0xe2, 0x7f);
const QColor kRed(0xe0, 0x40, 0x40);
const QColor kBlue(0x4a, 0x90, 0xd9);
const QColor kGreen(0x4c, 0xb0, 0x50);

// Gives the drawer a transparent square pixmap with the painter scaled by size/16, so every drawer
// works in 16 x 16 units; at 32 each unit becomes 2 pixels, text from letter included.
QPixmap paint(int size, const Draw& draw)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    draw(p);
    return pixmap;
}

// The half-unit offsets put 1-unit pen strokes on pixel centres so antialiased edges stay sharp at
// 16 pixels. The frame is drawn first, then the green polygon and the sun disc over it with no
// pen.
void picture(QPainter& p)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(kBlue);
    p.drawRect(QRectF(1.5, 2.5, 13, 11));
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawPolygon(QPolygonF({{2, 13}, {6, 7}, {9, 10}, {11, 8}, {14, 13}}));
    p.setBrush(kAccent);
    p.drawEllipse(QPointF(11, 5.5), 1.5, 1.5);
}

void cross(QPainter& p)
{
    // A 2.2-unit round-capped pen keeps the diagonals bold at 16 pixels; the same cross serves ids
    // 179 and 157.
    p.setPen(QPen(kRed, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 4), QPointF(12, 12));
    p.drawLine(QPointF(12, 4), QPointF(4, 12));
}

// The pixel size is in the painter's scaled units, so 13 units fill most of the 16-unit square at
// every icon size; the text is centred in that full square.
void letter(QPainter& p, const QString& text, const QColor& colour, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(13);
    f.setBold(bold);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, text);
}

// l runs from the tip back to the tail; QLineF::setLength and setAngle keep p1, so both 4-unit
// barbs start at the tip and open 35 degrees to either side of the shaft. Direction comes only
// from the order of from and to.
void arrowLine(QPainter& p, QPointF from, QPointF to)
{
    p.setPen(QPen(kInk, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    const QLineF l(to, from);
    QLineF a = l;
    a.setLength(4);
    a.setAngle(l.angle() + 35);
    QLineF b = l;
    b.setLength(4);
    b.setAngle(l.angle() - 35);
    p.drawLine(a);
    p.drawLine(b);
}

// A positive sign adds the vertical bar that turns the minus into a plus; zero or negative leaves
// a minus.
void magnifier(QPainter& p, int sign)
{
    p.setPen(QPen(kInk, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
    p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
    p.drawLine(QPointF(4.5, 6.5), QPointF(8.5, 6.5));
    if (sign > 0)
        p.drawLine(QPointF(6.5, 4.5), QPointF(6.5, 8.5));
}

// A theme name, when set, is tried first by icon(); draw always builds the fallback pixmaps.
struct IconDef {
    const char* theme; // freedesktop name, or null
    Draw draw;
};

const std::map<int, IconDef>& definitions()
{
    // Built once on the first call and shared by later ones; keyed by icon resource id.
    static const std::map<int, IconDef> defs = {
        {128,
         {nullptr,
          [](QPainter& p) {
              p.setPen(Qt::NoPen);
              p.setBrush(QColor(0x74, 0x74, 0x74));
              p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
              letter(p, QStringLiteral("R"), kAccent, true);
          }}},
        {173, {"image-x-generic", picture}},
        // The photo pool's add button: a picture with a plus.
        {203,
         {nullptr,
          [](QPainter& p) {
              picture(p);
              p.setPen(QPen(kAccent, 2));
              p.drawLine(QPointF(12, 9), QPointF(12, 15));
              p.drawLine(QPointF(9, 12), QPointF(15, 12));
          }}},
        // The shadow panel's direction buttons: an arrow from the centre toward where the shadow falls.
        {180, {nullptr, [](QPainter& p) { arrowLine(p, QPointF(11, 11), QPointF(4, 4)); }}},
        {181, {nullptr, [](QPainter& p) { arrowLine(p, QPointF(8, 13), QPointF(8, 3)); }}},
        {182, {nullptr, [](QPainter& p) { arrowLine(p, QPointF(5, 11), QPointF(12, 4)); }}},
        {183, {nullptr, [](QPainter& p) { arrowLine(p, QPointF(13, 8), QPointF(3, 8)); }}},
        {184, {nullptr, [](QPainter& p) { arrowLine(p, QPointF(3, 8), QPointF(13, 8)); }}},
        {192, {nullptr, [](QPainter& p) { arrowLine(p, QPointF(11, 5), QPointF(4, 12)); }}},
        {194, {nullptr, [](QPainter& p) { arrowLine(p, QPointF(8, 3), QPointF(8, 13)); }}},
        {195, {nullptr, [](QPainter& p) { arrowLine(p, QPointF(5, 5), QPointF(12, 12)); }}},
        {175,
         {nullptr,
          [](QPainter& p) {
              // QPainterPath fills by the odd-even rule by default, so the ellipse inside the
              // rectangle stays a hole instead of being filled grey.
              QPainterPath path;
              path.addRect(QRectF(1.5, 1.5, 13, 13));
              path.addEllipse(QRectF(4, 3, 8, 10));
              p.setPen(QPen(kInk, 1));
              p.setBrush(QColor(0x90, 0x90, 0x90));
              p.drawPath(path);
          }}},
        {179, {nullptr, cross}},
        {187,
         {nullptr,
          [](QPainter& p) {
              p.setPen(QPen(kAccent, 1.5));
              p.setBrush(Qt::NoBrush);
              p.drawRect(QRectF(1.5, 1.5, 13, 13));
              p.setPen(QPen(kInk, 1));
              p.drawRect(QRectF(4.5, 4.5, 7, 7));
          }}},
        {174,
         {nullptr,
          [](QPainter& p) {
              QLinearGradient g(0, 0, 16, 16);
              g.setColorAt(0, kBlue);
              g.setColorAt(1, kGreen);
              p.setPen(QPen(kInk, 1));
              p.setBrush(g);
              p.drawRect(QRectF(1.5, 1.5, 13, 13));
          }}},
        {188,
         {nullptr,
          [](QPainter& p) {
              QPolygonF star;
              // Ten points alternate between radius 7 (even i) and 3 (odd i), 36 degrees apart
              // starting from the top; i 0 gives (8, 1.5) because the centre sits half a unit low,
              // and i 1 gives about (9.76, 6.07).
              for (int i = 0; i < 10; ++i) {
                  const double r = (i % 2) ? 3.0 : 7.0;
                  const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
                  star << QPointF(8 + r * std::cos(a), 8.5 + r * std::sin(a));
              }
              p.setPen(Qt::NoPen);
              p.setBrush(kRed);
              p.drawPolygon(star);
          }}},
        {225, {nullptr, [](QPainter& p) { letter(p, QStringLiteral("A"), kAccent, true); }}},
        {189, {nullptr, [](QPainter& p) { letter(p, QStringLiteral("T"), kInk, true); }}},
        {176,
         {nullptr,
          [](QPainter& p) {
              p.setPen(QPen(kAccent, 1.4, Qt::SolidLine, Qt::RoundCap));
              // Eight rays every 45 degrees from radius 3.5 to 6.5, leaving a gap around the disc
              // of radius 2; the disc keeps the ray pen as its outline.
              for (int i = 0; i < 8; ++i) {
                  const double a = i * std::numbers::pi / 4;
                  p.drawLine(QPointF(8 + 3.5 * std::cos(a), 8 + 3.5 * std::sin(a)),
                             QPointF(8 + 6.5 * std::cos(a), 8 + 6.5 * std::sin(a)));
              }
              p.setBrush(kAccent);
              p.drawEllipse(QPointF(8, 8), 2, 2);
          }}},
        {185,
         {nullptr,
          [](QPainter& p) {
              p.setPen(Qt::NoPen);
              p.setBrush(kRed);
              // Three overlapping discs; each later one covers the earlier ones where they meet,
              // so blue lies on top.
              p.drawEllipse(QPointF(6, 6), 4, 4);
              p.setBrush(kGreen);
              p.drawEllipse(QPointF(10, 6), 4, 4);
              p.setBrush(kBlue);
              p.drawEllipse(QPointF(8, 10.5), 4, 4);
          }}},
        {186,
         {nullptr,
          [](QPainter& p) {
              p.setPen(Qt::NoPen);
              p.setBrush(QColor(0x20, 0x20, 0x20));
              // The dark square is painted first so the light one, 4 units up and left, covers it
              // and leaves an L-shaped shadow.
              p.drawRect(QRectF(5, 5, 10, 10));
              p.setBrush(kInk);
              p.drawRect(QRectF(1, 1, 10, 10));
          }}},
        {267,
         {nullptr,
          [](QPainter& p) {
              p.setPen(QPen(kInk, 1));
              p.setBrush(kBlue);
              // i % 2 picks the column and i / 2 the row, 7 units apart, giving 6-unit squares at
              // 1.5 and 8.5 each way; i 3 is the bottom-right one.
              for (int i = 0; i < 4; ++i)
                  p.drawRect(QRectF(1.5 + (i % 2) * 7, 1.5 + (i / 2) * 7, 6, 6));
          }}},
        {177,
         {nullptr,
          [](QPainter& p) {
              p.setPen(QPen(kInk, 1.6));
              // Two L-shaped strokes, one turned half around, that cross to form linked corners.
              p.drawPolyline(QPolygonF({{4, 1}, {4, 12}, {15, 12}}));
              p.drawPolyline(QPolygonF({{1, 4}, {12, 4}, {12, 15}}));
          }}},
        {156,
         {nullptr,
          [](QPainter& p) {
              p.setPen(QPen(Qt::black, 1));
              p.setBrush(kInk);
              p.drawPolygon(
                  QPolygonF({{3, 1}, {3, 14}, {6.5, 10.5}, {9, 15}, {11, 14}, {8.5, 9.5}, {13, 9.5}}));
          }}},
        {155,
         {nullptr,
          [](QPainter& p) {
              // Four fingers 2.5 units apart, the outer two (i 0 and 3) starting 1.5 lower; the
              // palm is drawn afterwards over their lower ends.
              p.setPen(QPen(Qt::black, 0.8));
              p.setBrush(kInk);
              for (int i = 0; i < 4; ++i)
                  p.drawRoundedRect(QRectF(3.5 + i * 2.5, 2 + (i == 0 || i == 3 ? 1.5 : 0), 2.2, 8), 1, 1);
              p.drawRoundedRect(QRectF(3.5, 7, 10, 7.5), 2.5, 2.5);
          }}},
        {160, {"zoom-in", [](QPainter& p) { magnifier(p, 1); }}},
        {161, {"zoom-out", [](QPainter& p) { magnifier(p, -1); }}},
        {172,
         {"zoom-fit-best",
          [](QPainter& p) {
              p.setPen(QPen(kInk, 1.4));
              p.drawRect(QRectF(3.5, 3.5, 9, 9));
              arrowLine(p, QPointF(6, 6), QPointF(1.5, 1.5));
              arrowLine(p, QPointF(10, 10), QPointF(14.5, 14.5));
          }}},
        {157, {"edit-delete", cross}},
        {159, {"edit-undo", [](QPainter& p) { arrowLine(p, QPointF(13, 9), QPointF(3, 9)); }}},
        {158, {"edit-redo", [](QPainter& p) { arrowLine(p, QPointF(3, 9), QPointF(13, 9)); }}},
        {215, {"help-browser", [](QPainter& p) { letter(p, QStringLiteral("?"), kBlue, true); }}},
        {218,
         {nullptr,
          [](QPainter& p) {
              p.setPen(QPen(kInk, 1));
              p.drawRect(QRectF(1.5, 1.5, 13, 13));
              // A red dashed line down the middle of the frame at x 8.
              p.setPen(QPen(kRed, 1.5, Qt::DashLine));
              p.drawLine(QPointF(8, 2), QPointF(8, 14));
          }}},
        {219, {"go-up", [](QPainter& p) { arrowLine(p, QPointF(8, 14), QPointF(8, 2)); }}},
        {220, {"go-down", [](QPainter& p) { arrowLine(p, QPointF(8, 2), QPointF(8, 14)); }}},
        {209,
         {"document-new",
          [](QPainter& p) {
              p.setPen(QPen(kInk, 1));
              p.setBrush(QColor(0xfa, 0xfa, 0xfa));
              // Page outline with a cut top-right corner, then an accent disc over its lower-right
              // corner.
              p.drawPolygon(QPolygonF({{3.5, 1.5}, {10, 1.5}, {12.5, 4}, {12.5, 14.5}, {3.5, 14.5}}));
              p.setPen(Qt::NoPen);
              p.setBrush(kAccent);
              p.drawEllipse(QPointF(12, 12), 3.5, 3.5);
          }}},
        {204,
         {"document-print",
          [](QPainter& p) {
              p.setPen(QPen(kInk, 1));
              p.setBrush(QColor(0xfa, 0xfa, 0xfa));
              // Paper, printer body and output sheet are drawn in that order, so the sheet covers
              // the lower edge of the body.
              p.drawRect(QRectF(4.5, 1.5, 7, 5));
              p.setBrush(QColor(0x90, 0x90, 0x90));
              p.drawRect(QRectF(1.5, 6.5, 13, 6));
              p.setBrush(QColor(0xfa, 0xfa, 0xfa));
              p.drawRect(QRectF(4.5, 10.5, 7, 4));
          }}},
        // Wizard list entries, shown at 32 x 32: a category (a stack of pages) and a product (an album).
        {231,
         {nullptr,
          [](QPainter& p) {
              p.setPen(QPen(kInk, 0.8));
              p.setBrush(QColor(0x90, 0x90, 0x90));
              // The grey back page is drawn before the accent front page, which is offset
              // down-left and covers it.
              p.drawRect(QRectF(4.5, 1.5, 10, 9));
              p.setBrush(kAccent);
              p.drawRect(QRectF(1.5, 5.5, 10, 9));
          }}},
        {237,
         {nullptr,
          [](QPainter& p) {
              p.setPen(QPen(kInk, 0.8));
              p.setBrush(kBlue);
              // Two facing pages; the sun goes on the right page and the hill on the left, both
              // without a pen.
              p.drawRect(QRectF(1.5, 3.5, 6.5, 10));
              p.drawRect(QRectF(8, 3.5, 6.5, 10));
              p.setPen(Qt::NoPen);
              p.setBrush(kAccent);
              p.drawEllipse(QPointF(11.2, 7.5), 1.6, 1.6);
              p.setBrush(kGreen);
              p.drawPolygon(QPolygonF({{2.5, 12.5}, {4.5, 8.5}, {7, 12.5}}));
          }}},
        {205,
         {"document-open",
          [](QPainter& p) {
              p.setPen(QPen(kInk, 1));
              p.setBrush(kAccent);
              p.drawPolygon(
                  QPolygonF({{1.5, 3.5}, {6, 3.5}, {7.5, 5}, {14.5, 5}, {14.5, 13.5}, {1.5, 13.5}}));
          }}},
    };
    return defs;
}

} // namespace

// Unknown ids give a null QIcon. The drawn icon gets a 16-pixel image, plus 32 and 48 for id 128
// and 32 for the wizard list icons 231 and 237; with a theme name, QIcon::fromTheme returns the
// theme's icon if the current theme has it and the drawn one otherwise.
QIcon icon(int id)
{
    const auto& defs = definitions();
    const auto it = defs.find(id);
    if (it == defs.end())
        return {};
    QIcon drawn;
    drawn.addPixmap(paint(16, it->second.draw));
    if (id == 128) {
        drawn.addPixmap(paint(32, it->second.draw));
        drawn.addPixmap(paint(48, it->second.draw));
    } else if (id == 231 || id == 237) {
        drawn.addPixmap(paint(32, it->second.draw));
    }
    if (it->second.theme)
        return QIcon::fromTheme(QString::fromLatin1(it->second.theme), drawn);
    return drawn;
}

} // namespace res
