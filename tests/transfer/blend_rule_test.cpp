// The blend rule in exact values, through a transfer with a source alpha plane on both the
// fast and the plain pixel routines, and through the blend rows.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "transfer/alpha_blend_rows.h"
#include "transfer/blend.h"
#include "transfer/support.h"
#include "transfer/transfer_rect.h"

namespace tessera::testing {
namespace {

struct BlendCase {
    uint8_t opacity;
    uint8_t alpha;
    uint8_t destination;
    uint8_t source;
    uint8_t expected;
};

// 127 x 1 rounds to weight 0 (the destination stays); 255 x 128 to weight 128; a weight of 1
// moves 0 toward 255 by 1; 200 x 200 rounds 156.86 to 157.
constexpr BlendCase kCases[] = {
    {127, 1, 0, 255, 0},      {255, 128, 0, 255, 128},  {255, 1, 0, 255, 1},
    {200, 200, 10, 250, 157}, {255, 255, 30, 220, 220}, {255, 0, 30, 220, 30},
    {128, 255, 255, 0, 127},
};

TEST(BlendRule, WeightAndBlendInExactValues) {
    EXPECT_EQ(ScaleWeight(127, 1), 0);
    EXPECT_EQ(ScaleWeight(255, 128), 128);
    EXPECT_EQ(ScaleWeight(200, 200), 157);
    EXPECT_EQ(BlendChannel(0, 255, 1), 1);
    EXPECT_EQ(BlendChannel(255, 0, 128), 127);
}

TEST(BlendRule, ATransferWithSourceAlphaFollowsIt) {
    for (const bool generic : {false, true}) {
        for (const BlendCase& c : kCases) {
            SCOPED_TRACE(::testing::Message() << "generic " << generic << " opacity "
                                              << int{c.opacity} << " alpha " << int{c.alpha});
            ImagePtr dst = MakeImage(kModeRgb, 3, 2, c.destination);
            ImagePtr src = MakeImage(kModeRgb, 3, 2, c.source);
            AddAlphaValue(src.get(), c.alpha);
            StatePtr state(CreatePaintState());
            SetPaintOpacity(state.get(), c.opacity);
            const bool previous = SetGenericPixelOps(generic);
            TransferRect(state.get(), dst.get(), 0, 0, 3, 2, src.get(), 0, 0, 3, 2,
                         kTransferSourceAlpha);
            SetGenericPixelOps(previous);
            for (int32_t i = 0; i < dst->imageBytes; ++i) {
                if (i % dst->rowBytes >= 9) continue;  // row padding
                ASSERT_EQ(dst->pixels[i], c.expected) << "byte " << i;
            }
        }
    }
}

TEST(BlendRule, TheBlendRowsFollowIt) {
    for (const BlendCase& c : kCases) {
        const uint8_t weight = static_cast<uint8_t>(ScaleWeight(c.opacity, c.alpha));
        uint8_t rgb[3] = {c.destination, c.destination, c.destination};
        const uint8_t grey = c.source;
        AlphaBlendRowGrayToRgb(rgb, &weight, &grey, 1);
        for (uint8_t v : rgb) EXPECT_EQ(v, c.expected);
    }
}

}  // namespace
}  // namespace tessera::testing
