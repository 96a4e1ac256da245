// One step of the noise step sequence (filter 216): window minimum, maximum and median,
// despeckle, noise, diffusion and the neighbourhood mask, with the step amounts turned into
// the parameters each engine takes.
#include <algorithm>

#include "editors/editors_api.h"
#include "editors/steps/step_support.h"
#include "effects/neighbourhood_mask.h"
#include "filters/filter_instance_record.h"
#include "platform/memory.h"

namespace tessera {
namespace {

// The window mask of step 225 is marked in the run's instance; without one (a caller that
// has none) a record of its own serves the step.
int32_t RunMaskStep(const StepPair& pair, const HostFilterRecord* record, FilterInstance* instance,
                    int32_t amountA, int32_t amountB, const StepProgress& progress) {
    FilterInstance* own = nullptr;
    if (instance == nullptr) {
        own = AllocRecord<FilterInstance>();
        if (own == nullptr) return kStepFailed;
        instance = own;
    }
    // The mask is at most 5 x 5 cells, whatever amounts a stored block carries.
    BuildNeighbourhoodMask(std::clamp(amountA, 1, 5), std::clamp(amountB, 1, 5), instance);
    EffectStep step{26, 0, 0, 0, 0, 0, 0.0, &instance->neighbourhoodMask, false};
    const int32_t result = RunEffectStep(pair, step, record, progress);
    FreeMemory(own);
    return result;
}

}  // namespace

int32_t ApplySequenceStepA(RasterImage* destination, RasterImage* source, HostFilterRecord* record,
                           int32_t stepFilterId, FilterInstance* instance, int32_t amountA,
                           int32_t amountB, int32_t variant, int32_t progressBase,
                           int32_t progressScale, HostProgressProc progress, HostAbortProc abort) {
    StepPair pair{};
    if (!MakeStepPair(destination, source, &pair)) return kStepFailed;
    // A stored step's amounts come from a kept block: bounded to the dialog's sliders first.
    amountA = BoundedStepAmount(amountA);
    amountB = BoundedStepAmount(amountB);
    const StepProgress p{progress, abort, progressBase, progressScale};
    const int32_t height = pair.destination.height;
    const int32_t width = pair.destination.width;
    switch (stepFilterId) {
        case 203:
        case 205:
        case 206: {
            // The window size: a fifth of amount B, at least 1.
            const int32_t w = std::max(1, amountB / 5);
            const int32_t mode = stepFilterId == 203 ? 1 : 0;
            return RunEffectStep(
                pair, {stepFilterId - 199, w, mode, amountA, 0, 0, 0.0, nullptr, true}, record, p);
        }
        case 210:
            if (height < 3) return kStepDone;
            return RunNeighbourhoodRows(pair, 11, variant, amountA, amountB, 0, 1, height - 2,
                                        width, p);
        case 212:
            return RunEffectStep(pair, {13, 1, variant, 5 * amountA / 2, 0, 0, 1.0, nullptr, false},
                                 record, p);
        case 214:
            // The diffusion leaves the last pixel of each row as it was.
            if (height < 5 || width < 2) return kStepDone;
            return RunNeighbourhoodRows(pair, 15, variant, amountA, amountB, 0, 2, height - 3,
                                        width - 1, p);
        case 225:
            return RunMaskStep(pair, record, instance, std::max(1, amountA / 20),
                               std::max(1, amountB / 20), p);
        default:
            return kStepDone;
    }
}

}  // namespace tessera
