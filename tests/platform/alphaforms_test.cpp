/*
 * Tests the alphaforms conversions between straight and premultiplied alpha, and between 8-bit and
 * 16-bit channels, against Qt's own format conversions and hand-worked pixels. Two helper images
 * sweep every colour against every alpha, so each test covers the whole 8-bit range. Further
 * checks confirm that image metadata carries across, that an image already in the target form
 * comes back with the same pixel buffer, and that splitting rows into bands over the thread pool
 * or converting pixel by pixel gives the same bytes as whole-image or single-thread runs.
 */
#include "platform/alphaforms.h"

#include <QColorSpace>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/threadpool.h"

namespace {

// Every straight colour (x) at every alpha (y) in red, its complement in green and blue 0.
QImage everyColourAndAlpha()
{
    // Each row is one alpha and each column one colour value; green runs the other way, so both
    // ends of the channel range meet each alpha.
    QImage img(256, 256, QImage::Format_ARGB32);
    for (int a = 0; a < 256; ++a) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(a));
        for (int c = 0; c < 256; ++c)
            row[c] = qRgba(c, 255 - c, 0, a);
    }
    return img;
}

// Every premultiplied colour up to its alpha (x up to y), the rest of the row above it.
QImage everyPremultipliedColour()
{
    // Green is a - min(c, a), so it stays within the row's alpha: for a = 10 and c = 4 it is 6,
    // and for c = 12 it is 0. Red goes above alpha once c > a, and blue 255 is above every alpha
    // but 255; both test values out of range.
    QImage img(256, 256, QImage::Format_ARGB32_Premultiplied);
    for (int a = 0; a < 256; ++a) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(a));
        for (int c = 0; c < 256; ++c)
            row[c] = qRgba(c, a - std::min(c, a), 255, a);
    }
    return img;
}

} // namespace

TEST(AlphaForms, PremultipliedAsQtPremultipliesEveryColourAtEveryAlpha)
{
    // Qt's premultiplying is integer arithmetic alike on every processor: it is the reference here.
    const QImage straight = everyColourAndAlpha();
    const QImage ours = alphaforms::Premultiplied(straight);
    ASSERT_EQ(ours.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_TRUE(ours == straight.convertToFormat(QImage::Format_ARGB32_Premultiplied));

    // By hand: 200 x 128 / 255 = 100.4, 100 x 128 / 255 = 50.2, 50 x 128 / 255 = 25.1.
    const QRgb one = qRgba(200, 100, 50, 128);
    QRgb out = 0;
    // 200 x 128 / 255 = 100.4 truncates or rounds to 100 alike, so this pixel holds under either
    // rule.
    alphaforms::PremultiplyRow(&one, &out, 1);
    EXPECT_EQ(out, qRgba(100, 50, 25, 128));
    const QRgb clear = qRgba(200, 100, 50, 0);
    // At alpha 0 the colour channels are dropped as well, giving an all-zero pixel.
    alphaforms::PremultiplyRow(&clear, &out, 1);
    EXPECT_EQ(out, 0u);
}

TEST(AlphaForms, StraightRoundsEveryPremultipliedColourToTheNearest)
{
    const QImage premultiplied = everyPremultipliedColour();
    const QImage straight = alphaforms::Straight(premultiplied);
    ASSERT_EQ(straight.format(), QImage::Format_ARGB32);
    int wrong = 0;
    for (int a = 0; a < 256; ++a) {
        const auto* in = reinterpret_cast<const QRgb*>(premultiplied.constScanLine(a));
        const auto* out = reinterpret_cast<const QRgb*>(straight.constScanLine(a));
        // A value above alpha clamps to 255, and adding a / 2 before dividing rounds to the
        // nearest. For a = 2 and v = 1 that is (255 + 1) / 2 = 128, the same as out[1] below.
        const auto nearest = [a](int v) { return v > a ? 255 : (v * 255 + a / 2) / a; };
        for (int c = 0; c < 256; ++c) {
            // At alpha 0 the whole pixel is expected to be 0. Blue 255 at a = 255 gives (65025 +
            // 127) / 255 = 255.
            const QRgb expected = a == 0 ? 0u : qRgba(nearest(c), nearest(qGreen(in[c])), nearest(255), a);
            // Every mismatch is counted, but only the first five are reported, to keep a broken
            // conversion's output readable.
            if (out[c] != expected && ++wrong <= 5)
                ADD_FAILURE() << "colour " << c << " alpha " << a << ": " << std::hex << out[c]
                              << " != " << expected;
        }
    }
    EXPECT_EQ(wrong, 0);
    // By hand: 100 x 255 / 128 = 199.2, 50 x 255 / 128 = 99.6; 1 x 255 / 2 = 127.5 rounds up.
    const QRgb pixels[] = {qRgba(100, 50, 0, 128), qRgba(1, 0, 1, 2), qRgba(9, 8, 7, 255)};
    QRgb out[3];
    alphaforms::UnpremultiplyRow(pixels, out, 3);
    EXPECT_EQ(out[0], qRgba(199, 100, 0, 128));
    EXPECT_EQ(out[1], qRgba(128, 0, 128, 2));
    EXPECT_EQ(out[2], qRgba(9, 8, 7, 255));

    // Premultiplying what came out gives back what went in (blue, above its alpha, aside).
    const QImage again = alphaforms::Premultiplied(straight);
    wrong = 0;
    for (int a = 0; a < 256; ++a) {
        const auto* in = reinterpret_cast<const QRgb*>(premultiplied.constScanLine(a));
        const auto* back = reinterpret_cast<const QRgb*>(again.constScanLine(a));
        for (int c = 0; c <= a; ++c)
            wrong += (back[c] & 0xFFFFFF00u) != (a == 0 ? 0u : in[c] & 0xFFFFFF00u);
    }
    EXPECT_EQ(wrong, 0);
}

TEST(AlphaForms, OtherFormatsAndMetadata)
{
    QImage premultiplied = everyPremultipliedColour();
    premultiplied.setDotsPerMeterX(11811);
    premultiplied.setDotsPerMeterY(3780);
    premultiplied.setOffset(QPoint(3, 4));
    premultiplied.setText(QStringLiteral("k"), QStringLiteral("v"));
    premultiplied.setColorSpace(QColorSpace::SRgbLinear);
    // Resolution, offset, text and colour space are expected to be copied to the result.
    const QImage straight = alphaforms::Straight(premultiplied);
    EXPECT_EQ(straight.dotsPerMeterX(), 11811);
    EXPECT_EQ(straight.dotsPerMeterY(), 3780);
    EXPECT_EQ(straight.offset(), QPoint(3, 4));
    EXPECT_EQ(straight.text(QStringLiteral("k")), QStringLiteral("v"));
    EXPECT_EQ(straight.colorSpace(), QColorSpace(QColorSpace::SRgbLinear));
    EXPECT_EQ(alphaforms::Premultiplied(straight).dotsPerMeterX(), 11811);

    // Another premultiplied layout un-premultiplies alike; straight images come back as they are.
    EXPECT_TRUE(alphaforms::Straight(premultiplied.convertToFormat(QImage::Format_RGBA8888_Premultiplied)) ==
                straight);
    // Equal constBits means the input's pixel buffer is returned instead of converted.
    EXPECT_EQ(alphaforms::Straight(straight).constBits(), straight.constBits());
    EXPECT_EQ(alphaforms::Premultiplied(premultiplied).constBits(), premultiplied.constBits());
    QImage rgb(2, 1, QImage::Format_RGB888);
    rgb.fill(QColor(10, 20, 30));
    // An image without alpha premultiplies to opaque pixels.
    EXPECT_EQ(alphaforms::Premultiplied(rgb).pixel(1, 0), qRgba(10, 20, 30, 255));
    EXPECT_TRUE(alphaforms::Straight(QImage()).isNull());
    EXPECT_TRUE(alphaforms::Widened(rgb).isNull()); // only ARGB32
}

TEST(AlphaForms, SixteenBitsPerChannelAndBack)
{
    // Widening is exact; narrowing rounds to the nearest, halves down, as Qt's conversion does for
    // every value (its conversion of straight 16-bit pixels is the same on every processor).
    const QImage straight = everyColourAndAlpha();
    // 8 to 16 bits is exact, so narrowing the widened image must give back the original.
    const QImage wide = alphaforms::Widened(straight);
    ASSERT_EQ(wide.format(), QImage::Format_RGBA64);
    EXPECT_TRUE(wide == straight.convertToFormat(QImage::Format_RGBA64));
    EXPECT_TRUE(alphaforms::Narrowed(wide) == straight);

    // All 65536 16-bit values fit in one row; red and alpha both equal v, so red never exceeds
    // alpha.
    QImage every(65536, 1, QImage::Format_RGBA64);
    auto* p = reinterpret_cast<QRgba64*>(every.scanLine(0));
    for (int v = 0; v < 65536; ++v)
        p[v] = QRgba64::fromRgba64(uint16_t(v), uint16_t(65535 - v), uint16_t(v ^ 0x5555), uint16_t(v));
    const QImage narrow = alphaforms::Narrowed(every);
    EXPECT_TRUE(narrow == every.convertToFormat(QImage::Format_ARGB32));
    // By hand: 128 / 257 = 0.498 and 385 / 257 = 1.498 round down, 129 / 257 = 0.502 up.
    const QRgba64 values[] = {QRgba64::fromRgba64(128, 385, 129, 65535)};
    QRgb out = 0;
    // 385 / 257 = 1.498 gives 1 and 129 / 257 = 0.502 gives 1, so only the first channel rounds to
    // 0.
    alphaforms::NarrowRow(values, &out, 1);
    EXPECT_EQ(out, qRgba(0, 1, 1, 255));
}

TEST(AlphaForms, BandsOfRowsGiveWhatOneThreadGives)
{
    QImage big(1500, 1200, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < big.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(big.scanLine(y));
        for (int x = 0; x < big.width(); ++x) {
            // Alpha changes along both rows and columns, so every band the pool makes holds a mix
            // of alphas.
            const int a = (x * 7 + y * 3) & 255;
            row[x] = qRgba((x * a / 255) & 255, (y % (a + 1)), a / 2, a);
        }
    }
    // A pool of one thread gives the reference result. The same conversions then run with the size
    // set to 0 and must match byte for byte.
    threads::SetPoolSizeForTesting(1);
    const QImage one = alphaforms::Straight(big);
    const QImage onePremultiplied = alphaforms::Premultiplied(one);
    threads::SetPoolSizeForTesting(0);
    const QImage many = alphaforms::Straight(big);
    EXPECT_TRUE(one == many);
    EXPECT_TRUE(onePremultiplied == alphaforms::Premultiplied(many));
    std::vector<QRgb> row(big.width());
    // A middle row converted on its own must equal that row of the banded result, which shows the
    // bands neither shift nor skip rows.
    alphaforms::UnpremultiplyRow(reinterpret_cast<const QRgb*>(big.constScanLine(777)), row.data(),
                                 big.width());
    EXPECT_EQ(std::memcmp(row.data(), many.constScanLine(777), row.size() * 4), 0);
}

// Whole rows (several pixels at a time) give the bytes of one pixel at a time, at any length.
TEST(AlphaForms, RowsGiveWhatPixelByPixelGives)
{
    // Alpha is i >> 8, so the first 65536 pixels cover every alpha; the extra 3 make the length a
    // multiple of neither 2 nor 4.
    std::vector<QRgb> pixels(65536 + 3);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = qRgba(int(i & 0xFF), int((i * 7) & 0xFF), int((i >> 3) & 0xFF), int((i >> 8) & 0xFF));
    std::vector<QRgb> rows(pixels.size()), one(pixels.size());
    // The short lengths 7, 4 and 1 check tails shorter than, equal to, or left over from a block
    // of several pixels.
    for (const int length : {65536 + 3, 7, 4, 1}) {
        SCOPED_TRACE(length);
        alphaforms::PremultiplyRow(pixels.data(), rows.data(), length);
        for (int i = 0; i < length; ++i)
            alphaforms::PremultiplyRow(&pixels[i], &one[i], 1);
        // Each QRgb is 4 bytes, so length * 4 compares exactly the pixels converted.
        EXPECT_EQ(std::memcmp(rows.data(), one.data(), size_t(length) * 4), 0);
        alphaforms::UnpremultiplyRow(pixels.data(), rows.data(), length);
        for (int i = 0; i < length; ++i)
            alphaforms::UnpremultiplyRow(&pixels[i], &one[i], 1);
        EXPECT_EQ(std::memcmp(rows.data(), one.data(), size_t(length) * 4), 0);
    }
}
