#include "objects/drawtextobj.h"

#include <algorithm>

#include "app/talvorapp.h"
#include "document/pageobj.h"
#include "objects/canvas.h"
#include "objects/drawpatternobj.h"
#include "objects/effectchain.h"
#include "objects/pictureobject.h"
#include "platform/archive.h"
#include "platform/descriptor.h"
#include "platform/fspath.h"

IMPLEMENT_SERIAL(CDrawTextObj, CDrawObj)

namespace {

QRgb colour(int r, int g, int b)
{
    return qRgba(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255), 255);
}

} // namespace

CDrawTextObj::CDrawTextObj()
{
    SetDefaults();
}

CDrawTextObj::~CDrawTextObj() = default;

void CDrawTextObj::SetDefaults()
{
    SetDefaultAdjustments();
    m_fillstyle = 0;
    m_fr = m_sr = 64;
    m_fg = m_sg = 128;
    m_fb = m_sb = 128;
    m_patternpath = theApp.GetPatternFolder() + QStringLiteral("1.ll");
    m_er = m_eg = m_eb = 255;
    m_gradientstyle = 0;
}

void CDrawTextObj::Serialize(Archive& ar)
{
    CDrawObj::Serialize(ar);
    const QString root = QStringLiteral("TextObj");
    const QString folder = theApp.GetPatternFolder();
    if (ar.IsStoring()) {
        DescriptorWriter w(root);
        w.Add("m_bold", m_bold);
        w.Add("m_italic", m_italic);
        w.Add("m_font", m_font);
        w.Add("m_text", m_text);
        w.Add("m_fontsize", m_fontsize);
        w.Add("m_fillstyle", m_fillstyle);
        w.Add("m_fr", m_fr);
        w.Add("m_fg", m_fg);
        w.Add("m_fb", m_fb);
        w.Add("patternpath",
              m_patternpath.right(std::max<qsizetype>(0, m_patternpath.size() - folder.size())));
        w.Add("m_sr", m_sr);
        w.Add("m_sg", m_sg);
        w.Add("m_sb", m_sb);
        w.Add("m_er", m_er);
        w.Add("m_eg", m_eg);
        w.Add("m_eb", m_eb);
        w.Add("m_gradientstyle", m_gradientstyle);
        w.Write(ar);
        return;
    }
    DescriptorReader r;
    if (!r.Read(ar, root))
        return;
    m_bold = r.Int("m_bold", 0);
    m_italic = r.Int("m_italic", 0);
    m_font = r.String("m_font");
    m_text = r.String("m_text");
    m_fontsize = r.Int("m_fontsize", 0);
    m_fillstyle = r.Int("m_fillstyle", 0);
    m_fr = r.Int("m_fr", 0);
    m_fg = r.Int("m_fg", 0);
    m_fb = r.Int("m_fb", 0);
    QString pattern = r.String("patternpath");
    // A name read from a file stays inside the pattern folder.
    if (!fspath::isSafeRelative(pattern))
        pattern.clear();
    m_patternpath = folder + pattern;
    m_sr = r.Int("m_sr", 0);
    m_sg = r.Int("m_sg", 0);
    m_sb = r.Int("m_sb", 0);
    m_er = r.Int("m_er", 0);
    m_eg = r.Int("m_eg", 0);
    m_eb = r.Int("m_eb", 0);
    m_gradientstyle = r.Int("m_gradientstyle", 0);
}

TextParams CDrawTextObj::MakeParams() const
{
    TextParams p;
    p.bold = m_bold != 0;
    p.italic = m_italic != 0;
    p.color = colour(m_fr, m_fg, m_fb);
    p.shadow = false;
    p.antialias = true;
    p.size = m_fontsize;
    p.face = m_font;
    p.text = m_text;
    return p;
}

void CDrawTextObj::ApplyFill(TextLayer& layer, bool forPrint) const
{
    if (m_fillstyle == 1) {
        layer.FillGradient(colour(m_sr, m_sg, m_sb), colour(m_er, m_eg, m_eb), m_gradientstyle);
    } else if (m_fillstyle == 2) {
        CDrawPatternObj pattern;
        if (forPrint)
            pattern.LoadFullImage(m_patternpath);
        else
            pattern.LoadMaterialFile(m_patternpath);
        Image picture = forPrint ? pattern.m_imgFull : pattern.m_imgPreview;
        // A texture that could not be read leaves the text in its colour.
        if (!picture.IsValid() || picture.ColorBits() < 24 || !layer.m_image.IsValid())
            return;
        if (!picture.SmoothStretch(layer.m_image.Width(), layer.m_image.Height()) ||
            !picture.ConvertTo24Bit())
            return;
        layer.FillPattern(picture);
    }
}

void CDrawTextObj::BuildTextImage()
{
    m_params = MakeParams();
    m_layer.Render(m_params);
    m_photo_scale =
        static_cast<float>(m_layer.m_image.Width()) / static_cast<float>(m_layer.m_image.Height());
    ApplyFill(m_layer, false);
}

void CDrawTextObj::CenterOnPage()
{
    const CCanvas* view = theApp.m_pView;
    if (!view || !m_layer.m_image.IsValid())
        return;
    CRect r(0, 0, m_layer.m_image.Width(), m_layer.m_image.Height());
    view->ClientToPage(r);
    const int w = r.Width(), h = r.Height();
    m_wi = m_swi = m_pwi = w;
    m_hei = m_shei = m_phei = h;
    // Centred on the page whatever the canvas's scroll position.
    const int pageW = view->m_pPage ? view->m_pPage->m_wi : 0;
    const int pageH = view->m_pPage ? view->m_pPage->m_hei : 0;
    m_xoffset = m_sxoffset = m_pxoffset = pageW / 2 - w / 2;
    m_yoffset = m_syoffset = m_pyoffset = pageH / 2 - h / 2;
}

void CDrawTextObj::FitToLayer()
{
    const CCanvas* view = theApp.m_pView;
    if (!view || !m_layer.m_image.IsValid())
        return;
    CRect r(0, 0, m_layer.m_image.Width(), m_layer.m_image.Height());
    view->ClientToPage(r);
    m_wi = m_swi = m_pwi = r.Width();
    m_hei = m_shei = m_phei = r.Height();
}

void CDrawTextObj::CopyTo(CDrawTextObj& t) const
{
    pictureobject::CopyBaseFields(*this, t);
    t.m_bold = m_bold;
    t.m_italic = m_italic;
    t.m_font = m_font;
    t.m_text = m_text;
    t.m_fontsize = m_fontsize;
    t.m_fillstyle = m_fillstyle;
    t.m_fr = m_fr;
    t.m_fg = m_fg;
    t.m_fb = m_fb;
    t.m_patternpath = m_patternpath;
    t.m_sr = m_sr;
    t.m_sg = m_sg;
    t.m_sb = m_sb;
    t.m_er = m_er;
    t.m_eg = m_eg;
    t.m_eb = m_eb;
    t.m_gradientstyle = m_gradientstyle;
    pictureobject::CopyImage(m_imgDisplay, t.m_imgDisplay);
    pictureobject::CopyImage(m_imgPrint, t.m_imgPrint);
    pictureobject::CopyImage(m_layer.m_image, t.m_layer.m_image);
    t.m_layer.m_params = m_layer.m_params;
    pictureobject::CopyImage(m_printLayer.m_image, t.m_printLayer.m_image);
    t.m_printLayer.m_params = m_printLayer.m_params;
    t.m_params = m_params;
}

void CDrawTextObj::RenderImage()
{
    const CCanvas* view = RenderCanvas();
    CRect object(0, 0, m_wi, m_hei);
    if (view)
        view->PageToClient(object);
    if (object.Width() == 0 || object.Height() == 0)
        return;
    RenderDisplayPipeline(*this, m_layer.m_image, m_imgDisplay, view);
}

void CDrawTextObj::DrawForPrint(QPainter& painter, int x, int y)
{
    if (PrintPipelineUsesSource(*this)) {
        // The layer is rasterised at the size it is printed at, so the glyphs keep their edges at
        // 300 dpi; the stored fields are not touched.
        const TextParams params = MakeParams();
        const QSize base = TextLayer::Measure(params);
        double scale = 1.0;
        if (!base.isEmpty()) {
            const double sx = std::abs(double(ToPrintPixels(m_pwi))) / base.width();
            const double sy = std::abs(double(ToPrintPixels(m_phei))) / base.height();
            scale = std::max(sx, sy);
        }
        // An object stretched far beyond its text would ask for a layer beyond the image limit:
        // halve the scale until the layer fits, the pipeline stretches the rest.
        while (scale > 1.0 && TextLayer::Measure(params, scale).isEmpty())
            scale /= 2.0;
        m_printLayer.Render(params, std::max(scale, 1.0));
        ApplyFill(m_printLayer, true);
    } else {
        // A frame or photo rectangle (from a file) beyond the image limit prints no text: the
        // layer, up to 16384 pixels wide, would be rasterised in vain.
        m_printLayer.m_image.Destroy();
    }
    RenderPrintPipeline(*this, m_printLayer.m_image, m_imgPrint);
    pictureobject::ForPrint(*this, m_imgPrint, painter, x, y);
    m_imgPrint.Destroy();
}

void CDrawTextObj::DrawScaled(QPainter& painter, int x, int y, CCanvas*)
{
    pictureobject::Scaled(*this, m_imgDisplay, painter, x, y);
}

void CDrawTextObj::DrawOnView(QPainter& painter, int originX, int originY, CCanvas* canvas)
{
    pictureobject::OnView(*this, m_imgDisplay, painter, originX, originY, canvas);
}

void CDrawTextObj::LoadResources()
{
    BuildTextImage();
}

void CDrawTextObj::FreeResources()
{
    m_layer.m_image.Destroy();
    m_imgDisplay.Destroy();
    m_imgPrint.Destroy();
    m_printLayer.m_image.Destroy();
}
