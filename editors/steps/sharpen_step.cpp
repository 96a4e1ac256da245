// One step of the sharpen step sequence (filter 217): a 3 x 3 filter of ids 200 to 209 run
// through an effect object, with the step's amounts adjusted per filter.
#include "editors/editors_api.h"
#include "editors/steps/step_support.h"

namespace tessera {

int32_t ApplySequenceStepB(RasterImage* destination, RasterImage* source, HostFilterRecord* record,
                           int32_t stepFilterId, int32_t amountA, int32_t amountB,
                           int32_t progressBase, int32_t progressScale, HostProgressProc progress,
                           HostAbortProc abort) {
    StepPair pair{};
    if (!MakeStepPair(destination, source, &pair)) return kStepFailed;
    if (stepFilterId < 200 || stepFilterId > 209) return kStepDone;
    // A stored step's amounts come from a kept block: bounded to the dialog's sliders first.
    amountA = BoundedStepAmount(amountA);
    amountB = BoundedStepAmount(amountB);
    switch (stepFilterId) {
        case 200:
        case 209:
            amountB = 0;
            break;
        case 201:
            amountB /= 5;
            break;
        case 202:
            amountB *= 2;
            if (amountB == 0) amountB = 100;
            break;
        case 204:
            amountA = 5 * amountA / 2;
            amountB = 0;
            break;
        default:
            break;
    }
    const StepProgress p{progress, abort, progressBase, progressScale};
    return RunEffectStep(pair, {stepFilterId - 199, 0, 0, amountA, amountB, 0, 0.0, nullptr, false},
                         record, p);
}

}  // namespace tessera
