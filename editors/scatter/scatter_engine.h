// The run of the shape scatter filter: two passes over the target, one row at a time. The
// first places the copies on a jittered grid and visits only the rows that hold copy centres,
// where it fixes each copy's colour, size, opacity and turn; the second walks every row and
// paints the part of each copy that falls on it.
#pragma once

#include <cstdint>

#include "editors/scatter/scatter_draw.h"
#include "editors/scatter/scatter_params.h"
#include "tessera/host_api.h"

namespace tessera {

// The settings a run takes from the block, percentages as fractions.
struct ScatterSettings {
    bool coverageMode;
    bool randomInsertion;  // mode 345
    double centerX, centerY;
    int32_t sizeCode, angleCode, opacityCode;
    double opacityFrom, opacityTo, opacityRandom;
    double jitterX, jitterY;
    double hueVariation, saturationVariation, valueVariation;
    double sizeFrom, sizeTo, sizeRandom;
    double angleFrom, angleTo, angleRandom;  // degrees; from and to with the angle offset
    bool useFixedColor, fillBackground;
    uint8_t itemColor[3];        // blue, green, red
    uint8_t backgroundColor[3];  // blue, green, red
    int32_t density;
    int32_t randomSeed;
    char shapePath[260];
};

// The largest number of copies of one run; denser grids are thinned to it.
inline constexpr int64_t kMaxScatterItems = 1 << 21;
// Copies per pixel at density 1.
inline constexpr double kScatterDensityScale = 1.0 / 10000.0;
// Added to the turn settings; cancels the half turn that the angle byte carries.
inline constexpr double kScatterAngleOffset = -180.0;

// Fills *settings from a block, clamping every value to its range. A null block gives the
// built-in defaults.
void LoadScatterSettings(const ScatterParams* params, ScatterSettings* settings);
// The planned number of copies for a target of width x height; columns and rows when wanted.
int64_t CountScatterItems(int32_t width, int32_t height, int32_t density, int32_t* columns,
                          int32_t* rows);
// Places count copies (from CountScatterItems) into items, drawing two random values each.
int32_t PlaceScatterItems(ScatterItem* items, int32_t width, int32_t height,
                          const ScatterSettings& settings);
// Fixes colour, size, opacity and turn of a copy from the delivered row it is centred on.
void ComputeItemAttributes(ScatterItem* item, const uint8_t* sourceRow, int32_t width,
                           int32_t height, int32_t pixelFormat, const ScatterSettings& settings);

}  // namespace tessera
