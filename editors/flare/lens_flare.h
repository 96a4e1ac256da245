// The lens flare (command kind 11): discs, rings, glows, spikes and streaks placed along the
// line from the flare centre through the image centre, painted toward white over the image.
#pragma once

#include <cstddef>
#include <cstdint>

#include "filters/editor_blocks.h"
#include "tessera/host_api.h"

namespace tessera {

struct FilterInstance;

constexpr int32_t kKindLensFlareBlock = 11;
constexpr int32_t kLensTypeCount = 3;

enum FlareShape : int32_t {
    kFlareDisc = 0,  // fades from the centre
    kFlareHalo = 1,  // brightens toward an inner edge, then fades
    kFlareRing = 2,
    kFlareRainbow = 3,
    kFlareStreaks = 4,
    kFlareCoreHalo = 5,  // a full core inside the halo
    kFlareGlow = 6,
    kFlareCone = 7,
    kFlareSoftCone = 8,
    kFlareSpikes = 9,
    kFlareSpot = 10,  // a core of relative size elementFactor inside the halo
};

struct LensFlareElement {
    double axisPosition;       // 0 the image centre, 1 the flare centre, negative beyond the centre
    int32_t radius;            // pixels
    int32_t channelLevels[3];  // pixel bytes 0, 1, 2 (blue, green, red)
    int32_t shape;
    int32_t growsWithBrightness;  // radius times b^2, weight times elementFactor
    double elementFactor;
};

struct LensType {
    int32_t elementCount;
    const LensFlareElement* elements;
};

const LensType& LensTypeTable(int32_t lensType);

struct FlarePoint {
    int32_t x;
    int32_t row;
};

// Where an element at `position` on the flare axis stands in a width x height buffer whose
// rows run top to bottom.
FlarePoint ElementCentre(const LensFlareParams* block, int32_t width, int32_t height,
                         double position);

void FlareCentreToFractions(HostFilterRecord* record, FilterInstance* instance);

// The buffer an element is painted into: rows top to bottom, 1, 3 or 4 bytes per pixel,
// four-channel pixels stored inverted.
struct FlareTarget {
    uint8_t* dst;
    int32_t width;
    int32_t height;
    ptrdiff_t stride;
    int32_t bytes;
    bool inverted;
    HostProgressProc progress;
    HostAbortProc abort;
};

// Paints element `index` of `count` around its centre. 1 when done (also when nothing of it
// falls inside the image), 0 when the host asked to stop.
int32_t RenderFlareElement(const FlareTarget& target, FlarePoint centre,
                           const LensFlareElement& element, int32_t brightness, int32_t index,
                           int32_t count);

// Copies the source into the target and paints the flare of the block over it, as
// RenderLensFlare does for the host's areas; previews pass their image's own pixel size.
// 0 on success, 1 on failure or abort.
int32_t RenderLensFlareOver(const LensFlareParams* block, const uint8_t* src, ptrdiff_t srcStride,
                            const FlareTarget& target);

}  // namespace tessera
