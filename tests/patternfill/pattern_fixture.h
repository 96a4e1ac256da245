// Shared helpers of the pattern fill tests: a block for a target, a run through the scripted
// host, and an independent model of the rectangle kinds' tiles on the canvas.
#pragma once

#include <cstring>
#include <functional>
#include <string>

#include "patternfill/pattern_params.h"
#include "support/scripted_host.h"

namespace tessera::testing {

// The defaults for a width x height target, changed by `edit`.
inline PatternParams PatternBlockFor(int32_t width, int32_t height,
                                     const std::function<void(PatternParams&)>& edit = {}) {
    PatternParams block{};
    block.filterId = 262;
    block.commandKind = 5;
    SetPatternDefaults(&block, width, height);
    if (edit) edit(block);
    return block;
}

inline RunOptions PatternRun(int16_t hostMode) {
    RunOptions options;
    options.hostMode = hostMode;
    options.runParameters = false;
    return options;
}

inline RunRecord RunPattern(ScriptedHost& host, const HostImage& image, const PatternParams& block,
                            const RunOptions& options) {
    host.KeepBlock(&block, sizeof block);
    return host.Run(image, options);
}

inline int16_t ModeOfChannels(int32_t channels) {
    return channels == 1 ? kHostModeGrey : channels == 3 ? kHostModeRgb : kHostModeFourChannel;
}

// Where a tile pixel of a rectangle kind reads the patch, in tile space (row 0 the lowest):
// the copy tables of the kinds, written out independently of the engine's.
struct PatchPoint {
    int32_t x;
    int32_t y;
};
inline PatchPoint ModelTileToPatch(int32_t kind, int32_t X, int32_t Y, int32_t w, int32_t h) {
    const int32_t cx = X / w;
    const int32_t cy = Y / h;
    const int32_t x = X % w;
    const int32_t y = Y % h;
    const PatchPoint same{x, y};
    const PatchPoint mirror{w - 1 - x, y};
    const PatchPoint flip{x, h - 1 - y};
    const PatchPoint half{w - 1 - x, h - 1 - y};
    switch (kind) {
        case 3:
            return cx == 0 ? same : mirror;
        case 4:
            return cx == 0 ? same : half;
        case 5:
            return cx == 0 ? same : flip;
        case 12: {
            const PatchPoint row[4] = {same, half, flip, mirror};
            return row[cx];
        }
        case 6: {
            const PatchPoint grid[2][2] = {{same, flip}, {mirror, half}};
            return grid[cy][cx];
        }
        case 7: {
            const PatchPoint grid[2][2] = {{same, mirror}, {flip, half}};
            return grid[cy][cx];
        }
        case 8: {
            const int32_t s = w;
            const PatchPoint grid[2][2] = {{same, {y, s - 1 - x}}, {{s - 1 - y, x}, half}};
            return grid[cy][cx];
        }
        default:
            return same;
    }
}

inline void ModelTileSize(int32_t kind, int32_t w, int32_t h, int32_t* tw, int32_t* th) {
    *tw = (kind == 12 ? 4 : 2) * w;
    *th = (kind == 3 || kind == 4 || kind == 5 || kind == 12) ? h : 2 * h;
}

inline int Mod(int a, int b) {
    return ((a % b) + b) % b;
}

// The canvas pixel whose value the pattern shows at canvas (x, y) for a patch at (x0, y0) of
// w x h, with no seams and no offset: the patch stays in place and its copies surround it.
inline PatchPoint ModelCanvasSource(int32_t kind, int32_t x, int32_t y, int32_t x0, int32_t y0,
                                    int32_t w, int32_t h) {
    int32_t tw = 0;
    int32_t th = 0;
    ModelTileSize(kind, w, h, &tw, &th);
    const int32_t originY = y0 + h - th;
    const int32_t X = Mod(x - x0, tw);
    const int32_t Y = th - 1 - Mod(y - originY, th);
    const PatchPoint p = ModelTileToPatch(kind, X, Y, w, h);
    return {x0 + p.x, y0 + h - 1 - p.y};
}

inline constexpr int32_t kRectKinds[] = {3, 4, 5, 6, 7, 8, 12};
inline constexpr int32_t kPolygonKinds[] = {1, 2, 9, 10, 11, 13, 14, 15, 16, 17};

}  // namespace tessera::testing
