#pragma once
// A page like the ones users export: four photos from JPEG files in a 2 x 2 grid, each with a mask,
// a border, a drop shadow and a slight turn (or without any of these), on a page of a given size,
// with the photo, mask and border files written into an install folder. Shared by the output
// identity tests and the speed benchmarks; everything is drawn by code and deterministic.

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "app/talvorapp.h"
#include "document/pageobj.h"
#include "objects/borderdrawobj.h"
#include "objects/drawmaskobj.h"
#include "objects/drawphotoobj.h"
#include "platform/archive.h"
#include "platform/fspath.h"
#include "platform/image.h"

namespace samplepage {

/// A photo-like picture: smooth gradients, a sun, hills with fine texture and sensor-like noise,
/// so that decoding, resampling and JPEG coding do the work a real photo makes them do.
inline QImage PhotoPicture(int w, int h, int seed)
{
    QImage img(w, h, QImage::Format_RGB32);
    uint32_t state = 0x9E3779B9u * static_cast<uint32_t>(seed + 1);
    const double sunX = w * (0.25 + 0.1 * (seed % 3)), sunY = h * 0.3, sunR = std::min(w, h) * 0.12;
    const double hill = h * (0.62 + 0.08 * std::sin(static_cast<double>(seed)));
    // The skyline of each column, worked out once (the checks run on emulated processors too).
    std::vector<double> ridges(w);
    for (int x = 0; x < w; ++x)
        ridges[x] = hill + h * 0.05 * std::sin(x * 6.0 / w + seed);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            state = state * 1664525u + 1013904223u;
            const int noise = static_cast<int>(state >> 29) - 4; // -4..3
            const double ridge = ridges[x];
            int r, g, b;
            if (y < ridge) {
                const double dx = x - sunX, dy = y - sunY;
                const bool sun = dx * dx + dy * dy < sunR * sunR;
                r = sun ? 250 : 90 + y * 80 / h;
                g = sun ? 220 : 140 + y * 60 / h;
                b = sun ? 120 : 230 - y * 40 / h;
            } else {
                const int stripe = ((x / 3 + y / 5) & 7) * 6; // fine texture in the grass
                r = 40 + stripe + x * 40 / w;
                g = 120 + stripe - y * 30 / h;
                b = 30 + x * 20 / w;
            }
            row[x] = qRgb(std::clamp(r + noise, 0, 255), std::clamp(g - noise, 0, 255),
                          std::clamp(b + noise, 0, 255));
        }
    }
    return img;
}

inline void makeFolderOf(const QString& fsPath)
{
    QDir().mkpath(QFileInfo(fsPath).path());
}

/// Writes a JPEG photo (quality 92) of the given size; returns its stored path.
inline QString WritePhoto(const QString& root, const QString& name, int w, int h, int seed)
{
    const QString fs = root + QStringLiteral("photo/") + name;
    makeFolderOf(fs);
    PhotoPicture(w, h, seed).save(fs, "JPEG", 92);
    return theApp.GetPhotoFolder() + name;
}

template <class Body> void writeArchive(const QString& fsPath, Body body)
{
    makeFolderOf(fsPath);
    QSaveFile file(fsPath);
    file.open(QIODevice::WriteOnly);
    {
        Archive ar(&file, Archive::Store);
        body(ar);
    }
    file.commit();
}

/// A soft-edged oval mask of w x h (white shows the photo).
inline Image MaskPicture(int w, int h)
{
    Image img(w, h, 8);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = img.qimage().scanLine(y);
        for (int x = 0; x < w; ++x) {
            const double dx = (x - w / 2.0) / (w * 0.46), dy = (y - h / 2.0) / (h * 0.46);
            const double d = std::sqrt(dx * dx + dy * dy);
            row[x] = static_cast<uint8_t>(std::clamp((1.0 - d) * 12.0, 0.0, 1.0) * 255);
        }
    }
    return img;
}

/// Writes the mask and border materials (full images of w x h) and returns their stored paths.
inline void WriteMaterials(const QString& root, int w, int h, QString* maskPath, QString* borderPath)
{
    CDrawMaskObj mask;
    mask.m_imgFull = MaskPicture(w, h);
    writeArchive(root + QStringLiteral("masks/oval.lkk"), [&](Archive& ar) { mask.SerializeImageData(ar); });
    *maskPath = theApp.GetMaskFolder() + QStringLiteral("oval.lkk");

    CBorderDrawObj border;
    // Overlay: a gold frame with a translucent inner line, transparent inside. Painted premultiplied:
    // Qt would un-premultiply a painting onto straight pixels with code that rounds differently on
    // different processors; the image kit does it the same everywhere.
    QImage overlay(w, h, QImage::Format_ARGB32_Premultiplied);
    overlay.fill(Qt::transparent);
    {
        QPainter p(&overlay);
        p.setRenderHint(QPainter::Antialiasing);
        const int t = std::max(2, w / 20);
        p.setPen(QPen(QColor(200, 160, 40), t));
        p.drawRoundedRect(QRectF(t / 2.0, t / 2.0, w - t, h - t), w / 10.0, w / 10.0);
        p.setPen(QPen(QColor(255, 255, 255, 120), std::max(1, t / 4)));
        p.drawRoundedRect(QRectF(t * 1.5, t * 1.5, w - 3 * t, h - 3 * t), w / 12.0, w / 12.0);
    }
    QImage underlay(w, h, QImage::Format_ARGB32);
    underlay.fill(QColor(40, 60, 90));
    QImage shape(w, h, QImage::Format_Grayscale8);
    shape.fill(0);
    {
        QPainter p(&shape);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(0, 0, w, h), w / 10.0, w / 10.0);
    }
    border.m_imgOverlay = Image::FromQImage(overlay, 32);
    border.m_imgUnderlay = Image::FromQImage(underlay, 32);
    border.m_imgShape = Image::FromQImage(shape, 8);
    writeArchive(root + QStringLiteral("borders/gold.lkk"),
                 [&](Archive& ar) { border.SerializeMaterial(ar); });
    *borderPath = theApp.GetBorderFolder() + QStringLiteral("gold.lkk");
}

struct Options {
    int pageWidth = 2100; // page units (0.1 mm): A4
    int pageHeight = 2970;
    int photoWidth = 4000; // pixels of the landscape photos (portrait ones are turned)
    int photoHeight = 3000;
    int materialWidth = 1200; // pixels of the mask and border full images
    int materialHeight = 1600;
    bool effects = true; // mask, border, shadow and a 5 degree turn on every photo
};

/// The photo files and materials of a sample page, written below `root` (the install folder).
struct Files {
    QString photos[4];
    QString mask;
    QString border;
};

inline Files WriteFiles(const QString& root, const Options& o)
{
    Files f;
    for (int i = 0; i < 4; ++i) {
        const bool portrait = i == 1 || i == 2;
        f.photos[i] =
            WritePhoto(root, QStringLiteral("p%1.jpg").arg(i + 1), portrait ? o.photoHeight : o.photoWidth,
                       portrait ? o.photoWidth : o.photoHeight, i);
    }
    WriteMaterials(root, o.materialWidth, o.materialHeight, &f.mask, &f.border);
    return f;
}

/// Fills `page` with the four photo objects, the frames in a 2 x 2 grid, each photo covering its
/// frame as ReplacePhotoFile places it.
inline void FillPage(CPageObj& page, const Files& f, const Options& o)
{
    page.m_wi = o.pageWidth;
    page.m_hei = o.pageHeight;
    const int margin = o.pageWidth / 20;
    const int cellW = (o.pageWidth - 3 * margin) / 2, cellH = (o.pageHeight - 3 * margin) / 2;
    for (int i = 0; i < 4; ++i) {
        auto* p = new CDrawPhotoObj;
        const bool portrait = i == 1 || i == 2;
        p->photopath = f.photos[i];
        p->m_xoffset = margin + (i % 2) * (cellW + margin);
        p->m_yoffset = margin + (i / 2) * (cellH + margin);
        p->m_wi = cellW;
        p->m_hei = cellH;
        const float s = portrait ? static_cast<float>(o.photoHeight) / o.photoWidth
                                 : static_cast<float>(o.photoWidth) / o.photoHeight;
        p->m_photo_scale = s;
        const float a = static_cast<float>(cellW) / cellH;
        if (s >= a) {
            p->m_phei = cellH;
            p->m_pwi = static_cast<int>(cellH * static_cast<double>(s));
        } else {
            p->m_pwi = cellW;
            p->m_phei = static_cast<int>(cellW / static_cast<double>(s));
        }
        p->m_pxoffset = cellW / 2 + p->m_xoffset - p->m_pwi / 2;
        p->m_pyoffset = cellH / 2 + p->m_yoffset - p->m_phei / 2;
        if (o.effects) {
            p->maskpath = f.mask;
            p->borderpath = f.border;
            p->m_rotate = 5;
            p->m_shadow_offset = 20;
            p->m_shadow_smooth = 12;
            p->m_shadow_mask = 5;
            p->m_shadow_alpha = 75;
        }
        page.m_listObjects.append(p);
    }
}

/// SHA-1 of an image's size, depth and pixel bytes (rows without padding), as hex.
inline QByteArray PixelHash(const QImage& img)
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    const QByteArray head = QByteArray::number(img.width()) + 'x' + QByteArray::number(img.height()) + ':' +
                            QByteArray::number(static_cast<int>(img.format()));
    h.addData(head);
    const qsizetype rowBytes = (static_cast<qsizetype>(img.width()) * img.depth() + 7) / 8;
    for (int y = 0; y < img.height(); ++y)
        h.addData(QByteArrayView(reinterpret_cast<const char*>(img.constScanLine(y)), rowBytes));
    return h.result().toHex();
}

inline QByteArray PixelHash(const Image& img)
{
    return PixelHash(img.qimage()) + '/' + QByteArray::number(img.ColorBits());
}

} // namespace samplepage
