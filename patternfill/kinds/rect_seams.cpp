// The seam cross-fade of the rectangle and square kinds: within m pixels of each patch edge
// every pixel is mixed with the image pixel that the symmetry brings next to it.
#include <cstring>

#include "patternfill/fixed_point.h"
#include "patternfill/kinds/rect_kinds.h"

namespace tessera {
namespace {

// Softens the edges of a patch so that its copies join without a visible step. BlendRectSeams
// walks the w x h patch: inner pixels are copied, pixels near one edge are mixed with one partner,
// and pixels near a corner with three. BandPartner gives the partner's place in patch coordinates,
// which may lie up to m pixels outside the patch, and SeamContext turns that place into an address
// in the grown source. Results go to a separate destination, which must not overlap the source,
// because partners have to be read unblended.
struct Point {
    int32_t x;
    int32_t y;
};

enum class Edge : int8_t { kTop, kBottom, kLeft, kRight };

// The partner of (x, y) across one edge; "top" is the edge at row 0 (y < m).
Point BandPartner(int32_t kind, Edge edge, int32_t x, int32_t y, int32_t w, int32_t h) {
    // Each map lands where the image would continue past the neighbouring copy's edge. For kind 5
    // with w = 100 and h = 50, the right edge pixel (99, 10) gets (-1, 39), just outside the left
    // edge and flipped like the copy beside it. The maps must agree with the copy tables in
    // CopiesOfKind: kind 12 uses a mirror on the left and a half turn on the right because those
    // copies adjoin the first one.
    switch (kind) {
        case 3:
            switch (edge) {
                case Edge::kTop:
                    return {x, y + h};
                case Edge::kBottom:
                    return {x, y - h};
                case Edge::kLeft:
                    return {-1 - x, y};
                case Edge::kRight:
                    return {2 * w - 1 - x, y};
            }
            break;
        case 4:
            switch (edge) {
                case Edge::kTop:
                    return {x, y + h};
                case Edge::kBottom:
                    return {x, y - h};
                case Edge::kLeft:
                    return {-1 - x, h - 1 - y};
                case Edge::kRight:
                    return {2 * w - 1 - x, h - 1 - y};
            }
            break;
        case 5:
            switch (edge) {
                case Edge::kTop:
                    return {x, y + h};
                case Edge::kBottom:
                    return {x, y - h};
                case Edge::kLeft:
                    return {x + w, h - 1 - y};
                case Edge::kRight:
                    return {x - w, h - 1 - y};
            }
            break;
        case 6:
            switch (edge) {
                case Edge::kTop:
                    return {w - 1 - x, y + h};
                case Edge::kBottom:
                    return {w - 1 - x, y - h};
                case Edge::kLeft:
                    return {x + w, h - 1 - y};
                case Edge::kRight:
                    return {x - w, h - 1 - y};
            }
            break;
        case 8:
            // Quarter turns exchange x and y, so these maps hold only for a square patch; w stands
            // for both sides.
            switch (edge) {
                case Edge::kTop:
                    return {-1 - y, x};
                case Edge::kBottom:
                    return {2 * w - 1 - y, x};
                case Edge::kLeft:
                    return {y, -1 - x};
                case Edge::kRight:
                    return {y, 2 * w - 1 - x};
            }
            break;
        case 12:
            switch (edge) {
                case Edge::kTop:
                    return {x, y + h};
                case Edge::kBottom:
                    return {x, y - h};
                case Edge::kLeft:
                    return {-1 - x, y};
                case Edge::kRight:
                    return {2 * w - 1 - x, h - 1 - y};
            }
            break;
        default:
            break;
    }
    // A kind without a map is its own partner, so mixing leaves its pixels as they are, apart from
    // rounding.
    return {x, y};
}

// Kinds whose diagonal partner is the reflection through the corner; the others apply the
// left or right map to the vertical partner.
bool ReflectsThroughCorner(int32_t kind) {
    // For kinds 6 and 8, chaining the two edge maps would go wrong. With w = 100, h = 50 and m =
    // 4, kind 6 would take (0, 0) to (199, -1), far outside the grown patch, and kind 8 on a
    // square patch would come back to (0, 0) itself. Reflection gives (-1, -1), which is inside
    // the margin.
    return kind == 4 || kind == 6 || kind == 8;
}

struct SeamContext {
    const uint8_t* source;
    ptrdiff_t sourceRowBytes;
    int32_t m;
    int32_t pixelBytes;
    int32_t skip;
    int32_t bytes;
    const uint8_t* At(Point p) const {
        // Adding m makes coordinates from -m valid: with m = 4, P(-1, 0) is at column 3, row 4.
        // Nothing is clamped, so a point more than m outside the patch would read beyond the
        // buffer.
        return source + (p.y + m) * sourceRowBytes + static_cast<ptrdiff_t>(p.x + m) * pixelBytes;
    }
};

}  // namespace

void BlendRectSeams(int32_t kind, int32_t w, int32_t h, int32_t m, const uint8_t* source,
                    ptrdiff_t sourceRowBytes, uint8_t* destination, ptrdiff_t destinationRowBytes,
                    int16_t mode) {
    const SeamContext ctx{
        source,           sourceRowBytes, m, BytesPerPixel(mode), mode == kPatternSkipFirst ? 1 : 0,
        ColourBytes(mode)};
    const int32_t px = ctx.pixelBytes;
    const int32_t bandDivisor = (2 * m + 1) * kFixedOne;
    // This is 1 / (2m) in fixed point. The test avoids a division by zero; with m = 0 no pixel is
    // near an edge, and the whole patch is copied.
    const int32_t cornerUnit = m > 0 ? FixedDiv(kFixedOne, 2 * m * kFixedOne) : 0;
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* out = destination + y * destinationRowBytes;
        const bool nearTop = y < m;
        // If the bands overlap because 2m exceeds h, a row in both counts as top. The columns
        // follow the same rule, with left first.
        const bool nearBottom = !nearTop && y >= h - m;
        const int32_t dy = nearTop ? y : h - 1 - y;
        if (!nearTop && !nearBottom) {
            // Inner rows: a plain copy between the left and right bands.
            const int32_t inner = w - 2 * m;
            if (inner > 0) {
                if (ctx.skip == 0) {
                    std::memcpy(out + m * px, ctx.At({m, y}), static_cast<size_t>(inner * px));
                } else {
                    // Copies three colour bytes per pixel and leaves the first byte of each
                    // destination pixel as it was.
                    for (int32_t x = m; x < w - m; ++x) {
                        std::memcpy(out + x * px + 1, ctx.At({x, y}) + 1, 3);
                    }
                }
            }
        }
        for (int32_t x = 0; x < w; ++x) {
            const bool nearLeft = x < m;
            const bool nearRight = !nearLeft && x >= w - m;
            const bool inRows = nearTop || nearBottom;
            const bool inCols = nearLeft || nearRight;
            if (!inRows && !inCols) {
                // The loop's ++x then lands on the first column of the right band: with w = 100
                // and m = 4, x goes from 4 to 95 and on to 96.
                x = w - m - 1;  // the inner part of the row is copied above
                continue;
            }
            uint8_t* o = out + x * px;
            const uint8_t* own = ctx.At({x, y});
            if (inRows != inCols) {
                const Edge edge = inRows ? (nearTop ? Edge::kTop : Edge::kBottom)
                                         : (nearLeft ? Edge::kLeft : Edge::kRight);
                const int32_t d = inRows ? dy : (nearLeft ? x : w - 1 - x);
                // The weights are (m + d + 1) / (2m + 1) for the pixel itself and (m - d) / (2m +
                // 1) for the partner, and they add up to 1. With m = 4 they are 5/9 and 4/9 at the
                // edge (d = 0), and 8/9 and 1/9 at d = 3.
                const int32_t b = FixedDiv((m + d + 1) * kFixedOne, bandDivisor);
                const int32_t c = FixedDiv((m - d) * kFixedOne, bandDivisor);
                const uint8_t* q = ctx.At(BandPartner(kind, edge, x, y, w, h));
                for (int32_t k = ctx.skip; k < ctx.skip + ctx.bytes; ++k) {
                    const int32_t sum =
                        FixedMul(b, own[k] * kFixedOne) + FixedMul(c, q[k] * kFixedOne);
                    o[k] = static_cast<uint8_t>(sum >> 16);
                }
                continue;
            }
            // A corner: own, vertical, horizontal and diagonal partners.
            const Edge vertical = nearTop ? Edge::kTop : Edge::kBottom;
            const Edge horizontal = nearLeft ? Edge::kLeft : Edge::kRight;
            const int32_t dx = nearLeft ? x : w - 1 - x;
            // On each axis the two weights add up to 1, so the four products below do too. With m
            // = 4 and dx = dy = 0 the axis weights are 5/8 and 3/8, giving 25/64, 15/64, 15/64 and
            // 9/64. At dx = 3 they are 1 and 0, so the horizontal partner drops out.
            const int32_t ax = FixedMul(cornerUnit, (m + 1 + dx) * kFixedOne);
            const int32_t bx = FixedMul(cornerUnit, (m - 1 - dx) * kFixedOne);
            const int32_t ay = FixedMul(cornerUnit, (m + 1 + dy) * kFixedOne);
            const int32_t by = FixedMul(cornerUnit, (m - 1 - dy) * kFixedOne);
            const Point v = BandPartner(kind, vertical, x, y, w, h);
            const Point hp = BandPartner(kind, horizontal, x, y, w, h);
            Point g;
            if (ReflectsThroughCorner(kind)) {
                g = {nearLeft ? -1 - x : 2 * w - 1 - x, nearTop ? -1 - y : 2 * h - 1 - y};
            } else {
                // The vertical partner is already outside the patch, but for these kinds the
                // second map keeps the result within the margins: kind 5 takes (0, 0) to (0, h)
                // and then to (w, -1).
                g = BandPartner(kind, horizontal, v.x, v.y, w, h);
            }
            const int32_t wOwn = FixedMul(ax, ay);
            const int32_t wV = FixedMul(ax, by);
            const int32_t wH = FixedMul(bx, ay);
            const int32_t wG = FixedMul(bx, by);
            const uint8_t* pv = ctx.At(v);
            const uint8_t* ph = ctx.At(hp);
            const uint8_t* pg = ctx.At(g);
            for (int32_t k = ctx.skip; k < ctx.skip + ctx.bytes; ++k) {
                const int32_t sum =
                    FixedMul(wOwn, own[k] * kFixedOne) + FixedMul(wV, pv[k] * kFixedOne) +
                    FixedMul(wH, ph[k] * kFixedOne) + FixedMul(wG, pg[k] * kFixedOne);
                o[k] = static_cast<uint8_t>(sum >> 16);
            }
        }
    }
}

}  // namespace tessera
