// The convolution kinds: the static descriptor of each 3 x 3 effect type, the tables that a
// preparation builds from it and the row driver that feeds the row kernels.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "effects/convolution.h"
#include "effects/convolution_fast_rows.h"
#include "imaging/fast_rows.h"
#include "platform/memory.h"

namespace tessera {
namespace {

// Kernels as the dialogs show them: row 0 is the upper row, column 0 the left column.
#define Kernel3x3(a, b, c, d, e, f, g, h, i) \
    { a, b, c, 0, 0, d, e, f, 0, 0, g, h, i, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }

const ConvolutionDescriptor kDirectionalContrast{3, 1, 1.0, DirectionalContrastRow,
                                                 Kernel3x3(0, 0, 0, 0, 1, 0, 0, 0, 0)};
const ConvolutionDescriptor kUnsharp{3, 1, 1.0, UnsharpRow, Kernel3x3(0, 0, 0, 0, 1, 0, 0, 0, 0)};
const ConvolutionDescriptor kLaplacianSharpen{3, 1, 1.0, LaplacianSharpenRow,
                                              Kernel3x3(0, 0, 0, 0, 8, 0, 0, 0, 0)};
const ConvolutionDescriptor kMinimum{3, 1, 1.0, MinimumRow, Kernel3x3(0, 0, 0, 0, 1, 0, 0, 0, 0)};
// Four-neighbour Laplacian: q - v = 4 v - N4, so the amount pushes v away from the cross.
const ConvolutionDescriptor kLaplacianEdges{3, 1, 1.0, nullptr,
                                            Kernel3x3(0, -1, 0, -1, 5, -1, 0, -1, 0)};
const ConvolutionDescriptor kMaximum{3, 1, 1.0, MaximumRow, Kernel3x3(0, 0, 0, 0, 1, 0, 0, 0, 0)};
const ConvolutionDescriptor kMedian{3, 1, 1.0, MedianRow, Kernel3x3(0, 0, 0, 0, 1, 0, 0, 0, 0)};
const ConvolutionDescriptor kBinomial{3, 16, 1.0, BinomialBlurRow,
                                      Kernel3x3(1, 2, 1, 2, 4, 2, 1, 2, 1)};
const ConvolutionDescriptor kCentreWeighted{3, 10, 1.0, CentreWeightedMeanRow,
                                            Kernel3x3(1, 1, 1, 1, 2, 1, 1, 1, 1)};
const ConvolutionDescriptor kLocalContrast{3, 1, 1.0, LocalContrastRow,
                                           Kernel3x3(0, 0, 0, 0, 1, 0, 0, 0, 0)};
const ConvolutionDescriptor kDirectionalSmooth{3, 1, 1.0, DirectionalSmoothRow,
                                               Kernel3x3(0, 0, 0, 0, 1, 0, 0, 0, 0)};
const ConvolutionDescriptor kDespeckle{3, 1, 1.0, DespeckleRow,
                                       Kernel3x3(0, 0, 0, 0, 1, 0, 0, 0, 0)};
// Diagonal gradient: Bd weighs the lower right against the upper left.
const ConvolutionDescriptor kGradientEdge{3, 1, 1.0, GradientEdgeRow,
                                          Kernel3x3(-2, -1, 0, -1, 0, 1, 0, 1, 2)};
const ConvolutionDescriptor kDetail{3, 1, 1.0, DetailRow, Kernel3x3(0, 0, 0, 0, 1, 0, 0, 0, 0)};
// The relief kernel is written per instance from the direction and amount.
const ConvolutionDescriptor kRelief{3, 1, 1.0, ReliefRow, Kernel3x3(0, 0, 0, 0, 1, 0, 0, 0, 0)};
const ConvolutionDescriptor kOutlineFill{3, 1, 1.0, OutlineFillRow,
                                         Kernel3x3(0, 0, 0, 0, 8, 0, 0, 0, 0)};
#undef K3

// Cells (row, column) that receive +a and -a for each relief direction 0..7.
struct ReliefCells {
    int plusRow, plusColumn, minusRow, minusColumn;
};
constexpr ReliefCells kReliefCells[8] = {
    {2, 1, 0, 1}, {2, 2, 0, 0}, {1, 2, 1, 0}, {0, 2, 2, 0},
    {0, 1, 2, 1}, {0, 0, 2, 2}, {1, 0, 1, 2}, {2, 0, 0, 2},
};

void WriteReliefKernel(EffectInstance* e) {
    std::memset(e->coefficients, 0, sizeof(e->coefficients));
    if (e->p2 == 0) e->coefficients[5 * 1 + 1] = 1;
    const auto a = static_cast<int8_t>(static_cast<uint8_t>(e->p3 & 0xFF));
    if (e->direction >= 0 && e->direction < 8) {
        const ReliefCells& c = kReliefCells[e->direction];
        e->coefficients[5 * c.plusRow + c.plusColumn] = a;
        // -(-128) does not fit a signed byte; the nearest value stands in for it.
        e->coefficients[5 * c.minusRow + c.minusColumn] = static_cast<int8_t>(a == -128 ? 127 : -a);
    }
}

void SetOutlineFillColour(EffectInstance* e) {
    int32_t fill = -1;
    if (e->p2 == 0) fill = 255;
    if (e->p2 == 1) fill = 0;
    if (fill < 0) return;
    if (e->channelCount == 4) fill = 255 - fill;
    std::memset(e->foregroundColor, fill, sizeof(e->foregroundColor));
}

}  // namespace

const ConvolutionDescriptor* GetConvolutionDescriptor(int32_t type) {
    switch (type) {
        case 1:
            return &kDirectionalContrast;
        case 2:
            return &kUnsharp;
        case 3:
        case 18:
            return &kLaplacianSharpen;
        case 4:
            return &kMinimum;
        case 5:
            return &kLaplacianEdges;
        case 6:
            return &kMaximum;
        case 7:
            return &kMedian;
        case 8:
            return &kBinomial;
        case 9:
            return &kCentreWeighted;
        case 10:
            return &kLocalContrast;
        case 12:
            return &kDirectionalSmooth;
        case 13:
            return &kDespeckle;
        case 14:
            return &kGradientEdge;
        case 16:
            return &kDetail;
        case 20:
            return &kRelief;
        case 21:
            return &kOutlineFill;
        default:
            return nullptr;
    }
}

bool PrepareConvolution(EffectInstance* e) {
    const ConvolutionDescriptor* d = GetConvolutionDescriptor(e->effectType);
    if (d == nullptr) return false;
    e->descriptor = d;
    std::memcpy(e->coefficients, d->coefficients, sizeof(e->coefficients));
    if (e->effectType == 20) WriteReliefKernel(e);
    if (e->effectType == 21) SetOutlineFillColour(e);

    e->productTables = static_cast<int16_t*>(AllocMemory(25 * 256 * sizeof(int16_t)));
    if (e->productTables == nullptr) return false;
    e->amountBlock = static_cast<int32_t*>(AllocMemory(2 * kAmountSpan * sizeof(int32_t)));
    if (e->amountBlock == nullptr) return false;
    e->clampBlock = static_cast<uint8_t*>(AllocMemory(kClampCount));
    if (e->clampBlock == nullptr) return false;

    const auto k = static_cast<int64_t>(static_cast<double>(e->p3) * d->scale);
    e->amountZero = e->amountBlock + kAmountSpan;
    for (int32_t diff = -kAmountSpan; diff < kAmountSpan; ++diff) {
        e->amountZero[diff] = static_cast<int32_t>(diff * k / 100);
    }
    e->clampZero = e->clampBlock - kClampLow;
    for (int32_t v = kClampLow; v < kClampLow + kClampCount; ++v) e->clampZero[v] = ClampByte(v);

    const int32_t size = d->kernelSize < 3 ? d->kernelSize : 3;
    for (int32_t cell = 0; cell < 25; ++cell) {
        e->productRows[cell] = e->productTables + cell * 256;
        const int32_t i = cell / 5, j = cell % 5;
        if (i >= size || j >= size) continue;
        for (int32_t v = 0; v < 256; ++v) {
            e->productRows[cell][v] = static_cast<int16_t>(v * e->coefficients[cell]);
        }
    }
    e->divisor = d->divisor < 1 ? 1 : d->divisor;
    e->kernelSize = d->kernelSize;
    e->darkValue = e->channelCount == 4 ? 255 : 0;
    e->lightValue = e->channelCount == 4 ? 0 : 255;
    return true;
}

namespace {

// The vector form of an instance's row kernel where it has one: the plain convolution and the
// binomial blur with an amount of 100 (whose amount table is the identity, so the result is
// the clamped sum), and the relief.
struct FastConvolution {
    int16_t weights[9];
    int32_t shift = 0;
    bool relief = false;
};

bool AmountIsIdentity(const EffectInstance* e) {
    return e->amountZero != nullptr && e->amountZero[kAmountSpan - 1] == kAmountSpan - 1 &&
           e->amountZero[-kAmountSpan] == -kAmountSpan;
}

bool FastConvolutionOf(const EffectInstance* e, ConvolutionRowKernel kernel, FastConvolution* f) {
    if (e->kernelSize != 3) return false;
    if (kernel == Convolve3x3Row) {
        if (e->divisor != 1 || !AmountIsIdentity(e)) return false;
    } else if (kernel == BinomialBlurRow) {
        if (!AmountIsIdentity(e)) return false;
        f->shift = 4;
    } else if (kernel == ReliefRow) {
        f->relief = true;
    } else {
        return false;
    }
    for (int32_t k = 0; k < 9; ++k) f->weights[k] = e->coefficients[5 * (k / 3) + k % 3];
    return true;
}

// The bytes a block of rows spans, whichever the sign of its stride.
void RowSpan(const uint8_t* first, ptrdiff_t stride, int32_t rows, int64_t rowBytes, uintptr_t* lo,
             uintptr_t* hi) {
    const auto a = reinterpret_cast<uintptr_t>(first);
    const auto b = reinterpret_cast<uintptr_t>(first + (rows - 1) * stride);
    *lo = std::min(a, b);
    *hi = std::max(a, b) + static_cast<uintptr_t>(rowBytes);
}

bool BlocksApart(const uint8_t* src, ptrdiff_t srcStride, int32_t srcRows, int64_t srcBytes,
                 const uint8_t* dst, ptrdiff_t dstStride, int32_t dstRows, int64_t dstBytes) {
    uintptr_t sLo, sHi, dLo, dHi;
    RowSpan(src, srcStride, srcRows, srcBytes, &sLo, &sHi);
    RowSpan(dst, dstStride, dstRows, dstBytes, &dLo, &dHi);
    return sHi <= dLo || dHi <= sLo;
}

// The rows of RunConvolutionRows through the vector row: each output row is read in place
// from its interleaved source rows; the pixels at an edge flag and those short of a vector take
// the plain kernel. It needs a destination apart from the source: the packed plain path reads
// each channel's rows before it writes.
int32_t FastConvolutionRows(const uint8_t* src, uint8_t* dst, ptrdiff_t srcStride,
                            ptrdiff_t dstStride, int32_t width, int32_t height, uint8_t edgeFlags,
                            EffectInstance* e, ConvolutionRowKernel kernel,
                            const FastConvolution& fast) {
    const bool firstColumn = (edgeFlags & 1) != 0;
    const bool lastColumn = (edgeFlags & 2) != 0;
    const bool topEdge = (edgeFlags & 4) != 0;
    const bool bottomEdge = (edgeFlags & 8) != 0;
    const int32_t channels = e->channelCount;
    const ptrdiff_t sourceBase = firstColumn ? 0 : 1;
    uint8_t base[4] = {};
    if (fast.relief) {
        for (int32_t ch = 0; ch < channels; ++ch)
            base[ch] = static_cast<uint8_t>(ReliefBase(e, ch));
    }
    for (int32_t r = 0; r < height; ++r) {
        const ptrdiff_t centre = topEdge ? r : r + 1;
        const ptrdiff_t upper = centre > 0 ? centre - 1 : 0;
        const ptrdiff_t lower = (bottomEdge && r == height - 1) ? centre : centre + 1;
        const uint8_t* rows[3] = {src + upper * srcStride, src + centre * srcStride,
                                  src + lower * srcStride};
        uint8_t* out = dst + r * dstStride;
        // Pixels [x0, x1) by the plain kernel, with the row ends it is given.
        auto plain = [&](int32_t x0, int32_t x1, bool first, bool last) {
            const ptrdiff_t column = first ? 0 : sourceBase + x0 - 1;
            for (int32_t ch = 0; ch < channels; ++ch) {
                NeighbourhoodWindow window{{rows[0] + column * channels + ch,
                                            rows[1] + column * channels + ch,
                                            rows[2] + column * channels + ch}};
                kernel(window, out + static_cast<ptrdiff_t>(x0) * channels + ch, ch, x1 - x0,
                       channels, e, first, last);
            }
        };
        const int32_t x0 = firstColumn ? 1 : 0;
        const int32_t x1 = lastColumn ? width - 1 : width;
        if (firstColumn) plain(0, 1, true, false);
        const uint8_t* pixel0[3];
        for (int32_t i = 0; i < 3; ++i) pixel0[i] = rows[i] + sourceBase * channels;
        const int64_t done = WeightedSum3x3Fast(
            pixel0, static_cast<int64_t>(x0) * channels, static_cast<int64_t>(x1) * channels,
            channels, fast.weights, fast.shift, fast.relief ? base : nullptr, channels, out);
        const auto rest = static_cast<int32_t>(done / channels);
        if (rest < x1) plain(std::max(rest, x0), x1, false, false);
        if (lastColumn) plain(width - 1, width, false, true);
    }
    return 0;
}

}  // namespace

// Without edge flags the source has one margin row above and below and one margin column on
// each side of the output; each flag removes the margin of its side. Each output row r is
// written to its own destination row.
//
// Each channel's three window rows are first copied into contiguous work rows with the
// missing margins repeated, so that the kernels read their neighbours in place; without work
// memory the kernels walk the source rows themselves.
int32_t RunConvolutionRows(const uint8_t* src, uint8_t* dst, ptrdiff_t srcStride,
                           ptrdiff_t dstStride, int32_t, int32_t, int32_t width, int32_t height,
                           uint8_t edgeFlags, EffectInstance* e, ProgressProc, AbortProc) {
    if (e == nullptr || e->descriptor == nullptr || width <= 0 || height <= 0) return 0;
    const ConvolutionRowKernel kernel =
        e->descriptor->rowKernel != nullptr ? e->descriptor->rowKernel : Convolve3x3Row;
    const bool firstColumn = (edgeFlags & 1) != 0;
    const bool lastColumn = (edgeFlags & 2) != 0;
    const bool topEdge = (edgeFlags & 4) != 0;
    const bool bottomEdge = (edgeFlags & 8) != 0;
    const int32_t channels = e->channelCount;
    FastConvolution fast;
    const int64_t rowBytes = static_cast<int64_t>(width) * channels;
    if (width >= 4 && FastRowsOn() && FastConvolutionOf(e, kernel, &fast) &&
        BlocksApart(src, srcStride, height + 2, rowBytes + 2 * channels, dst, dstStride, height,
                    rowBytes)) {
        return FastConvolutionRows(src, dst, srcStride, dstStride, width, height, edgeFlags, e,
                                   kernel, fast);
    }

    constexpr int32_t kStackPixels = 2048;
    uint8_t stackWork[4 * (kStackPixels + 2)];
    uint8_t* work = stackWork;
    uint8_t* heapWork = nullptr;
    const int64_t span = static_cast<int64_t>(width) + 2;
    if (width > kStackPixels) {
        heapWork = static_cast<uint8_t*>(AllocMemoryLarge(4 * span));
        work = heapWork;
    }
    const ptrdiff_t sourceBase = firstColumn ? 0 : 1;  // source column of output pixel 0
    const ptrdiff_t lastSource = sourceBase + width - 1 + (lastColumn ? 0 : 1);

    for (int32_t ch = 0; ch < channels; ++ch) {
        for (int32_t r = 0; r < height; ++r) {
            const ptrdiff_t centre = topEdge ? r : r + 1;
            const ptrdiff_t upper = centre > 0 ? centre - 1 : 0;
            const ptrdiff_t lower = (bottomEdge && r == height - 1) ? centre : centre + 1;
            NeighbourhoodWindow window{{src + upper * srcStride + ch, src + centre * srcStride + ch,
                                        src + lower * srcStride + ch}};
            uint8_t* out = dst + r * dstStride + ch;
            if (work == nullptr) {
                kernel(window, out, ch, width, channels, e, firstColumn, lastColumn);
                continue;
            }
            NeighbourhoodWindow packed{};
            for (int i = 0; i < 3; ++i) {
                uint8_t* row = work + i * span;
                const uint8_t* in = window.rows[i];
                for (ptrdiff_t k = 0; k < width; ++k) row[k + 1] = in[(sourceBase + k) * channels];
                row[0] = in[(sourceBase > 0 ? sourceBase - 1 : 0) * channels];
                row[width + 1] = in[lastSource * channels];
                packed.rows[i] = row;
            }
            uint8_t* result = work + 3 * span;
            kernel(packed, result, ch, width, 1, e, false, false);
            for (ptrdiff_t k = 0; k < width; ++k) out[k * channels] = result[k];
        }
    }
    FreeMemory(heapWork);
    return 0;
}

void ReleaseConvolution(EffectInstance* e) {
    FreeMemory(e->productTables);
    FreeMemory(e->amountBlock);
    FreeMemory(e->clampBlock);
    e->productTables = nullptr;
    e->amountBlock = nullptr;
    e->amountZero = nullptr;
    e->clampBlock = nullptr;
    e->clampZero = nullptr;
    for (auto& row : e->productRows) row = nullptr;
}

void Convolve3x3Row(const NeighbourhoodWindow& window, uint8_t* output, int32_t, int32_t count,
                    ptrdiff_t step, const EffectInstance* e, bool firstColumn, bool lastColumn) {
    const int16_t* const p0 = e->productRows[0];
    const int16_t* const p1 = e->productRows[1];
    const int16_t* const p2 = e->productRows[2];
    const int16_t* const p5 = e->productRows[5];
    const int16_t* const p6 = e->productRows[6];
    const int16_t* const p7 = e->productRows[7];
    const int16_t* const p10 = e->productRows[10];
    const int16_t* const p11 = e->productRows[11];
    const int16_t* const p12 = e->productRows[12];
    const TableView t(e);
    const int32_t divisor = e->divisor;
    auto convolve = [&](const Window3& w, auto divide) {
        const int32_t s = p0[w.w[0][0]] + p1[w.w[0][1]] + p2[w.w[0][2]] + p5[w.w[1][0]] +
                          p6[w.w[1][1]] + p7[w.w[1][2]] + p10[w.w[2][0]] + p11[w.w[2][1]] +
                          p12[w.w[2][2]];
        const int32_t q = divide(static_cast<int16_t>(s));
        const int32_t v = w.Centre();
        return t.Clp(v + t.Amt(q - v));
    };
    if (divisor == 1) {
        WalkRow3(window, output, count, step, firstColumn, lastColumn,
                 [&](const Window3& w) { return convolve(w, [](int32_t s) { return s; }); });
    } else {
        WalkRow3(window, output, count, step, firstColumn, lastColumn, [&](const Window3& w) {
            return convolve(w, [divisor](int32_t s) { return s / divisor; });
        });
    }
}

}  // namespace tessera
