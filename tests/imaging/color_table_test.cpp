/*
 * Checks colour tables against hand-computed entries and against PlainNearest, a full search that
 * uses neither the inverse cache nor the shortcuts for fixed tables. Tables are built by kind,
 * filled entry by entry, copied from another table or quantised from an image, then inspected
 * through the accessors and directly through their fields. The state a table carries between calls
 * is its inverse cache: the first nearest-colour lookup builds it, changing an entry or releasing
 * it drops it, and a copy starts without one. Cached, memory-starved and direct lookups must
 * return the same index as the full search, ties included.
 */
#include "imaging/color_table.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "imaging/color_sample_source.h"
#include "imaging/raster_image.h"
#include "imaging_test_util.h"

namespace tessera {
namespace {

using ColorTableTest = testing::LeakCheck;

struct Rgb {
    int32_t r, g, b;
};

// Starts from -1, which no stored byte can yield, so a failed read that leaves the outputs alone
// cannot pass for black. The failure is recorded without stopping the calling test.
Rgb EntryOf(const ColorTable* table, int32_t index) {
    Rgb c{-1, -1, -1};
    EXPECT_EQ(GetColorTableEntry(table, &c.r, &c.g, &c.b, index), 1);
    return c;
}

bool Is(const Rgb& c, int32_t r, int32_t g, int32_t b) {
    return c.r == r && c.g == g && c.b == b;
}

// Takes the smallest squared distance over the whole table. Entries lie as blue, green, red, hence
// e[2] against r. The largest distance, 3 * 65025 = 195075, is below INT_MAX, so entry 0 replaces
// the starting value at once. The strict comparison keeps the lowest index on a tie, and that is
// the rule the real lookups are held to.
int32_t PlainNearest(const ColorTable* table, int32_t r, int32_t g, int32_t b) {
    int32_t best = 0;
    int32_t bestD = INT_MAX;
    for (int32_t i = 0; i < table->count; ++i) {
        const uint8_t* e = table->entries + 3 * i;
        const int32_t d =
            (e[2] - r) * (e[2] - r) + (e[1] - g) * (e[1] - g) + (e[0] - b) * (e[0] - b);
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}

// Kinds 1, 3, 5 and 6 have a size of their own and ignore the count passed in: kind 3 with 7 still
// gives 256 entries, kind 6 with 99 gives 16. Kinds 2 and 4 take the count from the caller, and 0,
// -1 and 40000 are refused, as are the unknown kinds 0 and 7.
TEST_F(ColorTableTest, CreationByKind) {
    const struct {
        int32_t kind, count;
        int32_t expectedCount;  // 0 = refused
    } cases[] = {{1, 0, 2}, {3, 7, 256}, {5, 0, 236}, {6, 99, 16}, {2, 12, 12},  {4, 3, 3},
                 {2, 0, 0}, {4, -1, 0},  {0, 5, 0},   {7, 5, 0},   {4, 40000, 0}};
    for (const auto& c : cases) {
        ColorTable* table = CreateColorTable(c.kind, c.count);
        if (c.expectedCount == 0) {
            EXPECT_EQ(table, nullptr) << c.kind << "/" << c.count;
            continue;
        }
        ASSERT_NE(table, nullptr) << c.kind << "/" << c.count;
        EXPECT_EQ(GetColorTableKind(table), c.kind);
        EXPECT_EQ(GetColorTableCount(table), c.expectedCount);
        EXPECT_EQ(table->inverseState, 0);
        EXPECT_EQ(table->inverseTable, nullptr);
        // The entries begin right behind the header, so code that moves or resizes a table must
        // treat both as one piece of memory.
        EXPECT_EQ(table->entries, reinterpret_cast<uint8_t*>(table) + sizeof(ColorTable));
        FreeColorTable(table);
    }
    // A null table has a count of -1, which keeps it apart from any real count, and freeing it is
    // reported as success.
    EXPECT_EQ(GetColorTableKind(nullptr), 0);
    EXPECT_EQ(GetColorTableCount(nullptr), -1);
    EXPECT_EQ(FreeColorTable(nullptr), 1);
}

// The first 216 entries form a cube of six levels per component in steps of 51, at index 36 * red
// + 6 * green + blue, and 20 greys follow from 216 on. Index 36 + 12 + 3 = 51 therefore holds
// levels 1, 2 and 3, which are 51, 102 and 153. Black and white occur in both parts.
TEST_F(ColorTableTest, Fixed236Contents) {
    ColorTable* table = CreateColorTable(kTableFixed236, 0);
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(Is(EntryOf(table, 0), 0, 0, 0));
    EXPECT_TRUE(Is(EntryOf(table, 215), 255, 255, 255));
    EXPECT_TRUE(Is(EntryOf(table, 216), 0, 0, 0));
    EXPECT_TRUE(Is(EntryOf(table, 36 * 1 + 6 * 2 + 3), 51, 102, 153));  // blue fastest
    EXPECT_TRUE(Is(EntryOf(table, 1), 0, 0, 51));
    EXPECT_TRUE(Is(EntryOf(table, 36), 51, 0, 0));
    // Each grey is n * 255 / 19 rounded down: n = 2 gives 26.8 and is stored as 26, n = 19 gives
    // exactly 255.
    const int32_t greys[20] = {0,   13,  26,  40,  53,  67,  80,  93,  107, 120,
                               134, 147, 161, 174, 187, 201, 214, 228, 241, 255};
    for (int32_t n = 0; n < 20; ++n)
        EXPECT_TRUE(Is(EntryOf(table, 216 + n), greys[n], greys[n], greys[n]));
    // Classification works from the entries, so it has to arrive at the kind the table was created
    // with.
    ClassifyColorTable(table);
    EXPECT_EQ(table->kind, kTableFixed236);
    FreeColorTable(table);
}

// In the cases listed, index bit 0 stands for red, bit 1 for green and bit 2 for blue at 128, and
// adding 8 raises the level to 255. Entries 7 and 8 are the two greys, 128 and 192, so 8 is a
// light grey and not a bright black.
TEST_F(ColorTableTest, Fixed16Contents) {
    ColorTable* table = CreateColorTable(kTableFixed16, 0);
    ASSERT_NE(table, nullptr);
    const struct {
        int32_t index, r, g, b;
    } cases[] = {{0, 0, 0, 0},       {1, 128, 0, 0},     {2, 0, 128, 0}, {4, 0, 0, 128},
                 {7, 128, 128, 128}, {8, 192, 192, 192}, {9, 255, 0, 0}, {10, 0, 255, 0},
                 {12, 0, 0, 255},    {15, 255, 255, 255}};
    for (const auto& c : cases) EXPECT_TRUE(Is(EntryOf(table, c.index), c.r, c.g, c.b)) << c.index;
    ClassifyColorTable(table);
    EXPECT_EQ(table->kind, kTableFixed16);
    FreeColorTable(table);
}

// Entry 1 starts at byte 3 with its blue part, which puts its red part at byte 5. Valid indices
// are 0 to 2 here; 3 is the first one past the end, and both accessors refuse it.
TEST_F(ColorTableTest, EntriesByIndex) {
    ColorTable* table = CreateColorTable(kTableCustom, 3);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(SetColorTableEntry(table, 1, 10, 20, 30), 1);
    EXPECT_EQ(table->entries[3], 30);  // stored blue, green, red
    EXPECT_EQ(table->entries[5], 10);
    // 65538 cut to 16 bits is 2, so the call changes entry 2 instead of failing.
    EXPECT_EQ(SetColorTableEntry(table, 65536 + 2, 1, 2, 3), 1);  // taken as 16 bits
    EXPECT_TRUE(Is(EntryOf(table, 2), 1, 2, 3));
    EXPECT_EQ(SetColorTableEntry(table, 3, 0, 0, 0), 0);
    EXPECT_EQ(SetColorTableEntry(table, -1, 0, 0, 0), 0);
    EXPECT_EQ(SetColorTableEntry(nullptr, 0, 0, 0, 0), 0);
    int32_t r = 0, g = 0, b = 0;
    EXPECT_EQ(GetColorTableEntry(table, &r, &g, &b, 3), 0);
    EXPECT_EQ(GetColorTableEntry(table, &r, &g, &b, -1), 0);
    EXPECT_EQ(GetColorTableEntry(nullptr, &r, &g, &b, 0), 0);
    FreeColorTable(table);
}

// The caller owns the table. An empty list would ask for a count of 0 and return null, with no
// entry left to set.
ColorTable* TableOf(std::initializer_list<Rgb> colours) {
    ColorTable* table = CreateColorTable(kTableCustom, static_cast<int32_t>(colours.size()));
    int32_t i = 0;
    for (const Rgb& c : colours) SetColorTableEntry(table, i++, c.r, c.g, c.b);
    return table;
}

// The kind depends on order as well as on the colours. Black then white is the black-and-white
// kind, while white then black is merely grey. A ramp needs each entry to equal its index, yet the
// two entries 0 and 1 still count as grey. One component out of step, as in (2, 2, 3), makes the
// table custom.
TEST_F(ColorTableTest, Classification) {
    const struct {
        std::initializer_list<Rgb> entries;
        int16_t kind;
    } cases[] = {
        {{{0, 0, 0}, {255, 255, 255}}, kTableBlackWhite},
        {{{255, 255, 255}, {0, 0, 0}}, kTableGray},
        {{{0, 0, 0}, {1, 1, 1}}, kTableGray},
        {{{0, 0, 0}, {255, 0, 255}}, kTableCustom},
        {{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, kTableGrayRamp},
        {{{0, 0, 0}, {2, 2, 2}, {4, 4, 4}}, kTableGray},
        {{{0, 0, 0}, {1, 1, 1}, {2, 2, 3}}, kTableCustom},
    };
    for (const auto& c : cases) {
        ColorTable* table = TableOf(c.entries);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(ClassifyColorTable(table), 1);
        EXPECT_EQ(table->kind, c.kind);
        FreeColorTable(table);
    }
    // Sixteen entries are also the size of the fixed table, so this makes sure that a ramp of that
    // length is told apart by its contents.
    ColorTable* ramp = CreateColorTable(kTableGray, 16);
    for (int32_t i = 0; i < 16; ++i) SetColorTableEntry(ramp, i, i, i, i);
    ClassifyColorTable(ramp);
    EXPECT_EQ(ramp->kind, kTableGrayRamp);
    FreeColorTable(ramp);
    ColorTable* sixteen = CreateColorTable(kTableCustom, 16);
    std::memcpy(sixteen->entries, Fixed16Entries(), 48);
    ClassifyColorTable(sixteen);
    EXPECT_EQ(sixteen->kind, kTableFixed16);
    // Byte 47 is the red part of entry 15, the last byte of the table. A change from 255 to 254
    // there must be enough to lose the fixed kind, so the comparison has to reach the very end.
    sixteen->entries[47] = 254;
    ClassifyColorTable(sixteen);
    EXPECT_EQ(sixteen->kind, kTableCustom);
    FreeColorTable(sixteen);
    EXPECT_EQ(ClassifyColorTable(nullptr), 0);
}

// The lookup comes first so that the source has a cache which the copy could wrongly take over.
// With a shared pointer, two tables would own one cache.
TEST_F(ColorTableTest, CopiesHaveNoCache) {
    ColorTable* table = CreateColorTable(kTableFixed236, 0);
    NearestColorIndex(table, 1, 2, 3);
    ASSERT_EQ(table->inverseState, 1);
    ColorTable* copy = CopyColorTable(table);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->kind, kTableFixed236);
    EXPECT_EQ(copy->count, 236);
    EXPECT_EQ(copy->inverseTable, nullptr);
    EXPECT_EQ(std::memcmp(copy->entries, table->entries, 3 * 236), 0);
    EXPECT_EQ(CopyColorTable(nullptr), nullptr);
    FreeColorTable(copy);
    FreeColorTable(table);
}

// The same tables serve thousands of lookups, so later answers come from a cache that earlier ones
// built and filled. A candidate list cut too short would show up as a difference from the full
// search.
TEST_F(ColorTableTest, NearestColourMatchesAPlainSearch) {
    testing::TestRandom random(11);
    ColorTable* fixed = CreateColorTable(kTableFixed236, 0);
    ColorTable* custom = CreateColorTable(kTableCustom, 50);
    for (int32_t i = 0; i < 50; ++i) {
        SetColorTableEntry(custom, i, random.Byte(), random.Byte(), random.Byte());
    }
    // Two black entries next to each other at the end set up the tie that is looked up after the
    // loop; they are written after the random fill, which would otherwise replace them.
    SetColorTableEntry(custom, 49, 0, 0, 0);
    SetColorTableEntry(custom, 48, 0, 0, 0);  // a tie: the lower index wins
    for (ColorTable* table : {fixed, custom}) {
        // Creating a table and setting its entries builds no cache. It appears with the first
        // lookup, which is why the same query is above 0 after the loop.
        EXPECT_EQ(QueryColorTableInverse(table), 0);
        for (int32_t k = 0; k < 3000; ++k) {
            const int32_t r = random.Byte(), g = random.Byte(), b = random.Byte();
            ASSERT_EQ(NearestColorIndex(table, r, g, b), PlainNearest(table, r, g, b))
                << r << "," << g << "," << b;
        }
        EXPECT_GT(QueryColorTableInverse(table), 0);
    }
    EXPECT_EQ(NearestColorIndex(custom, 0, 0, 0), PlainNearest(custom, 0, 0, 0));
    // 511 keeps its low byte, 255, so this is full red: level 5 in the cube at index 36 * 5 = 180.
    EXPECT_EQ(NearestColorIndex(fixed, 255 + 256, 0, 0), 36 * 5);  // components taken as bytes
    EXPECT_EQ(NearestColorIndex(nullptr, 1, 2, 3), 0);

    // Changing an entry drops the cache, so the answer follows the new colour.
    const int32_t before = NearestColorIndex(custom, 250, 3, 250);
    SetColorTableEntry(custom, 7, 250, 3, 250);
    EXPECT_EQ(custom->inverseState, 0);
    EXPECT_EQ(NearestColorIndex(custom, 250, 3, 250), 7);
    (void)before;

    EXPECT_EQ(ReleaseInverseTable(custom), 1);
    EXPECT_EQ(QueryColorTableInverse(custom), 0);
    EXPECT_EQ(ReleaseInverseTable(nullptr), 0);
    // With 0 as the second argument nothing is built and the state stays 0, while 1 builds the
    // cache without waiting for a lookup.
    EXPECT_EQ(BuildInverseTable(custom, 0), 0);
    EXPECT_EQ(custom->inverseState, 0);
    EXPECT_NE(BuildInverseTable(custom, 1), 0);
    EXPECT_EQ(custom->inverseState, 1);
    FreeColorTable(fixed);
    FreeColorTable(custom);
}

// The cache is an aid to speed and not a condition for an answer. If it cannot be allocated, the
// lookup must still find the exact entry and leave the state at 0, so that a half-built cache is
// not used later.
TEST_F(ColorTableTest, NearestColourWithoutMemoryIsStillExact) {
    ColorTable* table = CreateColorTable(kTableFixed236, 0);
    memtest::FailAllocationAfter(1);
    EXPECT_EQ(NearestColorIndex(table, 200, 10, 90), PlainNearest(table, 200, 10, 90));
    memtest::FailAllocationAfter(0);
    EXPECT_EQ(table->inverseState, 0);
    // The cache exists but its candidate pool cannot grow.
    ASSERT_NE(BuildInverseTable(table, 1), 0);
    // This asks for a different colour from the one above, on a cache that was built a moment ago
    // and has answered no lookup yet.
    memtest::FailAllocationAfter(1);
    EXPECT_EQ(NearestColorIndex(table, 20, 210, 90), PlainNearest(table, 20, 210, 90));
    memtest::FailAllocationAfter(0);
    FreeColorTable(table);
}

// The pointer handed over is the middle of the array, so a difference between two bytes, from -255
// to 255, can be used as an index without an offset or a sign test.
TEST_F(ColorTableTest, NearestFixed16) {
    int32_t storage[kSquaresTableSize];
    int32_t* squares = FillSquaresTable(storage + 255);
    EXPECT_EQ(squares, storage + 255);
    EXPECT_EQ(squares[-255], 65025);
    EXPECT_EQ(squares[-3], 9);
    EXPECT_EQ(squares[255], 65025);
    // Grey 63 is nearer to black, 3 * 63 * 63 = 11907 against 3 * 65 * 65 = 12675 for entry 7.
    // Grey 64 is equally far from both and goes to 7, so ties here do not follow the lowest-index
    // rule of PlainNearest.
    const struct {
        int32_t r, g, b, index;
    } cases[] = {{200, 200, 200, 8}, {0, 0, 0, 0},        {255, 0, 0, 9},    {0, 255, 0, 10},
                 {0, 0, 255, 12},    {130, 0, 0, 1},      {100, 0, 0, 1},    {63, 63, 63, 0},
                 {64, 64, 64, 7},    {255, 255, 255, 15}, {192, 192, 192, 8}};
    for (const auto& c : cases) {
        EXPECT_EQ(NearestFixed16Index(squares, c.r, c.g, c.b), c.index)
            << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(NearestFixed16Index(nullptr, c.r, c.g, c.b), c.index);
    }
}

// Entries whose components differ are passed over: for level 0 the answer is grey 50 at index 2,
// although red at index 0 has two zero components.
TEST_F(ColorTableTest, NearestGrey) {
    ColorTable* table = TableOf({{255, 0, 0}, {100, 100, 100}, {50, 50, 50}, {75, 75, 75}});
    EXPECT_EQ(NearestGrayEntry(table, 98), 1);
    EXPECT_EQ(NearestGrayEntry(table, 62), 2);  // 62 - 50 = 12, 75 - 62 = 13
    EXPECT_EQ(NearestGrayEntry(table, 0), 2);
    // Neither entry is grey, not even (0, 1, 2). The result is then count + 1, here 3, which lies
    // outside the table, so a caller has to compare it with the count before using it as an index.
    ColorTable* none = TableOf({{255, 0, 0}, {0, 1, 2}});
    EXPECT_EQ(NearestGrayEntry(none, 3), 3);  // count + 1
    EXPECT_EQ(NearestGrayEntry(nullptr, 3), -1);
    FreeColorTable(none);
    FreeColorTable(table);
}

// The result is the number of entries copied, the smaller of the room given and the size of the
// fixed table: 300 gives 236, and 5 entries of the ramp give 5.
TEST_F(ColorTableTest, FixedEntriesCopy) {
    uint8_t entries[3 * 300] = {};
    EXPECT_EQ(CopyFixedEntries(entries, 300, kTableFixed236), 236);
    EXPECT_EQ(std::memcmp(entries, Fixed236Entries(), 3 * 236), 0);
    EXPECT_EQ(CopyFixedEntries(entries, 5, kTableGrayRamp), 5);
    EXPECT_EQ(entries[3 * 4], 4);
    // A room of 0 or less comes back unchanged as the result, so -3 must not be taken for a count.
    // A custom table has no fixed contents and gives 0.
    EXPECT_EQ(CopyFixedEntries(entries, 0, kTableFixed16), 0);
    EXPECT_EQ(CopyFixedEntries(entries, -3, kTableFixed16), -3);
    EXPECT_EQ(CopyFixedEntries(entries, 10, kTableCustom), 0);
    EXPECT_EQ(CopyFixedEntries(entries, 10, kTableBlackWhite), 2);
}

// A 24-bit image with ten colours, each in its own 32-level cell.
RasterImage* TenColourImage() {
    RasterImage* image = CreateRasterImage(kModeRgb, 10, 4, 0, 0);
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 10; ++x) {
            // Blue runs 8, 32, 56 up to 224. In cells 8 values wide these are cells 1, 4, 7 up to
            // 28, so a quantiser that works with 32 levels cannot merge two of them.
            const uint32_t b = 8 + 24 * static_cast<uint32_t>(x), g = 40, r = 200;
            WritePixelValue(image, x, y, b | (g << 8) | (r << 16));
        }
    }
    return image;
}

// The ten colours of the picture come first, then the 236 fixed entries, and the last ten places
// are taken from the start of the grey ramp: 10 + 236 + 10 = 256.
TEST_F(ColorTableTest, QuantisedTablesAreFilledUpFromTheFixedTables) {
    RasterImage* image = TenColourImage();
    for (int32_t method = 0; method < 3; ++method) {
        ColorSampleSource source{};
        ASSERT_EQ(InitImageSampleSource(&source, image), 1);
        ColorTable* table = QuantizedColorTable(&source, method, 256);
        ASSERT_NE(table, nullptr) << method;
        EXPECT_EQ(table->kind, kTableCustom);
        EXPECT_EQ(table->count, 256);
        bool seen[10] = {};
        for (int32_t i = 0; i < 10; ++i) {
            const Rgb c = EntryOf(table, i);
            EXPECT_EQ(c.r, 200);
            EXPECT_EQ(c.g, 40);
            EXPECT_EQ((c.b - 8) % 24, 0);
            // The order among the ten is left to the quantiser; what counts is that each one turns
            // up. Blue 56 sets flag (56 - 8) / 24 = 2.
            seen[(c.b - 8) / 24] = true;
        }
        for (bool s : seen) EXPECT_TRUE(s) << method;
        EXPECT_EQ(std::memcmp(table->entries + 30, Fixed236Entries(), 3 * 236), 0);
        for (int32_t n = 0; n < 10; ++n) EXPECT_TRUE(Is(EntryOf(table, 246 + n), n, n, n));
        FreeColorTable(table);
    }
    ColorSampleSource source{};
    InitImageSampleSource(&source, image);
    // Methods run from 0 to 2 and counts from 1 to 256; the values just outside are refused with
    // null.
    EXPECT_EQ(QuantizedColorTable(&source, 3, 256), nullptr);
    EXPECT_EQ(QuantizedColorTable(&source, 0, 0), nullptr);
    EXPECT_EQ(QuantizedColorTable(&source, 0, 257), nullptr);
    EXPECT_EQ(QuantizedColorTable(nullptr, 0, 16), nullptr);
    DestroyRasterImage(image);
}

// The picture has 1200 random 24-bit pixels, far more colours than 16, so the methods must really
// merge colours instead of listing them.
TEST_F(ColorTableTest, QuantisersReduceToTheAskedCount) {
    testing::TestRandom random(5);
    RasterImage* image = CreateRasterImage(kModeRgb, 40, 30, 0, 0);
    for (int32_t y = 0; y < 30; ++y) {
        for (int32_t x = 0; x < 40; ++x) WritePixelValue(image, x, y, random.Next() & 0xFFFFFF);
    }
    for (int32_t method = 0; method < 3; ++method) {
        ColorSampleSource source{};
        InitImageSampleSource(&source, image);
        ColorTable* table = QuantizedColorTable(&source, method, 16);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->count, 16);
        FreeColorTable(table);
    }
    DestroyRasterImage(image);
}

// The lambda frees each table it gets and returns false when none was made, so a block that is
// still live afterwards can be put down to a failed creation.
TEST_F(ColorTableTest, AllocationFailuresLeaveNothing) {
    for (const int32_t kind : {1, 3, 5, 6}) {
        testing::SweepAllocationFailures([kind] {
            ColorTable* table = CreateColorTable(kind, 0);
            if (table == nullptr) return false;
            FreeColorTable(table);
            return true;
        });
    }
    // The image is made before the sweep, so the failures strike the sampling and the quantiser
    // and not the picture itself.
    RasterImage* image = TenColourImage();
    for (int32_t method = 0; method < 3; ++method) {
        testing::SweepAllocationFailures([image, method] {
            ColorSampleSource source{};
            InitImageSampleSource(&source, image);
            ColorTable* table = QuantizedColorTable(&source, method, 8);
            if (table == nullptr) return false;
            FreeColorTable(table);
            return true;
        });
    }
    DestroyRasterImage(image);
}

}  // namespace
}  // namespace tessera

namespace tessera {
namespace {

// Compares the direct search with the full one on a grid of 52 * 86 * 37 colours and on 20000
// random ones. A failed ASSERT in the lambda leaves just the lambda, so the loops go on and report
// further mismatches.
TEST(Fixed236Test, DirectNearestMatchesAPlainSearch) {
    ColorTable* table = CreateColorTable(kTableFixed236, 0);
    auto check = [table](int32_t r, int32_t g, int32_t b) {
        ASSERT_EQ(NearestFixed236Index(r, g, b), PlainNearest(table, r, g, b))
            << r << "," << g << "," << b;
    };
    for (int32_t r = 0; r < 256; r += 5) {
        for (int32_t g = 0; g < 256; g += 3) {
            for (int32_t b = 0; b < 256; b += 7) check(r, g, b);
        }
    }
    testing::TestRandom random(23);
    for (int k = 0; k < 20000; ++k) check(random.Byte(), random.Byte(), random.Byte());
    // On the grey diagonal the cube and the grey entries compete, and both hold black and white,
    // so each level is checked for the right choice and the right tie.
    for (int32_t v = 0; v < 256; ++v) check(v, v, v);
    EXPECT_EQ(NearestFixed236Index(255, 255, 255), 215);  // the cube's white comes first
    EXPECT_EQ(NearestFixed236Index(13, 13, 13), 217);
    FreeColorTable(table);
}

}  // namespace
}  // namespace tessera
