// The solid painter shared by pixels, spans, lines and fills: one colour prepared once for an
// image, and runs of a row painted with it through the transfer engine's pixel operation for
// the image's kind, limited by the image's region mask and weighted by its alpha plane.
#pragma once

#include <cstdint>

#include "imaging/color_value.h"
#include "imaging/paint_state.h"
#include "imaging/raster_image.h"
#include "transfer/transfer_types.h"

namespace tessera {

inline constexpr int32_t kSolidChunkPixels = 256;

struct SolidPaint {
    RasterImage* image = nullptr;
    PixelOpCallback op = nullptr;  // null: nothing is painted (unknown operation or mode)
    PixelAux tableAux = 0;         // the image's table for 8-bit indexed images
    int32_t kind = -1;             // transfer pixel kind, or -1 for 1- and 4-bit indexed
    int32_t smallIndex = 0;        // index painted into 1- and 4-bit indexed images
    uint8_t opacity = 255;
    bool direct = false;  // a plain opaque paint of whole bytes: columns may be stored directly
    int32_t opParam = 0;
    uint8_t pixel[4] = {0, 0, 0, 0};
    int32_t filled = 0;  // pixels of row already holding the colour
    // The region row last looked up, so that rows painted upward step from row to row.
    int64_t regionY = -1;
    const RegionRow* regionRow = nullptr;
    uint8_t row[kSolidChunkPixels * 4];
};

// Prepares the colour for the image; false when nothing can be painted (null image or pixels,
// unsupported mode, or a drawing operation other than 1 to 4).
bool PrepareSolidPaint(SolidPaint* paint, RasterImage* image, const ColorValue* colour,
                       uint8_t opacity, int32_t drawOperation, int32_t opParam);
bool PrepareSolidPaintFromState(SolidPaint* paint, const PaintState* state, RasterImage* image,
                                const ColorValue* colour);

// Paints pixels x .. x + count - 1 of row y (64-bit so that unclipped line ends pass through);
// only the part inside the image is painted.
void PaintSolidRun(SolidPaint* paint, int64_t x, int64_t y, int64_t count);
// The same weighted by coverage bytes, coverage[0] belonging to pixel x.
void PaintCoveredRun(SolidPaint* paint, int64_t x, int64_t y, int64_t count,
                     const uint8_t* coverage);
// Paints pixels y .. y + count - 1 of column x.
void PaintSolidColumn(SolidPaint* paint, int64_t x, int64_t y, int64_t count);

}  // namespace tessera
