// The library's image calls for hosts, through the exported entry points.
#include "tessera/image_api.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/memory.h"
#include "ui/colour_context.h"

namespace {

// These tests call the exported image and display functions as a host would and compare the
// live-block count before and after, so a result that is right but leaks still fails. Created
// images own their pixels, while wrapped images borrow the caller's. Refusals come back as null or
// -1, and null objects are accepted by the getters and destroy calls. The display test looks
// behind the opaque pointer at the colour context to see where each setting lands.
struct ModeCase {
    int32_t mode;
    int32_t width;
    int32_t rowBytes;
};

// Rows are rounded up to a multiple of 4 bytes: 5 RGB pixels take 15 bytes and become 16, 5 grey
// pixels become 8, and 33 one-bit pixels need 5 bytes and become 8. Widths 4 and 8 are already
// multiples and gain no padding.
constexpr ModeCase kModes[] = {
    {kTesseraImageRgb, 5, 16}, {kTesseraImageRgb, 4, 12}, {kTesseraImageQuad, 5, 20},
    {kTesseraImageGrey, 5, 8}, {kTesseraImageGrey, 8, 8}, {kTesseraImageBit, 5, 4},
    {kTesseraImageBit, 33, 8},
};

TEST(ImageApi, CreatedImagesHaveTheirModeSizeAndPaddedClearedRows) {
    const int64_t liveBefore = tessera::memtest::LiveBlocks();
    for (const ModeCase& c : kModes) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " width " << c.width);
        EXPECT_EQ(TesseraImageRowBytesFor(c.mode, c.width), c.rowBytes);
        TesseraImage* image = TesseraCreateImage(c.mode, c.width, 3);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(TesseraImageMode(image), c.mode);
        EXPECT_EQ(TesseraImageWidth(image), c.width);
        EXPECT_EQ(TesseraImageHeight(image), 3);
        EXPECT_EQ(TesseraImageRowBytes(image), c.rowBytes);
        uint8_t* pixels = TesseraImagePixels(image);
        ASSERT_NE(pixels, nullptr);
        // Every byte of every row, padding included, is the image's and starts at 0.
        for (int32_t i = 0; i < c.rowBytes * 3; ++i) {
            // The zero check comes before the write to the same byte, and the write shows that the
            // padding belongs to the image too.
            EXPECT_EQ(pixels[i], 0) << "byte " << i;
            pixels[i] = static_cast<uint8_t>(i);
        }
        TesseraDestroyImage(image);
    }
    EXPECT_EQ(tessera::memtest::LiveBlocks(), liveBefore);
}

TEST(ImageApi, WrappedImagesUseTheCallersRowsAndLeaveThemToTheCaller) {
    const int64_t liveBefore = tessera::memtest::LiveBlocks();
    const int32_t rowBytes = TesseraImageRowBytesFor(kTesseraImageRgb, 3);
    ASSERT_EQ(rowBytes, 12);
    std::vector<uint8_t> rows(static_cast<size_t>(rowBytes) * 2);
    // Values 1 to 24 are all non-zero and distinct, so a cleared or shifted byte would show after
    // the image is destroyed.
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(i + 1);
    TesseraImage* image = TesseraWrapImage(kTesseraImageRgb, 3, 2, rows.data());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(TesseraImagePixels(image), rows.data());
    EXPECT_EQ(TesseraImageRowBytes(image), rowBytes);
    EXPECT_EQ(TesseraImageMode(image), kTesseraImageRgb);
    TesseraDestroyImage(image);
    // The vector is still alive here, so only what the wrapper itself allocated has to be gone.
    EXPECT_EQ(tessera::memtest::LiveBlocks(), liveBefore);
    // The caller's pixels are untouched (and still the caller's to free).
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], static_cast<uint8_t>(i + 1));
}

TEST(ImageApi, BadModesSizesAndPixelsAreRefused) {
    uint8_t pixels[64] = {};
    for (int32_t mode : {0, 2, 4, 7, 8, 9, 10, -1}) {
        EXPECT_EQ(TesseraCreateImage(mode, 4, 4), nullptr) << mode;
        EXPECT_EQ(TesseraWrapImage(mode, 4, 4, pixels), nullptr) << mode;
        EXPECT_EQ(TesseraImageRowBytesFor(mode, 4), -1) << mode;
    }
    // The last two sizes are positive but too large: 100000 RGB pixels make a 300000-byte row, and
    // 100000 such rows are 30,000,000,000 bytes, beyond 32 bits. A width of 0x7FFFFFFF overflows
    // in the row size alone.
    const int32_t sizes[][2] = {{0, 4},  {4, 0},           {-1, 4},
                                {4, -5}, {100000, 100000}, {0x7FFFFFFF, 1}};
    for (const auto& s : sizes) {
        EXPECT_EQ(TesseraCreateImage(kTesseraImageRgb, s[0], s[1]), nullptr) << s[0] << "x" << s[1];
        EXPECT_EQ(TesseraWrapImage(kTesseraImageRgb, s[0], s[1], pixels), nullptr);
    }
    // A refused width gives -1 here, whereas a null image reports 0 row bytes.
    EXPECT_EQ(TesseraImageRowBytesFor(kTesseraImageRgb, 0), -1);
    EXPECT_EQ(TesseraImageRowBytesFor(kTesseraImageQuad, 0x7FFFFFFF), -1);
    EXPECT_EQ(TesseraWrapImage(kTesseraImageRgb, 4, 4, nullptr), nullptr);
}

TEST(ImageApi, NullImagesAnswerNothingAndShortMemoryGivesNull) {
    EXPECT_EQ(TesseraImagePixels(nullptr), nullptr);
    EXPECT_EQ(TesseraImageRowBytes(nullptr), 0);
    EXPECT_EQ(TesseraImageWidth(nullptr), 0);
    EXPECT_EQ(TesseraImageHeight(nullptr), 0);
    EXPECT_EQ(TesseraImageMode(nullptr), 0);
    TesseraDestroyImage(nullptr);

    const int64_t liveBefore = tessera::memtest::LiveBlocks();
    tessera::memtest::FailAllocationAfter(1);
    EXPECT_EQ(TesseraCreateImage(kTesseraImageGrey, 16, 16), nullptr);
    // The failure is set up anew so that the wrap meets one of its own. It must return null
    // although the pixels are supplied, because the image object still needs memory.
    tessera::memtest::FailAllocationAfter(1);
    uint8_t pixels[16 * 16] = {};
    EXPECT_EQ(TesseraWrapImage(kTesseraImageGrey, 16, 16, pixels), nullptr);
    tessera::memtest::FailAllocationAfter(0);
    EXPECT_EQ(tessera::memtest::LiveBlocks(), liveBefore);
}

TEST(ImageApi, DisplaySettingsBecomeAColourContextWithItsView) {
    const int64_t liveBefore = tessera::memtest::LiveBlocks();
    // Apart from the repeated 1, the values differ, so most settings stored in the wrong member
    // would be noticed below.
    const TesseraDisplayInfo info{7, 3, 220, 1, 2, 1, 4, 0x00C0C0C0u};
    TesseraDisplay* display = TesseraCreateDisplay(&info);
    ASSERT_NE(display, nullptr);
    auto* context = static_cast<tessera::ColorContext*>(TesseraDisplayColorContext(display));
    ASSERT_NE(context, nullptr);
    // The view is a member of the context, not a separate object, so its pointer is good only
    // while the display exists.
    EXPECT_EQ(TesseraDisplayView(display), &context->view);
    EXPECT_EQ(context->value, 7);
    EXPECT_EQ(context->setup.value, 3);
    EXPECT_EQ(context->setup.gamma100, 220);
    EXPECT_EQ(context->setup.renderingIntent, 1);
    EXPECT_EQ(context->view.displayTable, nullptr);
    EXPECT_EQ(context->view.colorMapping, 2);
    EXPECT_EQ(context->view.option1, 1);
    EXPECT_EQ(context->view.option2, 4);
    EXPECT_EQ(context->view.background, 0x00C0C0C0u);
    TesseraDestroyDisplay(display);
    TesseraDestroyDisplay(nullptr);
    EXPECT_EQ(TesseraCreateDisplay(nullptr), nullptr);
    EXPECT_EQ(TesseraDisplayView(nullptr), nullptr);
    EXPECT_EQ(TesseraDisplayColorContext(nullptr), nullptr);
    tessera::memtest::FailAllocationAfter(1);
    EXPECT_EQ(TesseraCreateDisplay(&info), nullptr);
    tessera::memtest::FailAllocationAfter(0);
    EXPECT_EQ(tessera::memtest::LiveBlocks(), liveBefore);
}

}  // namespace
