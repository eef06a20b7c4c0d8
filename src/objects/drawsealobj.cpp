#include "objects/drawsealobj.h"

#include <QFile>

#include <algorithm>

#include "app/talvorapp.h"
#include "objects/canvas.h"
#include "objects/effectchain.h"
#include "objects/materialimages.h"
#include "objects/pictureobject.h"
#include "platform/archive.h"
#include "platform/descriptor.h"
#include "platform/fspath.h"

IMPLEMENT_SERIAL(CDrawSealObj, CDrawObj)

namespace {

// The display pipeline with the rectangles scaled by the sheet view; the effects and the shadow
// keep the canvas zoom.
void renderForSheet(CDrawObj& obj, const Image& source, Image& out, const CSheetView& view)
{
    obj.m_swi = obj.m_wi;
    obj.m_shei = obj.m_hei;
    obj.m_sxoffset = obj.m_xoffset;
    obj.m_syoffset = obj.m_yoffset;
    CRect photo = CRect::FromSize(obj.m_pxoffset - obj.m_xoffset, obj.m_pyoffset - obj.m_yoffset, obj.m_pwi,
                                  obj.m_phei);
    CRect object = CRect::FromSize(0, 0, obj.m_wi, obj.m_hei);
    view.SheetToClient(photo);
    view.SheetToClient(object);

    out.Destroy();
    const int w = object.Width(), h = object.Height();
    if (w <= 0 || h <= 0 || int64_t(w) * h > Image::kMaxPixels)
        return;
    Image canvas(w, h, 32);
    const int pw = photo.Width(), ph = photo.Height();
    if (source.IsValid() && pw > 0 && ph > 0 && int64_t(pw) * ph <= Image::kMaxPixels) {
        Image picture = source;
        if (picture.SmoothStretch(pw, ph))
            canvas.CombineImage(picture, photo.left - object.left, photo.top - object.top, 100);
    }
    const CCanvas* zoomView = theApp.m_pView;
    ApplyEffectChain(obj, canvas, zoomView);
    out.Create(w, h, 32);
    out.CombineImage(canvas, 0, 0, std::clamp(obj.m_alpha, 0, 100));
    ApplyRotationAndShadow(obj, out, zoomView);
}

} // namespace

CDrawSealObj::CDrawSealObj()
{
    SetDefaultAdjustments();
    m_bSheetCenterLine = 0;
}

CDrawSealObj::~CDrawSealObj() = default;

QString CDrawSealObj::FolderOfKind(int typemask)
{
    switch (typemask) {
    case 0:
        return theApp.GetSealFolder();
    case 1:
        return theApp.GetMonthsFolder();
    case 2:
        return theApp.GetYearsFolder();
    case 3:
        return theApp.GetMonthsBackFolder();
    default:
        return QString();
    }
}

void CDrawSealObj::Serialize(Archive& ar)
{
    CDrawObj::Serialize(ar);
    const QString root = QStringLiteral("SealObj");
    if (ar.IsStoring()) {
        const QString folder = FolderOfKind(m_typemask);
        DescriptorWriter w(root);
        w.Add("sealpath", m_strFilePath.right(std::max<qsizetype>(0, m_strFilePath.size() - folder.size())));
        w.Add("m_typemask", m_typemask);
        w.Write(ar);
        return;
    }
    DescriptorReader r;
    if (!r.Read(ar, root))
        return;
    QString name = r.String("sealpath");
    m_typemask = r.Int("m_typemask", 0);
    const QString folder = FolderOfKind(m_typemask);
    if (m_typemask >= 0 && m_typemask <= 3) {
        // A name read from a file stays inside its kind's folder.
        if (!fspath::isSafeRelative(name))
            name.clear();
        m_strFilePath = folder + name;
        m_bForeignPath = false;
    } else {
        m_strFilePath = name;
        m_bForeignPath = true;
    }
}

template <class Routine> bool CDrawSealObj::ReadMaterial(Routine routine)
{
    if (m_bForeignPath)
        return false;
    switch (material::ReadMaterialArchive(m_strFilePath, routine)) {
    case material::ReadResult::Done:
        return true;
    case material::ReadResult::Damaged:
        // A damaged material file shows nothing, like a missing one.
        m_imgThumb.Destroy();
        m_imgPreview.Destroy();
        m_imgFull.Destroy();
        return false;
    default:
        return false;
    }
}

void CDrawSealObj::LoadMaterialFile(const QString& path)
{
    m_strFilePath = path;
    m_bForeignPath = false;
    ReadMaterial([this](Archive& ar) {
        SerializeThumbnailFile(ar);
        SerializePreviewFile(ar);
    });
    // A preview that could not be read has no aspect (0 / 0): the object is placed as a square.
    m_photo_scale = m_imgPreview.IsValid()
                        ? static_cast<float>(m_imgPreview.Width()) / static_cast<float>(m_imgPreview.Height())
                        : 1.0f;
    SetInitialPlacement(theApp.m_pView);
    RenderImage();
}

void CDrawSealObj::CopyTo(CDrawSealObj& t) const
{
    pictureobject::CopyBaseFields(*this, t);
    pictureobject::CopyImage(m_imgDisplay, t.m_imgDisplay);
    pictureobject::CopyImage(m_imgPrint, t.m_imgPrint);
    pictureobject::CopyImage(m_imgPreview, t.m_imgPreview);
    pictureobject::CopyImage(m_imgThumb, t.m_imgThumb);
    pictureobject::CopyImage(m_imgFull, t.m_imgFull);
    t.m_strFilePath = m_strFilePath;
    t.m_bForeignPath = m_bForeignPath;
    t.m_fFullRatio = m_fFullRatio;
    t.m_typemask = m_typemask;
    t.m_strExt = m_strExt;
}

void CDrawSealObj::SerializeThumbnailFile(Archive& ar)
{
    material::SerializeThumbnail(ar, m_strFilePath, m_strExt, m_imgThumb);
}

void CDrawSealObj::SerializePreviewFile(Archive& ar)
{
    material::SerializePreview(ar, m_strFilePath, m_strExt, m_imgPreview);
}

void CDrawSealObj::SerializeImageData(Archive& ar)
{
    SerializeThumbnailFile(ar);
    SerializePreviewFile(ar);
    material::SerializeFullImage(ar, m_strFilePath, m_strExt, m_imgFull);
}

void CDrawSealObj::RenderForView(CSheetView* view)
{
    if (view)
        renderForSheet(*this, m_imgPreview, m_imgDisplay, *view);
}

void CDrawSealObj::RenderImage()
{
    RenderDisplayPipeline(*this, m_imgPreview, m_imgDisplay, theApp.m_pView);
}

void CDrawSealObj::LoadFullResolution()
{
    FreeResources();
    if (!ReadMaterial([this](Archive& ar) { SerializeImageData(ar); }))
        return;
    if (m_imgFull.IsValid())
        m_fFullRatio = static_cast<float>(m_imgFull.Width()) / static_cast<float>(m_imgFull.Height());
    BuildPrintImage();
}

void CDrawSealObj::BuildPrintImage()
{
    RenderPrintPipeline(*this, m_imgFull, m_imgPrint);
}

void CDrawSealObj::DrawForPrint(QPainter& painter, int x, int y)
{
    LoadFullResolution();
    pictureobject::ForPrint(*this, m_imgPrint, painter, x, y);
    m_imgPrint.Destroy();
}

void CDrawSealObj::DrawScaled(QPainter& painter, int x, int y, CCanvas*)
{
    pictureobject::Scaled(*this, m_imgDisplay, painter, x, y);
}

void CDrawSealObj::DrawOnView(QPainter& painter, int originX, int originY, CCanvas* canvas)
{
    pictureobject::OnView(*this, m_imgDisplay, painter, originX, originY, canvas);
}

void CDrawSealObj::DrawOnSheet(QPainter& painter, QPoint origin, CSheetView* view)
{
    pictureobject::OnSheet(*this, m_imgDisplay, painter, origin, view);
}

void CDrawSealObj::LoadResources()
{
    ReadMaterial([this](Archive& ar) {
        SerializeThumbnailFile(ar);
        SerializePreviewFile(ar);
    });
    if (m_imgPreview.IsValid())
        m_photo_scale = static_cast<float>(m_imgPreview.Width()) / static_cast<float>(m_imgPreview.Height());
}

void CDrawSealObj::FreeResources()
{
    m_imgDisplay.Destroy();
    m_imgPrint.Destroy();
    m_imgPreview.Destroy();
    m_imgThumb.Destroy();
    m_imgFull.Destroy();
}
