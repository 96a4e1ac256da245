// Geometry of the resampled kinds: affine maps, the ideal patches and symmetries, and the
// copies of the patch found by applying the symmetries outward from the patch.
#include "patternfill/kinds/wallpaper_geometry.h"

#include <cmath>
#include <cstdlib>
#include <deque>
#include <set>
#include <utility>

namespace tessera {

namespace {

constexpr double kSqrt3 = 1.7320508075688772;
constexpr double kPi = 3.14159265358979323846;
// Copies farther than this many patch diameters outside the wanted rectangle are not followed.
constexpr double kSearchReach = 1.5;
// Enough copies for every tile the kinds make; the search stops there whatever happens.
constexpr size_t kMaxCopies = 4096;

}  // namespace

Affine Compose(const Affine& o, const Affine& i) {
    Affine r;
    r.a = o.a * i.a + o.b * i.c;
    r.b = o.a * i.b + o.b * i.d;
    r.c = o.c * i.a + o.d * i.c;
    r.d = o.c * i.b + o.d * i.d;
    r.tx = o.a * i.tx + o.b * i.ty + o.tx;
    r.ty = o.c * i.tx + o.d * i.ty + o.ty;
    return r;
}

Affine Inverse(const Affine& m) {
    const double det = m.Det();
    Affine r;
    r.a = m.d / det;
    r.b = -m.b / det;
    r.c = -m.c / det;
    r.d = m.a / det;
    r.tx = -(r.a * m.tx + r.b * m.ty);
    r.ty = -(r.c * m.tx + r.d * m.ty);
    return r;
}

Affine Rotation(double degrees, double cx, double cy) {
    const double t = degrees * kPi / 180.0;
    Affine r;
    r.a = std::cos(t);
    r.b = -std::sin(t);
    r.c = std::sin(t);
    r.d = std::cos(t);
    r.tx = cx - (r.a * cx + r.b * cy);
    r.ty = cy - (r.c * cx + r.d * cy);
    return r;
}

Affine Mirror(double x0, double y0, double x1, double y1) {
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double len2 = dx * dx + dy * dy;
    Affine r;
    r.a = (dx * dx - dy * dy) / len2;
    r.b = 2 * dx * dy / len2;
    r.c = r.b;
    r.d = -r.a;
    r.tx = x0 - (r.a * x0 + r.b * y0);
    r.ty = y0 - (r.c * x0 + r.d * y0);
    return r;
}

Affine Translation(double dx, double dy) {
    Affine r;
    r.tx = dx;
    r.ty = dy;
    return r;
}

bool MakeWallpaperKind(int32_t kind, int32_t s, int32_t tileWidth, int32_t tileHeight,
                       WallpaperKind* out) {
    if (s <= 0 || tileWidth <= 0 || tileHeight <= 0) return false;
    const double q = s;
    std::vector<GeoPoint> patch;
    std::vector<Affine> gens;
    double idealW = 0;
    double idealH = 0;
    switch (kind) {
        case 13: {
            // A rhombus of height s with 60-degree corners at the lower-left and upper-right,
            // turned about its two 120-degree corners; lattice (sqrt3 s, s), (0, 2s).
            const double side = 2 * q / kSqrt3;
            patch = {{0, 0}, {side, 0}, {1.5 * side, q}, {0.5 * side, q}};
            gens = {Rotation(120, 0.5 * side, q), Rotation(120, side, 0),
                    Translation(kSqrt3 * q, q), Translation(0, 2 * q)};
            idealW = 2 * kSqrt3 * q;
            idealH = 2 * q;
            break;
        }
        case 14: {
            // An equilateral triangle of side s on the bottom row, mirrored in its sides;
            // lattice (3s/2, h), (0, 2h) with h its height.
            const double h = q * kSqrt3 / 2;
            patch = {{0, 0}, {q, 0}, {q / 2, h}};
            gens = {Mirror(0, 0, 1, 0), Mirror(0, 0, q / 2, h), Mirror(q, 0, q / 2, h),
                    Translation(1.5 * q, h), Translation(0, 2 * h)};
            idealW = 3 * q;
            idealH = 2 * h;
            break;
        }
        case 17: {
            // Half an equilateral triangle: right angle at the upper-left, legs s across and
            // sqrt3 s up, mirrored in its sides; lattice (3s, sqrt3 s), (0, 2 sqrt3 s).
            const double h = q * kSqrt3;
            patch = {{0, 0}, {q, h}, {0, h}};
            gens = {Mirror(0, 0, 0, 1), Mirror(0, h, 1, h), Mirror(0, 0, q, h),
                    Translation(3 * q, h), Translation(0, 2 * h)};
            idealW = 6 * q;
            idealH = 2 * h;
            break;
        }
        case 15:
        case 16: {
            // The kite of a six-fold point O at the origin, the two-fold points on its sides
            // and the three-fold point C opposite O: right angle at the upper-left corner,
            // lattice (3s/2, sqrt3 s/2), (0, sqrt3 s).
            const double h = q * kSqrt3 / 2;
            patch = {{0, 0}, {0.75 * q, h / 2}, {0.5 * q, h}, {0, h}};
            if (kind == 15) {
                // Mirrors in the two sides through O, three-fold turn about C.
                gens = {Mirror(0, 0, 0.75 * q, h / 2), Mirror(0, 0, 0, 1),
                        Rotation(120, 0.5 * q, h)};
            } else {
                // Six-fold turn about O, three-fold turn about C.
                gens = {Rotation(60, 0, 0), Rotation(120, 0.5 * q, h)};
            }
            gens.push_back(Translation(1.5 * q, h));
            gens.push_back(Translation(0, 2 * h));
            idealW = 3 * q;
            idealH = 2 * h;
            break;
        }
        default:
            return false;
    }
    // Stretch to the whole-pixel tile: S g S^-1 for every symmetry, S on the patch.
    const double sx = tileWidth / idealW;
    const double sy = tileHeight / idealH;
    Affine stretch;
    stretch.a = sx;
    stretch.d = sy;
    const Affine shrink = Inverse(stretch);
    out->patch.clear();
    for (const GeoPoint& p : patch) out->patch.push_back({p.x * sx, p.y * sy});
    out->generators.clear();
    for (const Affine& g : gens) out->generators.push_back(Compose(stretch, Compose(g, shrink)));
    out->tileWidth = tileWidth;
    out->tileHeight = tileHeight;
    return true;
}

std::vector<PolygonCopy> CopiesOver(const WallpaperKind& kind, double width, double height) {
    std::vector<Affine> moves = kind.generators;
    for (const Affine& g : kind.generators) moves.push_back(Inverse(g));
    double cx = 0;
    double cy = 0;
    double diameter = 0;
    for (const GeoPoint& p : kind.patch) {
        cx += p.x / static_cast<double>(kind.patch.size());
        cy += p.y / static_cast<double>(kind.patch.size());
    }
    for (const GeoPoint& p : kind.patch)
        diameter = std::fmax(diameter, std::hypot(p.x - cx, p.y - cy));
    const double reach = kSearchReach * 2 * diameter + 2;

    std::vector<PolygonCopy> copies;
    std::set<std::pair<long long, long long>> seen;
    std::deque<Affine> queue;
    auto key = [](double x, double y) {
        return std::make_pair(std::llround(x * 64), std::llround(y * 64));
    };
    // A copy is known by where it takes the patch's centre and one vertex.
    auto visit = [&](const Affine& g) {
        double px, py, vx, vy;
        g.Apply(cx, cy, &px, &py);
        if (px < -reach || py < -reach || px > width + reach || py > height + reach) return;
        g.Apply(kind.patch[0].x, kind.patch[0].y, &vx, &vy);
        const auto k1 = key(px, py);
        const auto k2 = key(vx, vy);
        if (!seen.insert({k1.first * 1000003 + k2.first, k1.second * 1000003 + k2.second}).second)
            return;
        queue.push_back(g);
        PolygonCopy c;
        c.forward = g;
        c.back = Inverse(g);
        for (const GeoPoint& p : kind.patch) {
            GeoPoint t;
            g.Apply(p.x, p.y, &t.x, &t.y);
            c.polygon.push_back(t);
        }
        copies.push_back(std::move(c));
    };
    visit(Affine{});
    while (!queue.empty() && copies.size() < kMaxCopies) {
        const Affine g = queue.front();
        queue.pop_front();
        for (const Affine& m : moves) visit(Compose(m, g));
    }
    // Keep the copies whose box meets the rectangle.
    std::vector<PolygonCopy> kept;
    for (PolygonCopy& c : copies) {
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        for (const GeoPoint& p : c.polygon) {
            x0 = std::fmin(x0, p.x);
            y0 = std::fmin(y0, p.y);
            x1 = std::fmax(x1, p.x);
            y1 = std::fmax(y1, p.y);
        }
        if (x1 < 0 || y1 < 0 || x0 > width || y0 > height) continue;
        kept.push_back(std::move(c));
    }
    return kept;
}

}  // namespace tessera
