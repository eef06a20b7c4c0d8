/*
 * Reads, writes and draws a page background kept as a material file below the background folder.
 * Serialize writes the path with the folder's length cut from its front. On reading, it vets the
 * name and extension and hands the full path to LoadMaterialFile, which reads the thumbnail and,
 * when a preview exists, spreads the object over the current page. LoadResources rereads thumbnail
 * and preview and copies the object's rectangle into its other size fields. DrawOnView and
 * DrawScaled paint the preview; DrawForPrint loads the full image and scales it to print pixels
 * for one call.
 */
#include "objects/drawbackobj.h"

#include <QFile>
#include <QPainter>

#include "app/talvorapp.h"
#include "document/pageobj.h"
#include "objects/canvas.h"
#include "objects/effectchain.h"
#include "objects/materialimages.h"
#include "platform/archive.h"
#include "platform/descriptor.h"
#include "platform/fspath.h"

CDrawBackObj::~CDrawBackObj()
{
    FreeResources();
}

void CDrawBackObj::Serialize(Archive& ar)
{
    CDrawObj::Serialize(ar);
    const QString root = QStringLiteral("BackObj");
    const QString folder = theApp.GetBackFolder();
    if (ar.IsStoring()) {
        // The path is stored below the background folder.
        const int keep = std::max<qsizetype>(0, m_strFilePath.size() - folder.size());
        DescriptorWriter w(root);
        w.Add("backpath", m_strFilePath.right(keep));
        w.Add("m_extname", m_extname);
        w.Write(ar);
        return;
    }
    DescriptorReader r;
    if (!r.Read(ar, root))
        return;
    QString backpath = r.String("backpath");
    // A name read from a file stays inside the background folder; an empty one means no background.
    if (!fspath::isSafeRelative(backpath))
        backpath.clear();
    // A missing key gives ".jpg"; an extension that fails the check leaves m_extname empty.
    const QString ext = r.String("m_extname", QStringLiteral(".jpg"));
    m_extname = material::IsSafeExtension(ext) ? ext : QString();
    LoadMaterialFile(folder + backpath);
}

bool CDrawBackObj::ReadMaterial(bool withPreview)
{
    // The thumbnail routine always runs inside the archive callback, the preview routine only when
    // asked. Only Done counts as success. Any other result but Damaged leaves both images as they
    // were.
    const material::ReadResult result = material::ReadMaterialArchive(m_strFilePath, [&](Archive& ar) {
        SerializeThumbnailFile(ar);
        if (withPreview)
            SerializePreviewFile(ar);
    });
    if (result == material::ReadResult::Damaged) {
        // A damaged material file shows no background.
        m_imgThumb.Destroy();
        m_imgPreview.Destroy();
    }
    return result == material::ReadResult::Done;
}

void CDrawBackObj::LoadMaterialFile(const QString& path)
{
    m_strFilePath = path;
    // The result is not checked: the preview below is tried either way.
    ReadMaterial(false);
    // The preview is looked for also when the material file is missing, with the extension the
    // object already had.
    const QString preview = material::PreviewPath(m_strFilePath, m_extname);
    if (!material::IsMaterialFile(preview))
        return;
    material::LoadImageFile(preview, m_imgPreview);
    const CCanvas* view = theApp.m_pView;
    // Offsets become zero and the three width and height sets take the page's size, so the
    // background covers the page from its corner.
    if (view && view->m_pPage) {
        m_xoffset = m_sxoffset = m_pxoffset = 0;
        m_yoffset = m_syoffset = m_pyoffset = 0;
        m_wi = m_swi = m_pwi = view->m_pPage->m_wi;
        m_hei = m_shei = m_phei = view->m_pPage->m_hei;
    }
}

void CDrawBackObj::SerializeThumbnailFile(Archive& ar)
{
    material::SerializeThumbnail(ar, m_strFilePath, m_extname, m_imgThumb);
}

void CDrawBackObj::SerializePreviewFile(Archive& ar)
{
    material::SerializePreview(ar, m_strFilePath, m_extname, m_imgPreview);
}

void CDrawBackObj::LoadResources()
{
    if (!material::IsMaterialFile(m_strFilePath))
        return;
    ReadMaterial(true);
    // After the reread, the m_s and m_p fields are made equal to the object's own rectangle.
    m_swi = m_pwi = m_wi;
    m_shei = m_phei = m_hei;
    m_sxoffset = m_pxoffset = m_xoffset;
    m_syoffset = m_pyoffset = m_yoffset;
}

void CDrawBackObj::FreeResources()
{
    m_imgThumb.Destroy();
    m_imgPreview.Destroy();
    m_imgFull.Destroy();
    m_imgPrint.Destroy();
}

void CDrawBackObj::DrawOnView(QPainter& painter, int originX, int originY, CCanvas* canvas)
{
    // Both 24- and 32-bit previews are drawn; any other depth, an empty preview included, or a
    // null canvas draws nothing.
    const int bits = m_imgPreview.ColorBits();
    if (!canvas || (bits != 32 && bits != 24))
        return;
    // Origin and offset are added in 64 bits before being brought back into int range.
    CRect r = CRect::FromSize(SaturateInt(int64_t(originX) + m_xoffset),
                              SaturateInt(int64_t(originY) + m_yoffset), m_wi, m_hei);
    canvas->PageToClient(r);
    // A JPEG preview (24 bits) has no alpha: the canvas shows it opaque, as it prints.
    m_imgPreview.AlphaBlendOn(painter, r.toQRect(), 100);
}

void CDrawBackObj::DrawScaled(QPainter& painter, int x, int y, CCanvas* canvas)
{
    // Each value is scaled by this thread's thumbnail zoom and truncated: at zoom 0.25 a width of
    // 2100 gives 525.
    const float z = ThumbnailZoom();
    const auto scaled = [z](int v) {
        return CCanvas::TruncToInt(static_cast<float>(v * static_cast<double>(z)));
    };
    const QRect target =
        ClampedQRect(int64_t(x) + scaled(m_xoffset), int64_t(y) + scaled(m_yoffset), scaled(m_wi), scaled(m_hei));
    // An empty or inverted target skips the fill as well as the preview.
    if (target.width() <= 0 || target.height() <= 0)
        return;
    const CPageObj* page = canvas ? canvas->m_pPage : nullptr;
    // Each page colour channel is clamped to 0-255; without a page the fill is white.
    const QColor colour = page ? QColor(std::clamp(page->m_br, 0, 255), std::clamp(page->m_bg, 0, 255),
                                        std::clamp(page->m_bb, 0, 255))
                               : QColor(Qt::white);
    painter.fillRect(target, colour);
    m_imgPreview.AlphaBlendOn(painter, target, 100);
}

void CDrawBackObj::LoadFullImage()
{
    const QString full = material::FullImagePath(m_strFilePath, m_extname);
    if (!material::IsMaterialFile(full))
        return;
    material::LoadImageFile(full, m_imgFull);
    BuildPrintImage();
}

void CDrawBackObj::BuildPrintImage()
{
    m_imgPrint.Destroy();
    if (!m_imgFull.IsValid())
        return;
    const int w = ToPrintPixels(m_wi);
    const int h = ToPrintPixels(m_hei);
    // Zero or negative sizes, or more pixels than Image::kMaxPixels, leave no print image. A
    // failed stretch destroys it too.
    if (w <= 0 || h <= 0 || int64_t(w) * h > Image::kMaxPixels)
        return;
    m_imgPrint = m_imgFull;
    if (!m_imgPrint.SmoothStretchQuick(w, h))
        m_imgPrint.Destroy();
}

void CDrawBackObj::DrawForPrint(QPainter& painter, int x, int y)
{
    // The full image is loaded again on each call. The print image is freed after drawing; the
    // full image stays until FreeResources.
    LoadFullImage();
    if (!m_imgPrint.IsValid())
        return;
    painter.drawImage(QPoint(SaturateInt(int64_t(x) + ToPrintPixels(m_xoffset)),
                             SaturateInt(int64_t(y) + ToPrintPixels(m_yoffset))),
                      m_imgPrint.qimage());
    m_imgPrint.Destroy();
}
