// Resizing, blending and alpha operations of the image class.
#include <QColorSpace>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/alphaforms.h"
#include "platform/image.h"
#include "platform/imagefilters_internal.h"

namespace {

bool usableSize(int w, int h)
{
    return w > 0 && h > 0 && int64_t(w) * h <= Image::kMaxPixels;
}

// Qt's resizing rounds differently on different processors where it converts between straight and
// premultiplied alpha, or between 8 and 16 bits per channel. Those conversions are done here (see
// alphaforms.h), and Qt is given only formats whose resizing it does in the same integer arithmetic
// on every processor: ARGB32_Premultiplied, and RGBA64 for pictures below kHighPrecisionPixels.
// Which of the two takes a picture is what Qt itself chose for straight alpha, so that the results
// stay what they were on processors where its conversions round as these do: premultiplied 8-bit
// colours where a side shrinks below half (an area average) or the picture is large, otherwise
// straight colours at 16 bits per channel (bilinear).
constexpr int64_t kHighPrecisionPixels = int64_t(1) << 20;

QImage smoothStraight(const QImage& argb32, int width, int height, bool opaque)
{
    const int64_t pixels = int64_t(argb32.width()) * argb32.height();
    if (2 * width < argb32.width() || 2 * height < argb32.height() || pixels >= kHighPrecisionPixels) {
        if (opaque) {
            // Opaque pixels premultiplied are the same bytes: resized in place, read as they are.
            const QImage view(argb32.constBits(), argb32.width(), argb32.height(), argb32.bytesPerLine(),
                              QImage::Format_ARGB32_Premultiplied);
            QImage scaled = view.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            if (scaled.format() != QImage::Format_ARGB32_Premultiplied ||
                !scaled.reinterpretAsFormat(QImage::Format_ARGB32))
                return QImage();
            alphaforms::CopyMetadata(argb32, scaled);
            return scaled;
        }
        const QImage premultiplied = alphaforms::Premultiplied(argb32);
        return alphaforms::Straight(
            premultiplied.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    const QImage scaled =
        alphaforms::Widened(argb32).scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return scaled.format() == QImage::Format_RGBA64 ? alphaforms::Narrowed(scaled)
                                                    : alphaforms::Straight(scaled);
}

} // namespace

bool Image::Stretch(int width, int height)
{
    if (!IsValid() || !usableSize(width, height))
        return false;
    if (width == Width() && height == Height())
        return true;
    if (m_img.format() != QImage::Format_Grayscale8) {
        const QImage straight = alphaforms::Straight(m_img);
        if (straight.isNull())
            return false;
        // Read as premultiplied pixels, which Qt copies whole (as the same bytes on every processor):
        // straight pixels would be premultiplied and back, which loses colours and rounds
        // differently on different processors.
        const QImage view(straight.constBits(), straight.width(), straight.height(), straight.bytesPerLine(),
                          QImage::Format_ARGB32_Premultiplied);
        QImage scaled = view.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        if (scaled.format() != QImage::Format_ARGB32_Premultiplied ||
            !scaled.reinterpretAsFormat(QImage::Format_ARGB32))
            return false;
        alphaforms::CopyMetadata(straight, scaled);
        m_img = std::move(scaled);
        return true;
    }
    m_img = m_img.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return !m_img.isNull();
}

bool Image::SmoothStretch(int width, int height)
{
    if (!IsValid() || !usableSize(width, height))
        return false;
    if (width == Width() && height == Height())
        return true;
    if (m_img.format() == QImage::Format_Grayscale8) {
        m_img = m_img.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return !m_img.isNull();
    }
    const bool opaque = m_opaque;
    QImage scaled = smoothStraight(alphaforms::Straight(m_img), width, height, opaque);
    if (scaled.isNull())
        return false;
    m_img = std::move(scaled);
    m_opaque = opaque;
    return true;
}

bool Image::SmoothStretchQuick(int width, int height)
{
    if (!IsValid() || !usableSize(width, height))
        return false;
    if (width == Width() && height == Height())
        return true;
    if (m_img.format() == QImage::Format_ARGB32 && !ReferencePaths() && IsOpaque()) {
        // Qt resizes straight-alpha pixels at 16 bits per channel on one thread; opaque pixels
        // (photos) take its 8-bit path, spread over threads and several times faster, read in
        // place as RGB32 (alpha 255 in both forms). The colours differ by rounding only.
        QImage rgb(m_img.constBits(), Width(), Height(), m_img.bytesPerLine(), QImage::Format_RGB32);
        // What the resize carries over from the picture, as for the picture itself.
        rgb.setDotsPerMeterX(m_img.dotsPerMeterX());
        rgb.setDotsPerMeterY(m_img.dotsPerMeterY());
        rgb.setColorSpace(m_img.colorSpace());
        for (const QString& key : m_img.textKeys())
            rgb.setText(key, m_img.text(key));
        QImage scaled = rgb.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (scaled.format() == QImage::Format_RGB32 && scaled.reinterpretAsFormat(QImage::Format_ARGB32)) {
            m_img = std::move(scaled);
            m_opaque = true;
            return true;
        }
    }
    return SmoothStretch(width, height);
}

bool Image::CombineImage(const Image& src, int x, int y, int percent)
{
    if (ColorBits() != 32 || src.ColorBits() != 32)
        return false;
    percent = std::clamp(percent, 0, 100);
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(Width(), x + src.Width()), y1 = std::min(Height(), y + src.Height());
    if (x0 >= x1 || y0 >= y1)
        return true;
    // An opaque source at full strength replaces what lies under it.
    const bool replace = percent == 100 && src.IsOpaque();
    uint8_t* bits = m_img.bits();
    const int64_t stride = m_img.bytesPerLine();
    const QImage& source = src.m_img;
    filters::detail::ForBands(y1 - y0, x1 - x0, [&](int begin, int end) {
        for (int dy = y0 + begin; dy < y0 + end; ++dy) {
            auto* d = bits + stride * dy + 4 * x0;
            const auto* s = source.constScanLine(dy - y) + 4 * (x0 - x);
            if (replace) {
                std::memcpy(d, s, size_t(x1 - x0) * 4);
                continue;
            }
            for (int dx = x0; dx < x1; ++dx, d += 4, s += 4) {
                const int sa = s[3] * percent / 100;
                if (sa == 0)
                    continue;
                const int da = d[3];
                if (da == 0 || sa == 255) {
                    d[0] = s[0];
                    d[1] = s[1];
                    d[2] = s[2];
                    d[3] = static_cast<uint8_t>(sa);
                    continue;
                }
                // Source over destination with straight (not premultiplied) colours.
                const int dw = da * (255 - sa);  // destination weight x 255
                const int oa255 = sa * 255 + dw; // result alpha x 255
                for (int c = 0; c < 3; ++c)
                    d[c] = static_cast<uint8_t>((s[c] * sa * 255 + d[c] * dw + oa255 / 2) / oa255);
                d[3] = static_cast<uint8_t>((oa255 + 127) / 255);
            }
        }
    });
    return true;
}

bool Image::AlphaFromGrayImage(const Image& gray)
{
    if (ColorBits() != 32 || gray.ColorBits() != 8 || gray.Width() != Width() || gray.Height() != Height())
        return false;
    uint8_t* bits = m_img.bits();
    const int64_t stride = m_img.bytesPerLine();
    const int w = Width();
    filters::detail::ForBands(Height(), w, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            uint8_t* d = bits + stride * y;
            const uint8_t* g = gray.m_img.constScanLine(y);
            for (int x = 0; x < w; ++x)
                d[4 * x + 3] = g[x];
        }
    });
    m_opaque = false;
    return true;
}

bool Image::SetAlphaChannel(int alpha)
{
    if (ColorBits() != 32)
        return false;
    const auto a = static_cast<uint8_t>(std::clamp(alpha, 0, 255));
    for (int y = 0; y < Height(); ++y) {
        auto* d = reinterpret_cast<uint8_t*>(m_img.scanLine(y));
        for (int x = 0; x < Width(); ++x)
            d[4 * x + 3] = a;
    }
    m_opaque = a == 255;
    return true;
}

namespace {

// Images are drawn on the window's thread and by print workers (each its own image); the lock only
// keeps a shared image's cached form whole. Conversions run outside it, so that workers preparing
// their own images do not wait for each other.
std::mutex g_premultipliedMutex;

} // namespace

QImage Image::premultipliedForDrawing(QSize target) const
{
    const qint64 key = m_img.cacheKey();
    // A target may span up to 2^30 pixels (rectangles reaching off every device are clamped there).
    const bool shrink = 2 * int64_t(target.width()) < Width() || 2 * int64_t(target.height()) < Height();
    const QSize size = shrink ? target : m_img.size();
    {
        std::lock_guard lock(g_premultipliedMutex);
        if (!m_premultiplied.isNull() && m_premultipliedKey == key && m_premultiplied.size() == size)
            return m_premultiplied;
    }
    QImage premultiplied;
    if (shrink) {
        Image shrunk = *this;
        if (shrunk.SmoothStretch(size.width(), size.height()))
            premultiplied = alphaforms::Premultiplied(shrunk.m_img);
    } else {
        premultiplied = alphaforms::Premultiplied(m_img);
    }
    std::lock_guard lock(g_premultipliedMutex);
    m_premultiplied = premultiplied;
    m_premultipliedKey = key;
    return premultiplied;
}

void Image::PrepareAlphaBlend() const
{
    if (IsValid())
        premultipliedForDrawing(m_img.size());
}

void Image::AlphaBlendOn(QPainter& painter, const QRect& target, int percent) const
{
    if (!IsValid() || target.isEmpty())
        return;
    const QImage premultiplied = premultipliedForDrawing(target.size());
    if (premultiplied.isNull())
        return;
    painter.save();
    painter.setOpacity(std::clamp(percent, 0, 100) / 100.0);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, target.size() != premultiplied.size());
    painter.drawImage(target, premultiplied);
    painter.restore();
}
