#include "objects/textlayer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "objects/fontmap.h"

namespace {

// Faces without a bold variant (the CJK faces among them) are drawn bold by Qt's synthetic bold, but
// Qt leaves it off from 64 pixels per em upwards unless this variable is set: large text and every
// 300-dpi layer would stay regular. It has to be in the environment before the first bold font engine
// is made and cached, and before any other thread runs: hence a static initialiser. A user who
// turned synthesis off altogether (QT_NO_SYNTHESIZED_BOLD) keeps that.
[[maybe_unused]] const bool kSyntheticBoldAtAnySize = [] {
    if (!qEnvironmentVariableIsSet("QT_NO_SYNTHESIZED_BOLD_LIMIT"))
        qputenv("QT_NO_SYNTHESIZED_BOLD_LIMIT", "1");
    return true;
}();

// Text is laid out at 96 dots per inch, the screen resolution the layer sizes were made for.
constexpr double kLayoutDpi = 96.0;
constexpr int kDotsPerMeter96 = 3780; // 96.012 dpi, the closest whole value

// Line breaks as the text panel stores them (CR LF) become single line feeds for layout.
QString layoutText(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

QImage surface(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.setDotsPerMeterX(kDotsPerMeter96);
    img.setDotsPerMeterY(kDotsPerMeter96);
    return img;
}

// The font for the parameters, or false when the face is not installed or the size is unusable.
bool makeFont(const TextParams& p, double scale, const QImage& device, QFont* font)
{
    // A face unknown here draws with an installed face of the text's script and style; the face
    // name the design stores stays as it is.
    const QString family = FontMap::ResolveForText(p.face, p.text);
    if (family.isEmpty() || p.size <= 0 || !(scale > 0.0))
        return false;
    const double points = std::min(p.size, TextLayer::kMaxPointSize) * scale;
    // Points relative to the device's exact resolution, so that one point is 96 / 72 pixels.
    const double pointsOnDevice = points * kLayoutDpi / device.logicalDpiY();
    if (!(pointsOnDevice > 0.0) || pointsOnDevice * kLayoutDpi / 72.0 > 16384.0)
        return false;
    QFont f(family);
    f.setPointSizeF(pointsOnDevice);
    f.setBold(p.bold);
    f.setItalic(p.italic);
    f.setStyleStrategy(p.antialias ? QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias)
                                   : QFont::NoAntialias);
    *font = f;
    return true;
}

// The right edge of the ink of the widest line. Qt's layout width takes in how far a slanted glyph
// leans past its advance only while the glyph is small enough for its cache; a synthetic italic (a
// face without an italic variant) at a large size or at print resolution would otherwise be cut at
// the layer's right edge. The outlines carry the slant (and the synthetic bold) at every size.
double inkRight(const QFont& font, const QPaintDevice& device, const QString& text)
{
    const QFont onDevice(font, &device); // the device's resolution, as the layout above
    double right = 0.0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.isEmpty())
            continue;
        QPainterPath path;
        path.addText(0.0, 0.0, onDevice, line);
        right = std::max(right, path.boundingRect().right());
    }
    return right;
}

} // namespace

QSize TextLayer::Measure(const TextParams& p, double scale)
{
    const QString text = layoutText(p.text);
    if (text.isEmpty())
        return QSize();
    const QImage probe = surface(1, 1);
    QFont font;
    if (!makeFont(p, scale, probe, &font))
        return QSize();
    QSizeF s = QFontMetricsF(font, &probe).size(0, text);
    if (p.italic)
        s.setWidth(std::max(s.width(), inkRight(font, probe, text)));
    const double w = std::ceil(s.width() + 1.0);
    const double h = std::ceil(s.height() + 1.0);
    if (!(w >= 1.0 && h >= 1.0) || w > 16384.0 || h > 16384.0 || w * h > double(Image::kMaxPixels))
        return QSize();
    return QSize(static_cast<int>(w), static_cast<int>(h));
}

void TextLayer::Render(const TextParams& p, double scale)
{
    m_params = p;
    const QSize size = Measure(p, scale);
    if (size.isEmpty()) {
        m_image.Create(1, 1, 32); // transparent: the text is invisible
        return;
    }
    QImage mask = surface(size.width(), size.height());
    QFont font;
    makeFont(p, scale, mask, &font);
    mask.fill(Qt::black);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::TextAntialiasing, p.antialias);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(0, 0, size.width(), size.height()), Qt::AlignLeft | Qt::AlignTop,
                         layoutText(p.text));
    }
    if (!m_image.Create(size.width(), size.height(), 32))
        return;
    const int r = qRed(p.color), g = qGreen(p.color), b = qBlue(p.color);
    for (int y = 0; y < size.height(); ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        QRgb* dst = reinterpret_cast<QRgb*>(m_image.qimage().scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            dst[x] = qRgba(r, g, b, qBlue(src[x]));
    }
}

double TextLayer::GradientPosition(int style, int x, int y, int w, int h)
{
    const double hx = w / 2.0, hy = h / 2.0;
    // Each axis term is 0 for a layer without extent on that axis, never a division by zero.
    const auto along = [](double v, double extent) { return extent > 0.0 ? v / extent : 0.0; };
    double t;
    switch (style) {
    case 1:
        t = along(x, w);
        break;
    case 2:
        t = std::max(along(std::abs(x - hx), hx), along(std::abs(y - hy), hy));
        break;
    case 3: {
        const double dx = along(x - hx, hx), dy = along(y - hy, hy);
        t = std::sqrt(dx * dx + dy * dy);
        break;
    }
    default:
        t = along(y, h);
        break;
    }
    if (t > 1.0)
        t = 2.0 - t;
    return std::clamp(t, 0.0, 1.0);
}

void TextLayer::FillGradient(QRgb start, QRgb end, int style)
{
    if (m_image.ColorBits() != 32)
        return;
    const int w = m_image.Width(), h = m_image.Height();
    const auto channel = [](int c1, int c2, double t) {
        return std::clamp(static_cast<int>(c1 + t * (c2 - c1)), 0, 255);
    };
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(m_image.qimage().scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double t = GradientPosition(style, x, y, w, h);
            line[x] = qRgba(channel(qRed(start), qRed(end), t), channel(qGreen(start), qGreen(end), t),
                            channel(qBlue(start), qBlue(end), t), qAlpha(line[x]));
        }
    }
}

void TextLayer::FillPattern(const Image& pattern)
{
    if (m_image.ColorBits() != 32 || !pattern.IsValid() || pattern.ColorBits() < 24)
        return;
    const QImage& src = pattern.qimage();
    const int pw = src.width(), ph = src.height();
    const int w = m_image.Width(), h = m_image.Height();
    for (int y = 0; y < h; ++y) {
        const QRgb* pline = reinterpret_cast<const QRgb*>(src.constScanLine(y % ph));
        QRgb* line = reinterpret_cast<QRgb*>(m_image.qimage().scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb c = pline[x % pw];
            line[x] = qRgba(qRed(c), qGreen(c), qBlue(c), qAlpha(line[x]));
        }
    }
}
