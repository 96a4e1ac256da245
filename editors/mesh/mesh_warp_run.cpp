// The run and preview of the mesh warp: the even source grid and the stored destination grid
// in pixels of the buffer at hand, then the spline mesh warp on a private copy of the source
// (the warp leaves its result in its source planes, which must not be the host's).
//
// The grids are scaled in local copies, so the stored grid never drifts through a run.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "editors/editors_api.h"
#include "editors/mesh/mesh_params.h"
#include "editors/rotate/host_block.h"
#include "effects/kernels/mesh_warp.h"
#include "filters/filter_instance_record.h"
#include "platform/memory.h"
#include "platform/ui/common_dialogs.h"

namespace tessera {
namespace {

constexpr int32_t kOutOfMemory = -1;
constexpr int32_t kAborted = -99;
constexpr int32_t kWarpFailed = -36;
constexpr float kNudgeStep = 0.01f;
constexpr float kUnmovedTolerance = 1e-3f;

struct GridSet {
    float srcX[kMeshGridNodes];
    float srcY[kMeshGridNodes];
    float dstX[kMeshGridNodes];
    float dstY[kMeshGridNodes];
};

void CopyRows(const uint8_t* src, ptrdiff_t srcStride, uint8_t* dst, ptrdiff_t dstStride,
              int32_t rows, size_t rowBytes) {
    for (int32_t y = 0; y < rows; ++y)
        std::memcpy(dst + y * dstStride, src + y * srcStride, rowBytes);
}

bool AllZero(const float* grid, int32_t columns, int32_t rows) {
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            if (grid[r * kMeshGridPitch + c] != 0.0f) return false;
        }
    }
    return true;
}

bool Unmoved(const GridSet& g, int32_t columns, int32_t rows) {
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            const int32_t i = r * kMeshGridPitch + c;
            if (!(std::fabs(g.dstX[i] - g.srcX[i]) <= kUnmovedTolerance) ||
                !(std::fabs(g.dstY[i] - g.srcY[i]) <= kUnmovedTolerance)) {
                return false;
            }
        }
    }
    return true;
}

// The destination grid in pixels of a width x height buffer. Between runs the block holds
// fractions; while the dialog runs (previews) it holds pixels of the filter rectangle.
void DestinationInPixels(const HostFilterRecord* record, const MeshWarpParams* p, int32_t width,
                         int32_t height, int32_t preview, GridSet* g) {
    double fx = width;
    double fy = height;
    if (preview == 1) {
        const int32_t tw = record->targetRect.right - record->targetRect.left;
        const int32_t th = record->targetRect.bottom - record->targetRect.top;
        fx = tw > 0 ? static_cast<double>(width) / tw : 1.0;
        fy = th > 0 ? static_cast<double>(height) / th : 1.0;
    }
    for (int32_t i = 0; i < kMeshGridNodes; ++i) {
        g->dstX[i] = static_cast<float>(static_cast<double>(p->gridX[i]) * fx);
        g->dstY[i] = static_cast<float>(static_cast<double>(p->gridY[i]) * fy);
    }
}

}  // namespace

int32_t RunMeshWarp(HostFilterRecord* record, FilterInstance* instance, const uint8_t* src,
                    uint8_t* dst, int32_t width, int32_t height, ptrdiff_t srcStride,
                    ptrdiff_t dstStride, int32_t preview) {
    const auto* p = EditorBlockOf<MeshWarpParams>(record, kKindMeshBlock);
    if (p == nullptr || src == nullptr || dst == nullptr || width <= 0 || height <= 0) {
        return kWarpFailed;
    }
    const int32_t channels = HostPixelBytes(record);
    if (channels != 1 && channels != 3 && channels != 4) return kWarpFailed;
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(channels);
    // The destination starts as the source, and stays so when the warp fails.
    CopyRows(src, srcStride, dst, dstStride, height, rowBytes);

    auto* grids = AllocRecord<GridSet>();
    if (grids == nullptr) return kOutOfMemory;
    const int32_t columns = MeshGridColumns(p);
    const int32_t rows = MeshGridRows(p);
    FillEvenGrid(grids->srcX, grids->srcY, columns, rows, width, height);
    if (instance != nullptr) {
        std::copy_n(grids->srcX, kMeshGridNodes, instance->meshX);
        std::copy_n(grids->srcY, kMeshGridNodes, instance->meshY);
    }
    if (AllZero(p->gridX, columns, rows) && AllZero(p->gridY, columns, rows)) {
        // A block that never saw the dialog holds no grid yet: it stands for the even one.
        std::copy_n(grids->srcX, kMeshGridNodes, grids->dstX);
        std::copy_n(grids->srcY, kMeshGridNodes, grids->dstY);
    } else {
        DestinationInPixels(record, p, width, height, preview, grids);
    }
    if (Unmoved(*grids, columns, rows)) {
        FreeMemoryBlock(grids);
        return 0;  // nothing moves: the copy is the result
    }
    NudgeCoincidentPoints(grids->dstX, grids->dstY, columns, rows, kNudgeStep);

    const int64_t copyStride = static_cast<int64_t>(rowBytes);
    auto* copy = static_cast<uint8_t*>(AllocMemoryLarge(copyStride * height));
    if (copy == nullptr) {
        FreeMemoryBlock(grids);
        return kOutOfMemory;
    }
    CopyRows(src, srcStride, copy, copyStride, height, rowBytes);
    const int32_t rc =
        SplineMeshWarp(PlanesOf(copy, channels), PlanesOf(dst, channels), width, height, columns,
                       rows, copyStride, dstStride, grids->srcX, grids->srcY, grids->dstX,
                       grids->dstY, record->progressReport, record->abortCheck);
    // The warp's last pass leaves the picture in its source planes; after a failure the
    // destination goes back to the plain copy.
    CopyRows(rc == 0 ? copy : src, rc == 0 ? copyStride : srcStride, dst, dstStride, height,
             rowBytes);
    FreeMemoryBlock(copy);
    FreeMemoryBlock(grids);
    if (rc == kMeshAborted) return kAborted;
    // The splines through the points cannot be followed (-3 along the rows, -7 down the
    // columns) when points of a row or a column cross: the run says so rather than just failing.
    if (rc == -3 || rc == -7) {
        plat::MessageBox(nullptr,
                         "The mesh folds over itself: points of a row or of a column have "
                         "crossed. Move them back so that each row and column runs in order.",
                         "Mesh warp", plat::MB_ICONEXCLAMATION);
    }
    return rc != 0 ? kWarpFailed : 0;
}

}  // namespace tessera
