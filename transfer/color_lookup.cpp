// Indexed colour lookup for every span that writes an indexed destination, and the bit tables
// of the 1-bit to grey reduction.
#include "transfer/row_convert.h"
#include "transfer/support.h"

namespace tessera {

// Maps a colour to an index of a colour table, and builds the per-byte tables that count and
// reorder 1-bit pixels. Lookup prefers arithmetic for the fixed table, then an inverse table built
// on first need, and falls back to a full scan. The bit tables are filled once by
// BuildBitCountTables, which has to run before BitTables is read.
int32_t NearestEntryDirect(const ColorTable* table, int32_t r, int32_t g, int32_t b) {
    const int32_t count = TableCount(table);
    int32_t best = 0;
    int64_t bestDistance = INT64_MAX;
    const uint8_t* e = count > 0 ? TableEntries(table) : nullptr;
    for (int32_t i = 0; i < count; ++i, e += 3) {
        // Entries are three bytes in blue, green, red order.
        const int64_t db = e[0] - b, dg = e[1] - g, dr = e[2] - r;
        const int64_t d = db * db + dg * dg + dr * dr;
        // The strict comparison keeps the lowest index among equally near or duplicate entries. An
        // empty table yields 0.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

int32_t LookupTableIndex(ColorTable* table, int32_t r, int32_t g, int32_t b) {
    if (table == nullptr) {
        return 0;
    }
    if (table->kind == kTableFixed236) {
        return RgbToFixed236Index(r, g, b);
    }
    if (table->inverseState != 1 || table->inverseTable == nullptr) {
        BuildInverseTable(table, 1);
    }
    // Tested again because the build may not have produced a table; the scan below then answers.
    if (table->inverseState == 1 && table->inverseTable != nullptr) {
        const int32_t index =
            NearestIndexByInverse(table->inverseTable, r, g, b, TableEntries(table));
        // An index outside the table's current count is never returned; the scan replaces it.
        return (index >= 0 && index < TableCount(table)) ? index
                                                         : NearestEntryDirect(table, r, g, b);
    }
    return NearestEntryDirect(table, r, g, b);
}

int32_t GrayToFixedIndex(int32_t grey) {
    return RgbToFixed236Index(grey, grey, grey);
}

void FillBits(uint8_t* rowByte, int32_t bitPhase, int32_t count, int32_t value) {
    FillBitRun(rowByte, bitPhase, count, value);
}

namespace {
BitCountTables gTables;
bool gTablesReady = false;
}  // namespace

int32_t BuildBitCountTables() {
    if (!gTablesReady) {
        for (uint32_t v = 0; v < 256; ++v) {
            uint32_t bits = 0, reversed = 0, pairs = 0, quads = 0;
            for (uint32_t i = 0; i < 8; ++i) {
                const uint32_t bit = (v >> (7 - i)) & 1u;  // pixel i, most significant first
                bits += bit;
                reversed |= bit << i;
                // Each pair or quad has its own byte, and counts of at most 2 or 4 cannot carry
                // into the next. For v = 0xB1 (pixels 1,0,1,1,0,0,0,1): setBits 4, reversed 0x8D,
                // pairs 0x01000201, quads 0x0103.
                pairs += bit << (8 * (i / 2));
                quads += bit << (8 * (i / 4));
            }
            gTables.setBits[v] = static_cast<uint8_t>(bits);
            gTables.reversed[v] = static_cast<uint8_t>(reversed);
            gTables.pairs[v] = pairs;
            gTables.quads[v] = quads;
        }
        gTablesReady = true;
    }
    return 1;
}

const BitCountTables& BitTables() {
    return gTables;
}

}  // namespace tessera
