// The kept blocks of the editors' command kinds (the levels, selective hue, mesh warp,
// lighting, lens flare, 3-D rotation, corner distortion and scatter blocks). They sit here,
// below the editors, so that the filter table can name their fields by offsetof; each
// editor's header includes this one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/color_value.h"

namespace tessera {

// Kinds 13 and 14: the 3-D rotation and the corner distortion.
struct RotateParams {
    int32_t filterId;     // 275
    int32_t commandKind;  // 13
    int32_t angleX;       // degrees, -70..70
    int32_t angleY;
    int32_t multiChannel;
    int32_t fitToFrame;
};
static_assert(sizeof(RotateParams) == 24);
struct CornerDistortParams {
    int32_t filterId;     // 274
    int32_t commandKind;  // 14
    int32_t multiChannel;
    int32_t reserved[2];
    int32_t fitToFrame;
    int32_t editorOpened;
    // Top-left, top-right, bottom-right, bottom-left; percent of the image, y downward.
    float cornerPosX[4];
    float cornerPosY[4];
    int32_t dragMode;    // 16 or 8
    int32_t editorSize;  // pixels of the longer image side inside the corner editor
};
static_assert(sizeof(CornerDistortParams) == 68);
static_assert(offsetof(CornerDistortParams, fitToFrame) == 20);
static_assert(offsetof(CornerDistortParams, cornerPosX) == 28);
static_assert(offsetof(CornerDistortParams, cornerPosY) == 44);
static_assert(offsetof(CornerDistortParams, dragMode) == 60);
static_assert(offsetof(CornerDistortParams, editorSize) == 64);

// Kind 6: the levels filters.
struct LevelsParams {
    int32_t filterId;     // +0  257 or 258
    int32_t commandKind;  // +4  6
    int32_t channel;      // +8  257: 0 luminance (all three channels), 1..3 one channel
    int32_t reserved;     // +12 1 after the defaults, not read here
    int32_t black;        // +16
    int32_t mid;          // +20
    int32_t white;        // +24
    int32_t autoBlack;    // +28 257: first occupied level of the selected histogram
    int32_t autoMid;      // +32 257: mean of the first and last occupied level
    int32_t autoWhite;    // +36 257: last occupied level
    int32_t option;       // +40 257 equalize; 258 levels from mid on become white
    int32_t padding;      // +44
};
static_assert(sizeof(LevelsParams) == 48);
static_assert(offsetof(LevelsParams, channel) == 8 && offsetof(LevelsParams, black) == 16);
static_assert(offsetof(LevelsParams, autoBlack) == 28 && offsetof(LevelsParams, option) == 40);

// Kind 9: the mesh warp; its grids hold 11 x 11 nodes.
constexpr int32_t kMeshGridPitch = 11;
constexpr int32_t kMeshGridNodes = kMeshGridPitch * kMeshGridPitch;
struct MeshWarpParams {
    int32_t filterId;     // 273
    int32_t commandKind;  // 9
    int32_t multiChannel;
    int32_t gridColumns;  // points per row, 5..11
    int32_t gridRows;     // points per column, 5..11
    // Destination grid, row-major with 11 entries per row: fractions of the image between
    // runs, image pixels while the dialog runs.
    float gridX[kMeshGridNodes];
    float gridY[kMeshGridNodes];
    int32_t reserved;
    double toPreviewX;  // preview pixels per image pixel
    double toPreviewY;
    double toImageX;  // image pixels per preview pixel
    double toImageY;
};
static_assert(sizeof(MeshWarpParams) == 1024);
static_assert(offsetof(MeshWarpParams, gridX) == 20);
static_assert(offsetof(MeshWarpParams, gridY) == 504);
static_assert(offsetof(MeshWarpParams, toPreviewX) == 992);
static_assert(offsetof(MeshWarpParams, toImageY) == 1016);

// Kind 8: selective hue and saturation.
struct SelectiveHueSaturationParams {
    int32_t filterId;            // +0  235
    int32_t commandKind;         // +4  8
    int32_t hueShift;            // +8  degrees, -180..180
    int32_t saturationShift;     // +12 percent, -100..100
    int32_t lightnessShift;      // +16 percent, -100..100
    int32_t colorRange;          // +20 percent, 1..100
    int32_t selectedHue;         // +24 tenths of a degree, -1 grey
    int32_t selectedSaturation;  // +28 0..1000
    int32_t selectedLightness;   // +32 0..1000
};
static_assert(sizeof(SelectiveHueSaturationParams) == 36);
static_assert(offsetof(SelectiveHueSaturationParams, colorRange) == 20);
static_assert(offsetof(SelectiveHueSaturationParams, selectedHue) == 24);

// Kind 11: the lens flare.
struct LensFlareParams {
    int32_t filterId;     // 266
    int32_t commandKind;  // 11
    double previewScale;  // image pixels per preview control pixel
    int32_t centerX;      // pixels, y growing downward
    int32_t centerY;
    double centerFracX;  // fractions of the image width and height
    double centerFracY;
    int32_t reserved;
    int32_t centerUnset;  // 1: the centre stands in the middle of the image
    int32_t brightness;   // 1..200
    int32_t lensType;     // 0..2
    int32_t flareOriginX;
    int32_t flareOriginY;
};
static_assert(sizeof(LensFlareParams) == 64);
static_assert(offsetof(LensFlareParams, centerX) == 16);
static_assert(offsetof(LensFlareParams, centerFracX) == 24);
static_assert(offsetof(LensFlareParams, centerUnset) == 44);
static_assert(offsetof(LensFlareParams, lensType) == 52);
static_assert(offsetof(LensFlareParams, flareOriginY) == 60);

// Kind 10: the lighting effect's light set, up to ten lights.
constexpr int32_t kMaxLights = 10;
constexpr int32_t kAmbientHeight = -1;
struct LightSource {
    char name[40];  // the preset the light came from
    int32_t posX;   // pixels, y growing downward
    int32_t posY;
    double fracX;  // fractions of the image width and height
    double fracY;
    int32_t height;         // pixels above the image, 1..200; -1 ambient
    ColorValue color;       // channel bytes blue, green, red
    int32_t spotDirection;  // degrees 0..359, 0 toward the top of the image, clockwise
    int32_t spotElevation;  // degrees 0..90 below the horizontal, seen from the light
    int32_t intensity;      // 1..200
    int32_t coneAngle;      // 1..180
    int32_t lightAmount;    // 1..200
    int32_t reserved;
};
static_assert(sizeof(LightSource) == 104);
static_assert(offsetof(LightSource, fracX) == 48);
static_assert(offsetof(LightSource, height) == 64);
static_assert(offsetof(LightSource, color) == 68);
static_assert(offsetof(LightSource, spotDirection) == 80);
static_assert(offsetof(LightSource, lightAmount) == 96);
struct LightSet {
    int32_t filterId;     // 265
    int32_t commandKind;  // 10
    int32_t dragHandle;   // 0 position, 1 direction
    int32_t lightCount;   // 1..10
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

// Kind 4: the shape scatter.
inline constexpr int32_t kScatterBlockBytes = 712;
struct ScatterParams {
    int32_t filterId;             // +0   261
    int32_t commandKind;          // +4   4
    char presetName[40];          // +8
    char shapePath[260];          // +48  empty: the built-in shape
    char customShapePath[260];    // +308
    int32_t shapeButton;          // +568
    int32_t mode;                 // +572 345, 346, 347
    int32_t density;              // +576 1..100
    int32_t randomSeed;           // +580 1..999, 13 = clock
    int32_t jitterX;              // +584 percent of half a cell
    int32_t jitterY;              // +588
    int32_t useFixedColor;        // +592
    int32_t fillBackground;       // +596
    ColorValue itemColor;         // +600
    ColorValue backgroundColor;   // +612
    int32_t hueVariation;         // +624 percent
    int32_t saturationVariation;  // +628
    int32_t valueVariation;       // +632
    int32_t sizeSource;           // +636 list id 1142..1149
    int32_t sizeFrom;             // +640 percent of the shape's size
    int32_t sizeTo;               // +644
    int32_t sizeRandom;           // +648
    int32_t angleSource;          // +652
    int32_t angleFrom;            // +656 degrees
    int32_t angleTo;              // +660
    int32_t angleRandom;          // +664 degrees either way
    int32_t opacitySource;        // +668
    int32_t opacityFrom;          // +672 transparency percent
    int32_t opacityTo;            // +676
    int32_t opacityRandom;        // +680
    int32_t reserved684;          // +684 keeps the doubles on 8 bytes on every build
    double centerX;               // +688 fraction of the width from the left
    double centerY;               // +696 fraction of the height from the top
    int32_t userPreset;           // +704
    int32_t modified;             // +708
};
static_assert(sizeof(ScatterParams) == kScatterBlockBytes);
static_assert(offsetof(ScatterParams, presetName) == 8);
static_assert(offsetof(ScatterParams, shapePath) == 48);
static_assert(offsetof(ScatterParams, customShapePath) == 308);
static_assert(offsetof(ScatterParams, shapeButton) == 568);
static_assert(offsetof(ScatterParams, mode) == 572);
static_assert(offsetof(ScatterParams, density) == 576);
static_assert(offsetof(ScatterParams, randomSeed) == 580);
static_assert(offsetof(ScatterParams, jitterX) == 584);
static_assert(offsetof(ScatterParams, fillBackground) == 596);
static_assert(offsetof(ScatterParams, itemColor) == 600);
static_assert(offsetof(ScatterParams, backgroundColor) == 612);
static_assert(offsetof(ScatterParams, hueVariation) == 624);
static_assert(offsetof(ScatterParams, sizeSource) == 636);
static_assert(offsetof(ScatterParams, angleSource) == 652);
static_assert(offsetof(ScatterParams, opacitySource) == 668);
static_assert(offsetof(ScatterParams, opacityRandom) == 680);
static_assert(offsetof(ScatterParams, centerX) == 688);
static_assert(offsetof(ScatterParams, centerY) == 696);
static_assert(offsetof(ScatterParams, userPreset) == 704);
static_assert(offsetof(ScatterParams, modified) == 708);

}  // namespace tessera
