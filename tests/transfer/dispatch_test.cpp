// TransferRect and TransferAuto: refusals, the families' choices and exact pixel values.
#include <gtest/gtest.h>

#include <vector>

#include "tests/transfer/fixtures.h"
#include "transfer/families.h"
#include "transfer/span_context.h"
#include "transfer/transfer_rect.h"

namespace tessera::testing {
namespace {

// Calls the transfer entry points on small images and checks the returned 0 or 1 together with
// exact pixel values. The refusal tests snapshot the destination with Meaningful, make calls that
// must return 0, and compare afterwards, so a partial write would show. The other tests fill the
// destination with a known value, run a transfer and work out by hand which pixels may differ, or
// compare two type numbers that must agree. The last test goes below the dispatcher: it compares
// span function pointers and calls one routine directly, which requires a SpanContext set up
// first.
TEST(Dispatch, NullArgumentsAndBadTypesGiveZeroAndChangeNothing) {
    ImagePtr dst = MakeImage(kModeGray, 6, 4, 9);
    ImagePtr src = MakeImage(kModeGray, 6, 4, 200);
    const auto before = Meaningful(dst.get());
    EXPECT_EQ(TransferRect(nullptr, nullptr, 0, 0, 2, 2, src.get(), 0, 0, 2, 2, 1), 0);
    EXPECT_EQ(TransferRect(nullptr, dst.get(), 0, 0, 2, 2, nullptr, 0, 0, 2, 2, 1), 0);
    for (int32_t type : {0, 18, -1, 1000}) {
        EXPECT_EQ(TransferRect(nullptr, dst.get(), 0, 0, 2, 2, src.get(), 0, 0, 2, 2, type), 0)
            << type;
    }
    // Arguments are valid here but nothing is left after clipping: x = 10 lies past the width of
    // 6, and y = -5 with height 2 covers only rows -5 and -4.
    EXPECT_EQ(TransferRect(nullptr, dst.get(), 10, 0, 2, 2, src.get(), 0, 0, 2, 2, 1), 0);
    EXPECT_EQ(TransferRect(nullptr, dst.get(), 0, -5, 2, 2, src.get(), 0, 0, 2, 2, 1), 0);
    EXPECT_EQ(Meaningful(dst.get()), before);
    EXPECT_EQ(TransferAuto(nullptr, dst.get(), nullptr, src.get(), nullptr), 0);
    // Edges are inclusive, so right = left - 1 makes a rectangle empty, while four zeros describe
    // the single pixel at the origin.
    const PixelRect empty{0, -1, -1, 0}, one{0, 0, 0, 0};
    EXPECT_EQ(TransferAuto(nullptr, dst.get(), &empty, src.get(), &one), 0);
    EXPECT_EQ(TransferCopy(nullptr, dst.get(), &one, nullptr, &one, 0), 0);
    EXPECT_EQ(Meaningful(dst.get()), before);
}

// Types 6, 16 and 15 work on the destination alone, hence the null source with zero sizes. The
// three calls build on each other, so their order matters to the expected values.
TEST(Dispatch, InPlaceTypesNeedNoSource) {
    ImagePtr image = MakeImage(kModeGray, 3, 2);
    WritePixelValue(image.get(), 0, 0, 10);
    WritePixelValue(image.get(), 2, 1, 30);
    ASSERT_EQ(TransferRect(nullptr, image.get(), 0, 0, 3, 2, nullptr, 0, 0, 0, 0, 6), 1);
    // Inversion turns 10 into 255 - 10 = 245; the 30 at (2, 1) becomes 225 in the same pass and is
    // checked after the last step.
    EXPECT_EQ(ReadPixelValue(image.get(), 0, 0), 245u);
    ASSERT_EQ(TransferRect(nullptr, image.get(), 0, 0, 3, 2, nullptr, 0, 0, 0, 0, 16), 1);
    // Type 16 mirrors each row: the 245 moves from x = 0 to x = 2 within row 0, and the 225 in row
    // 1 moves to x = 0.
    EXPECT_EQ(ReadPixelValue(image.get(), 2, 0), 245u);
    ASSERT_EQ(TransferRect(nullptr, image.get(), 0, 0, 3, 2, nullptr, 0, 0, 0, 0, 15), 1);
    // Type 15 swaps the rows, so the 245 goes from (2, 0) to (2, 1) and the 225 comes down from
    // (0, 1) to (0, 0).
    EXPECT_EQ(ReadPixelValue(image.get(), 2, 1), 245u);
    EXPECT_EQ(ReadPixelValue(image.get(), 0, 0), 225u);
}

// A pair with no routine has to be refused before any row is touched, whichever type asks for it.
// The list includes the automatic type 14, which must not find a way round the missing pair.
TEST(Dispatch, UnsupportedPairsGiveZeroAndChangeNothing) {
    TablePtr fixed16(CreateColorTable(kTableFixed16, 0));
    ImagePtr quad = MakeImage(kModeQuad, 4, 4, 1);
    ImagePtr rgb = MakeImage(kModeRgb, 4, 4, 2);
    ImagePtr grey = MakeImage(kModeGray, 4, 4, 3);
    // Four bits per pixel, unlike the eight that MakeIndexed uses; the fill 0x11 puts index 1 in
    // both halves of each byte.
    ImagePtr nibbles(CreateIndexedImage(fixed16.get(), 4, 4, 4, 1, 0, 0));
    FillImageBytes(nibbles.get(), 0x11);
    TablePtr fixed(CreateColorTable(kTableFixed236, 0));
    ImagePtr indexed = MakeIndexed(fixed.get(), 4, 4, 5);
    struct Pair {
        RasterImage* dst;
        RasterImage* src;
    };
    const Pair pairs[] = {{rgb.get(), quad.get()},        {quad.get(), rgb.get()},
                          {indexed.get(), nibbles.get()}, {nibbles.get(), indexed.get()},
                          {grey.get(), quad.get()},       {nibbles.get(), nibbles.get()}};
    for (const Pair& p : pairs) {
        // The snapshot is taken once per pair, not per type, so the comparison after the loop
        // covers all seven calls together.
        const auto before = Meaningful(p.dst);
        for (int32_t type : {1, 2, 3, 4, 5, 17, 14}) {
            EXPECT_EQ(TransferRect(nullptr, p.dst, 0, 0, 4, 4, p.src, 0, 0, 4, 4, type), 0) << type;
        }
        EXPECT_EQ(Meaningful(p.dst), before);
    }
    // The lookup reports an unsupported destination as null, so its result needs a check before it
    // is called. For the quad image, flag value 8 must select a different routine than no flags.
    EXPECT_EQ(PickCopySpanCallback(nibbles.get(), 0), nullptr);
    EXPECT_NE(PickCopySpanCallback(indexed.get(), 0), nullptr);
    EXPECT_NE(PickCopySpanCallback(quad.get(), 8), PickCopySpanCallback(quad.get(), 0));
}

// Type 7 needs an alpha plane on the destination, type 8 a region on the source and type 10 an
// alpha plane on the source. None is attached, so each call returns 0 instead of falling back to a
// plain copy.
TEST(Dispatch, FamiliesWithoutTheirCompanionRefuse) {
    ImagePtr dst = MakeImage(kModeGray, 4, 4, 9);
    ImagePtr src = MakeImage(kModeGray, 4, 4, 200);
    const auto before = Meaningful(dst.get());
    EXPECT_EQ(TransferRect(nullptr, dst.get(), 0, 0, 4, 4, src.get(), 0, 0, 4, 4, 7), 0);
    EXPECT_EQ(TransferRect(nullptr, dst.get(), 0, 0, 4, 4, src.get(), 0, 0, 4, 4, 8), 0);
    EXPECT_EQ(TransferRect(nullptr, dst.get(), 0, 0, 4, 4, src.get(), 0, 0, 4, 4, 10), 0);
    // A mask without rows limits nothing and does not count as a region.
    FreeRegionMask(SetImageRegionMask(src.get(), CreateRegionMask(4, 4)));
    // The mask stays attached to src after its rows are freed, so the pointer must be cleared at
    // once; otherwise the next transfer would read freed memory.
    MemFree(src->regionMask->rows);
    src->regionMask->rows = nullptr;
    EXPECT_EQ(TransferRect(nullptr, dst.get(), 0, 0, 4, 4, src.get(), 0, 0, 4, 4, 8), 0);
    EXPECT_EQ(Meaningful(dst.get()), before);
    // The same row-less mask does not hinder a plain copy, which shows that the refusal above
    // comes from type 8 and not from a damaged image.
    EXPECT_EQ(TransferRect(nullptr, dst.get(), 0, 0, 4, 4, src.get(), 0, 0, 4, 4, 1), 1);
}

TEST(Dispatch, CompanionsSmallerThanTheRectangleAreRefused) {
    ImagePtr dst = MakeImage(kModeGray, 8, 8, 9);
    ImagePtr src = MakeImage(kModeGray, 8, 8, 200);
    // The setter hands back the plane it replaces and the caller frees it. The new plane is
    // deliberately 4 x 4 on an 8 x 8 image.
    FreeBytePlane(SetImageAlphaPlane(dst.get(), CreateBytePlane(4, 4)));
    FillBytePlane(dst->alphaPlane, 255);
    // The size check is against the transferred rectangle, not the image: 8 x 8 reaches beyond the
    // plane and fails, while 4 x 4 fits exactly and succeeds.
    EXPECT_EQ(TransferRect(nullptr, dst.get(), 0, 0, 8, 8, src.get(), 0, 0, 8, 8, 7), 0);
    EXPECT_EQ(TransferRect(nullptr, dst.get(), 0, 0, 4, 4, src.get(), 0, 0, 4, 4, 7), 1);
}

// With source alpha but no region and no destination alpha, types 10 to 14 must all end in the
// same result. Each run starts from a fresh duplicate of base, since blending depends on what the
// destination already holds.
TEST(Dispatch, FallbacksGiveTheSamePixels) {
    Prng rng(11);
    ImagePtr src = MakeImage(kModeRgb, 9, 5);
    FillRandom(src.get(), rng);
    AddAlpha(src.get(), rng);
    ImagePtr base = MakeImage(kModeRgb, 9, 5);
    FillRandom(base.get(), rng);
    std::vector<uint8_t> results[5];
    const int32_t types[5] = {10, 11, 12, 13, 14};
    for (int32_t i = 0; i < 5; ++i) {
        ImagePtr dst(DuplicateRasterImage(base.get()));
        ASSERT_EQ(TransferRect(nullptr, dst.get(), 0, 0, 9, 5, src.get(), 0, 0, 9, 5, types[i]), 1);
        results[i] = Meaningful(dst.get());
    }
    for (int32_t i = 1; i < 5; ++i) EXPECT_EQ(results[i], results[0]) << types[i];
    // Type 9 into a destination without alpha behaves as type 8.
    ImagePtr regionSrc(DuplicateRasterImage(src.get()));
    // The region goes on a duplicate, so src itself stays without one and the five results above
    // remain a pure alpha case.
    AddRandomRegion(regionSrc.get(), rng);
    ImagePtr a(DuplicateRasterImage(base.get())), b(DuplicateRasterImage(base.get()));
    ASSERT_EQ(TransferRect(nullptr, a.get(), 0, 0, 9, 5, regionSrc.get(), 0, 0, 9, 5, 8), 1);
    ASSERT_EQ(TransferRect(nullptr, b.get(), 0, 0, 9, 5, regionSrc.get(), 0, 0, 9, 5, 9), 1);
    EXPECT_EQ(Meaningful(a.get()), Meaningful(b.get()));
    // Automatic choice with a source alpha plane and region rows: the source-alpha family with
    // both.
    ImagePtr c(DuplicateRasterImage(base.get())), d(DuplicateRasterImage(base.get()));
    ASSERT_EQ(TransferRect(nullptr, c.get(), 0, 0, 9, 5, regionSrc.get(), 0, 0, 9, 5, 14), 1);
    ASSERT_EQ(TransferRect(nullptr, d.get(), 0, 0, 9, 5, regionSrc.get(), 0, 0, 9, 5, 11), 1);
    EXPECT_EQ(Meaningful(c.get()), Meaningful(d.get()));
}

TEST(Dispatch, CopyValuesBetweenModes) {
    TablePtr fixed(CreateColorTable(kTableFixed236, 0));
    ImagePtr rgb = MakeImage(kModeRgb, 2, 1);
    // A pixel value packs its channels from the low byte up. The second pixel, with only bits 16
    // to 23 set, turns into grey 76, about 0.30 of 255, which is the usual weight of red.
    WritePixelValue(rgb.get(), 0, 0, 50u | (100u << 8) | (200u << 16));
    WritePixelValue(rgb.get(), 1, 0, 0u | (0u << 8) | (255u << 16));
    ImagePtr grey = MakeImage(kModeGray, 2, 1);
    ASSERT_EQ(TransferRect(nullptr, grey.get(), 0, 0, 2, 1, rgb.get(), 0, 0, 2, 1, 1), 1);
    EXPECT_EQ(ReadPixelValue(grey.get(), 0, 0), 125u);
    EXPECT_EQ(ReadPixelValue(grey.get(), 1, 0), 76u);
    ImagePtr indexed = MakeIndexed(fixed.get(), 2, 1);
    ASSERT_EQ(TransferRect(nullptr, indexed.get(), 0, 0, 2, 1, rgb.get(), 0, 0, 2, 1, 1), 1);
    EXPECT_EQ(ReadPixelValue(indexed.get(), 1, 0), 180u);
    ImagePtr back = MakeImage(kModeRgb, 2, 1);
    ASSERT_EQ(TransferRect(nullptr, back.get(), 0, 0, 2, 1, indexed.get(), 0, 0, 2, 1, 1), 1);
    // Index 180 leads back to exactly the colour that produced it, so this colour survives the
    // round trip through the table without loss.
    EXPECT_EQ(ReadPixelValue(back.get(), 1, 0), 255u << 16);
    ImagePtr bits = MakeImage(kModeBit, 2, 1);
    ASSERT_EQ(TransferRect(nullptr, bits.get(), 0, 0, 2, 1, grey.get(), 0, 0, 2, 1, 1), 1);
    EXPECT_EQ(ReadPixelValue(bits.get(), 0, 0), 0u);  // 125 is below 128
    ImagePtr fromBits = MakeIndexed(fixed.get(), 2, 1, 7);
    // The leftmost pixel is the highest bit, so 0x40 (binary 01000000) means pixel 0 clear and
    // pixel 1 set. The initial fill of 7 proves that both indices, 0 and 215, were written by the
    // copy.
    bits->pixels[0] = 0x40;
    ASSERT_EQ(TransferRect(nullptr, fromBits.get(), 0, 0, 2, 1, bits.get(), 0, 0, 2, 1, 1), 1);
    EXPECT_EQ(ReadPixelValue(fromBits.get(), 0, 0), 0u);
    EXPECT_EQ(ReadPixelValue(fromBits.get(), 1, 0), 215u);
}

TEST(Dispatch, OpacityAndDrawOperationWeightTheCopy) {
    ImagePtr src = MakeImage(kModeGray, 1, 1, 255);
    ImagePtr dst = MakeImage(kModeGray, 1, 1, 0);
    StatePtr state(CreatePaintState());
    SetPaintOpacity(state.get(), 128);
    ASSERT_EQ(TransferRect(state.get(), dst.get(), 0, 0, 1, 1, src.get(), 0, 0, 1, 1, 1), 1);
    // Opacity is a weight out of 255: 255 * 128 / 255 over a black pixel gives 128.
    EXPECT_EQ(ReadPixelValue(dst.get(), 0, 0), 128u);
    // Full opacity has to be restored first, or the result of the draw operation would be blended
    // with the old pixel.
    SetPaintOpacity(state.get(), 255);
    SetDrawOperation(state.get(), 4);
    WritePixelValue(src.get(), 0, 0, 0x0F);
    WritePixelValue(dst.get(), 0, 0, 0x3C);
    ASSERT_EQ(TransferRect(state.get(), dst.get(), 0, 0, 1, 1, src.get(), 0, 0, 1, 1, 1), 1);
    // Operation 4 is an exclusive or: 0x0F ^ 0x3C = 0x33, whereas and would give 0x0C and or would
    // give 0x3F.
    EXPECT_EQ(ReadPixelValue(dst.get(), 0, 0), 0x33u);
}

TEST(Dispatch, AlphaPlanesWeightThePixels) {
    ImagePtr src = MakeImage(kModeGray, 3, 1, 200);
    ImagePtr dst = MakeImage(kModeGray, 3, 1, 100);
    AddAlphaValue(src.get(), 255);
    // The three pixels now cover opaque, transparent and partial: alpha 255 yields the source's
    // 200, alpha 0 keeps the 100, and alpha 128 gives 38300 / 255 = 150 after integer division.
    src->alphaPlane->data[1] = 0;
    src->alphaPlane->data[2] = 128;
    ASSERT_EQ(TransferRect(nullptr, dst.get(), 0, 0, 3, 1, src.get(), 0, 0, 3, 1, 10), 1);
    EXPECT_EQ(ReadPixelValue(dst.get(), 0, 0), 200u);
    EXPECT_EQ(ReadPixelValue(dst.get(), 1, 0), 100u);
    EXPECT_EQ(ReadPixelValue(dst.get(), 2, 0), (100u * 127 + 200u * 128) / 255);
    // Source alpha is still 255 at x = 0, so only the destination's zero alpha can hold that pixel
    // at 100 under type 12.
    AddAlphaValue(dst.get(), 0);
    FillImageBytes(dst.get(), 100);
    ASSERT_EQ(TransferRect(nullptr, dst.get(), 0, 0, 3, 1, src.get(), 0, 0, 3, 1, 12), 1);
    EXPECT_EQ(ReadPixelValue(dst.get(), 0, 0), 100u);
}

TEST(Dispatch, DestinationRegionLimitsEveryFamily) {
    // Runs at x = 2..5 and 9..20 of a 24-wide row; the transfer's span starts at 4, width 10.
    for (int32_t dstMode : {kModeBit, kModeGray, kModeRgb}) {
        for (int32_t type : {1, 6, 17, 3, 7}) {
            ImagePtr dst = MakeImage(dstMode, 24, 1, 0);
            ImagePtr src = MakeImage(kModeGray, 24, 1, 0);
            // Each type must leave a nonzero value even in a 1-bit destination, where values below
            // 128 turn into 0. Type 17 therefore gets 100 in place of 200.
            FillImageBytes(src.get(), type == 17 ? 100 : 200);
            AddRegionFromRows(dst.get(), {"..####...############..."});
            // Only type 7 needs this plane; at 255 it does not weaken the pixels, so the same
            // expectation serves all the types.
            AddAlphaValue(dst.get(), 255);
            ASSERT_EQ(TransferRect(nullptr, dst.get(), 4, 0, 10, 1, src.get(), 1, 0, 10, 1, type),
                      1)
                << type;
            for (int32_t x = 0; x < 24; ++x) {
                // The span covers x = 4 to 13. Cutting it with the runs leaves 4 to 5 and 9 to 13,
                // so one run is clipped on its left and the other on its right.
                const bool inside = (x >= 4 && x <= 5) || (x >= 9 && x <= 13);
                const uint32_t v = ReadPixelValue(dst.get(), x, 0);
                if (!inside) {
                    EXPECT_EQ(v, 0u) << "mode " << dstMode << " type " << type << " x " << x;
                } else {
                    EXPECT_NE(v, 0u) << "mode " << dstMode << " type " << type << " x " << x;
                }
            }
        }
    }
}

TEST(Dispatch, SourceRegionRunsAreMappedIntoTheSpan) {
    ImagePtr src = MakeImage(kModeGray, 40, 1, 99);
    AddRegionFromRows(src.get(), {"..........##########.................."});
    ImagePtr dst = MakeImage(kModeGray, 40, 1, 0);
    // Source x = 5 lands on destination x = 0, so the run at source 10 to 19 appears at 10 - 5 = 5
    // up to 14.
    ASSERT_EQ(TransferRect(nullptr, dst.get(), 0, 0, 30, 1, src.get(), 5, 0, 30, 1, 8), 1);
    for (int32_t x = 0; x < 40; ++x)
        EXPECT_EQ(ReadPixelValue(dst.get(), x, 0), (x >= 5 && x < 15) ? 99u : 0u) << x;
}

TEST(Dispatch, BitDestinationsAtAnOddPhase) {
    ImagePtr src = MakeImage(kModeGray, 20, 1, 255);
    ImagePtr dst = MakeImage(kModeBit, 40, 1, 0);
    AddRegionFromRows(dst.get(), {".................#####################..."});
    // The span covers 13 to 32 and the region begins at 17, leaving 17 to 32. That is the tail of
    // one byte (17 to 23), a whole byte (24 to 31) and a single bit (32), so partial bytes at both
    // ends must keep their neighbours.
    ASSERT_EQ(TransferRect(nullptr, dst.get(), 13, 0, 20, 1, src.get(), 0, 0, 20, 1, 1), 1);
    for (int32_t x = 0; x < 40; ++x)
        EXPECT_EQ(ReadPixelValue(dst.get(), x, 0), (x >= 17 && x < 33) ? 1u : 0u) << x;
}

// Every supported pair leaves every pixel outside the destination rectangle as it was, at odd
// widths and bit phases.
TEST(Dispatch, NothingOutsideTheRectangleChanges) {
    TablePtr fixed(CreateColorTable(kTableFixed236, 0));
    const int32_t modes[] = {kModeBit, kModeGray, kModeRgb, kModeIndexed, kModeQuad};
    Prng rng(8);
    for (int32_t s : modes) {
        for (int32_t d : modes) {
            // Quad images pair only with quad images; a mixed pair would return 0 and trip the
            // assertion below.
            if ((s == kModeQuad) != (d == kModeQuad)) continue;
            for (int32_t type : {1, 3, 6, 17}) {
                ImagePtr src =
                    s == kModeIndexed ? MakeIndexed(fixed.get(), 21, 5) : MakeImage(s, 21, 5);
                ImagePtr dst =
                    d == kModeIndexed ? MakeIndexed(fixed.get(), 23, 6) : MakeImage(d, 23, 6);
                FillRandom(src.get(), rng);
                FillRandom(dst.get(), rng);
                ImagePtr before(DuplicateRasterImage(dst.get()));
                // Source x = 5 and destination x = 3 sit at different bit positions within a byte,
                // so bit to bit transfers cannot simply copy bytes.
                ASSERT_EQ(
                    TransferRect(nullptr, dst.get(), 3, 1, 13, 3, src.get(), 5, 1, 13, 3, type), 1);
                for (int32_t y = 0; y < 6; ++y) {
                    for (int32_t x = 0; x < 23; ++x) {
                        // Width 13 from x = 3 ends at 15, and height 3 from y = 1 ends at 3;
                        // pixels inside are skipped because only the surroundings are under test.
                        if (x >= 3 && x <= 15 && y >= 1 && y <= 3) continue;
                        ASSERT_EQ(ReadPixelValue(dst.get(), x, y),
                                  ReadPixelValue(before.get(), x, y))
                            << s << ">" << d << " type " << type << " at " << x << "," << y;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace tessera::testing

namespace tessera::testing {
namespace {

TEST(Dispatch, NamedMembersAreTheTableEntries) {
    ImagePtr grey = MakeImage(kModeGray, 4, 1, 0);
    EXPECT_EQ(PickCopySpanCallback(grey.get(), 0), CopySpanGrayToGray);
    EXPECT_EQ(PickCopySpanCallback(grey.get(), FlagDestAlpha), DestAlphaSpanGrayToGray);
    EXPECT_EQ(FamilySpanCallback(kFamilySourceAlpha, kKindBit, kKindIndexed),
              SourceAlphaSpanBitToIndexed);
    // A source region run at source x = 10..19, walked from x0 = 5 over 30 pixels: one run of 10
    // at offset 5.
    ImagePtr src = MakeImage(kModeGray, 40, 1, 0);
    // Each source pixel holds its own x, so the value found in the destination tells which column
    // it was read from.
    for (int32_t x = 0; x < 40; ++x) WritePixelValue(src.get(), x, 0, static_cast<uint32_t>(x));
    AddRegionFromRows(src.get(), {"..........##########...................."});
    ImagePtr dst = MakeImage(kModeGray, 40, 1, 99);
    SpanContext ctx;
    // Both rectangles span 30 pixels with inclusive edges (0 to 29 and 5 to 34), matching the
    // count passed to the routine.
    const PixelRect dstRect{0, 0, 29, 0}, srcRect{5, 0, 34, 0};
    SetUpSpanContext(&ctx, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, dst.get(),
                     &dstRect, src.get(), &srcRect, 0);
    // The source pointer is already advanced by 5, and the final argument repeats that 5 so that
    // runs in image coordinates can be turned into span offsets. Destination x = 5 thus receives
    // source column 10.
    ASSERT_EQ(SourceRegionRunsGrayToGray(&ctx, dst->pixels, 0, nullptr, src->pixels + 5, 0, nullptr,
                                         30, RegionRowAt(src->regionMask, 0), 5),
              1);
    for (int32_t x = 0; x < 40; ++x) {
        EXPECT_EQ(ReadPixelValue(dst.get(), x, 0),
                  (x >= 5 && x < 15) ? static_cast<uint32_t>(x + 5) : 99u)
            << x;
    }
}

}  // namespace
}  // namespace tessera::testing
