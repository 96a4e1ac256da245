// One step of the blur step sequence (filter 218): three 3 x 3 blurs through an effect
// object, the Gaussian blur and the directional smear.
#include <algorithm>
#include <cstring>

#include "editors/editors_api.h"
#include "editors/steps/step_support.h"
#include "effects/effects_api.h"

namespace tessera {
namespace {

// The seven values after the block's command kind (value 0, value 1, amounts A, B, C, two
// more), the same in the dialog's block and in the stored list; the defaults without one.
struct HeadValues {
    int32_t v[7] = {0, 1, 50, 50, 50, 0, 0};
};

HeadValues HeadValuesOf(const HostFilterRecord* record) {
    HeadValues h;
    if (record != nullptr && record->paramHandle != nullptr &&
        record->paramHandle->data != nullptr && record->paramHandle->size >= 36) {
        std::memcpy(h.v, static_cast<const uint8_t*>(record->paramHandle->data) + 8, sizeof h.v);
    }
    return h;
}

}  // namespace

int32_t ApplyStepById(RasterImage* destination, RasterImage* source, HostFilterRecord* record,
                      int32_t stepFilterId, int32_t amountA, int32_t amountB, int32_t progressBase,
                      int32_t progressScale, HostProgressProc progress, HostAbortProc abort) {
    StepPair pair{};
    if (!MakeStepPair(destination, source, &pair)) return kStepFailed;
    // A stored step's amount comes from a kept block: bounded to the dialog's slider first;
    // amount B is the direction of the smear, 0 to 7.
    amountA = BoundedStepAmount(amountA);
    amountB = std::clamp(amountB, 0, 7);
    const StepProgress p{progress, abort, progressBase, progressScale};
    const StepView& s = pair.source;
    const StepView& d = pair.destination;
    switch (stepFilterId) {
        case 207:
        case 208:
        case 211: {
            // The block's values with the step's amount A in place of the block's; the kept
            // block itself is not written.
            const HeadValues h = HeadValuesOf(record);
            return RunEffectStep(pair,
                                 {stepFilterId - 199, h.v[1], h.v[0], amountA, h.v[3], h.v[4],
                                  static_cast<double>(h.v[5]) + h.v[6], nullptr, false},
                                 record, p);
        }
        case 263: {
            const ScopedProgressRelay relay(p);
            return GaussianBlurRows(s.top, s.width, s.height, s.height, d.top, s.stride, d.stride,
                                    d.bytesPerPixel, amountA / 2, relay.proc(), abort);
        }
        case 264: {
            const ScopedProgressRelay relay(p);
            return DirectionalSmear(s.top, s.width, s.height, d.top, s.stride, d.stride,
                                    d.bytesPerPixel, amountA / 2, amountB, relay.proc(), abort);
        }
        default:
            return kStepDone;
    }
}

}  // namespace tessera
