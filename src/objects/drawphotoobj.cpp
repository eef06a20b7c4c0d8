// The photo object's data, its descriptor, its file paths and the loading of its images.
#include "objects/drawphotoobj.h"

#include <QFile>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "app/talvorapp.h"
#include "objects/canvas.h"
#include "objects/drawphotoobj2.h"
#include "objects/effectchain.h"
#include "objects/materialsize.h"
#include "objects/printrendercache.h"
#include "platform/archive.h"
#include "platform/descriptor.h"
#include "platform/fspath.h"
#include "platform/lzmablock.h"
#include "platform/prompts.h"

IMPLEMENT_SERIAL(CDrawPhotoObj, CDrawObj)

namespace {

constexpr int kThumbSide = 200;
constexpr int kPreviewSide = 800;

CDrawPhotoObj::Compressor g_compressor = nullptr;

// Runs `read` over a loading archive on a material file. A missing path, a folder (the bare
// material folder stands for "none") or a file that does not open reads nothing. An archive error
// of a truncated or damaged file ends the reading of that file; what was read before it stays.
template <class Read> bool readMaterialFile(const QString& path, Read read)
{
    if (path.isEmpty())
        return false;
    QFile file;
    if (!fspath::openRegular(file, fspath::toFs(path)))
        return false;
    try {
        Archive ar(&file, Archive::Load);
        read(ar);
    } catch (const ArchiveException&) {
        return false;
    }
    return true;
}

// What a material path keeps below its folder when it is stored. Only a path that begins with the
// folder loses it; any other path is stored whole, since cutting its first characters would name
// some other file.
QString belowFolder(const QString& path, const QString& folder)
{
    return path.startsWith(folder) ? path.mid(folder.size()) : path;
}

// A stored name joined to its folder. An empty name gives the bare folder; a name that would leave
// the folder (absolute, drive letter, "..") gives `refused`.
QString joinStored(const QString& folder, const QString& stored, const QString& refused)
{
    if (stored.isEmpty())
        return folder;
    if (!fspath::isSafeRelative(stored))
        return refused;
    return folder + stored;
}

// The photo path stored in a design made for the library ("system"), whose photos are read back
// from the second photo folder P2. A photo in P2 keeps the bytes that cutting the photo folder's
// length gives ("\lib.jpg" for P2 + "lib.jpg"); a photo below the photo folder F loses F; any other
// photo cannot be named below the install folder, and is stored as none.
QString storedSystemPhoto(const QString& path, const QString& photoFolder, const QString& photo2Folder)
{
    if (path.startsWith(photo2Folder)) {
        const QString name = path.mid(photo2Folder.size());
        return name.isEmpty() ? QString() : QStringLiteral("\\") + name;
    }
    if (path.startsWith(photoFolder))
        return path.mid(photoFolder.size());
    return QString();
}

// A photo path read from a "system" design: below P2, as stored; the one leading backslash that
// the stored form of P2's photos carries is dropped. A stored name that would leave the folder
// gives no photo. A photo that P2 lacks but the photo folder holds was stored from there.
QString loadedSystemPhoto(const QString& stored, const QString& photoFolder, const QString& photo2Folder)
{
    if (stored.isEmpty())
        return photo2Folder;
    QString name = stored;
    if (name.startsWith(QLatin1Char('\\')))
        name.remove(0, 1);
    if (!fspath::isSafeRelative(name))
        return QString();
    const QString inPhoto2 = photo2Folder + name;
    if (!fspath::isRegularFile(inPhoto2) && fspath::isRegularFile(photoFolder + name))
        return photoFolder + name;
    return inPhoto2;
}

// One image block of SerializeImageData: a compression that fails is reported with its code, and
// the block is not written; the raised error makes the whole file fail.
void writeReportedBlock(Archive& ar, const Image& image, const char* label)
{
    if (!image.IsValid()) {
        WriteImageBlock(ar, image); // "no image stored"
        return;
    }
    const CDrawPhotoObj::Compressor compress = g_compressor ? g_compressor : &lzma::Compress;
    Image copy = image;
    copy.ConvertTo32Bit();
    if (Image::PayloadSize(copy.Width(), copy.Height(), 32) > lzma::kMaxUnpackedSize)
        throw ArchiveException(ArchiveException::BadData, "图像太大，无法保存");
    const QByteArray payload = copy.ToPayload();
    QByteArray packed;
    QByteArray props;
    const int code = compress(payload, &packed, &props);
    if (code != lzma::SZ_OK || props.size() != 5) {
        prompts::messageBox(QString::fromLatin1(label) + QString::asprintf("%d", code),
                            QStringLiteral("SerializeTumb"));
        throw ArchiveException(ArchiveException::BadData, "图像无法压缩");
    }
    ar.WriteInt(static_cast<int32_t>(payload.size()));
    ar.WriteInt(static_cast<int32_t>(packed.size()));
    ar.WriteBytes(props);
    ar.WriteBytes(packed);
}

} // namespace

CDrawPhotoObj::CDrawPhotoObj()
{
    SetDefaultAdjustments();
}

CDrawPhotoObj::~CDrawPhotoObj() = default;

namespace {
thread_local CDrawPhotoObj::PreviewSource* t_previewSource = nullptr;
} // namespace

void CDrawPhotoObj::SetThreadPreviewSource(PreviewSource* source)
{
    t_previewSource = source;
}

void CDrawPhotoObj::SetCompressorForTesting(Compressor compressor)
{
    g_compressor = compressor;
}

void CDrawPhotoObj::Serialize(Archive& ar)
{
    CDrawObj::Serialize(ar);
    const QString root = QStringLiteral("PhotoObj");
    const QString photoFolder = theApp.GetPhotoFolder();
    const QString maskFolder = theApp.GetMaskFolder();
    const QString borderFolder = theApp.GetBorderFolder();
    const bool client = theApp.m_strDesignSource == QLatin1String("client");

    if (ar.IsStoring()) {
        DescriptorWriter w(root);
        w.Add("photopath",
              client ? photopath : storedSystemPhoto(photopath, photoFolder, theApp.GetPhoto2Folder()));
        w.Add("maskpath", belowFolder(maskpath, maskFolder));
        w.Add("borderpath", belowFolder(borderpath, borderFolder));
        w.Write(ar);
        return;
    }
    DescriptorReader r;
    if (!r.Read(ar, root))
        return; // the paths stay as they were
    const QString photo = r.String("photopath");
    const QString mask = r.String("maskpath");
    const QString border = r.String("borderpath");
    // A client design holds whole paths. A photo that is missing now keeps its path: the
    // placeholder is only shown (LoadResources), so the next save still names the user's photo.
    if (client)
        photopath = photo;
    else
        photopath = loadedSystemPhoto(photo, photoFolder, theApp.GetPhoto2Folder());
    maskpath = joinStored(maskFolder, mask, maskFolder);
    borderpath = joinStored(borderFolder, border, borderFolder);
}

void CDrawPhotoObj::SerializeImageData(Archive& ar)
{
    if (ar.IsStoring()) {
        m_imgFull.ConvertTo32Bit();
        const QSize thumb = LongerSideSize(m_imgFull.Width(), m_imgFull.Height(), kThumbSide);
        const QSize preview = LongerSideSize(m_imgFull.Width(), m_imgFull.Height(), kPreviewSide);
        m_imgThumb = m_imgFull;
        m_imgPreview = m_imgFull;
        if (!thumb.isEmpty()) {
            m_imgThumb.Stretch(thumb.width(), thumb.height());
            m_imgPreview.SmoothStretch(preview.width(), preview.height());
        }
        writeReportedBlock(ar, m_imgThumb, "SerializeTumb LzmaCompress ");
        writeReportedBlock(ar, m_imgPreview, "SerializeShow LzmaCompress ");
        writeReportedBlock(ar, m_imgFull, "SerializeFile LzmaCompress ");
        return;
    }
    // A block that does not decode leaves its image empty; the next block is still read.
    ReadImageBlock(ar, m_imgThumb, blockside::kThumbnail);
    ReadImageBlock(ar, m_imgPreview, blockside::kPreview);
    m_imgPreview.ConvertTo32Bit();
    ReadImageBlock(ar, m_imgFull, blockside::kFull);
}

bool CDrawPhotoObj::BuildPreview(const QString& path, bool takeScale)
{
    if (t_previewSource) {
        Image made;
        float madeScale = 1.0f;
        if (t_previewSource->Preview(path, made, madeScale)) {
            if (takeScale)
                m_photo_scale = madeScale;
            m_imgPreview = made;
            return true;
        }
    }
    float scale = 0;
    const auto sizeFor = [&scale](QSize full) {
        scale = static_cast<float>(full.width()) / static_cast<float>(full.height());
        return LongerSideSize(scale, full.width() < full.height(), kPreviewSide);
    };
    // A JPEG photo is decoded at the smallest scale that still covers the preview (a quarter for a
    // 12 MP photo): a fraction of the work of decoding every pixel and then resizing them all.
    Image preview;
    switch (preview.LoadScaled(fspath::toFs(path), sizeFor, true)) {
    case Image::ScaledLoad::Failed:
        return false; // an undecodable file is treated like a missing one
    case Image::ScaledLoad::Done:
        if (!preview.ConvertTo32Bit())
            return false;
        break;
    case Image::ScaledLoad::Unscaled: {
        Image photo;
        if (!photo.Load(fspath::toFs(path)))
            return false;
        const QSize size = sizeFor(QSize(photo.Width(), photo.Height()));
        if (size.isEmpty())
            return false;
        preview = photo;
        photo.Destroy();
        if (!preview.ConvertTo32Bit() || !preview.SmoothStretch(size.width(), size.height()))
            return false;
        break;
    }
    }
    if (takeScale)
        m_photo_scale = scale;
    m_imgPreview = preview;
    return true;
}

QString CDrawPhotoObj::PlaceholderPath() const
{
    return theApp.GetPhotoFolder() + (m_wi < m_hei ? QStringLiteral("v.jpg") : QStringLiteral("h.jpg"));
}

void CDrawPhotoObj::LoadPhotoFile(const QString& path)
{
    photopath = path;
    if (fspath::exists(path))
        BuildPreview(path, true);
    SetInitialPlacement(theApp.m_pView);
    RenderImage();
}

void CDrawPhotoObj::ReplacePhotoFile(const QString& path)
{
    photopath = path;
    if (fspath::exists(path) && BuildPreview(path, true) && m_wi > 0 && m_hei > 0) {
        // Fit the photo rectangle to cover the frame, centred on it.
        const int W = m_wi;
        const int H = m_hei;
        const double s = m_photo_scale;
        const float a = static_cast<float>(W) / static_cast<float>(H);
        if (s >= a) {
            m_phei = H;
            m_pwi = CCanvas::TruncToInt(H * s);
        } else {
            m_pwi = W;
            m_phei = CCanvas::TruncToInt(W / s);
        }
        // The frame comes from a file and may reach the ends of the int range.
        m_pxoffset = SaturateInt(int64_t(W / 2) + m_xoffset - m_pwi / 2);
        m_pyoffset = SaturateInt(int64_t(H / 2) + m_yoffset - m_phei / 2);
    }
    RenderImage();
}

void CDrawPhotoObj::ReadMaskPreview()
{
    readMaterialFile(maskpath, [this](Archive& ar) {
        m_mask.SerializeThumbnail(ar);
        m_mask.SerializePreview(ar);
    });
}

void CDrawPhotoObj::ReadBorderPreviews()
{
    readMaterialFile(borderpath, [this](Archive& ar) {
        m_border.DestroyImages();
        m_border.SerializeThumbnail(ar);
        m_border.SerializePreviews(ar);
    });
}

void CDrawPhotoObj::ReadFullMaterials()
{
    // Within one page rendering a material file is read once: a read that gave the full images
    // (so its signature was right) is shared with the other photos that carry the same file.
    PrintRenderCache* cache = PrintRenderCache::Active();
    if (!cache || !cache->FindMask(maskpath, m_mask)) {
        if (readMaterialFile(maskpath, [this](Archive& ar) { m_mask.SerializeImageData(ar); }) && cache &&
            m_mask.m_imgFull.IsValid())
            cache->StoreMask(maskpath, m_mask);
    }
    if (!cache || !cache->FindBorder(borderpath, m_border)) {
        if (readMaterialFile(borderpath, [this](Archive& ar) { m_border.SerializeMaterial(ar); }) && cache &&
            (m_border.m_imgOverlay.IsValid() || m_border.m_imgUnderlay.IsValid() ||
             m_border.m_imgShape.IsValid()))
            cache->StoreBorder(borderpath, m_border);
    }
}

void CDrawPhotoObj::LoadMaskFile(const QString& path)
{
    maskpath = path;
    ReadMaskPreview();
}

void CDrawPhotoObj::LoadBorderFile(const QString& path)
{
    borderpath = path;
    ReadBorderPreviews();
}

void CDrawPhotoObj::LoadResources()
{
    // A missing photo shows the placeholder for its frame's shape; the object keeps its own path
    // and its own aspect, which describe the user's photo, not the placeholder.
    // Only a regular file is a photo: anything else (a folder, a FIFO) counts as missing, and so
    // does a file that is no picture the program reads (or that does not decode).
    if (!fspath::isRegularFile(photopath) || !BuildPreview(photopath, true))
        BuildPreview(PlaceholderPath(), false);
    ReadMaskPreview();
    ReadBorderPreviews();
}

void CDrawPhotoObj::FreeResources()
{
    m_imgDisplay.Destroy();
    m_imgPrint.Destroy();
    m_imgPreview.Destroy();
    m_imgFull.Destroy();
    m_mask.FreeResources();
    m_border.DestroyImages();
    m_bPrintPrepared = false;
}

void CDrawPhotoObj::LoadFullResolution(const QRect& area)
{
    FreeResources();
    ReadFullMaterials();
    LoadPhotoForPrint();
    BuildPrintImage(area);
}

void CDrawPhotoObj::PreloadMask(const QString& path)
{
    PrintRenderCache* cache = PrintRenderCache::Active();
    CDrawMaskObj mask;
    if (!cache || path.isEmpty() || cache->FindMask(path, mask))
        return;
    const CDrawMaskObj::QuietReports quiet;
    if (readMaterialFile(path, [&](Archive& ar) { mask.SerializeImageData(ar); }) && quiet.Count() == 0 &&
        mask.m_imgFull.IsValid())
        cache->StoreMask(path, mask);
}

void CDrawPhotoObj::PreloadBorder(const QString& path)
{
    PrintRenderCache* cache = PrintRenderCache::Active();
    CBorderDrawObj border;
    if (!cache || path.isEmpty() || cache->FindBorder(path, border))
        return;
    const CDrawMaskObj::QuietReports quiet;
    if (readMaterialFile(path, [&](Archive& ar) { border.SerializeMaterial(ar); }) && quiet.Count() == 0 &&
        (border.m_imgOverlay.IsValid() || border.m_imgUnderlay.IsValid() || border.m_imgShape.IsValid()))
        cache->StoreBorder(path, border);
}

void CDrawPhotoObj::LoadPhotoForPrint()
{
    // A photo much larger than its print is decoded at a reduced scale that still covers the
    // photo rectangle at 300 dpi: the print is resized from it as from the whole photo.
    const auto printSide = [](int units) {
        return static_cast<int>(std::min<int64_t>(std::abs(int64_t(ToPrintPixels(units))), INT_MAX));
    };
    const QSize printed(printSide(m_pwi), printSide(m_phei));
    const auto load = [&](const QString& source) {
        Image full;
        if (!full.LoadCovering(fspath::toFs(source), printed) || !full.ConvertTo32Bit())
            return false;
        m_imgFull = full;
        return true;
    };
    // As on screen: a missing photo, or one that is no picture the program reads, prints its
    // placeholder.
    if (!fspath::isRegularFile(photopath) || !load(photopath))
        load(PlaceholderPath());
}

void CDrawPhotoObj::BeginCrop(CDrawPhotoObj2& crop)
{
    RenderCropSilhouette();
    crop.m_imgDisplay = m_imgPreview;
    crop.m_imgSource = m_imgPreview;
    crop.m_rcPhoto = CSizedRect{m_pwi, m_phei, m_pxoffset, m_pyoffset};
    crop.m_nAngle = m_angle;
    crop.UpdateImage();
}

void CDrawPhotoObj::EndCrop(const CDrawPhotoObj2& crop)
{
    m_pwi = crop.m_rcPhoto.width;
    m_phei = crop.m_rcPhoto.height;
    m_pxoffset = crop.m_rcPhoto.x;
    m_pyoffset = crop.m_rcPhoto.y;
    m_angle = crop.m_nAngle;
    RenderImage();
}
