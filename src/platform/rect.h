#pragma once
// Rectangles as the program computes with them: left, top, right, bottom with right and bottom
// exclusive (width = right - left), never Qt's inclusive right()/bottom().

#include <QPoint>
#include <QRect>

#include <algorithm>
#include <cstdint>

/// A 64-bit result brought into the int range: sizes and positions from files may be anything, and
/// their sums and differences must not overflow.
constexpr int SaturateInt(int64_t v)
{
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

/// A QRect of any position and size with every edge brought within +-2^29 pixels, so that Qt's
/// own arithmetic on it (right = x + w - 1, width = right - left + 1) cannot overflow. A rectangle
/// reaching that far lies off every device anyway; only such rectangles change.
inline QRect ClampedQRect(int64_t x, int64_t y, int64_t w, int64_t h)
{
    const auto c = [](int64_t v) {
        return static_cast<int>(std::clamp<int64_t>(v, -(int64_t(1) << 29), int64_t(1) << 29));
    };
    return QRect(QPoint(c(x), c(y)), QPoint(c(x + w) - 1, c(y + h) - 1));
}

struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr CRect() = default;
    constexpr CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    /// From a position and a size; the far edges saturate at the int range.
    static constexpr CRect FromSize(int x, int y, int w, int h)
    {
        return CRect(x, y, SaturateInt(int64_t(x) + w), SaturateInt(int64_t(y) + h));
    }

    /// The extents saturate at the int range.
    constexpr int Width() const { return SaturateInt(int64_t(right) - left); }
    constexpr int Height() const { return SaturateInt(int64_t(bottom) - top); }
    constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
    constexpr bool operator==(const CRect&) const = default;

    /// Swaps edges so that left <= right and top <= bottom.
    void NormalizeRect()
    {
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
    }
    void OffsetRect(int dx, int dy)
    {
        left = SaturateInt(int64_t(left) + dx);
        right = SaturateInt(int64_t(right) + dx);
        top = SaturateInt(int64_t(top) + dy);
        bottom = SaturateInt(int64_t(bottom) + dy);
    }
    /// True when the point lies inside, right and bottom edges excluded.
    constexpr bool PtInRect(QPoint p) const { return p.x() >= left && p.x() < right && p.y() >= top && p.y() < bottom; }
    /// The intersection; empty rectangles intersect nothing.
    static CRect Intersect(const CRect& a, const CRect& b)
    {
        const CRect r(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                      std::min(a.bottom, b.bottom));
        return r.IsRectEmpty() ? CRect() : r;
    }
    /// True when both rectangles share a non-empty area.
    static bool Intersects(const CRect& a, const CRect& b) { return !Intersect(a, b).IsRectEmpty(); }

    /// The same area as a QRect (QRect's right() is left + width - 1).
    QRect toQRect() const { return ClampedQRect(left, top, int64_t(right) - left, int64_t(bottom) - top); }
    static CRect fromQRect(const QRect& r) { return FromSize(r.x(), r.y(), r.width(), r.height()); }
};

/// A rectangle kept as width, height and top-left corner (page units), as the crop code keeps them.
struct CSizedRect {
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    constexpr bool operator==(const CSizedRect&) const = default;
};
