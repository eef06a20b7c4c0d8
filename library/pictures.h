#pragma once
// Pictures of the sample library, drawn by code.

#include <QImage>
#include <QString>

/// A photo-like scene (sky, sun, hills, a caption) of the given size; `seed` varies the colours.
QImage DrawScene(int width, int height, int seed, const QString& caption);
/// The placeholder shown for a photo file that is missing: light grey, a camera and a caption.
QImage DrawPlaceholder(int width, int height);
/// The mark drawn on photos that are already used: a green tick on a white disc, with alpha.
QImage DrawUsedMark(int size);
