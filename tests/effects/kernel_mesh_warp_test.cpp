// Cubic splines and the spline mesh warp.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "effects/kernels/mesh_warp.h"
#include "effects/kernels/splines.h"
#include "kernel_fixtures.h"
#include "platform/memory.h"

namespace tessera {
namespace {

using kerneltest::GuardedImage;

// Runs the spline through the knots (x, y) and returns its values at the positions 0 to m - 1. The
// work area is created for the knot count and freed before returning, also when SampleSpline
// refuses the knots; the refusal is passed out through rc.
std::vector<float> Sample(const std::vector<float>& x, const std::vector<float>& y, int32_t m,
                          int32_t* rc = nullptr) {
    SplineWork work{};
    // The ASSERT macros return without a value and so cannot stand in a function that returns a
    // vector.
    EXPECT_TRUE(CreateSplineWork(&work, static_cast<int32_t>(x.size())));
    std::vector<float> out(static_cast<size_t>(m));
    const int32_t r =
        SampleSpline(&work, x.data(), y.data(), static_cast<int32_t>(x.size()), out.data(), m);
    FreeSplineWork(&work);
    if (rc != nullptr) *rc = r;
    return out;
}

TEST(KernelSplines, ReproduceCubicsParabolasAndLines) {
    // This cubic bends at both ends of the range: its second derivative, 0.12 t - 0.6, is -0.6 at
    // 0 and 0.6 at 10. A natural spline, which forces 0 there, would miss it, so the test pins the
    // end conditions as well.
    auto cubic = [](float t) { return 0.02f * t * t * t - 0.3f * t * t + t + 4.0f; };
    auto parabola = [](float t) { return 0.5f * t * t - 3.0f * t + 1.0f; };
    struct Case {
        std::vector<float> x;
        float (*f)(float);
    };
    // Four or more knots have to give back a cubic, three a parabola and two a straight line. The
    // unary plus turns a lambda without captures into the plain function pointer that Case holds.
    const Case cases[] = {{{0, 2, 5, 7, 10}, +cubic},
                          {{0, 1, 3, 4, 6, 8, 9, 10}, +cubic},
                          {{0, 4, 10}, +parabola},
                          {{0, 10}, [](float t) { return 3.0f * t - 2.0f; }}};
    for (const Case& c : cases) {
        std::vector<float> y;
        for (float t : c.x) y.push_back(c.f(t));
        // Starts at a value other than 0, so the check below relies on Sample having written it.
        int32_t rc = 1;
        const auto out = Sample(c.x, y, 11, &rc);
        ASSERT_EQ(rc, 0);
        for (int32_t t = 0; t <= 10; ++t)
            EXPECT_NEAR(out[static_cast<size_t>(t)], c.f(static_cast<float>(t)), 2e-3) << t;
    }
}

// -1 stands for a first interval that does not grow and for knots that do not cover the samples,
// -2 for a later interval that is empty or runs backwards. With 11 samples the last position is
// 10, so knots ending at 9 fall short.
TEST(KernelSplines, RefusesKnotsThatDoNotGrowOrDoNotSpan) {
    int32_t rc = 0;
    Sample({0, 0, 5, 10}, {1, 2, 3, 4}, 11, &rc);
    EXPECT_EQ(rc, -1);
    Sample({0, 3, 6, 6, 10}, {1, 2, 3, 4, 5}, 11, &rc);
    EXPECT_EQ(rc, -2);
    Sample({0, 3, 7, 5, 10}, {1, 2, 3, 4, 5}, 11, &rc);
    EXPECT_EQ(rc, -2);
    Sample({1, 3, 10}, {1, 2, 3}, 11, &rc);  // starts above 0
    EXPECT_EQ(rc, -1);
    Sample({0, 3, 9}, {1, 2, 3}, 11, &rc);  // ends before the last sample
    EXPECT_EQ(rc, -1);
    float slopes[4];
    const float x[4] = {0, 1, 2, 3};
    const float y[4] = {0, 1, 0, 1};
    // Makes an allocation inside FitSpline fail. The same knots succeed once the failure is
    // switched off, which shows that -1 came from memory and not from the data.
    memtest::FailAllocationAfter(3);
    EXPECT_EQ(FitSpline(x, y, slopes, 4), -1);
    memtest::FailAllocationAfter(0);
    EXPECT_EQ(FitSpline(x, y, slopes, 4), 0);
}

TEST(KernelSplines, TridiagonalSolveOfASmallSystem) {
    SplineWork work{};
    ASSERT_TRUE(CreateSplineWork(&work, 3));
    // [2 1 0; 1 2 1; 0 1 2] u = [4 8 8] gives u = (1, 2, 3).
    const float a[3] = {0, 1, 1}, b[3] = {2, 2, 2}, c[3] = {1, 1, 0};
    // u carries the right-hand side in and the solution out. Check by row: 2 * 1 + 2 = 4, 1 + 2 *
    // 2 + 3 = 8 and 2 + 2 * 3 = 8.
    float u[3] = {4, 8, 8};
    ASSERT_EQ(TridiagonalSolve(&work, a, b, c, u, 3), 0);
    EXPECT_NEAR(u[0], 1, 1e-5);
    EXPECT_NEAR(u[1], 2, 1e-5);
    EXPECT_NEAR(u[2], 3, 1e-5);
    // A zero first diagonal element stops the solver at once with -1.
    const float zero[3] = {0, 2, 2};
    EXPECT_EQ(TridiagonalSolve(&work, a, zero, c, u, 3), -1);
    // The first pivot is 1, and the second becomes 1 - 1 * 1 / 1 = 0, which gives -2. The matrix
    // itself has determinant -1 and a solution, but elimination without exchanging rows cannot
    // reach it.
    const float singular[3] = {1, 1, 2}, c2[3] = {1, 1, 0}, a2[3] = {0, 1, 1};
    EXPECT_EQ(TridiagonalSolve(&work, a2, singular, c2, u, 3), -2);
    FreeSplineWork(&work);
}

using Grid = std::array<float, kMeshPitch * kMeshPitch>;

// A regular grid of U x V nodes from 0 to the last pixel.
void RegularGrid(int32_t w, int32_t h, int32_t U, int32_t V, Grid& gx, Grid& gy) {
    gx.fill(0);
    gy.fill(0);
    for (int32_t v = 0; v < V; ++v)
        for (int32_t u = 0; u < U; ++u) {
            // Rows of nodes lie kMeshPitch floats apart whatever U is, and the unused places stay
            // 0. Node u sits at u * (w - 1) / (U - 1), so three nodes over 21 pixels stand at 0,
            // 10 and 20. U and V must be at least 2 because of the division.
            gx[static_cast<size_t>(v * kMeshPitch + u)] =
                static_cast<float>(u * (w - 1)) / static_cast<float>(U - 1);
            gy[static_cast<size_t>(v * kMeshPitch + u)] =
                static_cast<float>(v * (h - 1)) / static_cast<float>(V - 1);
        }
}

PlaneSet Planes(uint8_t* first, int32_t n) {
    PlaneSet p{};
    // The channels are interleaved, so plane k is the same memory starting k bytes later. Entries
    // beyond n keep their zero value.
    for (int32_t k = 0; k < n; ++k) p.channel[k] = first + k;
    return p;
}

int32_t Mesh(GuardedImage& src, GuardedImage& dst, int32_t U, int32_t V, const Grid& gx,
             const Grid& gy, const Grid& dx, const Grid& dy, ProgressProc progress = nullptr,
             AbortProc abort = nullptr) {
    // The warped image ends up in src, and the tests below read it there; dst is written as well.
    // A caller that still needs the original has to keep its own copy. The grid gx, gy gives the
    // node positions before the move, dx, dy those after it.
    return SplineMeshWarp(Planes(src.First(), src.channels), Planes(dst.First(), dst.channels),
                          src.width, src.height, U, V, src.stride, dst.stride, gx.data(), gy.data(),
                          dx.data(), dy.data(), progress, abort);
}

TEST(KernelMeshWarp, UnmovedGridReproducesTheImage) {
    for (int32_t n : {1, 3, 4}) {
        for (auto [U, V] : {std::pair{3, 3}, {4, 5}, {11, 11}}) {
            GuardedImage src(29, 23, n, 3), dst(29, 23, n, 6);
            src.Fill(kerneltest::Pattern);
            const GuardedImage original = src;
            Grid gx, gy;
            RegularGrid(29, 23, U, V, gx, gy);
            ASSERT_EQ(Mesh(src, dst, U, V, gx, gy, gx, gy), 0);
            for (int32_t y = 0; y < 23; ++y)
                for (int32_t x = 0; x < 29; ++x)
                    for (int32_t c = 0; c < n; ++c)
                        ASSERT_EQ(src.At(x, y, c),
                                  original.At(std::min(x, 27), std::min(y, 21), c));
            EXPECT_TRUE(src.GuardsIntact());
            EXPECT_TRUE(dst.GuardsIntact());
        }
    }
}

TEST(KernelMeshWarp, AMovedNodeColumnCarriesTheImage) {
    GuardedImage src(21, 9, 1), dst(21, 9, 1);
    src.Fill([](int32_t x, int32_t, int32_t) { return x == 10 ? 255 : 0; });
    Grid gx, gy;
    RegularGrid(21, 9, 3, 3, gx, gy);
    Grid dx = gx;
    for (int32_t v = 0; v < 3; ++v) dx[static_cast<size_t>(v * kMeshPitch + 1)] = 14.0f;
    ASSERT_EQ(Mesh(src, dst, 3, 3, gx, gy, dx, gy), 0);
    for (int32_t y = 0; y < 8; ++y) {
        EXPECT_GT(src.At(14, y, 0), 200) << y;
        EXPECT_LT(src.At(10, y, 0), 50) << y;
    }
}

TEST(KernelMeshWarp, ImagesLowerThanTheGridAndBadGrids) {
    GuardedImage src(12, 2, 3), dst(12, 2, 3);
    src.Fill(kerneltest::Pattern);
    Grid gx, gy;
    RegularGrid(12, 2, 5, 5, gx, gy);
    EXPECT_EQ(Mesh(src, dst, 5, 5, gx, gy, gx, gy), 0);
    EXPECT_TRUE(src.GuardsIntact());
    for (auto [U, V] : {std::pair{2, 5}, {5, 2}, {12, 5}, {5, 12}}) {
        EXPECT_EQ(Mesh(src, dst, U, V, gx, gy, gx, gy), kMeshBadGrid);
    }
    // Crossed nodes in a grid column fail the first pass.
    Grid crossed = gy;
    crossed[static_cast<size_t>(1 * kMeshPitch + 0)] = 1.5f;
    crossed[static_cast<size_t>(2 * kMeshPitch + 0)] = 0.2f;
    EXPECT_EQ(Mesh(src, dst, 5, 5, gx, crossed, gx, gy), -3);
}

TEST(KernelMeshWarp, AbortAndMemoryFailures) {
    GuardedImage src(30, 20, 1), dst(30, 20, 1);
    Grid gx, gy;
    RegularGrid(30, 20, 4, 4, gx, gy);
    auto& rec = kerneltest::ResetRecorder();
    ASSERT_EQ(
        Mesh(src, dst, 4, 4, gx, gy, gx, gy, kerneltest::RecordProgress, kerneltest::RecordAbort),
        0);
    EXPECT_EQ(rec.progress.front(), (std::pair<int32_t, int32_t>{0, 100}));
    EXPECT_EQ(rec.progress.back(), (std::pair<int32_t, int32_t>{0, 100}));
    kerneltest::ResetRecorder(4, 1);
    EXPECT_EQ(
        Mesh(src, dst, 4, 4, gx, gy, gx, gy, kerneltest::RecordProgress, kerneltest::RecordAbort),
        kMeshAborted);
    for (int64_t failAt = 1; failAt <= 16; ++failAt) {
        const int64_t live = memtest::LiveBlocks();
        memtest::FailAllocationAfter(failAt);
        const int32_t rc = Mesh(src, dst, 4, 4, gx, gy, gx, gy);
        memtest::FailAllocationAfter(0);
        EXPECT_LE(rc, 0);
        EXPECT_EQ(memtest::LiveBlocks(), live);
    }
}

}  // namespace
}  // namespace tessera
