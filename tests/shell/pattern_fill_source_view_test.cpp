// The source view's layout of the pattern fill dialog: 1:1 or fitted, drag bounds, first box.
#include <gtest/gtest.h>

#include "patternfill/pattern_params.h"
#include "shell/dialogs/pattern_fill/source_view_layout.h"

namespace tessera {
namespace {

void ExpectRect(const OutlineBounds& r, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.right, right);
    EXPECT_EQ(r.bottom, bottom);
}

TEST(PatternSourceView, SmallSourceAtActualSizeLargeOneFittedTenInside) {
    const SourceViewLayout small = LayOutSourceView(200, 150, 100, 80);
    ExpectRect(small.image, 50, 35, 150, 115);
    EXPECT_DOUBLE_EQ(small.scaleX, 1.0);
    const SourceViewLayout wide = LayOutSourceView(200, 150, 400, 200);
    ExpectRect(wide.image, 10, 30, 190, 120);
    EXPECT_DOUBLE_EQ(wide.scaleX, 0.45);
    EXPECT_DOUBLE_EQ(wide.scaleY, 0.45);
    const SourceViewLayout tall = LayOutSourceView(200, 150, 200, 400);
    ExpectRect(tall.image, 67, 10, 132, 140);
    // A source as wide as the area less the frame is fitted, not shown 1:1.
    ExpectRect(LayOutSourceView(200, 150, 196, 20).image, 10, 66, 190, 84);
    // Nothing to show: an empty rectangle, no division by zero.
    ExpectRect(LayOutSourceView(200, 150, 0, 10).image, 0, 0, 0, 0);
    ExpectRect(LayOutSourceView(3, 3, 10, 10).image, 0, 0, 0, 0);
}

TEST(PatternSourceView, DragBoundsKeepTheBlendZoneInsideAndTheBoxFollowsTheFractions) {
    ExpectRect(DragBoundsFor({10, 30, 190, 120}, 0), 11, 31, 190, 120);
    ExpectRect(DragBoundsFor({10, 30, 190, 120}, 6), 17, 37, 184, 114);
    PatternParams block{};
    block.patchFractions[0] = 0.25;  // top
    block.patchFractions[1] = 0.1;   // left
    block.patchFractions[2] = 0.75;  // bottom
    block.patchFractions[3] = 0.5;   // right
    ExpectRect(OutlineBoxFromFractions(block, {10, 30, 190, 120}), 28, 53, 100, 98);
}

}  // namespace
}  // namespace tessera
