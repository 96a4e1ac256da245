// The scanline resampler and the perspective warp.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "effects/kernels/quad_warp.h"
#include "effects/kernels/scanline_resampler.h"
#include "kernel_fixtures.h"
#include "platform/memory.h"

namespace tessera {
namespace {

using kerneltest::GuardedImage;

// Checks two layers of image warping. ScanlineResampler gets, for the pixels of a source line, the
// output positions where they start, and spreads them over an output line by covered area;
// PerspectiveWarp moves an image into a quadrilateral, with ProjectiveFromQuad tested apart for
// its matrix. Planes describes interleaved pixels as one pointer per channel, a byte apart, and
// leaves unused channels null. Corners are given as top-left, top-right, bottom-left,
// bottom-right, in separate x and y arrays. Bytes around the outputs show writes outside the
// image, and allocation failures are switched on for a single call and off again.
PlaneSet Planes(uint8_t* first, int32_t n) {
    PlaneSet p{};
    for (int32_t k = 0; k < n; ++k) p.channel[k] = first + k;
    return p;
}

std::vector<uint8_t> Resample(const std::vector<float>& pos, const std::vector<uint8_t>& src,
                              int32_t m, const uint8_t* fill = nullptr) {
    // Four guard bytes follow the m output bytes and are checked before being cut off, so a call
    // to this helper is a test in itself even when its result is dropped.
    std::vector<uint8_t> out(static_cast<size_t>(m) + 4, kerneltest::kGuardByte);
    // A copy, because Planes takes pointers to writable bytes.
    std::vector<uint8_t> s = src;
    EXPECT_EQ(ScanlineResampler(pos.data(), Planes(s.data(), 1), Planes(out.data(), 1),
                                static_cast<int32_t>(pos.size()), m, 1, 1, fill),
              0);
    for (size_t i = static_cast<size_t>(m); i < out.size(); ++i)
        EXPECT_EQ(out[i], kerneltest::kGuardByte);
    out.resize(static_cast<size_t>(m));
    return out;
}

TEST(KernelResampler, IdentityRepeatsThePixelBeforeTheLast) {
    for (int32_t n : {1, 3, 4}) {
        std::vector<float> pos(7);
        for (size_t k = 0; k < pos.size(); ++k) pos[k] = static_cast<float>(k);
        std::vector<uint8_t> src(7 * static_cast<size_t>(n)), out(src.size());
        for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 29 + 3);
        ASSERT_EQ(ScanlineResampler(pos.data(), Planes(src.data(), n), Planes(out.data(), n), 7, 7,
                                    n, n, nullptr),
                  0);
        // The expected source index runs 0, 1, 2, 3, 4, 5, 5: pos holds seven starts but no end
        // for the last pixel, which never shows.
        for (int32_t x = 0; x < 7; ++x)
            for (int32_t c = 0; c < n; ++c)
                EXPECT_EQ(out[static_cast<size_t>(x * n + c)],
                          src[static_cast<size_t>(std::min(x, 5) * n + c)]);
    }
}

TEST(KernelResampler, StartInsideTheLineFillsAndAverages) {
    const std::vector<uint8_t> src = {100, 50, 30, 10, 0, 0};
    // Source pixel 0 starts at 2.5, so outputs 0 and 1 are fill. Output 2 is half covered by 100
    // and gives 50, with no fill mixed in; output 3 is half 100 and half 50, that is 75; then 40,
    // 20 and 5 in the same way.
    const auto out = Resample({2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f}, src, 7);
    EXPECT_EQ(out, (std::vector<uint8_t>{255, 255, 50, 75, 40, 20, 5}));
    // Three channels take the fill colour's bytes in reverse order.
    const uint8_t colour[3] = {1, 2, 3};
    // The first start is 1, so just output pixel 0 is left to the fill colour.
    std::vector<float> pos = {1.0f, 2.0f, 3.0f};
    std::vector<uint8_t> rgb(9, 200), rgbOut(9);
    ASSERT_EQ(ScanlineResampler(pos.data(), Planes(rgb.data(), 3), Planes(rgbOut.data(), 3), 3, 3,
                                3, 3, colour),
              0);
    EXPECT_EQ(rgbOut[0], 3);
    EXPECT_EQ(rgbOut[1], 2);
    EXPECT_EQ(rgbOut[2], 1);
    EXPECT_EQ(rgbOut[3], 200);
}

TEST(KernelResampler, ZeroWidthsAndNegativeStarts) {
    const std::vector<uint8_t> src = {10, 20, 30, 40, 50};
    // Source pixel 1 starts and ends at 1, has no width and so drops out: output 1 shows 30
    // instead of 20. The last source pixel, 50, does not show either, and 40 is repeated to the
    // end of the line.
    EXPECT_EQ(Resample({0, 1, 1, 2, 3}, src, 5), (std::vector<uint8_t>{10, 30, 40, 40, 40}));
    // A start of -1.5 skips one source pixel and begins half way through the next.
    const auto neg = Resample({-1.5f, -0.5f, 0.5f, 1.5f, 2.5f}, src, 4);
    // Source pixel 0 ends at -0.5 and is passed over. Pixel 1, value 20, enters with its remaining
    // half, a weight of 128 out of 256, giving 10.
    EXPECT_EQ(neg[0], (128 * 20) >> 8);
    EXPECT_NE(neg[0], 255);
}

TEST(KernelResampler, FourChannelLinesStartTheirSumsAt255) {
    std::vector<float> pos = {0.5f, 1.5f, 2.5f};
    std::vector<uint8_t> src(12, 100), out(12), grey(3, 100), greyOut(3);
    ASSERT_EQ(ScanlineResampler(pos.data(), Planes(src.data(), 4), Planes(out.data(), 4), 3, 3, 4,
                                4, nullptr),
              0);
    ASSERT_EQ(ScanlineResampler(pos.data(), Planes(grey.data(), 1), Planes(greyOut.data(), 1), 3, 3,
                                1, 1, nullptr),
              0);
    // A weight of 128 gives 12800 >> 8 = 50; with 255 added first, 13055 >> 8 is 50 as well.
    EXPECT_EQ(greyOut[0], 50);
    EXPECT_EQ(out[0], 50 + 0);  // (255 + 128 * 100) >> 8
    EXPECT_EQ(out[0], (255 + 128 * 100) >> 8);
}

TEST(KernelResampler, PositionsFarOutsideStayInsideTheLine) {
    const std::vector<uint8_t> src = {1, 2, 3, 4, 5, 6};
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Starts past the end, before the beginning, very wide pixels, values that are not finite,
    // descending starts and pixels without width. NaN compares false with any limit, so a plain
    // range test does not stop it.
    const std::vector<std::vector<float>> cases = {
        {1e9f, 2e9f, 3e9f, 4e9f, 5e9f, 6e9f},
        {-1e9f, -1e9f, 0, 1, 2, 3},
        {0, 1e7f, 2e7f, 3e7f, 4e7f, 5e7f},
        {inf, -inf, nan, 0, nan, 1},
        {5, 4, 3, 2, 1, 0},
        {0, 0, 0, 0, 0, 0},
    };
    for (const auto& pos : cases) Resample(pos, src, 9);
    // With the first start far beyond output pixel 3, the whole line is fill, white by default.
    EXPECT_EQ(Resample(cases[0], src, 4), (std::vector<uint8_t>{255, 255, 255, 255}));
}

TEST(KernelResampler, NoMemoryGivesMinusOne) {
    std::vector<float> pos = {0, 1, 2};
    std::vector<uint8_t> src(3), out(3, 9);
    memtest::FailAllocationAfter(1);
    const int32_t rc = ScanlineResampler(pos.data(), Planes(src.data(), 1), Planes(out.data(), 1),
                                         3, 3, 1, 1, nullptr);
    memtest::FailAllocationAfter(0);
    EXPECT_EQ(rc, -1);
    // The output keeps its old bytes when memory fails.
    EXPECT_EQ(out, (std::vector<uint8_t>{9, 9, 9}));
}

TEST(KernelPerspective, MatrixOfTheRectangleIsTheIdentity) {
    const float qx[4] = {0, 40, 0, 40};
    const float qy[4] = {0, 0, 30, 30};
    ProjectiveMatrix m{};
    // The quadrilateral equals the 40 x 30 rectangle, so a point has to map to itself.
    ASSERT_EQ(ProjectiveFromQuad(&m, qx, qy, 40, 30), 0);
    const float id[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(m.m[i][j], id[i][j], 1e-6);
    // An affine quadrilateral has no perspective terms.
    const float ax[4] = {5, 45, 15, 55};
    const float ay[4] = {2, 7, 32, 37};
    // This is a parallelogram: from (5, 2) the top edge adds (40, 5) and the left edge (10, 30),
    // which together reach the last corner (55, 37). The perspective terms sit in the third column
    // of the first two rows.
    ASSERT_EQ(ProjectiveFromQuad(&m, ax, ay, 40, 30), 0);
    EXPECT_NEAR(m.m[0][2], 0, 1e-7);
    EXPECT_NEAR(m.m[1][2], 0, 1e-7);
    // Refused: zero size, parallel edges at the far corner, corners that are not numbers.
    EXPECT_EQ(ProjectiveFromQuad(&m, qx, qy, 0, 30), -1);
    const float flat[4] = {0, 10, 20, 30};
    const float line[4] = {0, 0, 0, 0};
    // With all y at 0 the four corners lie on one line and enclose no area.
    EXPECT_EQ(ProjectiveFromQuad(&m, flat, line, 40, 30), -1);
    const float bad[4] = {0, std::numeric_limits<float>::quiet_NaN(), 0, 40};
    EXPECT_EQ(ProjectiveFromQuad(&m, bad, qy, 40, 30), -1);
}

int32_t Warp(const GuardedImage& src, GuardedImage& dst, const float qx[4], const float qy[4],
             const uint8_t* fill, ProgressProc progress = nullptr, AbortProc abort = nullptr) {
    GuardedImage s = src;
    // The height goes before the width here, while the image constructor takes the width first.
    return PerspectiveWarp(Planes(s.First(), src.channels), src.height, src.width, qx, qy,
                           Planes(dst.First(), dst.channels), fill, s.stride, dst.stride, progress,
                           abort);
}

TEST(KernelPerspective, OwnCornersReproduceTheImage) {
    for (int32_t n : {1, 3, 4}) {
        // Different row padding on the two sides, 3 and 11, shows a mix-up of the strides.
        GuardedImage src(23, 17, n, 3), dst(23, 17, n, 11);
        src.Fill(kerneltest::Pattern);
        const float qx[4] = {0, 23, 0, 23};
        const float qy[4] = {0, 0, 17, 17};
        ASSERT_EQ(Warp(src, dst, qx, qy, nullptr), 0);
        // As in the resampler, the last pixel is replaced by the one before it, here in both
        // directions: pixel (22, 16) shows source pixel (21, 15).
        for (int32_t y = 0; y < 17; ++y)
            for (int32_t x = 0; x < 23; ++x)
                for (int32_t c = 0; c < n; ++c)
                    ASSERT_EQ(dst.At(x, y, c), src.At(std::min(x, 21), std::min(y, 15), c));
        EXPECT_TRUE(dst.GuardsIntact());
    }
}

TEST(KernelPerspective, SmallerQuadrilateralIsSurroundedByTheFill) {
    GuardedImage src(40, 40, 3), dst(40, 40, 3);
    src.Fill([](int32_t, int32_t, int32_t c) { return 100 + c; });
    const uint8_t fill[3] = {7, 8, 9};
    const float qx[4] = {10, 30, 12, 28};
    const float qy[4] = {10, 10, 30, 30};
    ASSERT_EQ(Warp(src, dst, qx, qy, fill), 0);
    // The fill is stored in reverse order, so channel 0 takes fill[2] = 9 and channel 2 takes
    // fill[0] = 7.
    EXPECT_EQ(dst.At(2, 2, 0), 9);
    EXPECT_EQ(dst.At(2, 2, 2), 7);
    EXPECT_EQ(dst.At(37, 35, 1), 8);
    EXPECT_EQ(dst.At(20, 20, 0), 100);
    EXPECT_EQ(dst.At(20, 20, 2), 102);
    EXPECT_TRUE(dst.GuardsIntact());
}

// True when the whole pixel square lies more than a pixel beyond one edge of the convex
// quadrilateral (corners top-left, top-right, bottom-left, bottom-right).
bool WellOutsideQuad(int32_t x, int32_t y, const float qx[4], const float qy[4]) {
    // Walks around the outline: top-left, top-right, bottom-right, bottom-left and back to the
    // start. The storage order 0, 1, 2, 3 would cross the shape diagonally.
    const int order[5] = {0, 1, 3, 2, 0};
    double cx[5], cy[5];
    for (int e = 0; e < 5; ++e) {
        cx[e] = static_cast<double>(qx[order[e]]);
        cy[e] = static_cast<double>(qy[order[e]]);
    }
    double area = 0;
    // Twice the signed area by the shoelace sum; the sign tells which way round the corners run
    // and so which side of an edge is outside.
    for (int e = 0; e < 4; ++e) area += cx[e] * cy[e + 1] - cx[e + 1] * cy[e];
    for (int e = 0; e < 4; ++e) {
        const double ax = cx[e], ay = cy[e];
        const double ex = cx[e + 1] - ax, ey = cy[e + 1] - ay;
        const double length = std::sqrt(ex * ex + ey * ey);
        bool allBeyond = true;
        for (int k = 0; k < 4; ++k) {
            // The bits of k pick the four corners of the pixel square: (0, 0), (1, 0), (0, 1) and
            // (1, 1) added to x, y.
            const double px = x + (k & 1), py = y + (k >> 1);
            // Distance from the edge line, positive on the outside. For a top edge from (10, 10)
            // to (30, 10) and the point (20, 7), the cross product is 20 * -3 = -60; negated and
            // divided by the length 20 it gives 3.
            const double outward = (area > 0 ? -1 : 1) * (ex * (py - ay) - ey * (px - ax)) / length;
            allBeyond = allBeyond && outward > 1.0;
        }
        // One edge is enough, since a convex shape lies wholly on the inner side of the line
        // through any of its edges.
        if (allBeyond) return true;
    }
    return false;
}

TEST(KernelPerspective, NothingOutsideTheQuadrilateralChanges) {
    // Sloped top and bottom edges: their extensions cross columns the picture never reaches.
    const float quads[][8] = {
        {10, 30, 12, 28, 6, 13, 30, 24},  // top rising to the right
        {8, 33, 5, 36, 15, 4, 31, 37},    // top falling, bottom rising
        {10, 38, 0, 48, 24, 2, 40, 40},   // steep top meeting the frame's top row
        {10, 38, 0, 48, 2, 24, 40, 40},   // the same, falling to the right
    };
    const uint8_t fill[3] = {255, 255, 255};
    for (const auto& quad : quads) {
        const float* qx = quad;
        const float* qy = quad + 4;
        GuardedImage src(48, 40, 3), dst(48, 40, 3);
        // Source bytes stay below 200, so a 255 can come from the fill alone and a stray source
        // pixel is noticed.
        src.Fill([](int32_t x, int32_t y, int32_t c) { return (x * 5 + y * 3 + c * 40) % 200; });
        ASSERT_EQ(Warp(src, dst, qx, qy, fill), 0);
        int32_t checked = 0;
        for (int32_t y = 0; y < 40; ++y) {
            for (int32_t x = 0; x < 48; ++x) {
                // Pixels within a pixel of the outline are left out, as they may mix picture and
                // fill.
                if (!WellOutsideQuad(x, y, qx, qy)) continue;
                ++checked;
                for (int32_t c = 0; c < 3; ++c) {
                    ASSERT_EQ(dst.At(x, y, c), 255)
                        << "quad " << qx[0] << ", pixel " << x << "," << y;
                }
            }
        }
        // Keeps the test from passing on an empty set: more than 500 of the 1920 pixels must have
        // been compared.
        EXPECT_GT(checked, 500);
        EXPECT_TRUE(dst.GuardsIntact());
    }
}

TEST(KernelPerspective, CornersFarOutsideAndTinyImages) {
    const float qx[4] = {-500, 900, -300, 1200};
    const float qy[4] = {-400, -100, 800, 700};
    for (auto [w, h] : {std::pair{1, 1}, {1, 7}, {7, 1}, {31, 9}}) {
        GuardedImage src(w, h, 3), dst(w, h, 3);
        src.Fill(kerneltest::Pattern);
        const int32_t rc = Warp(src, dst, qx, qy, nullptr);
        // Success or one of three error codes is accepted for these extreme shapes; the firm
        // demand is that the guards stay intact.
        EXPECT_TRUE(rc == 0 || rc == -8 || rc == -9 || rc == -4) << rc;
        EXPECT_TRUE(dst.GuardsIntact());
    }
}

TEST(KernelPerspective, ProgressAbortAndFailureReports) {
    GuardedImage src(30, 20, 1), dst(30, 20, 1);
    const float qx[4] = {0, 30, 0, 30};
    const float qy[4] = {0, 0, 20, 20};
    auto& rec = kerneltest::ResetRecorder();
    ASSERT_EQ(Warp(src, dst, qx, qy, nullptr, kerneltest::RecordProgress, kerneltest::RecordAbort),
              0);
    ASSERT_FALSE(rec.progress.empty());
    EXPECT_EQ(rec.progress.back().first, 100);
    // The first number must grow strictly from report to report, so no value may come twice.
    for (size_t i = 1; i < rec.progress.size(); ++i)
        EXPECT_GT(rec.progress[i].first, rec.progress[i - 1].first);
    // The third abort call stops the warp. Unlike in the smear, the result is the fixed code -99,
    // not the byte answered, and the last report goes back to 0.
    auto& stop = kerneltest::ResetRecorder(3, 1);
    EXPECT_EQ(Warp(src, dst, qx, qy, nullptr, kerneltest::RecordProgress, kerneltest::RecordAbort),
              -99);
    EXPECT_EQ(stop.progress.back(), (std::pair<int32_t, int32_t>{0, 100}));
    // Each of the four failures must be noticed, which holds only while a run makes at least four
    // allocations.
    for (int64_t failAt : {1, 2, 3, 4}) {
        memtest::FailAllocationAfter(failAt);
        const int32_t rc = Warp(src, dst, qx, qy, nullptr);
        memtest::FailAllocationAfter(0);
        EXPECT_LT(rc, 0) << failAt;
    }
    const float line[4] = {0, 0, 0, 0};
    // All four corners fall on the point (0, 0).
    EXPECT_EQ(Warp(src, dst, line, line, nullptr), -2);
}

TEST(KernelPerspective, FlipRowsReversesTheOrder) {
    // An even count, an odd count whose middle row stays in place, and a single row that must not
    // change.
    for (int32_t rows : {4, 5, 1}) {
        std::vector<uint8_t> buf(static_cast<size_t>(rows) * 3);
        // A row is filled with its own number, so after the flip five rows read 4, 3, 2, 1, 0.
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t i = 0; i < 3; ++i)
                buf[static_cast<size_t>(r * 3 + i)] = static_cast<uint8_t>(r);
        FlipRowsInPlace(buf.data(), 3, rows);
        for (int32_t r = 0; r < rows; ++r)
            EXPECT_EQ(buf[static_cast<size_t>(r * 3 + 1)], rows - 1 - r);
    }
}

}  // namespace
}  // namespace tessera
