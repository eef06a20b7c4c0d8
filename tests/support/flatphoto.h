#pragma once
// A photo object whose frame and picture are one rectangle and whose preview is a single colour:
// enough for the window tests that select, crop, zoom or move a photo without reading a file.

#include <QColor>
#include <QRect>
#include <QSize>

#include "objects/drawphotoobj.h"

/// A new photo with frame, screen and picture rectangles all `frame` (page units) and a preview
/// of `preview` pixels filled with `colour`. The caller owns it (or hands it to a page).
inline CDrawPhotoObj* FlatPhoto(const QRect& frame, QSize preview, QRgb colour)
{
    auto* photo = new CDrawPhotoObj;
    photo->m_xoffset = photo->m_sxoffset = photo->m_pxoffset = frame.x();
    photo->m_yoffset = photo->m_syoffset = photo->m_pyoffset = frame.y();
    photo->m_wi = photo->m_swi = photo->m_pwi = frame.width();
    photo->m_hei = photo->m_shei = photo->m_phei = frame.height();
    photo->m_imgPreview.Create(preview.width(), preview.height(), 32);
    photo->m_imgPreview.qimage().fill(colour);
    return photo;
}
