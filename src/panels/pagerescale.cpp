#include "panels/pagerescale.h"

#include <algorithm>

#include "document/pageobj.h"
#include "objects/canvas.h"
#include "objects/drawobj.h"

namespace pagerescale {

float Factor(int32_t to, int32_t from)
{
    return static_cast<float>(static_cast<double>(to) / from);
}

int32_t Scaled(int32_t value, float factor)
{
    // The product is rounded to single precision before it is cut: 6200 x (float)(3000 / 6200)
    // is 2999.9999 in double but 3000 in float, and a cut to 2999 leaves the page's last column
    // uncovered.
    const float product = static_cast<float>(value) * factor;
    return CCanvas::TruncToInt(product);
}

void RescaleObject(CDrawObj& o, float sx, float sy, bool photo)
{
    o.m_xoffset = Scaled(o.m_xoffset, sx);
    o.m_yoffset = Scaled(o.m_yoffset, sy);
    o.m_pxoffset = Scaled(o.m_pxoffset, sx);
    o.m_pyoffset = Scaled(o.m_pyoffset, sy);
    o.m_wi = Scaled(o.m_wi, sx);
    o.m_hei = Scaled(o.m_hei, sy);
    if (photo) {
        const float s = std::max(sx, sy);
        o.m_pwi = Scaled(o.m_pwi, s);
        o.m_phei = Scaled(o.m_phei, s);
    } else {
        o.m_pwi = Scaled(o.m_pwi, sx);
        o.m_phei = Scaled(o.m_phei, sy);
    }
}

void RescalePageObjects(CPageObj& page, float sx, float sy)
{
    for (CDrawObj* o : page.m_listObjects)
        RescaleObject(*o, sx, sy, o->IsPhotoObject());
    RescaleObject(page.m_backObj, sx, sy, false);
}

} // namespace pagerescale
