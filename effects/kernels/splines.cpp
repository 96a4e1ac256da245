// Cubic splines: the tridiagonal solver, the not-a-knot set-up and sampling at whole pixels.
#include "effects/kernels/splines.h"

#include <cmath>

#include "platform/memory.h"

namespace tessera {
namespace {

// Finds the slope of a cubic spline at each knot, then evaluates the cubics between knots.
// SplineSetup puts the equations for the slopes into the scratch arrays and their right-hand side
// into the slope array, where TridiagonalSolve replaces it with the answer. FitSpline does this
// with a temporary SplineWork; SampleSpline uses the caller's, which needs capacity for all knots
// and has its slopes overwritten. The arrays are shared scratch, so one SplineWork serves one call
// at a time.
constexpr float kPivotLimit = 1e-20f;

float* FloatArray(int32_t n) {
    return static_cast<float*>(AllocMemoryLarge(int64_t{n} * static_cast<int64_t>(sizeof(float))));
}

}  // namespace

// Ends with all the arrays allocated or none. The reset drops old pointers without freeing them,
// so a work that already owns arrays must go through FreeSplineWork first.
bool CreateSplineWork(SplineWork* work, int32_t capacity) {
    *work = SplineWork{};
    if (capacity <= 0) return false;
    work->capacity = capacity;
    work->factors = FloatArray(capacity);
    work->sub = FloatArray(capacity);
    work->diag = FloatArray(capacity);
    work->super = FloatArray(capacity);
    work->slopes = FloatArray(capacity);
    if (work->factors == nullptr || work->sub == nullptr || work->diag == nullptr ||
        work->super == nullptr || work->slopes == nullptr) {
        FreeSplineWork(work);
        return false;
    }
    return true;
}

void FreeSplineWork(SplineWork* work) {
    if (work == nullptr) return;
    FreeMemoryBlock(work->factors);
    FreeMemoryBlock(work->sub);
    FreeMemoryBlock(work->diag);
    FreeMemoryBlock(work->super);
    FreeMemoryBlock(work->slopes);
    *work = SplineWork{};
}

// Elimination without pivoting. u enters as the right-hand side and leaves as the solution; after
// -2 it is partly overwritten. a[0] and c[n - 1] are not read. Diagonal 2, 2 with off-diagonals 1
// and u = 3, 3 gives 1.5, 1 going forward and 1, 1 after back substitution.
int32_t TridiagonalSolve(SplineWork* work, const float* a, const float* b, const float* c, float* u,
                         int32_t n) {
    if (work == nullptr || work->factors == nullptr || b[0] == 0.0f) return -1;
    float* gam = work->factors;
    float bet = b[0];
    u[0] = u[0] / bet;
    for (int32_t j = 1; j < n; ++j) {
        gam[j] = c[j - 1] / bet;
        bet = b[j] - a[j] * gam[j];
        if (std::fabs(bet) <= kPivotLimit || !std::isfinite(bet)) return -2;
        u[j] = (u[j] - a[j] * u[j - 1]) / bet;
    }
    for (int32_t j = n - 2; j >= 0; --j) u[j] -= gam[j + 1] * u[j + 1];
    return 0;
}

int32_t SplineSetup(SplineWork* work, const float* x, const float* y, float* slopes, int32_t n) {
    if (work == nullptr || x == nullptr || y == nullptr || slopes == nullptr || n < 2 ||
        work->capacity < n || work->sub == nullptr || work->diag == nullptr ||
        work->super == nullptr) {
        return -1;
    }
    // Knots must grow strictly: a crossed or doubled node has no spline.
    for (int32_t k = 0; k + 1 < n; ++k) {
        // The negated comparison also rejects knots that are not a number.
        if (!(x[k + 1] - x[k] > 0.0f)) return k <= 1 ? -1 : -2;
    }
    auto h = [&](int32_t k) { return x[k + 1] - x[k]; };
    auto s = [&](int32_t k) { return (y[k + 1] - y[k]) / h(k); };
    if (n == 2) {
        slopes[0] = slopes[1] = s(0);
        return 0;
    }
    if (n == 3) {
        // The not-a-knot spline through three points is their parabola; the general system
        // would be singular.
        const float c = (s(1) - s(0)) / (h(0) + h(1));
        // For the points (0, 0), (1, 1), (3, 9), c is 1 and the slopes are 0, 2, 6, those of x *
        // x.
        slopes[0] = s(0) - c * h(0);
        slopes[1] = s(0) + c * h(0);
        slopes[2] = s(0) + c * (h(0) + 2.0f * h(1));
        return 0;
    }
    float* a = work->sub;
    float* b = work->diag;
    float* c = work->super;
    const float h0 = h(0);
    const float h1 = h(1);
    // The end condition makes the first two intervals one cubic. The third slope is already
    // eliminated from it, so the row has two unknowns and the system stays tridiagonal; the last
    // row mirrors this.
    a[0] = 0.0f;
    b[0] = h1 * (h0 + h1);
    c[0] = (h0 + h1) * (h0 + h1);
    slopes[0] = (2.0f * h1 + 3.0f * h0) * h1 * s(0) + h0 * h0 * s(1);
    // Inner rows keep the second derivative continuous at knot j. With unit spacing the
    // coefficients are 1, 4, 1 against three times the sum of the neighbouring secants.
    for (int32_t j = 1; j <= n - 2; ++j) {
        a[j] = h(j);
        b[j] = 2.0f * (h(j - 1) + h(j));
        c[j] = h(j - 1);
        slopes[j] = 3.0f * (h(j) * s(j - 1) + h(j - 1) * s(j));
    }
    const float g = h(n - 3);
    const float e = h(n - 2);
    a[n - 1] = (g + e) * (g + e);
    b[n - 1] = (g + e) * g;
    c[n - 1] = 0.0f;
    slopes[n - 1] = (2.0f * g + 3.0f * e) * g * s(n - 2) + e * e * s(n - 3);
    return TridiagonalSolve(work, a, b, c, slopes, n);
}

int32_t FitSpline(const float* x, const float* y, float* slopes, int32_t n) {
    SplineWork work{};
    if (!CreateSplineWork(&work, n)) return -1;
    const int32_t rc = SplineSetup(&work, x, y, slopes, n);
    FreeSplineWork(&work);
    return rc;
}

int32_t SampleSpline(SplineWork* work, const float* x, const float* y, int32_t n, float* out,
                     int32_t m) {
    if (work == nullptr || work->slopes == nullptr || n < 2 || m <= 0) return -1;
    // The knots must cover 0 to m - 1, since nothing is extrapolated.
    if (x[0] > 0.0f || x[n - 1] < static_cast<float>(m - 1)) return -1;
    const int32_t rc = SplineSetup(work, x, y, work->slopes, n);
    if (rc != 0) return rc;
    const float* d = work->slopes;
    int32_t k = 0;
    for (int32_t t = 0; t < m; ++t) {
        const auto ft = static_cast<float>(t);
        // Forward from the previous interval, never past the last one.
        while (k < n - 2 && x[k + 1] <= ft) ++k;
        const float hk = x[k + 1] - x[k];
        if (hk == 0.0f) return -2;
        const float sk = (y[k + 1] - y[k]) / hk;
        const float u = ft - x[k];
        const float c2 = (3.0f * sk - 2.0f * d[k] - d[k + 1]) / hk;
        const float c3 = (d[k] + d[k + 1] - 2.0f * sk) / (hk * hk);
        // The cubic meets both knots with their slopes. For the knots 0, 1, 3 of x * x, t = 2
        // falls in the second interval: u = 1, c2 = 1, c3 = 0, giving 4.
        out[t] = ((c3 * u + c2) * u + d[k]) * u + y[k];
    }
    return 0;
}

}  // namespace tessera
