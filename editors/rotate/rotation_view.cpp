// The rotation view of filter 275: a unit cube whose front face carries the image, centred,
// given a quarter turn so that the face looks at the viewer, turned about y and then x, and
// projected with a simple perspective.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "editors/editors_api.h"
#include "editors/rotate/rotation_math.h"
#include "platform/ui/common_dialogs.h"

namespace tessera {
namespace {

// Vertices 0 to 3 go round the face y = 0, which becomes the front face, and 4 to 7 repeat that
// order at y = 1. FrontFaceToQuad depends on this numbering.
constexpr float kCubeX[8] = {0, 0, 1, 1, 0, 0, 1, 1};
constexpr float kCubeY[8] = {0, 0, 0, 0, 1, 1, 1, 1};
constexpr float kCubeZ[8] = {0, 1, 1, 0, 0, 1, 1, 0};
constexpr float kDegreesPerRadian = static_cast<float>(180.0 / std::numbers::pi);
constexpr uint32_t kBeepDefault = 0xFFFFFFFFu;

float* Row(float* m, int32_t r) {
    return m + 4 * r;
}

float ClampDegrees(float degrees) {
    if (!(degrees >= -kRotationLimitDegrees)) return -kRotationLimitDegrees;  // NaN too
    return std::min(degrees, kRotationLimitDegrees);
}

}  // namespace

// Row 3 is only read, so the update can run in place. While row 3 is still (0, 0, 0, 1), just the
// last column changes.
void TranslateMatrix(float* m, float tx, float ty, float tz) {
    const float* r3 = Row(m, 3);
    for (int32_t c = 0; c < 4; ++c) {
        Row(m, 0)[c] += tx * r3[c];
        Row(m, 1)[c] += ty * r3[c];
        Row(m, 2)[c] += tz * r3[c];
    }
}

void RotateMatrixX(float* m, float c, float s) {
    float* r1 = Row(m, 1);
    float* r2 = Row(m, 2);
    for (int32_t k = 0; k < 4; ++k) {
        // Both old values are saved because each new row needs both.
        const float a = r1[k];
        const float b = r2[k];
        r1[k] = c * a - s * b;
        r2[k] = s * a + c * b;
    }
}

void RotateMatrixY(float* m, float c, float s) {
    float* r0 = Row(m, 0);
    float* r2 = Row(m, 2);
    for (int32_t k = 0; k < 4; ++k) {
        const float a = r0[k];
        const float b = r2[k];
        r0[k] = c * a + s * b;
        r2[k] = c * b - s * a;
    }
}

// Makes w = 1 - k * z, so points nearer the viewer (larger z) get a smaller w and come out larger.
// Row 3 must take its share of row 2 before row 2 is cleared; from then on z' is 0 for each point.
int32_t ApplyPerspective(float* m, float distance) {
    if (distance == 0.0f) return -1;
    const float k = kPerspectiveConstant / distance;
    float* r2 = Row(m, 2);
    float* r3 = Row(m, 3);
    for (int32_t c = 0; c < 4; ++c) {
        r3[c] -= k * r2[c];
        r2[c] = 0.0f;
    }
    return 0;
}

void ResetViewMatrix(RotationView* view) {
    float* m = view->viewMatrix;
    std::memset(m, 0, sizeof view->viewMatrix);
    m[0] = m[5] = m[10] = m[15] = 1.0f;
    // The cube is centred before it is turned, so the turns go about its middle. The face y = 0
    // ends up at z = 0.5.
    TranslateMatrix(m, -0.5f, -0.5f, -0.5f);
    RotateMatrixX(m, 0.0f, -1.0f);  // (x, y, z) to (x, z, -y)
}

// Must start from a freshly reset matrix: a second call would turn the view again, and the
// perspective step has already cleared row 2. Perspective comes last because it needs the turned
// z. With a distance of 0 the view stays without perspective.
void ComposeViewMatrix(RotationView* view) {
    RotateMatrixY(view->viewMatrix, view->cosY, view->sinY);
    RotateMatrixX(view->viewMatrix, view->cosX, view->sinX);
    ApplyPerspective(view->viewMatrix, view->perspectiveDistance);
}

// Rebuilds the whole matrix from the stored sines and cosines of both axes, so repeated changes do
// not add up and the turn about y is kept.
void StoreRotationX(RotationView* view, float radians) {
    view->angleX = radians;
    view->cosX = std::cos(radians);
    view->sinX = std::sin(radians);
    ResetViewMatrix(view);
    ComposeViewMatrix(view);
}

void StoreRotationY(RotationView* view, float radians) {
    view->angleY = radians;
    view->cosY = std::cos(radians);
    view->sinY = std::sin(radians);
    ResetViewMatrix(view);
    ComposeViewMatrix(view);
}

void InitRotationView(RotationView* view) {
    if (view == nullptr) return;
    std::memset(view, 0, sizeof *view);
    std::copy(std::begin(kCubeX), std::end(kCubeX), view->cubeX);
    std::copy(std::begin(kCubeY), std::end(kCubeY), view->cubeY);
    std::copy(std::begin(kCubeZ), std::end(kCubeZ), view->cubeZ);
    // The x turn and the distance must be set before StoreRotationY composes the matrix. With cosX
    // and sinX both 0, rows 1 and 2 would collapse to 0. viewScale stays 0 here, so
    // ScaleProjectedPoints gives zeros until it is set.
    view->angleX = 0.0f;
    view->cosX = 1.0f;
    view->sinX = 0.0f;
    view->perspectiveDistance = kDefaultPerspectiveDistance;
    StoreRotationY(view, 0.0f);
}

void SetRotationY(RotationView* view, float degrees) {
    // The limit applies in degrees, before the conversion: 90 is held to 70, about 1.22 radians.
    if (view != nullptr) StoreRotationY(view, ClampDegrees(degrees) / kDegreesPerRadian);
}

void SetRotationX(RotationView* view, float degrees) {
    if (view != nullptr) StoreRotationX(view, ClampDegrees(degrees) / kDegreesPerRadian);
}

int32_t ProjectPoints(const RotationView* view, int32_t n, const float* xs, const float* ys,
                      const float* zs, float* out) {
    const float* m = view->viewMatrix;
    int32_t result = 0;
    // The offsets 8 and 16 stay the same for a smaller n, so out needs its full 24 places.
    for (int32_t i = 0; i < std::min(n, 8); ++i) {
        const float x = xs[i], y = ys[i], z = zs[i];
        const float w = m[12] * x + m[13] * y + m[14] * z + m[15];
        if (w == 0.0f) {
            plat::MessageBeep(kBeepDefault);
            result = -1;
            continue;
        }
        out[i] = (m[0] * x + m[1] * y + m[2] * z + m[3]) / w;
        out[8 + i] = (m[4] * x + m[5] * y + m[6] * z + m[7]) / w;
        out[16 + i] = (m[8] * x + m[9] * y + m[10] * z + m[11]) / w;
    }
    return result;
}

int32_t ProjectCube(const RotationView* view, float* out) {
    return ProjectPoints(view, 8, view->cubeX, view->cubeY, view->cubeZ, out);
}

void ScaleProjectedPoints(const RotationView* view, float* out) {
    const auto scale = static_cast<float>(view->viewScale);
    for (int32_t i = 0; i < 24; ++i) out[i] *= scale;
}

int32_t FrontFaceToQuad(float* quadX, float* quadY, const float* projected, int32_t width,
                        int32_t height, int32_t fit) {
    // Row order: vertex 0 is the first pixel of the first row, vertex 3 the end of that row,
    // vertex 1 the start of the last row and vertex 2 its end.
    constexpr int32_t kVertexOfCorner[4] = {0, 3, 1, 2};
    const auto w = static_cast<double>(width);
    const auto h = static_cast<double>(height);
    double x[4], y[4];
    for (int32_t c = 0; c < 4; ++c) {
        const int32_t v = kVertexOfCorner[c];
        // Maps -0.5858..0.5858 to 0..width. For the unturned face at distance 2, x = 0.5 and w = 1
        // - 0.2929 * 0.5 = 0.8536, so x' = 0.5858 and the corner lands exactly on width.
        x[c] = (static_cast<double>(projected[v]) + kPerspectiveConstantD) / kQuadDivisor * w;
        y[c] = (static_cast<double>(projected[8 + v]) + kPerspectiveConstantD) / kQuadDivisor * h;
    }
    int32_t result = 0;
    if (fit == 1) {
        // Moves the outermost end of the left edge to x = 0 and that of the top edge to y = 0, so
        // the scaling below starts from the frame's origin.
        const double minY = std::min(y[0], y[1]);
        const double minX = std::min(x[0], x[2]);
        for (int32_t c = 0; c < 4; ++c) {
            x[c] -= minX;
            y[c] -= minY;
        }
        // The scale comes from the spans as they are: truncating them first would let the
        // scaled quadrilateral overshoot the frame.
        const double spanX = std::max({x[1] - x[0], x[3] - x[2], x[3] - x[0], x[2] - x[1]});
        const double spanY = std::max({y[2] - y[0], y[3] - y[1], y[3] - y[0], y[2] - y[1]});
        // Spans under one pixel would give a huge scale or a division by 0. The corners then stay
        // shifted but unscaled.
        if (spanX >= 1.0 && spanY >= 1.0) {
            // One scale for both axes keeps the shape: spans of 50 x 80 in a 200 x 200 frame give
            // min(4, 2.5) = 2.5, so 125 x 200.
            const double s = std::min(w / spanX, h / spanY);
            for (int32_t c = 0; c < 4; ++c) {
                // A hair of slack so that an edge computed as 99.99999 lands on 100.
                x[c] = std::trunc(x[c] * s + (x[c] >= 0 ? 1e-4 : -1e-4));
                y[c] = std::trunc(y[c] * s + (y[c] >= 0 ? 1e-4 : -1e-4));
            }
        } else {
            result = -1;
        }
    }
    // Without fit the corners keep their fractions and can lie outside the frame, as a turned face
    // may reach past the unit square.
    for (int32_t c = 0; c < 4; ++c) {
        quadX[c] = static_cast<float>(x[c]);
        quadY[c] = static_cast<float>(y[c]);
    }
    return result;
}

}  // namespace tessera
