#pragma once
// A text on a page: a face, size and style, filled with a solid colour, a two-colour gradient or a
// texture picture. The text is rasterised into a text layer (coverage as alpha), the fill recolours
// the layer, and the layer is the source picture of the display and print pipelines, so text gets
// the same adjustments, rotation and shadow as the other picture objects.

#include <QString>

#include "objects/drawobj.h"
#include "objects/textlayer.h"
#include "platform/image.h"

class CDrawTextObj : public CDrawObj {
    DECLARE_SERIAL(CDrawTextObj)
public:
    CDrawTextObj();
    ~CDrawTextObj() override;

    /// The adjustment defaults and the fill defaults: solid (64, 128, 128), gradient from
    /// (64, 128, 128) to (255, 255, 255) top to bottom, texture "1.ll" of the pattern folder.
    void SetDefaults();

    /// The "DrawObj" string, then "TextObj" with its 17 children. Reading builds no image.
    void Serialize(Archive& ar) override;

    /// Rasterises and fills the text layer from the fields; m_photo_scale := the layer's width /
    /// height. A layer beyond the image limit is held smaller (see TextLayer::Render). False when
    /// the text's layer could not be made at all (its layer is then one transparent pixel).
    bool BuildTextImage();
    /// Sizes the object to the text layer (client pixels through the canvas) and centres it on the
    /// canvas's current page. False, the object unchanged, without a layer or when its size in page
    /// units is beyond what an object holds.
    bool CenterOnPage();
    /// Sizes the object to the text layer, keeping its top-left corner (after a change of text,
    /// face, size or style). False, the object unchanged, as for CenterOnPage.
    bool FitToLayer();
    /// Copies every field, both layers and the two rendered images (those with pixels).
    void CopyTo(CDrawTextObj& target) const;

    /// The display pipeline with the text layer as source; an object without client size keeps its
    /// display image.
    void RenderImage() override;
    /// Rasterises the text again at the print size (sharper than stretching the screen layer),
    /// fills it (a texture from its full image) and draws the 300-dpi rendering; of a text far
    /// larger than its page, only the part on the page.
    void DrawForPrint(QPainter& painter, int x, int y) override;
    void DrawScaled(QPainter& painter, int x, int y, CCanvas* canvas) override;
    void DrawOnView(QPainter& painter, int originX, int originY, CCanvas* canvas) override;
    /// The same as BuildTextImage.
    void LoadResources() override;
    /// Frees both layers' images and both rendered images; the parameters stay.
    void FreeResources() override;

    int m_bold = 0;                         // non-zero: bold
    int m_italic = 0;                       // non-zero: italic
    QString m_font;                         // face name as the design names it
    QString m_text;                         // the text; line breaks as CR LF
    int m_fontsize = 0;                     // points
    int m_fillstyle = 0;                    // 0 solid, 1 gradient, 2 texture; others as 0
    int m_fr = 64, m_fg = 128, m_fb = 128;  // text colour
    QString m_patternpath;                  // full path of the texture's pattern file
    int m_sr = 64, m_sg = 128, m_sb = 128;  // gradient start
    int m_er = 255, m_eg = 255, m_eb = 255; // gradient end
    int m_gradientstyle = 0;                // 0 vertical, 1 horizontal, 2 rectangle, 3 ellipse

    Image m_imgDisplay;     // canvas and thumbnails
    Image m_imgPrint;       // 300-dpi rendering, for one print call
    TextLayer m_layer;      // the rasterised and filled text at screen size
    TextLayer m_printLayer; // the same at print size
    TextParams m_params;    // what the rasteriser was last given

private:
    TextParams MakeParams() const;
    /// The texture picture of a texture fill: its full image for print, else its preview; empty
    /// for other fills or a texture that cannot be read.
    Image FillPicture(bool forPrint) const;
    /// Applies the fill to a layer, a texture fill with `texture`.
    void ApplyFill(TextLayer& layer, const Image& texture) const;
    /// The text layer's size in page units through the canvas; false as for CenterOnPage.
    bool LayerSizeOnPage(int& w, int& h) const;
    /// A pipeline's source: the text rasterised into `layer` at `scale`, filled, stretched over
    /// `placed`; only the part over `canvas`, in tiles, when the whole layer is beyond the image
    /// limit. False when no layer could be made.
    bool LayText(Image& canvas, const CRect& placed, int64_t wholeLimit, const TextParams& params,
                 double scale, const Image& texture, TextLayer& layer) const;
};
