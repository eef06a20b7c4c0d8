#pragma once
// Photo thumbnails of the photo pool and of the wizard's photo page: the photo fitted into a
// square box, decoded at that size where the format allows it (JPEG decodes at a fraction of its
// size directly). Safe on worker threads: they read a file and make a QImage, nothing else.

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

namespace photothumb {

/// The size of a photo of w x h pixels fitted in a `box` x `box` square: the longer side `box`, the
/// other trunc(ratio x box) for a portrait photo or trunc(box / ratio) otherwise, with ratio = w / h
/// in single precision (given back in `ratio`). Needs w and h above 0.
QSize Fit(int w, int h, int box, float* ratio = nullptr);

struct Fitted {
    QImage picture;     // the photo at its fitted size, each side at least 1; null: not decoded
    QSize size;         // the fitted size as the rule gives it (a side may be 0)
    QSize original;     // the photo's own size
    float ratio = 1.0f; // width / height; 1.0 when the photo cannot be decoded
};
/// Decodes a photo file fitted into a `box` x `box` square. A file that cannot be decoded, or whose
/// size is empty or beyond the image kit's limit, gives a null picture and a ratio of 1.0.
Fitted Decode(const QString& fsPath, int box);

/// At most this many paths are named in NotPicturesMessage.
constexpr int kNamedNotPictures = 10;
/// The message that tells the user which of the files chosen as photos were not added because they
/// are not pictures (Image::IsPictureFile): a short text, then their paths one a line; of more than
/// kNamedNotPictures files the first ones, then how many there are in all.
QString NotPicturesMessage(const QStringList& paths);

} // namespace photothumb
