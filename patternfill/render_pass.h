// The render pass: the patch with its blend margins is cut out of the canvas, cross-faded,
// and built into the tile of the render state; then the tile is placed on the canvas.
//
// Row order, the one convention of every path
// -------------------------------------------
// * Canvas space has rows growing downward on every path: the host's areas, the parameter
//   block's fields, the effect's patch origin and GetOuterRect, the dialog's outline.
// * The patch is read where the user chose it: no path mirrors the patch fractions.
// * The kinds work in tile space (rows growing upward). The input area is copied out of the
//   canvas into an engine buffer whose row 0 is the area's lowest canvas row, whatever the
//   physical order of the canvas: a host area (rows top to bottom, CanvasFromHostArea), a
//   picture file or the host's preview image (raster images, stored bottom-up,
//   CanvasFromImage), or the dialog's preview image (likewise). BlendSeams and BuildTile thus
//   see the same rows in the same order on every path.
// * BuildTile writes through a view of the tile buffer that starts at its last stored row
//   and steps backward, so the tile is stored top row first. The row compositing (host run
//   and dialog preview) walks canvas rows downward and reads tile row (y - originY) mod
//   tileHeight directly; a saved tile is written to its file bottom row first.
// * Placement: the cell's tile rows lie on the patch's own canvas rows, so with offset 0 the
//   patch stays where it was and its copies surround it: originY = patch top + cellHeight -
//   tileHeight + offsetY, originX = patch left + offsetX. No path adds a half tile.
// The test tests/patternfill/row_order_test.cpp holds this for every path.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tessera/host_api.h"

namespace tessera {

struct RasterImage;
struct PatternParams;

// Canvas pixels held by a caller: the rows of the canvas rectangle (left, top, width,
// height), firstRow at canvas row `top`, rowStep bytes from one canvas row to the next one
// down (negative for a bottom-up image).
struct CanvasPixels {
    const uint8_t* firstRow = nullptr;
    ptrdiff_t rowStep = 0;
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    int16_t mode = 3;     // pattern pixel mode: 1, 3 or 4
    bool invert = false;  // complement every byte while copying
};

// The host's delivered source area, as canvas pixels relative to the filter rectangle.
CanvasPixels CanvasFromHostArea(const HostFilterRecord& record);
// A raster image (grey, 24-bit or 32-bit) whose pixel (x, y), counted from its top row, is
// canvas pixel (x - left, y - top); null pixels for another image mode.
CanvasPixels CanvasFromImage(const RasterImage& image, int32_t canvasLeftInImage,
                             int32_t canvasTopInImage);

// Builds the current effect's tile into the render state from the canvas and places it:
// the set-up chain (canvas, patch, cell, tile, blend width, margins) must have run. targetWidth
// and targetHeight are the size of the area the tile will cover. Returns 0, 1 after a user
// abort, -108 on any failure (the engine's error word says which); the pattern buffer is
// freed on failure.
int16_t RenderPatternTile(const CanvasPixels& canvas, int32_t progressMode, int32_t targetWidth,
                          int32_t targetHeight, const PatternParams& block);

// Places the built tile from the render state's offsets: the origin follows the current
// effect's patch (see Placement above). The dialog calls it after moving the offsets.
void PlacePatternTile();

// The host run's render pass (the first continue step): rectangles set for the first row
// on success, emptied on failure.
int16_t RenderPatternPass(HostFilterRecord* record, RasterImage* picture);

// Tile column under the canvas's first column in canvas row y, and the tile row of y.
void LookupTilePosition(int32_t y, int32_t* column, int32_t* row);

}  // namespace tessera
