/*
 * Turns a text's face, size, style and fill settings into a rasterised, recoloured text layer, and
 * feeds that layer to the shared display and print pipelines. Serialize stores only the settings;
 * BuildTextImage (or LoadResources) must run before the layer or any size derived from it is used.
 * CenterOnPage and FitToLayer size the object from that layer. For the canvas, RenderImage
 * rasterises the text again where the stored layer was held smaller. For print, DrawForPrint
 * rasterises it at the printed size, in tiles through LayText when the whole layer is beyond the
 * image limit.
 */
#include "objects/drawtextobj.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "app/talvorapp.h"
#include "document/pageobj.h"
#include "objects/canvas.h"
#include "objects/drawpatternobj.h"
#include "objects/effectchain.h"
#include "objects/pictureobject.h"
#include "objects/printrendercache.h"
#include "platform/archive.h"
#include "platform/descriptor.h"
#include "platform/fspath.h"

IMPLEMENT_SERIAL(CDrawTextObj, CDrawObj)

namespace {

QRgb colour(int r, int g, int b)
{
    // Out-of-range values from files are clamped per channel and the alpha is always opaque: (300,
    // -5, 128) gives (255, 0, 128).
    return qRgba(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255), 255);
}

// A layer's image (when it has pixels), parameters and sizes.
void copyLayer(const TextLayer& from, TextLayer& to)
{
    // A target keeps its own image and sizes when the source's layer has been freed; only the
    // parameters are always copied.
    if (from.m_image.IsValid()) {
        to.m_image = from.m_image;
        to.m_size = from.m_size;
        to.m_whole = from.m_whole;
        to.m_part = from.m_part;
    }
    to.m_params = from.m_params;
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
    // Chained assignments give the solid colour and the gradient start the same value.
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
    // Any child missing from the file reads as 0, so such a file gives black colours and a black
    // gradient end, not the constructor's defaults.
    m_fontsize = r.Int("m_fontsize", 0);
    m_fillstyle = r.Int("m_fillstyle", 0);
    m_fr = r.Int("m_fr", 0);
    m_fg = r.Int("m_fg", 0);
    m_fb = r.Int("m_fb", 0);
    QString pattern = r.String("patternpath");
    // A name read from a file stays inside the pattern folder.
    if (!fspath::isSafeRelative(pattern))
        pattern.clear();
    // An emptied name leaves the path pointing at the pattern folder itself.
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
    // The layer is always rasterised without the renderer's own shadow and with antialiasing; the
    // object's drop shadow comes from the pipeline.
    p.shadow = false;
    p.antialias = true;
    p.size = m_fontsize;
    p.face = m_font;
    p.text = m_text;
    return p;
}

Image CDrawTextObj::FillPicture(bool forPrint) const
{
    if (m_fillstyle != 2)
        return Image();
    // A temporary pattern object loads the texture each call; its image is returned before the
    // object goes out of scope.
    CDrawPatternObj pattern;
    if (forPrint)
        pattern.LoadFullImage(m_patternpath);
    else
        pattern.LoadMaterialFile(m_patternpath);
    return forPrint ? pattern.m_imgFull : pattern.m_imgPreview;
}

void CDrawTextObj::ApplyFill(TextLayer& layer, const Image& texture) const
{
    // A fill style of 0, or any value other than 1 or 2, changes nothing: the layer keeps the text
    // colour it was rasterised in.
    if (m_fillstyle == 1)
        layer.FillGradient(colour(m_sr, m_sg, m_sb), colour(m_er, m_eg, m_eb), m_gradientstyle);
    else if (m_fillstyle == 2)
        layer.FillStretched(texture); // a texture that could not be read leaves the text in its colour
}

bool CDrawTextObj::BuildTextImage()
{
    m_params = MakeParams();
    const bool made = m_layer.Render(m_params);
    // Taken from the layer's measured size, not its image, so a layer held smaller keeps the
    // text's true aspect.
    m_photo_scale = static_cast<float>(m_layer.m_size.width()) / static_cast<float>(m_layer.m_size.height());
    ApplyFill(m_layer, FillPicture(false));
    return made;
}

bool CDrawTextObj::LayerSizeOnPage(int& w, int& h) const
{
    const CCanvas* view = theApp.m_pView;
    if (!view || !m_layer.m_image.IsValid() || m_layer.m_size.isEmpty())
        return false;
    CRect r(0, 0, m_layer.m_size.width(), m_layer.m_size.height());
    // The layer is in client pixels; ClientToPage undoes the canvas's zoom and scroll to give page
    // units.
    view->ClientToPage(r);
    // A size that saturated the conversion is none an object can hold.
    if (r.right == INT32_MAX || r.bottom == INT32_MAX || r.left == INT32_MIN || r.top == INT32_MIN)
        return false;
    w = r.Width();
    h = r.Height();
    return true;
}

bool CDrawTextObj::CenterOnPage()
{
    const CCanvas* view = theApp.m_pView;
    int w = 0, h = 0;
    if (!LayerSizeOnPage(w, h))
        return false;
    m_wi = m_swi = m_pwi = w;
    m_hei = m_shei = m_phei = h;
    // Centred on the page whatever the canvas's scroll position.
    const int pageW = view->m_pPage ? view->m_pPage->m_wi : 0;
    const int pageH = view->m_pPage ? view->m_pPage->m_hei : 0;
    m_xoffset = m_sxoffset = m_pxoffset = pageW / 2 - w / 2;
    m_yoffset = m_syoffset = m_pyoffset = pageH / 2 - h / 2;
    return true;
}

bool CDrawTextObj::FitToLayer()
{
    int w = 0, h = 0;
    // Rejects a size whose right or bottom edge, at the current corner, would pass the int range.
    if (!LayerSizeOnPage(w, h) || int64_t(m_xoffset) + w > INT32_MAX || int64_t(m_yoffset) + h > INT32_MAX)
        return false;
    m_wi = m_swi = m_pwi = w;
    m_hei = m_shei = m_phei = h;
    return true;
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
    copyLayer(m_layer, t.m_layer);
    copyLayer(m_printLayer, t.m_printLayer);
    t.m_params = m_params;
}

void CDrawTextObj::RenderImage()
{
    const CCanvas* view = RenderCanvas();
    CRect object(0, 0, m_wi, m_hei);
    if (view)
        view->PageToClient(object);
    // Returning here keeps the previous display image.
    if (object.Width() == 0 || object.Height() == 0)
        return;
    if (!m_layer.IsReduced()) {
        RenderDisplayPipeline(*this, m_layer.m_image, m_imgDisplay, view);
        return;
    }
    // A layer held smaller than the text measures would show blurred: the text is rasterised again
    // at the size the display shows, where it shows.
    const Image texture = FillPicture(false);
    // Copies taken here feed the source lambda; the scratch layer `part` takes the new
    // rasterisation, so m_layer itself is not changed.
    const TextParams params = m_params;
    const QSize size = m_layer.m_size;
    TextLayer part;
    bool laid = true;
    RenderDisplayPipeline(
        *this,
        [&](Image& canvas, const CRect& placed, int64_t wholeLimit) {
            // The larger of the two ratios of placement to measured size: placed 1200 x 300 over a
            // 600 x 200 layer gives max(2, 1.5) = 2, then capped by what the font engine draws.
            const double scale = std::max(std::abs(double(placed.Width())) / size.width(),
                                          std::abs(double(placed.Height())) / size.height());
            laid = LayText(canvas, placed, wholeLimit, params, std::min(scale, TextLayer::MaxScale(params)),
                           texture, part);
        },
        m_imgDisplay, view);
    // Should the text not be laid out again, the layer as it is.
    if (!laid)
        RenderDisplayPipeline(*this, m_layer.m_image, m_imgDisplay, view);
}

void CDrawTextObj::DrawForPrint(QPainter& painter, int x, int y)
{
    // The layer is rasterised at the size it is printed at, so the glyphs keep their edges at
    // 300 dpi; the stored fields are not touched.
    const TextParams params = MakeParams();
    const QSize base = TextLayer::MeasureWhole(params);
    double scale = 1.0;
    if (!base.isEmpty()) {
        // ToPrintPixels converts page units at 300/254: 508 units give 600 print pixels, and over
        // a 300-pixel-wide base that is a scale of 2.
        const double sx = std::abs(double(ToPrintPixels(m_pwi))) / base.width();
        const double sy = std::abs(double(ToPrintPixels(m_phei))) / base.height();
        scale = std::max(sx, sy);
    }
    // Glyphs beyond what the font engine draws are stretched from the largest it does.
    scale = std::max(1.0, std::min(scale, TextLayer::MaxScale(params)));
    const Image texture = FillPicture(true);
    bool laid = true;
    const PipelineSource source = [&](Image& canvas, const CRect& placed, int64_t wholeLimit) {
        laid = LayText(canvas, placed, wholeLimit, params, scale, texture, m_printLayer);
    };
    QPoint at;
    // Reported both when the pipeline fails and when the source could not lay the text.
    if (!RenderPrintPipeline(*this, source, m_imgPrint, PrintArea(painter, x, y), at) || !laid)
        PrintRenderCache::ReportMissingPicture();
    pictureobject::ForPrint(*this, m_imgPrint, painter, x, y, at);
    // The print image serves this one call only.
    m_imgPrint.Destroy();
}

bool CDrawTextObj::LayText(Image& canvas, const CRect& placed, int64_t wholeLimit, const TextParams& params,
                           double scale, const Image& texture, TextLayer& layer) const
{
    // Nothing to lay is not a failure: an empty placement or a text that draws nothing returns
    // true.
    if (placed.Width() <= 0 || placed.Height() <= 0 || !TextLayer::Draws(params))
        return true;
    QSize whole = TextLayer::MeasureWhole(params, scale);
    // A text too long to be laid out at this scale is rasterised smaller and stretched.
    while (whole.isEmpty() && scale > 1e-3) {
        // Halving from 8 reaches the 1e-3 floor after about thirteen steps; the scale keeps the
        // value at which the layout first succeeds.
        scale /= 2.0;
        whole = TextLayer::MeasureWhole(params, scale);
    }
    if (whole.isEmpty())
        return false;
    // When the whole measure equals the measure within the image limit, the full layer fits in one
    // image.
    if (TextLayer::Measure(params, scale) == whole) {
        // A layer within the image limit is rasterised whole, as every usual text is.
        layer.Render(params, scale);
        ApplyFill(layer, texture);
        LayStretchedPicture(canvas, layer.m_image, placed, wholeLimit, false);
        return layer.m_image.IsValid();
    }
    // Only the part of the layer over the canvas, a pixel more on every side for the smooth
    // stretch, in tiles that the rasteriser can draw.
    const double kx = double(placed.Width()) / whole.width(), ky = double(placed.Height()) / whole.height();
    const int64_t vl = std::max<int64_t>(placed.left, 0), vt = std::max<int64_t>(placed.top, 0);
    const int64_t vr = std::min<int64_t>(placed.right, canvas.Width()),
                  vb = std::min<int64_t>(placed.bottom, canvas.Height());
    if (vl >= vr || vt >= vb)
        return true;
    const auto layerPos = [](double v) {
        return std::clamp(v, -1.0, double(TextLayer::kMaxWholeSide) + 1.0);
    };
    // Maps the visible canvas span back to layer pixels: placed.left -5000, canvas width 1000, kx
    // 2 give layer columns floor(5000 / 2) - 1 = 2499 to ceil(6000 / 2) + 1 = 3001. The clamp
    // keeps each value within int before the cast.
    const QRect part = QRect(QPoint(int(layerPos(std::floor((vl - placed.left) / kx) - 1)),
                                    int(layerPos(std::floor((vt - placed.top) / ky) - 1))),
                             QPoint(int(layerPos(std::ceil((vr - placed.left) / kx) + 1)),
                                    int(layerPos(std::ceil((vb - placed.top) / ky) + 1))))
                           .intersected(QRect(QPoint(0, 0), whole));
    constexpr int kTile = 8192;
    // Tiles step across the part with inclusive bottom and right bounds; the last tile in each row
    // and column is cut to the part.
    for (int ty = part.top(); ty <= part.bottom(); ty += kTile)
        for (int tx = part.left(); tx <= part.right(); tx += kTile) {
            const QRect tile = QRect(tx, ty, kTile, kTile).intersected(part);
            if (!layer.RenderPart(params, scale, tile))
                return false;
            // A tile that rasterised nothing visible is skipped without failing.
            if (!layer.m_image.IsValid())
                continue;
            ApplyFill(layer, texture);
            // Each tile is laid at its fractional position through a transform, so adjacent tiles
            // meet without rounding gaps.
            LayPicturePart(canvas, layer.m_image,
                           QRectF(placed.left + tile.x() * kx, placed.top + tile.y() * ky, tile.width() * kx,
                                  tile.height() * ky));
        }
    return true;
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
    // The result is dropped: a layer that could not be made still leaves its single transparent
    // pixel.
    BuildTextImage();
}

void CDrawTextObj::FreeResources()
{
    m_layer.m_image.Destroy();
    m_imgDisplay.Destroy();
    m_imgPrint.Destroy();
    m_printLayer.m_image.Destroy();
}
