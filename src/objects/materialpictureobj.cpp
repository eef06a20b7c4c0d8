/*
 * Loads a material's image set from its file through ReadMaterial and turns it into pictures.
 * LoadMaterialFile and LoadResources read the thumbnail and preview, RenderImage turns the preview
 * into m_imgDisplay, and DrawForPrint reloads the whole material, full image included, to render
 * m_imgPrint for a single print call and then drops it. m_photo_scale holds the preview's width /
 * height and m_fFullRatio the full image's. Drawing on the view and in thumbnails only blends
 * m_imgDisplay, so it shows nothing until RenderImage has run after a load.
 */
#include "objects/materialpictureobj.h"

#include "app/talvorapp.h"
#include "objects/canvas.h"
#include "objects/effectchain.h"
#include "objects/materialimages.h"
#include "objects/pictureobject.h"
#include "objects/printrendercache.h"
#include "platform/archive.h"

CMaterialPictureObj::CMaterialPictureObj()
{
    SetDefaultAdjustments();
}

bool CMaterialPictureObj::ReadMaterial(const std::function<void(Archive&)>& routine)
{
    // MayOpenMaterial is checked first, so a subclass that forbids opening gets false with its
    // images untouched.
    if (!MayOpenMaterial())
        return false;
    switch (material::ReadMaterialArchive(m_strFilePath, routine)) {
    case material::ReadResult::Done:
        return true;
    case material::ReadResult::Damaged:
        // A damaged material file shows nothing, like a missing one.
        m_imgThumb.Destroy();
        // Only the three material images are emptied; m_imgDisplay and m_imgPrint keep their
        // pixels.
        m_imgPreview.Destroy();
        m_imgFull.Destroy();
        return false;
    // Any other result, a missing file among them, returns false and leaves the images as they
    // were.
    default:
        return false;
    }
}

void CMaterialPictureObj::LoadMaterialFile(const QString& path)
{
    m_strFilePath = path;
    // The result is ignored: an unread preview stays as it was, or is emptied when the file is
    // damaged, and the aspect below falls back to 1.
    ReadMaterial([this](Archive& ar) {
        SerializeThumbnailFile(ar);
        SerializePreviewFile(ar);
    });
    // A preview that could not be read has no aspect (0 / 0): the object is placed as a square.
    m_photo_scale = m_imgPreview.IsValid()
                        ? static_cast<float>(m_imgPreview.Width()) / static_cast<float>(m_imgPreview.Height())
                        : 1.0f;
    // Placement comes after the aspect is set, so it sizes the object by it; for example, a 800 x
    // 600 preview gives 1.333.
    SetInitialPlacement(theApp.m_pView);
    RenderImage();
}

void CMaterialPictureObj::CopyMaterialTo(CMaterialPictureObj& t) const
{
    pictureobject::CopyBaseFields(*this, t);
    // CopyImage skips sources without pixels, so the target may keep images of its own.
    pictureobject::CopyImage(m_imgDisplay, t.m_imgDisplay);
    pictureobject::CopyImage(m_imgPrint, t.m_imgPrint);
    pictureobject::CopyImage(m_imgPreview, t.m_imgPreview);
    pictureobject::CopyImage(m_imgThumb, t.m_imgThumb);
    pictureobject::CopyImage(m_imgFull, t.m_imgFull);
    t.m_strFilePath = m_strFilePath;
    t.m_fFullRatio = m_fFullRatio;
    t.m_strExt = m_strExt;
}

void CMaterialPictureObj::SerializeThumbnailFile(Archive& ar)
{
    material::SerializeThumbnail(ar, m_strFilePath, m_strExt, m_imgThumb);
}

void CMaterialPictureObj::SerializePreviewFile(Archive& ar)
{
    material::SerializePreview(ar, m_strFilePath, m_strExt, m_imgPreview);
}

void CMaterialPictureObj::SerializeImageData(Archive& ar)
{
    SerializeThumbnailFile(ar);
    SerializePreviewFile(ar);
    material::SerializeFullImage(ar, m_strFilePath, m_strExt, m_imgFull);
}

void CMaterialPictureObj::RenderImage()
{
    RenderDisplayPipeline(*this, m_imgPreview, m_imgDisplay, RenderCanvas());
}

bool CMaterialPictureObj::LoadFullResolution(const QRect& area, QPoint& at)
{
    at = QPoint();
    FreeResources();
    // A material that cannot be read leaves the object out of the print, as a missing file does.
    if (!ReadMaterial([this](Archive& ar) { SerializeImageData(ar); }))
        return true;
    // A full image without pixels keeps the earlier m_fFullRatio; for example, 3000 x 2000 gives
    // 1.5.
    if (m_imgFull.IsValid())
        m_fFullRatio = static_cast<float>(m_imgFull.Width()) / static_cast<float>(m_imgFull.Height());
    // The pipeline's result is passed on, and DrawForPrint reports a missing picture on false.
    return RenderPrintPipeline(*this, StretchedSource(m_imgFull), m_imgPrint, area, at);
}

void CMaterialPictureObj::DrawForPrint(QPainter& painter, int x, int y)
{
    QPoint at;
    // The draw still runs after a report; ForPrint draws nothing for a print image without pixels.
    if (!LoadFullResolution(PrintArea(painter, x, y), at))
        PrintRenderCache::ReportMissingPicture();
    pictureobject::ForPrint(*this, m_imgPrint, painter, x, y, at);
    // The print image is dropped after every call, so each print reloads the material.
    m_imgPrint.Destroy();
}

void CMaterialPictureObj::DrawScaled(QPainter& painter, int x, int y, CCanvas*)
{
    pictureobject::Scaled(*this, m_imgDisplay, painter, x, y);
}

void CMaterialPictureObj::DrawOnView(QPainter& painter, int originX, int originY, CCanvas* canvas)
{
    pictureobject::OnView(*this, m_imgDisplay, painter, originX, originY, canvas);
}

void CMaterialPictureObj::LoadResources()
{
    ReadMaterial([this](Archive& ar) {
        SerializeThumbnailFile(ar);
        SerializePreviewFile(ar);
    });
    // Unlike LoadMaterialFile, an unread preview leaves m_photo_scale as it was instead of setting
    // it to 1.
    if (m_imgPreview.IsValid())
        m_photo_scale = static_cast<float>(m_imgPreview.Width()) / static_cast<float>(m_imgPreview.Height());
}
