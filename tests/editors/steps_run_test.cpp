// Filters 216, 217 and 218 through the host protocol on a kept list of steps: the result is
// the delivered picture with every step applied in order, as the runners do it by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "editors/editors_api.h"
#include "filters/filter_instance_record.h"
#include "imaging/raster_image.h"
#include "platform/memory.h"
#include "platform/random.h"
#include "shell/params/blocks.h"
#include "support/scripted_host.h"

namespace tessera::testing {
namespace {

// Runs kept step lists through the scripted host and compares the resulting pixels with a model
// that calls the step runners directly. StoredSteps builds the block that both sides read: the
// host keeps it for the run, and ModelRun hands it to the runners through the record's
// paramHandle. Turning runParameters off makes the run use that kept list. The later tests abort
// runs, store amounts out of range, store too many steps and fail single allocations. Those on
// leaks rely on the shared memtest counters, so they take a reading outside the scope that holds
// the host and compare after it closes.
struct Step {
    int32_t id, amountA, amountB, variant;
};

// A kind-17 block of the filter holding the steps.
std::vector<uint8_t> StoredSteps(int32_t filterId, const std::vector<Step>& steps) {
    // Only filter 216 stores a variant, so its entries are four bytes longer. Both sizes exceed
    // the fields written below, and the rest of each entry stays zero.
    const size_t size = filterId == 216 ? 24 : 20;
    std::vector<uint8_t> bytes(40 + size * steps.size(), 0);
    // The last field is the number of entries that follow. The head goes in first and the entries
    // start at byte 40, so a head longer than that would be partly overwritten by step 0.
    StepListBlockHead head{
        filterId, kKindStepListBlock, {0, 1, 50, 50, 50, 0, 0}, static_cast<int32_t>(steps.size())};
    std::memcpy(bytes.data(), &head, sizeof head);
    for (size_t i = 0; i < steps.size(); ++i) {
        // The third step of a 217 list starts at 40 + 20 x 2 = 80, and that of a 216 list at 40 +
        // 24 x 2 = 88.
        uint8_t* at = bytes.data() + 40 + size * i;
        std::memcpy(at, &steps[i].id, 4);
        std::memcpy(at + 4, &steps[i].amountA, 4);
        std::memcpy(at + 8, &steps[i].amountB, 4);
        // For 217 and 218 a variant given in the Step is dropped here and never reaches the block.
        if (filterId == 216) std::memcpy(at + 12, &steps[i].variant, 4);
    }
    return bytes;
}

// A count other than 1 or 4 falls through to RGB.
int32_t ModeOf(int32_t channels) {
    return channels == 1 ? kModeGray : (channels == 4 ? kModeQuad : kModeRgb);
}

// The steps applied by hand to the target of the host image.
HostImage ModelRun(const HostImage& in, const HostRect& t, int32_t filterId,
                   const std::vector<Step>& steps) {
    const int32_t w = t.right - t.left, h = t.bottom - t.top, n = in.channels;
    RasterImage* image = CreateRasterImage(ModeOf(n), w, h, 0, 0);
    for (int32_t y = 0; y < h; ++y) {
        // Raster rows run from the bottom up and host rows from the top down. With h = 15, host
        // row 0 goes to raster row 14. The copy back after the steps flips the same way.
        std::memcpy(PixelAddress(image, 0, h - 1 - y), in.Pixel(t.left, t.top + y),
                    static_cast<size_t>(w) * n);
    }
    HostFilterRecord record{};
    std::vector<uint8_t> block = StoredSteps(filterId, steps);
    TesseraHandleBlock handle{block.data(), TESSERA_HANDLE_TAG,
                              static_cast<uint32_t>(block.size())};
    // The handle points into the local block vector, so the block has to outlive the runner calls
    // below.
    record.paramHandle = &handle;
    // One instance serves the whole list, so what a 216 step leaves in it is still there for the
    // next step.
    FilterInstance* instance = AllocRecord<FilterInstance>();
    for (const Step& s : steps) {
        // Each step reads a fresh duplicate, which holds the result of the step before. Reading
        // from the image being written would mix changed pixels into the neighbourhoods of later
        // ones.
        RasterImage* copy = DuplicateRasterImage(image);
        if (filterId == 216) {
            ApplySequenceStepA(image, copy, &record, s.id, instance, s.amountA, s.amountB,
                               s.variant, 0, 1, nullptr, nullptr);
        } else if (filterId == 217) {
            ApplySequenceStepB(image, copy, &record, s.id, s.amountA, s.amountB, 0, 1, nullptr,
                               nullptr);
        } else {
            ApplyStepById(image, copy, &record, s.id, s.amountA, s.amountB, 0, 1, nullptr, nullptr);
        }
        DestroyRasterImage(copy);
    }
    FreeMemory(instance);
    // Starting from the input keeps the pixels outside the target as they were, so the comparison
    // also catches a run that writes beyond its target.
    HostImage out = in;
    for (int32_t y = 0; y < h; ++y) {
        std::memcpy(out.Pixel(t.left, t.top + y), PixelAddress(image, 0, h - 1 - y),
                    static_cast<size_t>(w) * n);
    }
    DestroyRasterImage(image);
    return out;
}

struct SequenceCase {
    int32_t filterId;
    int32_t channels;
    std::vector<Step> steps;
};

class StepSequenceRun : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(StepSequenceRun, ResultIsEveryStepInOrder) {
    const SequenceCase& c = GetParam();
    const HostImage image = MakeHostImage(27, 19, c.channels, 14);
    const HostRect target{2, 4, 17, 25};
    const std::vector<uint8_t> block = StoredSteps(c.filterId, c.steps);
    ScriptedHost host(c.filterId);
    // The block is declared before the host and so outlives it.
    host.KeepBlock(block.data(), static_cast<uint32_t>(block.size()));
    RunOptions options;
    // The stored list as the host keeps it: the dialog would start an empty list.
    options.runParameters = false;
    // The channel count doubles as the host mode number here: 1, 3 or 4.
    options.hostMode = static_cast<int16_t>(c.channels);
    options.wholeImage = false;
    options.target = target;
    const RunRecord run = host.Run(image, options);
    ASSERT_TRUE(run.Succeeded()) << run.startResult << " " << run.ContinueFailure();
    // Step 210 adds random noise, so the seed has to be set after the run and right before the
    // model. Otherwise the model would go on from the numbers the run left off at.
    SeedRandom(1);  // every run starts its random effects from seed 1
    const HostImage expected = ModelRun(image, target, c.filterId, c.steps);
    EXPECT_EQ(run.output.PackedPixels(), expected.PackedPixels());
    // Guards against a run and a model that agree only because neither changed anything.
    EXPECT_NE(run.output.PackedPixels(), image.PackedPixels());
    ASSERT_FALSE(run.progress.empty());
}

// Each filter runs with 1, 3 and 4 channels. The first list also holds a step of id 0 between real
// ones, which the model passes to the runner too.
INSTANTIATE_TEST_SUITE_P(
    Lists, StepSequenceRun,
    ::testing::Values(
        SequenceCase{216, 3, {{203, 100, 10, 0}, {210, 30, 60, 1}, {0, 0, 0, 0}, {225, 60, 40, 0}}},
        SequenceCase{216, 1, {{205, 80, 25, 0}, {214, 50, 50, 0}, {212, 10, 10, 0}}},
        SequenceCase{216, 4, {{206, 100, 15, 0}, {210, 20, 100, 0}}},
        SequenceCase{217, 3, {{209, 40, 10, 0}, {200, 60, 50, 0}, {204, 20, 50, 0}}},
        SequenceCase{217, 1, {{202, 10, 0, 0}, {201, 70, 30, 0}}},
        SequenceCase{217, 4, {{201, 50, 50, 0}}},
        SequenceCase{218, 3, {{211, 60, 0, 0}, {263, 9, 0, 0}, {264, 40, 6, 0}}},
        SequenceCase{218, 1, {{208, 100, 0, 0}, {264, 100, 0, 0}}},
        SequenceCase{218, 4, {{207, 50, 0, 0}, {263, 4, 0, 0}}}));

TEST(StepSequenceFaults, AbortEndsTheRunWithoutLeaks) {
    const HostImage image = MakeHostImage(20, 16, 3, 6);
    const std::vector<uint8_t> block =
        StoredSteps(218, {{263, 20, 0, 0}, {208, 50, 0, 0}, {264, 30, 2, 0}});
    for (int32_t abortAt : {1, 2, 4, 9, 30}) {
        // Read before the host exists and compared after it is gone, so the host's own blocks do
        // not count as leaks.
        const int64_t live = memtest::LiveBlocks();
        {
            ScriptedHost host(218);
            host.KeepBlock(block.data(), static_cast<uint32_t>(block.size()));
            RunOptions options;
            options.runParameters = false;  // the kept list, not one built in the dialog
            options.abortAtCall = abortAt;
            const RunRecord run = host.Run(image, options);
            EXPECT_FALSE(run.Succeeded()) << abortAt;
            EXPECT_TRUE(run.guardsIntact) << abortAt;
            // An aborted run writes nothing back.
            EXPECT_EQ(run.output.PackedPixels(), image.PackedPixels()) << abortAt;
        }
        EXPECT_EQ(memtest::LiveBlocks(), live) << abortAt;
    }
}

// The packed pixels of a run of the kept list over the whole of a small image.
std::vector<uint8_t> RunOfList(int32_t filterId, const std::vector<Step>& steps,
                               RunRecord* record = nullptr) {
    const HostImage image = MakeHostImage(15, 11, 3, 9);
    const std::vector<uint8_t> block = StoredSteps(filterId, steps);
    ScriptedHost host(filterId);
    host.KeepBlock(block.data(), static_cast<uint32_t>(block.size()));
    RunOptions options;
    options.runParameters = false;
    const RunRecord run = host.Run(image, options);
    // An ASSERT cannot be used in a function that returns a value, so a failed run is recorded and
    // its pixels are still returned.
    EXPECT_TRUE(run.Succeeded()) << filterId;
    if (record != nullptr) *record = run;
    return run.output.PackedPixels();
}

// A kept list may hold any amount; each runs as the nearest the dialog's sliders give
// (0 to 100, 218's direction 0 to 7), with no overflow on the way (5 x amount A, twice amount
// B).
TEST(StepSequenceKeptValues, AmountsBeyondTheSlidersRunAsTheirBound) {
    constexpr int32_t kHuge = 0x7FFFFFFF;
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so it cannot simply
    // be negated as one.
    constexpr int32_t kLow = -0x7FFFFFFF - 1;
    struct Case {
        int32_t filterId;
        Step kept;
        Step bounded;
    };
    // Each row pairs a kept step with the in-range step it must equal. For 264 the second amount
    // ends at 7, not 100, because it is a direction.
    const std::vector<Case> cases = {
        {216, {212, kHuge, kHuge, 0}, {212, 100, 100, 0}},
        {216, {225, kLow, kHuge, 0}, {225, 0, 100, 0}},
        {216, {203, 50, kHuge, 0}, {203, 50, 100, 0}},
        {217, {204, kHuge, 10, 0}, {204, 100, 10, 0}},
        {217, {202, 30, kHuge, 0}, {202, 30, 100, 0}},
        {217, {201, kLow, kLow, 0}, {201, 0, 0, 0}},
        {218, {264, kHuge, kHuge, 0}, {264, 100, 7, 0}},
        {218, {263, kHuge, 0, 0}, {263, 100, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.filterId << " step " << c.kept.id);
        EXPECT_EQ(RunOfList(c.filterId, {c.kept}), RunOfList(c.filterId, {c.bounded}));
    }
}

// A kept list longer than the dialog builds runs its first 200 steps only.
TEST(StepSequenceKeptValues, AListLongerThanTheDialogBuildsIsCut) {
    const Step step{201, 50, 50, 0};
    RunRecord one;
    RunRecord many;
    RunOfList(217, {step}, &one);
    // Repeating one identical step makes each step's share of the total equal, so the ratio of
    // totals gives the number of steps run.
    RunOfList(217, std::vector<Step>(5000, step), &many);
    const auto largestTotal = [](const RunRecord& run) {
        int32_t total = 0;
        for (const auto& [done, of] : run.progress) total = std::max(total, of);
        return total;
    };
    // The progress total is the one step's total times the steps that run.
    ASSERT_GT(largestTotal(one), 1);
    // Running all 5000 would give 5000 times the single total. The check above matters, as two
    // runs without reports would satisfy 0 = 200 x 0.
    EXPECT_EQ(largestTotal(many), 200 * largestTotal(one));
}

// One step per list, so that the failure of a step is the failure of the run.
class StepAllocation : public ::testing::TestWithParam<std::pair<int32_t, Step>> {};

// A clean first run counts the allocations and keeps the good picture; then the run is repeated
// once per allocation with that one failing.
TEST_P(StepAllocation, EveryFailedAllocationFailsCleanly) {
    const auto& [filterId, step] = GetParam();
    const HostImage image = MakeHostImage(14, 11, 3, 2);
    const std::vector<uint8_t> block = StoredSteps(filterId, {step});
    RunOptions options;
    options.runParameters = false;
    int64_t allocations = 0;
    HostImage good;
    {
        ScriptedHost host(filterId);
        host.KeepBlock(block.data(), static_cast<uint32_t>(block.size()));
        // Taken after the host is set up, so that the count covers the run alone.
        const int64_t before = memtest::AllocationCount();
        const RunRecord run = host.Run(image, options);
        allocations = memtest::AllocationCount() - before;
        ASSERT_TRUE(run.Succeeded());
        good = run.output;
    }
    for (int64_t failAt = 1; failAt <= allocations; ++failAt) {
        const int64_t live = memtest::LiveBlocks();
        {
            ScriptedHost host(filterId);
            host.KeepBlock(block.data(), static_cast<uint32_t>(block.size()));
            // Armed only after the host has its block, so the failure lands inside the run; it is
            // disarmed before the checks.
            memtest::FailAllocationAfter(failAt);
            const RunRecord run = host.Run(image, options);
            memtest::FailAllocationAfter(0);
            EXPECT_TRUE(run.guardsIntact) << failAt;
            // A run may get over a failed allocation, but then the picture must be the good one. A
            // failed run must leave the input as it was; a half-finished picture fits neither
            // case.
            if (run.Succeeded()) {
                EXPECT_EQ(run.output.PackedPixels(), good.PackedPixels()) << failAt;
            } else {
                EXPECT_EQ(run.output.PackedPixels(), image.PackedPixels()) << failAt;
            }
        }
        EXPECT_EQ(memtest::LiveBlocks(), live) << failAt;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, StepAllocation,
    ::testing::Values(std::pair{216, Step{203, 100, 20, 0}}, std::pair{216, Step{214, 50, 50, 0}},
                      std::pair{216, Step{225, 60, 60, 0}}, std::pair{216, Step{206, 100, 0, 0}},
                      std::pair{217, Step{204, 50, 50, 0}}, std::pair{218, Step{263, 20, 0, 0}},
                      std::pair{218, Step{264, 20, 4, 0}}));

}  // namespace
}  // namespace tessera::testing
