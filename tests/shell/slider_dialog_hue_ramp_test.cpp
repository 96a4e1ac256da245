// The hue ramps of the hue and saturation dialog: exact colours of their columns.
#include <gtest/gtest.h>

#include <cstdint>

#include "imaging/raster_image.h"
#include "shell/dialogs/hue_ramp.h"

namespace tessera {
namespace {

// The channels are widened from bytes to int, so a failed comparison prints plain numbers.
struct Bgr {
    int blue, green, red;
};

// Puts the three slider values into the amounts the ramp reads: hue in amountA, saturation in
// amountB, lightness in amountC.
Bgr Column(int32_t column, int32_t width, bool changed, int32_t hue, int32_t saturation,
           int32_t lightness) {
    SliderParams params{};
    params.amountA = hue;
    params.amountB = saturation;
    params.amountC = lightness;
    uint8_t bgr[3];
    HueRampColumn(column, width, changed, params, bgr);
    return {bgr[0], bgr[1], bgr[2]};
}

TEST(SliderDialogHueRamp, UnchangedSlidersGiveTwoEqualRampsStartingAtRed) {
    for (int32_t column = 0; column < 90; ++column) {
        const Bgr plain = Column(column, 90, false, 0, 0, 0);
        const Bgr changed = Column(column, 90, true, 0, 0, 0);
        EXPECT_EQ(plain.red, changed.red);
        EXPECT_EQ(plain.green, changed.green);
        EXPECT_EQ(plain.blue, changed.blue);
    }
    const Bgr first = Column(0, 90, false, 0, 0, 0);
    // Red is the strongest channel and the other two are equal, which is hue zero.
    EXPECT_EQ(first.red, 191);
    EXPECT_EQ(first.green, 63);
    EXPECT_EQ(first.blue, 63);
}

TEST(SliderDialogHueRamp, HueSaturationAndLightnessChangeOnlyTheSecondRamp) {
    // Half a turn of the hue swaps strong and weak: red falls from 191 to 63, while green and blue
    // rise from 63 to 191.
    const Bgr turned = Column(0, 90, true, 180, 0, 0);
    EXPECT_EQ(turned.red, 63);
    EXPECT_EQ(turned.green, 191);
    EXPECT_EQ(turned.blue, 191);
    // The amounts are extreme on purpose: the ramp asked for as unchanged has to ignore them and
    // still start at red 191.
    const Bgr plain = Column(0, 90, false, 180, -100, 100);
    EXPECT_EQ(plain.red, 191);
    // Steps of 7 sample 13 columns, from 0 to 84. Saturation -100 must give the same grey in each,
    // and lightness 100 the same white, whatever the column's hue.
    for (int32_t column = 0; column < 90; column += 7) {
        const Bgr grey = Column(column, 90, true, 0, -100, 0);
        EXPECT_EQ(grey.red, 127);
        EXPECT_EQ(grey.green, 127);
        EXPECT_EQ(grey.blue, 127);
        const Bgr white = Column(column, 90, true, 40, 30, 100);
        EXPECT_EQ(white.red, 255);
        EXPECT_EQ(white.green, 255);
        EXPECT_EQ(white.blue, 255);
    }
}

TEST(SliderDialogHueRamp, AOneColumnRampIsHueZero) {
    // Width 1 is the narrowest ramp, and it must give the same colour as column 0 of a wide one.
    const Bgr only = Column(0, 1, false, 0, 0, 0);
    EXPECT_EQ(only.red, 191);
    EXPECT_EQ(only.green, 63);
    EXPECT_EQ(only.blue, 63);
}

// Amounts beyond the dialog's ranges, from a kept block, still give colours in range.
TEST(SliderDialogHueRamp, OutOfRangeAmountsStayInsideTheColourRange) {
    for (int32_t value : {-100000, -361, 361, 100000}) {
        const Bgr c = Column(5, 90, true, value, value, value);
        EXPECT_GE(c.red, 0);
        EXPECT_LE(c.red, 255);
        EXPECT_GE(c.blue, 0);
        EXPECT_LE(c.blue, 255);
    }
}

TEST(SliderDialogHueRamp, ThePictureHasOneColourPerColumn) {
    SliderParams params{};
    params.amountA = 45;
    RasterImage* image = BuildHueRampImage(30, 4, true, params);
    ASSERT_NE(image, nullptr);
    for (int32_t x = 0; x < 30; ++x) {
        uint8_t bgr[3];
        HueRampColumn(x, 30, true, params, bgr);
        // A pixel value has blue in its low byte, so blue 63, green 63, red 191 reads as 0xBF3F3F.
        const uint32_t value = bgr[0] | (bgr[1] << 8) | (bgr[2] << 16);
        for (int32_t y = 0; y < 4; ++y) EXPECT_EQ(ReadPixelValue(image, x, y), value);
    }
    DestroyRasterImage(image);
    // A zero width or a negative height gives no image, so there is nothing to destroy.
    EXPECT_EQ(BuildHueRampImage(0, 4, false, params), nullptr);
    EXPECT_EQ(BuildHueRampImage(4, -1, false, params), nullptr);
}

}  // namespace
}  // namespace tessera
