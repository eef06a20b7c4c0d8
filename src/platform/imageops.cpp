// Resizing, blending and alpha operations of the image class.
#include <QPainter>

#include <algorithm>

#include "platform/image.h"

namespace {

bool usableSize(int w, int h)
{
    return w > 0 && h > 0 && int64_t(w) * h <= Image::kMaxPixels;
}

} // namespace

bool Image::Stretch(int width, int height)
{
    if (!IsValid() || !usableSize(width, height))
        return false;
    if (width == Width() && height == Height())
        return true;
    m_img = m_img.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return !m_img.isNull();
}

bool Image::SmoothStretch(int width, int height)
{
    if (!IsValid() || !usableSize(width, height))
        return false;
    if (width == Width() && height == Height())
        return true;
    const QImage::Format format = m_img.format();
    m_img = m_img.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (m_img.format() != format)
        m_img = m_img.convertToFormat(format);
    return !m_img.isNull();
}

bool Image::CombineImage(const Image& src, int x, int y, int percent)
{
    if (ColorBits() != 32 || src.ColorBits() != 32)
        return false;
    percent = std::clamp(percent, 0, 100);
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(Width(), x + src.Width()), y1 = std::min(Height(), y + src.Height());
    for (int dy = y0; dy < y1; ++dy) {
        auto* d = reinterpret_cast<uint8_t*>(m_img.scanLine(dy)) + 4 * x0;
        const auto* s = reinterpret_cast<const uint8_t*>(src.m_img.constScanLine(dy - y)) + 4 * (x0 - x);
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
            const int dw = da * (255 - sa);         // destination weight x 255
            const int oa255 = sa * 255 + dw;         // result alpha x 255
            for (int c = 0; c < 3; ++c)
                d[c] = static_cast<uint8_t>((s[c] * sa * 255 + d[c] * dw + oa255 / 2) / oa255);
            d[3] = static_cast<uint8_t>((oa255 + 127) / 255);
        }
    }
    return true;
}

bool Image::AlphaFromGrayImage(const Image& gray)
{
    if (ColorBits() != 32 || gray.ColorBits() != 8 || gray.Width() != Width() || gray.Height() != Height())
        return false;
    for (int y = 0; y < Height(); ++y) {
        auto* d = reinterpret_cast<uint8_t*>(m_img.scanLine(y));
        const auto* g = gray.m_img.constScanLine(y);
        for (int x = 0; x < Width(); ++x)
            d[4 * x + 3] = g[x];
    }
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
    return true;
}

void Image::AlphaBlendOn(QPainter& painter, const QRect& target, int percent) const
{
    if (ColorBits() != 32 || target.isEmpty())
        return;
    painter.save();
    painter.setOpacity(std::clamp(percent, 0, 100) / 100.0);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, target.size() != m_img.size());
    painter.drawImage(target, m_img);
    painter.restore();
}
