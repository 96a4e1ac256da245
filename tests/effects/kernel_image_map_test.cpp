// Image-map displacement over a map view: identity, the offsets of each map depth, edges,
// repetition and the failure and abort paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "effects/kernels/image_map.h"
#include "kernel_fixtures.h"

namespace tessera {
namespace {

using kerneltest::GuardedImage;

struct Map {
    int32_t w, h, n;
    std::vector<uint8_t> bytes;
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 3 channels need 15 bytes and get 16.
    // Stride() repeats this formula and has to stay in step with it, or At() and View() would
    // address the wrong bytes.
    Map(int32_t width, int32_t height, int32_t channels, uint8_t fill)
        : w(width),
          h(height),
          n(channels),
          bytes(static_cast<size_t>(((width * channels + 3) & ~3) * height), fill) {}
    ptrdiff_t Stride() const { return (w * n + 3) & ~3; }
    uint8_t* At(int32_t x, int32_t y) { return bytes.data() + y * Stride() + x * n; }
    // The view points into bytes, so the Map has to outlive any use of it.
    ImageMapView View() const { return ImageMapView{bytes.data(), w, h, Stride(), n}; }
};

int32_t Displace(const GuardedImage& src, GuardedImage& dst, bool stretched, int32_t edge,
                 int32_t hs, int32_t vs, const Map& map, ProgressProc progress = nullptr,
                 AbortProc abort = nullptr) {
    return DisplaceByMapView(src.Row(0), dst.First(), src.stride, dst.stride, src.width, src.height,
                             src.channels, stretched, edge, hs, vs, map.View(), progress, abort);
}

TEST(KernelImageMap, GreyHalfwayMapLeavesTheImage) {
    for (int32_t n : {1, 3, 4}) {
        for (int32_t mapN : {1, 3, 4}) {
            GuardedImage src(17, 11, n), dst(17, 11, n);
            src.Fill(kerneltest::Pattern);
            // The map is smaller than the image and is not stretched, so this also covers its
            // repetition; with 128 everywhere both offsets are 0 at any scale.
            Map map(5, 3, mapN, 128);
            ASSERT_EQ(Displace(src, dst, false, 0, 100, 100, map), 0);
            EXPECT_TRUE(dst.SamePixels(src));
            EXPECT_TRUE(dst.GuardsIntact());
        }
    }
}

TEST(KernelImageMap, FullGreyMovesRightAndUpBy127) {
    GuardedImage src(300, 260, 3), clamp(300, 260, 3), wrap(300, 260, 3);
    src.Fill(kerneltest::Pattern);
    Map map(300, 260, 1, 255);
    ASSERT_EQ(Displace(src, clamp, true, 0, 100, 100, map), 0);
    ASSERT_EQ(Displace(src, wrap, true, 1, 100, 100, map), 0);
    for (int32_t y = 0; y < 260; y += 7)
        for (int32_t x = 0; x < 300; x += 5)
            for (int32_t c = 0; c < 3; ++c) {
                // At 100 percent a value of 255 gives dx = 127 and dy = -127. Pixel (200, 100)
                // asks for (327, -27): edge 0 holds it at (299, 0), edge 1 wraps it to (27, 233).
                // The image is larger than 127 both ways, so pixels that stay inside are tested
                // too.
                EXPECT_EQ(clamp.At(x, y, c),
                          src.At(std::min(x + 127, 299), std::max(y - 127, 0), c));
                EXPECT_EQ(wrap.At(x, y, c), src.At((x + 127) % 300, (y - 127 + 260) % 260, c));
            }
}

TEST(KernelImageMap, MapBytesOfEachDepth) {
    GuardedImage src(40, 40, 1), dst(40, 40, 1);
    src.Fill(kerneltest::Pattern);
    // dx = (v - 128) * 50 / 100, dy = (128 - v) * 50 / 100.
    struct Case {
        int32_t n;
        uint8_t b0, b1, b2;
        int32_t dx, dy;
    };
    // With three channels dx comes from byte 2 and dy from byte 1: (168 - 128) * 50 / 100 = 20 and
    // (128 - 148) * 50 / 100 = -10. With four channels dx comes from byte 0 and dy from byte 1. A
    // single channel drives both, so 108 gives -10 and 10.
    for (const Case& c : {Case{3, 128, 148, 168, 20, -10}, Case{4, 168, 148, 0, 20, -10},
                          Case{1, 108, 0, 0, -10, 10}}) {
        const uint8_t pixel[4] = {c.b0, c.b1, c.b2, 0};
        const ImageMapView map{pixel, 1, 1, 4, c.n};
        ASSERT_EQ(DisplaceByMapView(src.Row(0), dst.First(), src.stride, dst.stride, 40, 40, 1,
                                    false, 0, 50, 50, map, nullptr, nullptr),
                  0);
        // From (15, 15) the three cases read (35, 5), (35, 5) and (5, 25), all inside the 40 x 40
        // image, so the edge rule plays no part.
        EXPECT_EQ(dst.At(15, 15, 0), src.At(15 + c.dx, 15 + c.dy, 0)) << c.n;
    }
}

TEST(KernelImageMap, SmallMapRepeatsFromTheTopLeft) {
    GuardedImage src(20, 6, 1), dst(20, 6, 1);
    src.Fill(kerneltest::Pattern);
    Map map(2, 1, 1, 128);
    // 127 * 10 / 100 = 12.7 is cut towards zero in both directions.
    map.At(1, 0)[0] = 255;  // dx = 12 and dy = -12 at 10 percent
    ASSERT_EQ(Displace(src, dst, false, 1, 10, 10, map), 0);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 20; ++x) {
            const int32_t sx = x % 2 == 1 ? (x + 12) % 20 : x;
            // Adding 18, three times the height, keeps the left side of % from going negative. A
            // shift of 12 is two full turns of the 6 rows, so the row read is y itself, whereas a
            // shift of 13 would land on another row.
            const int32_t sy = x % 2 == 1 ? (y - 12 + 18) % 6 : y;
            EXPECT_EQ(dst.At(x, y, 0), src.At(sx, sy, 0)) << x << "," << y;
        }
}

TEST(KernelImageMap, StoredValuesOutOfRangeStayInside) {
    GuardedImage src(3, 2, 4), dst(3, 2, 4);
    src.Fill(kerneltest::Pattern);
    Map map(1, 1, 1, 0);
    for (int32_t edge : {0, 1, 2, -7}) {
        // Map value 0 at scale 100000 asks for a move of -128 * 100000 / 100 = -128000 pixels in
        // an image of 3 x 2. The checks cover the return value and the guards, not the pixels
        // chosen.
        for (int32_t scale : {-500, 0, 100, 100000}) {
            ASSERT_EQ(Displace(src, dst, false, edge, scale, scale, map), 0);
            EXPECT_TRUE(dst.GuardsIntact());
        }
    }
    // A stretched map smaller than the image is read at its last pixels.
    GuardedImage big(9, 9, 1), out(9, 9, 1);
    Map tiny(2, 2, 1, 128);
    EXPECT_EQ(Displace(big, out, true, 0, 100, 100, tiny), 0);
}

TEST(KernelImageMap, MissingMapFailsAndAbortGivesMinus99) {
    GuardedImage src(4, 5, 3), dst(4, 5, 3);
    ImageMapView none{nullptr, 0, 0, 0, 1};
    EXPECT_EQ(DisplaceByMapView(src.Row(0), dst.First(), src.stride, dst.stride, 4, 5, 3, false, 0,
                                100, 100, none, nullptr, nullptr),
              -1);
    Map map(2, 2, 3, 128);
    auto& rec = kerneltest::ResetRecorder();
    ASSERT_EQ(Displace(src, dst, false, 0, 100, 100, map, kerneltest::RecordProgress,
                       kerneltest::RecordAbort),
              0);
    // Of the five rows, 0, 2 and 4 are reported, as the row number plus one out of the height.
    EXPECT_EQ(rec.progress, (std::vector<std::pair<int32_t, int32_t>>{{1, 5}, {3, 5}, {5, 5}}));
    // The second question answers 1, so the run ends before the last report.
    kerneltest::ResetRecorder(2, 1);
    EXPECT_EQ(Displace(src, dst, false, 0, 100, 100, map, kerneltest::RecordProgress,
                       kerneltest::RecordAbort),
              kKernelAborted);
}

}  // namespace
}  // namespace tessera
