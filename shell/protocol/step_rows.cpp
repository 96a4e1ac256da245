// Moving the rectangles after a continue step: the next result row with its window, the next
// band, or empty rectangles when the filter is done.
#include <algorithm>

#include "filters/run_support.h"
#include "patternfill/pattern_fill_api.h"
#include "shell/params/params_access.h"
#include "shell/protocol/protocol.h"
#include "shell/run/filter_instance.h"
#include "shell/run/slider_values.h"
#include "shell/run/start_routines.h"

namespace tessera {
namespace {

void EndRun(HostFilterRecord* record, FilterInstance* instance) {
    ClearRects(record);
    instance->lastPercent = 0;
}

int32_t StepBands(HostFilterRecord* record, FilterInstance* instance) {
    HostRect r = record->resultRect;
    const HostRect& t = record->targetRect;
    if (instance->rowsPerBand < 1 || instance->colsPerBand < 1) {
        EndRun(record, instance);
        return 0;
    }
    if (r.bottom >= t.bottom) {
        r = MakeRect(r.top, r.left + instance->colsPerBand, r.bottom,
                     r.right + instance->colsPerBand);
    } else {
        r = MakeRect(r.top + instance->rowsPerBand, r.left, r.bottom + instance->rowsPerBand,
                     r.right);
    }
    r.bottom = std::min(r.bottom, t.bottom);
    r.right = std::min(r.right, t.right);
    if (RectEmpty(r)) {
        EndRun(record, instance);
    } else {
        record->resultRect = r;
    }
    return 0;
}

// Progress by percentage of the target's rows done, then the abort test. True on abort.
bool ReportRowProgress(HostFilterRecord* record, FilterInstance* instance, int32_t row) {
    const HostRect& t = record->targetRect;
    const int32_t height = RectHeight(t);
    if (height < 1) return false;
    const int32_t percent = std::clamp((row - t.top) * 100 / height, 0, 100);
    if (percent == instance->lastPercent) return false;
    instance->lastPercent = percent;
    CallProgress(record, percent, 100);
    return HostAborted(record);
}

int32_t StepOneRow(HostFilterRecord* record, FilterInstance* instance, int32_t filterId) {
    FilterParams* block = LockParams(record);
    SliderValues v{};
    const bool slider = ReadSliderValues(block, &v);
    const bool neighbourhood = slider && filterId >= 200 && filterId <= 225;
    const bool histogramPass = (filterId == 257 || filterId == 258) && instance->levelsPass == 0;

    // The histogram pass reports its own rows and tests abort itself.
    if (!histogramPass && ReportRowProgress(record, instance, record->resultRect.top)) {
        return kResultFailed;
    }

    if (neighbourhood && IsWholeTargetSlider(v)) {
        EndRun(record, instance);
        return 0;
    }
    if ((filterId >= 216 && filterId <= 218) || (filterId >= 221 && filterId <= 225)) {
        EndRun(record, instance);
        return 0;
    }
    const HostRect& t = record->targetRect;
    if (histogramPass) {
        // After its first band the histogram pass takes one more source row per call.
        HostRect s = record->sourceRect;
        const int32_t bottom = std::min(s.bottom + 1, static_cast<int32_t>(t.bottom));
        record->sourceRect = MakeRect(bottom - 1, s.left, bottom, s.right);
        return 0;
    }
    const int32_t next = record->resultRect.top + 1;
    if (next >= t.bottom) {
        EndRun(record, instance);
        return 0;
    }
    record->resultRect.top = static_cast<int16_t>(next);
    record->resultRect.bottom = static_cast<int16_t>(next + 1);
    if (neighbourhood) {
        record->sourceRect = RowWindowSource(record, next, RowWindowHeight(v) / 2);
    } else {
        record->sourceRect.top = static_cast<int16_t>(next);
        record->sourceRect.bottom = static_cast<int16_t>(next + 1);
    }
    return 0;
}

}  // namespace

int32_t StepRows(HostFilterRecord* record, intptr_t* instanceWord) {
    FilterInstance* instance = InstanceOf(instanceWord);
    const FilterParams* block = LockParams(record);
    if (instance == nullptr || block == nullptr) return kResultFailed;
    const int32_t filterId = block->filterId;
    int32_t result = 0;
    if (IsCellEffect(filterId)) {
        result = StepBands(record, instance);
    } else if ((filterId >= 200 && filterId <= 238) || filterId == 257 || filterId == 258) {
        if ((filterId == 257 || filterId == 258) && instance->mappingPassStarted != 0) {
            // The call that set up the mapping pass leaves its rectangles: the pass begins at
            // the target's first row.
            instance->mappingPassStarted = 0;
        } else {
            result = StepOneRow(record, instance, filterId);
        }
    } else if (filterId == 261) {
        result = 0;
    } else if (filterId == 262) {
        result = static_cast<int16_t>(ContinuePatternFill(record, instance));
    } else {
        EndRun(record, instance);
    }
    UnlockParams(record);
    return result;
}

}  // namespace tessera
