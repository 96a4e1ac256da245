// The nearest-colour cache of a colour table.
//
// Colour space is cut into 16 x 16 x 16 cells. For each cell, on first use, the cache keeps
// the entries that can be nearest to some colour of the cell: with dmin(e) and dmax(e) the
// smallest and largest squared distance from entry e to any colour of the cell, and best the
// smallest dmax, an entry whose dmin exceeds best can never win. A query then searches only
// the cell's candidates, in index order, so its answer is exactly that of a full search
// (lowest index on ties). When the candidate pool cannot grow, the query searches all
// entries instead; the cache never fails a query.
#include <cstring>

#include "imaging/color_table.h"
#include "platform/memory.h"

namespace tessera {

namespace {
constexpr int32_t kCellsPerAxis = 16;
constexpr int32_t kCellShift = 4;
constexpr int32_t kCellCount = kCellsPerAxis * kCellsPerAxis * kCellsPerAxis;
}  // namespace

struct InverseTable {
    int32_t count;
    int32_t builtCells;
    int32_t cellStart[kCellCount];  // -1 until the cell is built
    int32_t cellSize[kCellCount];
    uint16_t* pool;
    int64_t poolUsed;
    int64_t poolCapacity;
};

namespace {

int32_t Square(int32_t v) {
    return v * v;
}

// Squared distance from v to the interval [lo, hi], and the largest squared distance.
int32_t MinAxis(int32_t v, int32_t lo, int32_t hi) {
    return v < lo ? Square(lo - v) : (v > hi ? Square(v - hi) : 0);
}
int32_t MaxAxis(int32_t v, int32_t lo, int32_t hi) {
    const int32_t a = v - lo;
    const int32_t b = hi - v;
    return Square(a > b ? a : b);
}

int32_t FullSearch(const uint8_t* entries, int32_t count, int32_t r, int32_t g, int32_t b) {
    int32_t best = 0;
    int32_t bestDistance = 0x7FFFFFFF;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* e = entries + 3 * i;
        const int32_t d = Square(e[2] - r) + Square(e[1] - g) + Square(e[0] - b);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

bool BuildCell(InverseTable* inv, int32_t cell, const uint8_t* entries) {
    const int32_t r0 = ((cell >> (2 * kCellShift)) & 15) << kCellShift;
    const int32_t g0 = ((cell >> kCellShift) & 15) << kCellShift;
    const int32_t b0 = (cell & 15) << kCellShift;
    const int32_t span = (1 << kCellShift) - 1;
    int32_t best = 0x7FFFFFFF;
    for (int32_t i = 0; i < inv->count; ++i) {
        const uint8_t* e = entries + 3 * i;
        const int32_t dmax = MaxAxis(e[2], r0, r0 + span) + MaxAxis(e[1], g0, g0 + span) +
                             MaxAxis(e[0], b0, b0 + span);
        if (dmax < best) best = dmax;
    }
    if (inv->poolUsed + inv->count > inv->poolCapacity) {
        int64_t capacity = inv->poolCapacity * 2;
        if (capacity < inv->poolUsed + inv->count) capacity = inv->poolUsed + inv->count;
        if (capacity < 1024) capacity = 1024;
        void* grown = MemRealloc(inv->pool, capacity * static_cast<int64_t>(sizeof(uint16_t)));
        if (grown == nullptr) return false;
        inv->pool = static_cast<uint16_t*>(grown);
        inv->poolCapacity = capacity;
    }
    const int64_t start = inv->poolUsed;
    int32_t size = 0;
    for (int32_t i = 0; i < inv->count; ++i) {
        const uint8_t* e = entries + 3 * i;
        const int32_t dmin = MinAxis(e[2], r0, r0 + span) + MinAxis(e[1], g0, g0 + span) +
                             MinAxis(e[0], b0, b0 + span);
        if (dmin <= best) inv->pool[start + size++] = static_cast<uint16_t>(i);
    }
    inv->poolUsed += size;
    inv->cellStart[cell] = static_cast<int32_t>(start);
    inv->cellSize[cell] = size;
    ++inv->builtCells;
    return true;
}

}  // namespace

InverseTable* CreateInverseTable(int32_t count) {
    if (count <= 0 || count > 65535) return nullptr;
    auto* inv = static_cast<InverseTable*>(MemAlloc(static_cast<int64_t>(sizeof(InverseTable))));
    if (inv == nullptr) return nullptr;
    inv->count = count;
    inv->builtCells = 0;
    for (int32_t& s : inv->cellStart) s = -1;
    std::memset(inv->cellSize, 0, sizeof inv->cellSize);
    inv->pool = nullptr;
    inv->poolUsed = 0;
    inv->poolCapacity = 0;
    return inv;
}

void FreeInverseTable(InverseTable* inverse) {
    if (inverse == nullptr) return;
    MemFree(inverse->pool);
    MemFree(inverse);
}

int32_t QueryInverseTable(const InverseTable* inverse) {
    return inverse == nullptr ? 0 : inverse->builtCells;
}

int32_t NearestIndexByInverse(InverseTable* inverse, int32_t red, int32_t green, int32_t blue,
                              const uint8_t* entries) {
    if (inverse == nullptr || entries == nullptr) return 0;
    const int32_t r = red & 0xFF;
    const int32_t g = green & 0xFF;
    const int32_t b = blue & 0xFF;
    const int32_t cell = ((r >> kCellShift) << (2 * kCellShift)) |
                         ((g >> kCellShift) << kCellShift) | (b >> kCellShift);
    if (inverse->cellStart[cell] < 0 && !BuildCell(inverse, cell, entries)) {
        return FullSearch(entries, inverse->count, r, g, b);
    }
    const uint16_t* candidates = inverse->pool + inverse->cellStart[cell];
    const int32_t size = inverse->cellSize[cell];
    int32_t best = candidates[0];
    int32_t bestDistance = 0x7FFFFFFF;
    for (int32_t k = 0; k < size; ++k) {
        const uint8_t* e = entries + 3 * candidates[k];
        const int32_t d = Square(e[2] - r) + Square(e[1] - g) + Square(e[0] - b);
        if (d < bestDistance) {
            bestDistance = d;
            best = candidates[k];
        }
    }
    return best;
}

}  // namespace tessera
