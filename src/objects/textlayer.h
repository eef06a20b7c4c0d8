#pragma once
// A text layer: a text rasterised into a 32-bit image whose colour is the text colour and whose
// alpha is the glyph coverage (grey antialiasing), plus the fills that recolour it without touching
// the coverage: a two-colour gradient and a texture picture.

#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>

#include "platform/image.h"

/// What the rasteriser is given. The shadow values are carried for the file's sake; the program
/// always passes the shadow off (the object's own shadow setting draws shadows).
struct TextParams {
    QString text;
    QString face; // face name as the design names it
    int size = 0; // points
    QRgb color = qRgba(0, 0, 0, 255);
    bool antialias = true;
    bool bold = false;
    bool italic = false;
    bool shadow = false;
    int shadowSmooth = 5;
    QRgb shadowColor = qRgba(75, 75, 75, 255);
    int shadowAlpha = 75;
    int shadowOffsetX = 5;
    int shadowOffsetY = 5;
};

class TextLayer {
public:
    /// Largest size in points the rasteriser uses; larger sizes (from files) are drawn at this one.
    static constexpr int kMaxPointSize = 1000;
    /// Largest side of a whole layer that is measured at all (pixels); a text beyond it cannot be
    /// laid out.
    static constexpr int kMaxWholeSide = 1 << 30;

    /// Size in pixels of the layer for these parameters at 96 dpi times `scale`: the measured text
    /// plus one, rounded up; a face that is not installed is replaced as FontMap::ResolveForText
    /// says. An empty size when no font is installed, the size is not above 0, the text is empty or
    /// the layer would exceed the image limit (a side of 16384 pixels, Image::kMaxPixels).
    static QSize Measure(const TextParams& params, double scale = 1.0);
    /// The same without the image limit: the size of the whole layer, however large, as long as
    /// no side exceeds kMaxWholeSide.
    static QSize MeasureWhole(const TextParams& params, double scale = 1.0);
    /// The largest scale at which the font engine draws the text (a glyph of 16384 pixels).
    static double MaxScale(const TextParams& params);
    /// True when the parameters name something to draw: a text, a size above 0 and a font.
    static bool Draws(const TextParams& params);

    /// Rasterises the text at 96 dpi times `scale` into m_image and keeps a copy of the
    /// parameters; m_size is the layer's size at that scale. A layer beyond the image limit is
    /// rasterised whole at the largest smaller scale that fits (m_image is then smaller than
    /// m_size). When there is nothing to draw the layer is one transparent pixel: the text is
    /// invisible. False when there is text to draw but no layer could be made (a side beyond
    /// kMaxWholeSide, or no memory); the layer is then one transparent pixel as well.
    bool Render(const TextParams& params, double scale = 1.0);
    /// Rasterises only `part` (pixels of the whole layer at 96 dpi times `scale`, clipped to it)
    /// into m_image, for a layer far larger than what is kept of it. False when the whole layer
    /// cannot be measured or the part exceeds the image limit; m_image is then empty.
    bool RenderPart(const TextParams& params, double scale, const QRect& part);

    /// Recolours the layer from `start` to `end` by position in the whole layer: style 0 top to
    /// bottom, 1 left to right, 2 rectangular and 3 elliptic from the centre, others as 0; beyond
    /// the far end the gradient runs back. The alpha stays.
    void FillGradient(QRgb start, QRgb end, int style);
    /// Recolours every pixel with the pattern pixel at (x mod width, y mod height); the alpha stays.
    /// A pattern without pixels or with fewer than 24 bits changes nothing.
    void FillPattern(const Image& pattern);
    /// Recolours the layer with `picture` (24 bits or more) stretched smoothly over the whole
    /// layer; the alpha stays. A picture without pixels or with fewer than 24 bits changes nothing.
    void FillStretched(Image picture);

    /// Gradient position t (0 start, 1 end) of pixel (x, y) on a w x h layer, mirrored past 1.
    static double GradientPosition(int style, int x, int y, int w, int h);

    /// Whether m_image holds only a part of the layer.
    bool IsPart() const { return m_part.size() != m_whole; }
    /// Whether m_image holds the layer smaller than the text measures (beyond the image limit).
    bool IsReduced() const { return m_whole != m_size; }

    Image m_image;
    TextParams m_params;
    QSize m_size;  // the whole layer at the scale asked for (pixels): what the text measures
    QSize m_whole; // the whole layer in m_image's pixels (smaller than m_size when reduced)
    QRect m_part;  // the part of the whole layer that m_image holds, in m_image's pixels

private:
    /// Draws `part` of the whole layer (`whole` pixels) at `scale` into m_image.
    bool Rasterise(const TextParams& params, double scale, const QRect& part, QSize whole);
};
