// The light set of the lighting effect (command kind 10): up to ten coloured lights, spot
// lights standing above the image and ambient lights without a direction.
#pragma once

#include <cstddef>
#include <cstdint>

#include "filters/editor_blocks.h"
#include "imaging/color_value.h"
#include "tessera/host_api.h"

namespace tessera {

struct FilterInstance;

constexpr int32_t kKindLightingBlock = 10;

// The buffers of one render: rows top to bottom (a bottom-up image passes its last row and a
// negative stride), 1, 3 or 4 bytes per pixel, four-channel pixels stored inverted.
struct LightingBuffers {
    const uint8_t* src;
    uint8_t* dst;
    int32_t width;
    int32_t height;
    ptrdiff_t srcStride;
    ptrdiff_t dstStride;
    int32_t pixelBytes;
    bool inverted;
    HostProgressProc progress;
    HostAbortProc abort;
};

// Renders the lights of a set (the block, or the dialog's copy of it) over the buffers, as
// RenderLighting does for the host's areas; previews pass their image's own pixel size.
// 0 on success, 1 on failure or abort.
int32_t RenderLightSet(const LightSet* set, const LightingBuffers& buffers);

// The set a fresh block stands for until the dialog builds one: a white spot light above the
// upper middle of the image, pointing down the image, and a dim white ambient light. Positions
// are fractions; pixels follow from ScaleLightSet.
void FillDefaultLightSet(LightSet* set);

// Gives the light a name (its preset's), cut to the field with its end.
void NameLight(LightSource* light, const char* name);

// posX, posY = trunc(width * fracX), trunc(height * fracY) for every light in use.
void ScaleLightSet(LightSet* set, int32_t width, int32_t height);

// The inverse for the end of the dialog: fractions of width x height. Nothing for an empty size.
void LightSetToFractions(LightSet* set, int32_t width, int32_t height);
void LightPositionsToFractions(HostFilterRecord* record, FilterInstance* instance);

// The unit vector (cos e sin d, -cos e cos d, sin e) of direction d and elevation e (degrees).
void LightDirection(const LightSource* light, double vector[3]);

// The columns first..last of a row that can lie inside a spot's outer cone, for the row's
// t = h dz + dy yr and q = yr^2 + h^2 and the spot's x direction and outer cosine. 0 when no
// column of the row is lit, else 1.
int32_t ConeSpanOnRow(int32_t* first, int32_t* last, double t, double q, double dirX,
                      int32_t lightX, double cosOuter, int32_t width);

}  // namespace tessera
