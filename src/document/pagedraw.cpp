// Page painting on the canvas, 300-dpi rendering, thumbnails and JPEG export.

#include <QDir>
#include <QPainter>
#include <QRegion>
#include <QScopeGuard>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>

#include "app/talvorapp.h"
#include "document/albumobj.h"
#include "document/pageobj.h"
#include "objects/canvas.h"
#include "objects/cropobjectbase.h"
#include "objects/dottedpen.h"
#include "objects/drawobj.h"
#include "objects/drawphotoobj.h"
#include "objects/printrendercache.h"
#include "platform/alphaforms.h"
#include "platform/checkedfile.h"
#include "platform/fspath.h"
#include "platform/jpegstrips.h"
#include "platform/threadpool.h"

namespace {

const QColor kGrey(0x74, 0x74, 0x74);

// The page's rectangle on the canvas in client pixels.
CRect pageClientRect(const CPageObj& page, CCanvas* canvas)
{
    CRect r(page.m_ptOrigin.x(), page.m_ptOrigin.y(),
            CCanvas::TruncToInt(static_cast<double>(page.m_ptOrigin.x()) + page.m_wi),
            CCanvas::TruncToInt(static_cast<double>(page.m_ptOrigin.y()) + page.m_hei));
    canvas->PageToClient(r);
    return r;
}

// Builds the print images of the page's visible photos side by side before the page is drawn:
// decoding and resizing full-resolution photos is most of a page's rendering. The photos' mask and
// border files are read ahead, each file once, while the photos decode; each photo then builds its
// print image as soon as it and its materials are there. A photo whose material file reads only
// with a report (damaged, or not read ahead) takes its materials afterwards on this thread, in
// page order, which reports as before, and is built then. `sideTasks` tasks of `side` run in the
// same job, after the reads and photos have been taken up. `area`: the part of the page kept (see
// RenderPrintPipeline).
void preparePhotos(const QList<CDrawObj*>& objects, const QRect& area, PrintRenderCache& cache, int sideTasks,
                   const std::function<void(int)>& side)
{
    QList<CDrawPhotoObj*> photos;
    QStringList files; // borders first: they are the longest reads
    QList<QList<int>> filesOf;
    QStringList masks;
    for (CDrawObj* o : objects) {
        if (o->m_visible == 0)
            continue;
        if (auto* photo = dynamic_cast<CDrawPhotoObj*>(o)) {
            photos.append(photo);
            if (!photo->borderpath.isEmpty() && !files.contains(photo->borderpath))
                files.append(photo->borderpath);
            if (!photo->maskpath.isEmpty() && !masks.contains(photo->maskpath))
                masks.append(photo->maskpath);
        }
    }
    const qsizetype borders = files.size();
    files.append(masks);
    for (CDrawPhotoObj* photo : photos) {
        photo->FreeResources();
        QList<int> own;
        if (!photo->borderpath.isEmpty())
            own.append(static_cast<int>(files.indexOf(photo->borderpath)));
        if (!photo->maskpath.isEmpty())
            own.append(static_cast<int>(borders + masks.indexOf(photo->maskpath)));
        filesOf.append(own);
    }

    // Tasks are claimed in order: a photo waits only for reads that another thread already runs,
    // and while it waits it takes up only work started inside tasks (never another photo).
    const int fileCount = static_cast<int>(files.size());
    const std::unique_ptr<std::atomic<bool>[]> read(new std::atomic<bool>[std::max(fileCount, 1)]);
    for (int f = 0; f < fileCount; ++f)
        read[f] = false;
    QList<char> built(photos.size(), 0);
    const int photoCount = static_cast<int>(photos.size());
    threads::Run(fileCount + photoCount + sideTasks, [&](int i) {
        if (i >= fileCount + photoCount) {
            side(i - fileCount - photoCount);
            return;
        }
        const PrintRenderCache::Bind bind(&cache);
        if (i < fileCount) {
            const auto done = qScopeGuard([&] { read[i] = true; });
            if (i < borders)
                CDrawPhotoObj::PreloadBorder(files[i]);
            else
                CDrawPhotoObj::PreloadMask(files[i]);
            return;
        }
        const int p = i - fileCount;
        CDrawPhotoObj* photo = photos[p];
        photo->LoadPhotoForPrint();
        // While the materials are still being read, this thread helps with their unpacking.
        threads::HelpUntil([&] {
            return std::all_of(filesOf[p].begin(), filesOf[p].end(), [&](int f) { return read[f].load(); });
        });
        if (cache.HoldsBorder(photo->borderpath) && cache.HoldsMask(photo->maskpath)) {
            photo->ReadFullMaterials();
            photo->BuildPrintImage(area);
            built[p] = 1;
        }
    });
    QList<CDrawPhotoObj*> rest;
    for (qsizetype p = 0; p < photos.size(); ++p) {
        if (!built[p]) {
            photos[p]->ReadFullMaterials();
            rest.append(photos[p]);
        }
    }
    threads::Run(static_cast<int>(rest.size()), [&](int i) {
        const PrintRenderCache::Bind bind(&cache);
        rest[i]->BuildPrintImage(area);
    });
}

// One 300-dpi length: (int)(float)(units / 254 x 300).
int printPixels(int units)
{
    return CCanvas::TruncToInt(static_cast<float>(units / 254.0 * 300.0));
}

} // namespace

void CPageObj::Draw(QPainter& painter, CCanvas* canvas)
{
    if (!canvas)
        return;
    const CRect client = canvas->GetClientRect();
    const QPoint origin = m_ptOrigin;

    if (theApp.m_bCropMode) {
        painter.fillRect(client.toQRect(), kGrey);
        if (CCropObjectBase* crop = canvas->m_pCropObj)
            crop->Draw(painter, origin.x(), origin.y(), canvas);
        for (CDrawObj* o : m_listSelected)
            o->DrawOnView(painter, origin.x(), origin.y(), canvas);
        if (CCropObjectBase* crop = canvas->m_pCropObj)
            crop->DrawTracker(painter, canvas);
        return;
    }

    painter.fillRect(client.toQRect(), Qt::white);
    if (m_backObj.m_imgPreview.IsValid())
        m_backObj.DrawOnView(painter, origin.x(), origin.y(), canvas);
    for (CDrawObj* o : m_listObjects)
        o->DrawOnView(painter, origin.x(), origin.y(), canvas);

    // Objects reaching beyond the page are cut off by the surround.
    const CRect page = pageClientRect(*this, canvas);
    const QRegion surround = QRegion(client.toQRect()).subtracted(QRegion(page.toQRect()));
    for (const QRect& r : surround)
        painter.fillRect(r, kGrey);

    for (CDrawObj* o : m_listSelected)
        o->DrawTracker(painter, canvas, 1);

    const bool cover = m_pagetypetag == QLatin1String("albumcover");
    if ((m_pagetypetag == QLatin1String("albumpage") && m_showcenterline == 1) ||
        (cover && m_spine_wi <= 0)) {
        const int x = (page.left + page.right) / 2;
        CDottedPen pen(painter, Qt::black, true);
        pen.MoveTo(QPoint(x, page.top));
        pen.LineTo(QPoint(x, page.bottom));
    } else if (cover) {
        const int x0 = CCanvas::TruncToInt(m_wi * 0.5 + origin.x() - m_spine_wi * 0.5);
        CRect spine(x0, origin.y(), CCanvas::TruncToInt(static_cast<double>(x0) + m_spine_wi),
                    CCanvas::TruncToInt(static_cast<double>(origin.y()) + m_hei));
        canvas->PageToClient(spine);
        CDottedPen pen(painter, Qt::red, false);
        pen.MoveTo(QPoint(spine.left, spine.top));
        pen.LineTo(QPoint(spine.left, spine.bottom));
        pen.MoveTo(QPoint(spine.right, spine.top));
        pen.LineTo(QPoint(spine.right, spine.bottom));
    }

    if (m_cutline_l > 0 || m_cutline_t > 0 || m_cutline_r > 0 || m_cutline_b > 0) {
        // In double: distances read from files must not overflow the sums.
        const double ox = origin.x(), oy = origin.y();
        CRect cut(CCanvas::TruncToInt(ox + m_cutline_l), CCanvas::TruncToInt(oy + m_cutline_t),
                  CCanvas::TruncToInt(ox + m_wi - m_cutline_r),
                  CCanvas::TruncToInt(oy + m_hei - m_cutline_b));
        canvas->PageToClient(cut);
        CDottedPen pen(painter, Qt::red, false);
        pen.MoveTo(QPoint(cut.left, cut.top));
        pen.LineTo(QPoint(cut.right, cut.top));
        pen.LineTo(QPoint(cut.right, cut.bottom));
        pen.LineTo(QPoint(cut.left, cut.bottom));
        pen.LineTo(QPoint(cut.left, cut.top));
    }
}

void CPageObj::DrawForPrint(QPainter& painter, int x, int y)
{
    if (!m_backObj.m_strFilePath.isEmpty()) {
        // The background prints at this page's own size, whichever page the canvas shows.
        m_backObj.m_wi = m_wi;
        m_backObj.m_hei = m_hei;
        m_backObj.DrawForPrint(painter, x, y);
    }
    for (CDrawObj* o : m_listObjects) {
        if (o->m_visible != 0)
            o->DrawForPrint(painter, x, y);
    }
}

QSize CPageObj::PrintSize() const
{
    return QSize(printPixels(m_wi), printPixels(m_hei));
}

bool CPageObj::RenderPrintImage(Image& image)
{
    image.Destroy();
    const QSize size = PrintSize();
    // Page sizes come from files: refuse what no image may hold before anything is allocated.
    if (size.width() <= 0 || size.height() <= 0 ||
        static_cast<int64_t>(size.width()) * size.height() > Image::kMaxPixels)
        return false;
    QImage bitmap(size, QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull())
        return false;
    bool complete = true;
    {
        // Opaque white, rows split over the pool (the fresh memory's page faults with them), while
        // the photos decode.
        uint8_t* bits = bitmap.bits();
        const qsizetype stride = bitmap.bytesPerLine();
        const int rows = bitmap.height(), width = bitmap.width();
        const int bands = std::min(rows, 4 * threads::PoolSize());
        PrintRenderCache cache;
        // The page is drawn at (0, 0) over the whole bitmap (DrawForPrint below).
        preparePhotos(m_listObjects, QRect(QPoint(0, 0), size), cache, bands, [&](int band) {
            const int begin = static_cast<int>(int64_t(rows) * band / bands);
            const int end = static_cast<int>(int64_t(rows) * (band + 1) / bands);
            for (int y = begin; y < end; ++y)
                std::fill_n(reinterpret_cast<QRgb*>(bits + stride * y), width, 0xFFFFFFFFu);
        });
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        DrawForPrint(painter, 0, 0);
        complete = !cache.MissingPicture();
    }
    // On an opaque page (objects drawn over opaque white) premultiplied and straight colours are
    // the same bytes: no conversion is needed.
    if (Image::AllOpaque(bitmap))
        bitmap.reinterpretAsFormat(QImage::Format_ARGB32);
    else
        bitmap = alphaforms::Straight(bitmap);
    image = Image::FromQImage(bitmap, 32);
    return image.IsValid() && complete;
}

void CPageObj::DrawScaled(QPainter& painter, CCanvas* canvas)
{
    m_backObj.DrawScaled(painter, 0, 0, canvas);
    for (CDrawObj* o : m_listObjects)
        o->DrawScaled(painter, 0, 0, canvas);
}

void CPageObj::UpdateThumbnail(CCanvas* canvas)
{
    const double zoom = ThumbnailZoom();
    const int w = CCanvas::TruncToInt(m_wi * zoom);
    const int h = CCanvas::TruncToInt(m_hei * zoom);
    if (w <= 0 || h <= 0 || static_cast<int64_t>(w) * h > Image::kMaxPixels) {
        // Nothing to draw: no thumbnail rather than a division by a zero side below.
        m_imgListThumb.Destroy();
        m_imgScaledThumb.Destroy();
        return;
    }
    QImage bitmap(w, h, QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    {
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        DrawScaled(painter, canvas);
    }
    m_imgListThumb = Image::FromQImage(bitmap, 32);
    m_imgScaledThumb = m_imgListThumb;

    CCanvas* view = canvas ? canvas : View();
    CAlbumObj* album = view ? view->m_pAlbum : nullptr;
    if (album && !album->m_listPages.isEmpty() && album->m_listPages.first() == this)
        album->m_imgThumb = m_imgListThumb;

    const float r = static_cast<float>(static_cast<double>(w) / h);
    int nw = 100, nh = 100;
    if (w >= h)
        nh = static_cast<int>(100 / static_cast<double>(r));
    else
        nw = static_cast<int>(static_cast<double>(r) * 100);
    // A very long strip still keeps one pixel across.
    nw = std::max(1, nw);
    nh = std::max(1, nh);
    m_imgListThumb.SmoothStretch(nw, nh);
    m_imgListThumb.ConvertTo32Bit();
}

namespace {

// The name of a page whose own name leaves nothing for a file name.
const QString kExportFallback = QStringLiteral("page");

} // namespace

QString CPageObj::ExportFileName() const
{
    return fspath::fitFileNameOr(fspath::safeFileName(m_name, kExportFallback), kExportFallback,
                                 QStringLiteral(".jpg"));
}

QString CPageObj::NumberedExportFileName(const QString& stem, int n)
{
    return fspath::fitFileNameOr(stem, kExportFallback, QStringLiteral(" (%1).jpg").arg(n));
}

namespace {

// Sets the JFIF density of encoded JPEG bytes to 300 x 300 dots per inch. Only bytes that begin
// with the start-of-image marker directly followed by the JFIF APP0 segment are touched; any other
// layout is left alone.
bool setJfifDensity(QByteArray& jpeg)
{
    if (jpeg.size() < 18 || static_cast<uint8_t>(jpeg[0]) != 0xFF || static_cast<uint8_t>(jpeg[1]) != 0xD8 ||
        static_cast<uint8_t>(jpeg[2]) != 0xFF || static_cast<uint8_t>(jpeg[3]) != 0xE0 ||
        jpeg.mid(6, 5) != QByteArray("JFIF\0", 5))
        return true;
    static const char density[5] = {0x01, 0x01, 0x2C, 0x01, 0x2C};
    jpeg.replace(13, 5, density, 5);
    return true;
}

} // namespace

bool CPageObj::ExportJpeg(const QString& folder)
{
    return ExportJpegAs(folder, ExportFileName());
}

bool CPageObj::ExportJpegAs(const QString& folder, const QString& fileName, CExportFailure* failure)
{
    CExportFailure why;
    const auto refuse = [&](CExportFailure::Kind kind) {
        why.kind = kind;
        if (failure)
            *failure = why;
        return false;
    };
    const QString path = QDir(folder).filePath(fileName);
    // Refused by the writer anyway; the page is not rendered for nothing.
    const QSize size = PrintSize();
    if (size.width() <= 0 || size.height() <= 0)
        return refuse(CExportFailure::NoSize);
    if (size.width() > jpegstrips::kMaxSide || size.height() > jpegstrips::kMaxSide)
        return refuse(CExportFailure::SideTooLong);
    if (int64_t(size.width()) * size.height() > Image::kMaxPixels)
        return refuse(CExportFailure::TooManyPixels);
    if (CheckedFile::IsWriteProtected(path))
        return refuse(CExportFailure::ReadOnly);
    if (CheckedFile::IsNotAFile(path))
        return refuse(CExportFailure::NotAFile);
    Image image;
    bool ok = RenderPrintImage(image);
    if (!ok) {
        why.kind = CExportFailure::PictureMissing;
    } else {
        // The density is set before the file is written, so the file is written once, whole; the
        // page is encoded in bands of rows on all threads.
        ok = image.Save(path, 100, setJfifDensity, true, &why.writeError);
        if (!ok)
            why.kind = CExportFailure::WriteFailed;
    }
    if (!ok && failure)
        *failure = why;
    // The page's pixels are given back to the system off this thread.
    threads::Dispose([image = std::move(image)] {});
    // The rendering loaded full-resolution images.
    FreeResources();
    return ok;
}

bool CAlbumObj::ExportAllPages(const QString& folder)
{
    CCanvas* canvas = CPageObj::View();
    CCanvasBusyGuard busy(canvas);
    CPageObj* current = canvas ? canvas->m_pPage : nullptr;
    bool ok = true;
    for (CPageObj* page : m_listPages) {
        if (canvas)
            canvas->m_pPage = page;
        if (!page->ExportJpeg(folder))
            ok = false;
        page->FreeResources();
    }
    if (canvas) {
        canvas->m_pPage = current;
        if (current) {
            current->LoadResources();
            canvas->FitPage(1);
            current->RenderAllObjects();
        }
    }
    return ok;
}
