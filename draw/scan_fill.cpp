// Edge tracing into a crossing table and the span fill by winding or parity.
#include "draw/scan_fill.h"

#include <algorithm>
#include <cstring>

#include "draw/segment_paint.h"
#include "draw/slices.h"
#include "draw/smooth_lines.h"
#include "draw/solid_paint.h"
#include "platform/memory.h"

namespace tessera {

// Fills polygons in two passes: tracing paints the outline and stores signed crossings per image
// row, then the sorted crossings of each row bound the spans that are painted. Both public fills
// end in ScanFillCore, which owns the row table and the crossing pool for one call and frees them
// before it returns. Rows that outgrow their array take a larger one from the pool, whose blocks
// are released only together. Sorting has to wait until every polygon is traced, because all of
// them share the same rows.
struct CrossingBlock {
    CrossingBlock* next;
    int32_t remaining;
    Crossing* entries;
};

namespace {

CrossingBlock* NewBlock(int32_t entries) {
    // Header and entries share one allocation, so a single MemFree releases both. The 8 is the
    // size of a Crossing, two 32-bit fields; the sum is 64-bit so a large count cannot overflow
    // it.
    const int64_t bytes =
        static_cast<int64_t>(sizeof(CrossingBlock)) + static_cast<int64_t>(entries) * 8;
    auto* block = static_cast<CrossingBlock*>(MemAlloc(bytes));
    if (block == nullptr) {
        return nullptr;
    }
    block->next = nullptr;
    block->remaining = entries;
    block->entries = reinterpret_cast<Crossing*>(block + 1);
    std::memset(static_cast<void*>(block->entries), 0,
                static_cast<size_t>(entries) * sizeof(Crossing));
    return block;
}

// What the edges of one fill share. The table is indexed by image row minus rowBase: with rowBase
// 3, image row 5 is rows[2].
struct Tracer {
    SolidPaint* paint;
    CrossingRow* rows;
    CrossingPool* pool;
    int64_t rowBase;  // image row of rows[0]
    int64_t rowTop;   // image row of the last table row
    int64_t width;
};

bool Cross(Tracer* t, int64_t x, int64_t y, int32_t dir) {
    // A row outside the table counts as success; false is kept for a crossing that could not be
    // stored.
    if (y < t->rowBase || y > t->rowTop) {
        return true;
    }
    // Crossings beyond the image act as if one pixel outside it: spans are clipped there anyway.
    const auto cx = static_cast<int32_t>(std::clamp<int64_t>(x, -1, t->width));
    return AddCrossing(t->rows, t->pool, cx, static_cast<int32_t>(y - t->rowBase), dir) != 0;
}

// Lower end (xa, ya) first.
bool TraceEdge(Tracer* t, int64_t xa, int64_t ya, int64_t xb, int64_t yb, int32_t dir) {
    // Never negative, because TracePolygonEdges passes the lower end first; s alone carries the
    // horizontal direction.
    const int64_t dy = yb - ya;
    const int64_t adx = xb > xa ? xb - xa : xa - xb;
    const int64_t s = xb >= xa ? 1 : -1;
    // A horizontal edge is painted with both ends but adds no crossing, so the dir of 0 given for
    // it never reaches a row.
    if (dy == 0) {
        PaintSolidRun(t->paint, std::min(xa, xb), ya, adx + 1);
        return true;
    }
    // Major offsets along y that lie in the table's rows.
    const int64_t lo = std::max<int64_t>(0, t->rowBase - ya);
    // Vertical and 45-degree edges have exactly one pixel per row, so they need no slices.
    if (adx == 0 || adx == dy) {
        // Leaving out the upper end keeps a shared vertex from counting twice: edges from row 0 to
        // 4 and from 4 to 8 cross rows 0 to 3 and 4 to 7, so row 4 gets one crossing.
        const int64_t hi = std::min<int64_t>(dy - 1, t->rowTop - ya);
        const int64_t step = adx == 0 ? 0 : s;
        for (int64_t i = lo; i <= hi; ++i) {
            const int64_t x = xa + step * i;
            PaintSolidRun(t->paint, x, ya + i, 1);
            if (!Cross(t, x, ya + i, dir)) return false;
        }
        return true;
    }
    if (dy > adx) {
        // Steep: one vertical run per column; the upper end is neither painted nor crossed.
        const LineSlices sl = MakeLineSlices(dy, adx);
        const int64_t hi = std::min<int64_t>(dy - 1, t->rowTop - ya);
        if (hi < lo) return true;
        // Starts at the column whose run holds offset lo, skipping the columns wholly below the
        // table.
        for (SliceWalker walk = StartSlices(sl, SliceAt(sl, lo)); walk.k <= sl.minor;
             NextSlice(&walk)) {
            const int64_t k = walk.k;
            const int64_t start = walk.start;
            if (start > hi) break;
            const int64_t end = std::min(start + walk.length - 1, hi);
            const int64_t x = xa + s * k;
            // The first run may begin below the table, hence the second clip to lo.
            for (int64_t i = std::max(start, lo); i <= end; ++i) {
                PaintSolidRun(t->paint, x, ya + i, 1);
                if (!Cross(t, x, ya + i, dir)) return false;
            }
        }
        return true;
    }
    // Flat: one horizontal run per row, crossed at its leftmost pixel; the last run (the upper
    // end's row) is painted but not crossed.
    const LineSlices sl = MakeLineSlices(adx, dy);
    // Here the limit is dy, not dy - 1, so that the upper end's row is painted; the test on k
    // below keeps it from being crossed.
    const int64_t hi = std::min<int64_t>(dy, t->rowTop - ya);
    if (hi < lo) return true;
    SliceWalker walk = StartSlices(sl, lo);
    for (int64_t k = lo; k <= hi; ++k, NextSlice(&walk)) {
        const int64_t start = walk.start;
        const int64_t length = walk.length;
        // A run going left is turned round to start at its leftmost pixel: xa 20, start 4 and
        // length 3 cover 14 to 16, so left is 14.
        const int64_t left = s > 0 ? xa + start : xa - (start + length - 1);
        PaintSolidRun(t->paint, left, ya + k, length);
        if (k < sl.minor && !Cross(t, left, ya + k, dir)) return false;
    }
    return true;
}

template <typename P>
bool TracePolygonEdges(Tracer* t, const P* p, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const P& a = p[i];
        // The last point joins back to the first, so callers need not repeat it. A repeated one
        // makes a zero-length edge, which paints a pixel and adds no crossing.
        const P& b = p[i + 1 < count ? i + 1 : 0];
        const int64_t ax = a.x, ay = a.y, bx = b.x, by = b.y;
        if (ax == bx && ay == by) {
            PaintSolidRun(t->paint, ax, ay, 1);
            continue;
        }
        bool ok;
        if (by > ay) {
            ok = TraceEdge(t, ax, ay, bx, by, 1);
        } else if (by < ay) {
            // A falling edge is traced from its lower end too, so its direction survives only in
            // the sign.
            ok = TraceEdge(t, bx, by, ax, ay, -1);
        } else {
            ok = TraceEdge(t, bx, by, ax, ay, 0);
        }
        if (!ok) return false;
    }
    return true;
}

// The row must already be sorted by x. Both rules stop a span just before its closing crossing,
// whose pixel the edge tracing has painted.
void FillRowSpans(SolidPaint* paint, const CrossingRow& row, int64_t y, int32_t fillRule) {
    // A span opens when the sum leaves 0 and closes when it returns. Crossings at 2 (+1), 5 (+1),
    // 9 (-1) and 12 (-1) give one span, 2 to 11; even-odd would paint 2 to 4 and 9 to 11.
    if (fillRule == 1) {
        int32_t w = 0;
        int32_t start = 0;
        for (int32_t i = 0; i < row.count; ++i) {
            const int32_t next = w + row.items[i].dir;
            if (w == 0 && next != 0) {
                start = row.items[i].x;
            } else if (w != 0 && next == 0) {
                PaintSolidRun(paint, start, y, static_cast<int64_t>(row.items[i].x) - start);
            }
            w = next;
        }
        return;
    }
    // Crossings are taken in pairs, and an unpaired last one paints nothing.
    for (int32_t i = 0; i + 1 < row.count; i += 2) {
        const int32_t x0 = row.items[i].x;
        PaintSolidRun(paint, x0, y, static_cast<int64_t>(row.items[i + 1].x) - x0);
    }
}

template <typename P>
int32_t ScanFillCore(PaintState* state, RasterImage* image, const P* points, int32_t count,
                     const int32_t* polygonCounts, int32_t fillRule, const ColorValue* colour) {
    if (image == nullptr || image->pixels == nullptr || points == nullptr || colour == nullptr ||
        count <= 0) {
        return 0;
    }
    SolidPaint paint;
    if (!PrepareSolidPaintFromState(&paint, state, image, colour)) {
        return 1;  // nothing this state can paint here
    }
    int64_t bottom = points[0].y, top = points[0].y;
    for (int32_t i = 1; i < count; ++i) {
        bottom = std::min<int64_t>(bottom, points[i].y);
        top = std::max<int64_t>(top, points[i].y);
    }
    // The table covers only rows that the polygon and the image share: y from -50 to 1000 in an
    // image of 200 rows gives rows 0 to 199.
    const int64_t rowBase = std::max<int64_t>(bottom, 0);
    const int64_t rowTop = std::min<int64_t>(top, static_cast<int64_t>(image->height) - 1);
    if (rowTop < rowBase) {
        return 1;  // no row of the polygon lies in the image
    }
    const int64_t rowCount = rowTop - rowBase + 1;
    auto* rows =
        static_cast<CrossingRow*>(MemAlloc(rowCount * static_cast<int64_t>(sizeof(CrossingRow))));
    // The pool is created only when the rows exist, so one null test covers both failures.
    CrossingPool* pool = rows != nullptr ? CreateCrossingPool(kCrossingBlockSize) : nullptr;
    if (pool == nullptr) {
        MemFree(rows);
        return 0;
    }
    // AddCrossing relies on the zeroes: count and capacity of 0 mark a row without an array.
    std::memset(static_cast<void*>(rows), 0, static_cast<size_t>(rowCount) * sizeof(CrossingRow));
    Tracer tracer{&paint, rows, pool, rowBase, rowTop, image->width};
    bool ok = true;
    int32_t used = 0;
    for (int32_t polygon = 0; ok && used < count; ++polygon) {
        int32_t n = count - used;
        if (polygonCounts != nullptr) {
            // A count below 1 or past the points ends the list.
            n = polygonCounts[polygon];
            // ok stays true here, so the polygons traced before the bad count are still filled.
            if (n < 1 || n > count - used) break;
        }
        const P* p = points + used;
        // One or two points enclose no area, so they are painted directly and leave no crossings.
        if (n >= 3) {
            ok = TracePolygonEdges(&tracer, p, n);
        } else if (n == 2) {
            ok = (state != nullptr && state->antiAlias == 1)
                     ? DrawSmoothSegmentWith(&paint, p[0].x, p[0].y, p[1].x, p[1].y, 0, 0) != 0
                     : DrawSegmentWith(&paint, p[0].x, p[0].y, p[1].x, p[1].y, 0, 0) != 0;
        } else {
            PaintSolidRun(&paint, p[0].x, p[0].y, 1);
        }
        used += n;
    }
    // Spans are built from all polygons at once, so under even-odd an inner polygon cuts a hole in
    // the outer one. After a failed trace no spans are painted, but edges already drawn stay in
    // the image.
    if (ok) {
        SortCrossingRows(rows, static_cast<int32_t>(rowCount));
        for (int64_t r = 0; r < rowCount; ++r) {
            FillRowSpans(&paint, rows[r], rowBase + r, fillRule);
        }
    }
    FreeCrossingPool(pool);
    MemFree(rows);
    return ok ? 1 : 0;
}

}  // namespace

// The pool starts without a block; the first request allocates it.
CrossingPool* CreateCrossingPool(int32_t blockSize) {
    if (blockSize <= 0) {
        return nullptr;
    }
    auto* pool = static_cast<CrossingPool*>(MemAlloc(static_cast<int64_t>(sizeof(CrossingPool))));
    if (pool == nullptr) {
        return nullptr;
    }
    pool->blockSize = blockSize;
    pool->head = nullptr;
    return pool;
}

Crossing* AllocCrossings(CrossingPool* pool, int32_t n) {
    if (pool == nullptr || n <= 0) {
        return nullptr;
    }
    if (n > pool->blockSize) {
        // A block of its own behind the head, so the head's free part stays in use.
        CrossingBlock* big = NewBlock(n);
        if (big == nullptr) return nullptr;
        // The block is fully handed out. Should it become the head, the next request then opens a
        // new block instead of cutting into it.
        big->remaining = 0;
        if (pool->head == nullptr) {
            pool->head = big;
        } else {
            big->next = pool->head->next;
            pool->head->next = big;
        }
        return big->entries;
    }
    // What is left in the old head is not used again, but the block stays linked so that
    // FreeCrossingPool reaches it.
    if (pool->head == nullptr || pool->head->remaining < n) {
        CrossingBlock* block = NewBlock(pool->blockSize);
        if (block == nullptr) return nullptr;
        block->next = pool->head;
        pool->head = block;
    }
    // Pieces are cut from the end of the free part: with 8192 free, a request for 10 leaves 8182
    // and returns the entries from 8182 on.
    pool->head->remaining -= n;
    return pool->head->entries + pool->head->remaining;
}

void FreeCrossingPool(CrossingPool* pool) {
    if (pool == nullptr) return;
    CrossingBlock* block = pool->head;
    while (block != nullptr) {
        // Read before the block is freed, since the link lives inside it.
        CrossingBlock* next = block->next;
        MemFree(block);
        block = next;
    }
    MemFree(pool);
}

// The row number is not checked here; Cross passes only rows within the table.
int32_t AddCrossing(CrossingRow* rows, CrossingPool* pool, int32_t x, int32_t row, int32_t dir) {
    CrossingRow& r = rows[row];
    if (r.count >= r.capacity) {
        const int64_t wanted = r.count == 0 ? 10 : 2 * static_cast<int64_t>(r.count);
        // The doubled size is tested while still 64-bit, before it is narrowed.
        Crossing* items =
            wanted <= 0x3FFFFFFF ? AllocCrossings(pool, static_cast<int32_t>(wanted)) : nullptr;
        if (items == nullptr) {
            // The crossings already stored stay in place, and a capacity of 0 makes a later call
            // try to grow again.
            r.capacity = 0;
            return 0;
        }
        if (r.count > 0) {
            std::memcpy(static_cast<void*>(items), r.items,
                        static_cast<size_t>(r.count) * sizeof(Crossing));
        }
        // The old array is not returned; it stays in its block until the whole pool is freed.
        r.items = items;
        r.capacity = static_cast<int32_t>(wanted);
    }
    r.items[r.count++] = Crossing{x, dir};
    return 1;
}

// Only x decides. Crossings at the same x may be sorted either way, which at most splits a span
// there and leaves the covered pixels the same.
int32_t CompareCrossings(const Crossing* a, const Crossing* b) {
    return a->x > b->x ? 1 : (a->x < b->x ? -1 : 0);
}

void SortCrossingRows(CrossingRow* rows, int32_t rowCount) {
    for (int32_t i = 0; i < rowCount; ++i) {
        if (rows[i].count > 1) {
            std::sort(
                rows[i].items, rows[i].items + rows[i].count,
                [](const Crossing& a, const Crossing& b) { return CompareCrossings(&a, &b) < 0; });
        }
    }
}

int32_t ScanFillPolygon(PaintState* state, RasterImage* image, const PixelPoint* devicePoints,
                        int32_t count, const int32_t* polygonCounts, int32_t fillRule) {
    // Checked before the address of stop 0 is taken, as that stop supplies the colour.
    if (state == nullptr || state->fill == nullptr || state->fill->stopCount < 1) {
        return 0;
    }
    return ScanFillCore(state, image, devicePoints, count, polygonCounts, fillRule,
                        &state->fill->stops[0]);
}

int32_t ScanFillWide(PaintState* state, RasterImage* image, const WidePoint* points, int32_t count,
                     const int32_t* polygonCounts, int32_t fillRule, const ColorValue* colour) {
    return ScanFillCore(state, image, points, count, polygonCounts, fillRule, colour);
}

}  // namespace tessera
