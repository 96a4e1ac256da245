// The parameter block of the shape scatter filter (261, command kind 4), the codes stored in
// it and its defaults. The block is kept by the host, so its layout is fixed byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/color_value.h"

namespace tessera {

inline constexpr int32_t kScatterFilterId = 261;
inline constexpr int32_t kScatterCommandKind = 4;
inline constexpr int32_t kScatterBlockBytes = 712;

// Drawing modes: radio ids of the dialog.
inline constexpr int32_t kScatterModeRandomOrder = 345;  // each copy at a random depth
inline constexpr int32_t kScatterModeInOrder = 346;      // later copies on top
inline constexpr int32_t kScatterModeCoverage = 347;     // the brighter shape sample wins

// Shape buttons: 357..362 the built-in shapes, 363 the user's shape.
inline constexpr int32_t kScatterFirstShapeButton = 357;
inline constexpr int32_t kScatterCustomShapeButton = 363;

// Variation sources: list-entry ids 1142..1149 and the codes the engine works with.
inline constexpr int32_t kSourceIdFixed = 1142;
inline constexpr int32_t kSourceIdLast = 1149;
inline constexpr int32_t kSourceFixed = 0;
inline constexpr int32_t kSourceRandom = 1;
inline constexpr int32_t kSourceDistance = 2;
inline constexpr int32_t kSourceVertical = 3;
inline constexpr int32_t kSourceHorizontal = 4;
inline constexpr int32_t kSourceHue = 6;
inline constexpr int32_t kSourceSaturation = 7;
inline constexpr int32_t kSourceValue = 8;
// The code of a stored id; -1 for no attribute (codes outside 0..8 and code 5).
int32_t VariationSourceCode(int32_t storedId);

// The seed that makes a run seed from the clock.
inline constexpr int32_t kClockSeed = 13;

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

// Result of the defaults when no last-used preset is recorded.
inline constexpr int32_t kNoPresetFound = 0;

// Fills the built-in defaults over a block whose header the shell has set: the values of the
// default preset, so that a block made without the preset profile still draws a visible
// scatter. The result is kNoPresetFound; the header and customShapePath are left as they are.
// SetScatterDefaults (editors_api.h) then loads the last-used preset over them.
int32_t FillScatterDefaults(ScatterParams* params);

}  // namespace tessera
