// The convolution family: one static descriptor per effect type, the tables its preparation
// builds in the instance, and the row kernels that compute one output row of one channel.
#pragma once

#include <cstddef>
#include <cstdint>

#include "effects/effect_instance.h"

namespace tessera {

// Three row pointers (upper, middle, lower), each at the first byte of the channel in its row.
struct NeighbourhoodWindow {
    const uint8_t* rows[3];
};

using ConvolutionRowKernel = void (*)(const NeighbourhoodWindow& window, uint8_t* output,
                                      int32_t channel, int32_t count, ptrdiff_t step,
                                      const EffectInstance* effect, bool firstColumn,
                                      bool lastColumn);

struct ConvolutionDescriptor {
    int16_t kernelSize;
    int16_t divisor;
    double scale;
    ConvolutionRowKernel rowKernel;  // null selects Convolve3x3Row
    int8_t coefficients[25];         // 5 x 5, row by row; cell (i, j) at 5 i + j
};

const ConvolutionDescriptor* GetConvolutionDescriptor(int32_t type);

// Integer square root by bucket tables (rounded toward zero above the last bucket).
int32_t IntSqrt(int32_t a);

void Convolve3x3Row(const NeighbourhoodWindow&, uint8_t*, int32_t, int32_t, ptrdiff_t,
                    const EffectInstance*, bool, bool);
void CentreWeightedMeanRow(const NeighbourhoodWindow&, uint8_t*, int32_t, int32_t, ptrdiff_t,
                           const EffectInstance*, bool, bool);
void BinomialBlurRow(const NeighbourhoodWindow&, uint8_t*, int32_t, int32_t, ptrdiff_t,
                     const EffectInstance*, bool, bool);
void LaplacianSharpenRow(const NeighbourhoodWindow&, uint8_t*, int32_t, int32_t, ptrdiff_t,
                         const EffectInstance*, bool, bool);
void UnsharpRow(const NeighbourhoodWindow&, uint8_t*, int32_t, int32_t, ptrdiff_t,
                const EffectInstance*, bool, bool);
void GradientEdgeRow(const NeighbourhoodWindow&, uint8_t*, int32_t, int32_t, ptrdiff_t,
                     const EffectInstance*, bool, bool);
void DirectionalContrastRow(const NeighbourhoodWindow&, uint8_t*, int32_t, int32_t, ptrdiff_t,
                            const EffectInstance*, bool, bool);
void MinimumRow(const NeighbourhoodWindow&, uint8_t*, int32_t, int32_t, ptrdiff_t,
                const EffectInstance*, bool, bool);
void MaximumRow(const NeighbourhoodWindow&, uint8_t*, int32_t, int32_t, ptrdiff_t,
                const EffectInstance*, bool, bool);
void LocalContrastRow(const NeighbourhoodWindow&, uint8_t*, int32_t, int32_t, ptrdiff_t,
                      const EffectInstance*, bool, bool);
void ThresholdOutlineRow(const NeighbourhoodWindow&, uint8_t*, int32_t, int32_t, ptrdiff_t,
                         const EffectInstance*, bool, bool);
void MedianRow(const NeighbourhoodWindow&, uint8_t*, int32_t, int32_t, ptrdiff_t,
               const EffectInstance*, bool, bool);
void DespeckleRow(const NeighbourhoodWindow&, uint8_t*, int32_t, int32_t, ptrdiff_t,
                  const EffectInstance*, bool, bool);
void DetailRow(const NeighbourhoodWindow&, uint8_t*, int32_t, int32_t, ptrdiff_t,
               const EffectInstance*, bool, bool);
void DirectionalSmoothRow(const NeighbourhoodWindow&, uint8_t*, int32_t, int32_t, ptrdiff_t,
                          const EffectInstance*, bool, bool);
void ReliefRow(const NeighbourhoodWindow&, uint8_t*, int32_t, int32_t, ptrdiff_t,
               const EffectInstance*, bool, bool);
// The value the relief adds to its sum in one channel: none, mid grey, black or the
// foreground colour by mode (p2), in the four-channel host's order where it has four.
int32_t ReliefBase(const EffectInstance* e, int32_t channel);
void OutlineFillRow(const NeighbourhoodWindow&, uint8_t*, int32_t, int32_t, ptrdiff_t,
                    const EffectInstance*, bool, bool);

// The 3 x 3 values around one pixel: w[i][j], i = 0 upper row, j = 0 left column.
struct Window3 {
    int32_t w[3][3];
    int32_t Centre() const { return w[1][1]; }
    int32_t Sum9() const {
        return w[0][0] + w[0][1] + w[0][2] + w[1][0] + w[1][1] + w[1][2] + w[2][0] + w[2][1] +
               w[2][2];
    }
};

// The amount and clamp tables of an instance held in locals, so that the kernels' stores to
// their output bytes do not make the compiler reload them for every pixel.
struct TableView {
    const int32_t* amount;
    const uint8_t* clamp;
    explicit TableView(const EffectInstance* e) : amount(e->amountZero), clamp(e->clampZero) {}
    int32_t Amt(int32_t d) const {
        d = d < -kAmountSpan ? -kAmountSpan : (d > kAmountSpan - 1 ? kAmountSpan - 1 : d);
        return amount[d];
    }
    uint8_t Clp(int32_t v) const {
        constexpr int32_t hi = kClampLow + kClampCount - 1;
        v = v < kClampLow ? kClampLow : (v > hi ? hi : v);
        return clamp[v];
    }
};

// Walks one output row, handing each pixel's 3 x 3 window to op, with the row ends of the
// convolution kernels: with firstColumn the first pixel is its own left neighbour, with
// lastColumn the last pixel is its own right neighbour. Each source column is read once.
template <typename Op>
inline void WalkRow3(const NeighbourhoodWindow& window, uint8_t* output, int32_t count,
                     ptrdiff_t step, bool firstColumn, bool lastColumn, Op op) {
    if (count <= 0) return;
    if (step == 1 && !firstColumn && !lastColumn) {
        // Contiguous rows with both margins: the window is read in place.
        const uint8_t* r0 = window.rows[0];
        const uint8_t* r1 = window.rows[1];
        const uint8_t* r2 = window.rows[2];
        for (int32_t x = 0; x < count; ++x) {
            const Window3 win{{{r0[x], r0[x + 1], r0[x + 2]},
                               {r1[x], r1[x + 1], r1[x + 2]},
                               {r2[x], r2[x + 1], r2[x + 2]}}};
            output[x] = op(win);
        }
        return;
    }
    const ptrdiff_t base = firstColumn ? 0 : 1;
    const ptrdiff_t lastSource = base + count - 1 + (lastColumn ? 0 : 1);
    auto load = [&](ptrdiff_t column, int32_t col[3]) {
        for (int i = 0; i < 3; ++i) col[i] = window.rows[i][column * step];
    };
    Window3 win{};
    int32_t left[3], centre[3], right[3];
    load(base > 0 ? base - 1 : 0, left);
    load(base, centre);
    for (int32_t x = 0; x < count; ++x) {
        const ptrdiff_t c = base + x;
        load(c + 1 <= lastSource ? c + 1 : lastSource, right);
        for (int i = 0; i < 3; ++i) {
            win.w[i][0] = left[i];
            win.w[i][1] = centre[i];
            win.w[i][2] = right[i];
        }
        output[static_cast<ptrdiff_t>(x) * step] = op(win);
        for (int i = 0; i < 3; ++i) {
            left[i] = centre[i];
            centre[i] = right[i];
        }
    }
}

}  // namespace tessera
