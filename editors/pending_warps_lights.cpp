// Placeholders for lighting and lens flare until they are written: each reports failure.
#include "editors/editors_api.h"

namespace tessera {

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

}  // namespace tessera
