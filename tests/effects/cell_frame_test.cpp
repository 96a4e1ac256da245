// The frame of the cell effects: routine choice, refused modes and bands, progress and abort,
// allocation failures, the generator position and the frequency band filter's picture.
#include "effects/cells/cell_frame.h"

#include <gtest/gtest.h>

#include <vector>

#include "imaging/raster_image.h"
#include "platform/memory.h"
#include "platform/random.h"
#include "tests/effects/cell_fixtures.h"

namespace tessera::celltest {
namespace {

// The callbacks are plain functions with no context argument, so what they see goes into these
// globals. A test that reads them must reset them before its run, or it counts the calls of an
// earlier test.
std::vector<std::pair<int32_t, int32_t>> g_progress;
int32_t g_abortCalls = 0;
// The abort call that answers 1, counted from 1. AbortAtCall increments before it compares, so 0
// matches no call and the run goes to its end while the calls are still counted.
int32_t g_abortAt = 0;

void RecordProgress(int32_t done, int32_t total) {
    g_progress.emplace_back(done, total);
}
// Answers 1 on one call alone: with g_abortAt at 2 the answers are 0, 1, 0, 0. A routine that
// missed the 1 would therefore run on to its end and fail the test through its result.
int32_t AbortAtCall() {
    return ++g_abortCalls == g_abortAt ? 1 : 0;
}

// Attaches the sample curves whatever the type, because type 117 is refused without them; a test
// that wants no curve has to clear data itself.
CellParams Params(int32_t type, int32_t p2 = 0, int32_t p4 = 5, int32_t p5 = 5) {
    CellParams p;
    p.type = type;
    p.p2 = p2;
    p.p3 = 50;
    p.p4 = p4;
    p.p5 = p5;
    p.data = SampleCurves();
    return p;
}

TEST(CellFrame, PreparationSetsTheCentreAndTheRoutine) {
    InstancePtr e = MakeCell(Params(104), 3, 41, 20);
    ASSERT_NE(e, nullptr);
    // Both centres are the side halved in integers: 41 gives 20, not 20.5, and 20 gives 10.
    EXPECT_EQ(e->centreX, 20);
    EXPECT_EQ(e->centreY, 10);
    EXPECT_NE(e->cellRoutine, nullptr);
    EXPECT_EQ(e->spectrumImage, nullptr);
}

TEST(CellFrame, ModesThatChooseNoRoutineAreRefused) {
    // Counted before the first refusal and compared after the last, so a refused preparation has
    // to give back whatever it had allocated.
    const int64_t live = memtest::LiveBlocks();
    // Probes both sides of the accepted modes: type 100 takes 0 and 1, type 103 takes 0 to 2, so 2
    // and 3 are the first values too high.
    for (int32_t p2 : {-1, 2, 7}) EXPECT_EQ(MakeCell(Params(100, p2), 3, 8, 8), nullptr) << p2;
    for (int32_t p2 : {-1, 3, 9}) EXPECT_EQ(MakeCell(Params(103, p2), 3, 8, 8), nullptr) << p2;
    CellParams curve = Params(117);
    curve.data = nullptr;
    EXPECT_EQ(MakeCell(curve, 3, 8, 8), nullptr) << "the curve displacement needs its curve";
    EXPECT_EQ(memtest::LiveBlocks(), live);
    // The counterpart of the refusals: the same 8 x 8 block with mode 0 and a curve is accepted
    // for each type, so the nulls above come from the mode or the absent curve.
    for (int32_t type = 100; type <= 117; ++type) {
        EXPECT_NE(MakeCell(Params(type), 3, 8, 8), nullptr) << type;
    }
}

TEST(CellFrame, BandsOutsideTheBlockAreRefused) {
    InstancePtr e = MakeCell(Params(106), 3, 10, 8);
    GuardedImage src(10, 8, 3);
    src.FillPicture(1);
    GuardedImage out(10, 8, 3);
    // Varies the band alone over the fixed 10 x 8 block, with row 0 of the pictures as the
    // buffers. Every call shares out, which lets the loop at the end check all of them at once.
    auto run = [&](int32_t x, int32_t y, int32_t w, int32_t h) {
        return RunEffectInstance(src.Row(0), out.Row(0), src.stride, out.stride, x, y, w, h, 0,
                                 e.get(), nullptr, nullptr);
    };
    EXPECT_EQ(run(-1, 0, 5, 5), -1);
    EXPECT_EQ(run(0, -1, 5, 5), -1);
    // The band's far edge counts too: 6 + 5 = 11 passes the width of 10, and in the next call 4 +
    // 5 = 9 passes the height of 8.
    EXPECT_EQ(run(6, 0, 5, 5), -1);
    EXPECT_EQ(run(0, 4, 10, 5), -1);
    // A band with no area is success with nothing to do, even when a side is negative; only a band
    // that reaches outside the block is an error.
    EXPECT_EQ(run(0, 0, 0, 5), 0);
    EXPECT_EQ(run(0, 0, 5, -2), 0);
    EXPECT_EQ(RunEffectInstance(nullptr, out.Row(0), src.stride, out.stride, 0, 0, 10, 8, 0,
                                e.get(), nullptr, nullptr),
              -1);
    EXPECT_TRUE(out.GuardsIntact());
    // Neither the refused nor the empty bands may touch the output. The 30 bytes are 10 pixels of
    // 3 channels, still holding the fill they started with.
    for (int32_t y = 0; y < 8; ++y) {
        for (int32_t i = 0; i < 30; ++i) EXPECT_EQ(out.Row(y)[i], kGuardByte);
    }
}

TEST(CellFrame, AnEmptyBlockPreparesAndHasNothingToDo) {
    InstancePtr e = MakeCell(Params(104), 3, 0, 0);
    ASSERT_NE(e, nullptr);
    uint8_t pixel[4] = {};
    // The empty band lies within the empty block and returns 0, while the single pixel in the next
    // call lies outside it and is refused.
    EXPECT_EQ(RunEffectInstance(pixel, pixel, 4, 4, 0, 0, 0, 0, 0, e.get(), nullptr, nullptr), 0);
    EXPECT_EQ(RunEffectInstance(pixel, pixel, 4, 4, 0, 0, 1, 1, 0, e.get(), nullptr, nullptr), -1);
}

TEST(CellFrame, ProgressAfterEveryEvenRowThenAbort) {
    InstancePtr e = MakeCell(Params(106), 1, 6, 7);
    GuardedImage src(6, 7, 1);
    src.FillPicture(2);
    g_progress.clear();
    g_abortCalls = 0;
    g_abortAt = 0;
    // A start value that no check here expects, so a result that was never stored cannot pass for
    // success.
    int32_t result = -5;
    RunWhole(e.get(), src, &result, RecordProgress, AbortAtCall);
    EXPECT_EQ(result, 0);
    // Rows count from 0 and the first number is rows finished: after rows 0, 2, 4 and 6 of the 7
    // it is 1, 3, 5 and 7. The abort test is asked at the same four points, the last one after the
    // final row.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{1, 7}, {3, 7}, {5, 7}, {7, 7}};
    EXPECT_EQ(g_progress, expected);
    EXPECT_EQ(g_abortCalls, 4);

    // An abort at the second test stops after image row 2, with rows 0 to 2 written.
    g_abortCalls = 0;
    g_abortAt = 2;
    GuardedImage out(6, 7, 1, 5);
    EXPECT_EQ(RunEffectInstance(src.Row(0), out.Row(0), src.stride, out.stride, 0, 0, 6, 7, 0,
                                e.get(), nullptr, AbortAtCall),
              kKernelAborted);
    // Runs the instance again after its aborted run, so this also shows that an abort leaves it
    // usable.
    const GuardedImage whole = RunWhole(e.get(), src);
    for (int32_t y = 0; y < 3; ++y) EXPECT_EQ(std::memcmp(out.Row(y), whole.Row(y), 6), 0) << y;
    EXPECT_EQ(out.Row(3)[0], kGuardByte);
}

TEST(CellFrame, EveryRoutineStopsOnAbort) {
    for (const NamedCell& cell : AllCellSettings()) {
        InstancePtr e = MakeCell(cell.params, 3, 9, 9);
        GuardedImage src(9, 9, 3);
        src.FillPicture(4);
        g_abortCalls = 0;
        // Stops at the very first test. On 9 rows a routine that never asked would finish and
        // return something other than kKernelAborted.
        g_abortAt = 1;
        int32_t result = -5;
        const GuardedImage out = RunWhole(e.get(), src, &result, nullptr, AbortAtCall);
        EXPECT_EQ(result, kKernelAborted) << cell.name;
        EXPECT_TRUE(out.GuardsIntact()) << cell.name;
    }
}

TEST(CellFrame, RoutinesThatAllocateFailCleanlyWithoutMemory) {
    const std::pair<const char*, CellParams> cases[] = {
        {"ripple", Params(113, 0, 8, 50)},
        {"random tiles", Params(112, 3, 4, 4)},
        {"vertical streaks", Params(109, 0, 50, 20)},
        {"curve", Params(117, 0, 80, 0)},
    };
    for (const auto& [name, params] : cases) {
        InstancePtr e = MakeCell(params, 3, 12, 10);
        ASSERT_NE(e, nullptr) << name;
        GuardedImage src(12, 10, 3);
        src.FillPicture(5);
        // Taken after the instance and the source exist, so the later comparison covers the run
        // alone. The output picture is still alive then, so the check relies on its buffer not
        // being among the counted blocks.
        const int64_t live = memtest::LiveBlocks();
        // Armed only now, after preparation, so that the failure hits the routine's own allocation
        // and not MakeCell.
        memtest::FailAllocationAfter(1);
        int32_t result = 0;
        const GuardedImage out = RunWhole(e.get(), src, &result);
        // Lifted before any check, since the setting is global and would otherwise reach the next
        // case.
        memtest::FailAllocationAfter(0);
        EXPECT_EQ(result, -1) << name;
        EXPECT_EQ(memtest::LiveBlocks(), live) << name;
        // Nothing was written.
        for (int32_t y = 0; y < 10; ++y) {
            for (int32_t i = 0; i < 36; ++i) ASSERT_EQ(out.Row(y)[i], kGuardByte) << name;
        }
    }
}

TEST(CellFrame, TheWaveWithoutItsTableGivesTheSamePicture) {
    CellParams p = Params(111, 2, 9, 6);
    p.p3 = 35;
    p.option = 1.0;
    InstancePtr e = MakeCell(p, 3, 30, 20);
    GuardedImage src(30, 20, 3);
    src.FillPicture(6);
    // The reference picture has to be made while allocation still works.
    const GuardedImage expected = RunWhole(e.get(), src);
    memtest::FailAllocationAfter(1);
    int32_t result = -5;
    const GuardedImage out = RunWhole(e.get(), src, &result);
    memtest::FailAllocationAfter(0);
    // Unlike the routines of the previous test, the wave must treat the failed allocation as no
    // error: it returns 0 and the pixels match exactly, not just within a tolerance.
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(out.SamePixels(expected));
}

TEST(CellFrame, TheGeneratorCanBePlacedAfterAnyNumberOfValues) {
    // Zero must equal plain seeding, the small counts catch a position that is one off, and 65537
    // goes just past 2 to the 16th.
    for (uint64_t draws : {0ull, 1ull, 2ull, 17ull, 1000ull, 65537ull}) {
        SeedRandom(kCellRandomSeed);
        for (uint64_t k = 0; k < draws; ++k) NextRandom();
        std::vector<int32_t> expected;
        for (int k = 0; k < 5; ++k) expected.push_back(NextRandom());
        // Jumps straight to the position that the loop above reached by drawing. Five values are
        // compared because a single one could agree by chance.
        SeedRandomAfter(kCellRandomSeed, draws);
        std::vector<int32_t> got;
        for (int k = 0; k < 5; ++k) got.push_back(NextRandom());
        EXPECT_EQ(got, expected) << draws;
    }
    // The classic sequence from seed 1.
    SeedRandom(1);
    EXPECT_EQ(NextRandom(), 41);
    EXPECT_EQ(NextRandom(), 18467);
}

TEST(CellFrame, TheBandFilterKeepsItsSpectrumPicture) {
    for (int32_t channels : {1, 3, 4}) {
        CellParams p = Params(114, 0, 3, 8);
        p.data = nullptr;
        InstancePtr e = MakeCell(p, channels, 20, 12);
        ASSERT_NE(e, nullptr);
        SetEffectBandGains(e.get(), 100, 100, 100);
        GuardedImage src(20, 12, channels);
        src.FillPicture(8);
        int32_t result = -5;
        const GuardedImage out = RunWhole(e.get(), src, &result);
        ASSERT_EQ(result, 0) << channels;
        ASSERT_NE(e->spectrumImage, nullptr);
        // The spectrum is kept at the next power of two of each side, 20 to 32 and 12 to 16, and
        // not at the block's own size.
        EXPECT_EQ(e->spectrumImage->width, 32);
        EXPECT_EQ(e->spectrumImage->height, 16);
        EXPECT_EQ(e->spectrumImage->mode, channels == 1 ? 5 : channels == 4 ? 3 : 1);
        // Gains of 100 in every band give the picture back up to rounding.
        for (int32_t y = 0; y < 12; ++y) {
            for (int32_t i = 0; i < 20 * channels; ++i) {
                EXPECT_NEAR(out.Row(y)[i], src.Row(y)[i], 1) << y << " " << i;
            }
        }
        // A second run replaces the picture; bands give the whole run's result.
        GuardedImage banded;
        // The bands run on the instance that still holds the first run's picture, so that one has
        // to be replaced.
        ASSERT_TRUE(RunInBands(e.get(), src, 5, 7, &banded));
        EXPECT_TRUE(banded.SamePixels(out));
        // Taking the picture passes its ownership to the caller: the instance's pointer becomes
        // null and the caller must destroy the picture itself.
        RasterImage* picture = TakeEffectResultImage(e.get());
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(e->spectrumImage, nullptr);
        DestroyRasterImage(picture);
    }
    // Destroying the instance frees a picture that nobody took.
    const int64_t live = memtest::LiveBlocks();
    CellParams p = Params(114, 0, 3, 8);
    p.data = nullptr;
    // Held as a raw pointer so that the test decides when it is destroyed; an InstancePtr would
    // free it only at the end of the scope, after the count.
    EffectInstance* e = CreateEffectInstance(114, p.foreground, p.foreground, 3, 8, 8, 0, 0, 0, 3,
                                             8, 0.0, 0, nullptr);
    GuardedImage src(8, 8, 3);
    src.FillPicture(9);
    RunWhole(e, src);
    ASSERT_NE(e->spectrumImage, nullptr);
    DestroyEffectInstance(e);
    EXPECT_EQ(memtest::LiveBlocks(), live);
}

}  // namespace
}  // namespace tessera::celltest
