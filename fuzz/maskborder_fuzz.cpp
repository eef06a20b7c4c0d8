// Mask and border material files from arbitrary bytes. A photo object takes the file as its mask
// and as its border, as the panels and a page's loading do, renders at a small zoom and prints in a
// small frame, which reads the full material images as printing does.
#include <cstdint>

#include "document/pageobj.h"
#include "fuzzsupport.h"
#include "objects/canvas.h"
#include "objects/drawphotoobj.h"
#include "platform/image.h"

namespace {

class SmallCanvas : public CCanvas {
public:
    CRect GetClientRect() const override { return CRect(0, 0, 200, 150); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init(fuzz::Scratch() + QStringLiteral("/install"));
    const QString mask = theApp.GetMaskFolder() + QStringLiteral("fuzz.lkk");
    const QString border = theApp.GetBorderFolder() + QStringLiteral("fuzz.lkk");
    fuzz::Write(fspath::toFs(mask), data, size);
    fuzz::Write(fspath::toFs(border), data, size);

    SmallCanvas canvas;
    CPageObj page;
    page.m_wi = 600;
    page.m_hei = 400;
    canvas.m_pPage = &page;
    canvas.FitPage(1);
    theApp.m_pView = &canvas;
    {
        CDrawPhotoObj photo;
        photo.m_xoffset = photo.m_pxoffset = 100;
        photo.m_yoffset = photo.m_pyoffset = 50;
        photo.m_wi = photo.m_pwi = 300;
        photo.m_hei = photo.m_phei = 200;
        photo.m_imgPreview = Image(30, 20, 32);
        photo.m_imgPreview.qimage().fill(qRgba(200, 100, 50, 255));
        photo.LoadMaskFile(mask);
        photo.LoadBorderFile(border);
        photo.RenderImage();
        // Printing reads the full images of both materials.
        photo.LoadFullResolution();
    }
    theApp.m_pView = nullptr;
    return 0;
}
