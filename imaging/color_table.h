// Colour tables of indexed images: kind, entry count, a lazily built nearest-colour cache
// and the entries (blue, green, red, three bytes each), all in one block with one spare
// byte after the last entry.
#pragma once

#include <cstdint>

namespace tessera {

struct InverseTable;
struct ColorSampleSource;

inline constexpr int16_t kTableBlackWhite = 1;  // (0, 0, 0), (255, 255, 255)
inline constexpr int16_t kTableGray = 2;        // grey entries that are not the ramp
inline constexpr int16_t kTableGrayRamp = 3;    // entry i = (i, i, i)
inline constexpr int16_t kTableCustom = 4;
inline constexpr int16_t kTableFixed236 = 5;
inline constexpr int16_t kTableFixed16 = 6;

inline constexpr int32_t kFixed236Count = 236;
inline constexpr int32_t kFixed16Count = 16;

struct ColorTable {
    int16_t kind;
    int16_t count;
    int16_t inverseState;        // 1 when inverseTable holds a built cache
    InverseTable* inverseTable;  // null until built
    uint8_t* entries;            // count entries of blue, green, red, inside this block
};
// Code that writes entries directly (not through SetColorTableEntry) releases the cache
// afterwards with ReleaseInverseTable, or it answers for the old colours.

// Kinds 1, 3, 5, 6 are made with their fixed entries and ignore count; kinds 2 and 4 need
// count > 0 and get count unfilled entries. Null for another kind or when memory is short.
ColorTable* CreateColorTable(int32_t kind, int32_t count);
// Releases the cache and the table; 1, also for null.
int32_t FreeColorTable(ColorTable* table);
// 0 for null.
int16_t GetColorTableKind(const ColorTable* table);
// -1 for null.
int16_t GetColorTableCount(const ColorTable* table);
// index is taken as 16 bits unsigned; 0 for null or index >= count, else 1. Changing an
// entry releases the nearest-colour cache, which would otherwise answer for the old colour.
int32_t SetColorTableEntry(ColorTable* table, int32_t index, int32_t red, int32_t green,
                           int32_t blue);
int32_t GetColorTableEntry(const ColorTable* table, int32_t* red, int32_t* green, int32_t* blue,
                           int32_t index);
// Sets kind from the entries; 0 for null, else 1.
int32_t ClassifyColorTable(ColorTable* table);
// Same kind, count and entries, no cache; null for null, count <= 0 or short memory.
ColorTable* CopyColorTable(const ColorTable* table);

// Index of the entry nearest to the colour (squared distance, lowest index on ties),
// through the table's cache, built on first use; 0 for null or when the cache cannot be
// built. The components are taken as bytes.
int32_t NearestColorIndex(ColorTable* table, int32_t red, int32_t green, int32_t blue);
// Only state 1 acts: builds a new cache and replaces the old one; nonzero on success.
int32_t BuildInverseTable(ColorTable* table, int32_t state);
// Drops the cache; 0 for null, else 1.
int32_t ReleaseInverseTable(ColorTable* table);
// QueryInverseTable of the cache when one is built, else 0.
int32_t QueryColorTableInverse(const ColorTable* table);

// Copies the first min(count, its count) entries of the fixed table of `kind` (1, 3, 5, 6)
// into entries; returns how many; count < 1 is returned unchanged; 0 for another kind.
int16_t CopyFixedEntries(uint8_t* entries, int32_t count, int32_t kind);
// Index of the entry of the fixed 236-colour table nearest to the colour (squared distance,
// lowest index on ties), computed directly: the nearest cube entry by rounding each channel
// to a multiple of 51, against the nearest of the twenty greys. Components taken as bytes.
int32_t NearestFixed236Index(int32_t red, int32_t green, int32_t blue);
// The fixed 236- and 16-colour tables' entries (blue, green, red), without making a table.
const uint8_t* Fixed236Entries();
const uint8_t* Fixed16Entries();

// A kind-4 table of maxColors (1..256) entries chosen for the source's pixels by method 0
// (popularity of 5-bit cells), 1 (median cut) or 2 (uniform 6 x 7 x 6 cube); a short
// palette is filled up from the fixed 236-colour table and then the grey ramp. Null for a
// null source, another method or count, when the quantiser finds no colour, or short memory.
ColorTable* QuantizedColorTable(ColorSampleSource* source, int32_t method, int32_t maxColors);

// Index of the grey entry nearest to grey (first on ties); count + 1 when there is none,
// -1 for null.
int32_t NearestGrayEntry(const ColorTable* table, int32_t grey);
// The squares table: 511 int32 addressed at their middle (squares[-255] .. squares[255]).
inline constexpr int32_t kSquaresTableSize = 511;
// Writes i * i at squares[i] for i in -255..255, where squares points at the middle of a
// table of kSquaresTableSize entries; returns squares.
int32_t* FillSquaresTable(int32_t* squares);
// Nearest entry of the fixed 16-colour table by the three-candidate rule; squares may be
// null (plain multiplication is used then and for differences outside -255..255).
int32_t NearestFixed16Index(const int32_t* squares, int32_t red, int32_t green, int32_t blue);

// Nearest-colour cache of one table (an exact answer, computed cell by cell on demand).
InverseTable* CreateInverseTable(int32_t count);
void FreeInverseTable(InverseTable* inverse);
// Number of cache cells built so far (> 0 once a query was answered); 0 for null.
int32_t QueryInverseTable(const InverseTable* inverse);
// Index of the entry nearest to (red, green, blue) among the cache's count entries
// (blue, green, red bytes); lowest index on ties; 0 for null arguments.
int32_t NearestIndexByInverse(InverseTable* inverse, int32_t red, int32_t green, int32_t blue,
                              const uint8_t* entries);

}  // namespace tessera
