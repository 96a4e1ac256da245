// Gaussian blur of a whole rectangle (filter 259, its preview, the blur step of filter 218).
//
// Each source row is blurred horizontally once into a ring of 2r + 1 rows; every output row
// is the vertical pass over the ring. At the image edges only the pixels that exist are
// weighted and the sum is divided by their own weights, so a flat image stays flat.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "effects/kernels/gaussian_blur.h"
#include "effects/kernels/gaussian_fast_rows.h"
#include "effects/kernels/kernel_rows.h"
#include "filters/host_calls.h"
#include "imaging/fast_rows.h"
#include "platform/memory.h"

namespace tessera {
namespace {

// The weight of distance d is S * exp(-d^2 * E1 / (E0 * r^2)): a Gaussian whose standard
// deviation is half the radius, so the outermost tap still carries about an eighth of the
// centre.
constexpr float kWeightE0 = 1.0f;
constexpr float kWeightE1 = 2.0f;
constexpr double kWeightScale = 100.0;
// Sums are worked in chunks of this many bytes, small enough to stay in registers and
// fixed so that the compiler turns the inner loops into vector code.
constexpr ptrdiff_t kChunk = 64;

BlurDivider MakeDivider(uint32_t divisor) {
    return BlurDivider{1.0f / static_cast<float>(divisor), static_cast<int32_t>(divisor)};
}

// Floor of value / divisor. The float quotient is off by at most one for the sums that occur
// (below 2^24), and the two corrections make it exact.
inline int32_t Divide(int32_t value, BlurDivider divider) {
    auto q = static_cast<int32_t>(static_cast<float>(value) * divider.inverse);
    q -= q * divider.divisor > value ? 1 : 0;
    q += (q + 1) * divider.divisor <= value ? 1 : 0;
    return q;
}

// The full symmetric sum of `count` bytes starting at src, neighbours `step` bytes apart.
inline void RowChunk(const uint8_t* __restrict src, uint8_t* __restrict out, ptrdiff_t count,
                     const uint32_t* weights, int32_t r, ptrdiff_t step, BlurDivider divider) {
    int32_t acc[kChunk];
    const auto centre = static_cast<int32_t>(weights[r]);
    for (ptrdiff_t i = 0; i < count; ++i) acc[i] = centre * src[i];
    for (int32_t d = 1; d <= r; ++d) {
        // A weight of at most 100 times a pair sum of at most 510 fits 16 bits, which lets
        // the products be formed eight at a time.
        const auto w = static_cast<uint16_t>(weights[r - d]);
        const uint8_t* __restrict left = src - d * step;
        const uint8_t* __restrict right = src + d * step;
        for (ptrdiff_t i = 0; i < count; ++i) {
            const auto pair = static_cast<uint16_t>(left[i] + right[i]);
            acc[i] += static_cast<uint16_t>(w * pair);
        }
    }
    for (ptrdiff_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>(Divide(acc[i], divider));
}

// Row pass of one row of `width` pixels of N bytes: edge pixels by their partial weights, the
// rest by the full symmetric sum.
template <int N>
void BlurRowPass(int32_t width, const uint32_t* weights, int32_t r, const uint8_t* src,
                 uint8_t* out, uint32_t weightSum) {
    auto edgePixel = [&](int32_t i) {
        const int32_t lo = std::min(r, i);
        const int32_t hi = std::min(r, width - 1 - i);
        uint32_t sums[N] = {};
        uint32_t wsum = 0;
        for (int32_t d = -lo; d <= hi; ++d) {
            const uint32_t w = weights[r + d];
            wsum += w;
            const uint8_t* p = src + static_cast<ptrdiff_t>(i + d) * N;
            for (int c = 0; c < N; ++c) sums[c] += w * p[c];
        }
        uint8_t* o = out + static_cast<ptrdiff_t>(i) * N;
        for (int c = 0; c < N; ++c) o[c] = static_cast<uint8_t>(sums[c] / wsum);
    };
    if (width < 2 * r + 1) {
        for (int32_t i = 0; i < width; ++i) edgePixel(i);
        return;
    }
    for (int32_t i = 0; i < r; ++i) edgePixel(i);
    const ptrdiff_t first = static_cast<ptrdiff_t>(r) * N;
    const ptrdiff_t last = static_cast<ptrdiff_t>(width - r) * N;  // exclusive
    const BlurDivider divider = MakeDivider(weightSum);
    ptrdiff_t b = first;
    if (FastRowsOn()) {
        const uint8_t* pairA[kMaxBlurRadius];
        const uint8_t* pairB[kMaxBlurRadius];
        uint16_t pairWeight[kMaxBlurRadius];
        for (int32_t d = 1; d <= r; ++d) {
            pairA[d - 1] = src - d * N;
            pairB[d - 1] = src + d * N;
            pairWeight[d - 1] = static_cast<uint16_t>(weights[r - d]);
        }
        const BlurTapRows taps{src, weights[r], pairA, pairB, pairWeight, r, nullptr, nullptr, 0};
        b = BlurTapsFast(taps, first, last, divider.inverse, divider.divisor, out);
    }
    for (; b + kChunk <= last; b += kChunk) {
        RowChunk(src + b, out + b, kChunk, weights, r, N, divider);
    }
    if (b < last) RowChunk(src + b, out + b, last - b, weights, r, N, divider);
    for (int32_t i = width - r; i < width; ++i) edgePixel(i);
}

// The rows of one column pass: the centre row, then rows in pairs at equal distance above
// and below (one weight each), then single rows where only one side exists.
struct ColumnTaps {
    const uint8_t* centre;
    int32_t centreWeight;
    const uint8_t* pairA[kMaxBlurRadius];
    const uint8_t* pairB[kMaxBlurRadius];
    uint16_t pairWeight[kMaxBlurRadius];
    int32_t pairs;
    const uint8_t* single[kMaxBlurRadius];
    uint16_t singleWeight[kMaxBlurRadius];
    int32_t singles;
};

inline void ColumnChunk(const ColumnTaps& taps, ptrdiff_t offset, ptrdiff_t count,
                        BlurDivider divider, uint8_t* __restrict dst) {
    int32_t acc[kChunk];
    const uint8_t* __restrict mid = taps.centre + offset;
    for (ptrdiff_t i = 0; i < count; ++i) acc[i] = taps.centreWeight * mid[i];
    for (int32_t k = 0; k < taps.pairs; ++k) {
        const uint8_t* __restrict a = taps.pairA[k] + offset;
        const uint8_t* __restrict c = taps.pairB[k] + offset;
        const uint16_t w = taps.pairWeight[k];
        for (ptrdiff_t i = 0; i < count; ++i) {
            const auto pair = static_cast<uint16_t>(a[i] + c[i]);
            acc[i] += static_cast<uint16_t>(w * pair);
        }
    }
    for (int32_t k = 0; k < taps.singles; ++k) {
        const uint8_t* __restrict a = taps.single[k] + offset;
        const uint16_t w = taps.singleWeight[k];
        for (ptrdiff_t i = 0; i < count; ++i) acc[i] += static_cast<uint16_t>(w * a[i]);
    }
    for (ptrdiff_t i = 0; i < count; ++i) dst[i] = static_cast<uint8_t>(Divide(acc[i], divider));
}

// Column pass over ring rows first..last centred on ring row `centre`; the weights of the
// rows used give the divisor, so the middle, edge and short-image passes are all this one.
void BlurColumnPass(int64_t rowBytes, const uint32_t* weights, int32_t r, uint8_t* const* ring,
                    int32_t first, int32_t last, int32_t centre, uint8_t* dst) {
    ColumnTaps taps{};
    taps.centre = ring[centre];
    taps.centreWeight = static_cast<int32_t>(weights[r]);
    uint32_t wsum = weights[r];
    for (int32_t d = 1; d <= r; ++d) {
        const bool above = centre - d >= first;
        const bool below = centre + d <= last;
        const auto w = static_cast<uint16_t>(weights[r - d]);
        if (above && below) {
            taps.pairA[taps.pairs] = ring[centre - d];
            taps.pairB[taps.pairs] = ring[centre + d];
            taps.pairWeight[taps.pairs++] = w;
            wsum += 2u * w;
        } else if (above || below) {
            taps.single[taps.singles] = ring[above ? centre - d : centre + d];
            taps.singleWeight[taps.singles++] = w;
            wsum += w;
        }
    }
    const BlurDivider divider = MakeDivider(wsum);
    const auto n = static_cast<ptrdiff_t>(rowBytes);
    ptrdiff_t b = 0;
    if (FastRowsOn()) {
        const BlurTapRows fast{taps.centre,     static_cast<uint32_t>(taps.centreWeight),
                               taps.pairA,      taps.pairB,
                               taps.pairWeight, taps.pairs,
                               taps.single,     taps.singleWeight,
                               taps.singles};
        b = BlurTapsFast(fast, 0, n, divider.inverse, divider.divisor, dst);
    }
    for (; b + kChunk <= n; b += kChunk) ColumnChunk(taps, b, kChunk, divider, dst + b);
    if (b < n) ColumnChunk(taps, b, n - b, divider, dst + b);
}

}  // namespace

struct BlurPasses {
    void (*rowPass)(int32_t width, const uint32_t* weights, int32_t r, const uint8_t* src,
                    uint8_t* out, uint32_t weightSum);
    void (*columnPass)(int64_t rowBytes, const uint32_t* weights, int32_t r, uint8_t* const* ring,
                       int32_t first, int32_t last, int32_t centre, uint8_t* dst);
};

namespace {

constexpr BlurPasses kGreyPasses{BlurRowPass<1>, BlurColumnPass};
constexpr BlurPasses kThreeBytePasses{BlurRowPass<3>, BlurColumnPass};
constexpr BlurPasses kFourBytePasses{BlurRowPass<4>, BlurColumnPass};

const BlurPasses* PassesFor(int32_t pixelMode) {
    switch (pixelMode) {
        case 1:
            return &kGreyPasses;
        case 3:
            return &kThreeBytePasses;
        case 4:
            return &kFourBytePasses;
        default:
            return nullptr;
    }
}

}  // namespace

int32_t EffectiveBlurRadius(int32_t width, int32_t rows, int32_t requested) {
    int32_t r = std::min(width, rows) / 2 - 1;
    r = std::min(r, kMaxBlurRadius);
    r = std::min(r, requested);
    return std::max(r, 1);
}

GaussianBlurState* CreateGaussianBlurState(int32_t radius, int32_t totalRows, int64_t rowBytes,
                                           int32_t pixelMode) {
    const BlurPasses* passes = PassesFor(pixelMode);
    if (passes == nullptr || radius < 1 || radius > kMaxBlurRadius || rowBytes <= 0 ||
        totalRows <= 0 || rowBytes > (int64_t{1} << 40)) {
        return nullptr;
    }
    auto* state = AllocRecord<GaussianBlurState>();
    if (state == nullptr) return nullptr;
    const int32_t r = radius;
    const int32_t taps = 2 * r + 1;
    state->radius = r;
    state->totalRows = totalRows;
    state->passes = passes;
    state->rowBytes = rowBytes;
    if (totalRows >= taps) {
        state->rowsToPrime = 2 * r;
        state->stepTotal = totalRows + 3 * r;
    } else {
        state->rowsToPrime = totalRows;
        state->stepTotal = 2 * totalRows;
    }
    state->middleRows = totalRows - state->rowsToPrime;
    for (int32_t k = 0; k < taps; ++k) {
        state->ring[k] = static_cast<uint8_t*>(AllocMemoryLarge(rowBytes));
        if (state->ring[k] == nullptr) {
            FreeGaussianBlurState(state);
            return nullptr;
        }
    }
    const float t = kWeightE1 / (kWeightE0 * static_cast<float>(r) * static_cast<float>(r));
    state->weights[r] = 100;
    uint32_t sum = 100;
    for (int32_t d = 1; d <= r; ++d) {
        const double e = std::exp(-static_cast<double>(d * d) * static_cast<double>(t));
        const auto w = static_cast<uint32_t>(kWeightScale * e);
        state->weights[r + d] = w;
        state->weights[r - d] = w;
        sum += 2 * w;
    }
    state->weightSum = sum;
    return state;
}

void FreeGaussianBlurState(GaussianBlurState* state) {
    if (state == nullptr) return;
    for (uint8_t*& row : state->ring) {
        FreeMemoryBlock(row);
        row = nullptr;
    }
    FreeMemoryBlock(state);
}

int32_t BlurStepProgress(ProgressProc progress, AbortProc abort, int32_t counter, int32_t total) {
    if (progress != nullptr && total > 0) {
        progress(static_cast<int32_t>(static_cast<int64_t>(counter) * 100 / total), 100);
    }
    return AbortByte(abort);
}

namespace {

int32_t RunBlur(GaussianBlurState* st, const uint8_t* src, int32_t width, uint8_t* dst,
                ptrdiff_t srcStride, ptrdiff_t dstStride, ProgressProc progress, AbortProc abort) {
    const int32_t r = st->radius;
    const int32_t rows = st->totalRows;
    const BlurPasses& passes = *st->passes;
    const uint8_t* s = src;
    uint8_t* d = dst;
    auto step = [&]() {
        const int32_t rc = BlurStepProgress(progress, abort, st->stepCounter, st->stepTotal);
        ++st->stepCounter;
        return rc;
    };
    auto rowPass = [&](int32_t ringIndex) {
        passes.rowPass(width, st->weights, r, s, st->ring[ringIndex], st->weightSum);
        s += srcStride;
    };
    auto columnPass = [&](int32_t first, int32_t last, int32_t centre) {
        passes.columnPass(st->rowBytes, st->weights, r, st->ring, first, last, centre, d);
        d += dstStride;
    };

    if (rows < 2 * r + 1) {
        for (int32_t k = 0; k < rows; ++k) {
            rowPass(k);
            if (int32_t rc = step()) return rc;
        }
        for (int32_t j = 0; j < rows; ++j) {
            columnPass(std::max(0, j - r), std::min(rows - 1, j + r), j);
            if (int32_t rc = step()) return rc;
        }
        return 0;
    }
    for (int32_t k = 0; k < st->rowsToPrime; ++k) {
        rowPass(k);
        if (int32_t rc = step()) return rc;
    }
    for (int32_t j = 0; j < r; ++j) {
        columnPass(0, j + r, j);
        if (int32_t rc = step()) return rc;
    }
    for (int32_t k = 0; k < st->middleRows; ++k) {
        rowPass(2 * r);
        columnPass(0, 2 * r, r);
        uint8_t* oldest = st->ring[0];
        std::memmove(&st->ring[0], &st->ring[1], sizeof(uint8_t*) * static_cast<size_t>(2 * r));
        st->ring[2 * r] = oldest;
        if (int32_t rc = step()) return rc;
    }
    for (int32_t j = 0; j < r; ++j) {
        columnPass(j, 2 * r - 1, r + j);
        if (int32_t rc = step()) return rc;
    }
    return 0;
}

}  // namespace

int32_t GaussianBlurRows(const uint8_t* src, int32_t width, int32_t height, int32_t targetHeight,
                         uint8_t* dst, ptrdiff_t srcStride, ptrdiff_t dstStride, int32_t pixelMode,
                         int32_t radius, ProgressProc progress, AbortProc abort) {
    if (src == nullptr || dst == nullptr || !ValidPixelMode(pixelMode)) {
        ReportProgress(progress, -3, 100);
        return -1;
    }
    // Rows are never read past the band nor written past the target.
    const int32_t rows = std::min(height, targetHeight);
    if (width <= 0 || rows <= 0) {
        ReportProgress(progress, -3, 100);
        return 0;
    }
    const int32_t r = EffectiveBlurRadius(width, rows, radius);
    GaussianBlurState* state =
        CreateGaussianBlurState(r, rows, int64_t{width} * pixelMode, pixelMode);
    if (state == nullptr) {
        ReportProgress(progress, -3, 100);
        return 1;
    }
    const int32_t rc = RunBlur(state, src, width, dst, srcStride, dstStride, progress, abort);
    if (rc == 0 && progress != nullptr) progress(100, 100);
    FreeGaussianBlurState(state);
    ReportProgress(progress, -3, 100);
    return rc;
}

}  // namespace tessera
