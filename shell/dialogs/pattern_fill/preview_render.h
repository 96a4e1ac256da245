// The pattern fill dialog's previews: the tile built from the outline on the source view's
// picture, composited over the result view, the tile size text, and the outline written back
// to the block as canvas geometry.
#pragma once

#include <cstdint>

#include "platform/ui/ui_types.h"

namespace tessera {

struct PatternParams;

// Builds the tile of the outline being edited from the source view's picture into the
// engine's render state (one pattern fill at a time) and places it at the block's pattern
// offset. 1, or 0 when there is no picture, no outline or not enough memory.
int32_t RenderPatternPreview(PatternParams* block);

// After a change in the dialog: renderTile builds the tile again (and, with the tile size
// shown, writes the size into control 349 and repaints the tile view); recomposite mixes the
// tile over the result view with the block's opacity and blend mode and repaints it.
void RefreshPatternPreviews(plat::HWND dialog, bool renderTile, bool recomposite);

// Stores the dialog geometry, then writes the size of the tile the run will build into
// control 349 and repaints the tile view.
void ShowTileSize(plat::HWND dialog);
// The text control 349 shows while the tile is hidden.
inline constexpr const char* kTileHiddenText = "Tile size not shown";

// The outline on the source view back to the block: the patch origin, size and shear in
// canvas pixels, the integer patch rectangle and the patch fractions. The pattern offset is
// written where it changes, when a drag on the result view ends, so that a dialog that does
// not move the pattern keeps the stored offset exactly. Nothing changes while no outline
// has been made.
void StoreDialogGeometry(PatternParams* block);

}  // namespace tessera
