// The parameter block of the mesh warp (command kind 9) and the grid helpers of its run and
// dialog.
#pragma once

#include <cstddef>
#include <cstdint>

#include "filters/editor_blocks.h"
#include "tessera/host_api.h"

namespace tessera {

struct FilterInstance;

constexpr int32_t kMeshGridMin = 5;
constexpr int32_t kMeshGridMax = 11;
constexpr int32_t kKindMeshBlock = 9;

// The grid size in use: the stored size held to 5..11.
int32_t MeshGridColumns(const MeshWarpParams* p);
int32_t MeshGridRows(const MeshWarpParams* p);

// An even grid over a width x height area: node (r, c) at floor(width / (columns - 1) * c),
// floor(height / (rows - 1) * r); without the floor where the area is too small for the nodes
// to stay apart. Nodes beyond the size are 0.
void FillEvenGrid(float* gridX, float* gridY, int32_t columns, int32_t rows, int32_t width,
                  int32_t height);

// True when the stored destination grid is one of the block's grid size: every node of the
// size finite, the right column and bottom row off 0, and every node beyond the size 0.
bool MeshGridFitsSize(const MeshWarpParams* p);
// The even grid of the block's size as fractions of a width x height area, as the dialog
// stores an unmoved grid.
void StoreEvenFractions(MeshWarpParams* p, int32_t width, int32_t height);
// A grid stored for another size (the size set afterwards, or a block that never had a
// grid) becomes the even grid of the block's size, as the dialog makes it when the size
// changes; a grid of the block's size is kept as it is.
void FitMeshGridToSize(HostFilterRecord* record);

// The instance's source grid even over the filter rectangle and, when alsoDestination is 1,
// the block's destination grid too (image pixels, as the dialog edits it).
void EvenMeshGrid(HostFilterRecord* record, FilterInstance* instance, int32_t alsoDestination);
void ScaleMeshGrid(HostFilterRecord* record, double fx, double fy);
void MeshGridToFractions(HostFilterRecord* record);
void MeshGridToPixels(HostFilterRecord* record);

// Separates destination nodes that coincide along a grid row (x) or column (y), so that the
// splines through them keep growing. Moves by at least `step` and at least one float step;
// ends after a pass that changed nothing or after a bounded number of passes.
void NudgeCoincidentPoints(float* gridX, float* gridY, int32_t columns, int32_t rows, float step);

}  // namespace tessera
