/*
 * Converts typed centimetres to page units and checks sides, page area and cut lengths against the
 * 300-dpi picture limits.
 */
#include "workflows/pagesizelimit.h"

#include "objects/canvas.h"

namespace pagesizelimit {

namespace {

// Tenths of a millimetre as centimetres in a message: "554.57".
QString centimetres(int32_t units)
{
    // Tenths of a millimetre divided by 100 give centimetres, so 55457 shows as "554.57".
    return QString::number(units / 100.0, 'f', 2);
}

} // namespace

int32_t CentimetresToUnits(float centimetres)
{
    // For example, 12.5 cm becomes 1250; fractions below 0.1 mm are dropped, not rounded.
    return CCanvas::TruncToInt(static_cast<double>(centimetres) * 100.0);
}

bool SideFits(int32_t units)
{
    return units > 0 && units <= kMaxSideUnits;
}

bool AreaFits(int32_t width, int32_t height)
{
    // Both sides are checked first, so the product of two sides of at most 65500 pixels each stays
    // within int64.
    return SideFits(width) && SideFits(height) && PrintPixels(width) * PrintPixels(height) <= kMaxPixels;
}

bool LengthFits(int32_t units)
{
    return units >= -kMaxSideUnits && units <= kMaxSideUnits;
}

QString SideRefusal()
{
    return QStringLiteral("页面的宽度和高度不能超过%1厘米!\n按300dpi导出和打印时，页面的每一边最多%2像素。")
        .arg(centimetres(kMaxSideUnits))
        .arg(kMaxSidePixels);
}

QString AreaRefusal()
{
    return QStringLiteral("页面太大!\n按300dpi导出和打印时，页面最多%1像素（宽×高），例如%2×%2厘米。")
        .arg(kMaxPixels)
        .arg(centimetres(kMaxSquareUnits));
}

QString LengthRefusal()
{
    return QStringLiteral("出血线距离和书脊厚度必须在-%1到%1厘米之间!").arg(centimetres(kMaxSideUnits));
}

} // namespace pagesizelimit
