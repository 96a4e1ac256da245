// Grids of the mesh warp: the even source grid, scaling of the destination grid between
// fractions and pixels, and the separation of coincident nodes.
#include <algorithm>
#include <cmath>

#include "editors/mesh/mesh_params.h"
#include "editors/rotate/host_block.h"
#include "filters/filter_instance_record.h"

namespace tessera {
namespace {

constexpr int32_t kMaxNudgePasses = 4 * kMeshGridNodes;

int32_t At(int32_t r, int32_t c) {
    return r * kMeshGridPitch + c;
}

int32_t TargetWidth(const HostFilterRecord* r) {
    return r->targetRect.right - r->targetRect.left;
}
int32_t TargetHeight(const HostFilterRecord* r) {
    return r->targetRect.bottom - r->targetRect.top;
}

// Moves v above `floor` by at least step; false when nothing changed.
bool Raise(float& v, float floorValue, float step) {
    const float raised = std::max(floorValue + step, std::nextafter(floorValue, HUGE_VALF));
    if (raised == v) return false;
    v = raised;
    return true;
}

bool Lower(float& v, float ceiling, float step) {
    const float lowered = std::min(ceiling - step, std::nextafter(ceiling, -HUGE_VALF));
    if (lowered == v) return false;
    v = lowered;
    return true;
}

// One line of nodes (a grid row's x or a grid column's y): neighbours that were equal are
// pulled apart, the later node moving up (a run of equal nodes spreads out in steps) except
// at the line's end, where the earlier one moves down.
bool NudgeLine(float* v, int32_t count, int32_t stride, float step) {
    bool changed = false;
    float previousOriginal = v[0];
    for (int32_t j = 0; j + 1 < count; ++j) {
        float& a = v[j * stride];
        float& b = v[(j + 1) * stride];
        const float original = b;
        if (original == previousOriginal) {
            changed |= j + 1 == count - 1 ? Lower(a, b, step) : Raise(b, a, step);
        }
        previousOriginal = original;
    }
    return changed;
}

}  // namespace

int32_t MeshGridColumns(const MeshWarpParams* p) {
    return std::clamp(p->gridColumns, kMeshGridMin, kMeshGridMax);
}

int32_t MeshGridRows(const MeshWarpParams* p) {
    return std::clamp(p->gridRows, kMeshGridMin, kMeshGridMax);
}

void FillEvenGrid(float* gridX, float* gridY, int32_t columns, int32_t rows, int32_t width,
                  int32_t height) {
    // Nodes beyond the grid's size hold 0, so a grid stored for another size shows as such.
    std::fill_n(gridX, kMeshGridNodes, 0.0f);
    std::fill_n(gridY, kMeshGridNodes, 0.0f);
    const double stepX = static_cast<double>(width) / (columns - 1);
    const double stepY = static_cast<double>(height) / (rows - 1);
    // Whole-pixel nodes stay apart only when a step is at least one pixel.
    const bool floorX = stepX >= 1.0;
    const bool floorY = stepY >= 1.0;
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            const double x = stepX * c;
            const double y = stepY * r;
            gridX[At(r, c)] = static_cast<float>(floorX ? std::floor(x) : x);
            gridY[At(r, c)] = static_cast<float>(floorY ? std::floor(y) : y);
        }
    }
}

void EvenMeshGrid(HostFilterRecord* record, FilterInstance* instance, int32_t alsoDestination) {
    auto* p = EditorBlockOf<MeshWarpParams>(record, kKindMeshBlock);
    if (p == nullptr) return;
    const int32_t columns = MeshGridColumns(p);
    const int32_t rows = MeshGridRows(p);
    const int32_t w = TargetWidth(record);
    const int32_t h = TargetHeight(record);
    if (instance != nullptr) FillEvenGrid(instance->meshX, instance->meshY, columns, rows, w, h);
    if (alsoDestination == 1) FillEvenGrid(p->gridX, p->gridY, columns, rows, w, h);
}

void ScaleMeshGrid(HostFilterRecord* record, double fx, double fy) {
    auto* p = EditorBlockOf<MeshWarpParams>(record, kKindMeshBlock);
    if (p == nullptr || !std::isfinite(fx) || !std::isfinite(fy)) return;
    for (int32_t i = 0; i < kMeshGridNodes; ++i) {
        p->gridX[i] = static_cast<float>(static_cast<double>(p->gridX[i]) * fx);
        p->gridY[i] = static_cast<float>(static_cast<double>(p->gridY[i]) * fy);
    }
}

void MeshGridToFractions(HostFilterRecord* record) {
    if (record == nullptr) return;
    const int32_t w = TargetWidth(record);
    const int32_t h = TargetHeight(record);
    if (w <= 0 || h <= 0) return;
    ScaleMeshGrid(record, 1.0 / w, 1.0 / h);
}

void MeshGridToPixels(HostFilterRecord* record) {
    if (record == nullptr) return;
    ScaleMeshGrid(record, TargetWidth(record), TargetHeight(record));
}

bool MeshGridFitsSize(const MeshWarpParams* p) {
    const int32_t columns = MeshGridColumns(p);
    const int32_t rows = MeshGridRows(p);
    for (int32_t r = 0; r < kMeshGridPitch; ++r) {
        for (int32_t c = 0; c < kMeshGridPitch; ++c) {
            const float x = p->gridX[At(r, c)];
            const float y = p->gridY[At(r, c)];
            if (r >= rows || c >= columns) {
                if (x != 0.0f || y != 0.0f) return false;
            } else if (!std::isfinite(x) || !std::isfinite(y)) {
                return false;
            }
        }
    }
    // The right column and the bottom row lie on the picture's far edges, never at 0.
    for (int32_t r = 0; r < rows; ++r) {
        if (!(p->gridX[At(r, columns - 1)] > 0.0f)) return false;
    }
    for (int32_t c = 0; c < columns; ++c) {
        if (!(p->gridY[At(rows - 1, c)] > 0.0f)) return false;
    }
    return true;
}

void StoreEvenFractions(MeshWarpParams* p, int32_t width, int32_t height) {
    FillEvenGrid(p->gridX, p->gridY, MeshGridColumns(p), MeshGridRows(p), width, height);
    if (width <= 0 || height <= 0) return;
    const double fx = 1.0 / width;
    const double fy = 1.0 / height;
    for (int32_t i = 0; i < kMeshGridNodes; ++i) {
        p->gridX[i] = static_cast<float>(static_cast<double>(p->gridX[i]) * fx);
        p->gridY[i] = static_cast<float>(static_cast<double>(p->gridY[i]) * fy);
    }
}

void FitMeshGridToSize(HostFilterRecord* record) {
    auto* p = EditorBlockOf<MeshWarpParams>(record, kKindMeshBlock);
    if (p == nullptr || MeshGridFitsSize(p)) return;
    StoreEvenFractions(p, TargetWidth(record), TargetHeight(record));
}

void NudgeCoincidentPoints(float* gridX, float* gridY, int32_t columns, int32_t rows, float step) {
    for (int32_t pass = 0; pass < kMaxNudgePasses; ++pass) {
        bool changed = false;
        // The outer rows and columns stay where the even grid put them.
        for (int32_t r = 1; r + 1 < rows; ++r) {
            changed |= NudgeLine(gridX + At(r, 0), columns, 1, step);
        }
        for (int32_t c = 1; c + 1 < columns; ++c) {
            changed |= NudgeLine(gridY + At(0, c), rows, kMeshGridPitch, step);
        }
        if (!changed) return;
    }
}

}  // namespace tessera
