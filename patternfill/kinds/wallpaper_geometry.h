// Exact geometry of the resampled kinds (13 to 17): the patch polygon, the symmetries that
// generate the pattern from it, and the copies of the patch that cover a part of the tile.
// Each kind is described in ideal units and then stretched to its whole-pixel tile, so that
// the tile repeats exactly and the turns and mirrors hold up to the stretch (below one pixel
// per tile).
#pragma once

#include <cstdint>
#include <vector>

namespace tessera {

struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // (a x + b y + tx, c x + d y + ty)

    void Apply(double x, double y, double* ox, double* oy) const {
        *ox = a * x + b * y + tx;
        *oy = c * x + d * y + ty;
    }
    double Det() const { return a * d - b * c; }
};
Affine Compose(const Affine& outer, const Affine& inner);  // outer after inner
Affine Inverse(const Affine& m);
Affine Rotation(double degrees, double cx, double cy);
Affine Mirror(double x0, double y0, double x1, double y1);  // in the line through two points
Affine Translation(double dx, double dy);

struct GeoPoint {
    double x;
    double y;
};

// One resampled kind: the patch and its symmetries in tile coordinates (the patch's cell at
// the origin, y up), already stretched to the whole-pixel tile.
struct WallpaperKind {
    std::vector<GeoPoint> patch;     // convex, counter-clockwise
    std::vector<Affine> generators;  // turns, mirrors and the two lattice steps
    double tileWidth = 0;
    double tileHeight = 0;
};

// Geometry of kinds 13 to 17 for patch size s and the tile the family gave.
bool MakeWallpaperKind(int32_t kind, int32_t s, int32_t tileWidth, int32_t tileHeight,
                       WallpaperKind* out);

// A copy of the patch: where it lies (forward map) and how to fetch from it (back map).
struct PolygonCopy {
    Affine forward;  // patch -> tile
    Affine back;     // tile -> patch
    std::vector<GeoPoint> polygon;
};
// The copies that meet the rectangle [0, width] x [0, height]; the patch itself comes first.
std::vector<PolygonCopy> CopiesOver(const WallpaperKind& kind, double width, double height);

}  // namespace tessera
