// The light set of the lighting effect (command kind 10): up to ten coloured lights, spot
// lights standing above the image and ambient lights without a direction.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/color_value.h"
#include "tessera/host_api.h"

namespace tessera {

struct FilterInstance;

constexpr int32_t kKindLightingBlock = 10;
constexpr int32_t kMaxLights = 10;
constexpr int32_t kAmbientHeight = -1;

struct LightSource {
    char name[40];  // the preset the light came from
    int32_t posX;  // pixels, y growing downward
    int32_t posY;
    double fracX;  // fractions of the image width and height
    double fracY;
    int32_t height;  // pixels above the image, 1..200; -1 ambient
    ColorValue color;  // channel bytes blue, green, red
    int32_t spotDirection;  // degrees 0..359, 0 toward the top of the image, clockwise
    int32_t spotElevation;  // degrees 0..90 below the horizontal, seen from the light
    int32_t intensity;  // 1..200
    int32_t coneAngle;  // 1..180
    int32_t lightAmount;  // 1..200
    int32_t reserved;
};
static_assert(sizeof(LightSource) == 104);
static_assert(offsetof(LightSource, fracX) == 48);
static_assert(offsetof(LightSource, height) == 64);
static_assert(offsetof(LightSource, color) == 68);
static_assert(offsetof(LightSource, spotDirection) == 80);
static_assert(offsetof(LightSource, lightAmount) == 96);

struct LightSet {
    int32_t filterId;  // 265
    int32_t commandKind;  // 10
    int32_t dragHandle;  // 0 position, 1 direction
    int32_t lightCount;  // 1..10
    int32_t viewOriginY;
    int32_t viewOriginX;
    int32_t rangeMinX;
    int32_t rangeMinY;
    int32_t rangeMaxX;
    int32_t rangeMaxY;
    int32_t viewImageWidth;
    int32_t viewImageHeight;
    double pixelScale;
    LightSource lights[kMaxLights];
    // The light being edited, as an index into lights: an address would not survive the host
    // moving or storing the block.
    int32_t currentLight;
    int32_t newSetPending;  // 1: no set has been built for this block yet
    int32_t lightMarkersShown;
    int32_t reserved;
};
static_assert(sizeof(LightSet) == 1112);
static_assert(offsetof(LightSet, pixelScale) == 48);
static_assert(offsetof(LightSet, lights) == 56);
static_assert(offsetof(LightSet, currentLight) == 1096);
static_assert(offsetof(LightSet, newSetPending) == 1100);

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
