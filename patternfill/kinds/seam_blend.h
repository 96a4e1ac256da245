// The seam cross-fade shared by the non-rectangular kinds: every patch pixel near an edge where
// the patch meets a copy of itself becomes the mask-weighted mean of itself and of the source
// pixels its symmetry maps bring next to it. Three ways pick the maps of a pixel: region spans
// (triangle kinds), switched maps along seam edges (parallelogram, rhombus, kite) and
// half-plane regions (the four-fold triangle kind).
#pragma once

#include <cstdint>

#include "patternfill/kinds/bilinear_edges.h"
#include "patternfill/kinds/graded_edge_mask.h"
#include "patternfill/kinds/kind_pixels.h"

namespace tessera {

// A whole-pixel map (x, y) -> (a x + b y + e, c x + d y + f).
struct IntMap {
    int32_t a, b, c, d, e, f;
    void Apply(int32_t x, int32_t y, int32_t* qx, int32_t* qy) const {
        *qx = a * x + b * y + e;
        *qy = c * x + d * y + f;
    }
};

inline constexpr int32_t kMaxRegionMaps = 11;

// A region of the region scheme; a region without maps is copied unchanged.
struct SeamRegion {
    int16_t count = 0;
    IntMap maps[kMaxRegionMaps] = {};
};

// Reads the source, the mask and writes the destination of one cross-fade.
struct SeamBlendTarget {
    KindView source;  // the patch with the delivered margins around it; reads stay inside it
    KindView dest;    // the stage: patch point (0, 0) where the blended patch starts
    const GradedEdgeMask* mask;
};

// One pixel from whole-pixel partners: partners whose mask level is 0 are not read.
void BlendPixelInt(const SeamBlendTarget& t, int32_t x, int32_t y, const int32_t* qx,
                   const int32_t* qy, int32_t count);
// One pixel from 16.16 partner positions, sampled bilinearly inside the source.
void BlendPixelFixed(const SeamBlendTarget& t, int32_t x, int32_t y, const int32_t* qx,
                     const int32_t* qy, int32_t count);

// Region scheme: buckets of scan edges over rows 0 .. rows - 1, each edge ending a span of its
// region (regions[edge.region]). Pixels right of the last edge are not written.
void BlendRegionSpans(const SeamBlendTarget& t, EdgeBuckets* buckets, int32_t rows,
                      const SeamRegion* regions, int32_t regionCount);

// Switched-map scheme over rows firstRow .. lastRow: list A holds the boundaries and inner
// limits, list B the row limits. With fixedPoint set the maps are 16.16 and the partners are
// sampled at the image of the pixel centre.
void BlendSwitchedMaps(const SeamBlendTarget& t, SeamEdge* listA, SeamEdge* listB, int32_t firstRow,
                       int32_t lastRow, SeamMap* maps, int32_t mapCount, bool fixedPoint);

// Half-plane scheme: region r takes part in a span when every test A x + B y + C < 0 of it holds
// at the span's first pixel; its map is evaluated at every pixel of the span.
struct HalfPlaneTest {
    int32_t a, b, c;
};
struct HalfPlaneRegion {
    int16_t testCount = 0;
    HalfPlaneTest tests[4] = {};
    IntMap map = {};
};
void BlendHalfPlaneRegions(const SeamBlendTarget& t, EdgeBuckets* buckets, int32_t rows,
                           const HalfPlaneRegion* regions, int32_t regionCount);

}  // namespace tessera
