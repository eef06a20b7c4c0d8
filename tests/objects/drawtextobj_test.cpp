#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>

#include "app/talvorapp.h"
#include "decorfixture.h"
#include "document/pageobj.h"
#include "objects/drawtextobj.h"
#include "objects/effectchain.h"
#include "objects/fontmap.h"
#include "objects/textlayer.h"
#include "support/fakecanvas.h"

using namespace decor;

namespace {

const QString kHeader = QStringLiteral("xml version='1.0' encoding='utf-8'");

TextParams params(const QString& text, int size, const QString& face = QStringLiteral("DejaVu Sans"))
{
    TextParams p;
    p.text = text;
    p.size = size;
    p.face = face;
    return p;
}

QSize layerSize(const TextParams& p)
{
    TextLayer layer;
    layer.Render(p);
    return QSize(layer.m_image.Width(), layer.m_image.Height());
}

int coveredPixels(const Image& img)
{
    int n = 0;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x)
            n += qAlpha(img.qimage().pixel(x, y)) > 0;
    return n;
}

// The summed coverage of a layer: how much ink it holds.
qint64 ink(const Image& img)
{
    qint64 n = 0;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x)
            n += qAlpha(img.qimage().pixel(x, y));
    return n;
}

// The ink of dark text on an opaque white page: how far each pixel is from white.
qint64 inkOnWhite(const QImage& img)
{
    qint64 n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += 255 - qGray(img.pixel(x, y));
    return n;
}

// Covered pixels in the layer's last column: ink that the layer's edge cut.
int coveredInLastColumn(const Image& img)
{
    int n = 0;
    for (int y = 0; y < img.Height(); ++y)
        n += qAlpha(img.qimage().pixel(img.Width() - 1, y)) > 0;
    return n;
}

// The colour of the most covered pixel of a layer.
QRgb solidestColour(const Image& img)
{
    QRgb best = 0;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x)
            if (qAlpha(img.qimage().pixel(x, y)) > qAlpha(best))
                best = img.qimage().pixel(x, y);
    return best;
}

struct PageCanvas {
    explicit PageCanvas(float zoom = 1.0f, int scrollX = 0, int scrollY = 0) : canvas(zoom, scrollX, scrollY)
    {
        page.m_wi = 2000;
        page.m_hei = 1500;
        canvas.m_pPage = &page;
    }
    FakeCanvas canvas;
    CPageObj page;
};

} // namespace

TEST(FontMap, WindowsFacesMapToInstalledFamilies)
{
    ASSERT_TRUE(FontMap::IsInstalled(QStringLiteral("WenQuanYi Micro Hei")));
    ASSERT_TRUE(FontMap::IsInstalled(QStringLiteral("DejaVu Sans")));
    for (const char* face :
         {"宋体", "微软雅黑", "黑体", "楷体", "SimSun", "Arial", "Times New Roman", "Courier New"}) {
        const QString family = FontMap::Resolve(QString::fromUtf8(face));
        EXPECT_FALSE(family.isEmpty()) << face;
        EXPECT_TRUE(FontMap::IsInstalled(family)) << face;
    }
    EXPECT_EQ(FontMap::Resolve(QStringLiteral("dejavu sans")), QStringLiteral("DejaVu Sans"));
    // A localised family name is the same font.
    EXPECT_EQ(FontMap::Resolve(QStringLiteral("文泉驿微米黑")), QStringLiteral("WenQuanYi Micro Hei"));
    EXPECT_TRUE(FontMap::Resolve(QStringLiteral("No Such Face 123")).isEmpty());
    EXPECT_TRUE(FontMap::Resolve(QString()).isEmpty());
    EXPECT_TRUE(FontMap::InstalledFamilies().contains(QStringLiteral("DejaVu Sans")));
}

TEST(TextLayer, SizeFollowsTheMeasuredText)
{
    const QSize base = layerSize(params(QStringLiteral("Hello"), 36));
    ASSERT_GT(base.width(), 10);
    ASSERT_GT(base.height(), 10);
    // Wider text, larger size, more lines.
    const QSize wider = layerSize(params(QStringLiteral("Hello Hello"), 36));
    EXPECT_GT(wider.width(), base.width());
    EXPECT_EQ(wider.height(), base.height());
    const QSize larger = layerSize(params(QStringLiteral("Hello"), 72));
    EXPECT_GT(larger.width(), base.width() * 3 / 2);
    EXPECT_GT(larger.height(), base.height() * 3 / 2);
    const QSize twoLines = layerSize(params(QStringLiteral("Hello\r\nHello"), 36));
    EXPECT_EQ(twoLines.width(), base.width());
    EXPECT_GT(twoLines.height(), base.height() * 3 / 2);
    // 36 points at 96 dpi are 48 pixels per em: the line is about that high.
    EXPECT_GT(base.height(), 45);
    EXPECT_LT(base.height(), 70);

    TextParams bold = params(QStringLiteral("Hello"), 36);
    bold.bold = true;
    EXPECT_GT(layerSize(bold).width(), base.width());

    // Chinese text through a mapped Windows face is drawn, with grey coverage.
    TextLayer cjk;
    cjk.Render(params(QStringLiteral("春日快乐"), 36, QStringLiteral("微软雅黑")));
    EXPECT_GT(cjk.m_image.Width(), 4 * 40);
    EXPECT_GT(coveredPixels(cjk.m_image), 500);
}

TEST(TextLayer, BoldWithoutABoldFaceIsEmboldenedAtEverySize)
{
    // The CJK faces have no bold variant: bold must still put clearly more ink down, at screen sizes
    // small and large and at the scale of a 300-dpi print layer.
    ASSERT_TRUE(FontMap::IsInstalled(QStringLiteral("WenQuanYi Micro Hei")));
    struct Case {
        const char* face;
        const char* text;
        int size;
        double scale;
    } cases[] = {
        {"WenQuanYi Micro Hei", "粗体文字", 36, 1.0},
        {"WenQuanYi Micro Hei", "粗体文字", 48, 1.0},
        {"WenQuanYi Micro Hei", "粗体文字", 72, 1.0},
        {"WenQuanYi Micro Hei", "粗体", 256, 1.0},
        {"WenQuanYi Micro Hei", "粗体文字", 36, 3.125},
        {"WenQuanYi Zen Hei", "粗体文字", 72, 1.0},
        {"微软雅黑", "粗体文字", 72, 1.0}, // a Windows face drawn with an installed CJK face
        {"DejaVu Sans", "Bold", 72, 1.0},
        {"DejaVu Sans", "Bold", 36, 3.125},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + c.text + " " + std::to_string(c.size) + "pt x" +
                     std::to_string(c.scale));
        TextParams p = params(QString::fromUtf8(c.text), c.size, QString::fromUtf8(c.face));
        TextLayer regular, bold, boldItalic;
        regular.Render(p, c.scale);
        p.bold = true;
        bold.Render(p, c.scale);
        p.italic = true;
        boldItalic.Render(p, c.scale);
        ASSERT_GT(ink(regular.m_image), 0);
        EXPECT_GT(ink(bold.m_image), ink(regular.m_image) * 13 / 10);
        EXPECT_GT(ink(boldItalic.m_image), ink(regular.m_image) * 13 / 10);
    }

    // Latin text in a face with a bold variant keeps the real bold face, whose letters are wider
    // (a synthetic bold keeps the regular advances).
    for (double scale : {1.0, 3.125}) {
        TextParams p = params(QStringLiteral("Bold"), 72);
        const QSize regular = TextLayer::Measure(p, scale);
        p.bold = true;
        EXPECT_GT(TextLayer::Measure(p, scale).width(), regular.width() * 21 / 20) << scale;
    }
}

TEST(TextLayer, SlantedTextStaysInsideItsLayer)
{
    // A face without an italic variant is slanted by Qt; at large sizes the slant of the last glyph
    // must still fit in the layer, bold or not, on screen and at print scale.
    struct Case {
        const char* text;
        int size;
        double scale;
        bool bold;
    } cases[] = {
        {"斜体文字", 36, 1.0, false},  {"斜体文字", 36, 1.0, true}, {"斜体文字", 72, 3.125, false},
        {"斜体文字", 72, 3.125, true}, {"斜体", 256, 1.0, true},    {"斜体\r\n文字口", 128, 1.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.size) + "pt x" + std::to_string(c.scale) +
                     (c.bold ? " bold" : ""));
        TextParams p = params(QString::fromUtf8(c.text), c.size, QStringLiteral("WenQuanYi Micro Hei"));
        p.bold = c.bold;
        TextLayer upright;
        upright.Render(p, c.scale);
        p.italic = true;
        TextLayer slanted;
        slanted.Render(p, c.scale);
        EXPECT_EQ(coveredInLastColumn(slanted.m_image), 0);
        EXPECT_GT(slanted.m_image.Width(), upright.m_image.Width());
        EXPECT_EQ(slanted.m_image.Height(), upright.m_image.Height());
        EXPECT_GE(ink(slanted.m_image), ink(upright.m_image) * 99 / 100) << "nothing of the text is lost";
    }
}

TEST(FontMap, UnknownFacesFallBackByScriptAndStyle)
{
    struct Case {
        const char* face;
        const char* text;
        const char* sameAs; // a known face whose stand-in the unknown one must draw with
    } cases[] = {
        {"No Such Face", "Hello", "Arial"},
        {"", "Hello", "Arial"},
        {"Fancy Serif Display", "Hello", "Times New Roman"},
        {"Old Typewriter Mono", "Hello", "Courier New"},
        {"No Such Face", "春日快乐", "微软雅黑"}, // Chinese text: the CJK default
        {"方正卡通简体", "Happy", "微软雅黑"},    // a Chinese face name: CJK too
        {"方正小标宋", "春日", "宋体"},
        {"汉仪楷体", "春日", "楷体"},
    };
    for (const Case& c : cases) {
        const QString face = QString::fromUtf8(c.face);
        EXPECT_TRUE(FontMap::Resolve(face).isEmpty()) << c.face;
        const QString family = FontMap::ResolveForText(face, QString::fromUtf8(c.text));
        EXPECT_TRUE(FontMap::IsInstalled(family)) << c.face;
        EXPECT_EQ(family, FontMap::Resolve(QString::fromUtf8(c.sameAs))) << c.face << " " << c.text;
    }
    // Known and installed faces are not replaced.
    EXPECT_EQ(FontMap::ResolveForText(QStringLiteral("DejaVu Serif"), QStringLiteral("春")),
              QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(FontMap::ResolveForText(QStringLiteral("宋体"), QStringLiteral("x")),
              FontMap::Resolve(QStringLiteral("宋体")));
}

TEST(TextLayer, UnknownFacesStillDrawTheText)
{
    // A face that is neither installed nor a known Windows face draws with a face of the text's
    // script, the same as its stand-in would; it is never invisible.
    const TextParams latin = params(QStringLiteral("Hello"), 36, QStringLiteral("No Such Face"));
    TextParams asArial = latin;
    asArial.face = QStringLiteral("Arial");
    TextLayer unknown, known;
    unknown.Render(latin);
    known.Render(asArial);
    EXPECT_GT(coveredPixels(unknown.m_image), 200);
    EXPECT_EQ(unknown.m_image.qimage(), known.m_image.qimage());
    EXPECT_EQ(unknown.m_params.face, QStringLiteral("No Such Face")) << "the stored face stays";

    TextLayer cjk;
    cjk.Render(params(QStringLiteral("春日快乐"), 36, QStringLiteral("方正卡通简体")));
    EXPECT_GT(cjk.m_image.Width(), 4 * 40);
    EXPECT_GT(coveredPixels(cjk.m_image), 500);
}

TEST(TextLayer, UnusableSizesAndEmptyTextGiveOneTransparentPixel)
{
    struct Case {
        const char* what;
        TextParams p;
    } cases[] = {
        {"size 0", params(QStringLiteral("Hello"), 0)},
        {"negative size", params(QStringLiteral("Hello"), -5)},
        {"empty text", params(QString(), 36)},
    };
    for (const Case& c : cases) {
        TextLayer layer;
        layer.Render(c.p);
        ASSERT_EQ(QSize(layer.m_image.Width(), layer.m_image.Height()), QSize(1, 1)) << c.what;
        EXPECT_EQ(qAlpha(layer.m_image.qimage().pixel(0, 0)), 0) << c.what;
    }
    // A size from a file is bounded: beyond the largest size the layer stops growing.
    EXPECT_EQ(layerSize(params(QStringLiteral("A"), 100000)),
              layerSize(params(QStringLiteral("A"), TextLayer::kMaxPointSize)));
}

TEST(TextLayer, GradientPositions)
{
    struct Case {
        int style, x, y, w, h;
        double t;
    } cases[] = {
        {0, 5, 0, 10, 100, 0.0},
        {0, 5, 99, 10, 100, 0.99},
        {9, 5, 50, 10, 100, 0.5}, // unknown styles act as 0
        {1, 0, 7, 100, 10, 0.0},
        {1, 75, 7, 100, 10, 0.75},
        {2, 50, 50, 100, 100, 0.0},
        {2, 0, 50, 100, 100, 1.0},
        {2, 75, 90, 100, 100, 0.8},
        {3, 50, 50, 100, 100, 0.0},
        {3, 100, 50, 100, 100, 1.0},
        {3, 50, 0, 100, 100, 1.0},
        {3, 0, 0, 100, 100, 2.0 - std::sqrt(2.0)}, // corners turn back toward the start
        // A one-pixel layer divides by nothing.
        {0, 0, 0, 1, 1, 0.0},
        {1, 0, 0, 1, 1, 0.0},
        {2, 0, 0, 1, 1, 1.0},
        {3, 0, 0, 1, 1, 2.0 - std::sqrt(2.0)},
    };
    for (const Case& c : cases) {
        const double t = TextLayer::GradientPosition(c.style, c.x, c.y, c.w, c.h);
        EXPECT_TRUE(std::isfinite(t));
        EXPECT_NEAR(t, c.t, 1e-9) << c.style << " (" << c.x << "," << c.y << ") on " << c.w << "x" << c.h;
    }
}

TEST(TextLayer, FillsRecolourWithoutTouchingCoverage)
{
    TextLayer layer;
    layer.m_image = solid(10, 100, qRgba(1, 2, 3, 77));
    layer.FillGradient(qRgb(64, 128, 128), qRgb(255, 255, 255), 0);
    EXPECT_EQ(layer.m_image.qimage().pixel(3, 0), qRgba(64, 128, 128, 77));
    EXPECT_EQ(layer.m_image.qimage().pixel(3, 99),
              qRgba(253, 253, 253, 77)); // (int)(64 + 0.99 x 191), (int)(128 + 0.99 x 127)
    EXPECT_EQ(layer.m_image.qimage().pixel(3, 50), qRgba(159, 191, 191, 77));

    for (int style = 0; style < 4; ++style) {
        TextLayer one;
        one.m_image = solid(1, 1, qRgba(0, 0, 0, 9));
        one.FillGradient(qRgb(10, 20, 30), qRgb(110, 120, 130), style);
        EXPECT_EQ(qAlpha(one.m_image.qimage().pixel(0, 0)), 9) << style;
    }

    TextLayer textured;
    textured.m_image = solid(5, 3, qRgba(0, 0, 0, 200));
    Image pattern = solid(2, 2, qRgb(0, 0, 0), 24);
    pattern.qimage().setPixel(1, 0, qRgb(9, 8, 7));
    textured.FillPattern(pattern);
    EXPECT_EQ(textured.m_image.qimage().pixel(3, 2), qRgba(9, 8, 7, 200)); // (3 mod 2, 2 mod 2)
    EXPECT_EQ(textured.m_image.qimage().pixel(2, 2), qRgba(0, 0, 0, 200));
    Image grey(2, 2, 8);
    TextLayer unchanged;
    unchanged.m_image = solid(2, 2, qRgba(5, 5, 5, 1));
    unchanged.FillPattern(grey);
    unchanged.FillPattern(Image());
    EXPECT_EQ(unchanged.m_image.qimage().pixel(1, 1), qRgba(5, 5, 5, 1));
}

TEST(TextObj, NewObjectDefaults)
{
    TempInstall install;
    CDrawTextObj o;
    EXPECT_EQ(o.m_bold, 0);
    EXPECT_EQ(o.m_italic, 0);
    EXPECT_EQ(o.m_fontsize, 0);
    EXPECT_EQ(o.m_fillstyle, 0);
    EXPECT_EQ(qRgb(o.m_fr, o.m_fg, o.m_fb), qRgb(64, 128, 128));
    EXPECT_EQ(qRgb(o.m_sr, o.m_sg, o.m_sb), qRgb(64, 128, 128));
    EXPECT_EQ(qRgb(o.m_er, o.m_eg, o.m_eb), qRgb(255, 255, 255));
    EXPECT_EQ(o.m_gradientstyle, 0);
    EXPECT_EQ(o.m_patternpath, theApp.GetPatternFolder() + QStringLiteral("1.ll"));
    EXPECT_EQ(o.m_alpha, 100);
    EXPECT_EQ(o.m_shadow_r, 102);

    // Nothing set but text, face and size: the text is drawn in (64, 128, 128).
    o.m_text = QStringLiteral("Hi");
    o.m_font = QStringLiteral("Arial");
    o.m_fontsize = 36;
    o.BuildTextImage();
    EXPECT_EQ(qRgb(qRed(solidestColour(o.m_layer.m_image)), qGreen(solidestColour(o.m_layer.m_image)),
                   qBlue(solidestColour(o.m_layer.m_image))),
              qRgb(64, 128, 128));
    EXPECT_FLOAT_EQ(o.m_photo_scale, float(o.m_layer.m_image.Width()) / float(o.m_layer.m_image.Height()));
    // Bold is any non-zero value.
    o.m_bold = 2;
    o.m_italic = 1;
    o.BuildTextImage();
    EXPECT_TRUE(o.m_params.bold);
    EXPECT_TRUE(o.m_params.italic);
    EXPECT_FALSE(o.m_params.shadow);
}

TEST(TextObj, DescriptorRoundTripKeepsUnicodeAndLineBreaks)
{
    TempInstall install;
    CDrawTextObj o;
    o.m_bold = 1;
    o.m_italic = 2;
    o.m_font = QStringLiteral("微软雅黑");
    o.m_text = QStringLiteral("春日 Holiday ☺\r\n第二行 <&>");
    o.m_fontsize = 48;
    o.m_fillstyle = 2;
    o.m_fr = 1;
    o.m_fg = 2;
    o.m_fb = 3;
    o.m_patternpath = theApp.GetPatternFolder() + QStringLiteral("wood.lk");
    o.m_sr = 4;
    o.m_sg = 5;
    o.m_sb = 6;
    o.m_er = 7;
    o.m_eg = 8;
    o.m_eb = 9;
    o.m_gradientstyle = 3;
    const QByteArray bytes = store(o);
    const QStringList texts = strings(bytes);
    ASSERT_EQ(texts.size(), 2);
    const QStringList children = {"m_bold",      "m_italic",       "m_font", "m_text", "m_fontsize",
                                  "m_fillstyle", "m_fr",           "m_fg",   "m_fb",   "patternpath",
                                  "m_sr",        "m_sg",           "m_sb",   "m_er",   "m_eg",
                                  "m_eb",        "m_gradientstyle"};
    int last = -1;
    for (const QString& c : children) {
        const int at = texts[1].indexOf(QLatin1Char('<') + c + QLatin1Char('>'));
        ASSERT_GT(at, last) << c.toStdString();
        last = at;
    }
    EXPECT_TRUE(texts[1].contains(QStringLiteral("<patternpath>wood.lk</patternpath>")));
    EXPECT_EQ(texts[1].count(QStringLiteral("</")), 18);

    CDrawTextObj back;
    load(back, bytes);
    EXPECT_EQ(back.m_text, o.m_text);
    EXPECT_EQ(back.m_font, o.m_font);
    EXPECT_EQ(back.m_patternpath, o.m_patternpath);
    EXPECT_EQ(back.m_italic, 2);
    EXPECT_EQ(back.m_gradientstyle, 3);
    EXPECT_EQ(store(back), bytes);
    EXPECT_FALSE(back.m_layer.m_image.IsValid()); // reading builds no image
}

TEST(TextObj, DescriptorDefaultsMissingRootAndHostilePattern)
{
    TempInstall install;
    CDrawTextObj bare;
    load(bare, archiveStrings({emptyDrawObj(), kHeader + QStringLiteral("<TextObj/>")}));
    EXPECT_EQ(qRgb(bare.m_fr, bare.m_fg, bare.m_fb), qRgb(0, 0, 0)); // a missing child reads 0
    EXPECT_EQ(qRgb(bare.m_er, bare.m_eg, bare.m_eb), qRgb(0, 0, 0));
    EXPECT_EQ(bare.m_patternpath, theApp.GetPatternFolder());

    CDrawTextObj kept;
    kept.m_text = QStringLiteral("kept");
    load(kept, archiveStrings({emptyDrawObj(), kHeader + QStringLiteral("<Other/>")}));
    EXPECT_EQ(kept.m_text, QStringLiteral("kept"));
    EXPECT_EQ(kept.m_fr, 64);

    CDrawTextObj hostile;
    load(hostile,
         archiveStrings({emptyDrawObj(), kHeader + QStringLiteral("<TextObj><patternpath>..\\..\\x.lk"
                                                                  "</patternpath></TextObj>")}));
    EXPECT_EQ(hostile.m_patternpath, theApp.GetPatternFolder());
}

TEST(TextObj, TextureFillsFromThePreviewOnScreenAndTheFullImageInPrint)
{
    TempInstall install;
    PageCanvas pc(0.5f);
    CDrawTextObj o;
    o.m_text = QStringLiteral("MMMM");
    o.m_font = QStringLiteral("Arial");
    o.m_fontsize = 48;
    o.m_fillstyle = 2;

    // No "1.ll" in the pattern folder: the text keeps its colour.
    o.BuildTextImage();
    EXPECT_EQ(solidestColour(o.m_layer.m_image) & 0xFFFFFF, qRgb(64, 128, 128) & 0xFFFFFF);

    ASSERT_TRUE(writeMaterial(install, QStringLiteral("pattern/1.ll"), QStringLiteral(".png"), 300, 300,
                              qRgb(0, 0, 255)));
    ASSERT_TRUE(SaveImageFile(theApp.GetPatternFolder() + QStringLiteral("1.ll.jpg"),
                              solid(30, 30, qRgb(0, 255, 0), 24)));
    o.BuildTextImage();
    EXPECT_EQ(solidestColour(o.m_layer.m_image) & 0xFFFFFF, qRgb(0, 0, 255) & 0xFFFFFF);

    o.CenterOnPage();
    o.RenderImage();
    QImage sheet(2600, 1800, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    {
        QPainter p(&sheet);
        o.DrawForPrint(p, 0, 0);
    }
    int green = 0, blue = 0;
    for (int y = 0; y < sheet.height(); y += 2)
        for (int x = 0; x < sheet.width(); x += 2) {
            const QRgb c = sheet.pixel(x, y);
            green += qGreen(c) > 200 && qRed(c) < 60 && qBlue(c) < 60;
            blue += qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60;
        }
    EXPECT_GT(green, 1000);
    EXPECT_EQ(blue, 0);
}

TEST(TextObj, AddingCentresChangingGrowsFromTheTopLeft)
{
    TempInstall install;
    for (int scroll : {0, 300}) {
        PageCanvas pc(0.5f, scroll, scroll);
        CDrawTextObj o;
        o.m_text = QStringLiteral("Hello");
        o.m_font = QStringLiteral("黑体");
        o.m_fontsize = 36;
        o.BuildTextImage();
        o.CenterOnPage();
        const int lw = o.m_layer.m_image.Width(), lh = o.m_layer.m_image.Height();
        // Client pixels / zoom 0.5: the size in page units is twice the layer's (up to truncation).
        EXPECT_NEAR(o.m_wi, 2 * lw, 1) << scroll;
        EXPECT_NEAR(o.m_hei, 2 * lh, 1) << scroll;
        EXPECT_EQ(o.m_xoffset, 1000 - o.m_wi / 2) << scroll;
        EXPECT_EQ(o.m_yoffset, 750 - o.m_hei / 2) << scroll;
        EXPECT_EQ(o.m_pwi, o.m_wi);
        EXPECT_EQ(o.m_swi, o.m_wi);

        const int x = o.m_xoffset, y = o.m_yoffset, w = o.m_wi, h = o.m_hei;
        o.m_text = QStringLiteral("Hello, longer\r\nand a second line");
        o.LoadResources();
        o.FitToLayer();
        EXPECT_EQ(o.m_xoffset, x);
        EXPECT_EQ(o.m_yoffset, y);
        EXPECT_GT(o.m_wi, w);
        EXPECT_GT(o.m_hei, h);
        EXPECT_EQ(o.m_phei, o.m_hei);
    }
}

TEST(TextObj, DrawsOnTheCanvasAndKeepsItsImageWithoutClientSize)
{
    TempInstall install;
    PageCanvas pc(0.5f);
    CDrawTextObj o;
    o.m_text = QStringLiteral("IIII");
    o.m_font = QStringLiteral("DejaVu Sans");
    o.m_fontsize = 72;
    o.m_fr = 255;
    o.m_fg = 0;
    o.m_fb = 0;
    o.BuildTextImage();
    o.CenterOnPage();
    o.RenderImage();
    ASSERT_TRUE(o.m_imgDisplay.IsValid());
    EXPECT_NEAR(o.m_imgDisplay.Width(), o.m_layer.m_image.Width(), 1);

    QImage view(1200, 900, QImage::Format_RGB32);
    view.fill(Qt::white);
    {
        QPainter p(&view);
        o.DrawOnView(p, 0, 0, &pc.canvas);
    }
    int red = 0, outside = 0;
    const QRect box(static_cast<int>(0.5 * o.m_sxoffset), static_cast<int>(0.5 * o.m_syoffset),
                    o.m_imgDisplay.Width(), o.m_imgDisplay.Height());
    for (int y = 0; y < view.height(); ++y)
        for (int x = 0; x < view.width(); ++x) {
            if (view.pixel(x, y) == qRgb(255, 255, 255))
                continue;
            if (box.contains(x, y))
                red += qRed(view.pixel(x, y)) == 255;
            else
                ++outside;
        }
    EXPECT_GT(red, 200);
    EXPECT_EQ(outside, 0);

    // The copy draws the same picture without rendering.
    CDrawTextObj copy;
    o.CopyTo(copy);
    EXPECT_EQ(copy.m_imgDisplay.qimage(), o.m_imgDisplay.qimage());
    EXPECT_EQ(copy.m_text, o.m_text);
    EXPECT_EQ(copy.m_layer.m_image.qimage(), o.m_layer.m_image.qimage());

    // No client size: the display image stays as it was.
    const QImage before = o.m_imgDisplay.qimage();
    o.m_wi = 1;
    o.RenderImage();
    EXPECT_EQ(o.m_imgDisplay.qimage(), before);

    o.FreeResources();
    EXPECT_FALSE(o.m_imgDisplay.IsValid());
    EXPECT_FALSE(o.m_layer.m_image.IsValid());
    EXPECT_EQ(o.m_params.text, QStringLiteral("IIII")); // the parameters stay
}

TEST(TextObj, PrintRasterisesAtThePrintSize)
{
    TempInstall install;
    PageCanvas pc(0.25f);
    CDrawTextObj o;
    o.m_text = QStringLiteral("Ab");
    o.m_font = QStringLiteral("Arial");
    o.m_fontsize = 24;
    o.BuildTextImage();
    o.CenterOnPage();
    o.RenderImage();
    const int fontsize = o.m_fontsize;
    const QRect object(o.m_xoffset, o.m_yoffset, o.m_wi, o.m_hei);

    QImage sheet(2400, 1800, QImage::Format_ARGB32);
    sheet.fill(Qt::transparent);
    {
        QPainter p(&sheet);
        o.DrawForPrint(p, 0, 0);
    }
    // Every drawn pixel lies in the object's 300-dpi rectangle.
    const QRect printed(ToPrintPixels(object.x()), ToPrintPixels(object.y()), ToPrintPixels(object.width()),
                        ToPrintPixels(object.height()));
    int drawn = 0, outside = 0, partial = 0, solidPixels = 0;
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x) {
            const int a = qAlpha(sheet.pixel(x, y));
            if (a == 0)
                continue;
            ++drawn;
            outside += !printed.contains(x, y);
            partial += a < 255;
            solidPixels += a == 255;
        }
    EXPECT_GT(drawn, 1000);
    EXPECT_EQ(outside, 0);
    // Glyphs drawn at the print size have solid insides and thin antialiased edges, not the wide
    // blur of a screen layer stretched almost five times.
    EXPECT_GT(solidPixels, partial);
    EXPECT_EQ(o.m_fontsize, fontsize);
    EXPECT_EQ(QRect(o.m_xoffset, o.m_yoffset, o.m_wi, o.m_hei), object);
    EXPECT_FALSE(o.m_imgPrint.IsValid());
}

TEST(TextObj, PrintRasterisesOnlyWhatThePageShows)
{
    // A frame or photo rectangle from a file whose 300-dpi size lies beyond the image limit prints
    // what of it lies on the sheet: the text layer is rasterised only for that part, never beyond
    // the sheet's own size, and a text on the sheet inside a frame two billion units high prints.
    TempInstall install;
    PageCanvas pc(0.25f);
    struct Case {
        const char* what;
        int wi, hei, pwi, phei;
        bool prints;
    } cases[] = {
        {"usual", 400, 100, 400, 100, true},
        {"photo rectangle two billion units wide", 400, 100, 2000000000, 100, false},
        {"photo rectangle beyond the limit by its area", 400, 100, 20000, 20000, false},
        {"frame two billion units high", 400, 2000000000, 400, 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawTextObj o;
        o.m_text = QStringLiteral("Ab");
        o.m_font = QStringLiteral("Arial");
        o.m_fontsize = 24;
        o.BuildTextImage();
        o.m_xoffset = o.m_pxoffset = 100;
        o.m_yoffset = o.m_pyoffset = 100;
        o.m_wi = c.wi;
        o.m_hei = c.hei;
        o.m_pwi = c.pwi;
        o.m_phei = c.phei;
        QImage sheet(600, 400, QImage::Format_ARGB32);
        sheet.fill(Qt::transparent);
        {
            QPainter p(&sheet);
            o.DrawForPrint(p, 0, 0);
        }
        int drawn = 0;
        for (int y = 0; y < sheet.height(); ++y)
            for (int x = 0; x < sheet.width(); ++x)
                drawn += qAlpha(sheet.pixel(x, y)) != 0;
        const Image& layer = o.m_printLayer.m_image;
        EXPECT_LE(int64_t(layer.Width()) * layer.Height(), 2 * 600 * 400);
        if (c.prints) {
            // Rasterised at the print size: as wide as the 472-pixel rectangle it fills, or as high.
            EXPECT_TRUE(o.m_printLayer.m_size.width() >= ToPrintPixels(c.pwi) ||
                        o.m_printLayer.m_size.height() >= ToPrintPixels(c.phei));
            EXPECT_GT(drawn, 1000);
        }
        EXPECT_FALSE(o.m_imgPrint.IsValid());
    }
}

TEST(TextObj, BoldChineseTextOnTheCanvasAndInTheExportedPage)
{
    // What the user sees: the canvas's display image and the page exported at 300 dpi, for a
    // Chinese text in the installed CJK face, regular against 粗体 and 粗斜体. At the zoom of a page
    // fitted into the window, the page's 300-dpi pixels are several times the canvas's.
    TempInstall install;
    PageCanvas pc(0.25f);
    struct Style {
        const char* name;
        int bold, italic;
    } styles[] = {{"普通", 0, 0}, {"粗体", 1, 0}, {"粗斜体", 1, 1}};
    for (int size : {36, 72}) {
        qint64 screen[3] = {}, exported[3] = {};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(std::string(styles[i].name) + " " + std::to_string(size) + "pt");
            CPageObj page;
            page.m_wi = 2000;
            page.m_hei = 1500;
            auto* o = new CDrawTextObj;
            o->m_text = QStringLiteral("粗体文字");
            o->m_font = QStringLiteral("WenQuanYi Micro Hei");
            o->m_fontsize = size;
            o->m_bold = styles[i].bold;
            o->m_italic = styles[i].italic;
            o->m_fr = o->m_fg = o->m_fb = 0;
            page.m_listObjects.append(o);
            o->BuildTextImage();
            o->CenterOnPage();
            o->RenderImage();
            ASSERT_TRUE(o->m_imgDisplay.IsValid());
            screen[i] = ink(o->m_imgDisplay);
            Image out;
            ASSERT_TRUE(page.RenderPrintImage(out));
            exported[i] = inkOnWhite(out.qimage());
            page.DeleteAllObjects();
        }
        for (int i = 1; i < 3; ++i) {
            SCOPED_TRACE(std::string(styles[i].name) + " " + std::to_string(size) + "pt");
            EXPECT_GT(screen[i], screen[0] * 13 / 10);
            EXPECT_GT(exported[i], exported[0] * 13 / 10);
        }
    }
}

TEST(TextObj, ALongTextAtTheLargestListedSizeKeepsItsSizeShowsAndPrints)
{
    // 256 points, one line of eighty characters: the text measures far more than a layer may hold.
    // The object is sized by what the text measures, shows sharp on the canvas where the page is,
    // and prints on the page at 300 dpi; the parts beyond the page are never made whole.
    TempInstall install;
    PageCanvas pc(0.25f);
    pc.canvas.m_client = CRect(0, 0, 1000, 800);
    auto* o = new CDrawTextObj;
    for (int i = 0; i < 8; ++i)
        o->m_text += QStringLiteral("你好世界 Hello");
    o->m_font = QStringLiteral("WenQuanYi Micro Hei");
    o->m_fontsize = 256;
    o->m_fr = o->m_fg = o->m_fb = 0;
    pc.page.m_listObjects.append(o);
    ASSERT_TRUE(o->BuildTextImage());
    const QSize measured = o->m_layer.m_size;
    ASSERT_GT(measured.width(), 16384);
    EXPECT_EQ(measured, TextLayer::MeasureWhole(o->m_params));
    EXPECT_LE(o->m_layer.m_image.Width(), 16384);
    EXPECT_NEAR(o->m_photo_scale, double(measured.width()) / measured.height(), 1e-3);
    ASSERT_TRUE(o->CenterOnPage());
    // Client pixels at zoom 0.25: four page units each.
    EXPECT_NEAR(o->m_wi, 4 * measured.width(), 4);
    EXPECT_NEAR(o->m_hei, 4 * measured.height(), 4);
    EXPECT_EQ(o->m_xoffset, 1000 - o->m_wi / 2);
    o->RenderImage();
    EXPECT_TRUE(o->DisplaysPart());
    EXPECT_EQ(o->m_fDisplayScale, 1.0f);

    // On the canvas: the page (500 x 375 pixels) holds the text's middle, black and solid.
    QImage view(500, 375, QImage::Format_RGB32);
    view.fill(Qt::white);
    {
        QPainter p(&view);
        o->DrawOnView(p, 0, 0, &pc.canvas);
    }
    int solid = 0;
    for (int y = 0; y < view.height(); ++y)
        for (int x = 0; x < view.width(); ++x)
            solid += view.pixel(x, y) == qRgb(0, 0, 0);
    EXPECT_GT(solid, 5000);

    // At 300 dpi the page holds the ink of the glyphs on it, sharp edged as at any size.
    Image printed;
    ASSERT_TRUE(pc.page.RenderPrintImage(printed));
    int black = 0, grey = 0;
    for (int y = 0; y < printed.Height(); ++y)
        for (int x = 0; x < printed.Width(); ++x) {
            const int g = qGray(printed.qimage().pixel(x, y));
            black += g < 8;
            grey += g >= 8 && g < 248;
        }
    EXPECT_GT(black, 200000);
    EXPECT_GT(black, 4 * grey);
    EXPECT_LE(int64_t(o->m_printLayer.m_image.Width()) * o->m_printLayer.m_image.Height(),
              int64_t(printed.Width()) * printed.Height() * 2);
    pc.page.DeleteAllObjects();
}

TEST(TextObj, ASizeNoObjectCanHoldLeavesTheObjectAsItWas)
{
    // On a canvas zoomed out so far that the layer's client pixels exceed what page units can hold
    // (only a page of billions of units from a file fits so), sizing refuses and changes nothing.
    TempInstall install;
    PageCanvas pc(1e-8f);
    CDrawTextObj o;
    o.m_text = QStringLiteral("Hello");
    o.m_font = QStringLiteral("DejaVu Sans");
    o.m_fontsize = 36;
    o.m_xoffset = o.m_sxoffset = o.m_pxoffset = 10;
    o.m_wi = o.m_swi = o.m_pwi = 300;
    o.m_hei = o.m_shei = o.m_phei = 100;
    ASSERT_TRUE(o.BuildTextImage());
    EXPECT_FALSE(o.FitToLayer());
    EXPECT_FALSE(o.CenterOnPage());
    EXPECT_EQ(QRect(o.m_xoffset, o.m_yoffset, o.m_wi, o.m_hei), QRect(10, 0, 300, 100));
    EXPECT_EQ(o.m_phei, 100);
}
