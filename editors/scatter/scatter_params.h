// The parameter block of the shape scatter filter (261, command kind 4), the codes stored in
// it and its defaults. The block is kept by the host, so its layout is fixed byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "filters/editor_blocks.h"
#include "imaging/color_value.h"

namespace tessera {

inline constexpr int32_t kScatterFilterId = 261;
inline constexpr int32_t kScatterCommandKind = 4;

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

// Result of the defaults when no last-used preset is recorded.
inline constexpr int32_t kNoPresetFound = 0;

// Fills the built-in defaults over a block whose header the shell has set: the values of the
// default preset, so that a block made without the preset profile still draws a visible
// scatter. The result is kNoPresetFound; the header and customShapePath are left as they are.
// SetScatterDefaults (editors_api.h) then loads the last-used preset over them.
int32_t FillScatterDefaults(ScatterParams* params);

}  // namespace tessera
