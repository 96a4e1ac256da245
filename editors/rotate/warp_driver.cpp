// One driver for both projective filters: filter 275 takes the front face of its turned cube,
// filter 274 the corner quadrilateral of its block; the warp itself is PerspectiveWarp.
//
// Engine buffers run top to bottom (row 0 is the top of the image, y grows with the row), in
// runs and previews alike: a preview of a bottom-up image passes its last row and a negative
// stride. So the driver never flips rows and never writes the source.
#include <cmath>
#include <cstring>

#include "editors/corners/corner_params.h"
#include "editors/editors_api.h"
#include "editors/rotate/host_block.h"
#include "editors/rotate/rotation_math.h"
#include "effects/kernels/quad_warp.h"
#include "filters/filter_instance_record.h"
#include "platform/ui/common_dialogs.h"

namespace tessera {
namespace {

constexpr int32_t kBadCall = -2;

struct BlockHead {
    int32_t filterId;
    int32_t commandKind;
};

bool RotatedQuad(const HostFilterRecord* record, FilterInstance* instance, int32_t width,
                 int32_t height, float* quadX, float* quadY) {
    const auto* p = EditorBlockOf<RotateParams>(record, kKindRotateBlock);
    if (p == nullptr) return false;
    RotationView own{};
    const RotationView* view = instance != nullptr ? &instance->rotationView : nullptr;
    if (view == nullptr || view->perspectiveDistance == 0.0f) {
        // No prepared view (a driver called without a run record): build it from the block.
        InitRotationView(&own);
        SetRotationY(&own, static_cast<float>(p->angleY));
        SetRotationX(&own, static_cast<float>(p->angleX));
        view = &own;
    }
    float projected[24] = {};
    ProjectCube(view, projected);  // a point at w = 0 keeps 0 and beeps; the warp judges
    FrontFaceToQuad(quadX, quadY, projected, width, height, p->fitToFrame);
    return true;
}

bool CornerQuad(const HostFilterRecord* record, int32_t width, int32_t height, float* quadX,
                float* quadY) {
    const auto* p = EditorBlockOf<CornerDistortParams>(record, kKindCornerBlock);
    if (p == nullptr) return false;
    return CornerQuadInPixels(p->cornerPosX, p->cornerPosY, width, height, p->fitToFrame, quadX,
                              quadY);
}

// True when the quadrilateral is the image's own rectangle (to well below a pixel): the warp
// is then the identity, and a copy gives it without the resampler's rounding at the far edges.
bool IsOwnRectangle(const float* quadX, const float* quadY, int32_t width, int32_t height) {
    constexpr float kTolerance = 1e-3f;
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    const float ex[4] = {0, w, 0, w};
    const float ey[4] = {0, 0, h, h};
    for (int32_t c = 0; c < 4; ++c) {
        if (!(std::fabs(quadX[c] - ex[c]) <= kTolerance) ||
            !(std::fabs(quadY[c] - ey[c]) <= kTolerance)) {
            return false;
        }
    }
    return true;
}

}  // namespace

int32_t PerspectiveWarpDriver(HostFilterRecord* record, FilterInstance* instance,
                              const uint8_t* src, uint8_t* dst, int32_t width, int32_t height,
                              ptrdiff_t srcStride, ptrdiff_t dstStride, int32_t) {
    if (record == nullptr || src == nullptr || dst == nullptr || width <= 0 || height <= 0) {
        return kBadCall;
    }
    const int32_t channels = HostPixelBytes(record);
    if (channels != 1 && channels != 3 && channels != 4) return kBadCall;
    const auto* head = EditorBlockOf<BlockHead>(record, kKindRotateBlock) != nullptr
                           ? EditorBlockOf<BlockHead>(record, kKindRotateBlock)
                           : EditorBlockOf<BlockHead>(record, kKindCornerBlock);
    if (head == nullptr) return kBadCall;

    float quadX[4] = {};
    float quadY[4] = {};
    const bool haveQuad = head->commandKind == kKindRotateBlock
                              ? RotatedQuad(record, instance, width, height, quadX, quadY)
                              : CornerQuad(record, width, height, quadX, quadY);
    int32_t result = kBadCall;
    // Settings in range can still place the corners so that no picture fits them (two sides
    // cross, or the corners meet): the run says so rather than just failing.
    const auto sayNoFigure = [&] {
        plat::MessageBox(nullptr,
                         "The corners make no four-sided figure the picture can fill: two of "
                         "its sides cross, or its corners meet. Move the corners apart.",
                         "Corner distortion", plat::MB_ICONEXCLAMATION);
        if (record->progressReport != nullptr) record->progressReport(-1, 100);
        return kBadCall;
    };
    ProjectiveMatrix map{};
    if (!haveQuad || (!IsOwnRectangle(quadX, quadY, width, height) &&
                      ProjectiveFromQuad(&map, quadX, quadY, static_cast<float>(width),
                                         static_cast<float>(height)) != 0)) {
        return sayNoFigure();
    }
    if (haveQuad && IsOwnRectangle(quadX, quadY, width, height)) {
        const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(channels);
        for (int32_t y = 0; y < height; ++y) {
            std::memcpy(dst + y * dstStride, src + y * srcStride, rowBytes);
        }
        result = 0;
    } else if (haveQuad) {
        // Four-channel host pixels are stored inverted, and so must the fill colour be.
        uint8_t fill[4];
        for (int32_t k = 0; k < 4; ++k) {
            fill[k] = channels == 4 ? static_cast<uint8_t>(255 - record->backgroundColor[k])
                                    : record->backgroundColor[k];
        }
        // The warp only reads its source planes.
        const PlaneSet source = PlanesOf(const_cast<uint8_t*>(src), channels);
        const PlaneSet destination = PlanesOf(dst, channels);
        result = PerspectiveWarp(source, height, width, quadX, quadY, destination, fill, srcStride,
                                 dstStride, record->progressReport, record->abortCheck);
        // The warp meets a point that maps to infinity (-4, -8, -9): the figure folds over.
        if (result == -4 || result == -8 || result == -9) return sayNoFigure();
    }
    if (result != 0 && record->progressReport != nullptr) record->progressReport(-1, 100);
    return result;
}

}  // namespace tessera
