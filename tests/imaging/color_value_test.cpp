/*
 * Checks the conversion of single colours between seven kinds, which differ in component order and
 * meaning: blue comes first in the Bgr kind, red first in the Quad kind. Successful conversions
 * mostly go through Convert, which also verifies the header fields, and Bytes then compares the
 * four components. Exact cases fix the arithmetic, while round trips and a pass over all pairs of
 * kinds bound the loss. Refused conversions must leave the output as it was.
 */
#include "imaging/color_value.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>

#include "imaging/color_table.h"
#include "imaging_test_util.h"

namespace tessera {
namespace {

// The output is filled with 0xEE beforehand, so a component that a conversion forgets to write
// shows up as 238 where the tests expect 0.
ColorValue Convert(int32_t kind, const ColorValue& in) {
    ColorValue out = MakeColorValue(0, 0xEE, 0xEE, 0xEE, 0xEE);
    EXPECT_EQ(ConvertColor(&out, kind, &in), 1);
    EXPECT_EQ(out.kind, kind);
    EXPECT_EQ(out.tag, 5);
    EXPECT_EQ(out.reserved, 0);
    return out;
}

bool Bytes(const ColorValue& c, int a, int b, int d, int e) {
    return c.components[0] == a && c.components[1] == b && c.components[2] == d &&
           c.components[3] == e;
}

// Four components from offset 8 end at byte 12, which leaves one byte for each and no padding
// behind them.
TEST(ColorValueTest, LayoutIsTwelveBytes) {
    EXPECT_EQ(sizeof(ColorValue), 12u);
    EXPECT_EQ(offsetof(ColorValue, components), 8u);
}

// Grey is (blue + 6 * green + 3 * red) / 10: (50 + 600 + 600) / 10 = 125. The fourth Quad byte
// scales the others: 50 * 128 / 255 gives 25, and 0 there turns white into black. HostQuad holds
// the complements, red first: 255 - 30 = 225.
TEST(ColorValueTest, ExactConversions) {
    // Index colours refer to the 236-entry table, and 236 and -1, just outside it, read as black.
    // Grey 100 goes to 86 = 36 * 2 + 6 * 2 + 2, which is 2 away per component; the nearest ramp
    // greys, 93 and 107, are 7 away.
    const struct {
        ColorValue in;
        int16_t kind;
        int c0, c1, c2, c3;
    } cases[] = {
        {MakeBgrColor(50, 100, 200), kColorKindGray, 125, 0, 0, 0},
        {MakeBgrColor(255, 255, 255), kColorKindGray, 255, 0, 0, 0},
        {MakeGrayColor(77), kColorKindBgr, 77, 77, 77, 0},
        {MakeBgrColor(128, 128, 128), kColorKindBit, 1, 0, 0, 0},
        {MakeBgrColor(127, 127, 127), kColorKindBit, 0, 0, 0, 0},
        {MakeBitColor(0x100), kColorKindBgr, 255, 255, 255, 0},
        {MakeBitColor(0), kColorKindGray, 0, 0, 0, 0},
        {MakeGrayColor(200), kColorKindBit, 1, 0, 0, 0},
        {MakeBgrColor(10, 20, 30), kColorKindQuad, 30, 20, 10, 255},
        {MakeColorValue(kColorKindQuad, 30, 20, 10, 255), kColorKindBgr, 10, 20, 30, 0},
        {MakeColorValue(kColorKindQuad, 255, 255, 255, 0), kColorKindBgr, 0, 0, 0, 0},
        {MakeColorValue(kColorKindQuad, 200, 100, 50, 128), kColorKindBgr, 25, 50, 100, 0},
        {MakeBgrColor(10, 20, 30), kColorKindHostQuad, 225, 235, 245, 0},
        {MakeColorValue(kColorKindHostQuad, 225, 235, 245, 0), kColorKindBgr, 10, 20, 30, 0},
        {MakeBgrColor(128, 128, 128), kColorKindQuad, 128, 128, 128, 255},
        {MakeIndexColor(215), kColorKindBgr, 255, 255, 255, 0},
        {MakeIndexColor(36 * 1 + 6 * 2 + 3), kColorKindBgr, 153, 102, 51, 0},
        {MakeIndexColor(236), kColorKindBgr, 0, 0, 0, 0},
        {MakeIndexColor(-1), kColorKindBgr, 0, 0, 0, 0},
        {MakeBgrColor(255, 255, 255), kColorKindIndex, 215, 0, 0, 0},
        {MakeBgrColor(100, 100, 100), kColorKindIndex, 86, 0, 0, 0},  // cube (102, 102, 102)
    };
    for (const auto& c : cases) {
        const ColorValue out = Convert(c.kind, c.in);
        EXPECT_TRUE(Bytes(out, c.c0, c.c1, c.c2, c.c3))
            << "kind " << c.in.kind << " -> " << c.kind << ": " << int{out.components[0]} << ","
            << int{out.components[1]} << "," << int{out.components[2]} << ","
            << int{out.components[3]};
    }
}

// Lightness is the middle of the largest and smallest component, so pure red gives 127.5, rounded
// to 128. For (0, 64, 128) the hue lies halfway between red and yellow, at 30 degrees. Greys have
// no hue and report 0 with saturation 0.
TEST(ColorValueTest, HueLightnessSaturation) {
    const struct {
        uint8_t b, g, r;
        int32_t hue;
        int lightness, saturation;
    } toHsl[] = {
        {0, 0, 255, 0, 128, 255},    {0, 255, 0, 120, 128, 255},   {255, 0, 0, 240, 128, 255},
        {0, 255, 255, 60, 128, 255}, {255, 0, 255, 300, 128, 255}, {100, 100, 100, 0, 100, 0},
        {0, 0, 0, 0, 0, 0},          {255, 255, 255, 0, 255, 0},   {0, 64, 128, 30, 64, 255},
    };
    for (const auto& c : toHsl) {
        const ColorValue hsl = Convert(kColorKindHsl, MakeBgrColor(c.b, c.g, c.r));
        EXPECT_EQ(ColorHueDegrees(&hsl), c.hue);
        EXPECT_EQ(hsl.components[2], c.lightness);
        EXPECT_EQ(hsl.components[3], c.saturation);
    }
    // Hues wrap around the circle, so 600 and -120 both mean 240, blue. Lightness 0 or 255 gives
    // black or white whatever the other two are, and saturation 0 gives grey.
    const struct {
        int32_t hue;
        uint8_t l, s;
        int b, g, r;
    } toBgr[] = {
        {120, 64, 255, 0, 128, 0},       {0, 0, 200, 0, 0, 0},
        {300, 255, 99, 255, 255, 255},   {77, 90, 0, 90, 90, 90},
        {360 + 240, 64, 255, 128, 0, 0}, {-120, 64, 255, 128, 0, 0},
    };
    for (const auto& c : toBgr) {
        const ColorValue bgr = Convert(kColorKindBgr, MakeHslColor(c.hue, c.l, c.s));
        EXPECT_TRUE(Bytes(bgr, c.b, c.g, c.r, 0)) << c.hue;
    }
}

TEST(ColorValueTest, HslRoundTripsWithinRounding) {
    testing::TestRandom random(3);
    for (int k = 0; k < 5000; ++k) {
        const ColorValue in = MakeBgrColor(random.Byte(), random.Byte(), random.Byte());
        const ColorValue hsl = Convert(kColorKindHsl, in);
        // The range is half open: a hue just below a full turn must come out as at most 359 or as
        // 0, not as 360.
        EXPECT_GE(ColorHueDegrees(&hsl), 0);
        EXPECT_LT(ColorHueDegrees(&hsl), 360);
        const ColorValue back = Convert(kColorKindBgr, hsl);
        for (int c = 0; c < 3; ++c) {
            // Byte lightness and saturation and whole degrees lose a little.
            EXPECT_LE(std::abs(back.components[c] - in.components[c]), 4)
                << int{in.components[0]} << "," << int{in.components[1]} << ","
                << int{in.components[2]};
        }
    }
}

// Blue and red change places here, so a conversion that wrote its first byte before reading the
// last would turn (10, 20, 30) into (30, 20, 30). The refused targets 4 and 42 and the unknown
// source kind 11 must leave the colour intact.
TEST(ColorValueTest, OutputMayBeTheInputAndFailuresLeaveIt) {
    ColorValue c = MakeBgrColor(10, 20, 30);
    EXPECT_EQ(ConvertColor(&c, kColorKindQuad, &c), 1);
    EXPECT_TRUE(Bytes(c, 30, 20, 10, 255));
    EXPECT_EQ(ConvertColor(&c, kColorKindBgr, &c), 1);
    EXPECT_TRUE(Bytes(c, 10, 20, 30, 0));
    const ColorValue keep = c;
    EXPECT_EQ(ConvertColor(&c, 4, &c), 0);
    EXPECT_EQ(ConvertColor(&c, 42, &c), 0);
    ColorValue strange = MakeColorValue(11, 1, 2, 3, 4);
    EXPECT_EQ(ConvertColor(&c, kColorKindBgr, &strange), 0);
    EXPECT_EQ(c.kind, keep.kind);
    EXPECT_TRUE(Bytes(c, 10, 20, 30, 0));
    EXPECT_EQ(ConvertColor(nullptr, kColorKindBgr, &c), 0);
    EXPECT_EQ(ConvertColor(&c, kColorKindBgr, nullptr), 0);
    // Same kind: a copy.
    ColorValue out{};
    EXPECT_EQ(ConvertColor(&out, kColorKindBit, &strange), 0);
    // A copy keeps the stored value 7; it is not reduced to 0 or 1 as in a real conversion.
    const ColorValue bit = MakeBitColor(7);
    EXPECT_EQ(ConvertColor(&out, kColorKindBit, &bit), 1);
    EXPECT_EQ(ColorBitValue(&out), 7u);
}

// White exists in all seven kinds, so each of the 49 pairs has to preserve it. One level of slack
// is left for rounding on the way.
TEST(ColorValueTest, EveryKindConvertsToEveryKind) {
    const int16_t kinds[] = {kColorKindQuad, kColorKindBgr,  kColorKindHostQuad, kColorKindHsl,
                             kColorKindBit,  kColorKindGray, kColorKindIndex};
    const ColorValue white = MakeBgrColor(255, 255, 255);
    for (const int16_t from : kinds) {
        const ColorValue source = Convert(from, white);
        for (const int16_t to : kinds) {
            const ColorValue out = Convert(to, source);
            const ColorValue bgr = Convert(kColorKindBgr, out);
            EXPECT_GE(bgr.components[0], 254) << from << " -> " << to;
            EXPECT_GE(bgr.components[2], 254) << from << " -> " << to;
        }
    }
}

}  // namespace
}  // namespace tessera
