#pragma once
// The material image set: a material file (".lkk" in the material folders, ".lk" in "pattern\")
// whose whole content is one archive string, the image extension E with its leading point, and
// three pictures beside it named from the material file's whole path M: the 200-pixel thumbnail
// M + ".t" + E, the 800-pixel preview M + ".s" + E and the full image M + E.
//
// Paths here are in the stored (backslash) form; they become file-system paths at the boundary.

#include <QSize>
#include <QString>

#include <functional>

class Archive;
class Image;

namespace material {

constexpr int kThumbnailSide = 200; // pixels, the longer side
constexpr int kPreviewSide = 800;
/// Longest extension accepted from a material file, in characters.
constexpr int kMaxExtensionLength = 16;

/// True when an extension read from a material file may be appended to a path: empty, or a leading
/// '.' followed by at most kMaxExtensionLength - 1 characters without separators, ':', control
/// characters or a second '.' next to the first ("..").
bool IsSafeExtension(const QString& ext);

QString ThumbnailPath(const QString& materialPath, const QString& ext);
QString PreviewPath(const QString& materialPath, const QString& ext);
QString FullImagePath(const QString& materialPath, const QString& ext);

/// True when the stored path names an existing regular file (a bare folder path is no material).
bool IsMaterialFile(const QString& path);

/// Reads the material file's one archive string. Raises ArchiveException (BadData) for an
/// extension that IsSafeExtension refuses, and the archive's own errors for a damaged file.
QString ReadExtension(Archive& ar);
/// Opens the material file and reads its extension; false (nothing set) when the file is missing,
/// damaged or holds an unsafe extension.
bool ReadMaterialFile(const QString& path, QString* ext);

enum class ReadResult { Done, Missing, Damaged };
/// Opens the material file and runs `routine` on a loading archive over it: Missing when the path
/// names no material file or it cannot be opened, Damaged when the archive raised (the error is
/// caught here; callers then show nothing, as for a missing file).
ReadResult ReadMaterialArchive(const QString& path, const std::function<void(Archive&)>& routine);

// The routines every material object runs on its material file's archive.
/// Storing: writes the extension and saves the thumbnail (32 bits) beside the file; a picture that
/// cannot be written raises ArchiveException. Loading: reads the extension into `ext` and loads
/// M + ".t" + ext.
void SerializeThumbnail(Archive& ar, const QString& path, QString& ext, Image& thumb);
/// The preview M + ".s" + ext; reads nothing from the archive.
void SerializePreview(Archive& ar, const QString& path, const QString& ext, Image& preview);
/// The full image M + ext; reads nothing from the archive.
void SerializeFullImage(Archive& ar, const QString& path, const QString& ext, Image& full);

/// Loads an image file named in the stored form; false leaves `image` empty.
bool LoadImageFile(const QString& path, Image& image);

/// Size of a picture scaled so that its longer side is `side`: the other side is (int)(side x ratio)
/// or (int)(side / ratio) with ratio = width / height in single precision, at least 1.
QSize ScaledSize(int width, int height, int side);
/// The thumbnail of a full image: nearest-neighbour to 200 pixels, 32 bits. Empty for an empty image.
Image MakeThumbnail(const Image& full);
/// The preview of a full image: smooth to 800 pixels, 32 bits.
Image MakePreview(const Image& full);

/// The thumbnail of a picture file, as MakeThumbnail of the loaded picture would make it, except
/// that a JPEG file is decoded at the smallest reduced scale that covers the thumbnail, so the
/// nearest-neighbour pixels are taken from that (block-averaged) decoding. Empty when the file
/// does not load.
Image LoadThumbnail(const QString& path);
/// The preview of a picture file, as MakePreview of the loaded picture would make it, except that
/// a JPEG file is decoded at the smallest reduced scale that covers the preview.
Image LoadPreview(const QString& path);

/// Writes a whole set from one picture: the material file holding `ext`, the thumbnail, the preview
/// and the full image (all 32 bits), all four or none (a file set). False when `ext` is unsafe, the
/// picture is empty or a file cannot be written; the old files are then all unchanged.
bool WriteMaterialSet(const QString& materialPath, const QString& ext, const Image& full);

} // namespace material

/// Saves an image by its path's extension (stored form); a JPEG gets quality 100, other formats
/// their defaults. Returns whether the file was written.
bool SaveImageFile(const QString& path, const Image& image);
