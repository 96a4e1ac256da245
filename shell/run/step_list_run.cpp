// The run of the step-sequence filters (216, 217, 218): the delivered pixels become an image,
// each step of the stored list runs from a copy of it back into it, and the final image is
// written into the result area.
#include <cstring>

#include "editors/editors_api.h"
#include "filters/host_calls.h"
#include "filters/run_support.h"
#include "imaging/raster_image.h"
#include "shell/params/params_access.h"
#include "shell/params/step_lists.h"
#include "shell/run/continue_routines.h"
#include "shell/run/filter_instance.h"

namespace tessera {
namespace {

// What the progress relay needs while a sequence runs; one sequence runs at a time.
struct StepRunState {
    HostFilterRecord* record = nullptr;
    int32_t stepCount = 0;
    int32_t stepIndex = 0;
};
// ScaledProgress receives just two counts, so the record and the position in the list reach it
// through this global. A null record means that no sequence is running.
StepRunState g_stepRun;

// Modes other than grey and four-channel are treated as RGB. The image mode chosen here must agree
// with the bytes per pixel that PixelModeOf gives, because the row copies use that count.
int32_t ImageModeOf(const HostFilterRecord* record) {
    switch (record->hostImageMode) {
        case kHostModeGrey:
            return kModeGray;
        case kHostModeFourChannel:
            return kModeQuad;
        default:
            return kModeRgb;
    }
}

// Host rows run top to bottom, image rows bottom to top.
void CopyHostToImage(const uint8_t* pixels, ptrdiff_t stride, RasterImage* image, size_t rowBytes) {
    for (int32_t y = 0; y < image->height; ++y) {
        // In an image of height 3, host row 0 goes to image row 2 and host row 2 to image row 0.
        std::memcpy(PixelAddress(image, 0, image->height - 1 - y), pixels + y * stride, rowBytes);
    }
}

void CopyImageToHost(const RasterImage* image, uint8_t* pixels, ptrdiff_t stride, size_t rowBytes) {
    for (int32_t y = 0; y < image->height; ++y) {
        std::memcpy(pixels + y * stride, PixelAddress(image, 0, image->height - 1 - y), rowBytes);
    }
}

struct StoredStep {
    int32_t stepFilterId;
    int32_t amountA;
    int32_t amountB;
    int32_t variant;
};

StoredStep StepAt(const uint8_t* block, int32_t filterId, int32_t index) {
    // Steps lie back to back after the head, at a distance that depends on the filter id. The
    // index is not checked here, so the caller must stay below StoredStepCount.
    const uint8_t* at = block + sizeof(StepListBlockHead) +
                        static_cast<ptrdiff_t>(index) * StoredStepSize(filterId);
    StoredStep s{};
    // memcpy reads the values without asking for any alignment of the block.
    std::memcpy(&s.stepFilterId, at, 4);
    std::memcpy(&s.amountA, at + 4, 4);
    std::memcpy(&s.amountB, at + 8, 4);
    // Only the steps of 216 are read with a fourth value; for the other filters variant stays 0
    // from the initialisation.
    if (filterId == 216) std::memcpy(&s.variant, at + 12, 4);
    return s;
}

int32_t RunStep(RasterImage* image, RasterImage* copy, HostFilterRecord* record,
                FilterInstance* instance, int32_t filterId, const StoredStep& s) {
    switch (filterId) {
        case 216:
            return ApplySequenceStepA(image, copy, record, s.stepFilterId, instance, s.amountA,
                                      s.amountB, s.variant, 0, 1, ScaledProgress,
                                      record->abortCheck);
        case 217:
            return ApplySequenceStepB(image, copy, record, s.stepFilterId, s.amountA, s.amountB, 0,
                                      1, ScaledProgress, record->abortCheck);
        default:
            return ApplyStepById(image, copy, record, s.stepFilterId, s.amountA, s.amountB, 0, 1,
                                 ScaledProgress, record->abortCheck);
    }
}

}  // namespace

void ScaledProgress(int32_t done, int32_t total) {
    HostFilterRecord* record = g_stepRun.record;
    if (record == nullptr || record->progressReport == nullptr) return;
    // Spreads one step's progress over the whole list: with 4 steps, index 1 and 30 of 100 done,
    // the host is told 30 + 100 = 130 of 400.
    record->progressReport(done + total * g_stepRun.stepIndex, total * g_stepRun.stepCount);
}

int32_t ContinueStepListRun(HostFilterRecord* record, FilterInstance* instance) {
    auto* block = reinterpret_cast<uint8_t*>(LockParams(record));
    const int32_t filterId = BlockInt32(block, 0);
    // Another filter id is no error here: the call returns 0 and touches no pixels.
    if (filterId < 216 || filterId > 218) return 0;
    const HostRect& r = record->resultRect;
    const int32_t width = RectWidth(r);
    const int32_t height = RectHeight(r);
    if (width < 1 || height < 1 || record->sourcePixels == nullptr ||
        record->resultPixels == nullptr) {
        return kResultFailed;
    }
    // Counts the pixels alone, without row padding; the strides step from row to row.
    const auto rowBytes = static_cast<size_t>(width) * static_cast<size_t>(PixelModeOf(record));
    const auto* source = static_cast<const uint8_t*>(record->sourcePixels);
    auto* result = static_cast<uint8_t*>(record->resultPixels);

    const int32_t count = StoredStepCount(reinterpret_cast<const StepListBlockHead*>(block),
                                          ParamsSize(record), filterId);
    if (count == 0) {
        // No steps: the result is the source as it was delivered.
        for (int32_t y = 0; y < height; ++y) {
            // memmove allows for a source and a result that overlap in memory.
            std::memmove(result + y * static_cast<ptrdiff_t>(record->resultStride),
                         source + y * static_cast<ptrdiff_t>(record->sourceStride), rowBytes);
        }
        return 0;
    }
    // An abort that is already pending ends the call before an image is allocated.
    if (HostAborted(record)) return kResultFailed;

    RasterImage* image = CreateRasterImage(ImageModeOf(record), width, height, 0, 0);
    if (image == nullptr) return kResultFailed;
    CopyHostToImage(source, record->sourceStride, image, rowBytes);
    // Must be set before the first step, which may call ScaledProgress at once.
    g_stepRun = {record, count, 0};

    int32_t last = 0;
    bool aborted = false;
    for (int32_t i = 0; i < count && !aborted; ++i) {
        const StoredStep step = StepAt(block, filterId, i);
        // For 216 and 217 an id of 0 or less marks a step to skip; 218 passes such ids on to
        // ApplyStepById. Skipped steps still count in the total, so progress jumps over their
        // share.
        if (filterId != 218 && step.stepFilterId <= 0) continue;
        g_stepRun.stepIndex = i;
        // A new copy is needed for each step, because the step before it has changed the image.
        RasterImage* copy = DuplicateRasterImage(image);
        if (copy == nullptr) {
            // Any nonzero value makes the end of the routine skip the copy-out and return
            // kResultFailed.
            last = -1;
            break;
        }
        last = RunStep(image, copy, record, instance, filterId, step);
        // Freed before the result is looked at, so leaving the loop on a failed step does not leak
        // the copy.
        DestroyRasterImage(copy);
        aborted = HostAborted(record);
        // A failed step ends the sequence: a later step must not hide the failure behind a
        // half-filtered result.
        if (last != 0) break;
    }
    // Clears the record pointer, so a late progress call cannot reach a host record from a
    // finished run.
    g_stepRun = {};
    // The image is copied out only after a complete sequence; after an abort or a failed step this
    // routine writes nothing to the result area.
    if (!aborted && last == 0) CopyImageToHost(image, result, record->resultStride, rowBytes);
    DestroyRasterImage(image);
    return aborted || last != 0 ? kResultFailed : 0;
}

}  // namespace tessera
