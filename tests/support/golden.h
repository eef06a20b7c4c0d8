#pragma once
// Checks of output identity against recorded figures (short SHA-1 hashes of pixels or bytes).
// With RONDIX_GOLDEN_PRINT set, each check also prints "GOLDEN <name> <figure>", which is how the
// figures were recorded from the code as it stood. RONDIX_DUMP_GOLDEN=<folder> writes the checked
// images into that folder as PNG files (see dumpGolden), to look at or to compare two builds.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

inline void checkGolden(const char* name, const QByteArray& actual, const char* expected)
{
    const std::string got = actual.left(16).toStdString();
    if (qEnvironmentVariableIsSet("RONDIX_GOLDEN_PRINT"))
        std::printf("GOLDEN %s %s\n", name, got.c_str());
    EXPECT_EQ(got, expected) << name;
}

/// Writes `img` as <name>.png into the folder RONDIX_DUMP_GOLDEN names, when it is set.
inline void dumpGolden(const QString& name, const QImage& img)
{
    const QByteArray folder = qgetenv("RONDIX_DUMP_GOLDEN");
    if (!folder.isEmpty())
        img.save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + name + QStringLiteral(".png"));
}

/// How far two images of the same size and format (32-bit ARGB32, or 8-bit grey) lie apart, over
/// every channel (alpha included): the largest difference, the mean difference and the peak
/// signal-to-noise ratio in dB (infinite when equal). Faster paths whose results may differ from
/// the paths they replaced are held to bounds on these.
struct PixelDifference {
    int max = 0;
    double mean = 0;
    double psnr = std::numeric_limits<double>::infinity();
};

inline PixelDifference ComparePixels(const QImage& a, const QImage& b)
{
    PixelDifference d;
    if (a.size() != b.size() || a.format() != b.format()) {
        ADD_FAILURE() << "images of different sizes or formats";
        d.max = 255;
        d.mean = 255;
        d.psnr = 0;
        return d;
    }
    const int bytes = a.width() * (a.depth() / 8);
    int64_t sum = 0;
    double squares = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uint8_t* p = a.constScanLine(y);
        const uint8_t* q = b.constScanLine(y);
        for (int x = 0; x < bytes; ++x) {
            const int c = std::abs(int(p[x]) - int(q[x]));
            d.max = std::max(d.max, c);
            sum += c;
            squares += double(c) * c;
        }
    }
    const double count = double(bytes) * a.height();
    d.mean = count > 0 ? double(sum) / count : 0;
    if (squares > 0)
        d.psnr = 10 * std::log10(255.0 * 255.0 * count / squares);
    return d;
}

inline void PrintTo(const PixelDifference& d, std::ostream* os)
{
    *os << "max " << d.max << ", mean " << d.mean << ", PSNR " << d.psnr << " dB";
}
