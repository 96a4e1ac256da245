// Seam cross-fade of the rhombus and kite kinds (13, 15, 16): every patch pixel near an edge
// where the patch meets a turned copy of itself is mixed with the image beyond the matching
// edge, fetched through the turn that carries the neighbouring copy onto the patch. Edges that
// are mirror lines meet their own mirror image and are left alone.
#include <cmath>
#include <vector>

#include "patternfill/kinds/bilinear_edges.h"
#include "patternfill/kinds/graded_edge_mask.h"
#include "patternfill/kinds/resampled_kinds.h"
#include "patternfill/kinds/seam_blend.h"
#include "patternfill/kinds/wallpaper_geometry.h"

namespace tessera {

namespace {

// Two corners closer than this many pixels are one corner.
constexpr double kCornerTolerance = 0.01;
constexpr int32_t kMaskSpare = 6;
constexpr int32_t kMaxSeamMaps = 10;
// Share of the centre's distance to the nearest side that a band may take: leaves the rings of
// the mask a few pixels of inside to close around.
constexpr double kBandShareOfInside = 0.85;

bool SameCorner(const GeoPoint& a, const GeoPoint& b) {
    return std::fabs(a.x - b.x) < kCornerTolerance && std::fabs(a.y - b.y) < kCornerTolerance;
}

// True when the copy shares a whole edge with the patch.
bool SharesEdge(const std::vector<GeoPoint>& patch, const std::vector<GeoPoint>& copy) {
    int32_t shared = 0;
    for (const GeoPoint& p : patch)
        for (const GeoPoint& q : copy)
            if (SameCorner(p, q)) ++shared;
    return shared >= 2;
}

int32_t ToFixed(double v) {
    return static_cast<int32_t>(std::lround(v * 65536.0));
}

}  // namespace

int32_t BlendResampledSeams(const KindJob& job, int32_t kind, int32_t s, int32_t tileW,
                            int32_t tileH, int32_t cellW, int32_t cellH, int32_t n) {
    if (n <= 0) return kKindDone;
    WallpaperKind geo;
    if (!MakeWallpaperKind(kind, s, tileW, tileH, &geo)) return kKindDone;
    const std::vector<PolygonCopy> copies = CopiesOver(geo, cellW, cellH);

    SeamMap maps[kMaxSeamMaps];
    int32_t mapCount = 0;
    for (size_t i = 1; i < copies.size() && mapCount < kMaxSeamMaps; ++i) {
        const PolygonCopy& c = copies[i];
        if (c.forward.Det() <= 0 || !SharesEdge(geo.patch, c.polygon)) continue;
        SeamMap& m = maps[mapCount++];
        m.a = ToFixed(c.back.a);
        m.b = ToFixed(c.back.b);
        m.c = ToFixed(c.back.c);
        m.d = ToFixed(c.back.d);
        m.tx = ToFixed(c.back.tx);
        m.ty = ToFixed(c.back.ty);
        m.enabled = 1;
    }
    if (mapCount == 0) return kKindDone;

    // The bands of opposite sides must not cross: the blend width stays inside the distance
    // from the patch's centre to its nearest side.
    {
        double cx0 = 0;
        double cy0 = 0;
        const double k = static_cast<double>(geo.patch.size());
        for (const GeoPoint& p : geo.patch) {
            cx0 += p.x / k;
            cy0 += p.y / k;
        }
        double inside = 1e300;
        for (size_t i = 0; i < geo.patch.size(); ++i) {
            const GeoPoint& a = geo.patch[i];
            const GeoPoint& b = geo.patch[(i + 1) % geo.patch.size()];
            const double len = std::hypot(b.x - a.x, b.y - a.y);
            if (len <= 0) continue;
            inside = std::fmin(
                inside, std::fabs((b.x - a.x) * (cy0 - a.y) - (b.y - a.y) * (cx0 - a.x)) / len);
        }
        const int32_t most = static_cast<int32_t>(inside * kBandShareOfInside);
        if (n > most) n = most;
        if (n <= 0) return kKindDone;
    }
    const int32_t pad = n + kMaskSpare;
    MaskPoint outline[kMaxOutlineVertices];
    const int32_t count = static_cast<int32_t>(geo.patch.size());
    double cx = 0;
    double cy = 0;
    for (int32_t i = 0; i < count; ++i) {
        outline[i] = {static_cast<int32_t>(std::lround(geo.patch[i].x)),
                      static_cast<int32_t>(std::lround(geo.patch[i].y))};
        cx += geo.patch[i].x / count;
        cy += geo.patch[i].y / count;
    }
    GradedEdgeMask mask;
    if (!BuildGradedEdgeMask(&mask, cellH + pad, -pad, -pad, cellW + pad, outline, count, n,
                             static_cast<int32_t>(cx) + pad, static_cast<int32_t>(cy) + pad))
        return kKindDone;

    // The patch's slanted sides as boundaries: a side walked upward has the patch on its left.
    std::vector<SeamEdge> edges(static_cast<size_t>(count) + 2);
    size_t used = 0;
    for (int32_t i = 0; i < count; ++i) {
        const GeoPoint& p = geo.patch[i];
        const GeoPoint& q = geo.patch[(i + 1) % count];
        if (std::fabs(q.y - p.y) < 1e-9) continue;
        SeamEdge& e = edges[used++];
        e.dx = (q.x - p.x) / (q.y - p.y);
        e.x = p.x + (0.5 - p.y) * e.dx;
        e.type = q.y > p.y ? kSeamRightBoundary : kSeamLeftBoundary;
    }
    edges[used].type = kSeamLeftBoundary;
    edges[used].x = 0;
    ++used;
    edges[used].type = kSeamRightBoundary;
    edges[used].x = cellW;
    ++used;
    for (size_t i = 0; i + 1 < used; ++i) edges[i].next = &edges[i + 1];

    const SeamBlendTarget target{job.source, job.dest, &mask};
    BlendSwitchedMaps(target, &edges[0], nullptr, 0, cellH - 1, maps, mapCount, true);
    FreeGradedEdgeMask(&mask);
    return kKindDone;
}

}  // namespace tessera
