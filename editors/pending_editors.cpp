// Placeholders for the editor engines until they land. Every engine reports failure, so a
// run of an editor filter fails instead of pretending to have worked.
#include <cstring>

#include "editors/editors_api.h"

namespace tessera {

namespace {
constexpr int32_t kNotBuilt = -1;
HostFilterRecord* g_scatterRecord = nullptr;
}  // namespace

void InitRotationView(RotationView* view) { std::memset(view, 0, sizeof *view); }
void SetRotationY(RotationView* view, float degrees) { view->angleY = degrees; }
void SetRotationX(RotationView* view, float degrees) { view->angleX = degrees; }

void SetScatterRecord(HostFilterRecord* record) { g_scatterRecord = record; }
int32_t ScatterStart(HostFilterRecord* record, int32_t) {
    g_scatterRecord = record;
    return kNotBuilt;
}
int32_t ScatterContinue() { return 1; }
int32_t ScatterFinish(HostFilterRecord*, int32_t) { return 0; }
int32_t SetScatterDefaults(void*) { return 0; }

int32_t AccumulateHistogramBand(HostFilterRecord*, FilterInstance*, int32_t* done) {
    *done = 0;
    return 1;
}
void SelectHistogram(HostFilterRecord*, FilterInstance*) {}
void BuildLevelsMaps(HostFilterRecord*, FilterInstance*) {}
int32_t ApplyLevelsMaps(const uint8_t*, int32_t, int32_t, uint8_t*, ptrdiff_t, ptrdiff_t,
                        int32_t, const uint8_t*, const void*, HostProgressProc, HostAbortProc) {
    return kNotBuilt;
}

int32_t RenderLighting(HostFilterRecord*, const uint8_t*, uint8_t*, int32_t, int32_t, ptrdiff_t,
                       ptrdiff_t) {
    return 1;
}
void ScaleLightPositions(HostFilterRecord*, FilterInstance*) {}
int32_t RenderLensFlare(HostFilterRecord*, const uint8_t*, uint8_t*, int32_t, int32_t,
                        ptrdiff_t, ptrdiff_t) {
    return 1;
}
void ScaleFlareCentre(HostFilterRecord*, FilterInstance*) {}

int32_t PerspectiveWarpDriver(HostFilterRecord*, FilterInstance*, const uint8_t*, uint8_t*,
                              int32_t, int32_t, ptrdiff_t, ptrdiff_t, int32_t) {
    return kNotBuilt;
}
void CornersToPixels(float*, float*, int32_t, int32_t) {}
void CornersToPercent(float*, int32_t, int32_t) {}

int32_t ApplySelectiveHueSaturation(const uint8_t*, int32_t, int32_t, uint8_t*, ptrdiff_t,
                                    ptrdiff_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                    int32_t, int32_t, int32_t, HostProgressProc, HostAbortProc) {
    return kNotBuilt;
}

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

int32_t RunMeshWarp(HostFilterRecord*, FilterInstance*, const uint8_t*, uint8_t*, int32_t,
                    int32_t, ptrdiff_t, ptrdiff_t, int32_t) {
    return kNotBuilt;
}

}  // namespace tessera
