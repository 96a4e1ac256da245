// The mesh editor's picture work: where grid nodes (in pixels of the filter rectangle) fall in
// the source preview's client area, the grid drawn there as spline curves through its nodes,
// each curve piece a Bezier segment stepped in integer forward differences, and the inner
// node under the mouse.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/ui_types.h"

namespace tessera {

// Grid pixel (x, y) is at client (x * toClientX + originX, y * toClientY + originY);
// toImage is the way back. Lines stay inside `picture` (the whole image's client rectangle,
// right and bottom exclusive): nodes and curve points beyond it are held at its edge. Only
// `visible` (the shown part) is drawn on.
struct MeshView {
    double toClientX = 1.0, toClientY = 1.0;
    double toImageX = 1.0, toImageY = 1.0;
    double originX = 0.0, originY = 0.0;
    plat::RECT picture{};
    plat::RECT visible{};
};

// The view of a width x height grid area over source preview `control`; false without a
// picture in it (or an empty area).
bool MeshViewOfPreview(plat::HWND control, int32_t width, int32_t height, MeshView* view);

// The points a Bezier segment from (x0, y0) to (x3, y3) with inner control points (x1, y1)
// and (x2, y2) is drawn through: the first is where the pen starts, each further one the end
// of a line. Coordinates beyond 1000 are first brought into 0..1000 and every point is mapped
// back, so the fixed-point steps (millionths of a pixel) stay within 32 bits.
std::vector<plat::POINT> BezierSegmentPoints(int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                                             int32_t x2, int32_t y2, int32_t x3, int32_t y3);
void DrawBezierSegment(plat::HDC dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2,
                       int32_t y2, int32_t x3, int32_t y3);

// Draws the grid (rows-major nodes, 11 to a row) by inverting the screen: a spline curve
// along every grid row and column, and a small circle on every node.
void DrawMeshGrid(plat::HDC dc, const float* gridX, const float* gridY, int32_t columns,
                  int32_t rows, const MeshView& view);

// The first inner node (rows and columns 1 .. n - 2, row by row) whose 8-pixel box holds
// client point (x, y); false when none does.
bool HitMeshPoint(const float* gridX, const float* gridY, int32_t columns, int32_t rows,
                  const MeshView& view, int32_t x, int32_t y, int32_t* row, int32_t* column);

}  // namespace tessera
