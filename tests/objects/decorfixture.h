#pragma once
// Helpers for the decoration tests: archive round trips of one object, the descriptor strings it
// wrote, and material sets drawn from plain colours.

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include "objects/materialimages.h"
#include "platform/archive.h"
#include "support/archivebytes.h"
#include "platform/image.h"
#include "support/testsupport.h"

namespace decor {

inline QByteArray store(CObject& o)
{
    return StoreBytes([&](Archive& ar) { o.Serialize(ar); });
}

inline void load(CObject& o, const QByteArray& bytes)
{
    LoadBytes(bytes, [&](Archive& ar) { o.Serialize(ar); });
}

/// The archive strings of a byte stream, in order (the descriptors an object wrote).
inline QStringList strings(const QByteArray& bytes)
{
    QStringList out;
    LoadArchive la(bytes);
    Archive& ar = la.ar();
    while (ar.Remaining() > 0)
        out << ar.ReadString();
    return out;
}

/// Archive bytes of strings written one after the other.
inline QByteArray archiveStrings(const QStringList& texts)
{
    return StoreBytes([&](Archive& ar) {
        for (const QString& t : texts)
            ar.WriteString(t);
    });
}

/// A "DrawObj" string with no children, so that the object body that follows is read alone.
inline QString emptyDrawObj()
{
    return QStringLiteral("xml version='1.0' encoding='utf-8'<DrawObj/>");
}

/// A w x h picture of one colour; `bpp` 32 keeps alpha.
inline Image solid(int w, int h, QRgb c, int bpp = 32)
{
    Image img(w, h, bpp);
    img.qimage().fill(c);
    if (bpp == 24)
        img.ConvertTo24Bit();
    return img;
}

/// Writes a material set (stored path below the install folder) from a picture of one colour.
inline bool writeMaterial(const TempInstall& install, const QString& rel, const QString& ext, int w, int h,
                          QRgb c)
{
    QDir().mkpath(QFileInfo(install.path(rel)).path());
    return material::WriteMaterialSet(install.root() + rel, ext, solid(w, h, c));
}

} // namespace decor
