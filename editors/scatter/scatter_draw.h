// Drawing of one scattered copy: its turned and scaled outline over the image, its bounding
// box, the row-by-row walk of its two outline edges, and the painting of each row's span by
// sampling the grey shape in 16.16 fixed point and blending the copy's colour into the row.
// Also the hue, saturation and value model of the copy colours.
#pragma once

#include <cstddef>
#include <cstdint>

#include "editors/scatter/scatter_shape.h"

namespace tessera {

// How the host's pixels are laid out: one grey byte, blue-green-red, or the host's four
// channels stored inverted (cyan, magenta, yellow, black as 255 minus the light amount).
enum ScatterPixelFormat : int32_t { kScatterGrey = 1, kScatterBgr = 3, kScatterQuad = 4 };

struct ItemQuad;

// One copy of the shape.
struct ScatterItem {
    int16_t x;                 // centre column, pixels from the target's left
    int16_t y;                 // centre row, pixels from the target's top
    uint8_t blue, green, red;  // colour
    uint8_t opacity;           // 0..255
    uint8_t size;              // scale = size / 255 of the shape's own size
    uint8_t angle;             // turn, fraction of a full turn times 255
    int16_t left;              // leftmost column of the box
    int16_t top;               // topmost row of the box
    ItemQuad* quad;            // while the copy is being drawn
    ScatterItem* next;         // link in the active list
    uint8_t hidden;            // 1 = never drawn
    int32_t order;             // place in the placement order, to keep sorting repeatable
};

struct ItemQuad {
    float leftSlope, rightSlope;
    int64_t rowU, rowV;  // 16.16 shape position at image column 0 of the current row
    int64_t uPerColumn, uPerRow, vPerColumn, vPerRow;
    float leftX, leftPrevX, rightX, rightPrevX;
    float cornerX[4], cornerY[4];
    uint8_t bottomCorner, rightCorner, leftCorner;
    int32_t row;
    int32_t lastRow;
};

// The constants of a run's drawing.
struct ScatterDrawing {
    const ShapeBitmap* shape;
    double halfWidth, halfHeight;  // hw, hh
    int64_t uLimit, vLimit;        // shape width and height in 16.16
    int32_t imageWidth, imageHeight;
    int32_t pixelFormat;  // ScatterPixelFormat
    bool coverageMode;    // mode 347
    uint8_t* coverage;    // one byte per column, cleared at the start of every row
};

// Fills the shape constants of *drawing from its shape.
void SetShapeConstants(ScatterDrawing* drawing);

// Corners of a copy in image coordinates.
void ItemCorners(const ScatterItem& item, const ScatterDrawing& drawing, double cornerX[4],
                 double cornerY[4]);
// Sets item->left and item->top from its corners; 0 when the copy misses the work rectangle
// (0, 0) .. (width, height), else 1.
int32_t ItemBounds(ScatterItem* item, const ScatterDrawing& drawing, int32_t width, int32_t height);
// Prepares the edge walk of a copy.
void SetUpItemQuad(ItemQuad* quad, const ScatterItem& item, const ScatterDrawing& drawing);
// One image row of a copy: paints the row's span into row when the row is at or below the
// work rectangle's top (paint true), then moves to the next row. 1 when the copy is done.
int32_t StepItemQuad(ItemQuad* quad, const ScatterItem& item, const ScatterDrawing& drawing,
                     uint8_t* row, bool paint);
void PaintItemSpan(const ScatterItem& item, const ItemQuad& quad, const ScatterDrawing& drawing,
                   uint8_t* row, int32_t start, int32_t end);

// The colour of pixel x of a host row as blue, green, red.
void SampleRowColour(const uint8_t* row, int32_t x, int32_t pixelFormat, uint8_t bgr[3]);
// Writes the colour blue, green, red into the pixels of a host row.
void FillRowColour(uint8_t* row, int32_t width, int32_t pixelFormat, const uint8_t bgr[3]);

// Hexcone colour model, all three values 0..1, from and to blue, green, red bytes.
void RgbToHsv(const uint8_t bgr[3], double* hue, double* saturation, double* value);
void HsvToRgb(double hue, double saturation, double value, uint8_t bgr[3]);
// Adds dh to the hue (brought back into range once) and ds, dv to saturation and value
// (each kept to 0..1).
void ChangeColour(uint8_t bgr[3], double dh, double ds, double dv);

}  // namespace tessera
