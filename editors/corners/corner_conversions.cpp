// The corners of filter 274 are kept in percent of the image between runs. The corner editor
// works in its own pixels, where the image is fitted into a square of `editorSize` pixels and
// centred on the shorter side; a run works in image pixels.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "editors/corners/corner_params.h"
#include "editors/editors_api.h"

namespace tessera {
namespace {

// The block's corners are followed by dragMode and editorSize.
constexpr int32_t kEditorSizeSlot = 9;
// Used with floor so that halves go up on both sides of zero: 2.5 becomes 3 and -2.5 becomes -2,
// where std::round would give -3.
constexpr double kRoundToPixel = 0.5;

// Slot 9 holds the bits of an integer among floats, so they are copied rather than converted. The
// caller's array must therefore reach at least ten slots, not just the eight coordinates.
int32_t EditorSizeAfter(const float* corners) {
    int32_t size = 0;
    std::memcpy(&size, corners + kEditorSizeSlot, sizeof size);
    return size;
}

}  // namespace

bool CornerEditorFrame(int32_t editorSize, int32_t width, int32_t height, EditorFrame* frame) {
    if (width <= 0 || height <= 0) return false;
    const auto s = static_cast<float>(editorSize > 0 ? editorSize : std::max(width, height));
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    float sx = s, sy = s;
    // The longer side fills the editor and the other shrinks in proportion: a 400 x 200 image in a
    // 300 pixel editor gives sx 300, sy 150 and, below, oy 75.
    if (width >= height) {
        sy = s * h / w;
    } else {
        sx = s * w / h;
    }
    frame->sx = sx;
    frame->sy = sy;
    frame->ox = 0.0f;
    frame->oy = 0.0f;
    if (sx > sy) {
        // The difference loses its fraction before it is halved, so the offset is a whole pixel:
        // 75.6 becomes 75, then 37.
        frame->oy = static_cast<float>(static_cast<int32_t>(sx - sy) / 2);
    } else {
        frame->ox = static_cast<float>(static_cast<int32_t>(sy - sx) / 2);
    }
    return true;
}

void CornersToPixels(float* corners, float* out, int32_t width, int32_t height) {
    if (corners == nullptr) return;
    float* target = out != nullptr ? out : corners;
    EditorFrame f{};
    if (!CornerEditorFrame(EditorSizeAfter(corners), width, height, &f)) {
        // Without a frame the percentages pass through unchanged, so out is still filled; in place
        // there is nothing to copy.
        if (target != corners) std::memcpy(target, corners, 8 * sizeof(float));
        return;
    }
    for (int32_t i = 0; i < 4; ++i) {
        // Slots 0 to 3 are x and 4 to 7 are y. In the 300 pixel editor above, y at 50 percent
        // becomes 75 + 75 = 150.
        target[i] = corners[i] / 100.0f * f.sx + f.ox;
        target[4 + i] = corners[4 + i] / 100.0f * f.sy + f.oy;
    }
}

// Undoes CornersToPixels in place, and gives the old percentages back only with the same editor
// size and image size, since the frame is worked out anew.
void CornersToPercent(float* corners, int32_t width, int32_t height) {
    if (corners == nullptr) return;
    EditorFrame f{};
    if (!CornerEditorFrame(EditorSizeAfter(corners), width, height, &f)) return;
    for (int32_t i = 0; i < 4; ++i) {
        corners[i] = (corners[i] - f.ox) / f.sx * 100.0f;
        corners[4 + i] = (corners[4 + i] - f.oy) / f.sy * 100.0f;
    }
}

int32_t ReorderAndFitQuad(float* quadX, float* quadY, int32_t width, int32_t height, int32_t fit) {
    std::swap(quadX[2], quadX[3]);
    std::swap(quadY[2], quadY[3]);
    if (fit != 1) return 0;
    const float minX = std::min(quadX[0], quadX[2]);
    const float maxX = std::max(quadX[1], quadX[3]);
    const float minY = std::min(quadY[0], quadY[1]);
    const float maxY = std::max(quadY[2], quadY[3]);
    // One scale for both axes keeps the shape: a 200 x 50 quadrilateral in a 100 x 100 image has
    // scale 2 and ends as 100 x 25.
    const double scale = std::max(static_cast<double>(maxX - minX) / width,
                                  static_cast<double>(maxY - minY) / height);
    // Written as a negation so that a NaN scale is refused too.
    if (!(scale > 0.0) || width <= 0 || height <= 0) return -1;
    for (int32_t c = 0; c < 4; ++c) {
        quadX[c] = static_cast<float>(static_cast<double>(quadX[c] - minX) / scale);
        quadY[c] = static_cast<float>(static_cast<double>(quadY[c] - minY) / scale);
    }
    return 0;
}

bool CornerQuadInPixels(const float percentX[4], const float percentY[4], int32_t width,
                        int32_t height, int32_t fit, float quadX[4], float quadY[4]) {
    if (width <= 0 || height <= 0) return false;
    for (int32_t c = 0; c < 4; ++c) {
        // Corners are checked and written one by one, so after false the outputs may be partly
        // filled.
        if (!std::isfinite(percentX[c]) || !std::isfinite(percentY[c])) return false;
        // Straight from percent to image pixels: no detour through editor pixels.
        const double x = static_cast<double>(percentX[c]) / 100.0 * width;
        const double y = static_cast<double>(percentY[c]) / 100.0 * height;
        quadX[c] = static_cast<float>(std::floor(x + kRoundToPixel));
        quadY[c] = static_cast<float>(std::floor(y + kRoundToPixel));
    }
    // The fit comes after rounding, so fitted corners may be fractional again. A quadrilateral
    // without extent still gives true, reordered but unscaled.
    ReorderAndFitQuad(quadX, quadY, width, height, fit);
    return true;
}

}  // namespace tessera
