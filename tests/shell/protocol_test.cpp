// Every selector of every filter through the real entry points.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/memory.h"
#include "shell/catalogue/catalogue.h"
#include "shell/params/blocks.h"
#include "support/scripted_host.h"

namespace tessera::testing {
namespace {

// Calls the filters' entry points through a scripted host, one selector at a time and as full
// runs, and checks result codes, the parameter block, the instance word and the count of live
// memory blocks. The calls are linked by the host record: a successful Parameters call leaves a
// block and a nonzero instance word, and Finish sets the word back to 0. The parameterized tests
// go through the catalogue's ids, while the Entry tests take chosen filters through calls that
// come out of order or with unusable input.
class EveryFilter : public ::testing::TestWithParam<int32_t> {};

TEST_P(EveryFilter, AboutAndUnknownSelectorsTouchNothing) {
    ScriptedHost host(GetParam());
    // One snapshot serves both comparisons, so a change made by About or by any of the three
    // unknown selectors shows up.
    HostFilterRecord before = host.record();
    EXPECT_EQ(host.Call(kSelectorAbout), 0);
    EXPECT_EQ(std::memcmp(&before, &host.record(), sizeof before), 0);
    for (int16_t selector : {int16_t{6}, int16_t{255}, int16_t{-1}}) {
        // The result is a signed 16-bit value. Without the cast, -1 would be widened to an int and
        // never equal 0xFFFF, which is 65535.
        EXPECT_EQ(static_cast<uint16_t>(host.Call(selector)), 0xFFFF) << selector;
    }
    EXPECT_EQ(std::memcmp(&before, &host.record(), sizeof before), 0);
    EXPECT_EQ(host.instanceWord(), 0);
}

TEST_P(EveryFilter, ParametersMakeTheFiltersOwnBlock) {
    const int32_t id = GetParam();
    // The host lives in the inner braces so that it is gone, with the block it holds, when the
    // count is compared after them.
    const int64_t live = memtest::LiveBlocks();
    {
        ScriptedHost host(id);
        host.record().channelCount = 3;
        host.record().hostImageMode = kHostModeRgb;
        // Some dialogs end as cancelled when the host offers no preview picture, so one is offered
        // before Parameters is called.
        ASSERT_TRUE(host.OfferExtension(MakeHostImage(8, 6, 3), kHostModeRgb));
        const int16_t parameters = host.Call(kSelectorParameters);
        ASSERT_NE(host.handle(), nullptr);
        if (DialogNeedsAChoice(id)) {
            // Nothing chosen: the dialog ends as cancelled, the block stays, the instance goes.
            EXPECT_EQ(parameters, 1);
            EXPECT_EQ(host.instanceWord(), 0);
            EXPECT_EQ(host.Block<FilterParams>()->filterId, id);
            // The Finish checks further down start from a nonzero instance word, which a cancelled
            // dialog does not leave.
            return;
        }
        ASSERT_EQ(parameters, 0);
        const auto* block = host.Block<FilterParams>();
        EXPECT_EQ(block->filterId, id);
        const FilterEntryInfo* info = FindFilter(id);
        ASSERT_NE(info, nullptr);
        if (id >= 216 && id <= 218) {
            // The step lists leave their dialog flattened.
            EXPECT_EQ(block->commandKind, kKindStepListBlock);
            // Forty bytes is the head of a list without steps; each step would add 20 or 24 more.
            EXPECT_EQ(host.handle()->size, 40u);
        } else {
            EXPECT_EQ(block->commandKind, info->commandKind);
            EXPECT_EQ(host.handle()->size,
                      static_cast<uint32_t>(BlockSizeOfKind(info->commandKind)));
        }
        EXPECT_NE(host.instanceWord(), 0);
        EXPECT_EQ(host.Call(kSelectorFinish), 0);
        EXPECT_EQ(host.instanceWord(), 0);
        EXPECT_EQ(host.Call(kSelectorFinish), 0) << "a second finish frees nothing twice";
    }
    EXPECT_EQ(memtest::LiveBlocks(), live);
}

TEST_P(EveryFilter, PrepareAsksForNoMemory) {
    ScriptedHost host(GetParam());
    // Starts from a nonzero value, so a Prepare that leaves the field alone fails the test.
    host.record().memoryRequest = 12345;
    EXPECT_EQ(host.Call(kSelectorPrepare), 0);
    EXPECT_EQ(host.record().memoryRequest, 0);
}

TEST_P(EveryFilter, FullRunEndsCleanlyOnEveryHostMode) {
    const int32_t id = GetParam();
    for (int16_t mode : {kHostModeGrey, kHostModeRgb, kHostModeFourChannel}) {
        // The channel count has to agree with the mode: 1 for grey, 3 for RGB and 4 for four
        // channels.
        const int32_t channels = mode == kHostModeGrey ? 1 : mode == kHostModeRgb ? 3 : 4;
        const int64_t live = memtest::LiveBlocks();
        {
            ScriptedHost host(id);
            RunOptions options;
            options.hostMode = mode;
            // With nothing chosen these dialogs return 1, which would fail the check for 0 below,
            // so their Parameters call is left out.
            options.runParameters = !DialogNeedsAChoice(id);
            const HostImage image = MakeHostImage(23, 17, channels, static_cast<uint32_t>(id));
            const RunRecord run = host.Run(image, options);
            EXPECT_EQ(run.parametersResult, 0) << id << " mode " << mode;
            EXPECT_FALSE(run.requestOutsideImage) << id << " mode " << mode;
            EXPECT_TRUE(run.guardsIntact) << id << " mode " << mode;
            // A run either succeeds or ends with a failure code, never hangs.
            const bool ended =
                run.endedWithEmptyRects || run.startResult != 0 || run.ContinueFailure() != 0;
            EXPECT_TRUE(ended) << id << " mode " << mode;
            EXPECT_EQ(host.instanceWord(), 0);
            const std::pair<int32_t, int32_t> finishReport{-3, 1};
            // Calling back() on an empty vector is undefined, hence the assert. The last report
            // must be Finish's even when the run failed.
            ASSERT_FALSE(run.progress.empty());
            EXPECT_EQ(run.progress.back(), finishReport) << "finish reports (-3, 1)";
        }
        EXPECT_EQ(memtest::LiveBlocks(), live) << id << " mode " << mode;
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EveryFilter, ::testing::ValuesIn(AllFilterIds()),
                         [](const ::testing::TestParamInfo<int32_t>& param) {
                             return "Filter" + std::to_string(param.param);
                         });

TEST(Entry, CatalogueHasSeventyThreeEntryPoints) {
    const std::vector<int32_t> ids = AllFilterIds();
    EXPECT_EQ(ids.size(), 73u);
    // 263 and 264 do occur as the first value of steps in the kept list of filter 218, yet they
    // have no entry point of their own.
    for (int32_t missing : {263, 264, 268}) {
        EXPECT_EQ(TesseraFilterEntry(missing), nullptr) << missing;
    }
    for (int32_t id : ids) EXPECT_NE(TesseraFilterEntry(id), nullptr) << id;
}

TEST(Entry, FinishWithoutInstanceStillReports) {
    // A fresh host has had no Parameters or Start call, so Finish meets an instance word of 0 and
    // must still return 0.
    ScriptedHost host(262);
    EXPECT_EQ(host.Call(kSelectorFinish), 0);
    EXPECT_EQ(host.instanceWord(), 0);
}

TEST(Entry, ContinueWithoutStartFailsInsteadOfCrashing) {
    ScriptedHost host(236);
    host.record().channelCount = 3;
    host.record().hostImageMode = kHostModeRgb;
    ASSERT_TRUE(host.OfferExtension(MakeHostImage(8, 6, 3), kHostModeRgb));
    // The first Continue finds no instance at all. The second finds the one Parameters made, but
    // no Start has come and no pixels are there. Both must return 1, and Finish must still work
    // afterwards.
    EXPECT_EQ(host.Call(kSelectorContinue), 1);
    ASSERT_EQ(host.Call(kSelectorParameters), 0);
    EXPECT_EQ(host.Call(kSelectorContinue), 1) << "no pixels delivered";
    EXPECT_EQ(host.Call(kSelectorFinish), 0);
}

TEST(Entry, DialogsThatNeedAPreviewCancelWithoutTheExtension) {
    // Invert's dialog closes at once, as cancelled, when the host shows no preview.
    ScriptedHost host(236);
    host.record().channelCount = 3;
    host.record().hostImageMode = kHostModeRgb;
    // Mode and channel count are set to a valid pair, which leaves the absent picture as the cause
    // of the cancel.
    EXPECT_EQ(host.Call(kSelectorParameters), 1);
    EXPECT_EQ(host.instanceWord(), 0);
    ScriptedHost warns(207);  // Soft blur warns and goes on
    warns.record().channelCount = 3;
    warns.record().hostImageMode = kHostModeRgb;
    EXPECT_EQ(warns.Call(kSelectorParameters), 0);
}

TEST(Entry, StartRefusesPixelsTheEnginesCannotRead) {
    ScriptedHost host(236);
    host.record().channelCount = 3;
    // Two refusals are tried: four-channel mode with a channel count of 3, then grey mode with a
    // count of 0. The instance word must be 0 afterwards, so a refused Start leaves nothing for
    // Finish to end.
    host.record().hostImageMode = kHostModeFourChannel;
    EXPECT_NE(host.Call(kSelectorStart), 0);
    host.record().channelCount = 0;
    host.record().hostImageMode = kHostModeGrey;
    EXPECT_NE(host.Call(kSelectorStart), 0);
    EXPECT_EQ(host.instanceWord(), 0);
}

}  // namespace
}  // namespace tessera::testing
