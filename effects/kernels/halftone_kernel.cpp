// Halftone screen (filter 269): for each channel a square lattice of dots turned by the
// channel's screen angle; each dot's size follows the darkness of the source under it and
// is stamped into an output that starts white.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "effects/kernels/halftone.h"
#include "effects/kernels/kernel_rows.h"
#include "filters/host_calls.h"

namespace tessera {
namespace {

// Spacing 1.4 r keeps the largest dot (radius r) just over half the lattice diagonal, so a
// black source closes the screen completely; the smallest dot is empty, so white stays white.
constexpr double kSpacingFactor = 1.4;   // C0
constexpr double kLargestFactor = 1.0;   // C1
constexpr double kRounding = 0.5;        // C2
constexpr double kSmallestFactor = 0.0;  // C3
constexpr double kAxisEpsilon = 1e-6;    // E
constexpr int32_t kMinRadius = 2;

constexpr size_t GridCells(int32_t k) {
    return static_cast<size_t>((2 * k + 1) * (2 * k + 1));
}

constexpr size_t GridOffset(int32_t k) {
    size_t offset = 0;
    for (int32_t i = 0; i < k; ++i) offset += GridCells(i);
    return offset;
}

using DotGrids = std::array<uint32_t, GridOffset(kHalftoneMaxDot + 1)>;

// A disc of radius k with a one-pixel soft rim: a cell's ink is the part of the pixel the
// disc covers, estimated from the distance of its centre.
DotGrids MakeDotGrids() {
    DotGrids grids{};
    for (int32_t k = 0; k <= kHalftoneMaxDot; ++k) {
        uint32_t* grid = grids.data() + GridOffset(k);
        const int32_t side = 2 * k + 1;
        for (int32_t j = 0; j < side; ++j) {
            for (int32_t i = 0; i < side; ++i) {
                const double dist = std::hypot(i - k, j - k);
                const double cover = std::clamp(static_cast<double>(k) - dist, 0.0, 1.0);
                grid[j * side + i] = static_cast<uint32_t>(std::lround(cover * 255.0));
            }
        }
    }
    return grids;
}

const DotGrids& Grids() {
    static const DotGrids grids = MakeDotGrids();
    return grids;
}

struct ScreenWalk {
    const uint8_t* src;
    uint8_t* dst;
    ptrdiff_t srcStride;
    ptrdiff_t dstStride;
    int32_t w;
    int32_t h;
    int32_t pixelStep;
    int32_t channel;
    int32_t radius;
    HalftoneSizes sizes;
    ProgressProc progress;
    AbortProc abort;
    int64_t unit;
    int64_t counter;
    int32_t percent;

    // Stamps the dot of the lattice point (x, y); true when the user aborted.
    bool Dot(double x, double y) {
        if (!(x > -kRounding && y > -kRounding)) return false;
        const auto xi = static_cast<int32_t>(x + kRounding);
        const auto yi = static_cast<int32_t>(y + kRounding);
        if (xi > w || yi > h) return false;
        // A point just inside the last column or row rounds onto the next one: the source
        // is read at the last pixel, never beyond it.
        const int32_t sx = std::min(xi, w - 1);
        const int32_t sy = std::min(yi, h - 1);
        const uint8_t g =
            RowAt(src, srcStride, sy)[static_cast<ptrdiff_t>(sx) * pixelStep + channel];
        const int32_t k = std::clamp((255 - g) * radius / 255, sizes.smallestDot, sizes.largestDot);
        StampHalftoneDot(xi, yi, k, dst + channel, dstStride, pixelStep, w, h, HalftoneDotGrid(k));
        if (++counter > unit) {
            counter = 0;
            percent = std::min(percent + 1, 100);
            ReportProgress(progress, percent, 100);
            if (AbortByte(abort) != 0) return true;
        }
        return false;
    }
};

}  // namespace

const uint32_t* HalftoneDotGrid(int32_t k) {
    return Grids().data() + GridOffset(std::clamp(k, 0, kHalftoneMaxDot));
}

HalftoneSizes HalftoneSizesFor(int32_t radius) {
    const double r = std::clamp(radius, kMinRadius, kHalftoneMaxDot);
    HalftoneSizes sizes{};
    sizes.spacing = std::max(1, static_cast<int32_t>(kSpacingFactor * r));
    sizes.largestDot =
        std::min(kHalftoneMaxDot, static_cast<int32_t>(kLargestFactor * r + kRounding));
    sizes.smallestDot =
        std::min(sizes.largestDot, static_cast<int32_t>(kSmallestFactor * r + kRounding));
    return sizes;
}

void StampHalftoneDot(int32_t x, int32_t y, int32_t k, uint8_t* channelBase, ptrdiff_t stride,
                      int32_t pixelStep, int32_t w, int32_t h, const uint32_t* grid) {
    const int32_t side = 2 * k + 1;
    const int32_t j0 = std::max(0, k - y);
    const int32_t j1 = std::min(side, h - y + k);
    const int32_t i0 = std::max(0, k - x);
    const int32_t i1 = std::min(side, w - x + k);
    for (int32_t j = j0; j < j1; ++j) {
        uint8_t* row = RowAt(channelBase, stride, y - k + j);
        const uint32_t* cells = grid + j * side;
        for (int32_t i = i0; i < i1; ++i) {
            uint8_t& byte = row[static_cast<ptrdiff_t>(x - k + i) * pixelStep];
            byte = static_cast<uint8_t>(byte & ~(cells[i] & 0xFFu));
        }
    }
}

int32_t HalftoneScreen(const uint8_t* src, uint8_t* dst, ptrdiff_t srcStride, ptrdiff_t dstStride,
                       int32_t width, int32_t height, int32_t pixelMode, int32_t a, int32_t b,
                       int32_t c, int32_t d, ProgressProc progress, AbortProc abort) {
    if (src == nullptr || dst == nullptr) return -1;
    if (width <= 0 || height <= 0) return 0;
    // Four-byte pixels are stepped by their real size; their fourth byte is left without ink.
    const int32_t pixelStep = std::clamp(pixelMode, 1, 4);
    const int32_t channels = std::min(pixelStep, 3);
    const int32_t radius = std::clamp(a, kMinRadius, kHalftoneMaxDot);
    const HalftoneSizes sizes = HalftoneSizesFor(radius);
    const int32_t s = sizes.spacing;
    const int64_t unit =
        (int64_t{width} + 1) * (int64_t{height} + 1) * channels / (int64_t{s} * s * 100);
    const double diagonal = std::atan2(static_cast<double>(height), static_cast<double>(width));

    const auto rowBytes = static_cast<size_t>(int64_t{width} * pixelStep);
    for (int32_t y = 0; y < height; ++y)
        std::fill_n(RowAt(dst, dstStride, y), rowBytes, uint8_t{255});

    ScreenWalk walk{src,    dst,   srcStride, dstStride, width, height, pixelStep, 0,
                    radius, sizes, progress,  abort,     unit,  0,      0};
    const int32_t angles[3] = {d, c, b};
    const double w = width;
    const double h = height;
    for (int32_t q = 0; q < channels; ++q) {
        walk.channel = q;
        int32_t angle = angles[q];
        while (angle > 90) angle -= 90;
        while (angle < 0) angle += 90;
        const double theta = angle * std::numbers::pi / 180.0;
        const double ux = std::cos(theta);
        const double uy = std::sin(theta);
        const double vx = -uy * s;
        const double vy = ux * s;
        int64_t lo = 0;
        int64_t hi = 0;
        if (uy < kAxisEpsilon) {
            lo = hi = width;
        } else if (ux < kAxisEpsilon) {
            lo = hi = height;
        } else {
            const auto a1 = static_cast<int64_t>(w / ux);
            const auto a2 = static_cast<int64_t>(h / uy);
            lo = std::min(a1, a2);
            hi = std::max(a1, a2);
        }
        auto inside = [&](double x, double y) { return x >= 0 && x < w && y >= 0 && y < h; };
        // Lines that start inside the image: walk both ways from the starting point.
        for (int64_t dist = s; dist <= lo; dist += s) {
            const double px = static_cast<double>(dist) * ux;
            const double py = static_cast<double>(dist) * uy;
            for (int64_t j = 0;; ++j) {
                const double x = px + static_cast<double>(j) * vx;
                const double y = py + static_cast<double>(j) * vy;
                if (!inside(x, y)) break;
                if (walk.Dot(x, y)) return kKernelAborted;
            }
            for (int64_t j = 1;; ++j) {
                const double x = px - static_cast<double>(j) * vx;
                const double y = py - static_cast<double>(j) * vy;
                if (!inside(x, y)) break;
                if (walk.Dot(x, y)) return kKernelAborted;
            }
        }
        // Lines that start beyond the image and cross it further along.
        for (int64_t dist = (lo / s + 1) * s; dist <= hi; dist += s) {
            const double px = static_cast<double>(dist) * ux;
            const double py = static_cast<double>(dist) * uy;
            if (theta < diagonal) {
                if (py >= h) continue;
                for (int64_t j = 0;; ++j) {
                    const double x = px + static_cast<double>(j) * vx;
                    const double y = py + static_cast<double>(j) * vy;
                    if (y >= h || x < 0) break;
                    if (x < w && walk.Dot(x, y)) return kKernelAborted;
                }
            } else {
                if (px >= w) continue;
                for (int64_t j = 0;; ++j) {
                    const double x = px - static_cast<double>(j) * vx;
                    const double y = py - static_cast<double>(j) * vy;
                    if (x >= w || y < 0) break;
                    if (y < h && walk.Dot(x, y)) return kKernelAborted;
                }
            }
        }
    }
    ReportProgress(progress, std::min(walk.percent + 1, 100), 100);
    return 0;
}

}  // namespace tessera
