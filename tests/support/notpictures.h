#pragma once
// Files that a user may choose as photos and that are no pictures, named as pictures or not: a
// text, an empty JPEG, a JPEG cut before its pixel data, a text named as a PNG, a PNG cut in its
// image data, an SVG drawing whose picture is the drawing itself and a GIF (pictures that only
// other readers read, the drawing one that would follow its reference for ever); and a JPEG photo
// cut in its pixel data, which is a picture in part.

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "support/messageboxes.h"
#include "support/picturebytes.h"

namespace notpictures {

inline QString WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
    return path;
}

/// A w x h picture of one colour in the file format `format`.
inline QByteArray Encoded(int w, int h, QRgb colour, const char* format)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(img.save(&buffer, format, 95)) << format;
    return bytes;
}

/// The paths of the files that are no pictures.
struct Files {
    QString text, empty, cutJpeg, textPng, cutPng, selfSvg, gif;
};

/// Writes the files that are no pictures into `folder` (ending with '/'): "notes.txt", "empty.jpg",
/// "cut.jpg", "text.png", "cut.png", "self.svg" and "small.gif".
inline Files Write(const QString& folder)
{
    const QByteArray jpeg = Encoded(80, 60, qRgb(200, 40, 40), "JPEG");
    const QByteArray png = Encoded(80, 60, qRgb(200, 40, 40), "PNG");
    const qsizetype scan = jpeg.indexOf("\xFF\xDA"); // the start of the pixel data
    EXPECT_GT(scan, 0);
    Files bad;
    bad.text = WriteBytes(folder + QStringLiteral("notes.txt"), "照片说明\n");
    bad.empty = WriteBytes(folder + QStringLiteral("empty.jpg"), QByteArray());
    bad.cutJpeg = WriteBytes(folder + QStringLiteral("cut.jpg"), jpeg.left(scan));
    bad.textPng = WriteBytes(folder + QStringLiteral("text.png"), "not a picture\n");
    bad.cutPng = WriteBytes(folder + QStringLiteral("cut.png"), png.left(png.size() / 2));
    bad.selfSvg = folder + QStringLiteral("self.svg");
    WriteBytes(bad.selfSvg, picturebytes::svg(bad.selfSvg));
    bad.gif = WriteBytes(folder + QStringLiteral("small.gif"), picturebytes::smallGif());
    return bad;
}

/// A 400 x 288 JPEG photo of (200, 40, 40) cut after the first third of its pixel data: its top
/// rows decode, the rest is left grey (128, 128, 128).
inline QString WriteCutInItsPixels(const QString& path)
{
    const QByteArray jpeg = Encoded(400, 288, qRgb(200, 40, 40), "JPEG");
    const qsizetype scan = jpeg.indexOf("\xFF\xDA");
    EXPECT_GT(scan, 0);
    return WriteBytes(path, jpeg.left(scan + (jpeg.size() - scan) / 3));
}

/// Opaque and within `tolerance` of `expected` in each colour (JPEG colours are not exact).
inline bool Near(QRgb actual, QRgb expected, int tolerance = 3)
{
    return qAlpha(actual) == 255 && std::abs(qRed(actual) - qRed(expected)) <= tolerance &&
           std::abs(qGreen(actual) - qGreen(expected)) <= tolerance &&
           std::abs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

/// Near, for assertions: the failure names both colours.
inline testing::AssertionResult IsNear(QRgb actual, QRgb expected, int tolerance = 3)
{
    if (Near(actual, expected, tolerance))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << std::hex << actual << " where " << expected << " (within "
                                       << std::dec << tolerance << ") was expected";
}

/// The first choice of the tests: the files Write makes, among four photos named "landscape.jpg",
/// "portrait.png", "half.jpg" (WriteCutInItsPixels) and "square.bmp", typed as a user types them.
inline QString TypedNames()
{
    return QStringLiteral("\"notes.txt\" \"landscape.jpg\" \"empty.jpg\" \"portrait.png\" \"cut.jpg\" "
                          "\"text.png\" \"half.jpg\" \"cut.png\" \"square.bmp\" \"self.svg\" \"small.gif\"");
}

/// Twelve photos and twelve text files named as photos, in the folder `many` (ending with '/'):
/// "照片 01.jpg" ... written by `photo` (its path and number), and "说明 01.jpg" ...; `pasted`
/// names all 24 quoted, each text before its photo, as a user pastes them.
struct Many {
    QStringList photos, refused;
    QString pasted;
};
inline Many WriteMany(const QString& many, const std::function<void(const QString&, int)>& photo)
{
    Many written;
    for (int i = 1; i <= 12; ++i) {
        const QString name = QStringLiteral("照片 %1.jpg").arg(i, 2, 10, QLatin1Char('0'));
        const QString text = QStringLiteral("说明 %1.jpg").arg(i, 2, 10, QLatin1Char('0'));
        photo(many + name, i);
        written.photos << many + name;
        written.refused << WriteBytes(many + text, "照片说明\n");
        written.pasted += QStringLiteral("\"%1\" \"%2\" ").arg(text, name);
    }
    written.pasted.chop(1);
    return written;
}

/// What the add commands said when the bad files were chosen, then twelve more files that are no
/// pictures among photos (`many`): one message each time, naming the files left out (of the
/// twelve the first ten, and how many there are in all), as the commands' other refusals.
inline void ExpectRefusals(const realdialogs::MessageBoxes& boxes, const Files& bad, const QStringList& many)
{
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(
        boxes.shown()[0].text.toStdString(),
        (QStringLiteral("以下文件不是图片，未添加:\n") +
         QStringList{bad.text, bad.empty, bad.cutJpeg, bad.textPng, bad.cutPng, bad.selfSvg, bad.gif}.join(
             QLatin1Char('\n')))
            .toStdString());
    EXPECT_EQ(boxes.shown()[1].text.toStdString(),
              (QStringLiteral("以下文件不是图片，未添加:\n") + many.first(10).join(QLatin1Char('\n')) +
               QStringLiteral("\n……共 12 个文件"))
                  .toStdString());
    for (const realdialogs::MessageBoxes::Shown& shown : boxes.shown()) {
        EXPECT_EQ(shown.caption, QStringLiteral("Information!"));
        EXPECT_EQ(shown.icon, QMessageBox::Information);
    }
}

} // namespace notpictures
