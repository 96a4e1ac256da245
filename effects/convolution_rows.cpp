// The specialised row kernels of the convolution family. Each computes one output row of one
// channel from a three-row window through the instance's tables and parameters.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "effects/convolution.h"
#include "effects/pixel_helpers.h"

namespace tessera {
namespace {

using Row = NeighbourhoodWindow;
using Inst = EffectInstance;

// The tables hold 256 entries, so value must be 0 to 255. Cells follow the 5 i + j layout of a 5 x
// 5 kernel even for a 3 x 3 window: the centre is cell 6, its left and right neighbours 5 and 7,
// and the corners 0, 2, 10 and 12.
int32_t P(const Inst* e, int cell, int32_t value) {
    return e->productRows[cell][value];
}

int32_t Sum8(const Window3& w) {
    return w.Sum9() - w.Centre();
}

// The directional means through the centre: diagonal, vertical, anti-diagonal, horizontal.
std::array<int32_t, 4> DirectionalMeans(const Window3& w) {
    const int32_t v = w.Centre();
    // Integer division drops the remainder, so 10, 20 and 31 give 61 / 3 = 20. The order of the
    // four entries also settles ties in FarthestMean and NearestMean.
    return {(w.w[0][0] + v + w.w[2][2]) / 3, (w.w[0][1] + v + w.w[2][1]) / 3,
            (w.w[0][2] + v + w.w[2][0]) / 3, (w.w[1][0] + v + w.w[1][2]) / 3};
}

int32_t FarthestMean(const Window3& w) {
    const auto d = DirectionalMeans(w);
    const int32_t v = w.Centre();
    int32_t best = d[0];
    for (int k = 1; k < 4; ++k) {
        // The comparison is strict, so on equal distances the earlier direction stays: with v =
        // 100 and means 90 and 110, 90 is kept.
        if (std::abs(v - d[static_cast<size_t>(k)]) > std::abs(v - best))
            best = d[static_cast<size_t>(k)];
    }
    return best;
}

int32_t NearestMean(const Window3& w) {
    const auto d = DirectionalMeans(w);
    const int32_t v = w.Centre();
    int32_t best = d[0];
    for (int k = 1; k < 4; ++k) {
        // As in FarthestMean, a tie keeps the earlier direction. In a flat window all four means
        // equal v and the result is v itself.
        if (std::abs(v - d[static_cast<size_t>(k)]) < std::abs(v - best))
            best = d[static_cast<size_t>(k)];
    }
    return best;
}

// Square root bucket tables: entry k holds the square root of the bucket's value.
struct SqrtTables {
    // The tables need 257 entries because IntSqrt rounds to the nearest bucket: 2047 gives (2047 +
    // 4) / 8 = 256, one past a table of 256.
    int32_t a[257], b[257], c[257];
    SqrtTables() {
        for (int k = 0; k < 257; ++k) {
            // The first bucket also holds 2 and 3, whose root is 1.
            a[k] = k == 0 ? 1 : static_cast<int32_t>(std::sqrt(8.0 * k));
            b[k] = static_cast<int32_t>(std::sqrt(64.0 * k));
            c[k] = static_cast<int32_t>(std::sqrt(512.0 * k));
        }
    }
};

}  // namespace

// Approximate root, quick enough to take per pixel. Up to 130815 the argument is rounded to the
// nearest multiple of 8, 64 or 512 and the root of that multiple is looked up, so the result can
// differ from the true root: 15 lands in bucket 2, whose value 16 gives 4. GradientEdgeRow's
// output depends on these exact steps.
int32_t IntSqrt(int32_t a) {
    // Built once, on the first call.
    static const SqrtTables tables;
    if (a <= 1) return a < 0 ? 0 : a;
    if (a < 2048) return tables.a[(a + 4) / 8];
    if (a < 16384) return tables.b[(a + 32) / 64];
    if (a <= 130815) return tables.c[(a + 256) / 512];
    // Beyond the last table range the root is computed directly and cut to an integer.
    return static_cast<int32_t>(std::sqrt(static_cast<double>(a)));
}

void CentreWeightedMeanRow(const Row& window, uint8_t* out, int32_t, int32_t count, ptrdiff_t step,
                           const Inst* e, bool first, bool last) {
    const TableView t(e);
    WalkRow3(window, out, count, step, first, last, [&](const Window3& w) {
        const int32_t v = w.Centre();
        // The divisor 10 suits eight neighbours of weight 1 and a centre product of 2 v: a flat
        // area of 50 then gives (400 + 100) / 10 = 50 and stays unchanged.
        const int32_t q = (Sum8(w) + P(e, 6, v)) / 10;
        return t.Clp(v + t.Amt(q - v));
    });
}

void BinomialBlurRow(const Row& window, uint8_t* out, int32_t, int32_t count, ptrdiff_t step,
                     const Inst* e, bool first, bool last) {
    const TableView t(e);
    WalkRow3(window, out, count, step, first, last, [&](const Window3& w) {
        const int32_t v = w.Centre();
        // The corners count once and are added without a table. With edge weights of 2 and a
        // centre weight of 4 the total is 4 + 8 + 4 = 16, the divisor, so flat areas keep their
        // value.
        const int32_t q =
            (w.w[0][0] + w.w[0][2] + w.w[2][0] + w.w[2][2] + P(e, 1, w.w[0][1]) +
             P(e, 5, w.w[1][0]) + P(e, 6, v) + P(e, 7, w.w[1][2]) + P(e, 11, w.w[2][1])) /
            16;
        return t.Clp(v + t.Amt(q - v));
    });
}

void LaplacianSharpenRow(const Row& window, uint8_t* out, int32_t, int32_t count, ptrdiff_t step,
                         const Inst* e, bool first, bool last) {
    // Gain and amount are widened to 64 bits so that the products below do not overflow for large
    // parameters.
    const int64_t gain = e->p4;
    const int64_t amount = e->p3;
    WalkRow3(window, out, count, step, first, last, [&](const Window3& w) {
        const int32_t v = w.Centre();
        // The amount and clamp tables are not used here; both factors apply directly. With v =
        // 100, a gain of 100, an amount of 50, a neighbour sum of 760 and a centre product of 800,
        // the result is 100 + 40 = 140.
        const int64_t t = v * gain / 100 - (Sum8(w) - P(e, 6, v)) * amount / 50;
        // The limits -1 and 256 lie just outside a byte, so a value out of range keeps its side
        // and ClampByte turns it into 0 or 255. Narrowing to 32 bits without this clamp could wrap
        // to the other end.
        return ClampByte(static_cast<int32_t>(std::clamp<int64_t>(t, -1, 256)));
    });
}

void UnsharpRow(const Row& window, uint8_t* out, int32_t, int32_t count, ptrdiff_t step,
                const Inst* e, bool first, bool last) {
    const TableView t(e);
    WalkRow3(window, out, count, step, first, last, [&](const Window3& w) {
        const int32_t v = w.Centre();
        // The mean includes the centre itself. The pixel moves away from it: v = 120 over a mean
        // of 100 looks up the amount for +20 and adds it.
        return t.Clp(v + t.Amt(v - w.Sum9() / 9));
    });
}

void GradientEdgeRow(const Row& window, uint8_t* out, int32_t, int32_t count, ptrdiff_t step,
                     const Inst* e, bool first, bool last) {
    const int32_t amount = e->p3;
    const bool threshold = e->p2 != 0;
    WalkRow3(window, out, count, step, first, last, [&](const Window3& w) {
        // One diagonal gradient. The centre and the two corners w[0][2] and w[2][0] take no part,
        // and the sum is cut to 16 bits.
        const int32_t bd =
            static_cast<int16_t>(P(e, 0, w.w[0][0]) + P(e, 1, w.w[0][1]) + P(e, 5, w.w[1][0]) +
                                 P(e, 7, w.w[1][2]) + P(e, 11, w.w[2][1]) + P(e, 12, w.w[2][2]));
        // The same six cells applied to the window turned upside down, which gives the gradient
        // along the other diagonal. The row indices 0 and 2 are exchanged on purpose while the
        // cell numbers stay.
        const int32_t ad =
            static_cast<int16_t>(P(e, 0, w.w[2][0]) + P(e, 1, w.w[2][1]) + P(e, 5, w.w[1][0]) +
                                 P(e, 7, w.w[1][2]) + P(e, 11, w.w[0][1]) + P(e, 12, w.w[0][2]));
        const int32_t g = IntSqrt(ad * ad + bd * bd);
        // A larger amount lowers the limit and marks more pixels: at 200 every gradient above 55
        // takes the dark value.
        if (threshold) return g > 255 - amount ? e->darkValue : e->lightValue;
        // Graded: the gradient scaled by amount / 100.
        const int64_t t = static_cast<int64_t>(amount) * g / 100;
        // Inverted, so that flat areas come out as 255 and strong edges dark: amount 50 and
        // gradient 200 give 255 - 100 = 155. The cast keeps the lambda's return type the same as
        // in the threshold branch.
        return static_cast<uint8_t>(
            255 - ClampByte(static_cast<int32_t>(std::clamp<int64_t>(t, 0, 255))));
    });
}

void DirectionalContrastRow(const Row& window, uint8_t* out, int32_t, int32_t count, ptrdiff_t step,
                            const Inst* e, bool first, bool last) {
    const TableView t(e);
    WalkRow3(window, out, count, step, first, last, [&](const Window3& w) {
        const int32_t v = w.Centre();
        // The pixel is pushed away from the directional mean that differs most from it. With v =
        // 100 and means 90, 100, 130 and 100, the amount is looked up for 100 - 130 = -30, which
        // darkens the pixel.
        return t.Clp(v + t.Amt(v - FarthestMean(w)));
    });
}

// With four inverted channels the darkest value is the numerically largest, so minimum and
// maximum trade places there, as in the window kernel.
void MinimumRow(const Row& window, uint8_t* out, int32_t, int32_t count, ptrdiff_t step,
                const Inst* e, bool first, bool last) {
    const bool inverted = e->channelCount == 4;
    const TableView t(e);
    WalkRow3(window, out, count, step, first, last, [&](const Window3& w) {
        const int32_t v = w.Centre();
        const int32_t x = inverted ? MaxOf9(w) : MinOf9(w);
        // The amount table decides how far the pixel moves from v towards the extreme x, so a
        // partial effect is possible.
        return t.Clp(v + t.Amt(x - v));
    });
}

void MaximumRow(const Row& window, uint8_t* out, int32_t, int32_t count, ptrdiff_t step,
                const Inst* e, bool first, bool last) {
    const bool inverted = e->channelCount == 4;
    const TableView t(e);
    WalkRow3(window, out, count, step, first, last, [&](const Window3& w) {
        const int32_t v = w.Centre();
        const int32_t x = inverted ? MinOf9(w) : MaxOf9(w);
        return t.Clp(v + t.Amt(x - v));
    });
}

void LocalContrastRow(const Row& window, uint8_t* out, int32_t, int32_t count, ptrdiff_t step,
                      const Inst* e, bool first, bool last) {
    const int64_t amount = e->p3;
    WalkRow3(window, out, count, step, first, last, [&](const Window3& w) {
        const int32_t v = w.Centre();
        const int32_t mean = w.Sum9() / 9;
        // The spread of the window, held at 1 or more because a flat window gives 0 and s is a
        // divisor below.
        const int32_t s = std::max(1, ExactSqrt(SquaredDeviation9(w, mean) / 9));
        // The deviation is reduced by its own share of s before scaling. With v = 130, mean 100, s
        // = 10 and amount 100, this is 30 - 3 = 27 and the result 157. When s is 1 the two terms
        // cancel and the pixel is unchanged, so nearly flat areas are not amplified.
        const int64_t t = v + ((v - mean) - (v - mean) / s) * amount / 100;
        return ClampByte(static_cast<int32_t>(std::clamp<int64_t>(t, -1, 256)));
    });
}

void ThresholdOutlineRow(const Row& window, uint8_t* out, int32_t, int32_t count, ptrdiff_t step,
                         const Inst* e, bool first, bool last) {
    // Only the low byte of p3 counts. The extra 1 when p2 is set makes a value equal to the
    // threshold count as below: p3 = 128 gives t = 129, so 128 is below.
    const int32_t t = (e->p3 & 0xFF) + (e->p2 != 0 ? 1 : 0);
    const bool insideMode = e->p2 != 0;
    // The return type is spelled out because the conditional results are plain int.
    WalkRow3(window, out, count, step, first, last, [&](const Window3& w) -> uint8_t {
        bool anyBelow = false, anyNotBelow = false;
        for (const auto& row : w.w) {
            // The conditional picks which flag to set. The centre is included, so a window wholly
            // on one side sets just one of them.
            for (int32_t value : row) (value < t ? anyBelow : anyNotBelow) = true;
        }
        const bool below = w.Centre() < t;
        // A pixel turns 0 when it lies on the chosen side of the threshold and some neighbour lies
        // on the other, which draws a one-pixel line along the border. Here the line runs on the
        // side not below t; in inside mode it runs on the side below. Everything else becomes 255.
        if (!insideMode) return (!below && anyBelow) ? 0 : 255;
        return (below && anyNotBelow) ? 0 : 255;
    });
}

void MedianRow(const Row& window, uint8_t* out, int32_t, int32_t count, ptrdiff_t step,
               const Inst* e, bool first, bool last) {
    const TableView t(e);
    WalkRow3(window, out, count, step, first, last, [&](const Window3& w) {
        const int32_t v = w.Centre();
        return t.Clp(v + t.Amt(MedianOf9(w) - v));
    });
}

void DespeckleRow(const Row& window, uint8_t* out, int32_t, int32_t count, ptrdiff_t step,
                  const Inst* e, bool first, bool last) {
    // An odd whole part of option selects the median, an even one the threshold test; 2.9 counts
    // as 2. The clamp comes first because converting a double beyond the 64-bit range is
    // undefined.
    const bool median = (static_cast<int64_t>(std::clamp(e->option, -1e9, 1e9)) % 2) != 0;
    const int32_t threshold = e->p3;
    WalkRow3(window, out, count, step, first, last, [&](const Window3& w) {
        if (median) return static_cast<uint8_t>(MedianOf9(w));
        const int32_t v = w.Centre();
        const int32_t mean = w.Sum9() / 9;
        // The mean replaces the pixel only when they differ by more than the threshold: 200
        // against a mean of 150 is replaced at threshold 40 but kept at 50.
        return static_cast<uint8_t>(std::abs(mean - v) > threshold ? mean : v);
    });
}

void DetailRow(const Row& window, uint8_t* out, int32_t channel, int32_t count, ptrdiff_t step,
               const Inst* e, bool first, bool last) {
    // For channel 2 and for single-channel images the mean below stays 0, so the two cases
    // subtract different amounts.
    const bool useMean = e->channelCount > 1 && channel != 2;
    const int64_t amount = e->p3;
    WalkRow3(window, out, count, step, first, last, [&](const Window3& w) {
        const int32_t v = w.Centre();
        const int32_t s9 = w.Sum9();
        const int32_t mean = useMean ? s9 / 9 : 0;
        const int32_t t = static_cast<int16_t>(s9 - 9 * mean);
        const int64_t r = v + (v - t) * amount / 100;
        return ClampByte(static_cast<int32_t>(std::clamp<int64_t>(r, -1, 256)));
    });
}

void DirectionalSmoothRow(const Row& window, uint8_t* out, int32_t, int32_t count, ptrdiff_t step,
                          const Inst* e, bool first, bool last) {
    const TableView t(e);
    WalkRow3(window, out, count, step, first, last, [&](const Window3& w) {
        const int32_t v = w.Centre();
        // Moving towards the closest directional mean spares lines: a pixel on an even vertical
        // line equals its vertical mean and is left alone.
        return t.Clp(v + t.Amt(NearestMean(w) - v));
    });
}

// Finds the value that a flat area takes in ReliefRow for one channel. It depends only on the
// instance and channel, so it is computed once per row.
int32_t ReliefBase(const Inst* e, int32_t channel) {
    int32_t base = 0;
    const bool four = e->channelCount == 4;
    const size_t ch = static_cast<size_t>(channel & 3);
    uint8_t colour[4];
    switch (e->p2) {
        case 1:
            if (four) {
                // Grey has to go through the inverted layout: it becomes 255, 255, 255, 128, so
                // only channel 3 gets 128 as its base.
                FourChannelFromBgr(128, 128, 128, colour);
                base = colour[ch];
            } else {
                base = 128;
            }
            break;
        case 2:
            if (four) {
                // Black is 255, 255, 255, 0 in four channels. In the other modes it is 0 in every
                // byte, which base already holds.
                FourChannelFromBgr(0, 0, 0, colour);
                base = colour[ch];
            }
            break;
        case 3:
            base = e->foregroundColor[ch];
            break;
        default:
            break;
    }
    return base;
}

void ReliefRow(const Row& window, uint8_t* out, int32_t channel, int32_t count, ptrdiff_t step,
               const Inst* e, bool first, bool last) {
    const int32_t base = ReliefBase(e, channel);
    WalkRow3(window, out, count, step, first, last, [&](const Window3& w) {
        int32_t s = 0;
        for (int i = 0; i < 3; ++i) {
            // All nine products are summed, with the row stride of 5 that the product tables use.
            for (int j = 0; j < 3; ++j) s += P(e, 5 * i + j, w.w[i][j]);
        }
        // The sum is cut to 16 bits before the base is added. With weights that cancel out, a flat
        // area gives 0 and shows the base alone.
        return ClampByte(static_cast<int16_t>(s) + base);
    });
}

void OutlineFillRow(const Row& window, uint8_t* out, int32_t channel, int32_t count, ptrdiff_t step,
                    const Inst* e, bool first, bool last) {
    const int32_t f = e->foregroundColor[channel & 3];
    const int64_t amount = e->p3;
    WalkRow3(window, out, count, step, first, last, [&](const Window3& w) {
        const int32_t v = w.Centre();
        // Positive where the centre product exceeds the neighbour sum: 800 against 760 at amount 5
        // gives 200.
        int64_t t = -(static_cast<int64_t>(Sum8(w) - P(e, 6, v)) * amount);
        // Up to 160 the channel's foreground value is added, so an area with t = 0 is filled with
        // f. Above 160 the rest up to 255 is added instead: with f = 40, t = 100 gives 140, while
        // t = 200 gives 415 and clamps to 255.
        t += t > 160 ? (255 - f) : f;
        return ClampByte(static_cast<int32_t>(std::clamp<int64_t>(t, -1, 256)));
    });
}

}  // namespace tessera
