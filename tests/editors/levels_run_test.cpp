// Filters 257 and 258 through the host protocol: the counting pass, then the mapping pass,
// compared with a plain model of the levels written out here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <tuple>
#include <vector>

#include "editors/levels/levels_params.h"
#include "effects/effects_api.h"
#include "platform/memory.h"
#include "support/scripted_host.h"

namespace tessera::testing {
namespace {

// The initializer is positional, so the arguments must keep the field order of LevelsParams;
// inserting or reordering a field there silently shifts these values.
LevelsParams Levels(int32_t id, int32_t channel, int32_t black, int32_t mid, int32_t white,
                    int32_t option) {
    return {id, 6, channel, 1, black, mid, white, 0, 128, 255, option, 0};
}

// Takes 64 bits so that results below 0 or above 255 saturate; narrowing them directly would wrap.
uint8_t Clamp(int64_t v) {
    return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255));
}

// The colour of a pixel as blue, green, red.
void ColourOf(const uint8_t* p, int32_t channels, uint8_t* bgr) {
    if (channels == 4) {
        Row4To3Channels(nullptr, bgr, p, 1, 1);
    } else if (channels == 3) {
        std::memcpy(bgr, p, 3);
    } else {
        // Repeating the grey value makes its luma the value itself, since the weights 30, 59 and
        // 11 add up to 100.
        bgr[0] = bgr[1] = bgr[2] = p[0];
    }
}

// Works in the same order as the filter: count the target, build one table per colour, then map
// the target through the tables.
HostImage ModelLevels(const HostImage& in, const HostRect& t, const LevelsParams& p) {
    const int32_t n = in.channels;
    // The tables run red, green, blue, luma while pixel bytes run blue, green, red, hence the
    // crossed indices below.
    uint64_t counts[4][256] = {};
    for (int32_t y = t.top; y < t.bottom; ++y) {
        for (int32_t x = t.left; x < t.right; ++x) {
            uint8_t c[3];
            ColourOf(in.Pixel(x, y), n, c);
            const int32_t luma = (30 * c[2] + 59 * c[1] + 11 * c[0]) / 100;
            ++counts[3][luma];
            if (n != 1) {
                ++counts[0][c[2]];
                ++counts[1][c[1]];
                ++counts[2][c[0]];
            }
        }
    }
    int32_t selected = 3;
    // Channels 1 to 3 pick the red, green or blue counts; other values, and one-channel images,
    // use luma.
    if (p.filterId == 257 && n > 1 && p.channel >= 1 && p.channel <= 3) selected = p.channel - 1;
    uint8_t maps[3][256];
    for (int32_t j = 0; j < 256; ++j) {
        int64_t v = j;
        if (p.filterId == 258) {
            // Threshold: values below mid become black, the rest become white, or keep their value
            // when option is 0.
            v = j < p.mid ? p.black : (p.option != 0 ? p.white : j);
        } else if (p.option == 0) {
            // Two straight segments meet at mid, which maps to 127. With black 30, mid 90, white
            // 200: 60 gives 30 * 127 / 60 = 63, 145 gives 55 * 128 / 110 + 127 = 191, and 0 gives
            // -63, clamped to 0. The tests on white and black keep both divisors above zero.
            if (j > p.mid) {
                v = p.white <= p.mid ? 255 : (j - p.mid) * 128 / (p.white - p.mid) + 127;
            } else if (p.mid > p.black) {
                v = (j - p.black) * 127 / (p.mid - p.black);
            } else {
                v = j < p.mid ? 0 : 127;
            }
        }
        for (auto& map : maps) map[j] = Clamp(v);
    }
    // Equalizing replaces the identity tables left by the loop above. Each output follows the
    // share of target pixels at or below its level: with black 10 and white 240, a level reached
    // by half the pixels gives 10 + 230 / 2 = 125. The total is a divisor, so the target must not
    // be empty.
    if (p.filterId == 257 && p.option != 0) {
        const int64_t total = int64_t{t.bottom - t.top} * (t.right - t.left);
        uint8_t equalized[256];
        uint64_t running = 0;
        for (int32_t k = 0; k < 256; ++k) {
            running += counts[selected][k];
            equalized[k] = Clamp(p.black + (int64_t{p.white} - p.black) *
                                               static_cast<int64_t>(running) / total);
        }
        for (int32_t m = 0; m < 3; ++m) {
            // Choosing one colour leaves the other two with identity tables; a one-channel image
            // is mapped whatever the channel.
            const bool mapped = n == 1 || p.channel < 1 || p.channel > 3 || p.channel - 1 == m;
            for (int32_t j = 0; j < 256; ++j) {
                maps[m][j] = mapped ? equalized[j] : static_cast<uint8_t>(j);
            }
        }
    }
    // Starting from a copy keeps the pixels outside the target as they were.
    HostImage out = in;
    for (int32_t y = t.top; y < t.bottom; ++y) {
        for (int32_t x = t.left; x < t.right; ++x) {
            const uint8_t* s = in.Pixel(x, y);
            uint8_t* d = out.Pixel(x, y);
            if (n == 3 && p.filterId == 258) {
                // Three-channel threshold decides by luma and writes one grey to all three bytes.
                // Pixels at or above mid with option 0 are skipped, because the table would turn
                // their colour into grey.
                const int32_t luma = (30 * s[2] + 59 * s[1] + 11 * s[0]) / 100;
                if (!(p.option == 0 && luma >= p.mid)) d[0] = d[1] = d[2] = maps[0][luma];
            } else if (n == 3 || n == 4) {
                uint8_t c[3];
                ColourOf(s, n, c);
                // Tables are stored red first, so blue reads table 2 and red table 0. Four-channel
                // threshold also comes this way, judging each colour separately.
                const uint8_t m[3] = {maps[2][c[0]], maps[1][c[1]], maps[0][c[2]]};
                if (n == 3) {
                    std::memcpy(d, m, 3);
                } else {
                    Row3To4Channels(nullptr, d, m, 1, 1);
                }
            } else {
                d[0] = maps[0][s[0]];
            }
        }
    }
    return out;
}

struct LevelsRunCase {
    int32_t filterId;
    int32_t channels;
    int32_t channel, black, mid, white, option;
};

class LevelsRun : public ::testing::TestWithParam<LevelsRunCase> {};

// The rectangle lists top, left, bottom, right, so a 23 by 17 image ends at 17, 23. The last check
// stops a run that changes nothing from passing.
TEST_P(LevelsRun, WholeImageMatchesTheModel) {
    const LevelsRunCase& c = GetParam();
    const HostImage image = MakeHostImage(23, 17, c.channels, 5);
    const LevelsParams p = Levels(c.filterId, c.channel, c.black, c.mid, c.white, c.option);
    ScriptedHost host(c.filterId);
    host.KeepBlock(&p, sizeof p);
    RunOptions options;
    options.hostMode = static_cast<int16_t>(c.channels);
    const RunRecord run = host.Run(image, options);
    ASSERT_TRUE(run.Succeeded()) << run.startResult << " " << run.ContinueFailure();
    const HostImage expected =
        ModelLevels(image, HostRect{0, 0, 17, 23}, *host.Block<LevelsParams>());
    EXPECT_EQ(run.output.PackedPixels(), expected.PackedPixels());
    EXPECT_NE(run.output.PackedPixels(), image.PackedPixels());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelsRun,
    ::testing::Values(
        LevelsRunCase{257, 3, 0, 0, 128, 255, 1}, LevelsRunCase{257, 3, 2, 10, 128, 240, 1},
        LevelsRunCase{257, 3, 0, 30, 90, 200, 0}, LevelsRunCase{257, 1, 0, 0, 128, 255, 1},
        LevelsRunCase{257, 1, 0, 40, 100, 180, 0}, LevelsRunCase{257, 1, 2, 0, 128, 255, 1},
        LevelsRunCase{257, 4, 3, 0, 128, 255, 1}, LevelsRunCase{257, 4, 0, 20, 60, 220, 0},
        LevelsRunCase{258, 3, 0, 0, 128, 255, 0}, LevelsRunCase{258, 3, 0, 25, 100, 230, 1},
        LevelsRunCase{258, 1, 0, 0, 128, 255, 1}, LevelsRunCase{258, 4, 0, 0, 90, 255, 0}));

// Equalizing depends on the counts, so counting pixels outside the target would change the result;
// comparing whole images also catches writes outside it.
TEST(LevelsRunTarget, OnlyTheTargetIsCountedAndMapped) {
    const HostImage image = MakeHostImage(31, 21, 3, 9);
    const HostRect target{3, 5, 19, 26};
    const LevelsParams p = Levels(257, 0, 0, 128, 255, 1);
    ScriptedHost host(257);
    host.KeepBlock(&p, sizeof p);
    RunOptions options;
    options.wholeImage = false;
    options.target = target;
    const RunRecord run = host.Run(image, options);
    ASSERT_TRUE(run.Succeeded());
    EXPECT_EQ(run.output.PackedPixels(), ModelLevels(image, target, p).PackedPixels());
}

// The red counts are occupied only at 90 and 200, so those are the expected ends, and 145 is
// halfway between them.
TEST(LevelsRunTarget, AutomaticLevelsAreRecordedInTheBlock) {
    HostImage image = MakeFlatImage(12, 9, 3, 90);
    image.Pixel(4, 4)[2] = 200;  // one red pixel; channel 1 selects the red table
    const LevelsParams p = Levels(257, 1, 0, 128, 255, 0);
    ScriptedHost host(257);
    host.KeepBlock(&p, sizeof p);
    ASSERT_TRUE(host.Run(image).Succeeded());
    const LevelsParams* kept = host.Block<LevelsParams>();
    EXPECT_EQ(kept->autoBlack, 90);
    EXPECT_EQ(kept->autoWhite, 200);
    EXPECT_EQ(kept->autoMid, 145);
    EXPECT_EQ(kept->black, 0);  // the levels themselves are the user's
}

// Each row holds 22000 * 3 = 66000 bytes of pixels.
TEST(LevelsRunTarget, RowsLongerThanABandAreStillCounted) {
    const HostImage image = MakeHostImage(22000, 3, 3, 4, 0);
    const LevelsParams p = Levels(258, 0, 0, 128, 255, 1);
    ScriptedHost host(258);
    host.KeepBlock(&p, sizeof p);
    const RunRecord run = host.Run(image);
    ASSERT_TRUE(run.Succeeded());
    EXPECT_EQ(run.output.PackedPixels(),
              ModelLevels(image, HostRect{0, 0, 3, 22000}, p).PackedPixels());
}

TEST(LevelsRunTarget, CountingProgressEndsBeforeTheMappingBegins) {
    const HostImage image = MakeHostImage(16, 8, 3, 3);
    ScriptedHost host(257);
    const RunRecord run = host.Run(image);
    ASSERT_TRUE(run.Succeeded());
    using P = std::pair<int32_t, int32_t>;
    // Eight rows give percentages of k * 100 / 8, cut to whole numbers: row 1 gives 12, row 3
    // gives 37.
    const std::vector<P> counting = {{-1, 1},   {12, 100}, {25, 100}, {37, 100},  {50, 100},
                                     {62, 100}, {75, 100}, {87, 100}, {100, 100}, {-3, 1}};
    // Must stop the test on a short list, since the range below reads ten entries.
    ASSERT_GE(run.progress.size(), counting.size());
    EXPECT_EQ(std::vector<P>(run.progress.begin(), run.progress.begin() + 10), counting);
}

TEST(LevelsRunFaults, AbortInEitherPassEndsTheRunWithoutLeaks) {
    const HostImage image = MakeHostImage(16, 40, 3, 3);
    for (int32_t abortAt : {1, 2, 5, 20, 45}) {
        // Taken before the inner scope, whose end frees the host and the record, so only blocks
        // left behind by the run change the count.
        const int64_t live = memtest::LiveBlocks();
        {
            ScriptedHost host(257);
            RunOptions options;
            options.abortAtCall = abortAt;
            const RunRecord run = host.Run(image, options);
            EXPECT_FALSE(run.Succeeded()) << abortAt;
            EXPECT_TRUE(run.guardsIntact) << abortAt;
        }
        EXPECT_EQ(memtest::LiveBlocks(), live) << abortAt;
    }
}

TEST(LevelsRunFaults, EveryFailedAllocationFailsCleanly) {
    const HostImage image = MakeHostImage(13, 9, 4, 8);
    RunOptions options;
    options.hostMode = kHostModeFourChannel;
    int64_t allocations = 0;
    HostImage good;
    {
        ScriptedHost host(257);
        // Counting starts after the host is built, as does the failure countdown below, so the
        // numbers 1 to allocations cover the run's own requests.
        const int64_t before = memtest::AllocationCount();
        const RunRecord run = host.Run(image, options);
        allocations = memtest::AllocationCount() - before;
        ASSERT_TRUE(run.Succeeded());
        good = run.output;
    }
    for (int64_t failAt = 1; failAt <= allocations; ++failAt) {
        const int64_t live = memtest::LiveBlocks();
        {
            ScriptedHost host(257);
            memtest::FailAllocationAfter(failAt);
            const RunRecord run = host.Run(image, options);
            // Disarmed before the checks, so that their own allocations are not made to fail.
            memtest::FailAllocationAfter(0);
            EXPECT_TRUE(run.guardsIntact) << failAt;
            // A run may survive a failed allocation, but then its output must equal that of the
            // undisturbed run.
            if (run.Succeeded()) {
                EXPECT_EQ(run.output.PackedPixels(), good.PackedPixels()) << failAt;
            }
        }
        EXPECT_EQ(memtest::LiveBlocks(), live) << failAt;
    }
}

}  // namespace
}  // namespace tessera::testing
