// Bilinear samplers, scan edge lists and seam edge lists of the non-rectangular kinds.
#include "patternfill/kinds/bilinear_edges.h"

#include "patternfill/fixed_point.h"
#include "platform/memory.h"

namespace tessera {

namespace {

// FixedMul, inlined for the samplers' inner loop (the same 16-bit halves and wrapping).
inline int32_t MulFixed(int32_t a, int32_t b) {
    // The shift keeps a's sign in the high half while the low half is taken as unsigned, so -0.5
    // times 2.0 gives -0x20000 + 0x10000, which is -1.0.
    const uint32_t ah = static_cast<uint32_t>(a >> 16);
    const uint32_t al = static_cast<uint32_t>(a) & 0xFFFFu;
    const uint32_t bh = static_cast<uint32_t>(b >> 16);
    const uint32_t bl = static_cast<uint32_t>(b) & 0xFFFFu;
    return static_cast<int32_t>(ah * static_cast<uint32_t>(b) + al * bh + ((al * bl) >> 16));
}

}  // namespace

// All four pixels are read even when fx or fy is 0, so the right-hand pixel and the next row must
// be readable.
uint8_t BilinearChannel(const uint8_t* p, int32_t pixelStep, intptr_t rowStep, int32_t fx,
                        int32_t fy) {
    const int32_t p00 = p[0];
    const int32_t p10 = p[pixelStep];
    const int32_t p01 = p[rowStep];
    const int32_t p11 = p[rowStep + pixelStep];
    const int32_t top = p00 * 65536 + MulFixed(fx, (p10 - p00) * 65536);
    const int32_t bottom = p01 * 65536 + MulFixed(fx, (p11 - p01) * 65536);
    // Adding one half before the shift rounds to nearest: top 15.0, bottom 30.0 and fy 0x4000 give
    // 18.75, stored as 19.
    return static_cast<uint8_t>((top + MulFixed(fy, bottom - top) + 0x8000) >> 16);
}

void SampleBilinear(const uint8_t* p, int16_t pixelMode, int16_t pixelStep, intptr_t rowStep,
                    uint8_t* out0, uint8_t* out1, uint8_t* out2, uint8_t* out3, int32_t fx,
                    int32_t fy) {
    // Outputs that a mode does not write are never dereferenced.
    switch (pixelMode) {
        case 4:
            *out0 = BilinearChannel(p, pixelStep, rowStep, fx, fy);
            *out1 = BilinearChannel(p + 1, pixelStep, rowStep, fx, fy);
            *out2 = BilinearChannel(p + 2, pixelStep, rowStep, fx, fy);
            *out3 = BilinearChannel(p + 3, pixelStep, rowStep, fx, fy);
            break;
        case 3:
        case 10:
            *out1 = BilinearChannel(p, pixelStep, rowStep, fx, fy);
            *out2 = BilinearChannel(p + 1, pixelStep, rowStep, fx, fy);
            *out3 = BilinearChannel(p + 2, pixelStep, rowStep, fx, fy);
            break;
        case 1:
            *out3 = BilinearChannel(p, pixelStep, rowStep, fx, fy);
            break;
        default:
            break;
    }
}

// rowStep comes before pixelStep here, the reverse of SampleBilinear and BilinearChannel; swapped
// arguments would still compile.
void SampleBilinear3(const uint8_t* p, intptr_t rowStep, int16_t pixelStep, uint8_t* out0,
                     uint8_t* out1, uint8_t* out2, int32_t fx, int32_t fy) {
    *out0 = BilinearChannel(p, pixelStep, rowStep, fx, fy);
    *out1 = BilinearChannel(p + 1, pixelStep, rowStep, fx, fy);
    *out2 = BilinearChannel(p + 2, pixelStep, rowStep, fx, fy);
}

void SampleBilinear4(const uint8_t* p, intptr_t rowStep, int16_t pixelStep, uint8_t* out0,
                     uint8_t* out1, uint8_t* out2, uint8_t* out3, int32_t fx, int32_t fy) {
    SampleBilinear3(p, rowStep, pixelStep, out0, out1, out2, fx, fy);
    *out3 = BilinearChannel(p + 3, pixelStep, rowStep, fx, fy);
}

void SampleBilinear1(const uint8_t* p, intptr_t rowStep, int16_t pixelStep, uint8_t* out,
                     int32_t fx, int32_t fy) {
    *out = BilinearChannel(p, pixelStep, rowStep, fx, fy);
}

ScanEdge* NewScanEdge(ScanEdgePool& pool, double x, double dx, int32_t rows, int16_t region) {
    // A deque does not move its elements when it grows at the end, so edge pointers already linked
    // into buckets and lists stay valid as long as the pool lives.
    ScanEdge& e = pool.emplace_back();
    e.x = x;
    e.dx = dx;
    e.rowsLeft = rows;
    e.region = region;
    return &e;
}

bool AllocEdgeBuckets(EdgeBuckets* buckets, int32_t rows) {
    // Resetting first leaves an empty table on every failure path, which FreeEdgeBuckets and
    // AddToBucket both accept. A table already held here must be freed before the call.
    buckets->heads = nullptr;
    buckets->rows = 0;
    // The bound keeps the byte count below within int32_t; with 8-byte pointers it is 268435455
    // rows.
    if (rows <= 0 || rows > (0x7FFFFFFF / static_cast<int32_t>(sizeof(ScanEdge*)))) return false;
    buckets->heads =
        static_cast<ScanEdge**>(AllocMemoryBlock(rows * static_cast<int32_t>(sizeof(ScanEdge*))));
    if (!buckets->heads) return false;
    buckets->rows = rows;
    return true;
}

void FreeEdgeBuckets(EdgeBuckets* buckets) {
    // Only the table of heads is freed, since the edges belong to their pool.
    if (buckets->heads) FreeMemoryBlock(buckets->heads);
    buckets->heads = nullptr;
    buckets->rows = 0;
}

void AddToBucket(EdgeBuckets* buckets, int32_t row, ScanEdge* edge) {
    // An edge that starts outside the table is dropped, not moved to the nearest row, so callers
    // must clip its start themselves.
    if (row < 0 || row >= buckets->rows || edge->rowsLeft <= 0) return;
    edge->next = nullptr;
    ScanEdge** link = &buckets->heads[row];
    while (*link) link = &(*link)->next;
    *link = edge;
}

// Quicksort on the links with the first edge as pivot: x values 5, 3, 8 split into 3 before and 8
// after, and are joined as 3, 5, 8. The old head may no longer be first, so callers must use the
// returned one.
ScanEdge* SortScanEdges(ScanEdge* list) {
    if (!list || !list->next) return list;
    ScanEdge* pivot = list;
    ScanEdge* before = nullptr;
    ScanEdge* after = nullptr;
    for (ScanEdge* e = pivot->next; e;) {
        // The successor is saved because relinking e into a part overwrites its next.
        ScanEdge* following = e->next;
        if (e->x > pivot->x - kScanSortTolerance) {
            e->next = after;
            after = e;
        } else {
            e->next = before;
            before = e;
        }
        e = following;
    }
    before = SortScanEdges(before);
    after = SortScanEdges(after);
    pivot->next = after;
    if (!before) return pivot;
    ScanEdge* tail = before;
    while (tail->next) tail = tail->next;
    tail->next = pivot;
    return before;
}

ScanEdge* AddBucketEdges(EdgeBuckets* buckets, int32_t row, ScanEdge* active) {
    if (row >= 0 && row < buckets->rows && buckets->heads[row]) {
        ScanEdge* head = buckets->heads[row];
        // The bucket is emptied as its edges join the active list; taking them again for the same
        // row would link the list into a cycle.
        buckets->heads[row] = nullptr;
        ScanEdge* tail = head;
        while (tail->next) tail = tail->next;
        tail->next = active;
        return SortScanEdges(head);
    }
    // Even without new edges the list is sorted again, because stepping by dx can make edges
    // cross.
    return SortScanEdges(active);
}

ScanEdge* StepScanEdges(ScanEdge* list) {
    while (list && list->rowsLeft <= 1) list = list->next;
    if (!list) return nullptr;
    --list->rowsLeft;
    list->x += list->dx;
    ScanEdge* prev = list;
    // After a removal prev stays where it is, so its new successor is examined next.
    for (ScanEdge* e = list->next; e; e = prev->next) {
        --e->rowsLeft;
        if (e->rowsLeft <= 0) {
            prev->next = e->next;
        } else {
            e->x += e->dx;
            prev = e;
        }
    }
    return list;
}

SeamEdge* SortSeamEdges(SeamEdge* list) {
    if (!list || !list->next) return list;
    SeamEdge* pivot = list;
    SeamEdge* before = nullptr;
    SeamEdge* after = nullptr;
    for (SeamEdge* e = pivot->next; e;) {
        SeamEdge* following = e->next;
        // An equal x goes in front of the pivot, unlike in SortScanEdges, so two edges with the
        // same x swap places.
        if (e->x <= pivot->x) {
            e->next = before;
            before = e;
        } else {
            e->next = after;
            after = e;
        }
        e = following;
    }
    before = SortSeamEdges(before);
    after = SortSeamEdges(after);
    pivot->next = after;
    if (!before) return pivot;
    SeamEdge* tail = before;
    while (tail->next) tail = tail->next;
    tail->next = pivot;
    return before;
}

void ActivateAllMaps(SeamMap* maps, int32_t count) {
    // ApplyColumnLimits and ApplyRowLimits only switch maps off, so this must run before them, or
    // maps switched off for an earlier span stay off.
    for (int32_t i = 0; i < count; ++i) maps[i].active = 1;
}

namespace {
void SwitchOff(const SeamEdge* e, SeamMap* maps) {
    // The cap of 10 is the size of ids. The ids themselves are not checked and must be valid
    // indices into maps.
    for (int16_t i = 0; i < e->idCount && i < 10; ++i) maps[e->ids[i]].active = 0;
}
}  // namespace

void ApplyColumnLimits(const SeamEdge* list, int32_t column, SeamMap* maps) {
    // The span starts at the column after the one passed in: the limits are measured at the
    // centre of its first pixel.
    const double centre = column + 1 + kPixelCentreOffset;
    for (const SeamEdge* e = list; e; e = e->next) {
        // With column 9 the centre is 10.5. A left limit at 10.5 switches its maps off and a right
        // limit at 10.5 leaves its maps on, so at one x exactly one of the two types acts.
        if (e->type == kSeamLeftLimit && e->x - kLimitTolerance <= centre) SwitchOff(e, maps);
        if (e->type == kSeamRightLimit && e->x - kLimitTolerance > centre) SwitchOff(e, maps);
    }
}

void ApplyRowLimits(const SeamEdge* list, int32_t row, SeamMap* maps) {
    const double centre = row + kPixelCentreOffset;
    for (const SeamEdge* e = list; e; e = e->next) {
        // The limit is a whole number and the centre ends in .5, so they never tie: limit 5
        // switches type 5 off up to row 4 and type 6 off from row 5.
        if (e->type == kSeamUpperRowLimit && e->limit > centre) SwitchOff(e, maps);
        if (e->type == kSeamLowerRowLimit && e->limit < centre) SwitchOff(e, maps);
    }
}

SeamMap* LinkActiveMaps(SeamMap* maps, int32_t count) {
    SeamMap* head = nullptr;
    SeamMap** link = &head;
    for (int32_t i = 0; i < count; ++i) {
        // Skipped maps keep their old next, so the chain may only be followed from the returned
        // head, and it must be linked again after the flags change.
        if (!maps[i].active || !maps[i].enabled) continue;
        *link = &maps[i];
        link = &maps[i].next;
    }
    *link = nullptr;
    return head;
}

SeamEdge* LastLeftBoundary(SeamEdge* list) {
    // In a list sorted by x this is the rightmost left boundary, and FirstRightBoundary finds the
    // leftmost right one.
    SeamEdge* last = nullptr;
    for (SeamEdge* e = list; e; e = e->next)
        if (e->type == kSeamLeftBoundary) last = e;
    return last;
}

SeamEdge* FirstRightBoundary(SeamEdge* list) {
    for (SeamEdge* e = list; e; e = e->next)
        if (e->type == kSeamRightBoundary) return e;
    return nullptr;
}

void AdvanceSeamEdges(SeamEdge* list) {
    // Seam edges carry no row count, so none is removed here; edges that cross need SortSeamEdges
    // again.
    for (SeamEdge* e = list; e; e = e->next) e->x += e->dx;
}

}  // namespace tessera
