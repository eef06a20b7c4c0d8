// Output identity of every pixel filter, the effect chain and the image operations the pipelines
// use: SHA-1 figures of their results when their speed work began. A changed figure means an
// optimisation changed pixels.
//
// Every figure is exact and the same on every x86-64 processor: the filters are the program's own
// integer arithmetic (the byte-permuting path of CPUs with AVX-512 gives the bytes of the portable
// one), and the resizing leaves Qt only the formats it resizes alike on every processor (see
// Image::SmoothStretch). scripts/test-processors.sh runs these checks on emulated processors.
#include <gtest/gtest.h>

#include <functional>

#include "objects/drawobj.h"
#include "objects/effectchain.h"
#include "platform/image.h"
#include "platform/imagefilters.h"
#include "platform/imagefilters_testing.h"
#include "support/fakecanvas.h"
#include "support/golden.h"
#include "support/samplepage.h"

using samplepage::PixelHash;

namespace {

// Noise with every alpha, an opaque photo-like part and a transparent corner: large enough to be
// split into bands.
Image mixed()
{
    Image img = filtertest::Noise(701, 509, 11);
    const QImage photo = samplepage::PhotoPicture(400, 300, 2);
    for (int y = 0; y < 300; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.qimage().scanLine(y + 100));
        const auto* src = reinterpret_cast<const QRgb*>(photo.constScanLine(y));
        for (int x = 0; x < 400; ++x)
            row[x + 150] = src[x];
    }
    for (int y = 0; y < 60; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.qimage().scanLine(y));
        for (int x = 0; x < 80; ++x)
            row[x] &= 0x00FFFFFFu;
    }
    return img;
}

struct Case {
    const char* name;
    const char* hash;
    std::function<bool(Image&)> run;
};

} // namespace

TEST(FilterGolden, EveryFilter)
{
    const Case cases[] = {
        {"box2", "a541b4ffe02c4d06", [](Image& i) { return filters::BoxBlur(i, 2); }},
        {"box9", "f2697fa209af4f12", [](Image& i) { return filters::BoxBlur(i, 9); }},
        {"gauss2", "3b94c01f04ec57f2", [](Image& i) { return filters::GaussianBlur(i, 2); }},
        {"gauss15", "ef4fffca101571de", [](Image& i) { return filters::GaussianBlur(i, 15); }},
        {"sharpen1", "8ca55f698324f955", [](Image& i) { return filters::Sharpen(i, 1); }},
        {"sharpen8", "e2d534554fe1fa1f", [](Image& i) { return filters::Sharpen(i, 8); }},
        {"edge1", "c4fc9abacd5b88a7", [](Image& i) { return filters::SmoothEdge(i, 1); }},
        {"edge12", "9a874f7c3310f4a3", [](Image& i) { return filters::SmoothEdge(i, 12); }},
        {"glow3", "728c3663d5c1f0f3", [](Image& i) { return filters::SoftGlow(i, 3, 40, 140); }},
        {"flip", "a5ee2812660e1322", [](Image& i) { return filters::Flip(i); }},
        {"mirror", "34dc94fd2b62aafb", [](Image& i) { return filters::Mirror(i); }},
        {"contrast0", "c85af955fd645c78", [](Image& i) { return filters::Contrast(i, 0); }},
        {"contrast60", "a93b2142f2ba57b8", [](Image& i) { return filters::Contrast(i, 60); }},
        {"contrast140", "bf0739f6a1a033d9", [](Image& i) { return filters::Contrast(i, 140); }},
        {"contrast200", "9eb9585c8cff3f11", [](Image& i) { return filters::Contrast(i, 200); }},
        {"brightness30", "5dce0763ccd9bc1f", [](Image& i) { return filters::Brightness(i, 30); }},
        {"brightness170", "493f8b4667b7fe5c", [](Image& i) { return filters::Brightness(i, 170); }},
        {"gamma0.6", "fd30994714f23b5d", [](Image& i) { return filters::Gamma(i, 0.6); }},
        {"gamma1.8", "fb30aacdd9d6b1ee", [](Image& i) { return filters::Gamma(i, 1.8); }},
        {"grey", "63e35f90d644cef2", [](Image& i) { return filters::Grayscale(i); }},
        // Recorded again when the colour tone stopped capping the saturation at 1 (dark greys).
        {"tone", "1e319981a95b733c", [](Image& i) { return filters::ColorTone(i, qRgb(150, 128, 100)); }},
        {"shift", "ed361d4083c90f42", [](Image& i) { return filters::ColorShift(i, 20, -10, 300); }},
        {"rotate5", "f5d1818f05565f2f", [](Image& i) { return filters::Rotate(i, 5); }},
        {"rotate90", "07ae0a19623b7d36", [](Image& i) { return filters::Rotate(i, 90); }},
        {"rotate180", "3e45bee5275ddcb0", [](Image& i) { return filters::Rotate(i, 180); }},
        {"rotate270", "d6c23bacb65fd2bd", [](Image& i) { return filters::Rotate(i, 270); }},
        {"rotate333", "520c84c47c28d507", [](Image& i) { return filters::Rotate(i, 333); }},
        {"shadow", "215cc39451aea65a",
         [](Image& i) { return filters::AddShadow(i, 7, 9, 12, 75, qRgb(20, 30, 40)); }},
        {"shadowUp", "d26df7fc6402fddd",
         [](Image& i) { return filters::AddShadow(i, 0, -30, 2, 100, qRgb(0, 0, 0)); }},
    };
    const Image source = mixed();
    for (const Case& c : cases) {
        Image img = source;
        EXPECT_TRUE(c.run(img)) << c.name;
        dumpGolden(QString::fromLatin1(c.name), img.qimage());
        checkGolden(c.name, PixelHash(img), c.hash);
    }
    // 24-bit images: the rotation fills with opaque white.
    Image turned = source;
    turned.ConvertTo24Bit();
    filters::Rotate(turned, 5);
    checkGolden("rotate24-5", PixelHash(turned), "352c910622449b9c");
}

TEST(FilterGolden, ImageOperations)
{
    const auto smooth = [](int w, int h, int bpp) {
        return [=](Image& i) {
            if (bpp == 24)
                i.ConvertTo24Bit();
            else if (bpp == 8)
                i.ConvertToGray();
            return i.SmoothStretch(w, h);
        };
    };
    const auto nearest = [](int w, int h, int bpp) {
        return [=](Image& i) {
            if (bpp == 8)
                i.ConvertToGray();
            return i.Stretch(w, h);
        };
    };
    // The straight-alpha resizes were recorded again when the image kit took over the conversions
    // around Qt's resizing (they are what Qt gave on a processor with SSE2 only), the
    // nearest-neighbour ones when it stopped premultiplying pixels and back, which had lost the
    // colours of nearly transparent pixels. The effect chain's display and print pipelines below
    // follow the straight-alpha resizes.
    const Case cases[] = {
        {"smooth-down", "1af9cf084672a1e9", smooth(233, 170, 32)},
        {"smooth-up", "7f1af4fb1fc8522e", smooth(1402, 1018, 32)},
        {"smooth-mixed", "4428f0a749e39d0f", smooth(350, 1000, 32)},
        {"smooth24-down", "4b9d0d04a56a6eb8", smooth(233, 170, 24)},
        {"smooth24-up", "01eb3991b81a505f", smooth(1402, 1018, 24)},
        {"smoothGrey-down", "5ba891cd596c571b", smooth(233, 170, 8)},
        {"smoothGrey-up", "92288e104b8f3a5b", smooth(1402, 1018, 8)},
        {"nearest-down", "91935b4b82c1af51", nearest(233, 170, 32)},
        {"nearest-up", "fb8578ef0642f1dc", nearest(1402, 1018, 32)},
        {"nearestGrey-mixed", "60426925c487189f", nearest(350, 1000, 8)},
        {"to24", "b1b64326aaaa836e", [](Image& i) { return i.ConvertTo24Bit(); }},
        {"to24to32", "b1b64326aaaa836e", [](Image& i) { return i.ConvertTo24Bit() && i.ConvertTo32Bit(); }},
        {"toGrey", "3ef7eee95d2e8b51", [](Image& i) { return i.ConvertToGray(); }},
        {"alphaFromGrey", "d9e1b08422fee89e",
         [](Image& i) {
             Image grey = i;
             grey.ConvertToGray();
             filters::Mirror(grey);
             return i.AlphaFromGrayImage(grey);
         }},
        {"combine", "1951e6ae1b067e55",
         [](Image& i) {
             Image dst = filtertest::Noise(500, 400, 5);
             const bool ok = dst.CombineImage(i, -30, 40, 100) && dst.CombineImage(i, 100, -20, 37);
             i = dst;
             return ok;
         }},
    };
    const Image source = mixed();
    for (const Case& c : cases) {
        Image img = source;
        EXPECT_TRUE(c.run(img)) << c.name;
        dumpGolden(QString::fromLatin1(c.name), img.qimage());
        checkGolden(c.name, PixelHash(img), c.hash);
    }
}

TEST(FilterGolden, EffectChainAtScreenAndPrint)
{
    struct Chain {
        const char* name;
        const char* screen;
        const char* print;
        const char* display;
        const char* printed;
        std::function<void(CDrawObj&)> set;
    };
    // Names of the four results: <chain>, <chain>-print, <chain>-display, <chain>-printed.
    const Chain chains[] = {
        {"chain-none", "ea44cc25328cdb46", "ea44cc25328cdb46", "33670089fc90b067", "9e5bcc520eac1fd1",
         [](CDrawObj&) {}},
        {"chain-colour", "159da6e3a2ad6566", "159da6e3a2ad6566", "67dae327df6f2153", "3ee5d1b3631e46fc",
         [](CDrawObj& o) {
             o.m_contrast = 130;
             o.m_brightness = 90;
             o.m_gamma = 1.4;
             o.m_r = 10;
             o.m_g = -20;
         }},
        // As "tone": the dark greys of the tone changed.
        {"chain-tone", "372a9763aafc283a", "372a9763aafc283a", "9375abf2d1e5e42e", "0b9f09525a4770ae",
         [](CDrawObj& o) {
             o.m_contrast = 70;
             o.m_grayscale = 1;
             o.m_r = 40;
         }},
        {"chain-grey", "b8a11e0eb7b25183", "b8a11e0eb7b25183", "5d4043eb371cb48c", "a3fdeb46aa020470",
         [](CDrawObj& o) {
             o.m_brightness = 150;
             o.m_grayscale = 1;
         }},
        {"chain-all", "6fa409d42a9284f7", "461df94b90ba0109", "7dbbc36709a541ce", "8780d32366b2bb79",
         [](CDrawObj& o) {
             o.m_blur_sharp = -40;
             o.m_smoothedge = 8;
             o.m_softglow = 5;
             o.m_flip = 1;
             o.m_mirror = 1;
             o.m_contrast = 120;
             o.m_brightness = 120;
             o.m_gamma = 0.8;
             o.m_r = 5;
         }},
        {"chain-sharpen", "324fd7e5d1c02498", "324fd7e5d1c02498", "0eeca7e616b82557", "c6c226f6116f013a",
         [](CDrawObj& o) {
             o.m_blur_sharp = 3;
             o.m_gamma = 2.2;
         }},
        {"chain-turned", "ea44cc25328cdb46", "ea44cc25328cdb46", "07d20f0dca992b01", "74826c24df56e4ae",
         [](CDrawObj& o) {
             o.m_rotate = 33;
             o.m_shadow_offset = 15;
             o.m_shadow_smooth = 9;
             o.m_shadow_mask = 3;
             o.m_alpha = 70;
         }},
    };
    FakeCanvas canvas(0.5f);
    const Image source = mixed();
    for (const Chain& c : chains) {
        CDrawObj o;
        o.SetDefaultAdjustments();
        o.m_xoffset = o.m_pxoffset = 10;
        o.m_yoffset = o.m_pyoffset = 20;
        o.m_wi = o.m_pwi = 900;
        o.m_hei = o.m_phei = 700;
        c.set(o);
        Image screen = source;
        ApplyEffectChain(o, screen, &canvas);
        Image print = source;
        ApplyEffectChainForPrint(o, print);
        Image display, printed;
        RenderDisplayPipeline(o, source, display, &canvas);
        RenderPrintPipeline(o, source, printed);
        const std::string name = c.name;
        dumpGolden(QString::fromStdString(name), screen.qimage());
        dumpGolden(QString::fromStdString(name + "-print"), print.qimage());
        dumpGolden(QString::fromStdString(name + "-display"), display.qimage());
        dumpGolden(QString::fromStdString(name + "-printed"), printed.qimage());
        checkGolden(name.c_str(), PixelHash(screen), c.screen);
        checkGolden((name + "-print").c_str(), PixelHash(print), c.print);
        checkGolden((name + "-display").c_str(), PixelHash(display), c.display);
        checkGolden((name + "-printed").c_str(), PixelHash(printed), c.printed);
    }
}
