/*
 * Takes one filter through its whole run by calling a single entry point with a series of
 * selectors, and packs the outcome for the caller. RunFilter fills one record that each step
 * shares, and Session keeps that record, the filter's instance word and the ownership of the
 * parameter block together. After each step the filter's rectangles in the record say which pixels
 * it wants next; DeliverAreas checks them and sets pointers into the source and output images
 * before the next continue call. Once the parameters step has succeeded, the finish step must be
 * called before RunFilter returns, so the early exits call it too.
 */
#include "protocol_driver.h"

#include <cstring>
#include <new>

#include "block_fields.h"
#include "progress.h"

namespace tessera::host {
namespace {

// Memory the host offers the filters, in bytes.
constexpr int32_t kMemoryOffered = 256 * 1024 * 1024;

const char* StepName(int16_t selector) {
    switch (selector) {
        case kSelectorParameters:
            return "parameters";
        case kSelectorPrepare:
            return "prepare";
        case kSelectorStart:
            return "start";
        case kSelectorContinue:
            return "continue";
        case kSelectorFinish:
            return "finish";
        default:
            return "unknown";
    }
}

// The number always stays in the text, and known codes get an explanation behind it: -36 gives
// "result -36: a work buffer could not be made", while 7 gives just "result 7".
std::string ResultText(int16_t result) {
    std::string text = "result " + std::to_string(result);
    switch (result) {
        case -108:
            return text + ": out of memory";
        case -30100:
            return text + ": the filter's engine could not be made";
        case -36:
            return text + ": a work buffer could not be made";
        case -43:
            return text + ": a file the filter needs cannot be read";
        case -1:
            return text + ": the library does not know the step";
        default:
            return text;
    }
}

// Inverted rectangles count as empty too: top 10 with bottom 10 or bottom 4 asks for nothing.
bool IsEmpty(const HostRect& r) {
    return r.bottom - r.top < 1 || r.right - r.left < 1;
}

std::string RectText(const HostRect& r) {
    return "top " + std::to_string(r.top) + ", left " + std::to_string(r.left) + ", bottom " +
           std::to_string(r.bottom) + ", right " + std::to_string(r.right);
}

// Bottom and right are exclusive, so they may equal the image's height and width. DeliverAreas
// calls this only for rectangles that are not empty, which makes the upper bounds cover top and
// left as well.
bool InsideImage(const HostRect& r, const HostImage& image) {
    return r.top >= 0 && r.left >= 0 && r.bottom <= image.height && r.right <= image.width;
}

// The record, the instance word and the parameter block of one run. The host owns the
// block's handle: when a step replaces it, the host disposes of the old one.
struct Session {
    // Held by reference and used again in the destructor, so the library must outlive the session.
    const FilterLibrary& library;
    FilterEntryProc entry;
    HostFilterRecord record{};
    // Passed by address to each step, so what one step stores here reaches the next; the host
    // itself does not read it.
    intptr_t instance = 0;
    // The block the host has to dispose of, kept apart from record.paramHandle so that a
    // replacement by the filter can be noticed.
    TesseraHandleBlock* heldBlock = nullptr;

    int16_t Call(int16_t selector) {
        int16_t result = 0;
        entry(selector, &record, &instance, &result);
        // The comparison waits until the step has returned, because the filter may still read the
        // old block while it builds a new one. A handle set to null also counts as a change: the
        // old block is disposed of and nothing is held.
        if (record.paramHandle != heldBlock) {
            if (heldBlock != nullptr) library.disposeHandle(heldBlock);
            heldBlock = record.paramHandle;
        }
        return result;
    }

    // Runs on every return from RunFilter, after the outcome has taken its copy of the block's
    // bytes.
    ~Session() {
        if (record.extensionProc != nullptr) WithdrawHostExtension(&record);
        if (heldBlock != nullptr) library.disposeHandle(heldBlock);
    }
};

RunOutcome Failure(RunStatus status, std::string message) {
    RunOutcome outcome;
    outcome.status = status;
    outcome.message = std::move(message);
    return outcome;
}

// A stop request is tested first, because a filter that obeys abortCheck may also return a
// non-zero result. Such a run is reported as stopped, and failedSelector keeps its -1.
RunOutcome StepFailure(int16_t selector, int16_t result) {
    if (StopRequested()) return Failure(RunStatus::kStopped, "stopped by the user");
    RunOutcome outcome = Failure(RunStatus::kFilterFailed,
                                 std::string("the filter failed at its ") + StepName(selector) +
                                     " step (" + ResultText(result) + ")");
    outcome.failedSelector = selector;
    outcome.failedResult = result;
    return outcome;
}

// Points the record at the areas the last step asked for. False with *fault when they are
// not inside the image or ask for channels the host does not deliver apart.
bool DeliverAreas(HostFilterRecord* record, const HostImage& source, HostImage* output,
                  std::string* fault) {
    // Channel ranges are inclusive, so an image of 3 channels must be asked for as 0 to 2.
    const int16_t lastChannel = static_cast<int16_t>(source.channels - 1);
    // Cleared first so that an empty rectangle gives the filter a null pointer and not the address
    // from the previous pass.
    record->sourcePixels = nullptr;
    record->resultPixels = nullptr;
    record->sourceStride = static_cast<int32_t>(source.stride);
    record->resultStride = static_cast<int32_t>(output->stride);
    if (!IsEmpty(record->sourceRect)) {
        const HostRect& r = record->sourceRect;
        if (!InsideImage(r, source)) {
            *fault = "the library asked for source pixels outside the image (" + RectText(r) + ")";
            return false;
        }
        if (record->sourceFirstChannel != 0 || record->sourceLastChannel != lastChannel) {
            *fault = "the library asked for source channels " +
                     std::to_string(record->sourceFirstChannel) + " to " +
                     std::to_string(record->sourceLastChannel) + " of " +
                     std::to_string(source.channels);
            return false;
        }
        // The library reads the source only; the record's field is not const.
        record->sourcePixels = const_cast<uint8_t*>(source.pixels.data()) + r.top * source.stride +
                               ptrdiff_t{r.left} * source.channels;
    }
    if (!IsEmpty(record->resultRect)) {
        const HostRect& r = record->resultRect;
        if (!InsideImage(r, *output)) {
            *fault = "the library asked for a result area outside the image (" + RectText(r) + ")";
            return false;
        }
        if (record->resultFirstChannel != 0 || record->resultLastChannel != lastChannel) {
            *fault = "the library asked for result channels " +
                     std::to_string(record->resultFirstChannel) + " to " +
                     std::to_string(record->resultLastChannel) + " of " +
                     std::to_string(output->channels);
            return false;
        }
        // The pointer addresses the rectangle's first pixel, not the image's. With a stride of 300
        // bytes and 3 channels, top 2 and left 10 give an offset of 2 * 300 + 10 * 3 = 630.
        record->resultPixels =
            output->pixels.data() + r.top * output->stride + ptrdiff_t{r.left} * output->channels;
    }
    return true;
}

}  // namespace

int16_t HostModeOf(const HostImage& image) {
    return image.channels == 1 ? int16_t{kHostModeGrey} : int16_t{kHostModeRgb};
}

RunOutcome RunFilter(const FilterLibrary& library, const RunRequest& request,
                     const HostImage& source) {
    // Built before anything can fail, so that its destructor cleans up on each return below.
    Session session{library, request.entry};
    HostFilterRecord& record = session.record;
    record.abortCheck = AbortCheck;
    record.progressReport = ProgressReport;
    // Image sizes enter the record as 16-bit values, which hold at most 32767.
    record.imageWidth = static_cast<int16_t>(source.width);
    record.channelCount = static_cast<int16_t>(source.channels);
    record.hostImageMode = HostModeOf(source);
    record.targetRect =
        HostRect{0, 0, static_cast<int16_t>(source.height), static_cast<int16_t>(source.width)};
    record.memoryLimit = kMemoryOffered;
    for (int i = 0; i < 4; ++i) {
        record.foregroundColor[i] = 0;
        record.backgroundColor[i] = 255;
    }
    // The whole number sits above 16 zero bits: 72 << 16 is 4718592.
    record.horizontalResolution = 72 << 16;
    if (request.extension != nullptr) OfferHostExtension(request.extension, &record);

    // The kept bytes go in before the parameters step, so the filter can start from the last run's
    // values.
    if (request.keptBlock != nullptr && !request.keptBlock->empty()) {
        const auto size = static_cast<int32_t>(request.keptBlock->size());
        TesseraHandleBlock* block = library.newHandle(size);
        if (block == nullptr || block->data == nullptr)
            return Failure(RunStatus::kHostFailure, "out of memory for the kept settings");
        std::memcpy(block->data, request.keptBlock->data(), request.keptBlock->size());
        record.paramHandle = block;
        // Recorded as held at once, so Call does not take this block for a new one and disposes of
        // it if the filter replaces it.
        session.heldBlock = block;
    }

    int16_t result = session.Call(kSelectorParameters);
    if (result != 0) {
        // A failed parameters step leaves no instance; no finish follows it. A cancelled
        // dialog leaves the values it last previewed in the block, which the host keeps.
        RunOutcome failed = StepFailure(kSelectorParameters, result);
        if (record.paramHandle != nullptr && record.paramHandle->data != nullptr) {
            const auto* bytes = static_cast<const uint8_t*>(record.paramHandle->data);
            failed.block.assign(bytes, bytes + record.paramHandle->size);
        }
        return failed;
    }
    // The settings below are written into this block, so the run cannot go on without it.
    if (record.paramHandle == nullptr || record.paramHandle->data == nullptr) {
        session.Call(kSelectorFinish);
        return Failure(RunStatus::kLibraryFault, "the filter's parameters step made no block");
    }
    // Settings go straight into the block's bytes, in the order given, before the prepare step can
    // read them. The first one refused ends the run.
    for (const std::string& setting : request.settings) {
        std::string error;
        if (!ApplySetting(request.fields, setting, static_cast<uint8_t*>(record.paramHandle->data),
                          record.paramHandle->size, &error)) {
            session.Call(kSelectorFinish);
            return Failure(RunStatus::kBadSetting, error);
        }
    }

    // The output starts as a full copy of the source, so pixels the filter never writes keep their
    // original values.
    HostImage output;
    output.width = source.width;
    output.height = source.height;
    output.channels = source.channels;
    output.stride = source.stride;
    try {
        output.pixels = source.pixels;
    } catch (const std::bad_alloc&) {
        session.Call(kSelectorFinish);
        return Failure(RunStatus::kHostFailure, "out of memory for the result image");
    }

    RunOutcome outcome;
    outcome.status = RunStatus::kDone;
    // A failure here changes the status, which also keeps the loop below from starting.
    for (int16_t selector : {int16_t{kSelectorPrepare}, int16_t{kSelectorStart}}) {
        result = session.Call(selector);
        if (result != 0) {
            outcome = StepFailure(selector, result);
            break;
        }
    }
    // The rectangles are read afresh on each pass because each continue call may change them. A
    // filter that asks for nothing after its start step goes directly to finish.
    while (outcome.status == RunStatus::kDone &&
           (!IsEmpty(record.sourceRect) || !IsEmpty(record.resultRect))) {
        // Checked by the host as well, so a filter that does not poll abortCheck still stops
        // between two continue calls.
        if (StopRequested()) {
            outcome = Failure(RunStatus::kStopped, "stopped by the user");
            break;
        }
        std::string fault;
        if (!DeliverAreas(&record, source, &output, &fault)) {
            outcome = Failure(RunStatus::kLibraryFault, fault);
            break;
        }
        result = session.Call(kSelectorContinue);
        if (result != 0) outcome = StepFailure(kSelectorContinue, result);
    }
    // The finish step releases the run's instance whatever the outcome.
    result = session.Call(kSelectorFinish);
    // A finish failure counts only when nothing failed earlier, so the first cause is the one
    // reported.
    if (outcome.status == RunStatus::kDone && result != 0)
        outcome = StepFailure(kSelectorFinish, result);
    // Catches a stop request that came while the steps still returned 0; the finished image is
    // then not delivered.
    if (outcome.status == RunStatus::kDone && StopRequested())
        outcome = Failure(RunStatus::kStopped, "stopped by the user");
    if (outcome.status != RunStatus::kDone) return outcome;

    // Read after the finish step, which may still have changed or replaced the block.
    if (record.paramHandle != nullptr && record.paramHandle->data != nullptr) {
        const auto* bytes = static_cast<const uint8_t*>(record.paramHandle->data);
        outcome.block.assign(bytes, bytes + record.paramHandle->size);
    }
    outcome.result = std::move(output);
    return outcome;
}

}  // namespace tessera::host
