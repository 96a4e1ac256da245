/*
 * Checks the lifetime and field rules of fill descriptors, and the freeing of brushes and paint
 * masks. Descriptors are created, rewritten in place and have single stops exchanged, with the
 * fields read back after each step. The tests pin down which arguments a fill kind takes, which
 * are limited or ignored, and what a refused call leaves behind.
 */
#include <gtest/gtest.h>

#include <vector>

#include "imaging/brush.h"
#include "imaging/fill_descriptor.h"
#include "imaging/paint_mask.h"
#include "imaging/raster_image.h"
#include "imaging_test_util.h"

namespace tessera {
namespace {

using FillRecordsTest = testing::LeakCheck;

// Stop i is grey i, so a stop's value tells its index. The cast wraps at 256, which makes the last
// of 257 stops 0 again.
std::vector<ColorValue> Stops(int32_t n) {
    std::vector<ColorValue> stops;
    for (int32_t i = 0; i < n; ++i) stops.push_back(MakeGrayColor(static_cast<uint8_t>(i)));
    return stops;
}

// Passes a value for nearly every field whatever the kind, so that a test can see which ones the
// kind takes. The vertical centre 170 is deliberately above the limit of 100. The stops vector
// dies on return, so the descriptor must hold its own copies.
FillDescriptor* Make(int32_t kind, RasterImage* pattern = nullptr) {
    const auto stops = Stops(3);
    return CreateFillDescriptor(kind, 16, 3, stops.data(), nullptr, nullptr, nullptr, 30, 60, 170,
                                10, pattern, nullptr, 1);
}

TEST_F(FillRecordsTest, CreationTakesTheFieldsOfItsKind) {
    RasterImage* tile = CreateRasterImage(kModeGray, 2, 2, 0, 0);
    // Expected fields for each kind. A zero means that the value passed by Make must be ignored: a
    // linear fill takes angle 30 and margin 10 but no centre, an angular one takes angle and
    // centre but no margin.
    const struct {
        int32_t kind;
        int32_t angle, centerX, centerY, margin;
        bool pattern;
    } cases[] = {
        {kFillNone, 0, 0, 0, 0, false},
        {kFillSolid, 0, 0, 0, 0, false},
        {kFillLinear, 30, 0, 0, 10, false},
        {kFillRadial, 0, 60, 100, 10, false},
        {kFillRectangular, 0, 60, 100, 10, false},
        {kFillAngular, 30, 60, 100, 0, false},
        {kFillPattern, 0, 0, 0, 0, true},
        {kFillGenerated, 0, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        FillDescriptor* d = Make(c.kind, tile);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->fillKind, c.kind);
        EXPECT_EQ(d->angle, c.angle) << c.kind;
        EXPECT_EQ(d->centerX, c.centerX) << c.kind;
        EXPECT_EQ(d->centerY, c.centerY) << c.kind;  // limited to 100
        EXPECT_EQ(d->margin, c.margin) << c.kind;
        // The tile is offered to every kind, but only the pattern kind may keep the pointer.
        EXPECT_EQ(d->pattern, c.pattern ? tile : nullptr);
        EXPECT_EQ(d->levels, 16);
        EXPECT_EQ(d->fillRule, 1);
        EXPECT_EQ(d->midpoint, 50);
        EXPECT_EQ(d->generatorData, 0);
        EXPECT_EQ(d->stopCount, 3);
        for (int32_t i = 0; i < 3; ++i) {
            // Without given positions the stops are numbered 0, 1, 2.
            EXPECT_EQ(d->positions[i], i);
            EXPECT_EQ(d->stops[i].components[0], i);
        }
        EXPECT_EQ(d->colorA.kind, kColorKindBgr);
        EXPECT_EQ(d->colorB.components[0], 0);
        FreeFillDescriptor(d);
    }
    // The tile outlives all descriptors that were given it and is destroyed once, because freeing
    // a descriptor does not free its pattern.
    DestroyRasterImage(tile);
    EXPECT_EQ(FreeFillDescriptor(nullptr), 1);
}

TEST_F(FillRecordsTest, StopCountsAndRanges) {
    const auto stops = Stops(257);
    // 257 stops are one too many, as the 256 accepted further down show. A negative count and a
    // positive count without stop data are refused as well.
    EXPECT_EQ(CreateFillDescriptor(2, 1, 257, stops.data(), nullptr, nullptr, nullptr, 0, 0, 0, 0,
                                   nullptr, nullptr, 0),
              nullptr);
    EXPECT_EQ(CreateFillDescriptor(2, 1, -1, stops.data(), nullptr, nullptr, nullptr, 0, 0, 0, 0,
                                   nullptr, nullptr, 0),
              nullptr);
    EXPECT_EQ(CreateFillDescriptor(2, 1, 2, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0, nullptr,
                                   nullptr, 0),
              nullptr);
    const int32_t positions[] = {0, 40, 100};
    const ColorValue red = MakeBgrColor(0, 0, 255);
    FillDescriptor* d = CreateFillDescriptor(kFillRadial, 0, 256, stops.data(), nullptr, &red,
                                             nullptr, 0, -20, 50, 0, nullptr, nullptr, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->levels, 1);   // at least one level
    EXPECT_EQ(d->centerX, 0);  // a negative centre is limited to 0
    EXPECT_EQ(d->colorA.components[2], 255);
    EXPECT_EQ(d->positions[255], 255);
    // A refused re-set keeps the descriptor.
    EXPECT_EQ(SetFillDescriptor(d, kFillSolid, 4, 257, stops.data(), nullptr, nullptr, nullptr, 0,
                                0, 0, 0, nullptr, nullptr, 0),
              0);
    EXPECT_EQ(d->fillKind, kFillRadial);
    EXPECT_EQ(d->stopCount, 256);
    EXPECT_EQ(SetFillDescriptor(nullptr, kFillSolid, 4, 1, stops.data(), nullptr, nullptr, nullptr,
                                0, 0, 0, 0, nullptr, nullptr, 0),
              0);
    // A re-set writes the new kind's fields and keeps the others.
    d->midpoint = 70;
    d->generatorData = 5;
    // Starting at the eleventh stop makes the first copied stop grey 10. The centre arguments 80,
    // 80 must be ignored, as a linear fill has no centre.
    ASSERT_EQ(SetFillDescriptor(d, kFillLinear, 9, 3, stops.data() + 10, positions, nullptr,
                                nullptr, 45, 80, 80, 20, nullptr, nullptr, 1),
              1);
    EXPECT_EQ(d->fillKind, kFillLinear);
    EXPECT_EQ(d->angle, 45);
    EXPECT_EQ(d->margin, 20);
    EXPECT_EQ(d->centerY, 50);  // not a linear field: kept
    EXPECT_EQ(d->midpoint, 70);
    EXPECT_EQ(d->generatorData, 5);
    EXPECT_EQ(d->colorA.components[2], 255);  // not given: kept
    EXPECT_EQ(d->levels, 9);
    EXPECT_EQ(d->stopCount, 3);
    EXPECT_EQ(d->positions[1], 40);
    EXPECT_EQ(d->stops[0].components[0], 10);
    FreeFillDescriptor(d);
}

TEST_F(FillRecordsTest, StopsAreReplacedAndRead) {
    FillDescriptor* d = Make(kFillSolid);
    const ColorValue blue = MakeBgrColor(255, 0, 0);
    ColorValue old = MakeBgrColor(1, 1, 1);
    // Index 3 is one past the last stop. The call is refused, but the output is still overwritten
    // with a colour of kind none, so the caller must not expect its old value to survive.
    EXPECT_EQ(ReplaceFillStop(&old, d, &blue, 3), 0);
    EXPECT_EQ(old.kind, kColorKindNone);
    EXPECT_EQ(d->stops[2].kind, kColorKindGray);
    EXPECT_EQ(ReplaceFillStop(&old, d, &blue, 2), 1);
    EXPECT_EQ(old.kind, kColorKindGray);
    EXPECT_EQ(old.components[0], 2);
    // The previous colour may be left unrequested by passing null. Stop 0 turns blue here, which
    // the read below finds as 255 in the first component.
    EXPECT_EQ(ReplaceFillStop(nullptr, d, &blue, 0), 1);
    EXPECT_EQ(ReplaceFillStop(&old, nullptr, &blue, 0), 0);
    EXPECT_EQ(ReplaceFillStop(&old, d, nullptr, 0), 0);
    ColorValue out = MakeGrayColor(9);
    EXPECT_EQ(GetFillStop(&out, d, 0), 1);
    EXPECT_EQ(out.components[0], 255);
    out = MakeGrayColor(9);
    // Unlike ReplaceFillStop, a failed read leaves the output alone, so the marker 9 is still
    // there.
    EXPECT_EQ(GetFillStop(&out, d, 3), 0);
    EXPECT_EQ(GetFillStop(&out, d, -1), 0);
    EXPECT_EQ(out.components[0], 9);
    EXPECT_EQ(GetFillStop(nullptr, d, 0), 0);
    FreeFillDescriptor(d);
}

TEST_F(FillRecordsTest, BrushesAndPaintMasks) {
    EXPECT_EQ(FreeBrush(nullptr), 0);
    BrushDefinition* brush = AllocBrush();
    ASSERT_NE(brush, nullptr);
    // The dab belongs to the brush. It is not freed here, because FreeBrush has to release it too.
    brush->dab = CreateBytePlane(4, 4);
    EXPECT_EQ(FreeBrush(brush), 1);

    EXPECT_EQ(FreePaintMask(nullptr), 0);
    // The record comes from MemAlloc without a creation function, so its image field must be set
    // before FreePaintMask reads it. The image and the region mask attached to it go with the
    // record.
    auto* mask = static_cast<PaintMaskRecord*>(MemAlloc(sizeof(PaintMaskRecord)));
    mask->image = CreateRasterImage(kModeBit, 4, 4, 0, 0);
    mask->image->regionMask = CreateRegionMask(4, 4);
    EXPECT_EQ(FreePaintMask(mask), 1);
    auto* empty = static_cast<PaintMaskRecord*>(MemAlloc(sizeof(PaintMaskRecord)));
    // A record without an image makes the result 0. The test does not free the record afterwards.
    empty->image = nullptr;
    EXPECT_EQ(FreePaintMask(empty), 0);
}

TEST_F(FillRecordsTest, AllocationFailuresLeaveNothing) {
    testing::SweepAllocationFailures([] {
        FillDescriptor* d = Make(kFillSolid);
        // False tells the sweep that this round failed. Null is the only accepted outcome of a
        // failed allocation, and a descriptor that was created is freed so that no round leaves
        // memory behind.
        if (d == nullptr) return false;
        FreeFillDescriptor(d);
        return true;
    });
}

}  // namespace
}  // namespace tessera
