#pragma once
// Helpers for the mask, border, photo and crop tests: archives over memory, small pictures, and
// material and photo files written into a temporary install folder.

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cstring>

#include "app/talvorapp.h"
#include "objects/borderdrawobj.h"
#include "objects/drawmaskobj.h"
#include "platform/archive.h"
#include "platform/image.h"
#include "support/archivebytes.h"
#include "support/testsupport.h"

namespace photofix {

template <class Body> QByteArray store(Body body)
{
    return StoreBytes(body);
}

template <class Body> void load(const QByteArray& bytes, Body body)
{
    LoadBytes(bytes, body);
}

inline int32_t int32At(const QByteArray& b, qsizetype at)
{
    int32_t v = 0;
    std::memcpy(&v, b.constData() + at, 4);
    return v;
}

/// Size in bytes of the image block starting at `at`.
inline qsizetype blockSize(const QByteArray& b, qsizetype at)
{
    const int32_t packed = int32At(b, at + 4);
    return packed == 0 ? 8 : 8 + 5 + packed;
}

/// The archive string bytes of an ASCII text: FF FE FF, length, UTF-16LE.
inline QByteArray archiveString(const char* text)
{
    QByteArray b = QByteArray::fromHex("fffeff");
    b.append(static_cast<char>(std::strlen(text)));
    for (const char* p = text; *p; ++p) {
        b.append(*p);
        b.append('\0');
    }
    return b;
}

/// A 32-bit picture of one colour (alpha included).
inline Image solid(int w, int h, QRgb argb)
{
    Image img(w, h, 32);
    img.qimage().fill(argb);
    return img;
}

/// An 8-bit grey picture whose left `split` columns hold `left` and the rest `right`.
inline Image greySplit(int w, int h, int split, int left, int right)
{
    Image img(w, h, 8);
    for (int y = 0; y < h; ++y) {
        uchar* line = img.qimage().scanLine(y);
        for (int x = 0; x < w; ++x)
            line[x] = static_cast<uchar>(x < split ? left : right);
    }
    return img;
}

inline QRgb px(const Image& img, int x, int y)
{
    return img.qimage().pixel(x, y);
}

/// The value of an 8-bit grey pixel.
inline int greyAt(const Image& img, int x, int y)
{
    return img.qimage().constScanLine(y)[x];
}

inline void writeBytes(const QString& fsPath, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(fsPath).path());
    QSaveFile f(fsPath);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    f.commit();
}

/// Writes a mask file with the program's own writer.
inline void writeMask(const QString& fsPath, const Image& full)
{
    CDrawMaskObj mask;
    mask.m_imgFull = full;
    writeBytes(fsPath, store([&](Archive& ar) { mask.SerializeImageData(ar); }));
}

/// Writes a border file with the program's own writer; empty layers are left out.
inline void writeBorder(const QString& fsPath, const Image& overlay, const Image& underlay,
                        const Image& shape)
{
    CBorderDrawObj border;
    border.m_imgOverlay = overlay;
    border.m_imgUnderlay = underlay;
    border.m_imgShape = shape;
    writeBytes(fsPath, store([&](Archive& ar) { border.SerializeMaterial(ar); }));
}

/// Writes a lossless picture file (by the name's extension) of one colour.
inline void writePicture(const QString& fsPath, int w, int h, QRgb argb)
{
    QDir().mkpath(QFileInfo(fsPath).path());
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(argb);
    img.save(fsPath);
}

} // namespace photofix
