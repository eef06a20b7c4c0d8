#include "panels/photothumb.h"

#include <QFile>
#include <QImageReader>

#include <algorithm>

#include "objects/canvas.h"
#include "platform/decodebudget.h"
#include "platform/image.h"
#include "platform/pngscaled.h"

namespace photothumb {

QSize Fit(int w, int h, int box, float* ratioOut)
{
    const float ratio = static_cast<float>(w) / static_cast<float>(h);
    if (ratioOut)
        *ratioOut = ratio;
    if (w < h)
        return QSize(CCanvas::TruncToInt(static_cast<double>(ratio) * box), box);
    return QSize(box, CCanvas::TruncToInt(box / static_cast<double>(ratio)));
}

Fitted Decode(const QString& fsPath, int box)
{
    Fitted result;
    QFile file;
    QImageReader reader;
    // As the photo objects read their pictures: checked first, at the size the check tells.
    const pictureheader::Picture picture = Image::OpenReader(file, reader, fsPath);
    if (!picture)
        return result;
    if (picture.IsPng()) {
        // Row by row, straight at the thumbnail's size: Qt's reader would hold the whole picture.
        QSize full;
        QImage photo = pngscaled::Decode(
            file,
            [&](QSize s) {
                const QSize fitted = Fit(s.width(), s.height(), box, &result.ratio);
                result.size = fitted;
                return QSize(std::max(1, fitted.width()), std::max(1, fitted.height()));
            },
            Image::kMaxPixels, &full);
        if (!photo.isNull()) {
            result.picture = photo;
            result.original = full;
            return result;
        }
        return Fitted(); // damaged, or beyond the limit
    }
    const QSize size(picture.width, picture.height);
    float ratio = 1.0f;
    const QSize fitted = Fit(size.width(), size.height(), box, &ratio);
    const QSize target(std::max(1, fitted.width()), std::max(1, fitted.height()));
    // A JPEG picture is scaled while it is decoded; the others are decoded whole first.
    reader.setScaledSize(target);
    const decodebudget::Reservation memory(Image::DecodeBytes(picture, target));
    if (!memory.Granted())
        return result; // the list it was for has been closed
    const QImage photo = reader.read();
    if (photo.isNull())
        return result;
    result.picture = photo;
    result.size = fitted;
    result.original = size;
    result.ratio = ratio;
    return result;
}

QString NotPicturesMessage(const QStringList& paths)
{
    QString text = QStringLiteral("以下文件不是图片，未添加:");
    for (const QString& path : paths.first(std::min<qsizetype>(paths.size(), kNamedNotPictures)))
        text += QLatin1Char('\n') + path;
    if (paths.size() > kNamedNotPictures)
        text += QStringLiteral("\n……共 %1 个文件").arg(paths.size());
    return text;
}

} // namespace photothumb
