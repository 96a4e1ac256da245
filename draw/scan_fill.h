// The polygon scan fill: an edge tracer paints each edge and records one crossing per pixel
// row it passes (the upper end's row excluded), then each row's crossings are sorted and the
// spans between them painted by the nonzero-winding or the even-odd rule.
//
// Only the rows of the image are kept in the row table, and crossings far left or right of the
// image are held at one pixel beyond it, so huge or far-off polygons cost no more than ones
// inside the image and nothing overflows.
#pragma once

#include <cstdint>

#include "imaging/color_value.h"
#include "imaging/paint_state.h"
#include "imaging/raster_image.h"
#include "imaging/rect.h"

namespace tessera {

struct Crossing {
    int32_t x;
    int32_t dir;  // +1 for an edge rising in point order, -1 for one falling
};

struct CrossingRow {
    int32_t count;
    int32_t capacity;
    Crossing* items;
};

struct CrossingBlock;
struct CrossingPool {
    int32_t blockSize;
    CrossingBlock* head;
};

inline constexpr int32_t kCrossingBlockSize = 8192;

CrossingPool* CreateCrossingPool(int32_t blockSize);
// n crossings from the head block (a new head block when it has too few left; a request larger
// than the block size gets a block of its own); null when memory is short.
Crossing* AllocCrossings(CrossingPool* pool, int32_t n);
void FreeCrossingPool(CrossingPool* pool);
// Appends a crossing to row `row`, growing its array (10, then doubling) from the pool; 0 when
// memory is short.
int32_t AddCrossing(CrossingRow* rows, CrossingPool* pool, int32_t x, int32_t row, int32_t dir);
int32_t CompareCrossings(const Crossing* a, const Crossing* b);
void SortCrossingRows(CrossingRow* rows, int32_t rowCount);

// Fills with stop 0 of the state's descriptor. The points form one polygon, or with
// polygonCounts consecutive polygons of polygonCounts[0], [1], ... points until count points are
// used. fillRule 1 is nonzero winding, any other value even-odd. A polygon of one point is
// painted as a pixel, of two as a line. 1, or 0 for null arguments or short memory.
int32_t ScanFillPolygon(PaintState* state, RasterImage* image, const PixelPoint* devicePoints,
                        int32_t count, const int32_t* polygonCounts, int32_t fillRule);

// The same over 64-bit device points with the colour given (already a solid colour of any
// kind); the supersampled and masked fills hand scaled or shifted points in here.
struct WidePoint {
    int64_t x;
    int64_t y;
};
int32_t ScanFillWide(PaintState* state, RasterImage* image, const WidePoint* points, int32_t count,
                     const int32_t* polygonCounts, int32_t fillRule, const ColorValue* colour);

}  // namespace tessera
