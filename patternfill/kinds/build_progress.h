// What the kinds' BuildTile and BlendSeams use of the engine: progress over the source rows
// and the user's abort.
#pragma once

#include <cstdint>

namespace tessera {

// Progress modes 1 and 2 reset the engine's progress counter and set its total to
// rows - 1, plus targetHeight in mode 1 (one scale with the composited rows) or plus 1 in
// mode 2. Mode 0 does nothing.
void BeginTileProgress(int32_t progressMode, int32_t rows, int32_t targetHeight);
// Before each source row in mode 1: reports progress, counts the row and asks the host
// whether the user aborted. True on abort; the engine's error word and abort flag are then 1
// and the kind returns 1 at once.
bool TileRowAborted(int32_t progressMode);

}  // namespace tessera
