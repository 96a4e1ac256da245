// Gradients: an index map gives each pixel a level 0 .. levels - 1 by the gradient's geometry
// (linear, radial, rectangular, angular), and a table of `levels` colours, the mean colour of
// the piecewise-linear stops over each level's interval, gives each level its colour.
#pragma once

#include <cstdint>

#include "imaging/color_value.h"
#include "imaging/fill_descriptor.h"
#include "imaging/rect.h"

namespace tessera {

struct GradientIndexMap {
    int32_t width;
    int32_t height;
    int32_t rowBytes;       // ((width + 3) & ~3) * bytesPerEntry
    int32_t bytesPerEntry;  // 1 up to 256 levels, else 2
    uint8_t* data;          // row 0 at the bottom
};

// Null for sizes <= 0, levels outside 1 .. 65536, a size that overflows or short memory.
GradientIndexMap* CreateGradientIndexMap(int32_t width, int32_t height, int32_t levels);
void FreeGradientIndexMap(GradientIndexMap* map);
int32_t GradientLevelAt(const GradientIndexMap* map, int32_t x, int32_t y);

// The centre in map pixels: width - 1 for centerX 100, else width * centerX / 100 (likewise y).
void GradientCentre(PixelPoint* out, const FillDescriptor* descriptor, int32_t width,
                    int32_t height);

// Every builder stores levels held to 0 .. levels - 1; angles are taken modulo 360.
int32_t BuildLinearIndexMap(GradientIndexMap* map, int32_t angle, int32_t levels);
int32_t BuildRadialIndexMap(GradientIndexMap* map, const PixelPoint* centre, int32_t levels);
int32_t BuildRectangularIndexMap(GradientIndexMap* map, const PixelPoint* centre, int32_t levels);
int32_t BuildAngularIndexMap(GradientIndexMap* map, const PixelPoint* centre, int32_t angle,
                             int32_t levels);

// count colours of the kind (3, 5, 8 or 9) from the descriptor's stops and levels; 1, or 0
// without levels or stops.
int32_t BuildGradientColorTable(FillDescriptor* descriptor, ColorValue* out, int32_t kind,
                                int32_t count);
// The floor of the channel-wise mean of the two colours in the kind.
void MidColor(ColorValue* out, int32_t kind, const ColorValue* a, const ColorValue* b);

}  // namespace tessera
