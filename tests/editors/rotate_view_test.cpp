// The 3-D rotation view: matrix steps, clamped angles, projection and the front-face
// quadrilateral.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "editors/editors_api.h"
#include "editors/rotate/rotation_math.h"

namespace tessera {
namespace {

constexpr float kDegree = static_cast<float>(std::numbers::pi / 180.0);

// The diagonal of a 4 x 4 matrix sits at 0, 5, 10 and 15, the multiples of 5.
void Identity(float* m) {
    for (int32_t i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
}

// Treats the matrix as row by row and the point as a column with w = 1, so the shifts are in
// elements 3, 7 and 11. The result is not divided by w, which is left in out[3].
void Apply(const float* m, const float in[3], float out[4]) {
    for (int32_t r = 0; r < 4; ++r) {
        out[r] = m[4 * r] * in[0] + m[4 * r + 1] * in[1] + m[4 * r + 2] * in[2] + m[4 * r + 3];
    }
}

// Corners run top left, top right, bottom left, bottom right, row by row and not around the
// outline.
struct Quad {
    float x[4];
    float y[4];
};

// Takes the same path as a run: set the angles, project the cube, then map its front face to the
// frame. The angles go through the setters and are clamped there. A failed projection is recorded,
// but the quadrilateral is still computed, from zeros.
Quad QuadAt(float degreesX, float degreesY, int32_t w, int32_t h, int32_t fit) {
    RotationView view{};
    InitRotationView(&view);
    SetRotationY(&view, degreesY);
    SetRotationX(&view, degreesX);
    float projected[24] = {};
    EXPECT_EQ(ProjectCube(&view, projected), 0);
    Quad q{};
    FrontFaceToQuad(q.x, q.y, projected, w, h, fit);
    return q;
}

TEST(RotateView, MatrixStepsPremultiply) {
    float m[16];
    Identity(m);
    // The arguments are cosine, then sine. With 0 and -1, y becomes c y - s z = 5 and z becomes s
    // y + c z = -3.
    RotateMatrixX(m, 0.0f, -1.0f);  // the quarter turn: (x, y, z) to (x, z, -y)
    const float p[3] = {2, 3, 5};
    float out[4];
    Apply(m, p, out);
    EXPECT_FLOAT_EQ(out[0], 2);
    EXPECT_FLOAT_EQ(out[1], 5);
    EXPECT_FLOAT_EQ(out[2], -3);
    EXPECT_FLOAT_EQ(out[3], 1);

    Identity(m);
    // The shift takes (2, 3, 5) to (3, 5, 8) and the turn then gives (8, 5, -3). If the steps were
    // multiplied on the other side, the turn would come first and the result would be (6, 5, 1).
    TranslateMatrix(m, 1, 2, 3);
    RotateMatrixY(m, 0.0f, 1.0f);  // a quarter turn about y after the shift
    Apply(m, p, out);
    EXPECT_FLOAT_EQ(out[0], 8);  // c x + s z with x = 3, z = 8
    EXPECT_FLOAT_EQ(out[1], 5);
    EXPECT_FLOAT_EQ(out[2], -3);  // c z - s x

    Identity(m);
    float before[16];
    std::copy(m, m + 16, before);
    // A distance of 0 would mean dividing by zero, so it is refused and the matrix stays as it
    // was. Element 14, checked below, is the share of z in w, which makes the later division
    // depend on depth.
    EXPECT_EQ(ApplyPerspective(m, 0.0f), -1);
    EXPECT_TRUE(std::equal(m, m + 16, before));
    EXPECT_EQ(ApplyPerspective(m, 2.0f), 0);
    EXPECT_FLOAT_EQ(m[14], -kPerspectiveConstant / 2.0f);
    EXPECT_FLOAT_EQ(m[10], 0.0f);
}

TEST(RotateView, InitialViewAndClampedAngles) {
    RotationView view{};
    InitRotationView(&view);
    EXPECT_FLOAT_EQ(view.perspectiveDistance, 2.0f);
    EXPECT_FLOAT_EQ(view.cosX, 1.0f);
    EXPECT_FLOAT_EQ(view.cosY, 1.0f);
    EXPECT_FLOAT_EQ(view.cubeZ[1], 1.0f);
    EXPECT_FLOAT_EQ(view.cubeX[3], 1.0f);
    struct Case {
        float degrees;
        float stored;
    };
    // One view serves all the cases, so 30 after -70 also shows that a setter replaces the angle
    // and does not add to it. Not-a-number ends at the lower limit, which keeps it out of the
    // sine, the cosine and the matrix.
    for (const Case c : {Case{85, 70}, Case{-85, -70}, Case{30, 30}, Case{-70, -70},
                         Case{std::numeric_limits<float>::quiet_NaN(), -70}}) {
        SetRotationX(&view, c.degrees);
        SetRotationY(&view, c.degrees);
        EXPECT_NEAR(view.angleX, c.stored * kDegree, 1e-6) << c.degrees;
        EXPECT_NEAR(view.angleY, c.stored * kDegree, 1e-6) << c.degrees;
        EXPECT_NEAR(view.sinX, std::sin(c.stored * kDegree), 1e-6);
    }
}

TEST(RotateView, UnturnedFaceCoversTheFrame) {
    for (int32_t fit : {0, 1}) {
        const Quad q = QuadAt(0, 0, 120, 80, fit);
        const float ex[4] = {0, 120, 0, 120};
        const float ey[4] = {0, 0, 80, 80};
        for (int32_t c = 0; c < 4; ++c) {
            // The fitted corners are cut to whole pixels and must match exactly; the unfitted ones
            // keep the rounding of the projection.
            EXPECT_NEAR(q.x[c], ex[c], fit == 1 ? 0.0 : 1e-3) << c;
            EXPECT_NEAR(q.y[c], ey[c], fit == 1 ? 0.0 : 1e-3) << c;
        }
    }
}

TEST(RotateView, TurnsAreMirrorSymmetric) {
    const int32_t w = 100, h = 60;
    for (float a : {15.0f, 40.0f, 70.0f}) {
        const Quad plus = QuadAt(0, a, w, h, 0);
        const Quad minus = QuadAt(0, -a, w, h, 0);
        // Turning about the vertical axis one way mirrors the turn the other way.
        const int32_t mirror[4] = {1, 0, 3, 2};
        for (int32_t c = 0; c < 4; ++c) {
            EXPECT_NEAR(plus.x[c], w - minus.x[mirror[c]], 1e-3) << a << " " << c;
            EXPECT_NEAR(plus.y[c], minus.y[mirror[c]], 1e-3) << a << " " << c;
        }
        // The side that comes nearer is drawn taller.
        const float left = plus.y[2] - plus.y[0];
        const float right = plus.y[3] - plus.y[1];
        EXPECT_NE(left, right) << a;
        const Quad up = QuadAt(a, 0, w, h, 0);
        const Quad down = QuadAt(-a, 0, w, h, 0);
        for (int32_t c = 0; c < 4; ++c) {
            // For turns about the horizontal axis the top and bottom corners change places
            // instead.
            const int32_t flip[4] = {2, 3, 0, 1};
            EXPECT_NEAR(up.y[c], h - down.y[flip[c]], 1e-3) << a << " " << c;
        }
    }
}

TEST(RotateView, FittedQuadrilateralsStayInsideTheFrame) {
    const int32_t w = 101, h = 67;
    // 17.5 is exact in binary, so the float loop meets both limits and 0 precisely: nine angles
    // each way, 81 views.
    for (float ax = -70; ax <= 70; ax += 17.5f) {
        for (float ay = -70; ay <= 70; ay += 17.5f) {
            const Quad q = QuadAt(ax, ay, w, h, 1);
            float maxX = 0, maxY = 0;
            for (int32_t c = 0; c < 4; ++c) {
                EXPECT_GE(q.x[c], 0) << ax << " " << ay;
                EXPECT_GE(q.y[c], 0) << ax << " " << ay;
                EXPECT_LE(q.x[c], w) << ax << " " << ay;
                EXPECT_LE(q.y[c], h) << ax << " " << ay;
                EXPECT_EQ(q.x[c], std::trunc(q.x[c]));
                // Only the far edges are measured. Truncation can cost up to a pixel, so reaching
                // 100 of 101 across or 66 of 67 down counts as full.
                maxX = std::max(maxX, q.x[c]);
                maxY = std::max(maxY, q.y[c]);
            }
            // One of the two directions fills the frame to within the truncation.
            EXPECT_TRUE(maxX >= w - 1 || maxY >= h - 1) << ax << " " << ay;
        }
    }
}

TEST(RotateView, PointsAtInfinityKeepTheirValues) {
    RotationView view{};
    InitRotationView(&view);
    // Elements 12 to 15 are the row that yields w, and with zeros there no point can be divided.
    // ProjectCube then returns -1 and must leave the 7s alone.
    for (int32_t c = 12; c < 16; ++c) view.viewMatrix[c] = 0.0f;  // w = 0 everywhere
    float out[24];
    std::fill(out, out + 24, 7.0f);
    EXPECT_EQ(ProjectCube(&view, out), -1);
    for (float v : out) EXPECT_EQ(v, 7.0f);
    // Scaling works on the projected points alone, without the broken matrix: all 24 values are
    // multiplied, 7 x 3 = 21.
    view.viewScale = 3;
    ScaleProjectedPoints(&view, out);
    for (float v : out) EXPECT_EQ(v, 21.0f);
}

}  // namespace
}  // namespace tessera
