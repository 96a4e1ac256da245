// Directional smear: exact values of the first rows and columns, the mirror relations of the
// eight directions, progress, abort and short source strides.
#include <gtest/gtest.h>

#include <vector>

#include "effects/effects_api.h"
#include "kernel_fixtures.h"
#include "platform/memory.h"

namespace tessera {
namespace {

using kerneltest::GuardedImage;

// Checks DirectionalSmear, which mixes a source byte with an already smeared neighbour, so that a
// row or column depends on the one before it in the smear direction. Exact values pin directions
// 0, 1 and 2 by hand, and the mirror test then ties the other five to directions 0 to 2 by
// flipping the input and flipping the result back. The remaining tests cover limits, narrow
// images, packed sources, callbacks and a failed allocation. The recorder and the allocation
// failure switch are shared state, so a test sets them just before the call they are meant for.
int32_t Smear(const GuardedImage& src, GuardedImage& dst, int32_t strength, int32_t direction,
              ProgressProc progress = nullptr, AbortProc abort = nullptr) {
    return DirectionalSmear(src.Row(0), src.width, src.height, dst.First(), src.stride, dst.stride,
                            src.channels, strength, direction, progress, abort);
}

GuardedImage MirrorX(const GuardedImage& b) {
    GuardedImage o(b.width, b.height, b.channels);
    // Column 0 takes the last column, width - 1, so mirroring twice gives the image back.
    o.Fill([&](int32_t x, int32_t y, int32_t c) { return b.At(b.width - 1 - x, y, c); });
    return o;
}

GuardedImage MirrorY(const GuardedImage& b) {
    GuardedImage o(b.width, b.height, b.channels);
    o.Fill([&](int32_t x, int32_t y, int32_t c) { return b.At(x, b.height - 1 - y, c); });
    return o;
}

TEST(KernelSmear, FirstRowsAndColumnsTakeTheGivenValues) {
    GuardedImage src(3, 2, 1), dst(3, 2, 1);
    src.Fill([](int32_t, int32_t, int32_t) { return 200; });
    // Strength 0: k1 = 51, k2 = 204. Down: the first row mixes with half of itself.
    ASSERT_EQ(Smear(src, dst, 0, 0), 0);
    // The sum is 30854, which divided by 255 gives 120; that is the 120 the next row mixes with.
    // Adding 254 before the division rounds up.
    EXPECT_EQ(dst.At(0, 0, 0), (200 * 51 + 100 * 204 + 254) / 255);
    EXPECT_EQ(dst.At(0, 1, 0), (200 * 51 + 120 * 204 + 254) / 255);
    // Right: the left byte mixes with half its own weight, later bytes with their left one.
    ASSERT_EQ(Smear(src, dst, 0, 2), 0);
    // Here the product is halved rather than the byte: 200 * 204 / 2 equals 100 * 204, so the
    // result is again 120.
    EXPECT_EQ(dst.At(0, 0, 0), (200 * 51 + 200 * 204 / 2 + 254) / 255);
    EXPECT_EQ(dst.At(1, 0, 0), (200 * 51 + 120 * 204 + 254) / 255);
    // Strength 50: k1 = 1, k2 = 254, an almost pure copy of the predecessor.
    ASSERT_EQ(Smear(src, dst, 50, 0), 0);
    // 25854 / 255 = 101, against 120 at strength 0.
    EXPECT_EQ(dst.At(2, 0, 0), (200 * 1 + 100 * 254 + 254) / 255);
    // Down and right: the edge column takes the previous row's byte at the same place.
    ASSERT_EQ(Smear(src, dst, 10, 1), 0);
    // Strength moves weight from source to predecessor while the sum stays 255: 51 - 10 = 41 and
    // 204 + 10 = 214. The result is 117.
    const uint32_t first = (200 * 41 + 100 * 214 + 254) / 255;
    EXPECT_EQ(dst.At(0, 0, 0), first);
    EXPECT_EQ(dst.At(0, 1, 0), (200 * 41 + first * 214 + 254) / 255);
    // The predecessor of this byte is the one up and to the left, also 117, hence the same value
    // as in the edge column.
    EXPECT_EQ(dst.At(1, 1, 0), (200 * 41 + first * 214 + 254) / 255);
}

TEST(KernelSmear, DirectionsOutOfRangeCountAsDown) {
    GuardedImage src(7, 6, 3), down(7, 6, 3), other(7, 6, 3);
    src.Fill(kerneltest::Pattern);
    ASSERT_EQ(Smear(src, down, 20, 0), 0);
    for (int32_t d : {8, 9, -1, 1000}) {
        ASSERT_EQ(Smear(src, other, 20, d), 0);
        EXPECT_TRUE(other.SamePixels(down)) << d;
    }
    // Strength above 50 counts as 50 and below 0 as 0.
    ASSERT_EQ(Smear(src, down, 50, 3), 0);
    ASSERT_EQ(Smear(src, other, 90, 3), 0);
    EXPECT_TRUE(other.SamePixels(down));
    ASSERT_EQ(Smear(src, down, 0, 3), 0);
    ASSERT_EQ(Smear(src, other, -300, 3), 0);
    EXPECT_TRUE(other.SamePixels(down));
}

TEST(KernelSmear, DirectionsAreMirrorsOfOneAnother) {
    struct Relation {
        int32_t direction, base;
        bool mirrorX, mirrorY;
    };
    // Directions 0, 1 and 2 have exact values in the first test, so these five rows complete the
    // set of eight. Direction 5 needs both flips, as it runs opposite to 1.
    const Relation relations[] = {{6, 2, true, false},
                                  {4, 0, false, true},
                                  {3, 1, false, true},
                                  {7, 1, true, false},
                                  {5, 1, true, true}};
    for (int32_t n : {1, 3, 4}) {
        GuardedImage src(9, 8, n);
        src.Fill(kerneltest::Pattern);
        for (const Relation& rel : relations) {
            // A copy is flipped, since the unflipped source is needed for the direct run and for
            // the next relation.
            GuardedImage flipped = src;
            if (rel.mirrorX) flipped = MirrorX(flipped);
            if (rel.mirrorY) flipped = MirrorY(flipped);
            GuardedImage a(9, 8, n), b(9, 8, n);
            ASSERT_EQ(Smear(src, a, 17, rel.direction), 0);
            ASSERT_EQ(Smear(flipped, b, 17, rel.base), 0);
            // The result is flipped back with the same axes as the input, which puts its pixels in
            // the places of the direct run.
            if (rel.mirrorX) b = MirrorX(b);
            if (rel.mirrorY) b = MirrorY(b);
            EXPECT_TRUE(a.SamePixels(b)) << n << " " << rel.direction;
            // Checked on the direct result, because flipping replaces b with a new image whose
            // guards the kernel never had next to it.
            EXPECT_TRUE(a.GuardsIntact());
        }
    }
}

TEST(KernelSmear, OneRowAndOneColumnImages) {
    // With one row or one column, some directions have no earlier row or column to take from, and
    // the edge rules have to cover the whole image.
    for (int32_t d = 0; d < 8; ++d) {
        GuardedImage row(6, 1, 3), rowOut(6, 1, 3), col(1, 6, 3), colOut(1, 6, 3);
        row.Fill(kerneltest::Pattern);
        col.Fill(kerneltest::Pattern);
        EXPECT_EQ(Smear(row, rowOut, 25, d), 0);
        EXPECT_EQ(Smear(col, colOut, 25, d), 0);
        EXPECT_TRUE(rowOut.GuardsIntact());
        EXPECT_TRUE(colOut.GuardsIntact());
    }
}

TEST(KernelSmear, SourceRowsShorterThanTheDestinationStride) {
    // The source is packed, with nothing after its last row; the destination stride is wider.
    const int32_t w = 5, h = 4;
    std::vector<uint8_t> packed(static_cast<size_t>(w * h * 3));
    for (size_t i = 0; i < packed.size(); ++i) packed[i] = static_cast<uint8_t>(i * 7);
    // The fourth argument widens the destination rows with padding beyond their 15 bytes of
    // pixels.
    GuardedImage dst(w, h, 3, 40);
    for (int32_t d = 0; d < 8; ++d) {
        // The source holds exactly 4 * 15 = 60 bytes. Stepping or copying by the destination
        // stride would run past its end, so the source stride has to be used for reading.
        ASSERT_EQ(DirectionalSmear(packed.data(), w, h, dst.First(), w * 3, dst.stride, 3, 30, d,
                                   nullptr, nullptr),
                  0);
        EXPECT_TRUE(dst.GuardsIntact());
    }
}

TEST(KernelSmear, ProgressOnEvenRowsAndAbortByte) {
    GuardedImage src(4, 5, 1), dst(4, 5, 1);
    src.Fill(kerneltest::Pattern);
    auto& rec = kerneltest::ResetRecorder();
    ASSERT_EQ(Smear(src, dst, 5, 0, kerneltest::RecordProgress, kerneltest::RecordAbort), 0);
    // Rows 0, 2 and 4 are reported as worked, then a full 100 of 100, then a closing report of -3
    // that also comes after an abort or a failure.
    EXPECT_EQ(rec.progress, (std::vector<std::pair<int32_t, int32_t>>{
                                {0, 5}, {2, 5}, {4, 5}, {100, 100}, {-3, 100}}));
    EXPECT_EQ(rec.abortCalls, 3);

    GuardedImage out(4, 5, 1);
    out.Fill(0);  // the rows after the abort stay black
    // The second abort call, the one for row 2, answers 0x1FE; the low byte 0xFE comes back.
    auto& stop = kerneltest::ResetRecorder(2, 0x1FE);
    EXPECT_EQ(Smear(src, out, 5, 0, kerneltest::RecordProgress, kerneltest::RecordAbort), 0xFE);
    EXPECT_EQ(stop.progress.back(), (std::pair<int32_t, int32_t>{-3, 100}));
    for (int32_t y = 0; y < 5; ++y) {
        for (int32_t x = 0; x < 4; ++x) {
            // Row 2 is complete although the abort falls on it, so the question is asked after the
            // row is written.
            EXPECT_EQ(out.At(x, y, 0), y <= 2 ? dst.At(x, y, 0) : 0) << x << "," << y;
        }
    }
}

TEST(KernelSmear, MemoryFailureGivesOne) {
    GuardedImage src(4, 5, 4), dst(4, 5, 4);
    // Taken once the images exist, so their own memory does not count as a leak.
    const int64_t live = memtest::LiveBlocks();
    auto& rec = kerneltest::ResetRecorder();
    memtest::FailAllocationAfter(1);
    EXPECT_EQ(Smear(src, dst, 5, 2, kerneltest::RecordProgress, nullptr), 1);
    // Switched off before the checks, which build vectors of their own.
    memtest::FailAllocationAfter(0);
    // The closing report comes even when no row was worked.
    EXPECT_EQ(rec.progress, (std::vector<std::pair<int32_t, int32_t>>{{-3, 100}}));
    EXPECT_EQ(memtest::LiveBlocks(), live);
}

}  // namespace
}  // namespace tessera
