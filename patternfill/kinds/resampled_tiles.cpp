// Tiles of the resampled kinds 13 to 17. One strip of the tile is computed: every strip pixel
// is fetched from the patch through the copy of the patch that covers its centre, sampled
// bilinearly; then the strip is written to the places of the tile that the kind's mirrors,
// turns and lattice steps give it, so those relations hold exactly in the tile.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "patternfill/kinds/bilinear_edges.h"
#include "patternfill/kinds/kind_job.h"
#include "patternfill/kinds/resampled_kinds.h"
#include "patternfill/kinds/wallpaper_geometry.h"

namespace tessera {

namespace {

// The strip of the tile that is computed, and where each of its pixels goes.
struct StripPlan {
    int32_t width = 0;
    int32_t height = 0;
};

StripPlan PlanStrip(int32_t kind, int32_t tileW, int32_t tileH) {
    switch (kind) {
        case 13:
        case 16:
            return {tileW / 2, tileH};
        case 14:
        case 15:
            return {tileW / 2, tileH / 2};
        case 17:
            return {tileW / 4, tileH / 2};
        default:
            return {};
    }
}

// Where a strip row goes in the tile: tile row y, columns from x0 on, left to right or (with
// reversed) right to left from x0 down.
struct RowPlace {
    int32_t y;
    int32_t x0;
    bool reversed;
};

// The places of strip row r: the mirrors, turns and lattice steps the strip is copied by.
int32_t RowPlaces(int32_t kind, int32_t tw, int32_t th, int32_t r, RowPlace* out) {
    const int32_t top = th / 2 - 1;  // the strip's last row where the strip is half the tile
    switch (kind) {
        case 13:
        case 16: {
            // The right half is the left half moved up by half the tile height, cyclically.
            const int32_t half = th / 2;
            out[0] = {r, 0, false};
            out[1] = {r < half ? r + half : r - half, tw / 2, false};
            return 2;
        }
        case 14: {
            const int32_t wh = tw / 2;
            out[0] = {r, 0, false};
            out[1] = {top - r, wh, false};
            out[2] = {2 * top + 1 - r, 0, false};
            out[3] = {top + 1 + r, wh, false};
            return 4;
        }
        case 15: {
            const int32_t d = tw / 2;
            out[0] = {r, 0, false};
            out[1] = {r, tw - 1, true};
            out[2] = {top + 1 + r, d - 1, true};
            out[3] = {top + 1 + r, d, false};
            return 4;
        }
        case 17: {
            const int32_t b = tw / 2;  // 3s
            out[0] = {r, 0, false};
            out[1] = {r, tw - 1, true};
            out[2] = {top - r, b - 1, true};
            out[3] = {top - r, b, false};
            out[4] = {2 * top + 1 - r, 0, false};
            out[5] = {top + 1 + r, b - 1, true};
            out[6] = {top + 1 + r, b, false};
            out[7] = {2 * top + 1 - r, tw - 1, true};
            return 8;
        }
        default:
            return 0;
    }
}

void PlaceRow(const KindView& tile, const RowPlace& place, const uint8_t* row, int32_t width) {
    if (place.y < 0 || place.y >= tile.height) return;
    const int32_t mode = tile.mode;
    const int32_t bpp = KindBytesPerPixel(mode);
    // The part of the row that lands inside the tile.
    int32_t first = 0;
    int32_t last = width - 1;
    if (place.reversed) {
        if (place.x0 >= tile.width) first = place.x0 - tile.width + 1;
        if (place.x0 - last < 0) last = place.x0;
    } else {
        if (place.x0 < 0) first = -place.x0;
        if (place.x0 + last >= tile.width) last = tile.width - 1 - place.x0;
    }
    if (last < first) return;
    if (!place.reversed && mode != 10) {
        std::memcpy(tile.At(place.x0 + first, place.y), row + first * bpp,
                    static_cast<size_t>(last - first + 1) * bpp);
        return;
    }
    for (int32_t x = first; x <= last; ++x) {
        const int32_t tx = place.reversed ? place.x0 - x : place.x0 + x;
        CopyKindPixel(tile.At(tx, place.y), row + x * bpp, mode);
    }
}

// The x range [from, to) of a convex polygon at height y, or false when the row misses it.
bool RowInterval(const std::vector<GeoPoint>& poly, double y, double* from, double* to) {
    double lo = 1e300;
    double hi = -1e300;
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        const GeoPoint& p = poly[i];
        const GeoPoint& q = poly[(i + 1) % n];
        if ((p.y <= y && q.y > y) || (q.y <= y && p.y > y)) {
            const double x = p.x + (y - p.y) * (q.x - p.x) / (q.y - p.y);
            lo = std::fmin(lo, x);
            hi = std::fmax(hi, x);
        }
    }
    if (hi < lo) return false;
    *from = lo;
    *to = hi;
    return true;
}

}  // namespace

void SamplePatch(const KindView& src, int32_t cellW, int32_t cellH, double px, double py,
                 uint8_t* out) {
    const int32_t mode = src.mode;
    const int32_t off = KindChannelOffset(mode);
    const int32_t channels = KindChannels(mode);
    const double maxX = cellW - 1;
    const double maxY = cellH - 1;
    px = px < 0 ? 0 : px > maxX ? maxX : px;
    py = py < 0 ? 0 : py > maxY ? maxY : py;
    const int32_t ix = src.ClampX(static_cast<int32_t>(px));
    const int32_t iy = src.ClampY(static_cast<int32_t>(py));
    const uint8_t* p = src.At(ix, iy) + off;
    if (ix >= cellW - 1 || iy >= cellH - 1 || ix + 1 >= src.left + src.width ||
        iy + 1 >= src.bottom + src.height) {
        for (int32_t c = 0; c < channels; ++c) out[off + c] = p[c];
        return;
    }
    const int32_t fx = static_cast<int32_t>((px - ix) * 65536.0);
    const int32_t fy = static_cast<int32_t>((py - iy) * 65536.0);
    const int32_t bpp = KindBytesPerPixel(mode);
    for (int32_t c = 0; c < channels; ++c)
        out[off + c] = BilinearChannel(p + c, bpp, src.rowStep, fx, fy);
}

int32_t BuildResampledTile(const KindJob& job, int32_t kind, int32_t s, int32_t cellW,
                           int32_t cellH) {
    const KindView& tile = job.dest;
    WallpaperKind geo;
    if (!MakeWallpaperKind(kind, s, tile.width, tile.height, &geo)) return kKindDone;
    const StripPlan plan = PlanStrip(kind, tile.width, tile.height);
    if (plan.width <= 0 || plan.height <= 0) return kKindDone;
    const std::vector<PolygonCopy> copies = CopiesOver(geo, plan.width, plan.height);
    const int32_t mode = tile.mode;
    const int32_t bpp = KindBytesPerPixel(mode);
    std::vector<uint8_t> row(static_cast<size_t>(plan.width) * bpp);
    std::vector<uint8_t> filled(static_cast<size_t>(plan.width));
    RowProgress progress(job.progressMode, plan.height - 1, job.targetHeight);
    for (int32_t r = 0; r < plan.height; ++r) {
        if (!progress.Row()) return kKindAborted;
        std::fill(filled.begin(), filled.end(), 0);
        const double yc = r + 0.5;
        for (const PolygonCopy& c : copies) {
            double from, to;
            if (!RowInterval(c.polygon, yc, &from, &to)) continue;
            int32_t x0 = static_cast<int32_t>(std::ceil(from - 0.5));
            int32_t x1 = static_cast<int32_t>(std::ceil(to - 0.5));  // exclusive
            if (x0 < 0) x0 = 0;
            if (x1 > plan.width) x1 = plan.width;
            for (int32_t x = x0; x < x1; ++x) {
                if (filled[x]) continue;
                double px, py;
                c.back.Apply(x + 0.5, yc, &px, &py);
                SamplePatch(job.source, cellW, cellH, px - 0.5, py - 0.5, &row[x * bpp]);
                filled[x] = 1;
            }
        }
        // A centre that falls between two copies by rounding takes its left neighbour.
        for (int32_t x = 0; x < plan.width; ++x) {
            if (filled[x]) continue;
            const int32_t from = x > 0 ? x - 1 : x + 1;
            if (from < plan.width && filled[from])
                for (int32_t b = 0; b < bpp; ++b) row[x * bpp + b] = row[from * bpp + b];
            filled[x] = 1;
        }
        RowPlace places[8];
        const int32_t count = RowPlaces(kind, tile.width, tile.height, r, places);
        for (int32_t i = 0; i < count; ++i) PlaceRow(tile, places[i], row.data(), plan.width);
    }
    return kKindDone;
}

}  // namespace tessera
