#pragma once
// The thumbnails of the wizard's template and photo pages. Safe on worker threads: they read files
// and make QImages, nothing else.

#include <QImage>
#include <QString>

namespace wizardtiles {

/// Template tiles: 200 x 200 on 0xFF787878.
constexpr int kTemplateTile = 200;
constexpr QRgb kTemplateGround = 0xFF787878;
/// Photo tiles: 150 x 150 on 0xFF747474.
constexpr int kPhotoTile = 150;
constexpr QRgb kPhotoGround = 0xFF747474;

/// `thumb` at its own size, centred on a `size` x `size` 32-bit tile of `ground`: left =
/// trunc(size / 2 - width x 0.5), top likewise. A null thumbnail gives a plain tile.
QImage CenterOnTile(const QImage& thumb, int size, QRgb ground);

/// The tile of a template album from the file's leading thumbnail block only; null when the file
/// cannot be opened or its thumbnail block cannot be read.
QImage MakeTemplateTile(const QString& fsPath);

struct PhotoTile {
    QImage image;
    float ratio = 1.0f; // width / height; 1.0 when the photo cannot be decoded
    bool decoded = false;
};
/// The photo fitted into 150 x 150 (photothumb::Fit), centred on the grey tile; decoded at the
/// reduced size where the format allows it. An undecodable photo gives a plain grey tile.
PhotoTile MakePhotoTile(const QString& fsPath);

} // namespace wizardtiles
