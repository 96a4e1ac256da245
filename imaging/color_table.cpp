// Colour tables: creation with the fixed contents, entries, classification, copies and the
// nearest-colour lookups.
#include "imaging/color_table.h"

#include <array>
#include <cstring>

#include "platform/memory.h"

namespace tessera {
namespace {

// Creates, classifies and copies colour tables and finds the entry nearest to a colour. The fixed
// contents are computed once, on first use, and creation, classification, CopyFixedEntries and
// NearestFixed236Index all read that one copy. A table and its entries share one memory block; its
// lookup cache is a separate object that the table owns. NearestColorIndex builds the cache on
// demand and SetColorTableEntry drops it when a colour changes, because cached answers hold only
// for the colours they were computed from. The searches over the fixed 236 and 16 colours need no
// ColorTable and work out the index by arithmetic.
struct FixedTables {
    std::array<uint8_t, 3 * 236> fixed236{};
    std::array<uint8_t, 3 * 16> fixed16{};
    std::array<uint8_t, 3 * 256> grayRamp{};
    std::array<uint8_t, 3 * 2> blackWhite{};
};

FixedTables BuildFixedTables() {
    FixedTables t;
    for (int r = 0; r < 6; ++r) {
        for (int g = 0; g < 6; ++g) {
            for (int b = 0; b < 6; ++b) {
                // Entries 0..215 are numbered in base 6 with red as the slowest digit: r = 1, g =
                // 2, b = 3 gives 36 + 12 + 3 = 51, stored as bytes 153, 102, 51.
                // NearestFixed236Index rebuilds the index with the same weights, so the two must
                // change together.
                const int i = 36 * r + 6 * g + b;
                t.fixed236[3 * i + 0] = static_cast<uint8_t>(51 * b);
                t.fixed236[3 * i + 1] = static_cast<uint8_t>(51 * g);
                t.fixed236[3 * i + 2] = static_cast<uint8_t>(51 * r);
            }
        }
    }
    for (int n = 0; n < 20; ++n) {
        // Integer division spreads the twenty greys over the full range: n = 1 gives 13, n = 10
        // gives 134 and n = 19 gives exactly 255. Black and white therefore occur twice in the
        // table, in the cube and here.
        const auto grey = static_cast<uint8_t>(n * 255 / 19);
        for (int c = 0; c < 3; ++c) t.fixed236[3 * (216 + n) + c] = grey;
    }
    for (int half = 0; half < 2; ++half) {
        const int level = half == 0 ? 128 : 255;
        for (int i = 0; i < 2; ++i) {
            for (int j = 0; j < 2; ++j) {
                for (int k = 0; k < 2; ++k) {
                    // Bit 0 stands for red, bit 1 for green, bit 2 for blue, and bit 3 selects
                    // level 255 instead of 128. Index 9 is thus full red, bytes 0, 0, 255.
                    // NearestFixed16Index composes its results from the same bits.
                    const int index = 8 * half + 4 * i + 2 * j + k;
                    t.fixed16[3 * index + 0] = static_cast<uint8_t>(level * i);
                    t.fixed16[3 * index + 1] = static_cast<uint8_t>(level * j);
                    t.fixed16[3 * index + 2] = static_cast<uint8_t>(level * k);
                }
            }
        }
    }
    // A second black would be wasted: entry 8 is light grey.
    for (int c = 0; c < 3; ++c) t.fixed16[3 * 8 + c] = 192;
    for (int i = 0; i < 256; ++i) {
        for (int c = 0; c < 3; ++c) t.grayRamp[3 * i + c] = static_cast<uint8_t>(i);
    }
    // Only entry 1 is written; entry 0 stays black through the zero initialiser of the member.
    for (int c = 0; c < 3; ++c) t.blackWhite[3 + c] = 255;
    return t;
}

const FixedTables& Fixed() {
    // The language runs this initialiser once, even when several threads arrive together, and
    // pointers into the tables stay valid after the call returns.
    static const FixedTables tables = BuildFixedTables();
    return tables;
}

// Entries and count of a fixed kind; null for the others.
const uint8_t* FixedEntriesOf(int32_t kind, int32_t* count) {
    const FixedTables& t = Fixed();
    switch (kind) {
        case kTableBlackWhite:
            *count = 2;
            return t.blackWhite.data();
        case kTableGrayRamp:
            *count = 256;
            return t.grayRamp.data();
        case kTableFixed236:
            *count = kFixed236Count;
            return t.fixed236.data();
        case kTableFixed16:
            *count = kFixed16Count;
            return t.fixed16.data();
        default:
            *count = 0;
            return nullptr;
    }
}

// Leaves the entries unfilled apart from the spare byte, so the caller has to write them. The
// count must fit in 16 bits, since it is narrowed when stored.
ColorTable* AllocTable(int32_t kind, int32_t count) {
    const int64_t bytes = static_cast<int64_t>(sizeof(ColorTable)) + 3 * int64_t{count} + 1;
    auto* block = static_cast<uint8_t*>(MemAlloc(bytes));
    if (block == nullptr) return nullptr;
    auto* table = reinterpret_cast<ColorTable*>(block);
    table->kind = static_cast<int16_t>(kind);
    table->count = static_cast<int16_t>(count);
    table->inverseState = 0;
    table->inverseTable = nullptr;
    // The entries follow the header inside the same block, so a single MemFree of the table
    // releases both, and entries must never be freed by itself.
    table->entries = block + sizeof(ColorTable);
    table->entries[3 * count] = 0;  // the spare byte
    return table;
}

bool IsGreyEntry(const uint8_t* e) {
    return e[0] == e[1] && e[1] == e[2];
}

// Byte differences give at most 65025, so the sum over three channels stays below 195076 and
// cannot overflow.
int32_t Square(int32_t v) {
    return v * v;
}

}  // namespace

const uint8_t* Fixed236Entries() {
    return Fixed().fixed236.data();
}
const uint8_t* Fixed16Entries() {
    return Fixed().fixed16.data();
}

// The fixed kinds are tried first, which is why count is not even checked for them.
ColorTable* CreateColorTable(int32_t kind, int32_t count) {
    int32_t fixedCount = 0;
    const uint8_t* fixed = FixedEntriesOf(kind, &fixedCount);
    if (fixed != nullptr) {
        ColorTable* table = AllocTable(kind, fixedCount);
        if (table != nullptr)
            std::memcpy(table->entries, fixed, static_cast<size_t>(3 * fixedCount));
        return table;
    }
    if (kind != kTableGray && kind != kTableCustom) return nullptr;
    // 32767 is the largest value the 16-bit count field can hold; a larger one would be stored as
    // a different number.
    if (count <= 0 || count > 32767) return nullptr;
    return AllocTable(kind, count);
}

int32_t FreeColorTable(ColorTable* table) {
    if (table == nullptr) return 1;
    // Has to come before MemFree, because the pointer to the cache is stored in the block being
    // freed.
    ReleaseInverseTable(table);
    MemFree(table);
    return 1;
}

int16_t GetColorTableKind(const ColorTable* table) {
    return table == nullptr ? 0 : table->kind;
}

int16_t GetColorTableCount(const ColorTable* table) {
    return table == nullptr ? int16_t{-1} : table->count;
}

int32_t SetColorTableEntry(ColorTable* table, int32_t index, int32_t red, int32_t green,
                           int32_t blue) {
    if (table == nullptr) return 0;
    // An index of -1 becomes 65535, which is above every possible count and is rejected below,
    // while 65536 wraps to 0 and addresses the first entry.
    const auto i = static_cast<uint16_t>(index);
    if (i >= table->count) return 0;
    uint8_t* e = table->entries + 3 * i;
    const auto b = static_cast<uint8_t>(blue);
    const auto g = static_cast<uint8_t>(green);
    const auto r = static_cast<uint8_t>(red);
    // Writing the colour an entry already has keeps the cache, so setting an identical palette
    // again costs no rebuild.
    if (e[0] != b || e[1] != g || e[2] != r) {
        // The cache answers for the old colours; it is rebuilt on the next query.
        if (table->inverseTable != nullptr) ReleaseInverseTable(table);
        e[0] = b;
        e[1] = g;
        e[2] = r;
    }
    return 1;
}

int32_t GetColorTableEntry(const ColorTable* table, int32_t* red, int32_t* green, int32_t* blue,
                           int32_t index) {
    if (table == nullptr || index < 0 || index >= table->count) return 0;
    const uint8_t* e = table->entries + 3 * index;
    if (red != nullptr) *red = e[2];
    if (green != nullptr) *green = e[1];
    if (blue != nullptr) *blue = e[0];
    return 1;
}

int32_t ClassifyColorTable(ColorTable* table) {
    if (table == nullptr) return 0;
    const int32_t n = table->count;
    const uint8_t* e = table->entries;
    if (n == 2) {
        if (IsGreyEntry(e) && IsGreyEntry(e + 3)) {
            // The order matters: black then white is the black-and-white kind, while white then
            // black counts as plain grey.
            table->kind = (e[0] == 0 && e[3] == 255) ? kTableBlackWhite : kTableGray;
        } else {
            table->kind = kTableCustom;
        }
        return 1;
    }
    bool allGrey = true;
    bool ramp = true;
    // Stops at the first coloured entry. The ramp flag may then be incomplete, but it is read only
    // when all entries were grey.
    for (int32_t i = 0; i < n && allGrey; ++i) {
        allGrey = IsGreyEntry(e + 3 * i);
        if (e[3 * i] != i) ramp = false;
    }
    if (allGrey) {
        table->kind = ramp ? kTableGrayRamp : kTableGray;
        return 1;
    }
    table->kind = kTableCustom;
    // The count is compared first, so memcmp never reads past the table's own entries. A single
    // differing byte leaves the table custom.
    if (n == kFixed236Count &&
        std::memcmp(e, Fixed236Entries(), static_cast<size_t>(3 * kFixed236Count)) == 0) {
        table->kind = kTableFixed236;
    } else if (n == kFixed16Count &&
               std::memcmp(e, Fixed16Entries(), static_cast<size_t>(3 * kFixed16Count)) == 0) {
        table->kind = kTableFixed16;
    }
    return 1;
}

ColorTable* CopyColorTable(const ColorTable* table) {
    if (table == nullptr || table->count <= 0) return nullptr;
    ColorTable* copy = AllocTable(table->kind, table->count);
    if (copy == nullptr) return nullptr;
    // Only the entries are copied. The cache pointer stays null as AllocTable set it; if two
    // tables shared one cache, freeing both would free it twice.
    std::memcpy(copy->entries, table->entries, static_cast<size_t>(3 * table->count));
    return copy;
}

int32_t NearestColorIndex(ColorTable* table, int32_t red, int32_t green, int32_t blue) {
    if (table == nullptr || table->count <= 0) return 0;
    const int32_t r = red & 0xFF;
    const int32_t g = green & 0xFF;
    const int32_t b = blue & 0xFF;
    // The result is not checked here because the test on the next line looks at the state itself
    // and falls through to the plain search after a failed build.
    if (table->inverseState != 1 || table->inverseTable == nullptr) BuildInverseTable(table, 1);
    if (table->inverseState == 1 && table->inverseTable != nullptr) {
        return NearestIndexByInverse(table->inverseTable, r, g, b, table->entries);
    }
    // No cache: answer by a plain search rather than with a wrong index.
    int32_t best = 0;
    int32_t bestDistance = 0x7FFFFFFF;
    for (int32_t i = 0; i < table->count; ++i) {
        const uint8_t* e = table->entries + 3 * i;
        const int32_t d = Square(e[2] - r) + Square(e[1] - g) + Square(e[0] - b);
        // The strict comparison keeps the first of several equally near entries, so ties go to the
        // lowest index.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

int32_t BuildInverseTable(ColorTable* table, int32_t state) {
    if (table == nullptr || state != 1 || table->count <= 0) return 0;
    // The new cache is created before the old one is released, so when memory is short the table
    // keeps the cache it had.
    InverseTable* fresh = CreateInverseTable(table->count);
    if (fresh == nullptr) return 0;
    ReleaseInverseTable(table);
    table->inverseTable = fresh;
    table->inverseState = 1;
    return 1;
}

int32_t ReleaseInverseTable(ColorTable* table) {
    if (table == nullptr) return 0;
    if (table->inverseTable != nullptr) FreeInverseTable(table->inverseTable);
    // Pointer and state are reset together, since the lookups accept a cache only when both agree.
    // This also makes a second release harmless.
    table->inverseTable = nullptr;
    table->inverseState = 0;
    return 1;
}

int32_t QueryColorTableInverse(const ColorTable* table) {
    if (table == nullptr || table->inverseState != 1) return 0;
    return QueryInverseTable(table->inverseTable);
}

int16_t CopyFixedEntries(uint8_t* entries, int32_t count, int32_t kind) {
    // A count of zero or less comes back as given, before the kind or the pointer is looked at.
    if (count < 1) return static_cast<int16_t>(count);
    int32_t fixedCount = 0;
    const uint8_t* fixed = FixedEntriesOf(kind, &fixedCount);
    if (fixed == nullptr || entries == nullptr) return 0;
    const int32_t n = count < fixedCount ? count : fixedCount;
    std::memcpy(entries, fixed, static_cast<size_t>(3 * n));
    return static_cast<int16_t>(n);
}

int32_t NearestFixed236Index(int32_t red, int32_t green, int32_t blue) {
    const int32_t c[3] = {red & 0xFF, green & 0xFF, blue & 0xFF};
    // Cube: each channel independently to the nearest of 0, 51, ... 255 (51 is odd, so a
    // channel is never half-way between two levels).
    int32_t level[3];
    int32_t cubeDistance = 0;
    for (int32_t i = 0; i < 3; ++i) {
        // Adding 25 before the division rounds to the nearest level: 25 gives 0, 26 gives 1 and
        // 255 gives 5, so the level stays within 0..5.
        level[i] = (c[i] + 25) / 51;
        cubeDistance += Square(c[i] - 51 * level[i]);
    }
    const int32_t cubeIndex = 36 * level[0] + 6 * level[1] + level[2];
    // Greys: the entry whose value is nearest over all three channels.
    const uint8_t* e = Fixed().fixed236.data();
    int32_t greyIndex = 216;
    int32_t greyDistance = 0x7FFFFFFF;
    for (int32_t n = 0; n < 20; ++n) {
        const int32_t v = e[3 * (216 + n)];
        const int32_t d = Square(c[0] - v) + Square(c[1] - v) + Square(c[2] - v);
        if (d < greyDistance) {
            greyDistance = d;
            greyIndex = 216 + n;
        }
    }
    // A tie goes to the cube, whose indices are all lower than those of the greys. For (128, 128,
    // 128) the cube offers 153 at distance 1875 and the greys offer 134 at distance 108, so the
    // result is 226.
    return greyDistance < cubeDistance ? greyIndex : cubeIndex;
}

int32_t NearestGrayEntry(const ColorTable* table, int32_t grey) {
    if (table == nullptr) return -1;
    // Count + 1 is never a valid index, so callers can tell that no grey entry was found by
    // comparing the result with the count.
    int32_t best = table->count + 1;
    int32_t bestDistance = 0x7FFFFFFF;
    for (int32_t i = 0; i < table->count; ++i) {
        const uint8_t* e = table->entries + 3 * i;
        if (!IsGreyEntry(e)) continue;
        const int32_t d = Square(e[0] - grey);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

int32_t* FillSquaresTable(int32_t* squares) {
    if (squares == nullptr) return nullptr;
    // The negative indices are valid only because squares points at the middle of the array;
    // passing its start would write in front of it.
    for (int32_t i = -255; i <= 255; ++i) squares[i] = i * i;
    return squares;
}

int32_t NearestFixed16Index(const int32_t* squares, int32_t red, int32_t green, int32_t blue) {
    auto sq = [squares](int32_t d) {
        // The range test keeps components outside 0..255 from reading beyond the table.
        return (squares != nullptr && d >= -255 && d <= 255) ? squares[d] : d * d;
    };
    auto distance = [&](int32_t r, int32_t g, int32_t b) {
        return sq(red - r) + sq(green - g) + sq(blue - b);
    };
    // The dark candidate: each channel goes to 0 or 128, whichever is nearer, with the switch at
    // 64.
    const int32_t lowR = red < 64 ? 0 : 128;
    const int32_t lowG = green < 64 ? 0 : 128;
    const int32_t lowB = blue < 64 ? 0 : 128;
    const int32_t lowIndex = (lowR ? 1 : 0) | (lowG ? 2 : 0) | (lowB ? 4 : 0);
    const int32_t highR = red < 128 ? 0 : 255;
    const int32_t highG = green < 128 ? 0 : 255;
    const int32_t highB = blue < 128 ? 0 : 255;
    // With all three channels below 128 this yields 8, the light grey, although dHigh is measured
    // to black. That index is not returned as the bright candidate, because the dark candidate is
    // then at least as near and wins the tie.
    const int32_t highIndex = 8 | (highR ? 1 : 0) | (highG ? 2 : 0) | (highB ? 4 : 0);
    const int32_t dLow = distance(lowR, lowG, lowB);
    const int32_t dHigh = distance(highR, highG, highB);
    const int32_t dGrey = distance(192, 192, 192);
    // Grey must be strictly nearer to win. For (200, 200, 200) the distances are 15552 to the dark
    // candidate, 9075 to the bright one and 192 to the grey, so the result is 8.
    if (dHigh < dLow) return dGrey < dHigh ? 8 : highIndex;
    return dGrey < dLow ? 8 : lowIndex;
}

}  // namespace tessera
