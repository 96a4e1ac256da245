// What a symmetry kind's tile builder or seam cross-fade is handed: the buffers as upward views,
// the patch geometry, and the progress and abort hooks of the engine.
#pragma once

#include <cstdint>

#include "patternfill/kinds/build_progress.h"
#include "patternfill/kinds/kind_pixels.h"

namespace tessera {

// Row progress of one build through the engine's counter: mode 0 silent; modes 1 and 2 reset
// the counter with a total of base plus the target height (mode 1) or plus 1 (mode 2); only
// mode 1 reports and asks for an abort.
class RowProgress {
  public:
    RowProgress(int32_t mode, int32_t base, int32_t targetHeight) : mode_(mode) {
        BeginTileProgress(mode, base + 1, targetHeight);
    }
    // Before each walked row; false when the user aborted (the engine has marked it).
    bool Row() { return !TileRowAborted(mode_); }

  private:
    int32_t mode_;
};

// Result of a build or cross-fade.
inline constexpr int32_t kKindDone = 0;
inline constexpr int32_t kKindAborted = 1;
inline constexpr int32_t kKindNoMemory = -108;

struct KindJob {
    KindView source;  // patch point (0, 0) at the patch's lower-left; margins around it
    KindView dest;    // tile (0, 0) at its lower-left, or the stage with the patch at (0, 0)
    int32_t progressMode = 0;
    int32_t targetHeight = 0;
};

// --- Tile builders: return kKindDone, kKindAborted or kKindNoMemory. ---
int32_t BuildParallelogramTile(const KindJob& job, int32_t w, int32_t h, int32_t shear);
int32_t BuildTriangleTileCm(const KindJob& job, int32_t s);   // kind 2, s x s
int32_t BuildTriangleTileP4g(const KindJob& job, int32_t s);  // kind 9, 2s x 2s
int32_t BuildTriangleTileP4m(const KindJob& job, int32_t s);  // kind 10, 2s x 2s
int32_t BuildTriangleTileCmm(const KindJob& job, int32_t s);  // kind 11, 2s x 2s

// --- Seam cross-fades over a blend width n >= 1: the destination is the stage. ---
int32_t BlendParallelogramSeams(const KindJob& job, int32_t w, int32_t h, int32_t shear, int32_t n);
int32_t BlendTriangleSeamsCm(const KindJob& job, int32_t s, int32_t n);
int32_t BlendTriangleSeamsP4g(const KindJob& job, int32_t s, int32_t n);
int32_t BlendTriangleSeamsCmm(const KindJob& job, int32_t s, int32_t n);

}  // namespace tessera
