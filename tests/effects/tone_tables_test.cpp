// Tone tables: the breakpoints the formulas fix, the byte order of three-byte pixels, four-
// channel rows, clamped stored values, progress and abort.
#include "effects/tone_tables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "effects/effects_api.h"
#include "effects/four_channel_rows.h"
#include "instance_support.h"
#include "platform/memory.h"

namespace tessera {
namespace {

using testing::GuardedImage;
using testing::ProgressLog;

// Members default to 0, so a test lists just the leading values it needs. In `{50, 0, 0, 0, 1, 0,
// 0}` the fifth value is f1, because option sits between the three amounts and the f values.
struct Values {
    int32_t a = 0, b = 0, c = 0, option = 0, f1 = 0, f2 = 0, f3 = 0;
};

// Builds one set of tables through BuildToneTables and returns it by value, so a test can hold
// several sets side by side. Note that the id comes first here but last in the call.
ChannelTables Tables(int32_t id, Values v, int32_t channels = 3) {
    ChannelTables t;
    BuildToneTables(&t, channels, v.a, v.b, v.c, v.option, v.f1, v.f2, v.f3, id);
    return t;
}

TEST(ToneTables, PosterizeBreakpoints) {
    const ChannelTables two = Tables(229, {2});
    // With two levels the split lies at the middle: input 127 still gives 0 and 128 already gives
    // 255.
    for (int i = 0; i < 256; ++i) EXPECT_EQ(two.table[0][i], i < 128 ? 0 : 255) << i;
    const ChannelTables many = Tables(229, {32});
    EXPECT_EQ(many.table[0][3], 0);
    // With 32 levels the output 8 begins at input 4, half an output step in, so values go to a
    // near level and are not simply cut down.
    EXPECT_EQ(many.table[0][4], 8);
    // The top level must reach full white. Plain multiples of 8 would end at 31 * 8 = 248.
    for (int i = 252; i < 256; ++i) EXPECT_EQ(many.table[2][i], 255);
    // Stored levels outside 2..32 are limited, never divide by zero.
    for (int32_t levels : {-5, 0, 1})
        EXPECT_EQ(Tables(229, {levels}).table[0][100], two.table[0][100]);
    // The upper limit: 400 levels act as 32.
    EXPECT_EQ(Tables(229, {400}).table[0][100], many.table[0][100]);
}

// For id 227 amount A is brightness, B contrast and C gain. The last check works out as 128 * 509
// / 255 = 255 in whole numbers, minus 127, which is 128.
TEST(ToneTables, BrightnessContrastGain) {
    const ChannelTables identity = Tables(227, {0, 0, 0});
    for (int i = 0; i < 256; ++i) EXPECT_EQ(identity.table[0][i], i);
    const ChannelTables flat = Tables(227, {0, -100, 0});
    // The expected values follow i / 255 + 127 in whole numbers: the quotient is 0 for 0 to 254
    // and becomes 1 at 255, hence the separate check for the last entry.
    for (int i = 0; i < 255; ++i) EXPECT_EQ(flat.table[1][i], 127) << i;
    EXPECT_EQ(flat.table[1][255], 128);
    // Brightness 100 adds 255; -100 removes it.
    EXPECT_EQ(Tables(227, {100, 0, 0}).table[0][1], 255);
    // Both brightness checks depend on the limit to 0..255: 1 + 255 is 256 and 254 - 255 is -1,
    // which would wrap to 0 and 255 if stored as plain bytes.
    EXPECT_EQ(Tables(227, {-100, 0, 0}).table[0][254], 0);
    // Gain 100 doubles about 0; the gain is its low 16 bits.
    EXPECT_EQ(Tables(227, {0, 0, 100}).table[0][60], 120);
    // 65636 is 0x10064, whose low 16 bits are 100, so the result is the same doubling of 60 to
    // 120.
    EXPECT_EQ(Tables(227, {0, 0, 65536 + 100}).table[0][60], 120);
    // Contrast 100: F = 509, q = 127.
    EXPECT_EQ(Tables(227, {0, 100, 0}).table[0][128], 128 * 509 / 255 - 127);
}

TEST(ToneTables, BitPlanesAreLimitedToBitsZeroToSeven) {
    // Amounts A, B and C each name the bit that tables 0, 1 and 2 test: bit 0 has mask 1, bit 7
    // mask 128, bit 3 mask 8.
    const ChannelTables t = Tables(228, {0, 7, 3});
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(t.table[0][i], (i & 1) ? 255 : 0);
        EXPECT_EQ(t.table[1][i], (i & 128) ? 255 : 0);
        EXPECT_EQ(t.table[2][i], (i & 8) ? 255 : 0);
        // The fourth table takes no part in the effect and has to stay the identity.
        EXPECT_EQ(t.table[3][i], i);
    }
    // -3 is limited to bit 0 and 12 to bit 7, so the results match the first two tables above.
    const ChannelTables clamped = Tables(228, {-3, 12, 3});
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(clamped.table[0][i], (i & 1) ? 255 : 0);
        EXPECT_EQ(clamped.table[1][i], (i & 128) ? 255 : 0);
    }
    // A grey image tests the bit of amount A.
    const ChannelTables grey = Tables(228, {4, 0, 0}, 1);
    EXPECT_EQ(grey.table[0][16], 255);
    // 15 has all four lower bits set but not bit 4, so it gives 0. A comparison of size instead of
    // a bit test would pass for 16 but is ruled out by the bit loops above.
    EXPECT_EQ(grey.table[0][15], 0);
}

TEST(ToneTables, SolarizeAndInvert) {
    // Amount A is the threshold, and inputs below it are inverted. Nothing lies below 0, so every
    // value stays.
    const ChannelTables none = Tables(230, {0});
    for (int i = 0; i < 256; ++i) EXPECT_EQ(none.table[0][i], i);
    const ChannelTables all = Tables(230, {255});
    for (int i = 0; i < 255; ++i) EXPECT_EQ(all.table[2][i], 255 - i);
    // The comparison is strict: 255 is not below the threshold 255 and stays 255 instead of
    // turning into 0.
    EXPECT_EQ(all.table[2][255], 255);
    // Inversion needs no amounts, so the empty list leaves them all at 0.
    const ChannelTables invert = Tables(236, {});
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(invert.table[1][i], 255 - i);
        EXPECT_EQ(invert.table[3][i], i);
    }
    // These ids must give identity tables even though the amounts are not 0. The four-channel test
    // below relies on this for id 232.
    for (int32_t id : {232, 233, 235, 225, 240}) {
        const ChannelTables same = Tables(id, {40, 40, 40});
        for (int i = 0; i < 256; ++i) EXPECT_EQ(same.table[0][i], i) << id;
    }
}

TEST(ToneTables, GammaIsIdentityAtOneHundredAndSafeAtZero) {
    const ChannelTables one = Tables(226, {100});
    for (int i = 0; i < 256; ++i) EXPECT_EQ(one.table[0][i], i) << i;
    const ChannelTables bright = Tables(226, {200});
    const ChannelTables dark = Tables(226, {50});
    // The comparisons allow equality because rounding to whole numbers can leave an entry at its
    // own input. The loop leaves out the ends, which the curve keeps fixed.
    for (int i = 1; i < 255; ++i) {
        EXPECT_GE(bright.table[0][i], i);
        EXPECT_LE(dark.table[0][i], i);
        EXPECT_LE(bright.table[0][i - 1], bright.table[0][i]);
    }
    EXPECT_EQ(bright.table[0][0], 0);
    EXPECT_EQ(bright.table[0][255], 255);
    // Stored 0 and negatives are limited to 10; above 1000 to 1000.
    const ChannelTables low = Tables(226, {10});
    // Entry 100 stands for the whole table here: if a limit were missing, a different gamma would
    // be expected to move this middle value.
    EXPECT_EQ(Tables(226, {0}).table[0][100], low.table[0][100]);
    EXPECT_EQ(Tables(226, {-50}).table[0][100], low.table[0][100]);
    EXPECT_EQ(Tables(226, {5000}).table[0][100], Tables(226, {1000}).table[0][100]);
}

// Amounts A, B and C shift red, green and blue, which are tables 0, 1 and 2. Option is the weight
// of the dark range, f1 that of the middle range, and f3 turns on keeping luminance.
TEST(ToneTables, ColourBalance) {
    // All range weights 0: identity whatever the shifts.
    const ChannelTables off = Tables(231, {100, -100, 50, 0, 0, 0, 0});
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(off.table[0][i], i);
        EXPECT_EQ(off.table[1][i], i);
        EXPECT_EQ(off.table[2][i], i);
    }
    // Middle weight: a tent reaching 128 at 128: red + 128 * 50 / 128 there.
    const ChannelTables mid = Tables(231, {50, 0, 0, 0, 1, 0, 0});
    EXPECT_EQ(mid.table[0][128], 178);
    // Halfway up the tent the weight is 64, so the shift is 64 * 50 / 128 = 25 and the entry is
    // 89.
    EXPECT_EQ(mid.table[0][64], 64 + 64 * 50 / 128);
    EXPECT_EQ(mid.table[0][0], 0);
    EXPECT_EQ(mid.table[1][128], 128);
    // Dark weight: a ramp over the dark half.
    const ChannelTables darkRamp = Tables(231, {0, 0, -100, 1, 0, 0, 0});
    EXPECT_EQ(darkRamp.table[2][0], 0);
    // The shift is 64 * 100 / 128 = 50, which leaves 14. Input 200 lies in the light half and is
    // not moved.
    EXPECT_EQ(darkRamp.table[2][64], 64 - 64 * 100 / 128);
    EXPECT_EQ(darkRamp.table[2][200], 200);
    // Keeping luminance moves the other channels the other way.
    const ChannelTables keep = Tables(231, {60, 0, 0, 0, 1, 0, 1});
    // The range stays clear of both ends, where the limit to 0..255 would leave no room: red
    // cannot rise above 255, nor green fall below 0.
    for (int i = 40; i < 220; ++i) {
        const int32_t r = keep.table[0][i], g = keep.table[1][i], b = keep.table[2][i];
        EXPECT_GT(r, i);
        EXPECT_LT(g, i);
        // The weights add up to 1000, so a grey of i has luminance i. The tolerance of 2 covers
        // the rounding of the three tables.
        EXPECT_LE(std::abs((299 * r + 587 * g + 114 * b) / 1000 - i), 2) << i;
    }
    // The variations filter reaches the same table.
    const ChannelTables variations = Tables(234, {60, 0, 0, 0, 1, 0, 1});
    // This compares raw bytes, so it also covers entries that no loop above looks at, and it needs
    // BuildToneTables to write the whole struct.
    EXPECT_EQ(std::memcmp(&keep, &variations, sizeof(keep)), 0);
}

TEST(ToneTables, ThreeBytePixelsAreBlueGreenRed) {
    // A red shift moves byte 2 only.
    GuardedImage img(5, 2, 3);
    img.Fill(100);
    GuardedImage out(5, 2, 3);
    ASSERT_EQ(ApplyToneTable(img.Row(0), 5, 2, out.Row(0), img.stride, out.stride, 3, 50, 0, 0, 0,
                             1, 0, 0, 231, nullptr, nullptr),
              0);
    EXPECT_EQ(out.At(0, 0, 0), 100);
    EXPECT_EQ(out.At(0, 0, 1), 100);
    // By the tent formula red becomes 100 + 100 * 50 / 128 = 139; the test asks just for a rise.
    EXPECT_GT(out.At(0, 0, 2), 100);
    EXPECT_TRUE(out.GuardsIntact());
    // Bit planes: table 0 is red.
    ASSERT_EQ(ApplyToneTable(img.Row(0), 5, 2, out.Row(0), img.stride, out.stride, 3, 2, 0, 0, 0, 0,
                             0, 0, 228, nullptr, nullptr),
              0);
    // Byte c of a pixel goes through table 2 - c, so byte 2 uses amount A (bit 2) and byte 0 uses
    // amount C (bit 0).
    EXPECT_EQ(out.At(3, 1, 2), 255);  // 100 has bit 2 set
    EXPECT_EQ(out.At(3, 1, 0), 0);    // bit 0 of 100 is clear
}

TEST(ToneTables, GreyRowsAndInPlace) {
    GuardedImage img(7, 3, 1);
    img.FillRandom(2);
    // The copy has to be taken before the call, which overwrites its own source.
    GuardedImage copy = img;
    ASSERT_EQ(ApplyToneTable(img.Row(0), 7, 3, img.Row(0), img.stride, img.stride, 1, 0, 0, 0, 0, 0,
                             0, 0, 236, nullptr, nullptr),
              0);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 7; ++x) EXPECT_EQ(img.At(x, y, 0), 255 - copy.At(x, y, 0));
}

TEST(ToneTables, FourChannelRowsKeepTheirColourThroughIdentityTables) {
    GuardedImage img(64, 4, 4);
    img.FillRandom(9);
    GuardedImage once(64, 4, 4), twice(64, 4, 4);
    ASSERT_EQ(ApplyToneTable(img.Row(0), 64, 4, once.Row(0), img.stride, once.stride, 4, 0, 0, 0, 0,
                             0, 0, 0, 232, nullptr, nullptr),
              0);
    ASSERT_EQ(ApplyToneTable(once.Row(0), 64, 4, twice.Row(0), once.stride, twice.stride, 4, 0, 0,
                             0, 0, 0, 0, 0, 232, nullptr, nullptr),
              0);
    for (int32_t y = 0; y < 4; ++y) {
        std::vector<uint8_t> a(64 * 3), b(64 * 3);
        Row4To3Channels(nullptr, a.data(), img.Row(y), 64, 1);
        Row4To3Channels(nullptr, b.data(), once.Row(y), 64, 1);
        // Colours are compared after conversion to three channels, since different four-channel
        // bytes can stand for the same colour. One step of rounding is allowed.
        for (size_t i = 0; i < a.size(); ++i) EXPECT_LE(std::abs(a[i] - b[i]), 1);
        EXPECT_EQ(std::memcmp(once.Row(y), twice.Row(y), 64 * 4), 0);  // stable after one pass
    }
    EXPECT_TRUE(once.GuardsIntact());
}

TEST(ToneTables, FourChannelInvertTurnsWhiteIntoBlack) {
    const uint8_t white[4] = {255, 255, 255, 255};
    uint8_t out[4] = {};
    ASSERT_EQ(ApplyToneTable(white, 1, 1, out, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 236, nullptr, nullptr),
              0);
    // The result is checked as converted colour, so the test does not fix which of the four output
    // bytes carry the black.
    uint8_t bgr[3];
    Row4To3Channels(nullptr, bgr, out, 1, 1);
    EXPECT_EQ(bgr[0], 0);
    EXPECT_EQ(bgr[1], 0);
    EXPECT_EQ(bgr[2], 0);
}

TEST(ToneTables, ProgressInPercentOnlyWhenItGrows) {
    GuardedImage img(3, 250, 1);
    img.FillRandom(1);
    GuardedImage out(3, 250, 1);
    ProgressLog::Reset();
    ASSERT_EQ(ApplyToneTable(img.Row(0), 3, 250, out.Row(0), img.stride, out.stride, 1, 0, 0, 0, 0,
                             0, 0, 0, 236, ProgressLog::Progress, ProgressLog::Abort),
              0);
    // One row is 0.4 percent, so the percentage grows at every second or third row. Row 1 gives 0
    // and is not reported, which leaves exactly the calls 1 to 100.
    ASSERT_EQ(ProgressLog::calls.size(), 100u);
    for (size_t i = 0; i < 100; ++i)
        EXPECT_EQ(ProgressLog::calls[i].first, static_cast<int32_t>(i) + 1);
    // Abort is asked once for each row, whether or not progress was reported.
    EXPECT_EQ(ProgressLog::abortCalls, 250);
    // Abort after the third row: later rows stay as they were.
    out.Fill(0x22);
    ProgressLog::Reset(3);
    EXPECT_EQ(ApplyToneTable(img.Row(0), 3, 250, out.Row(0), img.stride, out.stride, 1, 0, 0, 0, 0,
                             0, 0, 0, 236, ProgressLog::Progress, ProgressLog::Abort),
              kKernelAborted);
    // Row 2 is already inverted because abort is asked after a row is written.
    EXPECT_EQ(out.At(0, 2, 0), 255 - img.At(0, 2, 0));
    EXPECT_EQ(out.At(0, 3, 0), 0x22);
    // Without a progress procedure abort is not asked.
    ProgressLog::Reset(1);
    EXPECT_EQ(ApplyToneTable(img.Row(0), 3, 250, out.Row(0), img.stride, out.stride, 1, 0, 0, 0, 0,
                             0, 0, 0, 236, nullptr, ProgressLog::Abort),
              0);
    EXPECT_EQ(ProgressLog::abortCalls, 0);
}

TEST(ToneTables, FailuresAreReported) {
    uint8_t px[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const int64_t live = memtest::LiveBlocks();
    // The four-channel path needs work memory, so a failed allocation must surface as -1.
    memtest::FailAllocationAfter(1);
    EXPECT_EQ(ApplyToneTable(px, 2, 1, px, 8, 8, 4, 0, 0, 0, 0, 0, 0, 0, 236, nullptr, nullptr),
              -1);
    // The forced failure is switched off first, so that the -1 for two channels below comes from
    // the channel count alone.
    memtest::FailAllocationAfter(0);
    EXPECT_EQ(memtest::LiveBlocks(), live);
    // Source and target are the same buffer, so an unchanged first byte shows that the failure
    // came before this pixel was written.
    EXPECT_EQ(px[0], 1);
    EXPECT_EQ(ApplyToneTable(px, 2, 1, px, 8, 8, 2, 0, 0, 0, 0, 0, 0, 0, 236, nullptr, nullptr),
              -1);
    // An empty width is a success with nothing to do, not an error.
    EXPECT_EQ(ApplyToneTable(px, 0, 1, px, 8, 8, 3, 0, 0, 0, 0, 0, 0, 0, 236, nullptr, nullptr), 0);
}

}  // namespace
}  // namespace tessera

namespace tessera {
namespace {

TEST(ToneTables, LongRowsMapLikeShortOnes) {
    // Rows of at least 4096 bytes go through the table of byte pairs.
    for (int32_t channels : {1, 3}) {
        for (int32_t id : {226, 229, 236, 227}) {
            // 4099 pixels give 4099 or 12297 bytes. Both are odd, so one byte is left over after
            // the pairs and must be mapped by itself.
            GuardedImage img(4099, 2, channels);
            img.FillRandom(static_cast<uint32_t>(id));
            GuardedImage out(4099, 2, channels);
            ASSERT_EQ(ApplyToneTable(img.Row(0), 4099, 2, out.Row(0), img.stride, out.stride,
                                     channels, 150, 30, 20, 0, 0, 0, 0, id, nullptr, nullptr),
                      0);
            // The expected output comes from the plain tables for the same amounts, so this checks
            // how rows are mapped, not the formulas.
            const ChannelTables t = Tables(id, {150, 30, 20}, channels);
            for (int32_t y = 0; y < 2; ++y)
                for (int32_t x = 0; x < 4099; ++x)
                    for (int32_t c = 0; c < channels; ++c)
                        ASSERT_EQ(out.At(x, y, c),
                                  t.table[channels == 1 ? 0 : 2 - c][img.At(x, y, c)]);
            EXPECT_TRUE(out.GuardsIntact());
        }
    }
}

}  // namespace
}  // namespace tessera
