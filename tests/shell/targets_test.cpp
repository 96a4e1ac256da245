// Every filter on partial targets: away from the origin and touching each edge. Nothing
// outside the target may change, no request may leave the image and no guard byte may move.
#include <gtest/gtest.h>

#include "support/scripted_host.h"

namespace tessera::testing {
namespace {

// The rectangle lists top, left, bottom, right, so {5, 4, 14, 19} is rows 5 to 13 and columns 4 to
// 18.
struct TargetCase {
    const char* name;
    HostRect target;
};

constexpr int32_t kWidth = 29;
constexpr int32_t kHeight = 21;

// Right and Bottom end exactly at kWidth and kHeight, so a kernel that reads a neighbour there
// would leave the image. OneRow and OneColumn leave no neighbour inside the target in one
// direction.
const TargetCase kTargets[] = {
    {"Inside", {5, 4, 14, 19}},       {"TopLeft", {0, 0, 9, 11}}, {"Right", {6, 17, 15, kWidth}},
    {"Bottom", {12, 3, kHeight, 20}}, {"OneRow", {7, 2, 8, 25}},  {"OneColumn", {3, 9, 18, 10}},
};

// Half-open: the right column and bottom row are already outside.
bool InsideTarget(const HostRect& t, int32_t x, int32_t y) {
    return x >= t.left && x < t.right && y >= t.top && y < t.bottom;
}

class PartialTargets : public ::testing::TestWithParam<int32_t> {};

TEST_P(PartialTargets, OnlyTheTargetChanges) {
    const int32_t id = GetParam();
    for (int16_t mode : {kHostModeGrey, kHostModeRgb, kHostModeFourChannel}) {
        const int32_t channels = mode == kHostModeGrey ? 1 : mode == kHostModeRgb ? 3 : 4;
        // Shared by all six targets and used as the reference for the untouched pixels.
        const HostImage image = MakeHostImage(kWidth, kHeight, channels, 99);
        for (const TargetCase& c : kTargets) {
            ScriptedHost host(id);
            RunOptions options;
            options.hostMode = mode;
            options.wholeImage = false;
            options.target = c.target;
            // Filters whose dialog needs a choice skip the parameters step.
            options.runParameters = !DialogNeedsAChoice(id);
            const RunRecord run = host.Run(image, options);
            // Stays in force to the end of this pass, so each failure below names its target and
            // mode.
            SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(mode));
            EXPECT_FALSE(run.requestOutsideImage);
            EXPECT_TRUE(run.guardsIntact);
            for (int32_t y = 0; y < kHeight; ++y) {
                for (int32_t x = 0; x < kWidth; ++x) {
                    if (InsideTarget(c.target, x, y)) continue;
                    for (int32_t ch = 0; ch < channels; ++ch) {
                        // Stops at the first changed byte, as a spilled row would otherwise give
                        // hundreds of failures.
                        ASSERT_EQ(run.output.Pixel(x, y)[ch], image.Pixel(x, y)[ch])
                            << "pixel (" << x << ", " << y << ") outside the target changed";
                    }
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, PartialTargets, ::testing::ValuesIn(AllFilterIds()),
                         [](const ::testing::TestParamInfo<int32_t>& param) {
                             // Test names may hold only letters, digits and underscores.
                             return "Filter" + std::to_string(param.param);
                         });

}  // namespace
}  // namespace tessera::testing
