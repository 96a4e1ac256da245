// The rectangles a run asks for: first rectangles of each start routine and the way the
// continue step moves them (rows, windows, bands, the whole target), with progress and abort.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/handles.h"
#include "shell/params/blocks.h"
#include "shell/params/defaults.h"
#include "shell/protocol/protocol.h"
#include "shell/run/filter_instance.h"
#include "support/scripted_host.h"

namespace tessera {
namespace {

// The progress and abort procedures receive no context argument, so what they record and count has
// to live at file scope. SetUp resets all three variables before each test.
std::vector<std::pair<int32_t, int32_t>> g_progress;
// With 0 here no call aborts, since the counter is raised before it is compared and its first
// value is 1.
int32_t g_abortAfter = 0;
int32_t g_abortCalls = 0;
void RecordProgress(int32_t done, int32_t total) {
    g_progress.emplace_back(done, total);
}
// Answers 1 on the one call whose number equals g_abortAfter and 0 on calls before and after it. A
// caller that ignored the abort and asked again would therefore be told to go on.
int32_t AbortAfter() {
    return ++g_abortCalls == g_abortAfter ? 1 : 0;
}

// A record and instance for driving the start and stepping routines directly.
class Stepping : public ::testing::Test {
  protected:
    // Also called by hand from the loop over several filters. It does not touch word_ or
    // paramHandle, so such a caller must clear those two itself.
    void SetUp() override {
        g_progress.clear();
        g_abortAfter = 0;
        g_abortCalls = 0;
        record_.channelCount = 3;
        record_.hostImageMode = kHostModeRgb;
        record_.imageWidth = 1000;
        record_.progressReport = RecordProgress;
        record_.abortCheck = AbortAfter;
    }
    // The instance is finished before the parameter block is disposed of. A test that calls this
    // by hand must then zero word_ and paramHandle, because the framework runs TearDown once more
    // at the end and would otherwise dispose of the same handle twice.
    void TearDown() override {
        FinishFilter(&record_, &word_);
        DisposeHandle(record_.paramHandle);
    }
    // The radius is written between CreateParams and StartFilter because the start routine picks
    // the rectangles from it. The block is treated as SliderParams only when a radius other than 1
    // is asked for, so filters with another block layout are not written to. A failed ASSERT
    // leaves only this helper, and the test goes on with the old start_.
    void Start(int32_t filterId, HostRect target, int32_t radius = 1) {
        record_.targetRect = target;
        ASSERT_EQ(CreateParams(&record_, nullptr, filterId), 1);
        if (radius != 1) static_cast<SliderParams*>(record_.paramHandle->data)->radius = radius;
        start_ = static_cast<int16_t>(StartFilter(&record_, &word_, filterId));
    }
    FilterInstance* instance() { return InstanceOf(&word_); }
    // Steps until the rectangles are empty, collecting the result rectangles.
    std::vector<HostRect> StepAll(std::vector<HostRect>* sources = nullptr) {
        std::vector<HostRect> results;
        // The bound ends the loop if a faulty step never empties the rectangles.
        for (int guard = 0; guard < 100000; ++guard) {
            const HostRect& r = record_.resultRect;
            // Both rectangles must be empty to stop. One that still has rows means the run is
            // asking for something.
            if (r.bottom - r.top < 1 && record_.sourceRect.bottom - record_.sourceRect.top < 1) {
                break;
            }
            // Recorded before the step, so the first entry is what the start routine asked for,
            // and after an abort the last entry is the row where it happened.
            results.push_back(record_.resultRect);
            if (sources != nullptr) sources->push_back(record_.sourceRect);
            if (StepRows(&record_, &word_) != 0) break;
        }
        return results;
    }

    HostFilterRecord record_{};
    intptr_t word_ = 0;
    int16_t start_ = 0;
};

TEST_F(Stepping, RowWindowIsCentredOnItsResultRow) {
    Start(200, {10, 0, 100, 50});
    EXPECT_EQ(start_, 0);
    // One row above and one below row 10, and one column beyond the right edge at 50. The left
    // edge would be -1 and is held at 0.
    EXPECT_EQ(record_.sourceRect, (HostRect{9, 0, 12, 51}));
    EXPECT_EQ(record_.resultRect, (HostRect{10, 0, 11, 50}));
    EXPECT_EQ(instance()->originFlag, 0);
    // An index, not a count: three channels are 0 to 2.
    EXPECT_EQ(record_.sourceLastChannel, 2);
}

TEST_F(Stepping, FiveRowWindowOfDiffuse) {
    Start(214, {10, 0, 100, 50});
    // Two rows either side of row 10 give 8 to 13, and the right edge grows by two to 52.
    EXPECT_EQ(record_.sourceRect, (HostRect{8, 0, 13, 52}));
    EXPECT_EQ(record_.resultRect, (HostRect{10, 0, 11, 50}));
}

TEST_F(Stepping, WindowsAtTheImageEdgesKeepTheirCentre) {
    Start(214, {0, 0, 5, 30});
    std::vector<HostRect> sources;
    const std::vector<HostRect> results = StepAll(&sources);
    ASSERT_EQ(results.size(), 5u);
    // Row 0 would need rows -2 to 3 and gets 0 to 3; row 3 would need 1 to 6 and gets 1 to 5. The
    // window is cut at the edge, not slid inwards, so its height runs 3, 4, 5, 4, 3 and the kernel
    // has to find its centre from the result row.
    const std::vector<HostRect> expected = {
        {0, 0, 3, 32}, {0, 0, 4, 32}, {0, 0, 5, 32}, {1, 0, 5, 32}, {2, 0, 5, 32}};
    for (size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i],
                  (HostRect{static_cast<int16_t>(i), 0, static_cast<int16_t>(i + 1), 30}));
        EXPECT_EQ(sources[i], expected[i]) << "row " << i;
    }
}

TEST_F(Stepping, RadiusAboveOneRunsTheWholeTargetInOneCall) {
    Start(201, {5, 3, 60, 40}, 4);
    // The source has no margin here: it equals the target exactly, unlike the row windows, which
    // reach past it.
    EXPECT_EQ(record_.sourceRect, record_.targetRect);
    EXPECT_EQ(record_.resultRect, record_.targetRect);
    EXPECT_EQ(StepAll().size(), 1u);
}

TEST_F(Stepping, WindowKernelsAtRadiusOneAlsoTakeTheWholeTarget) {
    Start(203, {5, 3, 60, 40});
    EXPECT_EQ(record_.resultRect, record_.targetRect);
    EXPECT_EQ(StepAll().size(), 1u);
}

TEST_F(Stepping, EmbossStepsRowByRowAndBoxBlurEndsAfterOneCall) {
    Start(219, {0, 0, 7, 20});
    EXPECT_EQ(StepAll().size(), 7u);
    // The second filter needs a fresh instance and block. Both values are cleared after the
    // release so that nothing refers to the first filter's memory.
    TearDown();
    word_ = 0;
    record_.paramHandle = nullptr;
    Start(221, {0, 0, 7, 20});
    EXPECT_EQ(StepAll().size(), 1u);
}

TEST_F(Stepping, OneRowFilterReportsEachNewPercentage) {
    Start(236, {0, 0, 10, 20});
    EXPECT_EQ(record_.sourceRect, (HostRect{0, 0, 1, 20}));
    EXPECT_EQ(record_.resultRect, record_.sourceRect);
    EXPECT_EQ(StepAll().size(), 10u);
    // The percentage is that of the row being left: row 1 of 10 gives 10 and row 9 gives 90. Row 0
    // gives 0, which is no change and is not reported, so ten steps make nine reports.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{10, 100}, {20, 100}, {30, 100},
                                                               {40, 100}, {50, 100}, {60, 100},
                                                               {70, 100}, {80, 100}, {90, 100}};
    EXPECT_EQ(g_progress, expected);
    EXPECT_EQ(instance()->lastPercent, 0) << "reset when the rectangles empty";
}

TEST_F(Stepping, AbortAtAPercentageChangeLeavesTheRectangles) {
    Start(236, {0, 0, 10, 20});
    // Reports come at rows 1, 2 and 3, so the third abort check falls on row 3. The step returns
    // before moving on, which is why the rectangles still name that row.
    g_abortAfter = 3;
    StepAll();
    EXPECT_EQ(g_abortCalls, 3);
    const HostRect row3{3, 0, 4, 20};  // the third report is made at row 3
    EXPECT_EQ(record_.resultRect, row3);
    EXPECT_EQ(record_.sourceRect, row3);
}

TEST_F(Stepping, NoProgressOrAbortProcedureIsFine) {
    record_.progressReport = nullptr;
    record_.abortCheck = nullptr;
    Start(236, {3, 2, 9, 12});
    EXPECT_EQ(StepAll().size(), 6u);
}

TEST_F(Stepping, BandsOfAtMost64000Bytes) {
    record_.imageWidth = 1000;
    Start(240, {0, 0, 500, 1000});
    ASSERT_EQ(start_, 0);
    // 64000 / 3000 is 21 whole rows. 500 rows then take 23 full bands, up to row 483, and a last
    // one of 17 rows.
    EXPECT_EQ(instance()->rowsPerBand, 21) << "3000 bytes a row";
    EXPECT_EQ(record_.sourceRect, record_.targetRect);
    const std::vector<HostRect> bands = StepAll();
    ASSERT_EQ(bands.size(), 24u);
    EXPECT_EQ(bands[1], (HostRect{21, 0, 42, 1000}));
    EXPECT_EQ(bands.back(), (HostRect{483, 0, 500, 1000}));
}

TEST_F(Stepping, WideFourChannelTargetsTakeOneRowABand) {
    record_.channelCount = 4;
    record_.hostImageMode = kHostModeFourChannel;
    record_.imageWidth = 30000;
    Start(240, {0, 0, 3, 30000});
    ASSERT_EQ(start_, 0);
    // A row is 30000 * 4 = 120000 bytes, more than the limit, so the division gives 0 and the band
    // is held at one row. A band of 0 rows would never advance.
    EXPECT_EQ(instance()->rowsPerBand, 1);
    TearDown();
    word_ = 0;
    record_.paramHandle = nullptr;
    Start(248, {0, 0, 3, 30000});
    EXPECT_EQ(record_.resultRect, record_.targetRect) << "one band of the full height";
}

TEST_F(Stepping, BandsEndAfterTheOneReachingTheBottom) {
    Start(239, {0, 0, 100, 64});
    FilterInstance* inst = instance();
    // The band size is forced after the start, which has already set its own first rectangle, so
    // resultRect has to be replaced to match. 100 rows in bands of 30 leave 10 for the fourth.
    inst->rowsPerBand = 30;
    inst->colsPerBand = 64;
    record_.resultRect = {0, 0, 30, 64};
    const std::vector<HostRect> bands = StepAll();
    const std::vector<HostRect> expected = {
        {0, 0, 30, 64}, {30, 0, 60, 64}, {60, 0, 90, 64}, {90, 0, 100, 64}};
    EXPECT_EQ(bands, expected);
}

TEST_F(Stepping, WholeTargetFiltersTakeOneCall) {
    for (int32_t id : {259, 260, 269, 271, 272}) {
        SetUp();
        Start(id, {4, 4, 40, 40});
        EXPECT_EQ(record_.resultRect, record_.targetRect) << id;
        EXPECT_EQ(StepAll().size(), 1u) << id;
        TearDown();
        word_ = 0;
        record_.paramHandle = nullptr;
    }
}

TEST_F(Stepping, EmptyTargetAsksForNothing) {
    Start(200, {10, 10, 10, 50});
    EXPECT_EQ(start_, 0);
    // Top and bottom are both 10, so there are no rows. The rectangles are zeroed instead of
    // keeping the empty target's coordinates, and the start still reports success.
    EXPECT_EQ(record_.resultRect, (HostRect{0, 0, 0, 0}));
    EXPECT_EQ(record_.sourceRect, (HostRect{0, 0, 0, 0}));
}

TEST_F(Stepping, StartWithAnInstanceDerivesAgainOnlyWhatTheHostChanged) {
    record_.targetRect = {0, 0, 10, 10};
    ASSERT_EQ(CreateParams(&record_, nullptr, 225), 1);
    ASSERT_EQ(HandleParametersSelector(&record_, &word_, 225), 0);
    EXPECT_EQ(instance()->neighbourhoodMask.count, 10);
    // The block as the dialog left it: the instance is kept as it is.
    instance()->neighbourhoodMask.count = 9;
    ASSERT_EQ(StartFilter(&record_, &word_, 225), 0);
    EXPECT_EQ(instance()->neighbourhoodMask.count, 9);
    // A width the host set after the dialog: the linked mask of 5 x 5 is made again.
    FinishFilter(&record_, &word_);
    ASSERT_EQ(HandleParametersSelector(&record_, &word_, 225), 0);
    // The block is changed after the instance was derived from it, so StartFilter has to notice
    // the difference. The new count is 5 * 5 + 1 = 26, as the earlier 10 is 3 * 3 + 1.
    static_cast<SliderParams*>(record_.paramHandle->data)->amountA = 5;
    ASSERT_EQ(StartFilter(&record_, &word_, 225), 0);
    EXPECT_EQ(instance()->neighbourhoodMask.count, 26);
}

TEST_F(Stepping, StartWithoutABlockUsesTheEntryPointsDefaults) {
    record_.targetRect = {0, 0, 10, 10};
    // No CreateParams call comes first: paramHandle is null, and StartFilter has to make the block
    // itself. TearDown disposes of it.
    ASSERT_EQ(StartFilter(&record_, &word_, 236), 0);
    ASSERT_NE(record_.paramHandle, nullptr);
    EXPECT_EQ(static_cast<FilterParams*>(record_.paramHandle->data)->filterId, 236);
}

TEST_F(Stepping, BlockOfAnUnknownKindStartsWithoutRectangles) {
    record_.targetRect = {0, 0, 10, 10};
    ASSERT_EQ(CreateParams(&record_, nullptr, 216), 1);  // kind 3: the dialog's form
    ASSERT_EQ(StartFilter(&record_, &word_, 216), 0);
    // The start result is 0 here too, so the empty rectangles are what shows that no step will
    // follow.
    EXPECT_EQ(record_.resultRect, (HostRect{0, 0, 0, 0}));
}

TEST_F(Stepping, HostColoursReadTheSameAfterAStep) {
    record_.channelCount = 4;
    record_.hostImageMode = kHostModeFourChannel;
    // All eight bytes differ, so a changed channel order left behind by the step would show as
    // well as a changed value.
    const uint8_t fg[4] = {1, 2, 3, 4};
    const uint8_t bg[4] = {250, 251, 252, 253};
    std::memcpy(record_.foregroundColor, fg, 4);
    std::memcpy(record_.backgroundColor, bg, 4);
    std::vector<uint8_t> pixels(40 * 40 * 4, 9);
    Start(271, {0, 0, 40, 40});
    // Source and result share one buffer, so the filter works in place. The stride is 40 pixels of
    // 4 bytes.
    record_.sourcePixels = pixels.data();
    record_.resultPixels = pixels.data();
    record_.sourceStride = record_.resultStride = 160;
    DispatchSelector(kSelectorContinue, &record_, &word_, 271);
    EXPECT_EQ(std::memcmp(record_.foregroundColor, fg, 4), 0);
    EXPECT_EQ(std::memcmp(record_.backgroundColor, bg, 4), 0);
}

}  // namespace
}  // namespace tessera
