// The effect instance: creation by type family, colours, failures without leaks, and the row
// runs of the convolution kinds under the shell's edge contract, compared with the
// neighbourhood filter of the same kind on replicated margins.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "effects/effect_instance.h"
#include "effects/effects_api.h"
#include "instance_support.h"
#include "platform/memory.h"
#include "support/test_random.h"

namespace tessera {
namespace {

using testing::GuardedImage;
using testing::Padded;

// All eight colour bytes differ, so a swapped byte or a mix-up of foreground and background is
// visible in the instance.
const uint8_t kForeground[4] = {1, 2, 3, 4};
const uint8_t kBackground[4] = {5, 6, 7, 8};

// The instance is always made for a 16 by 16 image, although the row tests run it on images of
// other sizes. Row effects therefore have to take their extent from the run call and the edge
// flags, not from the size given at creation.
EffectInstance* Make(int32_t type, int32_t channels, int32_t p1, int32_t p2, int32_t p3,
                     int32_t p4 = 0, double option = 0.0, int16_t direction = 0) {
    return CreateEffectInstance(type, kForeground, kBackground, channels, 16, 16, p1, p2, p3, p4, 0,
                                option, direction, nullptr);
}

// Runs a row-by-row instance over a target rectangle of an image the way the shell does: one
// result row per call, the source holding a margin on every side that is not an image edge.
GuardedImage RunRows(const GuardedImage& img, EffectInstance* e, int32_t left, int32_t top,
                     int32_t right, int32_t bottom) {
    GuardedImage out(right - left, bottom - top, img.channels, 3);
    out.Fill(0);
    for (int32_t y = top; y < bottom; ++y) {
        // The flags say which sides are image edges: 1 left, 2 right, 4 top, 8 bottom. They are
        // worked out for each row, so only row 0 carries the top bit and only the last row the
        // bottom bit; a one-row image carries both.
        uint8_t flags = 0;
        if (left == 0) flags |= 1;
        if (right == img.width) flags |= 2;
        if (y == 0) flags |= 4;
        if (y == img.height - 1) flags |= 8;
        // The source pointer starts at the margin where there is one. For a target at column 3,
        // row 2 it points to column 2, row 1; at the image's top left corner it points to the
        // pixel itself. Moving the pointer without the matching flag would shift the result by one
        // pixel.
        const int32_t sy = (flags & 4) ? y : y - 1;
        const int32_t sx = (flags & 1) ? left : left - 1;
        const uint8_t* src = img.Row(sy) + sx * img.channels;
        EXPECT_EQ(RunEffectInstance(src, out.Row(y - top), img.stride, out.stride, 0, 0,
                                    right - left, 1, flags, e, nullptr, nullptr),
                  0);
    }
    EXPECT_TRUE(out.GuardsIntact());
    return out;
}

GuardedImage RunNeighbourhood(const GuardedImage& img, int32_t kind, int32_t a, int32_t option,
                              int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const GuardedImage padded = Padded(img, 1);
    GuardedImage out(right - left, bottom - top, img.channels, 3);
    for (int32_t y = top; y < bottom; ++y) {
        // No correction for the margin is needed. The padding moves the picture by one each way,
        // so row y, column left of the padded image is the pixel up and to the left of the target,
        // just where the 3 by 3 window starts.
        EXPECT_EQ(NeighbourhoodFilter({padded.Row(y) + left * img.channels, padded.stride,
                                       out.Row(y - top), out.stride, right - left, 1, img.channels},
                                      {kind, 0, a, 0, option}),
                  0);
    }
    return out;
}

TEST(EffectInstance, WholeImageTest) {
    for (int32_t type : {4, 6, 22, 23, 24, 25, 26}) {
        EXPECT_TRUE(IsWholeImageEffect(type, 0));
        EXPECT_TRUE(IsWholeImageEffect(type, 1));
    }
    // These two depend on the radius: row by row at 1, the whole image at 2. The first group needs
    // the whole image at both radii tried, the last stays row by row even at 5.
    for (int32_t type : {2, 7}) {
        EXPECT_FALSE(IsWholeImageEffect(type, 1));
        EXPECT_TRUE(IsWholeImageEffect(type, 2));
    }
    for (int32_t type : {1, 3, 5, 8, 9, 10, 11, 12, 13, 14, 15, 16, 20, 21, 27, 100, 114}) {
        EXPECT_FALSE(IsWholeImageEffect(type, 5)) << type;
    }
}

TEST(EffectInstance, TypesWithoutEngineGiveNullAndLeaveNothing) {
    const int64_t live = memtest::LiveBlocks();
    // Includes numbers beyond both ends, -3 and 118. Types 11, 15 and 27 also appear in the test
    // above, so an answer of false there does not mean that an instance can be created.
    std::vector<int32_t> types = {0, 11, 15, 17, 19, 40, 99, 118, -3};
    for (int32_t t = 27; t <= 39; ++t) types.push_back(t);
    for (int32_t type : types) EXPECT_EQ(Make(type, 3, 1, 0, 50), nullptr) << type;
    EXPECT_EQ(memtest::LiveBlocks(), live);
}

TEST(EffectInstance, ChannelCountsOutsideOneThreeFourAreRefused) {
    EXPECT_EQ(Make(2, 2, 1, 0, 50), nullptr);
    EXPECT_EQ(Make(22, 0, 3, 0, 50), nullptr);
    EXPECT_EQ(Make(22, 5, 3, 0, 50), nullptr);
}

TEST(EffectInstance, ThreeChannelsSwapColourBytes) {
    for (int32_t channels : {1, 3, 4}) {
        EffectInstance* e = Make(22, channels, 3, 0, 50);
        ASSERT_NE(e, nullptr);
        // Only bytes 0 and 2 change places: 1, 2, 3, 4 becomes 3, 2, 1, 4. One and four channels
        // keep the given order, and the fourth byte stays put in all cases.
        if (channels == 3) {
            EXPECT_EQ(e->foregroundColor[0], 3);
            EXPECT_EQ(e->foregroundColor[2], 1);
            EXPECT_EQ(e->backgroundColor[0], 7);
            EXPECT_EQ(e->backgroundColor[2], 5);
        } else {
            EXPECT_EQ(e->foregroundColor[0], 1);
            EXPECT_EQ(e->backgroundColor[2], 7);
        }
        EXPECT_EQ(e->foregroundColor[3], 4);
        EXPECT_EQ(e->halfWidth, 8);
        DestroyEffectInstance(e);
    }
}

// The tables belong to the row path. Radius 2 makes type 2 a whole-image effect, which has no use
// for them, so that instance is a single block.
TEST(EffectInstance, TypeTwoPreparesTablesOnlyAtRadiusOne) {
    EffectInstance* rows = Make(2, 3, 1, 0, 50);
    EffectInstance* whole = Make(2, 3, 2, 0, 50);
    ASSERT_NE(rows, nullptr);
    ASSERT_NE(whole, nullptr);
    EXPECT_NE(rows->productTables, nullptr);
    EXPECT_EQ(whole->productTables, nullptr);
    // Counted while both instances live; destroying the one without tables must give back exactly
    // one block.
    const int64_t live = memtest::LiveBlocks();
    DestroyEffectInstance(whole);
    EXPECT_EQ(memtest::LiveBlocks(), live - 1);  // only the record
    DestroyEffectInstance(rows);
    DestroyEffectInstance(nullptr);
}

TEST(EffectInstance, AllocationFailuresFreeWhatWasMade) {
    const int64_t live = memtest::LiveBlocks();
    // Creating type 8 takes four allocations. Failing each in turn covers every point where a
    // partly built instance has to be taken apart again. If creation gains another allocation,
    // this bound and the 5 below must grow with it.
    for (int64_t n = 1; n <= 4; ++n) {
        memtest::FailAllocationAfter(n);
        EXPECT_EQ(Make(8, 3, 1, 0, 50), nullptr) << n;
        memtest::FailAllocationAfter(0);
        EXPECT_EQ(memtest::LiveBlocks(), live) << n;
    }
    // The fifth allocation is never reached, so creation succeeds. The counter is still cleared
    // afterwards, or it would strike the next allocation made elsewhere.
    memtest::FailAllocationAfter(5);
    EffectInstance* e = Make(8, 3, 1, 0, 50);
    memtest::FailAllocationAfter(0);
    EXPECT_NE(e, nullptr);
    DestroyEffectInstance(e);
    EXPECT_EQ(memtest::LiveBlocks(), live);
}

TEST(EffectInstance, NullInstanceRunFails) {
    uint8_t px[3] = {};
    EXPECT_EQ(RunEffectInstance(px, px, 3, 3, 0, 0, 1, 1, 15, nullptr, nullptr, nullptr), -1);
}

// Kinds whose row kernel gives the neighbourhood filter's result.
TEST(EffectInstance, RowKernelsMatchTheNeighbourhoodFilterOnRandomTargets) {
    // A fixed seed, so a failing case comes back with the same numbers on the next run.
    testing::TestRandom rng(1234);
    const int32_t kinds[] = {2, 5, 7, 8, 9, 10, 12, 13, 16};
    for (int iteration = 0; iteration < 120; ++iteration) {
        const int32_t kind = kinds[iteration % 9];
        const int32_t channels = std::array<int32_t, 3>{1, 3, 4}[rng() % 3];
        const int32_t w = static_cast<int32_t>(rng() % 12) + 1;
        const int32_t h = static_cast<int32_t>(rng() % 9) + 1;
        GuardedImage img(w, h, channels);
        if (rng() % 2)
            img.FillRandom(static_cast<uint32_t>(rng()));
        else
            img.FillPicture(static_cast<uint32_t>(rng()));
        const int32_t left = static_cast<int32_t>(rng() % static_cast<uint32_t>(w));
        // The right side is exclusive and at least left + 1, so no target is empty. With w = 5 and
        // left = 3 the draw is 0 or 1 and right is 4 or 5, which lets targets touch the image edge
        // often.
        const int32_t right =
            left + 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(w - left));
        const int32_t top = static_cast<int32_t>(rng() % static_cast<uint32_t>(h));
        const int32_t bottom =
            top + 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(h - top));
        // Amounts from -100 to 200, so negative strengths and results that need clamping are
        // covered too.
        const int32_t amount = static_cast<int32_t>(rng() % 301) - 100;
        // Kind 13 is compared at option 0 only; the others draw 0 or 1.
        const int32_t option = kind == 13 ? 0 : static_cast<int32_t>(rng() % 2);
        EffectInstance* e = Make(kind, channels, 1, 0, amount, 0, option);
        ASSERT_NE(e, nullptr) << kind;
        const GuardedImage got = RunRows(img, e, left, top, right, bottom);
        const GuardedImage want =
            RunNeighbourhood(img, kind, amount, option, left, top, right, bottom);
        EXPECT_TRUE(got.SamePixels(want))
            << "kind " << kind << " " << w << "x" << h << "x" << channels << " rect " << left << ","
            << top << "," << right << "," << bottom << " amount " << amount;
        DestroyEffectInstance(e);
    }
}

// Every row type on any target equals the whole image's result on that target: the margins
// the shell delivers are the image's own pixels, and the edge flags stand in for the image's
// missing ones.
TEST(EffectInstance, TargetsAnywhereMatchTheWholeImage) {
    testing::TestRandom rng(88);
    // Adds 1, 3, 14, 18, 20 and 21 to the kinds above. These are checked only against themselves,
    // so this test shows that position does not matter, not that the values are right. Ninety
    // rounds give each type six cases.
    const int32_t types[] = {1, 2, 3, 5, 7, 8, 9, 10, 12, 13, 14, 16, 18, 20, 21};
    for (int iteration = 0; iteration < 90; ++iteration) {
        const int32_t type = types[iteration % 15];
        const int32_t channels = std::array<int32_t, 3>{1, 3, 4}[rng() % 3];
        const int32_t w = static_cast<int32_t>(rng() % 10) + 1;
        const int32_t h = static_cast<int32_t>(rng() % 8) + 1;
        GuardedImage img(w, h, channels);
        img.FillPicture(static_cast<uint32_t>(rng()));
        const int32_t left = static_cast<int32_t>(rng() % static_cast<uint32_t>(w));
        const int32_t right =
            left + 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(w - left));
        const int32_t top = static_cast<int32_t>(rng() % static_cast<uint32_t>(h));
        const int32_t bottom =
            top + 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(h - top));
        const int32_t mode = static_cast<int32_t>(rng() % 4);
        EffectInstance* e =
            Make(type, channels, 1, mode, static_cast<int32_t>(rng() % 120) + 1, 100,
                 static_cast<double>(rng() % 2), static_cast<int16_t>(rng() % 8));
        ASSERT_NE(e, nullptr) << type;
        const GuardedImage whole = RunRows(img, e, 0, 0, w, h);
        const GuardedImage part = RunRows(img, e, left, top, right, bottom);
        for (int32_t y = top; y < bottom; ++y) {
            // Row y of the whole result, starting at column left, is set against row y - top of
            // the partial one. Only the target's own bytes are compared, not the padding.
            EXPECT_EQ(std::memcmp(part.Row(y - top), whole.Row(y) + left * channels,
                                  static_cast<size_t>((right - left) * channels)),
                      0)
                << "type " << type << " " << w << "x" << h << "x" << channels;
        }
        DestroyEffectInstance(e);
    }
}

TEST(EffectInstance, SingleRowAndColumnUseThemselvesAsNeighbours) {
    // One pixel with all four flags: the window is nine copies of it, so the median kernel,
    // the unsharp kernel and the Laplacian leave it as it is.
    for (int32_t type : {2, 5, 7, 8}) {
        EffectInstance* e = Make(type, 3, 1, 0, 100);
        const uint8_t src[3] = {10, 200, 77};
        uint8_t dst[3] = {};
        // 15 sets all four edge bits. The source is just three bytes long, so the kernel must
        // build its whole window from them and read nothing around them.
        EXPECT_EQ(RunEffectInstance(src, dst, 3, 3, 0, 0, 1, 1, 15, e, nullptr, nullptr), 0);
        EXPECT_EQ(dst[0], 10);
        EXPECT_EQ(dst[1], 200);
        EXPECT_EQ(dst[2], 77);
        DestroyEffectInstance(e);
    }
}

TEST(EffectInstance, AmountZeroLeavesTheRowUnchanged) {
    GuardedImage img(9, 5, 3);
    img.FillRandom(6);
    // Noise as input leaves no flat area in which a leftover of the filter could hide.
    for (int32_t type : {1, 2, 5, 7, 8, 9, 12}) {
        EffectInstance* e = Make(type, 3, 1, 0, 0);
        const GuardedImage got = RunRows(img, e, 0, 0, 9, 5);
        EXPECT_TRUE(got.SamePixels(img)) << type;
        DestroyEffectInstance(e);
    }
}

TEST(EffectInstance, SeveralRowsInOneCallGoToTheirOwnRows) {
    GuardedImage img(7, 6, 1);
    img.FillRandom(44);
    EffectInstance* e = Make(8, 1, 1, 0, 100);
    GuardedImage whole(7, 6, 1);
    // Here the flags describe the block as a whole: the inner rows find their neighbours in the
    // source, and only the outer ones use the edge rule. The result must equal that of six calls
    // with flags set row by row.
    ASSERT_EQ(RunEffectInstance(img.Row(0), whole.Row(0), img.stride, whole.stride, 0, 0, 7, 6, 15,
                                e, nullptr, nullptr),
              0);
    EXPECT_TRUE(whole.SamePixels(RunRows(img, e, 0, 0, 7, 6)));
    DestroyEffectInstance(e);
}

}  // namespace
}  // namespace tessera
