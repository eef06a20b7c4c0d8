// Masks, borders and the photo frames of the sample pages.
#include <QFile>
#include <QRectF>

#include <algorithm>

#include "app/talvorapp.h"
#include "document/pageobj.h"
#include "librarywriter.h"
#include "objects/borderdrawobj.h"
#include "objects/drawmaskobj.h"
#include "objects/drawphotoobj.h"
#include "objects/drawsealobj.h"
#include "objects/drawtextobj.h"
#include "photomaterials.h"
#include "platform/archive.h"
#include "platform/fileset.h"
#include "platform/fspath.h"
#include "platform/image.h"
#include "products.h"
#include "templates.h"

namespace {

// Photos the frames show: copies of the sample photos in the second photo folder, where photos of
// products and library pages are found.
struct FramePhoto {
    const char* name;
    float scale; // width / height
};
constexpr FramePhoto kPortrait{"portrait.jpg", 0.75f};
constexpr FramePhoto kLandscape{"landscape.jpg", 1600.0f / 1200.0f};
constexpr FramePhoto kSquare{"square.jpg", 1.0f};
constexpr FramePhoto kWide{"wide.jpg", 2.0f};
constexpr FramePhoto kSample{"sample.jpg", 1600.0f / 1200.0f};

// One frame of a layout: position and size as fractions of the page, the photo and its materials
// (null for none).
struct Frame {
    double x, y, w, h;
    FramePhoto photo;
    const char* mask;
    const char* border;
};

template <class Body> bool writeMaterial(LibraryWriter& w, const QString& rel, Body body)
{
    const QString fs = fspath::toFs(rel);
    QString error;
    if (!WriteArchiveFile(fs, body, &error))
        return w.Fail(QStringLiteral("cannot write ") + fs + QStringLiteral(": ") + error);
    return true;
}

Image toImage(const QImage& picture)
{
    return picture.isNull() ? Image() : Image::FromQImage(picture, 32);
}

bool writeMasks(LibraryWriter& w)
{
    for (const MaskSample& sample : SampleMasks()) {
        CDrawMaskObj mask;
        mask.m_imgFull = toImage(sample.picture);
        if (!writeMaterial(w, theApp.GetMaskFolder() + sample.name + QStringLiteral(".lkk"),
                           [&](Archive& ar) { mask.SerializeImageData(ar); }))
            return false;
        w.Kind(QStringLiteral("mask")).items.append(MaterialItem{sample.name, sample.category, QString()});
    }
    return true;
}

bool writeBorders(LibraryWriter& w)
{
    for (const BorderSample& sample : SampleBorders()) {
        CBorderDrawObj border;
        border.m_imgOverlay = toImage(sample.overlay);
        border.m_imgUnderlay = toImage(sample.underlay);
        border.m_imgShape = toImage(sample.shape);
        if (!writeMaterial(w, theApp.GetBorderFolder() + sample.name + QStringLiteral(".lkk"),
                           [&](Archive& ar) { border.SerializeMaterial(ar); }))
            return false;
        w.Kind(QStringLiteral("border")).items.append(MaterialItem{sample.name, sample.category, QString()});
    }
    return true;
}

bool copyFramePhotos(LibraryWriter& w)
{
    for (const FramePhoto& photo : {kPortrait, kLandscape, kSquare, kWide}) {
        const QString from = fspath::toFs(QStringLiteral("sample\\") + QString::fromLatin1(photo.name));
        const QString to = fspath::toFs(theApp.GetPhoto2Folder() + QString::fromLatin1(photo.name));
        QFile::remove(to);
        if (!QFile::copy(from, to))
            return w.Fail(QStringLiteral("cannot copy ") + from + QStringLiteral(" to ") + to);
    }
    return true;
}

const QList<QList<Frame>>& layouts()
{
    static const QList<QList<Frame>> list = {
        {{0.06, 0.10, 0.40, 0.80, kLandscape, nullptr, "border_wood"},
         {0.54, 0.10, 0.40, 0.80, kPortrait, "mask_ellipse", nullptr}},
        {{0.10, 0.10, 0.80, 0.80, kWide, "mask_vignette", nullptr}},
        {{0.05, 0.15, 0.28, 0.70, kPortrait, "mask_heart", nullptr},
         {0.36, 0.15, 0.28, 0.70, kSquare, nullptr, "border_flowers"},
         {0.67, 0.15, 0.28, 0.70, kLandscape, nullptr, "border_stamp"}},
        {{0.06, 0.12, 0.55, 0.76, kSample, nullptr, "border_gold"},
         {0.66, 0.20, 0.28, 0.60, kPortrait, "mask_roundrect", "border_lace"}},
        {{0.08, 0.12, 0.40, 0.76, kSquare, "mask_star", nullptr},
         {0.52, 0.12, 0.40, 0.76, kLandscape, "mask_softedge", "border_instant"}},
    };
    return list;
}

// The photo rectangle that covers the frame, centred on it (the rule of replacing a photo).
void coverFrame(CDrawPhotoObj& o)
{
    const double s = o.m_photo_scale;
    const float a = static_cast<float>(o.m_wi) / static_cast<float>(o.m_hei);
    if (s >= a) {
        o.m_phei = o.m_hei;
        o.m_pwi = static_cast<int>(o.m_hei * s);
    } else {
        o.m_pwi = o.m_wi;
        o.m_phei = static_cast<int>(o.m_wi / s);
    }
    o.m_pxoffset = o.m_wi / 2 + o.m_xoffset - o.m_pwi / 2;
    o.m_pyoffset = o.m_hei / 2 + o.m_yoffset - o.m_phei / 2;
}

} // namespace

bool WritePhotoMaterials(LibraryWriter& w)
{
    return writeMasks(w) && writeBorders(w) && copyFramePhotos(w);
}

namespace {

// The share of the page that the frames may use: on a calendar's page left of its month and year;
// on other pages between the decorations at the top (the title, a seal) and those at the bottom
// (the word-art), and outside the bands of the product's mark, so that no frame hides any of them.
QRectF freeArea(const CPageObj& page)
{
    if (page.m_wi <= 0 || page.m_hei <= 0)
        return QRectF(0, 0, 1, 1);
    const double gap = 0.03;
    if (IsCalendarPage(page)) {
        const double right = double(CalendarMonthRect(page).x()) / page.m_wi - gap;
        return QRectF(0, 0, std::clamp(right, 0.4, 1.0), 1);
    }
    const double reach = double(ProductMarkReach(page)) / page.m_hei;
    double top = reach, bottom = 1.0 - reach;
    for (const CDrawObj* o : page.m_listObjects) {
        if (o->IsPhotoObject())
            continue;
        const double y0 = double(o->m_yoffset) / page.m_hei,
                     y1 = double(o->m_yoffset + o->m_hei) / page.m_hei;
        if (y0 + y1 < 1.0)
            top = std::max(top, y1);
        else
            bottom = std::min(bottom, y0);
    }
    top = std::clamp(top + gap, 0.0, 0.5);
    bottom = std::clamp(bottom - gap, top + 0.25, 1.0);
    return QRectF(0, top, 1, bottom - top);
}

} // namespace

void AddPhotoFrames(CPageObj& page, int index)
{
    const QRectF area = freeArea(page);
    // A calendar page shows one photo or two beside its month.
    static const QList<QList<Frame>> beside = {
        {{0.12, 0.10, 0.82, 0.80, kPortrait, "mask_roundrect", nullptr}},
        {{0.12, 0.08, 0.82, 0.40, kLandscape, nullptr, "border_wood"},
         {0.12, 0.52, 0.82, 0.40, kWide, "mask_softedge", nullptr}},
    };
    const QList<QList<Frame>>& choices = IsCalendarPage(page) ? beside : layouts();
    const QList<Frame>& layout = choices[index % choices.size()];
    for (const Frame& f : layout) {
        auto* o = new CDrawPhotoObj;
        const double x = area.x() + f.x * area.width(), y = area.y() + f.y * area.height();
        int fx = static_cast<int>(page.m_wi * x), fy = static_cast<int>(page.m_hei * y);
        int fw = static_cast<int>(page.m_wi * f.w * area.width());
        int fh = static_cast<int>(page.m_hei * f.h * area.height());
        // In the middle of its place, a frame stays near its photo's shape: at most half as wide or
        // as high again as the photo would be.
        const double shape = f.photo.scale * 1.5, tall = 1.5 / f.photo.scale;
        if (fw > fh * shape) {
            const int w = static_cast<int>(fh * shape);
            fx += (fw - w) / 2;
            fw = w;
        } else if (fh > fw * tall) {
            const int h = static_cast<int>(fw * tall);
            fy += (fh - h) / 2;
            fh = h;
        }
        o->m_xoffset = o->m_sxoffset = fx;
        o->m_yoffset = o->m_syoffset = fy;
        o->m_wi = o->m_swi = fw;
        o->m_hei = o->m_shei = fh;
        o->m_photo_scale = f.photo.scale;
        coverFrame(*o);
        // Pages of products and of the library are stored with their photos below the photo
        // folder; they are read back from the second photo folder, where the photos lie.
        o->photopath = theApp.GetPhotoFolder() + QString::fromLatin1(f.photo.name);
        o->maskpath = theApp.GetMaskFolder() +
                      (f.mask ? QString::fromLatin1(f.mask) + QStringLiteral(".lkk") : QString());
        o->borderpath = theApp.GetBorderFolder() +
                        (f.border ? QString::fromLatin1(f.border) + QStringLiteral(".lkk") : QString());
        page.m_listObjects.append(o);
    }
}
