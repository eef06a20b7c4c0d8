/*
 * Makes square list tiles from files. CenterOnTile paints an image centred on a filled square,
 * MakeTemplateTile gives it the thumbnail block of an album file, and MakePhotoTile draws a fitted
 * photo onto its own 150 x 150 grey tile.
 */
#include "workflows/wizardtiles.h"

#include <QFile>
#include <QPainter>

#include "panels/photothumb.h"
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
    // Integer division comes first, then truncation: size 200 with a thumb 151 wide gives 100 -
    // 75.5 = 24.5, so left is 24.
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
        // An archive error thrown while reading the block gives a null tile, the same as a bad
        // block result.
        return {};
    }
    return CenterOnTile(thumb.qimage(), kTemplateTile, kTemplateGround);
}

PhotoTile MakePhotoTile(const QString& fsPath)
{
    PhotoTile result;
    const photothumb::Fitted photo = photothumb::Decode(fsPath, kPhotoTile);
    result.image = QImage(kPhotoTile, kPhotoTile, QImage::Format_ARGB32);
    result.image.fill(kPhotoGround);
    // An undecodable photo keeps ratio 1.0 and decoded false on the plain tile.
    if (photo.picture.isNull())
        return result;
    result.ratio = photo.ratio;
    result.decoded = true;
    QPainter painter(&result.image);
    // 75 is half of kPhotoTile: a 150 x 100 fit gets left 0 and top 25.
    const int left = static_cast<int>(75 - photo.size.width() * 0.5);
    const int top = static_cast<int>(75 - photo.size.height() * 0.5);
    painter.drawImage(QRect(QPoint(left, top), photo.picture.size()), photo.picture);
    return result;
}

} // namespace wizardtiles
