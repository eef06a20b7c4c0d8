#pragma once
// A text layer: a text rasterised into a 32-bit image whose colour is the text colour and whose
// alpha is the glyph coverage (grey antialiasing), plus the fills that recolour it without touching
// the coverage: a two-colour gradient and a texture picture.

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

    /// Size in pixels of the layer for these parameters at 96 dpi times `scale`: the measured text
    /// plus one, rounded up; a face that is not installed is replaced as FontMap::ResolveForText
    /// says. An empty size when no font is installed, the size is not above 0, the text is empty or
    /// the layer would exceed the image limit.
    static QSize Measure(const TextParams& params, double scale = 1.0);

    /// Rasterises the text at 96 dpi times `scale` into m_image and keeps a copy of the parameters.
    /// When Measure gives no size the layer is one transparent pixel: the text is invisible.
    void Render(const TextParams& params, double scale = 1.0);

    /// Recolours the layer from `start` to `end` by position: style 0 top to bottom, 1 left to right,
    /// 2 rectangular and 3 elliptic from the centre, others as 0; beyond the far end the gradient
    /// runs back. The alpha stays.
    void FillGradient(QRgb start, QRgb end, int style);
    /// Recolours every pixel with the pattern pixel at (x mod width, y mod height); the alpha stays.
    /// A pattern without pixels or with fewer than 24 bits changes nothing.
    void FillPattern(const Image& pattern);

    /// Gradient position t (0 start, 1 end) of pixel (x, y) on a w x h layer, mirrored past 1.
    static double GradientPosition(int style, int x, int y, int w, int h);

    Image m_image;
    TextParams m_params;
};
