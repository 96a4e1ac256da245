// Two separable passes: splines carry the grid coordinates from the nodes to every row, the
// resampler moves each row; then likewise for every column. Only the node coordinates are
// kept per row and column (H x U and V x W floats), not a position for every pixel.
#include "effects/kernels/mesh_warp.h"

#include <algorithm>

#include "effects/kernels/kernel_rows.h"
#include "effects/kernels/splines.h"
#include "filters/host_calls.h"
#include "platform/memory.h"

namespace tessera {
namespace {

float* Floats(int64_t n) {
    return static_cast<float*>(AllocMemoryLarge(n * static_cast<int64_t>(sizeof(float))));
}

struct MeshBuffers {
    SplineWork work{};
    float* positionsX = nullptr;
    float* positionsY = nullptr;
    float* gather[4] = {};
    float* ra = nullptr;  // H x U: source x of each grid column, per image row
    float* rc = nullptr;  // H x U, then V x W
    float* rb = nullptr;  // V x W: destination y of each grid row, per image column

    ~MeshBuffers() {
        FreeSplineWork(&work);
        FreeMemoryBlock(positionsX);
        FreeMemoryBlock(positionsY);
        for (float* g : gather) FreeMemoryBlock(g);
        FreeMemoryBlock(ra);
        FreeMemoryBlock(rc);
        FreeMemoryBlock(rb);
    }
};

struct MeshProgress {
    ProgressProc progress;
    AbortProc abort;
    int64_t divisor;
    int32_t last = -1;

    bool Report(int64_t numerator) {
        const auto percent = static_cast<int32_t>(std::min<int64_t>(numerator / divisor, 100));
        if (percent == last) return false;
        last = percent;
        ReportProgress(progress, percent, 100);
        return AbortByte(abort) != 0;
    }
};

}  // namespace

int32_t SplineMeshWarp(const PlaneSet& source, const PlaneSet& destination, int32_t width,
                       int32_t height, int32_t columns, int32_t rows, ptrdiff_t sourceStride,
                       ptrdiff_t destinationStride, const float* sourceX, const float* sourceY,
                       const float* destinationX, const float* destinationY, ProgressProc progress,
                       AbortProc abort) {
    const int32_t W = width;
    const int32_t H = height;
    const int32_t U = columns;
    const int32_t V = rows;
    if (U < kMeshMinNodes || U > kMeshMaxNodes || V < kMeshMinNodes || V > kMeshMaxNodes ||
        sourceX == nullptr || sourceY == nullptr || destinationX == nullptr ||
        destinationY == nullptr) {
        return kMeshBadGrid;
    }
    int32_t channels = 0;
    if (source.channel[0] != nullptr) {
        channels = source.channel[1] == nullptr && source.channel[2] == nullptr ? 1
                   : source.channel[3] != nullptr                               ? 4
                                                                                : 3;
    }
    if (channels == 0 || W <= 0 || H <= 0) return -1;
    for (int32_t k = 0; k < channels; ++k) {
        if (source.channel[k] == nullptr || destination.channel[k] == nullptr) return -1;
    }
    auto at = [](const float* grid, int32_t v, int32_t u) { return grid[v * kMeshPitch + u]; };

    MeshBuffers buf;
    const int32_t nodes = std::max(U, V);
    const int64_t longest = int64_t{std::max(W, H)} + 1;
    if (!CreateSplineWork(&buf.work, nodes)) return -1;
    buf.positionsX = Floats(longest);
    buf.positionsY = Floats(longest);
    for (float*& g : buf.gather) g = Floats(nodes + 1);
    if (buf.positionsX == nullptr || buf.positionsY == nullptr || buf.gather[0] == nullptr ||
        buf.gather[1] == nullptr || buf.gather[2] == nullptr || buf.gather[3] == nullptr) {
        return -1;
    }
    buf.ra = Floats(int64_t{H} * U);
    if (buf.ra == nullptr) return -8;
    buf.rc = Floats(int64_t{H} * U);
    if (buf.rc == nullptr) return -2;

    MeshProgress steps{progress, abort, std::max<int64_t>(1, int64_t{W} + H - 2)};
    float* gx = buf.gather[0];
    float* gy = buf.gather[1];
    float* dx = buf.gather[2];
    float* dy = buf.gather[3];

    // Grid columns: where each column of nodes crosses every image row, before and after.
    for (int32_t u = 0; u < U; ++u) {
        for (int32_t v = 0; v < V; ++v) {
            gx[v] = at(sourceX, v, u);
            gy[v] = at(sourceY, v, u);
            dx[v] = at(destinationX, v, u);
            dy[v] = at(destinationY, v, u);
        }
        if (SampleSpline(&buf.work, gy, gx, V, buf.positionsX, H) != 0) return -3;
        if (SampleSpline(&buf.work, dy, dx, V, buf.positionsY, H) != 0) return -3;
        for (int32_t y = 0; y < H; ++y) {
            buf.ra[int64_t{y} * U + u] = buf.positionsX[y];
            buf.rc[int64_t{y} * U + u] = buf.positionsY[y];
        }
    }
    // Rows: every source pixel of a row to its output column.
    for (int32_t y = 0; y < H; ++y) {
        if (SampleSpline(&buf.work, buf.ra + int64_t{y} * U, buf.rc + int64_t{y} * U, U,
                         buf.positionsX, W) != 0) {
            return -5;
        }
        PlaneSet srcRow{};
        PlaneSet dstRow{};
        for (int32_t k = 0; k < channels; ++k) {
            srcRow.channel[k] = source.channel[k] + y * sourceStride;
            dstRow.channel[k] = destination.channel[k] + y * destinationStride;
        }
        if (ScanlineResampler(buf.positionsX, srcRow, dstRow, W, W, channels, channels, nullptr) !=
            0) {
            return -4;
        }
        if (steps.Report(100 * int64_t{y})) return kMeshAborted;
    }
    FreeMemoryBlock(buf.rc);
    buf.rc = Floats(int64_t{V} * W);
    if (buf.rc == nullptr) return -6;
    buf.rb = Floats(int64_t{V} * W);
    if (buf.rb == nullptr) return -9;
    // Grid rows: where each row of nodes crosses every image column, before and after.
    for (int32_t v = 0; v < V; ++v) {
        for (int32_t u = 0; u < U; ++u) {
            gx[u] = at(sourceX, v, u);
            gy[u] = at(sourceY, v, u);
            dx[u] = at(destinationX, v, u);
            dy[u] = at(destinationY, v, u);
        }
        if (SampleSpline(&buf.work, gx, gy, U, buf.rc + int64_t{v} * W, W) != 0) return -7;
        if (SampleSpline(&buf.work, dx, dy, U, buf.rb + int64_t{v} * W, W) != 0) return -7;
    }
    // Columns: from the horizontal result back into the source planes.
    for (int32_t x = 0; x < W; ++x) {
        for (int32_t v = 0; v < V; ++v) {
            gy[v] = buf.rc[int64_t{v} * W + x];
            dy[v] = buf.rb[int64_t{v} * W + x];
        }
        if (SampleSpline(&buf.work, gy, dy, V, buf.positionsY, H) == 0) {
            PlaneSet dstColumn{};
            PlaneSet srcColumn{};
            for (int32_t k = 0; k < channels; ++k) {
                dstColumn.channel[k] =
                    destination.channel[k] + static_cast<ptrdiff_t>(x) * channels;
                srcColumn.channel[k] = source.channel[k] + static_cast<ptrdiff_t>(x) * channels;
            }
            if (ScanlineResampler(buf.positionsY, dstColumn, srcColumn, H, H, destinationStride,
                                  sourceStride, nullptr) != 0) {
                return -11;
            }
        }
        if (steps.Report(100 * int64_t{H} + 100 * int64_t{x})) return kMeshAborted;
    }
    ReportProgress(progress, 0, 100);
    return 0;
}

}  // namespace tessera
