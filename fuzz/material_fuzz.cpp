// Material image sets from arbitrary bytes: the input carries the material file (an archive string
// naming the image extension) and its thumbnail, preview and full image, separated by
// fuzz::Parts. Every kind of object that shows a material set loads it, renders it at a small zoom
// and prints it at a small size.
#include <QImage>
#include <QPainter>

#include <cstdint>

#include "document/pageobj.h"
#include "fuzzsupport.h"
#include "objects/canvas.h"
#include "objects/drawbackobj.h"
#include "objects/drawfontobj.h"
#include "objects/drawpatternobj.h"
#include "objects/drawsealobj.h"
#include "objects/materialimages.h"

namespace {

class SmallCanvas : public CCanvas {
public:
    CRect GetClientRect() const override { return CRect(0, 0, 200, 150); }
};

void write(const QString& stored, const QByteArray& bytes)
{
    fuzz::Write(fspath::toFs(stored), reinterpret_cast<const uint8_t*>(bytes.constData()),
                size_t(bytes.size()));
}

template <class Picture> void showAndPrint(Picture& object, const QString& path, CCanvas& canvas)
{
    object.LoadMaterialFile(path);
    object.LoadResources();
    object.RenderImage();
    QImage client(200, 150, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&client);
    object.DrawOnView(painter, 0, 0, &canvas);
    object.DrawScaled(painter, 0, 0, &canvas);
    object.DrawForPrint(painter, 0, 0);
    object.FreeResources();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init(fuzz::Scratch() + QStringLiteral("/install"));
    const QList<QByteArray> parts = fuzz::Parts(data, size, 4);
    const QString folder = theApp.GetSealFolder();
    const QString material = folder + QStringLiteral("fuzz.lkk");
    write(material, parts[0]);
    // The pictures are named from the extension the material file holds.
    QString ext;
    if (material::ReadMaterialFile(material, &ext)) {
        write(material::ThumbnailPath(material, ext), parts[1]);
        write(material::PreviewPath(material, ext), parts[2]);
        write(material::FullImagePath(material, ext), parts[3]);
    }

    SmallCanvas canvas;
    CPageObj page;
    page.m_wi = 500;
    page.m_hei = 400;
    canvas.m_pPage = &page;
    canvas.FitPage(1);
    theApp.m_pView = &canvas;
    {
        CDrawSealObj seal;
        showAndPrint(seal, material, canvas);
        CDrawFontObj wordArt;
        showAndPrint(wordArt, material, canvas);
        CDrawBackObj back;
        back.LoadMaterialFile(material);
        back.LoadResources();
        QImage client(200, 150, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&client);
        back.m_wi = page.m_wi;
        back.m_hei = page.m_hei;
        back.DrawOnView(painter, 0, 0, &canvas);
        back.DrawScaled(painter, 0, 0, &canvas);
        back.DrawForPrint(painter, 0, 0);
        CDrawPatternObj pattern;
        pattern.LoadMaterialFile(material);
        pattern.LoadFullImage(material);
    }
    theApp.m_pView = nullptr;
    return 0;
}
