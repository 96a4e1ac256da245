// The levels engine on hand-made records: counting, choosing the histogram, the three maps and
// the mapping of rows.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "editors/editors_api.h"
#include "editors/levels/levels_params.h"
#include "effects/effects_api.h"
#include "filters/filter_instance_record.h"
#include "platform/memory.h"

namespace tessera {
namespace {

// A record, block and instance over a packed pixel buffer, freed at the end.
struct LevelsFixture {
    HostFilterRecord record{};
    FilterInstance* instance = nullptr;
    std::vector<uint8_t> pixels;

    LevelsFixture(int32_t filterId, int32_t width, int32_t height, int32_t channels) {
        // The block lives in a host handle, as the engine expects to find it, and is filled by
        // copying a local one into the handle's data.
        record.paramHandle = TesseraNewHandle(sizeof(LevelsParams));
        // The last but one value is option: filter 257 starts with 1, which equalizes, and filter
        // 258 with 0. Tests of the three-handle stretch must therefore clear it.
        LevelsParams p{filterId, 6, 0, 1, 0, 128, 255, 0, 128, 255, filterId == 257 ? 1 : 0, 0};
        std::memcpy(record.paramHandle->data, &p, sizeof p);
        record.channelCount = static_cast<int16_t>(channels);
        // The rectangle is given as top, left, bottom, right, so the height comes before the
        // width.
        record.targetRect =
            HostRect{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)};
        record.sourceRect = record.targetRect;
        record.sourceFirstChannel = 0;
        record.sourceLastChannel = static_cast<int16_t>(channels - 1);
        pixels.assign(static_cast<size_t>(width) * height * channels, 0);
        // The record keeps a bare pointer into the vector, so tests overwrite the pixels in place;
        // a resize could leave the pointer dangling.
        record.sourcePixels = pixels.data();
        record.sourceStride = width * channels;
        instance = AllocRecord<FilterInstance>();
        instance->histogramTables = static_cast<uint32_t*>(AllocMemory(sizeof(HistogramTables)));
    }
    ~LevelsFixture() {
        // The tables are reached through the instance and so must be freed before it. A test that
        // clears the pointer has to put it back, or the tables would leak.
        FreeMemory(instance->histogramTables);
        FreeMemory(instance);
        TesseraDisposeHandle(record.paramHandle);
    }
    LevelsParams& block() { return *static_cast<LevelsParams*>(record.paramHandle->data); }
    // Tables 0 to 2 count red, green and blue, table 3 counts luminance, and table 4 holds the
    // scaled bars that SelectHistogram makes.
    const uint32_t* table(int32_t k) const { return instance->histogramTables + 256 * k; }
    // Folds status and result into one number: 1 when the last band was counted, 0 when more bands
    // follow, -1 when counting failed.
    int32_t Count() {
        int32_t done = 0;
        return AccumulateHistogramBand(&record, instance, &done) == 0 ? done : -1;
    }
};

TEST(LevelsCounts, ThreeBytePixelsCountEachByteAndTheLuminance) {
    LevelsFixture f(257, 2, 1, 3);
    const uint8_t px[6] = {10, 20, 30, 200, 100, 0};  // blue, green, red
    std::memcpy(f.pixels.data(), px, 6);
    EXPECT_EQ(f.Count(), 1);
    // The band covers the whole target, so counting is finished and the pass moves on.
    EXPECT_EQ(f.instance->levelsPass, 1);
    // Pixels are stored blue first but tables start with red, so byte 2 of each pixel goes to
    // table 0 and byte 0 to table 2.
    EXPECT_EQ(f.table(0)[30], 1u);  // red
    EXPECT_EQ(f.table(0)[0], 1u);
    EXPECT_EQ(f.table(1)[20], 1u);
    EXPECT_EQ(f.table(1)[100], 1u);
    EXPECT_EQ(f.table(2)[10], 1u);
    EXPECT_EQ(f.table(2)[200], 1u);
    // (30 x 30 + 59 x 20 + 11 x 10) / 100 = 21; (0 + 5900 + 2200) / 100 = 81.
    EXPECT_EQ(f.table(3)[21], 1u);
    EXPECT_EQ(f.table(3)[81], 1u);
}

TEST(LevelsCounts, OneBytePixelsCountOnlyTheLuminanceTable) {
    LevelsFixture f(258, 3, 2, 1);
    const uint8_t px[6] = {5, 5, 7, 9, 5, 255};
    std::memcpy(f.pixels.data(), px, 6);
    EXPECT_EQ(f.Count(), 1);
    EXPECT_EQ(f.table(3)[5], 3u);
    EXPECT_EQ(f.table(3)[255], 1u);
    for (int32_t k = 0; k < 3; ++k) {
        for (int32_t i = 0; i < 256; ++i) EXPECT_EQ(f.table(k)[i], 0u) << k << " " << i;
    }
}

TEST(LevelsCounts, TwoBytePixelsCountTheirFirstByteEverywhere) {
    LevelsFixture f(257, 2, 1, 2);
    const uint8_t px[4] = {40, 99, 41, 99};
    std::memcpy(f.pixels.data(), px, 4);
    EXPECT_EQ(f.Count(), 1);
    // The luminance weights 30, 59 and 11 add up to 100, so three equal channels of 40 give
    // luminance 40 and table 3 agrees with the others.
    for (int32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(f.table(k)[40], 1u) << k;
        EXPECT_EQ(f.table(k)[41], 1u) << k;
        EXPECT_EQ(f.table(k)[99], 0u) << k;
    }
}

TEST(LevelsCounts, FourBytePixelsAreCountedAsTheirColour) {
    LevelsFixture f(257, 1, 1, 4);
    uint8_t four[4];
    const uint8_t bgr[3] = {40, 80, 160};
    Row3To4Channels(nullptr, four, bgr, 1, 1);
    std::memcpy(f.pixels.data(), four, 4);
    uint8_t back[3];
    // The expected levels come from converting the stored pixel back, so the test does not depend
    // on the conversion returning exactly 40, 80 and 160.
    Row4To3Channels(nullptr, back, four, 1, 1);
    EXPECT_EQ(f.Count(), 1);
    EXPECT_EQ(f.table(0)[back[2]], 1u);
    EXPECT_EQ(f.table(1)[back[1]], 1u);
    EXPECT_EQ(f.table(2)[back[0]], 1u);
    EXPECT_EQ(f.table(3)[LevelsLuminance(back)], 1u);
}

TEST(LevelsCounts, AnEarlierBandIsNotTheLast) {
    LevelsFixture f(257, 2, 4, 1);
    // The band holds the upper two of four rows: its four zero pixels are counted, but neither
    // done nor levelsPass may report the end.
    f.record.sourceRect = HostRect{0, 0, 2, 2};
    EXPECT_EQ(f.Count(), 0);
    EXPECT_EQ(f.instance->levelsPass, 0);
    EXPECT_EQ(f.table(3)[0], 4u);
}

TEST(LevelsCounts, MissingTablesAreAMemoryFailure) {
    LevelsFixture f(257, 2, 1, 1);
    uint32_t* tables = f.instance->histogramTables;
    f.instance->histogramTables = nullptr;
    // A start value of 7 proves that the failing call itself writes 0.
    int32_t done = 7;
    EXPECT_EQ(AccumulateHistogramBand(&f.record, f.instance, &done), kLevelsMemoryFailed);
    EXPECT_EQ(done, 0);
    // The fixture's destructor frees the tables through this pointer.
    f.instance->histogramTables = tables;
}

TEST(LevelsCounts, FourByteRowBufferFailureIsReported) {
    LevelsFixture f(257, 3, 1, 4);
    // The fixture is already built here, so the forced failure hits the row buffer that four-byte
    // pixels need. An equal number of live blocks afterwards shows that nothing leaked.
    const int64_t live = memtest::LiveBlocks();
    memtest::FailAllocationAfter(1);
    int32_t done = 0;
    EXPECT_EQ(AccumulateHistogramBand(&f.record, f.instance, &done), kLevelsMemoryFailed);
    memtest::FailAllocationAfter(0);
    EXPECT_EQ(memtest::LiveBlocks(), live);
}

// The callbacks have no argument for a test's own data, so they share these globals. Each test
// sets what it relies on first and leaves the abort answer at 0 for the next.
int32_t g_abortAnswer = 0;
int32_t g_abortCalls = 0;
std::vector<std::pair<int32_t, int32_t>> g_progress;
int32_t AnswerAbort() {
    ++g_abortCalls;
    return g_abortAnswer;
}
void RecordProgress(int32_t done, int32_t total) {
    g_progress.emplace_back(done, total);
}

TEST(LevelsCounts, ProgressFollowsTheFilterRowsAndAbortStops) {
    LevelsFixture f(257, 1, 4, 1);
    f.record.progressReport = RecordProgress;
    f.record.abortCheck = AnswerAbort;
    // Percentages refer to the eight target rows, not to the four in the band: row 1 gives 100 / 8
    // = 12 and row 4 gives 50.
    f.record.targetRect = HostRect{0, 0, 8, 1};  // the band is the first half of the target
    f.instance->lastPercent = 0;
    g_progress.clear();
    g_abortAnswer = 0x100;  // only the low byte counts
    EXPECT_EQ(f.Count(), 0);
    EXPECT_EQ(g_progress, (std::vector<std::pair<int32_t, int32_t>>{
                              {12, 100}, {25, 100}, {37, 100}, {50, 100}}));
    g_abortAnswer = 1;
    g_abortCalls = 0;
    f.instance->lastPercent = 0;
    int32_t done = 0;
    EXPECT_EQ(AccumulateHistogramBand(&f.record, f.instance, &done), 1);
    // One call means that counting stopped at the first yes instead of going through the remaining
    // rows.
    EXPECT_EQ(g_abortCalls, 1);
    g_abortAnswer = 0;
}

TEST(LevelsSelect, OneGreyLevelGivesOneFullBar) {
    LevelsFixture f(257, 4, 3, 1);
    std::memset(f.pixels.data(), 77, f.pixels.size());
    f.Count();
    SelectHistogram(&f.record, f.instance);
    EXPECT_EQ(f.block().autoBlack, 77);
    EXPECT_EQ(f.block().autoMid, 77);
    EXPECT_EQ(f.block().autoWhite, 77);
    EXPECT_EQ(f.instance->currentHistogram, f.table(3));
    // Bars are scaled so that the highest count becomes 1023; with a single level in use, that
    // level is the highest.
    for (int32_t i = 0; i < 256; ++i) EXPECT_EQ(f.table(4)[i], i == 77 ? 1023u : 0u) << i;
}

TEST(LevelsSelect, SmallCountsAreRaisedToTenAndChannelChoosesTheTable) {
    LevelsFixture f(257, 1000, 1, 3);
    for (int32_t x = 0; x < 1000; ++x) {
        uint8_t* p = f.pixels.data() + 3 * x;
        p[2] = x == 0 ? 3 : (x < 6 ? 250 : 100);  // red: one 3, five 250, the rest 100
        p[1] = 9;
        p[0] = 9;
    }
    // Channel numbers are one above the table numbers, because 0 stands for all channels together:
    // channel 1 reads table 0, red.
    f.block().channel = 1;
    f.Count();
    SelectHistogram(&f.record, f.instance);
    EXPECT_EQ(f.instance->currentHistogram, f.table(0));
    EXPECT_EQ(f.block().autoBlack, 3);
    EXPECT_EQ(f.block().autoWhite, 250);
    // The middle lies halfway between the outermost levels in use: (3 + 250) / 2 = 126, rounded
    // down.
    EXPECT_EQ(f.block().autoMid, 126);
    // Level 100 has 994 of the 1000 pixels, so it is the count the other bars are measured
    // against.
    EXPECT_EQ(f.table(4)[100], 1023u);
    EXPECT_EQ(f.table(4)[3], 10u);    // 1 x 1023 / 994 = 1, raised
    EXPECT_EQ(f.table(4)[250], 10u);  // 5 x 1023 / 994 = 5, raised
    // Raising is for levels that occur; one with no pixels keeps a bar of 0.
    EXPECT_EQ(f.table(4)[4], 0u);
}

TEST(LevelsSelect, Filter258AndGreyImagesUseTheLuminanceAndRecordNothing) {
    LevelsFixture f(258, 2, 1, 3);
    f.block().channel = 2;
    // The pixels are black, so recording the automatic levels would replace this 5 with 0.
    f.block().autoBlack = 5;
    f.Count();
    SelectHistogram(&f.record, f.instance);
    EXPECT_EQ(f.instance->currentHistogram, f.table(3));
    EXPECT_EQ(f.block().autoBlack, 5);

    // Filter 257 normally follows the channel choice, but one-byte pixels fill just the luminance
    // table, so that is the one to show.
    LevelsFixture g(257, 2, 1, 1);
    g.block().channel = 2;
    g.Count();
    SelectHistogram(&g.record, g.instance);
    EXPECT_EQ(g.instance->currentHistogram, g.table(3));
}

TEST(LevelsSelect, AnEmptyHistogramKeepsShowableLevels) {
    // With no pixels there is no highest count to divide by and no outermost level to find, so the
    // bars must be 0 and the levels stay at 0, 128 and 255.
    LevelsFixture f(257, 0, 0, 3);
    f.record.progressReport = RecordProgress;
    g_progress.clear();
    f.Count();
    SelectHistogram(&f.record, f.instance);
    EXPECT_EQ(f.block().autoBlack, 0);
    EXPECT_EQ(f.block().autoMid, 128);
    EXPECT_EQ(f.block().autoWhite, 255);
    for (int32_t i = 0; i < 256; ++i) EXPECT_EQ(f.table(4)[i], 0u);
    ASSERT_FALSE(g_progress.empty());
    EXPECT_EQ(g_progress.back(), (std::pair<int32_t, int32_t>{-3, 1}));
}

struct StretchCase {
    int32_t black, mid, white, level, expected;
};

TEST(LevelsMaps, ThreeHandleStretchBreakpoints) {
    // Below mid a level becomes (level - black) x 127 / (mid - black), and above it 127 + (level -
    // mid) x 128 / (white - mid). For 50/100/200, level 75 gives 25 x 127 / 50 = 63 and level 150
    // gives 127 + 50 x 128 / 100 = 191. Where black is not below mid or white not above it, the
    // map jumps at mid: 0 below, 127 at it, 255 above, with no division by zero.
    const StretchCase cases[] = {
        {0, 128, 255, 0, 0},      {0, 128, 255, 128, 127},   {0, 128, 255, 255, 255},
        {0, 128, 255, 64, 63},    {0, 128, 255, 200, 199},   {50, 100, 200, 50, 0},
        {50, 100, 200, 20, 0},    {50, 100, 200, 75, 63},    {50, 100, 200, 100, 127},
        {50, 100, 200, 150, 191}, {50, 100, 200, 200, 255},  {50, 100, 200, 230, 255},
        {100, 100, 200, 99, 0},   {100, 100, 200, 100, 127}, {150, 100, 90, 101, 255},
        {150, 100, 90, 100, 127}, {150, 100, 90, 99, 0},
    };
    for (const StretchCase& c : cases) {
        LevelsFixture f(257, 1, 1, 3);
        f.block().option = 0;
        f.block().black = c.black;
        f.block().mid = c.mid;
        f.block().white = c.white;
        BuildLevelsMaps(&f.record, f.instance);
        // Channel 0 means all channels, so the three maps must be alike.
        for (int32_t m = 0; m < 3; ++m) {
            EXPECT_EQ(f.instance->workTable[256 * m + c.level], c.expected)
                << c.black << "/" << c.mid << "/" << c.white << " at " << c.level;
        }
    }
}

TEST(LevelsMaps, EqualizeSpreadsTheRunningCount) {
    LevelsFixture f(257, 4, 1, 1);
    const uint8_t px[4] = {10, 10, 20, 30};
    std::memcpy(f.pixels.data(), px, 4);
    f.block().black = 0;
    f.block().white = 255;
    // The order matters: the map is built from the running count of the histogram that
    // SelectHistogram chose, which Count has to fill first.
    f.Count();
    SelectHistogram(&f.record, f.instance);
    BuildLevelsMaps(&f.record, f.instance);
    const uint8_t* map = f.instance->workTable;
    // Levels below the first one in use have a running count of 0 and stay at black.
    EXPECT_EQ(map[0], 0);
    EXPECT_EQ(map[9], 0);
    EXPECT_EQ(map[10], 127);  // 255 x 2 / 4
    // Level 19 has no pixels of its own, so the running count, and with it the map, stays flat
    // until 20.
    EXPECT_EQ(map[19], 127);
    EXPECT_EQ(map[20], 191);  // 255 x 3 / 4
    EXPECT_EQ(map[30], 255);
    EXPECT_EQ(map[255], 255);
    EXPECT_EQ(std::memcmp(map, map + 256, 256), 0);
    EXPECT_EQ(std::memcmp(map, map + 512, 256), 0);
}

TEST(LevelsMaps, EqualizeOfOneChannelLeavesTheOtherMapsAlone) {
    LevelsFixture f(257, 2, 1, 3);
    const uint8_t px[6] = {0, 0, 0, 0, 255, 0};  // green 0 and 255
    std::memcpy(f.pixels.data(), px, 6);
    f.block().channel = 2;
    // The map starts at black and moves toward white by the running share, so with white below
    // black it falls: after one of two pixels it has gone 10 down from 40.
    f.block().black = 40;
    f.block().white = 20;  // reversed levels stay between the two
    f.Count();
    SelectHistogram(&f.record, f.instance);
    BuildLevelsMaps(&f.record, f.instance);
    const uint8_t* maps = f.instance->workTable;
    // Channels that were not chosen keep identity maps, so applying the maps leaves their bytes as
    // they are.
    for (int32_t j = 0; j < 256; ++j) {
        EXPECT_EQ(maps[j], j);
        EXPECT_EQ(maps[512 + j], j);
    }
    EXPECT_EQ(maps[256 + 0], 30);  // 40 - 20 x 1 / 2
    // No green value lies between 0 and 255, so the count is still one of two here.
    EXPECT_EQ(maps[256 + 128], 30);
    EXPECT_EQ(maps[256 + 255], 20);
}

TEST(LevelsMaps, Filter258SetsBlackBelowMid) {
    LevelsFixture f(258, 1, 1, 3);
    f.block().black = 10;
    f.block().mid = 100;
    f.block().white = 240;
    BuildLevelsMaps(&f.record, f.instance);
    const uint8_t* map = f.instance->workTable;
    // With option 0 only the levels below mid change, all to black; from mid upward the map is the
    // identity, so 255 does not become white's 240.
    EXPECT_EQ(map[99], 10);
    EXPECT_EQ(map[100], 100);
    EXPECT_EQ(map[255], 255);
    f.block().option = 1;
    // The maps are not tied to the block, so a changed option takes effect only after they are
    // built again. Option 1 makes two levels: black below mid, white from mid on.
    BuildLevelsMaps(&f.record, f.instance);
    EXPECT_EQ(map[0], 10);
    EXPECT_EQ(map[100], 240);
    EXPECT_EQ(map[512 + 255], 240);
}

TEST(LevelsApply, Filter258ByLuminanceCopiesFromMid) {
    LevelsParams p{258, 6, 0, 1, 20, 100, 240, 0, 128, 255, 0, 0};
    uint8_t maps[768];
    // The upper half says 240, so a pixel of 200 shows whether it was copied from the source or
    // sent through the maps.
    for (int32_t j = 0; j < 768; ++j) maps[j] = static_cast<uint8_t>(j % 256 < 100 ? 20 : 240);
    const uint8_t src[6] = {200, 50, 10, 200, 200, 200};  // luminance 53, then 200
    uint8_t dst[6] = {};
    // The luminance decides for the whole pixel: the first one is below mid, so even its blue byte
    // of 200, which is above mid, turns to 20.
    EXPECT_EQ(ApplyLevelsMaps(src, 2, 1, dst, 6, 6, 3, maps, &p, nullptr, nullptr), 0);
    const uint8_t expected[6] = {20, 20, 20, 200, 200, 200};
    EXPECT_EQ(std::memcmp(dst, expected, 6), 0);
    // Now bright pixels go through the maps as well, and the second one becomes 240.
    p.option = 1;
    EXPECT_EQ(ApplyLevelsMaps(src, 2, 1, dst, 6, 6, 3, maps, &p, nullptr, nullptr), 0);
    const uint8_t white[6] = {20, 20, 20, 240, 240, 240};
    EXPECT_EQ(std::memcmp(dst, white, 6), 0);
}

TEST(LevelsApply, Filter258WithMidZeroLeavesPixelsUnchanged) {
    LevelsFixture f(258, 1, 1, 3);
    // No luminance is below 0, so no pixel can fall on the black side and, with option 0, the
    // whole row is copied.
    f.block().mid = 0;
    BuildLevelsMaps(&f.record, f.instance);
    std::vector<uint8_t> src(300);
    // The factor 37 is odd, so the first 256 bytes run through each byte value once.
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 37);
    std::vector<uint8_t> dst(300, 0);
    EXPECT_EQ(ApplyLevelsMaps(src.data(), 100, 1, dst.data(), 300, 300, 3, f.instance->workTable,
                              &f.block(), nullptr, nullptr),
              0);
    EXPECT_EQ(src, dst);
}

TEST(LevelsApply, Filter257MapsEachByteThroughItsChannel) {
    LevelsParams p{257, 6, 0, 1, 0, 128, 255, 0, 128, 255, 0, 0};
    uint8_t maps[768];
    for (int32_t j = 0; j < 256; ++j) {
        maps[j] = static_cast<uint8_t>(255 - j);      // red
        maps[256 + j] = static_cast<uint8_t>(j / 2);  // green
        maps[512 + j] = static_cast<uint8_t>(j);      // blue
    }
    const uint8_t src[3] = {7, 100, 10};
    uint8_t dst[3] = {};
    ASSERT_EQ(ApplyLevelsMaps(src, 1, 1, dst, 3, 3, 3, maps, &p, nullptr, nullptr), 0);
    // Byte 0 is blue and uses the third map, the identity; byte 1 is halved by the second, and
    // byte 2 is red, 255 - 10 = 245 by the first.
    EXPECT_EQ(dst[0], 7);
    EXPECT_EQ(dst[1], 50);
    EXPECT_EQ(dst[2], 245);
    // Grey and other pixel sizes: every byte through map 0.
    const uint8_t grey[2] = {0, 200};
    uint8_t out[2] = {};
    ASSERT_EQ(ApplyLevelsMaps(grey, 2, 1, out, 2, 2, 1, maps, &p, nullptr, nullptr), 0);
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[1], 55);
}

TEST(LevelsApply, FourBytePixelsAreMappedAsTheirColour) {
    LevelsParams p{257, 6, 0, 1, 0, 128, 255, 0, 128, 255, 0, 0};
    uint8_t maps[768];
    for (int32_t j = 0; j < 768; ++j) maps[j] = static_cast<uint8_t>((j % 256) / 2);
    const uint8_t bgr[6] = {40, 80, 160, 200, 10, 60};
    uint8_t four[8];
    Row3To4Channels(nullptr, four, bgr, 2, 1);
    uint8_t three[6];
    Row4To3Channels(nullptr, three, four, 2, 1);
    // The expected row takes the same route as the engine: convert to three bytes, map, convert
    // back. Halving here matches the maps filled above.
    for (uint8_t& b : three) b = static_cast<uint8_t>(b / 2);
    uint8_t expected[8];
    Row3To4Channels(nullptr, expected, three, 2, 1);
    uint8_t dst[8] = {};
    ASSERT_EQ(ApplyLevelsMaps(four, 2, 1, dst, 8, 8, 4, maps, &p, nullptr, nullptr), 0);
    EXPECT_EQ(std::memcmp(dst, expected, 8), 0);

    // Counted after the first run, so the comparison covers just the call whose row buffer cannot
    // be allocated.
    const int64_t live = memtest::LiveBlocks();
    memtest::FailAllocationAfter(1);
    EXPECT_NE(ApplyLevelsMaps(four, 2, 1, dst, 8, 8, 4, maps, &p, nullptr, nullptr), 0);
    memtest::FailAllocationAfter(0);
    EXPECT_EQ(memtest::LiveBlocks(), live);
}

TEST(LevelsApply, ProgressGrowsAndAbortStopsAfterTheRow) {
    LevelsParams p{257, 6, 0, 1, 0, 128, 255, 0, 128, 255, 0, 0};
    uint8_t maps[768];
    // A constant map marks each written row with 9, which neither the source nor the cleared
    // destination contains.
    for (int32_t j = 0; j < 768; ++j) maps[j] = 9;
    std::vector<uint8_t> src(8, 1);
    std::vector<uint8_t> dst(8, 0);
    g_progress.clear();
    g_abortAnswer = 0;
    ASSERT_EQ(ApplyLevelsMaps(src.data(), 1, 8, dst.data(), 1, 1, 1, maps, &p, RecordProgress,
                              AnswerAbort),
              0);
    // Eight rows give eight reports, each the finished share cut to a whole percent, from 100 / 8
    // = 12 up to 100.
    EXPECT_EQ(g_progress.size(), 8u);
    EXPECT_EQ(g_progress.front(), (std::pair<int32_t, int32_t>{12, 100}));
    EXPECT_EQ(g_progress.back(), (std::pair<int32_t, int32_t>{100, 100}));
    // The first run filled the destination, so it has to be cleared for an untouched row to show.
    std::fill(dst.begin(), dst.end(), 0);
    g_abortAnswer = 1;
    EXPECT_EQ(ApplyLevelsMaps(src.data(), 1, 8, dst.data(), 1, 1, 1, maps, &p, RecordProgress,
                              AnswerAbort),
              kLevelsAborted);
    g_abortAnswer = 0;
    // The abort is asked for after a row has been written: row 0 is complete, and row 1 was never
    // started.
    EXPECT_EQ(dst[0], 9);
    EXPECT_EQ(dst[1], 0);
}

}  // namespace
}  // namespace tessera
