// The fixed-point and buffer helpers, the parameter defaults and the engine state.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "patternfill/engine_state.h"
#include "patternfill/fixed_point.h"
#include "patternfill/kinds/symmetry_effect.h"
#include "patternfill/pattern_buffer.h"
#include "patternfill/pattern_params.h"
#include "patternfill/pattern_setup.h"
#include "patternfill/render_pass.h"
#include "platform/memory.h"

namespace tessera {
namespace {

// Checks the helpers beneath the pattern fill, from fixed-point numbers and row flips through
// default patches and buffer sizes to the shared engine state. The state tests work on one global
// object reached through Engine(): it must be created before its render part is used, and each
// test releases it so that the next starts without one. Failure paths count as much as results, so
// refused sizes, a failed allocation and kinds out of range must leave nothing half made.
TEST(FixedPoint, ArithmeticAsSpecified) {
    EXPECT_EQ(FixedMul(-98304, 131072), -196608);  // -1.5 x 2.0
    EXPECT_EQ(FixedMul(32768, 32768), 16384);      // 0.5 x 0.5
    EXPECT_EQ(FixedDiv(5 * kFixedOne, 5 * kFixedOne), 65535);
    EXPECT_EQ(FixedDiv(kFixedOne, 5 * kFixedOne), 13107);
    EXPECT_EQ(FixedDiv(3 * kFixedOne, 5 * kFixedOne), 39321);
    // The true quotient, 32768.0, is too large for signed 16.16, and the result is 0.
    EXPECT_EQ(FixedDiv(kFixedOne, 2), 0);  // no caller divides by such a number
    EXPECT_EQ(FixedSqrt(1), 0x100);
    EXPECT_EQ(FixedSqrt(0x10000), 0x10000);
    EXPECT_EQ(FixedSqrt(0x20000), 0x16A00);
    EXPECT_EQ(FixedSqrt(0x40000000), 0x800000);
    // The root stops growing at 0x40000000: this larger input gives the same 0x800000.
    EXPECT_EQ(FixedSqrt(0x7FFFFFFF), 0x800000);
    EXPECT_EQ(FixedSqrt(-5), 0);
    EXPECT_EQ(DoubleToFixed(-1.25), -81920);
    EXPECT_EQ(FixedToDouble(-81920), -1.25);
    EXPECT_EQ(BytesPerPixel(1), 1);
    EXPECT_EQ(BytesPerPixel(3), 3);
    EXPECT_EQ(BytesPerPixel(4), 4);
    EXPECT_EQ(BytesPerPixel(10), 4);
}

TEST(FixedPoint, SquareRootIsTheFloorOfTheRoot) {
    uint32_t state = 12345;
    for (int i = 0; i < 20000; ++i) {
        state = state * 214013u + 2531011u;
        // The mask keeps x below 0x40000000, where the root is not yet capped.
        const int32_t x = static_cast<int32_t>(state & 0x3FFFFFFF);
        const auto root = static_cast<int64_t>(std::sqrt(static_cast<double>(x)));
        // The floating-point root is only a first guess; the loops settle it so that r * r <= x <
        // (r + 1) * (r + 1), in 64 bits so the squares cannot overflow.
        int64_t r = root;
        while (r * r > x) --r;
        while ((r + 1) * (r + 1) <= x) ++r;
        // The root of x / 65536, scaled back by 65536, is the root of x times 256. The floor is
        // taken before scaling, so the low eight bits are zero.
        ASSERT_EQ(FixedSqrt(x), r * 256) << x;
    }
}

TEST(FixedPoint, FlipRowsAndItsFailure) {
    std::vector<uint8_t> rows = {1, 1, 2, 2, 3, 3};
    EXPECT_EQ(FlipRowsVertically(rows.data(), 2, 3), 1);
    EXPECT_EQ(rows, (std::vector<uint8_t>{3, 3, 2, 2, 1, 1}));
    // A single row has nothing to swap and still counts as success.
    EXPECT_EQ(FlipRowsVertically(rows.data(), 2, 1), 1);
    // Without its temporary row the flip changes nothing and says so.
    memtest::FailAllocationAfter(1);
    EXPECT_EQ(FlipRowsVertically(rows.data(), 2, 3), 0);
    // Ends the forced failure so that it cannot reach later allocations.
    memtest::FailAllocationAfter(0);
    EXPECT_EQ(rows, (std::vector<uint8_t>{3, 3, 2, 2, 1, 1}));
    InvertBytes(rows.data(), 2, 3);
    EXPECT_EQ(rows, (std::vector<uint8_t>{252, 252, 253, 253, 254, 254}));
}

TEST(PatternParamsDefaults, CentredPatchOfAThird) {
    PatternParams block{};
    SetPatternDefaults(&block, 100, 40);
    // A third of the shorter side, 40 / 3 = 13. The origins are (100 - 13) / 2 = 43.5 and (40 -
    // 13) / 2 = 13.5, both rounded up.
    EXPECT_EQ(block.patchHeight, 13);
    EXPECT_EQ(block.patchOriginX, 44);
    EXPECT_EQ(block.patchOriginY, 14);
    EXPECT_EQ(block.symmetryKind, 8);
    EXPECT_EQ(block.opacity, 100);
    EXPECT_EQ(block.source, 2);
    EXPECT_EQ(block.reservedPair[0], -32000);
    // With a file as source, the patch is centred in the file's part rectangle and not in the
    // image. That rectangle is 90 x 90 from (10, 20), so the side is 30 and the origin (10 + 30,
    // 20 + 30).
    block.source = kPatternSourceFile;
    block.filePartRect[0] = 10;
    block.filePartRect[1] = 20;
    block.filePartRect[2] = 100;
    block.filePartRect[3] = 110;
    CentreDefaultPatch(&block);
    EXPECT_EQ(block.patchHeight, 30);
    EXPECT_EQ(block.patchOriginX, 40);
    EXPECT_EQ(block.patchOriginY, 50);
}

TEST(PatternParamsDefaults, MirroringWorksOnACopy) {
    PatternParams block{};
    SetPatternDefaults(&block, 90, 90);
    block.patchFractions[0] = 0.1;
    block.patchFractions[2] = 1.0 / 3.0;
    const PatternParams before = block;
    double mirrored[5];
    MirrorPatchFractions(block, mirrored);
    // Mirroring also swaps the two edges: the new first is 1 minus the old third, which keeps
    // first below third, here 0.667 and 0.9.
    EXPECT_DOUBLE_EQ(mirrored[0], 1.0 - 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(mirrored[2], 0.9);
    // 1 - (1 - x) is not x for these values; the block is never mirrored, so it keeps them.
    EXPECT_NE(1.0 - (1.0 - 0.1), 0.1);
    EXPECT_EQ(std::memcmp(&before, &block, sizeof block), 0);
}

TEST(PatternBuffers, SizesAreCheckedIn64Bits) {
    PatternBuffer tile;
    // In 32 bits, 60000 x 240000 would wrap to 1,515,098,112, a positive size that looks
    // plausible.
    tile.width = 60000;
    tile.rows = 60000;
    tile.bytesPerPixel = 4;
    tile.rowBytes = static_cast<ptrdiff_t>(PaddedRowBytes(60000, 4));
    // 14.4 GB: refused, not wrapped into a small allocation.
    EXPECT_EQ(AllocTileBuffer(&tile), -108);
    EXPECT_EQ(tile.allocator, kBufferNone);
    PatternBuffer stage;
    // 23200 x 23200 x 4 is 2,152,960,000, just above the largest signed 32-bit value of
    // 2,147,483,647.
    stage.size = int64_t{23200} * 23200;
    stage.bytesPerPixel = 4;
    EXPECT_EQ(AllocStageBuffer(&stage), -108);
    EXPECT_EQ(PaddedRowBytes(10, 3), 32);
    EXPECT_EQ(PaddedRowBytes(5, 1), 8);
}

TEST(PatternEngineState, BudgetAndOffsets) {
    HostFilterRecord record{};
    record.targetRect = HostRect{0, 0, 1000, 1000};
    record.hostImageMode = kHostModeRgb;
    // The host gives no limit here, so the 16 MiB argument is used. An eighth of what remains
    // after 1 MiB is 1,966,080, less than the 3,000,000-byte image, so that eighth is the quota.
    BudgetPatternMemory(&record, int64_t{16} << 20);
    const int64_t quota = ((int64_t{16} << 20) - 1048576) / 8;
    EXPECT_EQ(record.memoryRequest, (int64_t{16} << 20) - 3000 - quota);
    // A limit in the record takes precedence over the argument.
    record.memoryLimit = 64 << 20;
    BudgetPatternMemory(&record, int64_t{16} << 20);
    // The quota is the image itself, smaller than an eighth of the rest.
    EXPECT_EQ(record.memoryRequest, (int64_t{64} << 20) - 3000 - 3000000);
    record.memoryLimit = 0;
    // 1000 bytes cannot cover the deductions, so the request is raised to the minimum.
    BudgetPatternMemory(&record, 1000);
    EXPECT_EQ(record.memoryRequest, kMinimumMemoryRequest);

    PatternRenderState state;
    state.pattern.width = 64;
    state.pattern.rows = 32;
    state.offsetX = -5;
    state.offsetY = 70;
    // Wrapping must handle both directions and more than one tile: -5 + 64 = 59, and 70 - 2 x 32 =
    // 6.
    WrapOffsets(&state);
    EXPECT_EQ(state.offsetX, 59);
    EXPECT_EQ(state.offsetY, 6);
    // Offsets written back as fractions read back as the same pixels.
    state.canvasWidth = 3;
    // 49 is a hard case for fractions: in doubles, 1.0 / 49 x 49 falls just below 1, so truncating
    // instead of rounding would read offset 1 back as 0.
    state.canvasHeight = 49;
    for (int32_t off = 0; off < 49; ++off) {
        PatternParams block{};
        state.offsetX = off % 3;
        state.offsetY = off;
        StoreRenderSettings(state, &block);
        PatternRenderState back = state;
        SetOffsetsFromFractions(&back, block.offsetFractionX, block.offsetFractionY);
        EXPECT_EQ(back.offsetX, off % 3);
        EXPECT_EQ(back.offsetY, off);
    }
}

TEST(PatternEngineState, LookupShiftsEachRowOfTilesAgainstTheRowBelow) {
    // Engine().render is dereferenced next, so a failed creation has to stop the test here.
    ASSERT_TRUE(CreatePatternState());
    PatternRenderState& state = *Engine().render;
    state.pattern.width = 64;
    state.pattern.rows = 32;
    state.originX = 0;
    state.originY = 0;
    state.rowShift = 10;
    int32_t column = -1;
    int32_t row = -1;
    LookupTilePosition(40, &column, &row);
    EXPECT_EQ(row, 8);
    EXPECT_EQ(column, 10);  // one row of tiles down lies 10 pixels further left
    // Rows above the origin need floor division: -1 lies in tile row -1, giving row 31 and column
    // -10 + 64 = 54. Truncation would put it in tile row 0 with no shift.
    LookupTilePosition(-1, &column, &row);
    EXPECT_EQ(row, 31);
    EXPECT_EQ(column, 54);
    ReleasePatternState();
}

TEST(PatternEngineState, ResetClearsTheExistenceMark) {
    ASSERT_TRUE(CreatePatternState());
    ASSERT_TRUE(Engine().stateExists);
    const int64_t live = memtest::LiveBlocks();
    ReleasePatternState();
    EXPECT_FALSE(Engine().stateExists);
    EXPECT_EQ(Engine().render, nullptr);
    EXPECT_LE(memtest::LiveBlocks(), live);
    // A state made after a reset is a fresh one.
    ASSERT_TRUE(CreatePatternState());
    EXPECT_NE(Engine().render, nullptr);
    ReleasePatternState();
}

TEST(PatternEngineState, AStoredKindOutsideTheRangeFailsStartWithEmptyRectangles) {
    for (int32_t kind : {0, -3, 18, 1000}) {
        PatternParams block{};
        block.filterId = 262;
        block.commandKind = 5;
        SetPatternDefaults(&block, 80, 60);
        // Set after the defaults, which would overwrite the kind with 8. The four values lie on
        // both sides of the valid range 1 to 17.
        block.symmetryKind = kind;
        EXPECT_FALSE(SetUpPatternEffect(block, 80, 60, 80, 60)) << kind;
        EXPECT_EQ(Engine().effect, nullptr);
        EXPECT_EQ(Engine().errorWord, kPatternNoEffect);
        // Released on every pass, so no kind is tested against what the one before left.
        ReleasePatternState();
    }
}

TEST(PatternEngineState, EveryKindHasAClassOrRefusesCleanly) {
    for (int32_t kind = 1; kind <= 17; ++kind) {
        SymmetryEffect* effect = NewSymmetryEffect(kind);
        if (effect != nullptr) {
            EXPECT_EQ(effect->Kind(), kind);
        }
        // The caller owns the effect; deleting null is harmless for a kind without a class.
        delete effect;
    }
}

}  // namespace
}  // namespace tessera
