// Placeholders for the levels engine, the selective hue and saturation engine and the step
// runners until they are written: each reports failure.
#include <cstring>

#include "editors/editors_api.h"

namespace tessera {

namespace {
// Nonzero, so a caller that takes 0 as success sees a failure. The histogram step below reports
// its failure as 1 instead.
constexpr int32_t kNotBuilt = -1;
}  // namespace

// *done is set to 0 before the return, so the caller's counter or flag has a defined value
// although no pixel was looked at. done must not be null.
int32_t AccumulateHistogramBand(HostFilterRecord*, FilterInstance*, int32_t* done) {
    *done = 0;
    return 1;
}
// This and BuildLevelsMaps return nothing, so a caller learns of the failure first from
// ApplyLevelsMaps.
void SelectHistogram(HostFilterRecord*, FilterInstance*) {}
void BuildLevelsMaps(HostFilterRecord*, FilterInstance*) {}
// Returns before touching either buffer, so the destination keeps what it held. Neither the
// progress nor the abort callback is called.
int32_t ApplyLevelsMaps(const uint8_t*, int32_t, int32_t, uint8_t*, ptrdiff_t, ptrdiff_t,
                        int32_t, const uint8_t*, const void*, HostProgressProc, HostAbortProc) {
    return kNotBuilt;
}
int32_t ApplySelectiveHueSaturation(const uint8_t*, int32_t, int32_t, uint8_t*, ptrdiff_t,
                                    ptrdiff_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                    int32_t, int32_t, int32_t, HostProgressProc, HostAbortProc) {
    return kNotBuilt;
}
// Both images stay as they were passed in.
int32_t ApplySequenceStepA(RasterImage*, RasterImage*, HostFilterRecord*, int32_t,
                           FilterInstance*, int32_t, int32_t, int32_t, int32_t, int32_t,
                           HostProgressProc, HostAbortProc) {
    return kNotBuilt;
}
int32_t ApplySequenceStepB(RasterImage*, RasterImage*, HostFilterRecord*, int32_t, int32_t,
                           int32_t, int32_t, int32_t, HostProgressProc, HostAbortProc) {
    return kNotBuilt;
}
int32_t ApplyStepById(RasterImage*, RasterImage*, HostFilterRecord*, int32_t, int32_t, int32_t,
                      int32_t, int32_t, HostProgressProc, HostAbortProc) {
    return kNotBuilt;
}

}  // namespace tessera
