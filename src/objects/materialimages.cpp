/*
 * Reads and writes the material image set: the small material file holding only the image
 * extension, and the thumbnail, preview and full picture stored beside it under names built from
 * the material path and that extension. Every extension read from a file must pass IsSafeExtension
 * before it is appended to a path, and paths are converted with fspath::toFs only when a file is
 * touched. WriteMaterialSet builds a whole set from one picture inside a file transaction. The
 * Serialize routines run on an archive; on a loading archive, SerializeThumbnail reads the
 * extension, so it must run before the preview and full-image routines.
 */
#include "objects/materialimages.h"

#include <QFile>
#include <QFileInfo>

#include "platform/archive.h"
#include "platform/fileset.h"
#include "platform/fspath.h"
#include "platform/image.h"

namespace material {

bool IsSafeExtension(const QString& ext)
{
    if (ext.isEmpty())
        return true;
    // For example, ".jpg" and ".jpeg.bak" pass, while "jpg", "..jpg" and ".a/b" fail. The length
    // counts the point, so 16 characters is the limit.
    if (!ext.startsWith(QLatin1Char('.')) || ext.size() > kMaxExtensionLength ||
        ext.contains(QLatin1String("..")))
        return false;
    for (const QChar c : ext) {
        // Separators and ':' are refused so that the appended name cannot step into another folder
        // or carry a drive prefix.
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20)
            return false;
    }
    return true;
}

QString ThumbnailPath(const QString& materialPath, const QString& ext)
{
    return materialPath + QStringLiteral(".t") + ext;
}

QString PreviewPath(const QString& materialPath, const QString& ext)
{
    return materialPath + QStringLiteral(".s") + ext;
}

QString FullImagePath(const QString& materialPath, const QString& ext)
{
    return materialPath + ext;
}

bool IsMaterialFile(const QString& path)
{
    return !path.isEmpty() && QFileInfo(fspath::toFs(path)).isFile();
}

QString ReadExtension(Archive& ar)
{
    const QString ext = ar.ReadString();
    if (!IsSafeExtension(ext))
        throw ArchiveException(ArchiveException::BadData, "素材文件的图像扩展名无效");
    return ext;
}

bool ReadMaterialFile(const QString& path, QString* ext)
{
    if (!IsMaterialFile(path))
        return false;
    QFile file(fspath::toFs(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    try {
        // Archive errors from a damaged file or an unsafe extension become false, and *ext is
        // assigned only after ReadExtension has succeeded.
        Archive ar(&file, Archive::Load);
        *ext = ReadExtension(ar);
        return true;
    } catch (const ArchiveException&) {
        return false;
    }
}

bool LoadImageFile(const QString& path, Image& image)
{
    // The image is emptied first, so a failed load never leaves an older picture in it.
    image.Destroy();
    if (!IsMaterialFile(path))
        return false;
    return image.Load(fspath::toFs(path));
}

QSize ScaledSize(int width, int height, int side)
{
    if (width <= 0 || height <= 0)
        return QSize();
    // For example, 1000 x 500 with side 200 gives ratio 2 and a size of 200 x 100; 500 x 1000
    // gives 100 x 200; a 1 x 10000 strip would give width 0, which is raised to 1 below.
    const float ratio = static_cast<float>(width) / static_cast<float>(height);
    int w = side, h = side;
    if (ratio >= 1.0f)
        h = static_cast<int>(side / static_cast<double>(ratio));
    else
        w = static_cast<int>(side * static_cast<double>(ratio));
    return QSize(std::max(1, w), std::max(1, h));
}

namespace {

Image scaled(const Image& full, int side, bool smooth)
{
    Image out;
    if (!full.IsValid())
        return out;
    const QSize size = ScaledSize(full.Width(), full.Height(), side);
    // Works on a copy, so the caller's full image is unchanged; a failed stretch or conversion
    // returns an empty image.
    out = full;
    const bool ok =
        smooth ? out.SmoothStretch(size.width(), size.height()) : out.Stretch(size.width(), size.height());
    if (!ok || !out.ConvertTo32Bit())
        out.Destroy();
    return out;
}

// A picture file scaled to a longer side of `side`, decoded at a reduced scale where it can be.
Image loadScaled(const QString& path, int side, bool smooth)
{
    Image out;
    if (!IsMaterialFile(path))
        return out;
    const QString fs = fspath::toFs(path);
    const auto sizeFor = [side](QSize full) { return ScaledSize(full.width(), full.height(), side); };
    // sizeFor lets the loader choose its decode size from the file's real size. Done still needs
    // the 32-bit conversion, Failed returns empty without a second attempt, and Unscaled falls
    // through to a full decode that scaled() then shrinks.
    switch (out.LoadScaled(fs, sizeFor, smooth)) {
    case Image::ScaledLoad::Done:
        if (!out.ConvertTo32Bit())
            out.Destroy();
        return out;
    case Image::ScaledLoad::Failed:
        return out;
    case Image::ScaledLoad::Unscaled:
        break;
    }
    Image full;
    if (!full.Load(fs))
        return out;
    return scaled(full, side, smooth);
}

bool writeExtensionFile(const QString& materialPath, const QString& ext)
{
    // An ArchiveException while the string is written becomes a false result for WriteFile instead
    // of escaping the callback.
    return WriteFile(fspath::toFs(materialPath), [&](QIODevice& device) {
        try {
            Archive ar(&device, Archive::Store);
            ar.WriteString(ext);
        } catch (const ArchiveException&) {
            return false;
        }
        return true;
    });
}

} // namespace

Image MakeThumbnail(const Image& full)
{
    return scaled(full, kThumbnailSide, false);
}

Image MakePreview(const Image& full)
{
    return scaled(full, kPreviewSide, true);
}

Image LoadThumbnail(const QString& path)
{
    return loadScaled(path, kThumbnailSide, false);
}

Image LoadPreview(const QString& path)
{
    return loadScaled(path, kPreviewSide, true);
}

bool WriteMaterialSet(const QString& materialPath, const QString& ext, const Image& full)
{
    if (!IsSafeExtension(ext) || !full.IsValid())
        return false;
    // The thumbnail and preview are made from the 32-bit copy, so all three pictures are produced
    // from the same converted pixels.
    Image full32 = full;
    if (!full32.ConvertTo32Bit())
        return false;
    const Image thumb = MakeThumbnail(full32);
    const Image preview = MakePreview(full32);
    // The four files belong together: all are replaced, or none.
    FileTransaction set;
    // The && chain stops at the first failed write, so later files are not attempted.
    const bool written = writeExtensionFile(materialPath, ext) &&
                         SaveImageFile(ThumbnailPath(materialPath, ext), thumb) &&
                         SaveImageFile(PreviewPath(materialPath, ext), preview) &&
                         SaveImageFile(FullImagePath(materialPath, ext), full32);
    // Commit runs before written is tested, so the transaction is ended on every path; success
    // needs every write and the commit to succeed.
    return set.Commit() && written;
}

} // namespace material

bool SaveImageFile(const QString& path, const Image& image)
{
    // Quality 100 is passed whatever the format.
    return image.Save(fspath::toFs(path), 100);
}

namespace material {

ReadResult ReadMaterialArchive(const QString& path, const std::function<void(Archive&)>& routine)
{
    if (!IsMaterialFile(path))
        return ReadResult::Missing;
    QFile file(fspath::toFs(path));
    if (!file.open(QIODevice::ReadOnly))
        return ReadResult::Missing;
    try {
        Archive ar(&file, Archive::Load);
        // Only ArchiveException is caught; any other exception from routine reaches the caller.
        routine(ar);
    } catch (const ArchiveException&) {
        return ReadResult::Damaged;
    }
    return ReadResult::Done;
}

namespace {

// A picture that cannot be written fails the whole storing of the material.
void saveAs32(const QString& path, const Image& image)
{
    // An empty picture is skipped without error, so storing a material that lacks that picture
    // still succeeds.
    if (!image.IsValid())
        return; // nothing to write
    Image copy = image;
    copy.ConvertTo32Bit();
    // Raising ArchiveException lets the storing routine abort just as a failing archive write
    // would.
    if (!SaveImageFile(path, copy))
        throw ArchiveException(ArchiveException::Generic, "无法写入素材图像");
}

} // namespace

void SerializeThumbnail(Archive& ar, const QString& path, QString& ext, Image& thumb)
{
    if (ar.IsStoring()) {
        // The extension goes into the archive before the picture is saved, which matches the
        // loading branch below, where it is read first.
        ar.WriteString(ext);
        saveAs32(ThumbnailPath(path, ext), thumb);
        return;
    }
    ext = ReadExtension(ar);
    // The load result is ignored: a missing thumbnail leaves thumb empty while ext is still set.
    LoadImageFile(ThumbnailPath(path, ext), thumb);
}

void SerializePreview(Archive& ar, const QString& path, const QString& ext, Image& preview)
{
    // Neither branch touches the archive, so only the extension that SerializeThumbnail set
    // decides which file is used.
    if (ar.IsStoring())
        saveAs32(PreviewPath(path, ext), preview);
    else
        LoadImageFile(PreviewPath(path, ext), preview);
}

void SerializeFullImage(Archive& ar, const QString& path, const QString& ext, Image& full)
{
    if (ar.IsStoring())
        saveAs32(FullImagePath(path, ext), full);
    else
        LoadImageFile(FullImagePath(path, ext), full);
}

} // namespace material
