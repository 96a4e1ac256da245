// The per-run record kept in the host's instance word, from the parameters or start step to
// the finish step. The engines read and write some of its members, so the record stands here,
// below them, beside the blocks.
#pragma once

#include <cstdint>

#include "filters/rotation_view.h"

namespace tessera {

struct EffectInstance;
struct RasterImage;
struct PackedPicture;

// The 5 x 5 window mask of filter 225, row by row, with its total weight and an offset that
// stays 0; the weighted window kernel reads all 27 values.
struct NeighbourhoodMask {
    int32_t cells[25];
    int32_t count;
    int32_t offset;
};

struct FilterInstance {
    EffectInstance* effect;
    uint8_t workTable[1024];
    int16_t originFlag;
    int32_t rowsPerBand;
    int32_t colsPerBand;
    NeighbourhoodMask neighbourhoodMask;
    int32_t lastPercent;
    float meshX[121];
    float meshY[121];
    RotationView rotationView;
    uint32_t* histogramTables;  // five tables of 256 counts
    uint32_t* currentHistogram;
    int32_t levelsPass;
    int32_t mappingPassStarted;     // set by the continue call that began the mapping pass
    RasterImage* hostPreviewImage;  // owned by the host
    RasterImage* pictureImage;
    PackedPicture* packedPicture;
    RasterImage* patternImage;
    void* patternObjects[3];
    // The block as the parameters step left it, to tell whether the host changed it since.
    uint8_t* dialogBlock;
    uint32_t dialogBlockSize;
};

constexpr int32_t kHistogramTableCount = 5;

}  // namespace tessera
