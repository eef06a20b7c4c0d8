#include "workflows/wizardtiles.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>

#include "objects/canvas.h"
#include "platform/archive.h"
#include "platform/fspath.h"
#include "platform/image.h"
#include "platform/lzmablock.h"

namespace wizardtiles {

QImage CenterOnTile(const QImage& thumb, int size, QRgb ground)
{
    QImage tile(size, size, QImage::Format_ARGB32);
    tile.fill(ground);
    if (thumb.isNull())
        return tile;
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int left = static_cast<int>(size / 2 - thumb.width() * 0.5);
    const int top = static_cast<int>(size / 2 - thumb.height() * 0.5);
    painter.drawImage(QPoint(left, top), thumb);
    return tile;
}

QImage MakeTemplateTile(const QString& fsPath)
{
    QFile file;
    if (!fspath::openRegular(file, fsPath))
        return {};
    Image thumb;
    try {
        Archive ar(&file, Archive::Load);
        // Only the album's leading thumbnail block; the pages are not read.
        if (ReadImageBlock(ar, thumb, blockside::kThumbnail, BlockZero::BlankImage) != lzma::SZ_OK)
            return {};
    } catch (const ArchiveException&) {
        return {};
    }
    return CenterOnTile(thumb.qimage(), kTemplateTile, kTemplateGround);
}

QSize FitPhoto(int w, int h, int box, float* ratioOut)
{
    const float ratio = static_cast<float>(w) / static_cast<float>(h);
    if (ratioOut)
        *ratioOut = ratio;
    if (w < h)
        return QSize(CCanvas::TruncToInt(static_cast<double>(ratio) * box), box);
    return QSize(box, CCanvas::TruncToInt(box / static_cast<double>(ratio)));
}

PhotoTile MakePhotoTile(const QString& fsPath)
{
    PhotoTile result;
    QImage tile(kPhotoTile, kPhotoTile, QImage::Format_ARGB32);
    tile.fill(kPhotoGround);
    result.image = tile;

    QFile file;
    QImageReader reader;
    if (!Image::OpenReader(file, reader, fsPath)) // as the photo objects read it: pixels as stored
        return result;
    QSize size = reader.size();
    QImage photo;
    if (!size.isValid() || size.isEmpty()) {
        // A format that tells its size only by decoding.
        photo = reader.read();
        size = photo.size();
    }
    if (size.width() <= 0 || size.height() <= 0 || int64_t(size.width()) * size.height() > Image::kMaxPixels)
        return result;

    float ratio = 1.0f;
    const QSize fitted = FitPhoto(size.width(), size.height(), kPhotoTile, &ratio);
    const QSize target(std::max(1, fitted.width()), std::max(1, fitted.height()));
    if (photo.isNull()) {
        reader.setScaledSize(target); // JPEG decodes at the reduced scale directly
        photo = reader.read();
        if (photo.isNull())
            return result;
    }
    result.ratio = ratio;
    result.decoded = true;
    QPainter painter(&result.image);
    const int left = static_cast<int>(75 - fitted.width() * 0.5);
    const int top = static_cast<int>(75 - fitted.height() * 0.5);
    painter.drawImage(QRect(QPoint(left, top), target), photo);
    return result;
}

} // namespace wizardtiles
