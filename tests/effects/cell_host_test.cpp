// The cell filters end to end through their entry points with the scripted host: every host
// mode, whole and partial targets, bands against one direct run of the engine, repeatable
// random effects, abort, and the inverted colours of four-channel hosts.
#include <gtest/gtest.h>

#include "support/scripted_host.h"
#include "tests/effects/cell_fixtures.h"

namespace tessera::celltest {
namespace {

using testing::HostImage;
using testing::MakeHostImage;
using testing::RunOptions;
using testing::RunRecord;
using testing::ScriptedHost;

// One id for each cell type from 100 to 117. The band test below pairs 240 with type 101, 243 with
// 104 and 250 with 111, so the type is the id less 139.
constexpr int32_t kCellFilters[] = {239, 240, 241, 242, 243, 244, 245, 246, 247,
                                    248, 249, 250, 251, 252, 253, 254, 255, 256};

// Every count other than 1 and 3 falls through to the four-channel mode, so callers have to keep
// to 1, 3 or 4.
int16_t HostModeFor(int32_t channels) {
    return channels == 1   ? int16_t{kHostModeGrey}
           : channels == 3 ? int16_t{kHostModeRgb}
                           : int16_t{kHostModeFourChannel};
}

// Sets the host mode from the image, overriding whatever the caller put in the options, so the two
// cannot disagree. Each run gets a new host, so nothing held in the host object carries over when
// two runs are compared.
RunRecord RunFilter(int32_t id, const HostImage& image, RunOptions options = {}) {
    options.hostMode = HostModeFor(image.channels);
    ScriptedHost host(id);
    return host.Run(image, options);
}

// The target is half open: its bottom row and right column already count as outside. Both images
// must have the same size and channel count, because only those of a are read.
bool SameOutsideTarget(const HostImage& a, const HostImage& b, const HostRect& t) {
    for (int32_t y = 0; y < a.height; ++y) {
        for (int32_t x = 0; x < a.width; ++x) {
            if (y >= t.top && y < t.bottom && x >= t.left && x < t.right) continue;
            if (std::memcmp(a.Pixel(x, y), b.Pixel(x, y), static_cast<size_t>(a.channels)) != 0) {
                return false;
            }
        }
    }
    return true;
}

class CellFilter : public ::testing::TestWithParam<int32_t> {};

TEST_P(CellFilter, RunsOnEveryHostModeWholeAndPartial) {
    const int32_t id = GetParam();
    for (int32_t channels : {1, 3, 4}) {
        const HostImage image = MakeHostImage(48, 36, channels, 77);
        const RunRecord whole = RunFilter(id, image);
        ASSERT_TRUE(whole.Succeeded())
            << id << " on " << channels << " channels: start " << whole.startResult << ", continue "
            << whole.ContinueFailure();
        EXPECT_TRUE(whole.guardsIntact);
        // Filter 253 is exempt from having to change the picture, but not from the other checks in
        // this test.
        if (id != 253) {
            EXPECT_NE(whole.output.PackedPixels(), image.PackedPixels()) << id << " " << channels;
        }
        // Run twice, the same picture.
        EXPECT_EQ(RunFilter(id, image).output.PackedPixels(), whole.output.PackedPixels()) << id;

        RunOptions partial;
        partial.wholeImage = false;
        // The order is top, left, bottom, right: rows 5 to 28 and columns 7 to 39 of the 48 x 36
        // image, which leaves untouched pixels on all four sides to compare.
        partial.target = HostRect{5, 7, 29, 40};
        const RunRecord part = RunFilter(id, image, partial);
        ASSERT_TRUE(part.Succeeded()) << id << " partial on " << channels;
        EXPECT_FALSE(part.requestOutsideImage);
        EXPECT_TRUE(SameOutsideTarget(part.output, image, partial.target)) << id;
    }
}

TEST_P(CellFilter, AbortStopsTheRun) {
    const int32_t id = GetParam();
    RunOptions options;
    // The first abort test already says stop, so filters that ask only a few times are caught as
    // well.
    options.abortAtCall = 1;
    const RunRecord run = RunFilter(id, MakeHostImage(40, 30, 3, 5), options);
    EXPECT_NE(run.ContinueFailure(), 0) << id;
    EXPECT_TRUE(run.guardsIntact) << id;
}

TEST_P(CellFilter, RunsWithoutProgressOrAbortProcedures) {
    RunOptions options;
    // Without these two the filter has to check for a procedure before calling it.
    options.withProgress = false;
    options.withAbort = false;
    const RunRecord run = RunFilter(GetParam(), MakeHostImage(20, 18, 3, 6), options);
    EXPECT_TRUE(run.Succeeded()) << GetParam();
}

TEST_P(CellFilter, OneRowAndOneColumnImages) {
    // A side of 1 halves to 0 in integers, so a centre or radius derived from it becomes zero;
    // these sizes reach that case in either direction and in both together.
    for (const auto& [w, h] : {std::pair{1, 1}, std::pair{1, 13}, std::pair{13, 1}}) {
        const RunRecord run = RunFilter(GetParam(), MakeHostImage(w, h, 3, 8));
        EXPECT_TRUE(run.Succeeded()) << GetParam() << " " << w << "x" << h;
    }
}

INSTANTIATE_TEST_SUITE_P(Host, CellFilter, ::testing::ValuesIn(kCellFilters),
                         [](const ::testing::TestParamInfo<int32_t>& param) {
                             // Test names may hold only letters, digits and underscores, so the id
                             // is given a plain prefix, as in Filter239.
                             return "Filter" + std::to_string(param.param);
                         });

// The host's bands of a large target against one direct run of the same engine on the target.
TEST(CellFilterBands, BandedHostRunsEqualOneDirectRun) {
    struct Case {
        int32_t id;
        CellParams params;  // the block's defaults in the engine's order
    };
    // RunFilter hands over no parameters, so the host side runs on the filter's defaults. These
    // three sets have to repeat those defaults, and a changed default must be changed here too.
    CellParams jitter;
    jitter.type = 101;
    jitter.p3 = 50;
    jitter.p4 = 10;
    jitter.p5 = 10;
    CellParams twirl;
    twirl.type = 104;
    twirl.p3 = 50;
    twirl.p4 = 90;
    twirl.p5 = 50;
    CellParams wave;
    wave.type = 111;
    wave.p3 = 90;
    wave.p4 = 20;
    wave.p5 = 20;
    for (const Case& c : {Case{240, jitter}, Case{243, twirl}, Case{250, wave}}) {
        const HostImage image = MakeHostImage(200, 150, 3, 9);
        RunOptions options;
        options.wholeImage = false;
        options.target = HostRect{3, 4, 147, 190};
        const RunRecord run = RunFilter(c.id, image, options);
        ASSERT_TRUE(run.Succeeded()) << c.id;
        // Guards the test itself: with a single band the comparison below would say nothing about
        // the joins between bands.
        EXPECT_GT(run.resultRects.size(), 1u) << c.id << " runs in more than one band";

        // The target's own size: 190 - 4 = 186 columns and 147 - 3 = 144 rows.
        const int32_t w = 186;
        const int32_t h = 144;
        GuardedImage target(w, h, 3);
        // Cuts the target out so that its corner becomes (0, 0). The effect's centre is then that
        // of the target, (93, 72), and not that of the 200 x 150 image.
        for (int32_t y = 0; y < h; ++y) std::memcpy(target.Row(y), image.Pixel(4, 3 + y), w * 3);
        CellParams p = c.params;
        // The host run used the default foreground, so the direct run has to take the same one.
        std::memcpy(p.foreground, RunOptions{}.foreground, 4);
        InstancePtr e = MakeCell(p, 3, w, h);
        ASSERT_NE(e, nullptr);
        const GuardedImage direct = RunWhole(e.get(), target);
        for (int32_t y = 0; y < h; ++y) {
            // Row y of the direct result is image row 3 + y from column 4 on. The match is exact,
            // byte for byte.
            ASSERT_EQ(std::memcmp(run.output.Pixel(4, 3 + y), direct.Row(y), w * 3), 0)
                << c.id << " row " << y;
        }
    }
}

TEST(CellFilterColours, FourChannelHostsGetTheInvertedBlack) {
    // The vignette's default fill is black: 0 on three channels, 255 on inverted four.
    for (int32_t channels : {3, 4}) {
        const RunRecord run = RunFilter(241, MakeHostImage(30, 20, channels, 10));
        ASSERT_TRUE(run.Succeeded());
        for (int32_t c = 0; c < channels; ++c) {
            // The corner lies farthest from the centre, where the fill shows undiluted.
            // Four-channel hosts store colours inverted, so the same black reads 255 there.
            EXPECT_EQ(run.output.Pixel(0, 0)[c], channels == 4 ? 255 : 0) << c;
        }
    }
}

}  // namespace
}  // namespace tessera::celltest
