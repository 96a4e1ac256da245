// The mesh warp dialog (273, template 86): the grid size as a slider (the cells per side, 4
// to 10, so 5 x 5 to 11 x 11 points), and the grid drawn over the source preview as spline
// curves whose inner points are dragged one by one with the mouse. The dialog opens on the
// kept grid when it is one of the block's size, else on an even grid, and makes the grid
// even again when the size changes or on Reset. It edits the grid in pixels of the filter
// rectangle and stores each change in the block as fractions at once, so the result
// preview, which is the run, sees what the run will see. The slider makes square grids only:
// a kept grid of other columns than rows is edited as it is, the slider's label then naming
// the cells across it shows.
#pragma once

#include <cstdint>

#include "platform/ui/ui_types.h"

namespace tessera {

inline constexpr int32_t kMeshWarpFilterId = 273;
inline constexpr int32_t kMeshWarpTemplateId = 86;
inline constexpr int kIdMeshGridSize = 110;
inline constexpr int kIdMeshGridText = 111;
inline constexpr int kIdMeshPointText = 112;
inline constexpr int kIdMeshSizeLabel = 113;

plat::INT_PTR MeshWarpDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                             plat::LPARAM lParam);
void RegisterMeshWarpDialog();

}  // namespace tessera
