// Kind 1: the parallelogram patch repeated by translations. Each patch row is wrapped into a
// w-pixel tile row (the engine shifts each row of tiles by the shear), and the seams mix every
// border pixel with the image beyond the matching edge through the eight lattice neighbours.
#include <cmath>
#include <cstdlib>

#include "patternfill/kinds/graded_edge_mask.h"
#include "patternfill/kinds/kind_job.h"
#include "patternfill/kinds/seam_blend.h"

namespace tessera {

namespace {

// Height within a row at which its parallelogram span is measured: the row centre.
constexpr double kRowCentre = 0.5;
// Fraction of the cell at which the mask's inner start point lies: its centre, the point
// farthest from every edge of the parallelogram.
constexpr double kCellCentre = 0.5;
// Extra mask margin beyond the band, so the traced rings never touch the mask's edge.
constexpr int32_t kMaskSpare = 6;

int32_t FloorToInt(double v) {
    return static_cast<int32_t>(std::floor(v));
}

}  // namespace

int32_t BuildParallelogramTile(const KindJob& job, int32_t w, int32_t h, int32_t shear) {
    if (w <= 0 || h <= 0) return kKindDone;
    const double k = static_cast<double>(shear) / h;
    const int32_t x0 = shear < 0 ? -shear : 0;
    RowProgress progress(job.progressMode, h - 1, job.targetHeight);
    const int32_t mode = job.dest.mode;
    for (int32_t r = 0; r < h; ++r) {
        if (!progress.Row()) return kKindAborted;
        // The first cell column whose centre lies inside this row of the parallelogram.
        const double edge = x0 + k * (r + kRowCentre);
        const int32_t start = FloorToInt(edge - kPixelCentreOffset) + 1;
        for (int32_t x = 0; x < w; ++x) {
            // The one pixel of the row whose column is congruent to x0 + x modulo w.
            const int32_t c = start + (((x0 + x - start) % w) + w) % w;
            CopyKindPixel(job.dest.At(x, r), job.source.At(job.source.ClampX(c), r), mode);
        }
    }
    return kKindDone;
}

int32_t BlendParallelogramSeams(const KindJob& job, int32_t w, int32_t h, int32_t shear,
                                int32_t n) {
    if (n <= 0 || w <= 0 || h <= 0) return kKindDone;
    const int32_t absShear = std::abs(shear);
    const double k = static_cast<double>(shear) / h;
    const int32_t x0 = shear < 0 ? absShear : 0;
    const int32_t cellW = w + absShear;
    // The band's reach across the slanted edges, in columns; taken in double precision so that
    // a steep shear cannot overflow the fixed-point square.
    const double perp = n * std::sqrt(1.0 + k * k);
    const int32_t pad =
        static_cast<int32_t>(perp) + 1 + static_cast<int32_t>(n * std::fabs(k)) + 1 + kMaskSpare;
    const MaskPoint outline[4] = {
        shear >= 0 ? MaskPoint{0, 0} : MaskPoint{absShear, 0},
        shear >= 0 ? MaskPoint{shear, h} : MaskPoint{0, h},
        shear >= 0 ? MaskPoint{w + shear, h} : MaskPoint{w, h},
        shear >= 0 ? MaskPoint{w, 0} : MaskPoint{w + absShear, 0},
    };
    const int32_t startX = FloorToInt(kCellCentre * cellW) + pad;
    const int32_t startY = pad + FloorToInt(kCellCentre * h);
    GradedEdgeMask mask;
    if (!BuildGradedEdgeMask(&mask, h + pad, -pad, -pad, cellW + pad, outline, 4, n, startX,
                             startY))
        return kKindDone;

    SeamMap maps[8];
    const int32_t t[8][2] = {{w + shear, h},   {shear, h},   {shear - w, h},  {-w, 0},
                             {-w - shear, -h}, {-shear, -h}, {w - shear, -h}, {w, 0}};
    for (int32_t i = 0; i < 8; ++i) {
        maps[i].tx = t[i][0];
        maps[i].ty = t[i][1];
        maps[i].enabled = 1;
    }
    const double base = x0 + k * kRowCentre;
    SeamEdge e[6];
    e[0].type = kSeamLeftBoundary;
    e[0].x = base;
    e[1].type = kSeamLeftLimit;
    e[1].x = base + perp;
    e[1].idCount = 3;
    e[1].ids[0] = 6;
    e[1].ids[1] = 7;
    e[1].ids[2] = 0;
    e[2].type = kSeamRightLimit;
    e[2].x = base + w - perp;
    e[2].idCount = 3;
    e[2].ids[0] = 2;
    e[2].ids[1] = 3;
    e[2].ids[2] = 4;
    e[3].type = kSeamRightBoundary;
    e[3].x = base + w;
    for (int32_t i = 0; i < 4; ++i) e[i].dx = k;
    for (int32_t i = 0; i < 3; ++i) e[i].next = &e[i + 1];
    e[4].type = kSeamLowerRowLimit;
    e[4].limit = static_cast<int16_t>(n);
    e[4].idCount = 3;
    e[4].ids[0] = 0;
    e[4].ids[1] = 1;
    e[4].ids[2] = 2;
    e[5].type = kSeamUpperRowLimit;
    e[5].limit = static_cast<int16_t>(h - n);
    e[5].idCount = 3;
    e[5].ids[0] = 4;
    e[5].ids[1] = 5;
    e[5].ids[2] = 6;
    e[4].next = &e[5];

    const SeamBlendTarget target{job.source, job.dest, &mask};
    BlendSwitchedMaps(target, &e[0], &e[4], 0, h - 1, maps, 8, false);
    FreeGradedEdgeMask(&mask);
    return kKindDone;
}

}  // namespace tessera
