// The per-run record kept in the host's instance word, from the parameters or start step to
// the finish step.
#pragma once

#include <cstdint>

#include "editors/editors_api.h"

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
    int32_t mappingPassStarted;  // set by the continue call that began the mapping pass
    RasterImage* hostPreviewImage;  // owned by the host
    RasterImage* pictureImage;
    PackedPicture* packedPicture;
    RasterImage* patternImage;
    void* patternObjects[3];
};

constexpr int32_t kHistogramTableCount = 5;

// Fills what a filter needs before its dialog or run; 0 when the histogram tables of the
// levels filters cannot be allocated, else 1.
int32_t PrepareInstance(HostFilterRecord* record, FilterInstance* instance, int32_t filterId);

// Releases what the instance holds and the instance itself; null is accepted.
void ReleaseInstance(FilterInstance* instance);

}  // namespace tessera
