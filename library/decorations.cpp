// Decorations of the sample library: backgrounds, seals, calendar parts, word-art and textures,
// drawn by code and written as material sets; and the decorations the sample pages carry.
#include <QDate>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

#include "app/talvorapp.h"
#include "document/pageobj.h"
#include "librarywriter.h"
#include "objects/canvas.h"
#include "objects/drawfontobj.h"
#include "objects/drawsealobj.h"
#include "objects/drawtextobj.h"
#include "objects/fontmap.h"
#include "objects/materialimages.h"
#include "platform/fspath.h"
#include "platform/image.h"
#include "products.h"

namespace {

// The year the sample calendar parts show.
constexpr int kCalendarYear = 2025;

// Sizes are given in pixels rather than points, so the text has the same size on the fixed-size
// images whatever the screen resolution. The face passed in is turned into a usable one by
// FontMap::Resolve before it is used.
QFont sampleFont(const QString& windowsFace, int pixels, bool bold = false)
{
    QFont f(FontMap::Resolve(windowsFace));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// Every drawing starts from a fully transparent ARGB image, so any area a drawer leaves unpainted
// stays see-through in the PNG sets.
QImage canvas(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}

// ---- backgrounds ------------------------------------------------------------------------------

QImage drawSky(int w, int h)
{
    QImage img = canvas(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(70, 140, 220));
    sky.setColorAt(1, QColor(220, 240, 255));
    p.fillRect(img.rect(), sky);
    p.setPen(Qt::NoPen);
    // Three hills are drawn back to front. Each base lies 12 % of the height lower than the one
    // before it (62 %, 74 %, 86 %) and each hill is a lighter green, so each later hill covers the
    // foot of the one before.
    for (int i = 0; i < 3; ++i) {
        QPainterPath hill;
        const double base = h * (0.62 + 0.12 * i);
        hill.moveTo(0, h);
        // The outline is sampled every fortieth of the width: for w = 2400 that is every 60
        // pixels, 41 points. The wave swings by 5 % of the height, ±90 pixels at h = 1800. The
        // callers pass widths of 2000 or more, so the step is never zero.
        for (int x = 0; x <= w; x += w / 40)
            hill.lineTo(x, base + std::sin(x * 0.004 + i * 1.7) * h * 0.05);
        hill.lineTo(w, h);
        p.setBrush(QColor(60 + 30 * i, 140 + 25 * i, 70 + 10 * i));
        p.drawPath(hill);
    }
    return img;
}

QImage drawPaper(int w, int h)
{
    QImage img = canvas(w, h);
    QPainter p(&img);
    p.fillRect(img.rect(), QColor(246, 238, 222));
    p.setPen(QPen(QColor(230, 218, 196), 3));
    // Ruled lines every 40 pixels, with a margin line at a tenth of the width (x = 240 for a width
    // of 2400).
    for (int y = 0; y < h; y += 40)
        p.drawLine(0, y, w, y);
    p.setPen(QPen(QColor(200, 120, 110), 6));
    p.drawLine(w / 10, 0, w / 10, h);
    return img;
}

QImage drawDots(int w, int h)
{
    QImage img = canvas(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(img.rect(), QColor(255, 244, 250));
    p.setPen(Qt::NoPen);
    const QColor colours[] = {QColor(255, 190, 210), QColor(190, 225, 255), QColor(255, 235, 160)};
    int n = 0;
    // Rows are 90 pixels apart from y = 30. A row whose y / 90 is odd starts at x = 75 instead of
    // 30, so the dots stagger: y = 120 gives 120 / 90 = 1 and starts at 75. The counter n carries
    // on across rows, so the three colours keep cycling.
    for (int y = 30; y < h; y += 90)
        for (int x = (y / 90) % 2 ? 75 : 30; x < w; x += 90) {
            p.setBrush(colours[n++ % 3]);
            p.drawEllipse(QPoint(x, y), 22, 22);
        }
    return img;
}

// Soft edges around a clear middle: a PNG background whose alpha shows on the canvas.
QImage drawVignette(int w, int h)
{
    QImage img = canvas(w, h);
    QPainter p(&img);
    // A radius of half the diagonal reaches exactly into the corners. The first 55 % of it stays
    // fully clear, then the colour ramps up to purple at alpha 230. For 2000 x 1500 the radius is
    // 1250, and the middle is clear up to 687.5 pixels from the centre.
    QRadialGradient g(w / 2.0, h / 2.0, std::hypot(w, h) / 2.0);
    g.setColorAt(0, QColor(255, 255, 255, 0));
    g.setColorAt(0.55, QColor(255, 255, 255, 0));
    g.setColorAt(1, QColor(120, 60, 140, 230));
    p.fillRect(img.rect(), g);
    return img;
}

// ---- seals, calendar parts, word-art -----------------------------------------------------------

QImage drawStamp(const QString& text, QColor colour)
{
    QImage img = canvas(600, 600);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 28));
    // The ring is stroked 28 pixels wide in the full colour, and its inside is filled with the
    // same colour at alpha 40.
    p.setBrush(QColor(colour.red(), colour.green(), colour.blue(), 40));
    p.drawEllipse(QRect(30, 30, 540, 540));
    p.setPen(colour);
    // Text longer than one character drops from 300 to 170 pixels, leaving room for more glyphs
    // inside the 540-pixel ring.
    p.setFont(sampleFont(QStringLiteral("黑体"), text.size() > 1 ? 170 : 300, true));
    p.drawText(img.rect(), Qt::AlignCenter, text);
    return img;
}

QImage drawStar(QColor colour)
{
    QImage img = canvas(600, 600);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath star;
    // Ten corners alternate between an outer radius of 290 (even i) and an inner radius of 120
    // (odd i). They start straight up at -π/2 and step 36°, which gives a five-pointed star
    // centred on the 600-pixel image.
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? 120 : 290;
        const double a = -M_PI / 2 + i * M_PI / 5;
        const QPointF pt(300 + r * std::cos(a), 300 + r * std::sin(a));
        if (i == 0)
            star.moveTo(pt);
        else
            star.lineTo(pt);
    }
    star.closeSubpath();
    QRadialGradient g(300, 300, 290);
    g.setColorAt(0, colour.lighter(150));
    g.setColorAt(1, colour);
    p.setPen(QPen(colour.darker(140), 8));
    p.setBrush(g);
    p.drawPath(star);
    return img;
}

QImage drawHeart()
{
    QImage img = canvas(600, 540);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath heart;
    // Two cubic curves run from the bottom tip at (300, 520) out and back to the dip at (300,
    // 150). Their control points lie outside the image (x = -40 and 640), which is what makes the
    // lobes bulge.
    heart.moveTo(300, 520);
    heart.cubicTo(-40, 300, 80, -40, 300, 150);
    heart.cubicTo(520, -40, 640, 300, 300, 520);
    QLinearGradient g(0, 0, 0, 540);
    g.setColorAt(0, QColor(255, 120, 150));
    g.setColorAt(1, QColor(200, 20, 60));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(heart);
    return img;
}

// One month of the sample year: title and a seven-column grid of days, weeks from Sunday.
QImage drawMonth(int month)
{
    QImage img = canvas(1400, 1000);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // A mostly opaque white card (alpha 215 of 255) with rounded corners fills the whole 1400 x
    // 1000 block behind the title and grid.
    p.setBrush(QColor(255, 255, 255, 215));
    p.drawRoundedRect(QRectF(0, 0, 1400, 1000), 40, 40);
    p.setPen(QColor(190, 40, 40));
    p.setFont(sampleFont(QStringLiteral("黑体"), 130, true));
    p.drawText(QRect(0, 10, 1400, 170), Qt::AlignCenter, QStringLiteral("%1月").arg(month));
    const QStringList days = {QStringLiteral("日"), QStringLiteral("一"), QStringLiteral("二"),
                              QStringLiteral("三"), QStringLiteral("四"), QStringLiteral("五"),
                              QStringLiteral("六")};
    // Seven columns of 190 end at 35 + 1330 = 1365 pixels. Row 0 is the weekday header, and at
    // most six week rows follow, ending at 190 + 7 × 110 = 960, inside the 1000-pixel height.
    const int cw = 190, ch = 110, x0 = 35, y0 = 190;
    p.setFont(sampleFont(QStringLiteral("黑体"), 56));
    for (int c = 0; c < 7; ++c) {
        // Columns 0 and 6 are the weekend, drawn in red both in the header and for the day
        // numbers.
        p.setPen(c == 0 || c == 6 ? QColor(200, 50, 50) : QColor(60, 60, 60));
        p.drawText(QRect(x0 + c * cw, y0, cw, ch), Qt::AlignCenter, days[c]);
    }
    const QDate first(kCalendarYear, month, 1);
    // QDate::dayOfWeek gives 1 for Monday through 7 for Sunday, so % 7 puts Sunday in column 0 to
    // match the header. A first day on a Wednesday (3) starts in column 3. Row starts at 1 because
    // row 0 holds the header.
    int col = first.dayOfWeek() % 7, row = 1;
    for (int d = 1; d <= first.daysInMonth(); ++d) {
        p.setPen(col == 0 || col == 6 ? QColor(200, 50, 50) : QColor(40, 40, 40));
        p.drawText(QRect(x0 + col * cw, y0 + row * ch, cw, ch), Qt::AlignCenter, QString::number(d));
        if (++col == 7) {
            col = 0;
            ++row;
        }
    }
    return img;
}

QImage drawYear()
{
    QImage img = canvas(1200, 400);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 400);
    g.setColorAt(0, QColor(230, 60, 50));
    g.setColorAt(1, QColor(150, 20, 20));
    QPainterPath path;
    // The year becomes a path with its baseline at y = 300. It is stroked with a 6-pixel gold pen
    // and filled with the red gradient; the one character drawn after it sits in the box from x =
    // 880.
    path.addText(40, 300, sampleFont(QStringLiteral("Arial"), 300, true), QString::number(kCalendarYear));
    p.setPen(QPen(QColor(255, 220, 120), 6));
    p.setBrush(g);
    p.drawPath(path);
    p.setPen(QColor(150, 20, 20));
    p.setFont(sampleFont(QStringLiteral("黑体"), 90, true));
    p.drawText(QRect(880, 100, 320, 220), Qt::AlignCenter, QStringLiteral("年"));
    return img;
}

// A month background: a coloured border around a transparent middle for the calendar's photo.
QImage drawMonthBack(QColor colour)
{
    QImage img = canvas(2100, 1500);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRect(0, 0, 2100, 1500);
    // The path holds the full rectangle and an inset rounded rectangle. With QPainterPath's
    // default odd-even fill the inner shape is left out, which leaves a 90-pixel frame around a
    // transparent 1920 x 1320 middle.
    frame.addRoundedRect(QRectF(90, 90, 1920, 1320), 60, 60);
    QLinearGradient g(0, 0, 2100, 1500);
    g.setColorAt(0, colour);
    g.setColorAt(1, colour.lighter(160));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(frame);
    return img;
}

QImage drawWordArt(const QString& text, const QString& face, QColor top, QColor bottom)
{
    const QFont font = sampleFont(face, 220, true);
    QPainterPath path;
    // addText at the origin puts the baseline at y = 0, so the bounding box has a negative top.
    // The box is padded by 20 pixels on each side, and the image takes its size from it.
    path.addText(0, 0, font, text);
    const QRectF box = path.boundingRect().adjusted(-20, -20, 20, 20);
    QImage img = canvas(static_cast<int>(box.width()), static_cast<int>(box.height()));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Shifting by the box's top-left maps the padded box onto the image, starting at pixel (0, 0).
    p.translate(-box.topLeft());
    QLinearGradient g(0, box.top(), 0, box.bottom());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    // A 10-pixel white stroke is drawn first as a halo, 5 pixels each side of the outline and
    // inside the 20-pixel padding. The gradient fill and the thinner dark outline then cover its
    // inner half.
    p.setPen(QPen(Qt::white, 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(bottom.darker(160), 3));
    p.setBrush(g);
    p.drawPath(path);
    return img;
}

// ---- textures -------------------------------------------------------------------------------

QImage drawWood(int w, int h)
{
    QImage img = canvas(w, h);
    QPainter p(&img);
    for (int y = 0; y < h; ++y) {
        // One horizontal line per row. A slow sine bends the phase of a faster one, so the bands
        // vary in width. v stays within 0 to 1, which gives red 150–200, green 95–130 and blue
        // 45–65.
        const double v = 0.5 + 0.5 * std::sin(y * 0.09 + std::sin(y * 0.013) * 4.0);
        p.setPen(QColor(150 + int(50 * v), 95 + int(35 * v), 45 + int(20 * v)));
        p.drawLine(0, y, w, y);
    }
    return img;
}

QImage drawMarble(int w, int h)
{
    QImage img = canvas(w, h);
    // Written pixel by pixel with setPixel, so the cost grows as w × h: 262,144 calls for 512 x
    // 512. qRgb gives opaque pixels.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double v =
                0.5 + 0.5 * std::sin(x * 0.03 + std::sin(y * 0.02) * 3.0 + std::sin((x + y) * 0.011) * 2.0);
            const int c = 170 + int(80 * v);
            // c reaches at most 250, so c + 10 can be 260, and std::min caps it at 255.
            img.setPixel(x, y, qRgb(c, c, std::min(255, c + 10)));
        }
    return img;
}

QImage drawRainbow(int w, int h)
{
    QImage img = canvas(w, h);
    QPainter p(&img);
    QLinearGradient g(0, 0, w, h);
    for (int i = 0; i <= 6; ++i)
        g.setColorAt(i / 6.0, QColor::fromHsv(i * 50, 200, 240));
    p.fillRect(img.rect(), g);
    return img;
}

// ---- writing ----------------------------------------------------------------------------------

struct Sample {
    QString kind;   // catalogue element
    QString folder; // material folder ('/' form)
    QString name;   // file name without ".lkk"
    QString category;
    // ".jpg" makes writeSet use 24 bits per pixel, any other extension 32. The extension is also
    // recorded as the item's extname in the catalogue.
    QString ext;
    QImage picture;
};

bool writeSet(LibraryWriter& w, const QString& folder, const QString& file, const QString& ext,
              const QImage& picture)
{
    // The folder is made before the set is written into it; if that fails, MakeFolder has already
    // recorded the error.
    if (!w.MakeFolder(folder))
        return false;
    // Only ".jpg" gets 24 bits per pixel; every other extension keeps 32 bits, and with them the
    // alpha channel.
    const int bpp = ext == QLatin1String(".jpg") ? 24 : 32;
    if (!material::WriteMaterialSet(folder + QLatin1Char('/') + file, ext, Image::FromQImage(picture, bpp)))
        return w.Fail(QStringLiteral("cannot write the material set ") + folder + QLatin1Char('/') + file);
    return true;
}

QList<Sample> samples()
{
    // The order of this list becomes the order of the items within each kind of the catalogue,
    // because WriteDecorationMaterials appends them in list order.
    QList<Sample> list;
    list.append({QStringLiteral("back"), QStringLiteral("back"), QStringLiteral("sky"),
                 QStringLiteral("fengjing"), QStringLiteral(".jpg"), drawSky(2400, 1800)});
    list.append({QStringLiteral("back"), QStringLiteral("back"), QStringLiteral("paper"),
                 QStringLiteral("jianyue"), QStringLiteral(".jpg"), drawPaper(2400, 1800)});
    list.append({QStringLiteral("back"), QStringLiteral("back"), QStringLiteral("dots"),
                 QStringLiteral("ertong"), QStringLiteral(".png"), drawDots(2000, 1500)});
    list.append({QStringLiteral("back"), QStringLiteral("back"), QStringLiteral("vignette"),
                 QStringLiteral("jianyue"), QStringLiteral(".png"), drawVignette(2000, 1500)});
    list.append({QStringLiteral("seal"), QStringLiteral("seal"), QStringLiteral("fu"),
                 QStringLiteral("jieri"), QStringLiteral(".png"),
                 drawStamp(QStringLiteral("福"), QColor(210, 30, 30))});
    list.append({QStringLiteral("seal"), QStringLiteral("seal"), QStringLiteral("xi"),
                 QStringLiteral("jieri"), QStringLiteral(".png"),
                 drawStamp(QStringLiteral("囍"), QColor(220, 40, 60))});
    list.append({QStringLiteral("seal"), QStringLiteral("seal"), QStringLiteral("star"),
                 QStringLiteral("zhuangshi"), QStringLiteral(".png"), drawStar(QColor(250, 190, 30))});
    list.append({QStringLiteral("seal"), QStringLiteral("seal"), QStringLiteral("heart"),
                 QStringLiteral("zhuangshi"), QStringLiteral(".png"), drawHeart()});
    // Names are padded to two digits, month01 to month12, the same pattern AddCalendarParts loads.
    for (int m = 1; m <= 12; ++m)
        list.append({QStringLiteral("month"), QStringLiteral("months"),
                     QStringLiteral("month%1").arg(m, 2, 10, QLatin1Char('0')), QStringLiteral("yuefen"),
                     QStringLiteral(".png"), drawMonth(m)});
    // AddCalendarParts loads this same file name from the years folder.
    list.append({QStringLiteral("year"), QStringLiteral("years"), QStringLiteral("year2025"),
                 QStringLiteral("nianli"), QStringLiteral(".png"), drawYear()});
    list.append({QStringLiteral("monthback"), QStringLiteral("monthsback"), QStringLiteral("spring"),
                 QStringLiteral("yuebei"), QStringLiteral(".png"), drawMonthBack(QColor(110, 170, 90))});
    list.append({QStringLiteral("monthback"), QStringLiteral("monthsback"), QStringLiteral("autumn"),
                 QStringLiteral("yuebei"), QStringLiteral(".png"), drawMonthBack(QColor(200, 120, 50))});
    // Word-art is recorded under the kind "tseal" but written into the folder "font".
    list.append({QStringLiteral("tseal"), QStringLiteral("font"), QStringLiteral("shengri"),
                 QStringLiteral("zhufu"), QStringLiteral(".png"),
                 drawWordArt(QStringLiteral("生日快乐"), QStringLiteral("微软雅黑"), QColor(255, 200, 60),
                             QColor(230, 70, 40))});
    list.append({QStringLiteral("tseal"), QStringLiteral("font"), QStringLiteral("xinnian"),
                 QStringLiteral("zhufu"), QStringLiteral(".png"),
                 drawWordArt(QStringLiteral("新年快乐"), QStringLiteral("黑体"), QColor(255, 90, 80),
                             QColor(160, 0, 20))});
    list.append({QStringLiteral("tseal"), QStringLiteral("font"), QStringLiteral("love"),
                 QStringLiteral("yingwen"), QStringLiteral(".png"),
                 drawWordArt(QStringLiteral("Love"), QStringLiteral("Arial"), QColor(255, 150, 200),
                             QColor(190, 30, 110))});
    list.append({QStringLiteral("tseal"), QStringLiteral("font"), QStringLiteral("holiday"),
                 QStringLiteral("yingwen"), QStringLiteral(".png"),
                 drawWordArt(QStringLiteral("Happy Holiday"), QStringLiteral("Arial"), QColor(120, 220, 255),
                             QColor(20, 90, 200))});
    return list;
}

// A canvas without a window that shows the page being decorated, so that the objects place
// themselves on it. At zoom 0.2 a text layer of 100 pixels is 500 page units (50 mm) wide.
class DecorCanvas : public CCanvas {
public:
    // The constructor remembers the current view and installs itself as theApp.m_pView; the
    // destructor puts the remembered one back, which may be null. The object must therefore live
    // on the stack for the span of one decoration step, and nested ones unwind in reverse order.
    explicit DecorCanvas(CPageObj& page) : m_previous(theApp.m_pView)
    {
        m_fZoom = 0.2f;
        m_pPage = &page;
        // The album is taken over from the previous view only when there is one.
        if (m_previous)
            m_pAlbum = m_previous->m_pAlbum;
        theApp.m_pView = this;
    }
    ~DecorCanvas() override { theApp.m_pView = m_previous; }

private:
    CCanvas* m_previous;
};

// Each position and size is kept three times, plain and with the s and p prefixes. All three are
// set to the same value so they agree.
void place(CDrawObj& o, int x, int y, int w, int h)
{
    o.m_xoffset = o.m_sxoffset = o.m_pxoffset = x;
    o.m_yoffset = o.m_syoffset = o.m_pyoffset = y;
    o.m_wi = o.m_swi = o.m_pwi = w;
    o.m_hei = o.m_shei = o.m_phei = h;
}

// A picture of the given width and its own aspect.
int heightFor(const CDrawObj& o, int w)
{
    // m_photo_scale is taken as width over height. A scale of zero or below falls back to 1, which
    // gives a square. Scale 1.5 at w = 300 gives 200.
    const double aspect = o.m_photo_scale > 0.0f ? o.m_photo_scale : 1.0;
    return static_cast<int>(w / aspect);
}

} // namespace

bool WriteDecorationMaterials(LibraryWriter& w)
{
    // Each sample is written first and only then recorded under its kind, so the catalogue lists
    // only sets that were written. The first failure ends the loop, with its message already held
    // by w.
    for (const Sample& s : samples()) {
        if (!writeSet(w, s.folder, s.name + QStringLiteral(".lkk"), s.ext, s.picture))
            return false;
        w.Kind(s.kind).items.append(MaterialItem{s.name, s.category, s.ext});
    }
    // Textures: "1.ll" is the one a new text object names; the picker lists the "*.lk" files. JPEG
    // sets, so that printing finds the full image under M + ".jpg".
    const struct {
        const char* file;
        QImage picture;
    } textures[] = {
        {"1.ll", drawWood(512, 512)},
        {"wood.lk", drawWood(640, 480)},
        {"marble.lk", drawMarble(512, 512)},
        {"rainbow.lk", drawRainbow(640, 480)},
    };
    // All textures go into the "pattern" folder as JPEG sets at 24 bits per pixel.
    for (const auto& t : textures) {
        if (!writeSet(w, QStringLiteral("pattern"), QString::fromLatin1(t.file), QStringLiteral(".jpg"),
                      t.picture))
            return false;
    }
    // Every earlier failure has already returned false, so this also carries errors that the
    // writer recorded in earlier generator steps.
    return w.ok();
}

bool IsCalendarPage(const CPageObj& page)
{
    // A calendar page is recognised by its size-info tag alone.
    return page.m_sizeinfotag == QLatin1String("tl2115s");
}

QRect CalendarMonthRect(const CPageObj& page)
{
    // The month block of 1400 x 1000 in the bottom-right corner, 42 % of the page wide.
    const int margin = std::min(page.m_wi, page.m_hei) / 20;
    const int w = page.m_wi * 42 / 100, h = w * 1000 / 1400;
    return QRect(page.m_wi - w - margin, page.m_hei - h - margin, w, h);
}

void AddCalendarParts(CPageObj& page, int index)
{
    // The canvas lives until the function returns, so every load and placement below runs while it
    // is the current view.
    DecorCanvas canvas(page);
    // A month background around the page, the month block of the page and the year block.
    const int month = index % 12 + 1;
    auto* frame = new CDrawSealObj;
    frame->m_typemask = 3;
    // Odd months get the "spring" background and even months "autumn": January spring, February
    // autumn.
    frame->LoadMaterialFile(theApp.GetMonthsBackFolder() +
                            (month % 2 ? QStringLiteral("spring.lkk") : QStringLiteral("autumn.lkk")));
    // The frame covers the whole page.
    place(*frame, 0, 0, page.m_wi, page.m_hei);
    frame->m_lock = 1;
    page.m_listObjects.append(frame);

    auto* block = new CDrawSealObj;
    block->m_typemask = 1;
    block->LoadMaterialFile(theApp.GetMonthsFolder() +
                            QStringLiteral("month%1.lkk").arg(month, 2, 10, QLatin1Char('0')));
    const QRect m = CalendarMonthRect(page);
    place(*block, m.x(), m.y(), m.width(), m.height());
    page.m_listObjects.append(block);

    // The year above the month, right-aligned with it.
    auto* year = new CDrawSealObj;
    year->m_typemask = 2;
    year->LoadMaterialFile(theApp.GetYearsFolder() + QStringLiteral("year2025.lkk"));
    // The year is 55 % of the month block's width: 882 gives 485. QRect::right() is x + width - 1,
    // so the + 1 lines up the right edges: 1143 + 882 - 485 = 1540. Its top is at the same margin
    // as the page edges, 75 on a 1500-high page.
    const int yw = m.width() * 55 / 100;
    place(*year, m.right() + 1 - yw, std::min(page.m_wi, page.m_hei) / 20, yw, heightFor(*year, yw));
    page.m_listObjects.append(year);
}

void AddDecorations(CPageObj& page, int index)
{
    DecorCanvas canvas(page);
    // The background cycles with the page index: sky, paper, dots, vignette, then sky again.
    static const char* const backs[] = {"sky", "paper", "dots", "vignette"};
    page.m_backObj.LoadMaterialFile(theApp.GetBackFolder() + QString::fromLatin1(backs[index % 4]) +
                                    QStringLiteral(".lkk"));
    // A calendar page's month and year belong to the product (AddCalendarParts): the pages a
    // calendar's page may be changed to bring only their background and photos.
    if (IsCalendarPage(page))
        return;

    // A shorter side of 1500 gives a margin of 75 and a gap of 37.
    const int shorter = std::min(page.m_wi, page.m_hei);
    const int margin = shorter / 20, gap = shorter / 40;

    // The title at the top, in the middle.
    auto* text = new CDrawTextObj;
    text->m_font = index % 2 ? QStringLiteral("宋体") : QStringLiteral("微软雅黑");
    // Two lines in a smaller size, so that the photos keep room below them.
    const bool twoLines = index % 3 == 2;
    text->m_fontsize = twoLines ? 36 : 48;
    text->m_text = twoLines ? QStringLiteral("Our Holiday\r\n美好时光") : QStringLiteral("美好时光");
    // The fill style cycles through 0–2 and the gradient style through 0–3, so the title looks
    // different from page to page.
    text->m_fillstyle = index % 3;
    text->m_fr = 180;
    text->m_fg = 40;
    text->m_fb = 60;
    text->m_gradientstyle = index % 4;
    page.m_listObjects.append(text);
    // The text image is built before centring, since CenterOnPage works on the resulting size.
    text->BuildTextImage();
    text->CenterOnPage();
    // Only the vertical position is overridden, in all three copies, so the title keeps its
    // horizontal centre and sits a twelfth of the page down: 125 on a 1500-high page.
    text->m_yoffset = text->m_syoffset = text->m_pyoffset = page.m_hei / 12;

    // The word-art at the bottom, in the middle: the bottom corners are the product's (its brand
    // line and its seal, AddProductMark), and so is the top-left one (its word-art).
    static const char* const arts[] = {"shengri", "xinnian", "love", "holiday"};
    auto* art = new CDrawFontObj;
    art->LoadMaterialFile(theApp.GetFontFolder() + QString::fromLatin1(arts[index % 4]) +
                          QStringLiteral(".lkk"));
    // The word-art is scaled to 45 % of the size LoadMaterialFile gave it, centred horizontally,
    // with its bottom one margin above the page edge.
    const int artW = static_cast<int>(art->m_wi * 0.45), artH = static_cast<int>(art->m_hei * 0.45);
    place(*art, (page.m_wi - artW) / 2, page.m_hei - artH - margin, artW, artH);
    art->m_shadow_offset = 10;
    page.m_listObjects.append(art);

    // A seal in the top-right corner, where the title leaves room for one.
    if (index % 2) {
        // Only odd indices reach this point, so index % 4 is 1 or 3, and only "xi" and "heart" are
        // ever chosen.
        static const char* const seals[] = {"fu", "xi", "star", "heart"};
        auto* seal = new CDrawSealObj;
        seal->LoadMaterialFile(theApp.GetSealFolder() + QString::fromLatin1(seals[index % 4]) +
                               QStringLiteral(".lkk"));
        // The room runs from the title's right edge plus the gap to the right margin.
        const int room = page.m_wi - margin - (text->m_xoffset + text->m_wi + gap);
        // The seal takes 30 % of its loaded width, but no more than the room that is left.
        const int w = std::min(static_cast<int>(seal->m_wi * 0.3), room);
        // Below a tenth of the shorter side (150 on a 1500 side) the seal is dropped. It is then
        // deleted here, since the page never took it.
        if (w >= shorter / 10) {
            place(*seal, page.m_wi - w - margin, margin, w, heightFor(*seal, w));
            // m_locktop is set only for index % 4 == 3, the "heart" seal.
            seal->m_locktop = index % 4 == 3 ? 1 : 0;
            page.m_listObjects.append(seal);
        } else {
            delete seal;
        }
    }
}
