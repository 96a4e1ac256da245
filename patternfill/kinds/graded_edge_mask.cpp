// Graded edge mask: the outline is filled and drawn with the imaging layer, then the inner and
// outer levels are peeled one contour at a time with an 8-neighbour boundary tracer.
#include "patternfill/kinds/graded_edge_mask.h"

#include "draw/lines.h"
#include "draw/shapes.h"
#include "imaging/color_value.h"
#include "imaging/fill_descriptor.h"
#include "imaging/paint_state.h"
#include "imaging/raster_image.h"
#include "platform/memory.h"

namespace tessera {

namespace {

// Directions counter-clockwise with y up: 0 east, 1 north-east, 2 north, ... 7 south-east.
constexpr int32_t kStepX[8] = {1, 1, 0, -1, -1, -1, 0, 1};
// Directions four apart are opposite, and both neighbour tables are indexed by this numbering, so
// the order cannot change on its own.
constexpr int32_t kStepY[8] = {0, 1, 1, 1, 0, -1, -1, -1};

// Edge neighbours set while the trace turns from direction d (row) to d' (column).
constexpr const char* kOuterSet[8][8] = {
    {"N", "N", "", "", "ENS", "ENS", "EN", "EN"}, {"NW", "NW", "W", "", "", "ENSW", "ENW", "ENW"},
    {"NW", "NW", "W", "W", "", "", "ENW", "ENW"}, {"NSW", "NSW", "SW", "SW", "S", "", "", "ENSW"},
    {"NSW", "NSW", "SW", "SW", "S", "S", "", ""}, {"", "ENSW", "ESW", "ESW", "ES", "ES", "E", ""},
    {"", "", "ESW", "ESW", "ES", "ES", "E", "E"}, {"N", "", "", "ENSW", "ENS", "ENS", "EN", "EN"},
};
// The inner side lies to the right of the walk. Going straight east (row 0, column 0) this table
// marks S where the outer one marks N.
constexpr const char* kInnerSet[8][8] = {
    {"S", "ES", "", "", "", "", "", "S"}, {"S", "ES", "ES", "", "", "", "", "S"},
    {"", "E", "E", "EN", "", "", "", ""}, {"", "E", "E", "EN", "EN", "", "", ""},
    {"", "", "", "N", "N", "NW", "", ""}, {"", "", "", "N", "N", "NW", "NW", ""},
    {"", "", "", "", "", "W", "W", "SW"}, {"SW", "", "", "", "", "W", "W", "SW"},
};

// Grows one level from the previous one: Trace walks a finished contour and writes the next level
// on one side of it, so contours must be made in order, starting from the outline.
struct Peeler {
    GradedEdgeMask* m;
    uint8_t deep;  // 2n + 1

    bool Inside(int32_t x, int32_t y) const {
        return x >= 0 && y >= 0 && x < m->width && y < m->height;
    }
    // Does no range check; callers test Inside first or pass coordinates known to be in the mask.
    uint8_t* Byte(int32_t x, int32_t y) const {
        return m->bytes + static_cast<intptr_t>(y) * m->stride + x;
    }
    bool Is(int32_t x, int32_t y, uint8_t v) const { return Inside(x, y) && *Byte(x, y) == v; }

    void SetNeighbours(int32_t x, int32_t y, const char* which, uint8_t value, bool inner) const {
        for (const char* c = which; *c; ++c) {
            int32_t nx = x;
            int32_t ny = y;
            if (*c == 'E') ++nx;
            if (*c == 'W') --nx;
            if (*c == 'N') ++ny;
            if (*c == 'S') --ny;
            if (!Inside(nx, ny)) continue;
            uint8_t* b = Byte(nx, ny);
            // Inward, only untouched deep pixels take the new level, so a ring cannot overwrite
            // the outline or an earlier ring where the shape is narrow.
            if (!inner || *b == deep) *b = value;
        }
    }

    // Traces the contour of level v through p clockwise (outside on the left) and sets the
    // neighbours the table lists. A contour that is no closed ring ends after visiting as many
    // pixels as the mask holds.
    void Trace(int32_t px, int32_t py, uint8_t v, uint8_t value, bool inner) const {
        // This is the order the walk below would use when heading north, which suits a start on
        // the left side of the contour with the outside to its left.
        static constexpr int32_t kFirstSearch[8] = {3, 2, 1, 0, 7, 6, 5, 4};
        int32_t d = -1;
        for (int32_t k : kFirstSearch) {
            if (Is(px + kStepX[k], py + kStepY[k], v)) {
                d = k;
                break;
            }
        }
        if (d < 0) return;
        // The walk begins at the neighbour because the direction of arrival at p is not known yet.
        // A closed ring comes back through p, and its neighbours are set then.
        const int32_t firstX = px + kStepX[d];
        const int32_t firstY = py + kStepY[d];
        int32_t x = firstX;
        int32_t y = firstY;
        // Four steps per mask pixel plus 8, in 64 bits because the product can exceed 32 bits for
        // a large mask.
        const int64_t limit = 4 * static_cast<int64_t>(m->width) * m->height + 8;
        for (int64_t step = 0; step < limit; ++step) {
            int32_t next = -1;
            for (int32_t k = 0; k < 8; ++k) {
                // The search starts one turn to the left and sweeps right, keeping to the outer
                // side of the contour. The double remainder keeps the index in 0..7: d = 0 and k =
                // 2 give -1, which becomes 7.
                const int32_t dir = ((d + 1 - k) % 8 + 8) % 8;
                if (Is(x + kStepX[dir], y + kStepY[dir], v)) {
                    next = dir;
                    break;
                }
            }
            if (next < 0) return;  // a lone pixel: nothing to walk around
            SetNeighbours(x, y, (inner ? kInnerSet : kOuterSet)[d][next], value, inner);
            x += kStepX[next];
            y += kStepY[next];
            d = next;
            if (x == firstX && y == firstY) return;
        }
    }
};

}  // namespace

bool BuildGradedEdgeMask(GradedEdgeMask* mask, int32_t top, int32_t left, int32_t bottom,
                         int32_t right, const MaskPoint* outline, int32_t count, int32_t n,
                         int32_t startX, int32_t startY) {
    *mask = GradedEdgeMask{};
    const int32_t width = right - left;
    // Since y points up, top is the larger value. Levels go up to 2n + 1 and must fit in a byte,
    // which limits n to 127.
    const int32_t height = top - bottom;
    if (width <= 0 || height <= 0 || n < 1 || 2 * n + 1 > 255 || count < 3 ||
        count > kMaxOutlineVertices)
        return false;
    // Rows are padded to a multiple of 4 bytes, so width 5 gives stride 8. The 64-bit arithmetic
    // lets the size test run before anything is narrowed.
    const int64_t stride = ((static_cast<int64_t>(width) + 3) / 4) * 4;
    const int64_t bytes = stride * height;
    if (bytes > 0x7FFFFFFF) return false;
    auto* data = static_cast<uint8_t*>(AllocMemoryBlock(static_cast<int32_t>(bytes)));
    if (!data) return false;
    // The mask owns the block from here on, so failures below can release it through
    // FreeGradedEdgeMask. The image merely wraps it, and the bytes stay in use after the image is
    // destroyed.
    mask->bytes = data;
    mask->stride = static_cast<int32_t>(stride);
    mask->width = width;
    mask->height = height;
    mask->originX = -left;
    mask->originY = -bottom;

    PaintState* paint = CreatePaintState();
    RasterImage* image = paint ? WrapRasterImage(kModeGray, width, height, 0, 0, data) : nullptr;
    if (!paint || !image) {
        if (image) DestroyRasterImage(image);
        if (paint) DestroyPaintState(paint);
        FreeGradedEdgeMask(mask);
        return false;
    }
    // Level 0 marks pixels no contour has reached, and the start searches below rely on it being
    // lower than every ring.
    FillImageBytes(image, 0);
    const ColorValue deep = MakeGrayColor(static_cast<uint8_t>(2 * n + 1));
    SetFillDescriptor(paint->fill, kFillSolid, 1, 1, &deep, nullptr, nullptr, nullptr, 0, 0, 0, 0,
                      nullptr, nullptr, 0);
    PixelPoint points[kMaxOutlineVertices + 1];
    for (int32_t i = 0; i < count; ++i) points[i] = {outline[i].x - left, outline[i].y - bottom};
    // The fill comes before the outline so that the outline replaces the deep level on the edge
    // pixels. With n = 3 the inside holds 7 and the edge 4.
    const bool filled = FillPolygon(paint, image, points, count) != 0;
    // The polyline needs the first vertex again to close the ring; the array has one spare entry
    // for it.
    points[count] = points[0];
    const ColorValue edge = MakeGrayColor(static_cast<uint8_t>(n + 1));
    SetPenColor(nullptr, paint, &edge);
    const bool drawn = DrawPolyline(paint, image, points, count + 1) != 0;
    DestroyRasterImage(image);
    DestroyPaintState(paint);
    if (!filled || !drawn) {
        FreeGradedEdgeMask(mask);
        return false;
    }

    Peeler peel{mask, static_cast<uint8_t>(2 * n + 1)};
    // Without a usable start row no rings are traced, and the mask keeps just the fill and the
    // outline.
    if (startY < 0 || startY >= height) return true;
    // Contour i produces level i + 1 inside it: for n = 3, 4 yields 5 and 5 yields 6, next to the
    // deep 7. For n = 1 there is nothing to do, as the outline already holds 2n. The walk left
    // from the start point stops at the leftmost pixel of the current ring.
    for (int32_t i = n + 1; i <= 2 * n - 1; ++i) {
        int32_t x = startX < 0 ? 0 : startX >= width ? width - 1 : startX;
        if (*peel.Byte(x, startY) < i) {
            ++x;
        } else {
            while (x > 0 && *peel.Byte(x - 1, startY) >= i) --x;
        }
        if (x >= width) break;
        peel.Trace(x, startY, static_cast<uint8_t>(i), static_cast<uint8_t>(i + 1), true);
    }
    // Outward the levels fall: for n = 3 the outline 4 yields 3, then 2, then 1. Scanning from
    // column 0, the first pixel of at least level + 1 lies on the ring written last, because
    // everything to its left is still lower.
    for (int32_t level = n; level >= 1; --level) {
        int32_t x = 0;
        while (x < width && *peel.Byte(x, startY) < level + 1) ++x;
        if (x >= width) break;
        peel.Trace(x, startY, static_cast<uint8_t>(level + 1), static_cast<uint8_t>(level), false);
    }
    return true;
}

// Resetting the struct makes a second call harmless and leaves At returning 0 everywhere.
void FreeGradedEdgeMask(GradedEdgeMask* mask) {
    if (mask->bytes) FreeMemoryBlock(mask->bytes);
    *mask = GradedEdgeMask{};
}

}  // namespace tessera
