// Placeholders for the 3-D view and perspective driver, the mesh warp run, lighting and lens
// flare until they are written: each reports failure.
#include <cstring>

#include "editors/editors_api.h"

namespace tessera {

namespace {
constexpr int32_t kNotBuilt = -1;
}  // namespace

void InitRotationView(RotationView* view) { std::memset(view, 0, sizeof *view); }
void SetRotationY(RotationView* view, float degrees) { view->angleY = degrees; }
void SetRotationX(RotationView* view, float degrees) { view->angleX = degrees; }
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
int32_t RunMeshWarp(HostFilterRecord*, FilterInstance*, const uint8_t*, uint8_t*, int32_t,
                    int32_t, ptrdiff_t, ptrdiff_t, int32_t) {
    return kNotBuilt;
}

}  // namespace tessera
