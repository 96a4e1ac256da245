// The progress rule and the generator position of the cell routines.
#include "effects/cells/cell_frame.h"

#include "effects/effect_instance.h"
#include "filters/host_calls.h"
#include "platform/random.h"

namespace tessera {

bool CellRowDone(const CellBand& band, int32_t imageRow) {
    if (imageRow % 2 != 0) return false;
    ReportProgress(band.progress, imageRow + 1, band.imageHeight);
    return AbortRequested(band.abort);
}

void SeedRandomAfter(uint32_t seed, uint64_t draws) {
    // The generator steps state = state * a + c (mod 2^32). n steps compose to one affine
    // step state * A + C, built here by squaring, so any position is reached in 64 steps.
    uint32_t stepA = 214013u;
    uint32_t stepC = 2531011u;
    uint32_t totalA = 1u;
    uint32_t totalC = 0u;
    while (draws != 0) {
        if ((draws & 1u) != 0) {
            totalA *= stepA;
            totalC = totalC * stepA + stepC;
        }
        stepC = stepC * stepA + stepC;
        stepA *= stepA;
        draws >>= 1;
    }
    SeedRandom(seed * totalA + totalC);
}

}  // namespace tessera
