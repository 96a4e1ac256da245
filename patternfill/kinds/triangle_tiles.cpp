// Tiles of the right isosceles triangle kinds: the triangle x <= y (rows from the bottom) and
// its mirror in the diagonal make a square S; kind 2 repeats S, kind 10 mirrors it into four
// quadrants, kind 9 flips, mirrors and turns it, and kind 11 pairs the triangle with its
// half-turn before mirroring.
#include "patternfill/kinds/kind_job.h"

namespace tessera {

namespace {

// S(x, y): the patch pixel of the triangle, or its mirror in the diagonal.
const uint8_t* SquarePixel(const KindView& src, int32_t x, int32_t y) {
    return x <= y ? src.At(x, y) : src.At(y, x);
}

}  // namespace

int32_t BuildTriangleTileCm(const KindJob& job, int32_t s) {
    RowProgress progress(job.progressMode, s - 1, job.targetHeight);
    const int32_t mode = job.dest.mode;
    for (int32_t r = 0; r < s; ++r) {
        if (!progress.Row()) return kKindAborted;
        for (int32_t x = 0; x <= r; ++x) {
            const uint8_t* p = job.source.At(x, r);
            CopyKindPixel(job.dest.At(x, r), p, mode);
            CopyKindPixel(job.dest.At(r, x), p, mode);
        }
    }
    return kKindDone;
}

int32_t BuildTriangleTileP4m(const KindJob& job, int32_t s) {
    RowProgress progress(job.progressMode, s - 1, job.targetHeight);
    const int32_t mode = job.dest.mode;
    for (int32_t r = 0; r < s; ++r) {
        if (!progress.Row()) return kKindAborted;
        for (int32_t x = 0; x <= r; ++x) {
            const uint8_t* p = job.source.At(x, r);
            // The pixel's two places in S, each in the four mirrored quadrants.
            const int32_t places[2][2] = {{x, r}, {r, x}};
            for (const auto& q : places) {
                const int32_t X = q[0];
                const int32_t Y = q[1];
                CopyKindPixel(job.dest.At(X, Y), p, mode);
                CopyKindPixel(job.dest.At(2 * s - 1 - X, Y), p, mode);
                CopyKindPixel(job.dest.At(X, 2 * s - 1 - Y), p, mode);
                CopyKindPixel(job.dest.At(2 * s - 1 - X, 2 * s - 1 - Y), p, mode);
            }
        }
    }
    return kKindDone;
}

int32_t BuildTriangleTileP4g(const KindJob& job, int32_t s) {
    RowProgress progress(job.progressMode, s - 1, job.targetHeight);
    const int32_t mode = job.dest.mode;
    for (int32_t r = 0; r < s; ++r) {
        if (!progress.Row()) return kKindAborted;
        for (int32_t x = 0; x < s; ++x) {
            // Tile row r of the lower quadrants and row s + r of the upper ones.
            CopyKindPixel(job.dest.At(x, r), SquarePixel(job.source, x, r), mode);
            CopyKindPixel(job.dest.At(s + x, r), SquarePixel(job.source, x, s - 1 - r), mode);
            CopyKindPixel(job.dest.At(x, s + r), SquarePixel(job.source, s - 1 - x, r), mode);
            CopyKindPixel(job.dest.At(s + x, s + r), SquarePixel(job.source, s - 1 - x, s - 1 - r),
                          mode);
        }
    }
    return kKindDone;
}

int32_t BuildTriangleTileCmm(const KindJob& job, int32_t s) {
    RowProgress progress(job.progressMode, 2 * s - 1, job.targetHeight);
    const int32_t mode = job.dest.mode;
    for (int32_t r = 0; r < s; ++r) {
        if (!progress.Row()) return kKindAborted;
        for (int32_t x = 0; x < s; ++x) {
            // Q: the triangle above the diagonal, its half-turn below, and on the diagonal the
            // pixel of whichever half lies farther from the corner.
            const uint8_t* p;
            if (x < r) {
                p = job.source.At(x, r);
            } else if (x > r) {
                p = job.source.At(s - 1 - x, s - 1 - r);
            } else {
                const int32_t m = x > s - 1 - x ? x : s - 1 - x;
                p = job.source.At(m, m);
            }
            CopyKindPixel(job.dest.At(x, r), p, mode);
            CopyKindPixel(job.dest.At(2 * s - 1 - x, r), p, mode);
            CopyKindPixel(job.dest.At(x, 2 * s - 1 - r), p, mode);
            CopyKindPixel(job.dest.At(2 * s - 1 - x, 2 * s - 1 - r), p, mode);
        }
    }
    return kKindDone;
}

}  // namespace tessera
