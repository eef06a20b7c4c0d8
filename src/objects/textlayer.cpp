#include "objects/textlayer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdint>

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

// Whether a layer of this size can be made whole: the image limit of a layer.
bool fitsWhole(QSize size)
{
    return size.width() <= 16384 && size.height() <= 16384 &&
           int64_t(size.width()) * size.height() <= Image::kMaxPixels;
}

} // namespace

bool TextLayer::Draws(const TextParams& p)
{
    return p.size > 0 && !layoutText(p.text).isEmpty() && !FontMap::ResolveForText(p.face, p.text).isEmpty();
}

double TextLayer::MaxScale(const TextParams& p)
{
    if (p.size <= 0)
        return 0.0;
    const QImage probe = surface(1, 1);
    // The scale at which makeFont's glyph size reaches 16384 pixels, a hair below.
    const double pixelsPerScale =
        std::min(p.size, kMaxPointSize) * kLayoutDpi / probe.logicalDpiY() * kLayoutDpi / 72.0;
    return 16384.0 / pixelsPerScale * (1.0 - 1e-9);
}

QSize TextLayer::MeasureWhole(const TextParams& p, double scale)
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
    if (!(w >= 1.0 && h >= 1.0) || w > kMaxWholeSide || h > kMaxWholeSide)
        return QSize();
    return QSize(static_cast<int>(w), static_cast<int>(h));
}

QSize TextLayer::Measure(const TextParams& p, double scale)
{
    const QSize size = MeasureWhole(p, scale);
    return fitsWhole(size) ? size : QSize();
}

bool TextLayer::Rasterise(const TextParams& p, double scale, const QRect& part, QSize whole)
{
    QImage mask = surface(part.width(), part.height());
    QFont font;
    if (mask.isNull() || !makeFont(p, scale, mask, &font))
        return false;
    mask.fill(Qt::black);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::TextAntialiasing, p.antialias);
        painter.setFont(font);
        painter.setPen(Qt::white);
        // Laid out over the whole layer; what falls outside the part is clipped away.
        if (part.topLeft() != QPoint(0, 0))
            painter.translate(-part.x(), -part.y());
        painter.drawText(QRectF(0, 0, whole.width(), whole.height()), Qt::AlignLeft | Qt::AlignTop,
                         layoutText(p.text));
    }
    if (!m_image.Create(part.width(), part.height(), 32))
        return false;
    const int r = qRed(p.color), g = qGreen(p.color), b = qBlue(p.color);
    for (int y = 0; y < part.height(); ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        QRgb* dst = reinterpret_cast<QRgb*>(m_image.qimage().scanLine(y));
        for (int x = 0; x < part.width(); ++x)
            dst[x] = qRgba(r, g, b, qBlue(src[x]));
    }
    return true;
}

bool TextLayer::Render(const TextParams& p, double scale)
{
    m_params = p;
    const auto invisible = [this](bool made) {
        m_image.Create(1, 1, 32); // transparent: the text is invisible
        m_size = m_whole = QSize(1, 1);
        m_part = QRect(0, 0, 1, 1);
        return made;
    };
    if (!Draws(p) || !(scale > 0.0))
        return invisible(true);
    const QSize whole = MeasureWhole(p, scale);
    if (whole.isEmpty())
        return invisible(false);
    double drawn = scale;
    QSize size = whole;
    if (!fitsWhole(whole)) {
        // Beyond the image limit the whole text is drawn smaller: what shows it (the display image)
        // is smaller still, and the size the text measures stays the object's.
        drawn = scale * std::min({16384.0 / whole.width(), 16384.0 / whole.height(),
                                  std::sqrt(double(Image::kMaxPixels) / whole.width() / whole.height())});
        size = Measure(p, drawn);
        // The measured sides round up and may still reach past the limit.
        for (int i = 0; size.isEmpty() && i < 64; ++i) {
            drawn *= 0.97;
            size = Measure(p, drawn);
        }
        if (size.isEmpty())
            return invisible(false);
    }
    if (!Rasterise(p, drawn, QRect(QPoint(0, 0), size), size))
        return invisible(false);
    m_size = whole;
    m_whole = size;
    m_part = QRect(QPoint(0, 0), size);
    return true;
}

bool TextLayer::RenderPart(const TextParams& p, double scale, const QRect& part)
{
    m_params = p;
    m_image.Destroy();
    m_size = m_whole = QSize();
    m_part = QRect();
    if (!Draws(p) || !(scale > 0.0))
        return true; // nothing to draw
    const QSize whole = MeasureWhole(p, scale);
    if (whole.isEmpty())
        return false;
    m_size = m_whole = whole;
    m_part = part.intersected(QRect(QPoint(0, 0), whole));
    if (m_part.isEmpty())
        return true;
    if (int64_t(m_part.width()) * m_part.height() > Image::kMaxPixels ||
        !Rasterise(p, scale, m_part, whole)) {
        m_image.Destroy();
        return false;
    }
    return true;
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
    // Positions in the whole layer, of which the image may hold a part.
    const bool known = !m_whole.isEmpty();
    const int wholeW = known ? m_whole.width() : w, wholeH = known ? m_whole.height() : h;
    const int atX = known ? m_part.x() : 0, atY = known ? m_part.y() : 0;
    const auto channel = [](int c1, int c2, double t) {
        return std::clamp(static_cast<int>(c1 + t * (c2 - c1)), 0, 255);
    };
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(m_image.qimage().scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double t = GradientPosition(style, x + atX, y + atY, wholeW, wholeH);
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

void TextLayer::FillStretched(Image picture)
{
    if (!picture.IsValid() || picture.ColorBits() < 24 || !m_image.IsValid())
        return;
    if (!IsPart()) {
        if (!picture.SmoothStretch(m_image.Width(), m_image.Height()) || !picture.ConvertTo24Bit())
            return;
        FillPattern(picture);
        return;
    }
    // Only the part of the stretched picture that the layer holds is drawn.
    if (!picture.ConvertTo32Bit())
        return;
    Image part(m_image.Width(), m_image.Height(), 32);
    if (!part.IsValid())
        return;
    {
        QPainter painter(&part.qimage());
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QRectF(-m_part.x(), -m_part.y(), m_whole.width(), m_whole.height()),
                          picture.qimage());
    }
    if (part.ConvertTo24Bit())
        FillPattern(part);
}
