// The host's protocol driver in this process: against scripted entry points that misbehave
// in chosen ways, and against every real entry point of the library with a leak count.
#include "host/protocol_driver.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/progress.h"
#include "platform/memory.h"
#include "support/test_state_folder.h"
#include "tessera/host_api.h"

namespace tessera::hosttest {
namespace {

using host::HostImage;
using host::RunOutcome;
using host::RunRequest;
using host::RunStatus;

// Drives host::RunFilter inside the test process, where both sides of the filter protocol can be
// watched. RunScript resets g_state, chooses one misbehaviour and hands the driver ScriptedEntry,
// which notes each selector it receives and what the driver had prepared for it. The tests then
// compare those notes with the returned outcome. Parameter blocks come from the library's own
// handle calls even for the scripted filter, so the live-block count covers blocks made by either
// side. The last test swaps the script for the library's real entry points.
host::FilterLibrary InProcessLibrary() {
    host::FilterLibrary library;
    library.filterCount = TesseraFilterCount;
    library.filterAt = TesseraFilterAt;
    library.fieldCount = TesseraFieldCount;
    library.fieldAt = TesseraFieldAt;
    library.newHandle = TesseraNewHandle;
    library.disposeHandle = TesseraDisposeHandle;
    return library;
}

// Rows are packed without padding, so the stride equals width times channels. The samples run 5,
// 42, 79 and so on modulo 256; as 37 is odd, no value repeats within 256 samples, and a misplaced
// row or channel shows up.
HostImage TestImage(int32_t width, int32_t height, int32_t channels) {
    HostImage image;
    image.width = width;
    image.height = height;
    image.channels = channels;
    image.stride = width * channels;
    for (int32_t i = 0; i < width * height * channels; ++i)
        image.pixels.push_back(static_cast<uint8_t>(i * 37 + 5));
    return image;
}

// What the scripted filter does wrong, if anything.
enum class Script {
    kInvertRows,      // one row per continue call, inverted
    kFailStart,       // start returns -30100
    kFailContinue,    // the third continue call returns 1
    kResultOutside,   // the result area reaches past the right edge
    kSourceOutside,   // the source area starts above the image
    kSubsetChannels,  // asks for one channel of three
    kAbortAtRow,      // the user presses Ctrl-C during row 2
    kReplaceBlock,    // the parameters step replaces the host's block with its own
    kFailParameters,  // the parameters step returns 1
    kFailFinish,      // finish returns 7
};

// What one run was told to do and what the entry point saw. It is a global because the entry
// point's parameters have no place for test data, so runs cannot overlap.
struct ScriptState {
    Script script = Script::kInvertRows;
    std::vector<int16_t> selectors;
    std::vector<uint8_t> blockSeenAtParameters;
    int32_t settingSeenAtPrepare = 0;
    int32_t continueCalls = 0;
    // Starts true and is only ever cleared, so one wrong pointer or stride in any continue call is
    // remembered to the end.
    bool pointersRight = true;
    // Borrowed from the caller of RunScript; the image must outlive the run.
    const HostImage* source = nullptr;
};
ScriptState g_state;

// Has to reach past byte 11, because the level setting occupies bytes 8 to 11.
constexpr int32_t kBlockSize = 24;

// Plays a filter that works one row at a time. Start asks for the first row, and each continue
// call handles the current row and asks for the next, until empty rectangles say there is no more.
// A non-zero result reports failure.
void ScriptedEntry(int16_t selector, HostFilterRecord* r, intptr_t* instance, int16_t* result) {
    g_state.selectors.push_back(selector);
    *result = 0;
    // Asks for one full-width row as both source and result. The bottom edge is exclusive, so row
    // 2 is top 2, bottom 3; the last channel is inclusive, so three channels are 0 to 2.
    auto row = [r](int16_t top) {
        r->sourceRect = HostRect{top, 0, static_cast<int16_t>(top + 1), r->imageWidth};
        r->resultRect = r->sourceRect;
        r->sourceFirstChannel = r->resultFirstChannel = 0;
        r->sourceLastChannel = r->resultLastChannel = static_cast<int16_t>(r->channelCount - 1);
    };
    switch (selector) {
        case kSelectorParameters: {
            // Fails before an instance is set, and the driver is then expected not to call finish.
            if (g_state.script == Script::kFailParameters) {
                *result = 1;
                return;
            }
            TesseraHandleBlock* h = r->paramHandle;
            // The handle is null when the run has no kept block. The bytes are copied now because
            // the handle may be replaced just below and settings may be written into it later.
            if (h != nullptr) {
                const auto* bytes = static_cast<const uint8_t*>(h->data);
                g_state.blockSeenAtParameters.assign(bytes, bytes + h->size);
            }
            // The old handle is dropped here without being disposed of. The driver has to release
            // it as well as the new one, which the live-block count checks.
            if (h == nullptr || g_state.script == Script::kReplaceBlock) {
                r->paramHandle = TesseraNewHandle(kBlockSize);
            }
            *instance = 1;
            return;
        }
        case kSelectorPrepare:
            // Reads the level at the offset given in RunScript's field. By this step the driver
            // must have written the requested settings into the block.
            std::memcpy(&g_state.settingSeenAtPrepare,
                        static_cast<uint8_t*>(r->paramHandle->data) + 8, 4);
            return;
        case kSelectorStart:
            if (g_state.script == Script::kFailStart) {
                *result = -30100;
                return;
            }
            row(r->targetRect.top);
            // These faults alter one edge or channel of an otherwise valid request, so the
            // driver's complaint can only be about that one. With a width of 6, the right edge
            // becomes 7.
            if (g_state.script == Script::kSourceOutside) r->sourceRect.top = -1;
            if (g_state.script == Script::kResultOutside)
                r->resultRect.right = static_cast<int16_t>(r->imageWidth + 1);
            if (g_state.script == Script::kSubsetChannels) r->sourceLastChannel = 0;
            return;
        case kSelectorContinue: {
            ++g_state.continueCalls;
            const HostImage& s = *g_state.source;
            const int16_t top = r->resultRect.top;
            // The source pointer must point into the caller's image itself, not a copy: for a
            // 5-pixel, 3-channel image the stride is 15, so row 2 starts at byte 30.
            if (r->sourcePixels != s.pixels.data() + top * s.stride ||
                r->sourceStride != s.stride || r->resultStride != s.stride)
                g_state.pointersRight = false;
            auto* src = static_cast<const uint8_t*>(r->sourcePixels);
            auto* dst = static_cast<uint8_t*>(r->resultPixels);
            // Inverting the whole stride is right only because TestImage has no padding.
            for (ptrdiff_t i = 0; i < s.stride; ++i) dst[i] = static_cast<uint8_t>(255 - src[i]);
            if (r->progressReport != nullptr) r->progressReport(top + 1, r->targetRect.bottom);
            // The third row has already been written at this point, so the test also shows that
            // partial results are not handed back.
            if (g_state.script == Script::kFailContinue && g_state.continueCalls == 3) {
                *result = 1;
                return;
            }
            // raise returns only after the signal handler has run, so the request is already
            // visible to abortCheck. Only the low byte of its answer counts. The result 1 is the
            // same as for a plain failure, yet the driver must report a stop by the user.
            if (g_state.script == Script::kAbortAtRow && top == 2) {
                ::raise(SIGINT);
                if ((r->abortCheck() & 0xFF) != 0) {
                    *result = 1;
                    return;
                }
            }
            // With four rows, the call for row 3 sees 3 + 1 >= 4 and empties both rectangles,
            // which ends the continue calls.
            if (top + 1 >= r->targetRect.bottom) {
                r->sourceRect = r->resultRect = HostRect{0, 0, 0, 0};
            } else {
                row(static_cast<int16_t>(top + 1));
            }
            return;
        }
        case kSelectorFinish:
            *instance = 0;
            if (g_state.script == Script::kFailFinish) *result = 7;
            return;
        default:
            *result = -1;
    }
}

// Runs one script from a clean state. The kept block may be null, and settings are given as
// name=value text.
RunOutcome RunScript(Script script, const HostImage& source,
                     const std::vector<uint8_t>* kept = nullptr,
                     std::vector<std::string> settings = {}) {
    g_state = ScriptState{};
    g_state.script = script;
    g_state.source = &source;
    RunRequest request;
    request.filter.id = 999;
    request.filter.name = "Scripted";
    request.entry = ScriptedEntry;
    // One field named level: 4 bytes at offset 8, accepting 0 to 50.
    request.fields = {{"level", "a level", 8, 4, 0, 50, 0}};
    request.settings = std::move(settings);
    request.keptBlock = kept;
    // Progress has to be started before the run, since kAbortAtRow raises SIGINT in the middle of
    // it and the signal's default action would end the test program.
    host::StartProgress("Scripted");
    RunOutcome outcome = host::RunFilter(InProcessLibrary(), request, source);
    host::EndProgress();
    return outcome;
}

TEST(ProtocolDriver, RunsTheSelectorsInOrderAndDeliversRowsInPlace) {
    for (int32_t channels : {1, 3}) {
        SCOPED_TRACE(channels);
        const HostImage source = TestImage(5, 4, channels);
        const int64_t liveBefore = memtest::LiveBlocks();
        const RunOutcome outcome = RunScript(Script::kInvertRows, source, nullptr, {"level=42"});
        ASSERT_EQ(outcome.status, RunStatus::kDone) << outcome.message;
        // Selectors 1 to 5 are parameters, prepare, start, continue and finish; the four 4s are
        // the image's four rows.
        EXPECT_EQ(g_state.selectors, (std::vector<int16_t>{1, 2, 3, 4, 4, 4, 4, 5}));
        EXPECT_TRUE(g_state.pointersRight);
        EXPECT_EQ(g_state.settingSeenAtPrepare, 42);
        ASSERT_EQ(outcome.result.pixels.size(), source.pixels.size());
        for (size_t i = 0; i < source.pixels.size(); ++i)
            ASSERT_EQ(outcome.result.pixels[i], 255 - source.pixels[i]);
        ASSERT_EQ(outcome.block.size(), static_cast<size_t>(kBlockSize));
        int32_t kept = 0;
        std::memcpy(&kept, outcome.block.data() + 8, 4);
        EXPECT_EQ(kept, 42);
        EXPECT_EQ(memtest::LiveBlocks(), liveBefore);  // the block's handle is disposed of
    }
}

TEST(ProtocolDriver, AKeptBlockIsHandedInAndAReplacedOneIsDisposedOf) {
    const HostImage source = TestImage(3, 3, 3);
    const std::vector<uint8_t> kept = {9, 8, 7, 6, 5};
    const int64_t liveBefore = memtest::LiveBlocks();
    // Five bytes are too few for the level field, which is harmless here because the script swaps
    // in a 24-byte block before prepare reads it.
    RunOutcome outcome = RunScript(Script::kReplaceBlock, source, &kept);
    ASSERT_EQ(outcome.status, RunStatus::kDone) << outcome.message;
    EXPECT_EQ(g_state.blockSeenAtParameters, kept);
    EXPECT_EQ(outcome.block.size(), static_cast<size_t>(kBlockSize));
    EXPECT_EQ(memtest::LiveBlocks(), liveBefore);

    // A kept block that the filter keeps comes back with the run's changes.
    std::vector<uint8_t> own(kBlockSize, 0);
    outcome = RunScript(Script::kInvertRows, source, &own, {"level=3"});
    ASSERT_EQ(outcome.status, RunStatus::kDone) << outcome.message;
    // The parameters step still sees zeros, because the setting is written afterwards, and the
    // caller's own block stays unchanged.
    EXPECT_EQ(g_state.blockSeenAtParameters, own);
    // The level 3 fits in the lowest byte, which comes first in little-endian order.
    EXPECT_EQ(outcome.block[8], 3);
    EXPECT_EQ(memtest::LiveBlocks(), liveBefore);
}

// Once the parameters step has succeeded, finish follows every kind of failure. Wrong areas or
// channels are caught after start, before any continue call.
TEST(ProtocolDriver, FailuresAndFaultsEndTheRunWithFinishAndNoImage) {
    const struct {
        Script script;
        RunStatus status;
        const char* message;
        std::vector<int16_t> selectors;
    } cases[] = {
        {Script::kFailStart, RunStatus::kFilterFailed, "start step (result -30100", {1, 2, 3, 5}},
        {Script::kFailContinue,
         RunStatus::kFilterFailed,
         "continue step (result 1)",
         {1, 2, 3, 4, 4, 4, 5}},
        {Script::kResultOutside,
         RunStatus::kLibraryFault,
         "result area outside the image (top 0, left 0, bottom 1, right 7)",
         {1, 2, 3, 5}},
        {Script::kSourceOutside,
         RunStatus::kLibraryFault,
         "source pixels outside the image",
         {1, 2, 3, 5}},
        {Script::kSubsetChannels,
         RunStatus::kLibraryFault,
         "source channels 0 to 0 of 3",
         {1, 2, 3, 5}},
        {Script::kAbortAtRow, RunStatus::kStopped, "stopped by the user", {1, 2, 3, 4, 4, 4, 5}},
        {Script::kFailFinish,
         RunStatus::kFilterFailed,
         "finish step (result 7)",
         {1, 2, 3, 4, 4, 4, 4, 5}},
        {Script::kFailParameters, RunStatus::kFilterFailed, "parameters step (result 1)", {1}},
    };
    const HostImage source = TestImage(6, 4, 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const int64_t liveBefore = memtest::LiveBlocks();
        const RunOutcome outcome = RunScript(c.script, source);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_NE(outcome.message.find(c.message), std::string::npos) << outcome.message;
        EXPECT_EQ(g_state.selectors, c.selectors);
        // Even kFailFinish, where all four rows were inverted, must give back neither image nor
        // block.
        EXPECT_TRUE(outcome.result.pixels.empty());
        EXPECT_TRUE(outcome.block.empty());
        EXPECT_EQ(memtest::LiveBlocks(), liveBefore);
    }
    EXPECT_FALSE(host::StopRequested());  // a new run starts without the old request
}

// The three settings are above the maximum of 50, an unknown name and not a number. Prepare is
// never reached, but finish is, because the parameters step had already succeeded.
TEST(ProtocolDriver, ABadSettingEndsTheRunAfterTheParametersStep) {
    const HostImage source = TestImage(2, 2, 1);
    for (const char* setting : {"level=51", "other=1", "level=x"}) {
        SCOPED_TRACE(setting);
        const RunOutcome outcome = RunScript(Script::kInvertRows, source, nullptr, {setting});
        EXPECT_EQ(outcome.status, RunStatus::kBadSetting);
        EXPECT_EQ(g_state.selectors, (std::vector<int16_t>{1, 5}));
    }
}

// Every entry point of the library runs through the driver on grey and colour images, with no
// block and with another filter's block, and leaves no memory behind whatever its outcome.
TEST(ProtocolDriver, EveryLibraryFilterRunsOrFailsWithoutALeak) {
    const HostImage images[] = {TestImage(9, 7, 3), TestImage(9, 7, 1)};
    // The first filter meets 4096 zero bytes. Each later one meets a zeroed block of its
    // predecessor's size, with the predecessor's id in the first four bytes.
    std::vector<uint8_t> foreign(4096, 0);
    for (int32_t i = 0; i < TesseraFilterCount(); ++i) {
        TesseraFilterInfo info{};
        ASSERT_EQ(TesseraFilterAt(i, &info), 1);
        for (const HostImage& image : images) {
            for (const std::vector<uint8_t>* kept :
                 {static_cast<const std::vector<uint8_t>*>(nullptr),
                  static_cast<const std::vector<uint8_t>*>(&foreign)}) {
                SCOPED_TRACE(std::string(info.name) + (image.channels == 1 ? " grey" : " colour") +
                             (kept != nullptr ? " with a foreign block" : ""));
                RunRequest request;
                request.filter = info;
                // Entry points are looked up by the filter's id, not by its index in the
                // catalogue.
                request.entry = TesseraFilterEntry(info.id);
                ASSERT_NE(request.entry, nullptr);
                request.keptBlock = kept;
                const int64_t liveBefore = memtest::LiveBlocks();
                host::StartProgress(info.name);
                const RunOutcome outcome = host::RunFilter(InProcessLibrary(), request, image);
                host::EndProgress();
                // A filter may decline the image or the block, but a library fault would mean that
                // it asked for an area or channels the driver cannot serve.
                EXPECT_TRUE(outcome.status == RunStatus::kDone ||
                            outcome.status == RunStatus::kFilterFailed)
                    << outcome.message;
                // Sizes are compared only for finished runs, as a failed run returns an empty
                // image and block.
                if (outcome.status == RunStatus::kDone) {
                    EXPECT_EQ(outcome.result.pixels.size(), image.pixels.size());
                    // The step lists keep their flattened form: a 40-byte head and the steps.
                    const size_t expected =
                        info.commandKind == 3 ? 40u : static_cast<size_t>(info.blockSize);
                    EXPECT_EQ(outcome.block.size(), expected);
                }
                EXPECT_EQ(memtest::LiveBlocks(), liveBefore);
            }
        }
        // Another filter's block: the one of the next filter in the catalogue.
        foreign.assign(static_cast<size_t>(info.blockSize), 0);
        std::memcpy(foreign.data(), &info.id, 4);
    }
}

}  // namespace
}  // namespace tessera::hosttest
