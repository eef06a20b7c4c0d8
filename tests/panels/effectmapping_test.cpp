// The effect panels' mappings between control values and object fields, with the worked values.
#include <gtest/gtest.h>

#include <map>

#include "panels/dlgchildcolor.h"
#include "panels/effectmapping.h"

using namespace effectmap;

// Checks the pure conversions between panel control values and object fields, each as a table of
// cases looped over or as single calls. Store functions turn a slider or edit value into a field,
// some of them scaled by the view zoom, and Load functions turn a field back into a shown value.
// Where a truncation makes a round trip lossy, the tables pin the exact loss.
TEST(EffectMapping, BlurSharpen)
{
    // Positive cases fit slider*32/100 truncated on store (99 gives 31.68, so 31) and
    // stored*100/32 truncated on load (31 gives 96.875, so 96). Negative values pass through
    // unchanged both ways.
    const struct {
        int slider;
        int stored;
        int loaded;
    } cases[] = {
        {50, 16, 50}, {51, 16, 50}, {-40, -40, -40}, {0, 0, 0}, {100, 32, 100}, {-100, -100, -100},
        {-1, -1, -1}, {1, 0, 0},    {3, 0, 0},       {4, 1, 3}, {99, 31, 96},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StoreBlurSharp(c.slider), c.stored) << c.slider;
        EXPECT_EQ(LoadBlurSharp(c.stored), c.loaded) << c.slider;
    }
    // A stored value the panel never writes (files) still loads by the formula.
    EXPECT_EQ(LoadBlurSharp(17), 53);
}

TEST(EffectMapping, SmoothEdgeAtTheZoom)
{
    // Stores fit slider*32/100 divided by the zoom, then truncated: 100 at 0.25 is 32/0.25 = 128,
    // and 10 at 1.0 is 3.2, so 3.
    const struct {
        int slider;
        float zoom;
        int stored;
    } stores[] = {
        {50, 0.5f, 32}, {50, 1.0f, 16}, {10, 1.0f, 3}, {1, 1.0f, 0}, {100, 0.25f, 128}, {0, 0.5f, 0},
    };
    for (const auto& c : stores)
        EXPECT_EQ(StoreSmoothEdge(c.slider, c.zoom), c.stored) << c.slider << " @ " << c.zoom;
    // Loads fit the field times the zoom, truncated first, then times 100/32. For 5 at 0.3 that is
    // 1.5, so 1, and 1*100/32 = 3.125, so 3; without the first truncation it would be 4.
    const struct {
        int field;
        float zoom;
        int shown;
    } loads[] = {
        {32, 0.25f, 25}, {32, 0.5f, 50}, {16, 1.0f, 50}, {3, 1.0f, 9}, {5, 0.3f, 3}, {0, 1.0f, 0},
    };
    for (const auto& c : loads)
        EXPECT_EQ(LoadSmoothEdge(c.field, c.zoom), c.shown) << c.field << " @ " << c.zoom;
    // A zoom of 0 saturates rather than overflowing.
    EXPECT_EQ(StoreSmoothEdge(50, 0.0f), INT32_MAX);
}

TEST(EffectMapping, RotationAndItsButtons)
{
    const struct {
        int slider;
        int stored;
    } cases[] = {{-90, 270}, {-180, 180}, {-1, 359}, {0, 0}, {90, 90}, {180, 180}};
    for (const auto& c : cases) {
        EXPECT_EQ(StoreRotation(c.slider), c.stored) << c.slider;
        EXPECT_EQ(LoadRotation(c.stored), c.slider == -180 ? 180 : c.slider) << c.slider;
    }
    EXPECT_EQ(LoadRotation(181), -179);
    EXPECT_EQ(LoadRotation(359), -1);

    // A sum outside -180..180 moves by one turn: 135 + 90 = 225 gives -135. The bounds -180 and
    // 180 both stay as they are.
    const struct {
        int from;
        int step;
        int result;
    } wraps[] = {
        {90, 180, -90}, {-180, -90, 90}, {180, 180, 0},  {-90, -90, -180},
        {180, 0, 180},  {90, 90, 180},   {-90, 180, 90}, {135, 90, -135},
    };
    for (const auto& w : wraps)
        EXPECT_EQ(WrapRotation(w.from + w.step), w.result) << w.from << " + " << w.step;
}

TEST(EffectMapping, PercentAndGamma)
{
    EXPECT_EQ(StorePercent(-100), 0);
    EXPECT_EQ(StorePercent(0), 100);
    EXPECT_EQ(StorePercent(100), 200);
    EXPECT_EQ(LoadPercent(200), 100);
    EXPECT_DOUBLE_EQ(StoreGamma(-100), 0.0);
    EXPECT_DOUBLE_EQ(StoreGamma(0), 1.0);
    EXPECT_DOUBLE_EQ(StoreGamma(100), 2.0);
    EXPECT_DOUBLE_EQ(StoreGamma(13), 1.13);

    // The load truncates a double product; these values come back one lower, all others unchanged.
    const std::map<int, int> drifting = {{13, 12}, {14, 13}, {15, 14}, {16, 15}, {-44, -43}, {-45, -44}};
    // Every slider value is round-tripped. For 13 the stored 1.13 makes the load's product fall
    // just under a whole number, so truncation returns 12.
    for (int v = -100; v <= 100; ++v) {
        const auto it = drifting.find(v);
        EXPECT_EQ(LoadGamma(StoreGamma(v)), it == drifting.end() ? v : it->second) << v;
    }
}

TEST(EffectMapping, ShadowDistanceAndSoftness)
{
    EXPECT_EQ(StoreShadowDistance(20, 0.5f), 40);
    EXPECT_EQ(LoadShadowDistance(40, 0.25f), 10);
    EXPECT_EQ(LoadShadowDistance(40, 0.5f), 20);
    EXPECT_EQ(StoreShadowSoftness(50, 1.0f), 16);
    EXPECT_EQ(LoadShadowSoftness(16, 1.0f), 50);
    EXPECT_EQ(StoreShadowSoftness(10, 1.0f), 3);
    EXPECT_EQ(LoadShadowSoftness(3, 1.0f), 9);
    // Softness truncates 30*32/100 = 9.6 to 9 before dividing by the zoom, giving 18 rather than
    // 19. Loading 18*0.5 = 9 gives 9*100/32 = 28.125, so 28.
    EXPECT_EQ(StoreShadowSoftness(30, 0.5f), 18);
    EXPECT_EQ(LoadShadowSoftness(18, 0.5f), 28);
    EXPECT_EQ(LoadShadowDistance(INT32_MAX, 4.0f), INT32_MAX); // values from files saturate
}

TEST(EffectMapping, DirectionButtons)
{
    const int buttons[8] = {1067, 1066, 1071, 1074, 1073, 1072, 1069, 1068};
    for (int d = 0; d < 8; ++d) {
        EXPECT_EQ(DirectionOfButton(buttons[d]), d);
        EXPECT_EQ(ButtonOfDirection(d), buttons[d]);
    }
    EXPECT_EQ(DirectionOfButton(1065), -1);
    EXPECT_EQ(ButtonOfDirection(8), 0);
    EXPECT_EQ(ButtonOfDirection(-1), 0);
}

TEST(EffectMapping, ColourPresets)
{
    const struct {
        int id;
        int r, g, b;
    } presets[] = {
        {1064, 36, 0, 0},  {1065, 0, 36, 0},  {1066, 0, 0, 36},
        {1067, -36, 0, 0}, {1068, 0, -36, 0}, {1069, 0, 0, -36},
    };
    for (const auto& p : presets) {
        // Starting at 99 proves each channel is really written, the zeros included.
        int r = 99, g = 99, b = 99;
        ASSERT_TRUE(CDlgChildColor::PresetValues(p.id, r, g, b)) << p.id;
        EXPECT_EQ(r, p.r) << p.id;
        EXPECT_EQ(g, p.g) << p.id;
        EXPECT_EQ(b, p.b) << p.id;
    }
    int r = 0, g = 0, b = 0;
    EXPECT_FALSE(CDlgChildColor::PresetValues(1063, r, g, b));
}

TEST(EffectMapping, KeptFieldStoresTheExactValueWhileTheControlShowsIt)
{
    // While the control still shows the value it was loaded with, Store hands back the exact
    // loaded value instead of the converted one. Any other control value, or Forget, falls back to
    // the conversion.
    CKeptField<double> gamma;
    EXPECT_DOUBLE_EQ(gamma.Store(12, 1.12), 1.12); // nothing loaded
    gamma.Load(12, 1.13);
    EXPECT_DOUBLE_EQ(gamma.Store(12, 1.12), 1.13);
    EXPECT_DOUBLE_EQ(gamma.Store(20, 1.20), 1.20);
    gamma.Forget();
    EXPECT_DOUBLE_EQ(gamma.Store(12, 1.12), 1.12);
}
