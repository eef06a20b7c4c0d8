/*
 * Tests the per-channel colour filters (contrast, brightness, gamma, grey, tone and shift) and
 * their one-pass combination ColourSteps against hand-computed values. Most cases run a filter on
 * a single pixel through filtered, with alpha expected to come back unchanged. Large images check
 * that splitting the work over cores or handling whole groups of pixels gives each pixel exactly
 * what a one-pixel run gives. The last test compares the vector table path in filters::detail with
 * the pixel-by-pixel path, switching between them with SetVectorTablesForTesting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

#include "imagefilters_testing.h"
#include "platform/imagefilters.h"
#include "platform/imagefilters_internal.h"

using namespace filtertest;

namespace {

// One pixel of red r, green g, blue b and alpha a, run through a filter.
template <class Filter> QRgb filtered(QRgb in, Filter f)
{
    // A 1 x 1 image isolates the per-pixel mapping; the filter's success is checked here, so
    // callers need only the returned pixel.
    Image img = FromPixels(1, 1, {in});
    EXPECT_TRUE(f(img));
    return At(img, 0, 0);
}

} // namespace

TEST(ColourFilters, ContrastCurve)
{
    // Each case holds the contrast percent, the input level for all three channels and the
    // expected level.
    struct Case {
        int percent, in, out;
    } cases[] = {
        {0, 0, 127},     {0, 100, 127},   {0, 255, 127},                    // exponent 0: everything mid-grey
        {-40, 200, 127},                                                    // below 0 counts as 0
        {50, 64, 90},    {50, 192, 165},                                    // exponent 1 + e = 0.5
        {150, 64, 32},   {150, 200, 231},                                   // exponent 1 / (1 - e) = 2
        {140, 70, 46},                                                      // the soft glow's setting
        {200, 0, 0},     {200, 127, 77},  {200, 128, 177}, {200, 255, 255}, // exponent 127
        {260, 128, 177},                                                    // above 200 counts as 200
        {100, 37, 37},   {100, 200, 200},
    };
    // All three channels carry the same level, so one curve value is checked three times, and
    // alpha 99 must stay.
    for (const Case& c : cases) {
        const QRgb out =
            filtered(qRgba(c.in, c.in, c.in, 99), [&](Image& i) { return filters::Contrast(i, c.percent); });
        EXPECT_EQ(out, qRgba(c.out, c.out, c.out, 99)) << c.percent << " " << c.in;
    }
}

TEST(ColourFilters, BrightnessInIntegers)
{
    // Worked example: at 150, level 100 gains (255 - 100) x 50 / 200 = 38.75, truncated to 38,
    // giving 138.
    struct Case {
        int percent, in, out;
    } cases[] = {
        {150, 100, 138}, {150, 0, 63},    {150, 255, 255}, // c + (255 - c) * 50 / 200
        {40, 100, 70},                                     // c - 60 c / 200
        {40, 7, 5},                                        // -420 / 200 truncates toward zero to -2
        {0, 255, 128},   {-20, 255, 128},                  // at most halves
        {200, 0, 127},   {999, 0, 127},   {100, 77, 77},
    };
    for (const Case& c : cases) {
        const QRgb out =
            filtered(qRgba(c.in, c.in, c.in, 5), [&](Image& i) { return filters::Brightness(i, c.percent); });
        EXPECT_EQ(out, qRgba(c.out, c.out, c.out, 5)) << c.percent << " " << c.in;
    }
}

TEST(ColourFilters, GammaRoundsToNearest)
{
    // Expected output is 255 x (in / 255) raised to 1 / gamma, rounded: 255 x sqrt(64 / 255) =
    // 127.75 gives 128.
    struct Case {
        double gamma;
        int in, out;
    } cases[] = {
        {2.0, 64, 128},  // 127.75
        {0.5, 128, 64},  // 64.25
        {2.2, 1, 21},    // 20.54
        {0.7, 200, 180}, // 180.22
        {3.0, 0, 0},     {3.0, 255, 255}, {1.0, 93, 93},
    };
    for (const Case& c : cases) {
        const QRgb out =
            filtered(qRgba(c.in, c.in, 0, 200), [&](Image& i) { return filters::Gamma(i, c.gamma); });
        EXPECT_EQ(out, qRgba(c.out, c.out, 0, 200)) << c.gamma << " " << c.in;
    }
}

TEST(ColourFilters, GammaWithoutMeaningLeavesTheImage)
{
    // Zero of either sign, a negative value, NaN and infinity are each refused: false is returned
    // and every pixel stays as before.
    for (double gamma : {0.0, -0.0, -1.5, std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity()}) {
        Image img = FromPixels(2, 1, {qRgba(10, 128, 250, 255), qRgba(0, 1, 2, 3)});
        const Image before = img;
        EXPECT_FALSE(filters::Gamma(img, gamma)) << gamma;
        EXPECT_TRUE(SamePixels(img, before)) << gamma;
    }
}

TEST(ColourFilters, GreyShiftAndTone)
{
    const QRgb in = qRgba(10, 200, 30, 77); // grey (300 + 11800 + 330) / 100 = 124
    EXPECT_EQ(filtered(in, [](Image& i) { return filters::Grayscale(i); }), qRgba(124, 124, 124, 77));
    // Red 10 - 20 clamps to 0, green 200 + 100 clamps to 255, and blue 30 + 5 gives 35.
    EXPECT_EQ(filtered(in, [](Image& i) { return filters::ColorShift(i, -20, 100, 5); }),
              qRgba(0, 255, 35, 77));
    // The extreme shifts must clamp to 0 and 255 without the sum wrapping round.
    EXPECT_EQ(filtered(in, [](Image& i) { return filters::ColorShift(i, INT_MIN, INT_MAX, 0); }),
              qRgba(0, 255, 30, 77));

    // Tone: grey g gives (255 x^0.8, g, 255 x^1.2), saturation x 1.5, then the tone's hue.
    struct Case {
        QRgb tone;
        // The level given to red, green and blue of the input pixel.
        int grey;
        QRgb out;
    } cases[] = {
        {qRgb(129, 128, 128), 128, qRgb(155, 102, 102)}, // (146, 128, 111) turned red
        {qRgb(129, 128, 128), 124, qRgb(152, 98, 98)},
        {qRgb(129, 128, 128), 50, qRgb(77, 28, 28)},
        {qRgb(129, 128, 128), 200, qRgb(214, 185, 185)},
        {qRgb(129, 128, 128), 0, qRgb(0, 0, 0)},
        {qRgb(129, 128, 128), 255, qRgb(255, 255, 255)},
        {qRgb(128, 255, 128), 128, qRgb(102, 155, 102)}, // green: hue 120
        {qRgb(0, 0, 255), 128, qRgb(102, 102, 155)},     // blue: hue 240
        {qRgb(200, 150, 0), 128, qRgb(155, 142, 102)},   // hue 45: only the hue of the tone counts
        {qRgb(255, 192, 0), 128, qRgb(155, 142, 102)},
        {qRgb(133, 133, 133), 128, qRgb(155, 102, 102)}, // a grey tone has hue 0
        // Dark greys reach a saturation above 1 after the 1.5 factor; it is not capped before the
        // conversion back. Grey 1: (3, 1, 0), lightness 1.5 / 255, saturation 1 x 1.5, red
        // = 1.5 x 2.5 = 3.75 -> 4 (a cap at 1 gave 3).
        {qRgb(129, 128, 128), 1, qRgb(4, 0, 0)},
        {qRgb(129, 128, 128), 2, qRgb(6, 0, 0)},
        {qRgb(129, 128, 128), 3, qRgb(9, 0, 0)},
        {qRgb(129, 128, 128), 4, qRgb(11, 0, 0)},
        {qRgb(129, 128, 128), 5, qRgb(12, 0, 0)},
    };
    for (const Case& c : cases) {
        // Alpha 40 is 0x28, which is why the expected colour below keeps its low 24 bits and adds
        // 0x28000000.
        const QRgb pixel = qRgba(c.grey, c.grey, c.grey, 40);
        const QRgb out = filtered(pixel, [&](Image& i) { return filters::ColorTone(i, c.tone); });
        EXPECT_EQ(out, (c.out & 0xFFFFFF) | 0x28000000u) << std::hex << c.tone << std::dec << " " << c.grey;
    }
    // The grey level decides, not the colour.
    EXPECT_EQ(filtered(in, [](Image& i) { return filters::ColorTone(i, qRgb(129, 128, 128)); }),
              qRgba(152, 98, 98, 77));
}

TEST(ColourFilters, DepthsAndEmptyImages)
{
    // 24-bit images are filtered and keep alpha 255; 8-bit and empty images are refused untouched.
    Image rgb = Solid(3, 2, qRgb(100, 100, 100), 24);
    // Brightness 150 on level 100 gives 138, as in the one-pixel case, and the image stays 24-bit.
    EXPECT_TRUE(filters::Brightness(rgb, 150));
    EXPECT_EQ(At(rgb, 2, 1), qRgb(138, 138, 138));
    EXPECT_EQ(rgb.ColorBits(), 24);

    // A picture handed over premultiplied (as a painter leaves it) is filtered in straight colours.
    Image painted = Solid(2, 2, qRgba(10, 200, 30, 255));
    // The pixels are opaque, so the premultiplied values equal the straight ones and only the
    // format differs.
    painted.qimage() = painted.qimage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_TRUE(filters::ColorShift(painted, 1, 0, 0));
    // The result is back in straight ARGB32, with red 10 + 1.
    EXPECT_EQ(painted.qimage().format(), QImage::Format_ARGB32);
    EXPECT_EQ(At(painted, 1, 1), qRgba(11, 200, 30, 255));

    Image grey(4, 4, 8);
    grey.qimage().fill(100);
    const Image before = grey;
    Image empty;
    // Adds each filter's bool result; 0 means every one refused the image.
    auto all = [](Image& i) {
        int done = 0;
        done += filters::Contrast(i, 150);
        done += filters::Brightness(i, 150);
        done += filters::Gamma(i, 2.0);
        done += filters::Grayscale(i);
        done += filters::ColorTone(i, qRgb(129, 128, 128));
        done += filters::ColorShift(i, 5, 5, 5);
        return done;
    };
    EXPECT_EQ(all(grey), 0);
    EXPECT_TRUE(SamePixels(grey, before));
    EXPECT_EQ(all(empty), 0);
    // The empty image stays invalid rather than being allocated by a filter.
    EXPECT_FALSE(empty.IsValid());
}

TEST(ColourFilters, LargeImagesMatchPixelByPixel)
{
    // Large enough to be split over the cores: every pixel must still get exactly its own value.
    Image big = Noise(1300, 700, 11);
    // Both copies are filtered whole, then sampled every 29th row and 37th column against
    // one-pixel runs of the same filter.
    Image tone = big, shift = big;
    ASSERT_TRUE(filters::ColorTone(tone, qRgb(0, 0, 255)));
    ASSERT_TRUE(filters::ColorShift(shift, 40, -40, 3));
    for (int y = 0; y < big.Height(); y += 29)
        for (int x = 0; x < big.Width(); x += 37) {
            const QRgb p = At(big, x, y);
            EXPECT_EQ(At(tone, x, y),
                      filtered(p, [](Image& i) { return filters::ColorTone(i, qRgb(0, 0, 255)); }));
            EXPECT_EQ(At(shift, x, y),
                      filtered(p, [](Image& i) { return filters::ColorShift(i, 40, -40, 3); }));
        }
}

TEST(ColourSteps, OnePassGivesWhatTheStepsOneAfterTheOtherGive)
{
    using Colour = filters::ColourStepSettings::Colour;
    const Image source = filtertest::Noise(67, 41, 23);
    // 4 x 3 x 3 x 4 = 144 combinations, each comparing ColourSteps with the separate filters run
    // in the order contrast, brightness, gamma, colour.
    for (int contrast : {100, 0, 60, 200}) {
        for (int brightness : {100, 30, 170}) {
            // Gamma refuses 0.0 and leaves steps unchanged, so ColourSteps must also skip the
            // gamma step for it.
            for (double gamma : {1.0, 0.6, 0.0}) {
                for (Colour colour : {Colour::None, Colour::Grey, Colour::Tone, Colour::Shift}) {
                    filters::ColourStepSettings settings;
                    settings.contrast = contrast;
                    settings.brightness = brightness;
                    settings.gamma = gamma;
                    settings.colour = colour;
                    settings.tone = qRgb(170, 128, 90);
                    settings.red = 40;
                    // -300 lies beyond the channel range, so the shift's clamp is exercised.
                    settings.green = -300;
                    settings.blue = 7;
                    Image steps = source;
                    // A step at its neutral value is skipped here, and ColourSteps must give the
                    // same for it.
                    if (contrast != 100)
                        filters::Contrast(steps, contrast);
                    if (brightness != 100)
                        filters::Brightness(steps, brightness);
                    if (gamma != 1.0)
                        filters::Gamma(steps, gamma);
                    if (colour == Colour::Grey)
                        filters::Grayscale(steps);
                    else if (colour == Colour::Tone)
                        filters::ColorTone(steps, settings.tone);
                    else if (colour == Colour::Shift)
                        filters::ColorShift(steps, settings.red, settings.green, settings.blue);
                    Image once = source;
                    ASSERT_TRUE(filters::ColourSteps(once, settings));
                    EXPECT_TRUE(filtertest::SamePixels(once, steps))
                        << contrast << ' ' << brightness << ' ' << gamma << ' ' << int(colour);
                }
            }
        }
    }
    Image empty;
    // Default settings on an empty image still report failure.
    EXPECT_FALSE(filters::ColourSteps(empty, filters::ColourStepSettings()));
}

// Grey, tone and shift run on whole pixels at a time: every colour gives exactly the level
// (30 R + 59 G + 11 B) / 100 in integers, and every channel value the clamped sum, also in the
// last pixels of a row that are not a whole group.
TEST(ColourFilters, WholePixelPassesForEveryColour)
{
    const int w = 4099; // rows that do not end on a whole group
    // h = 16777216 / 4099 + 1 = 4094, so w x h = 16781306 pixels passes 2^24 and every 24-bit
    // colour appears at least once.
    const int h = (1 << 24) / w + 1;
    Image img(w, h, 32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.qimage().scanLine(y));
        // The pixel index y x w + x gives the colour's low 24 bits, so the colours run through
        // every value in order; alpha is the index x 37 in its low byte, which varies it between
        // neighbouring pixels.
        for (int x = 0; x < w; ++x)
            row[x] = (uint32_t((y * w + x) * 37) & 0xFFu) << 24 | ((uint32_t(y) * w + x) & 0xFFFFFFu);
    }
    // Compares every pixel of out with expected(input pixel), reports the first four mismatches
    // and then checks the total is zero.
    const auto each = [&](const Image& out, auto expected) {
        int wrong = 0;
        for (int y = 0; y < h; ++y) {
            const auto* in = reinterpret_cast<const QRgb*>(img.qimage().constScanLine(y));
            const auto* got = reinterpret_cast<const QRgb*>(out.qimage().constScanLine(y));
            for (int x = 0; x < w; ++x)
                if (got[x] != expected(in[x]) && ++wrong < 5)
                    ADD_FAILURE() << std::hex << in[x] << " gave " << got[x] << " not " << expected(in[x]);
        }
        EXPECT_EQ(wrong, 0);
    };
    // Unsigned integer division truncates, so a weighted sum of 12499 still gives level 124.
    const auto level = [](QRgb p) { return uint32_t(30 * qRed(p) + 59 * qGreen(p) + 11 * qBlue(p)) / 100; };

    Image grey = img;
    ASSERT_TRUE(filters::Grayscale(grey));
    // Multiplying the level by 0x010101 copies it into red, green and blue; the alpha byte comes
    // from the input.
    each(grey, [&](QRgb p) { return (p & 0xFF000000u) | level(p) * 0x010101u; });

    // reference holds the tone of each opaque grey 0..255, and any colour must tone to the entry
    // at its own grey level, keeping its own alpha.
    Image toned = img, reference(256, 1, 32);
    ASSERT_TRUE(filters::ColorTone(toned, qRgb(150, 128, 100)));
    for (int g = 0; g < 256; ++g)
        reinterpret_cast<QRgb*>(reference.qimage().scanLine(0))[g] = qRgba(g, g, g, 255);
    ASSERT_TRUE(filters::ColorTone(reference, qRgb(150, 128, 100)));
    each(toned, [&](QRgb p) {
        return (p & 0xFF000000u) | (reference.qimage().pixel(int(level(p)), 0) & 0xFFFFFFu);
    });

    // Three shifts, the last reaching past 255 in both directions.
    for (const auto& shift : {std::tuple{-20, 100, 5}, std::tuple{255, -255, 0}, std::tuple{-300, 400, -1}}) {
        const int r = std::get<0>(shift), g = std::get<1>(shift), b = std::get<2>(shift);
        Image shifted = img;
        ASSERT_TRUE(filters::ColorShift(shifted, r, g, b));
        // Per channel, the sum is clamped to 0..255.
        const auto add = [](int c, int d) { return std::clamp(c + d, 0, 255); };
        each(shifted,
             [&](QRgb p) { return qRgba(add(qRed(p), r), add(qGreen(p), g), add(qBlue(p), b), qAlpha(p)); });
    }
}

// One table for the three colours goes 64 bytes at a time where the CPU can: it gives what the
// pixel-by-pixel path gives, alpha untouched, for row lengths around the 16-pixel step and for
// rows with padding after them.
TEST(ColourTables, TheVectorPathGivesThePixelByPixelResult)
{
    // Without vector support there is only one path, so there is nothing to compare.
    if (!filters::detail::VectorTables())
        GTEST_SKIP() << "no byte permutes on this CPU";
    filters::detail::Table table;
    // An irregular mapping, so a byte looked up at the wrong position gives a different value.
    for (int c = 0; c < 256; ++c)
        table[c] = static_cast<uint8_t>((c * 97 + 13) ^ (c >> 3));
    uint32_t seed = 99;
    // Widths 15, 16 and 17 straddle the 16-pixel step; 1 and the larger odd widths leave
    // remainders.
    for (int width : {1, 15, 16, 17, 31, 100, 333}) {
        for (bool padded : {false, true}) {
            SCOPED_TRACE(testing::Message() << width << (padded ? " padded" : ""));
            const int height = 5;
            // Padding adds 12 bytes after each row's pixels, and those bytes must come back
            // unchanged.
            const int stride = width * 4 + (padded ? 12 : 0);
            std::vector<uint8_t> bytes(size_t(stride) * height);
            for (uint8_t& b : bytes) {
                // A linear congruential generator whose top byte fills each byte, so the data is
                // the same on every run.
                seed = seed * 1664525u + 1013904223u;
                b = static_cast<uint8_t>(seed >> 24);
            }
            std::vector<uint8_t> vector = bytes, scalar = bytes;
            const auto apply = [&](std::vector<uint8_t>& data) {
                filters::detail::Pixels px;
                px.bits = data.data();
                px.stride = stride;
                px.width = width;
                px.height = height;
                // The same table is used for all three colour channels.
                filters::detail::ApplyTables(px, table, table, table);
            };
            apply(vector);
            // The vector path is switched off only for the scalar run and switched back on after
            // it.
            filters::detail::SetVectorTablesForTesting(false);
            apply(scalar);
            filters::detail::SetVectorTablesForTesting(true);
            EXPECT_EQ(vector, scalar);
            for (int y = 0; y < height; ++y)
                for (int i = 0; i < stride; ++i) {
                    const size_t at = size_t(y) * stride + i;
                    // Bytes past the row's pixels and byte 3 of each pixel must be untouched;
                    // every other byte is mapped through the table.
                    if (i >= width * 4 || i % 4 == 3)
                        ASSERT_EQ(vector[at], bytes[at]) << y << ' ' << i;
                    else
                        ASSERT_EQ(vector[at], table[bytes[at]]) << y << ' ' << i;
                }
        }
    }
}
