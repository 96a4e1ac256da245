// Radix-2 decimation-in-time transform. The per-stage rotations come from tables of cosines
// and sines; the twiddle factor is carried in double precision so that long lines keep their
// accuracy while the data stays in floats.
#include "effects/kernels/fft.h"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace tessera {
namespace {

// Transforms a line of complex floats in place, with real and imaginary parts in separate arrays.
// Fft1D has BitReverse reorder the values, then runs log2n butterfly stages whose half-length f
// doubles from 1 to n / 2, and last scales the inverse. Each stage takes its rotation from shared
// tables built on first use. Lines with stride 1 read their twiddles from a per-thread cache and
// use ContiguousStage for the longer stages; other strides go through a plain loop that steps the
// twiddle itself.
struct FftTables {
    std::array<uint8_t, 256> reversed8;
    std::array<double, kMaxFftLog2> cosine;  // stage s: cos(pi / 2^s)
    std::array<double, kMaxFftLog2> sine;
};

FftTables MakeTables() {
    FftTables t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t r = 0;
        // Bit b moves to bit 7 - b: 6 (00000110) becomes 96 (01100000).
        for (int b = 0; b < 8; ++b) r |= ((i >> b) & 1u) << (7 - b);
        t.reversed8[i] = static_cast<uint8_t>(r);
    }
    for (int32_t s = 0; s < kMaxFftLog2; ++s) {
        // Stage s has half-length f = 2^s, so f steps of this angle make half a turn. The sine is
        // stored positive and Fft1D negates it for the forward direction.
        const double angle = std::numbers::pi / static_cast<double>(1u << s);
        t.cosine[static_cast<size_t>(s)] = std::cos(angle);
        t.sine[static_cast<size_t>(s)] = std::sin(angle);
    }
    return t;
}

const FftTables& Tables() {
    // The first caller builds the tables while other threads wait for the initialisation;
    // afterwards they are just read.
    static const FftTables tables = MakeTables();
    return tables;
}

// Turns b by the twiddle into t, then stores a - t in b and a + t in a. Both parts of t are
// complete before rb and ib are overwritten. The four data ranges must not overlap.
template <int32_t Lanes>
inline void ButterflyLanes(float* __restrict ra, float* __restrict ia, float* __restrict rb,
                           float* __restrict ib, const float* __restrict wr,
                           const float* __restrict wi) {
    float tr[Lanes];
    float ti[Lanes];
    for (int32_t j = 0; j < Lanes; ++j) tr[j] = rb[j] * wr[j] - ib[j] * wi[j];
    for (int32_t j = 0; j < Lanes; ++j) ti[j] = ib[j] * wr[j] + rb[j] * wi[j];
    for (int32_t j = 0; j < Lanes; ++j) rb[j] = ra[j] - tr[j];
    for (int32_t j = 0; j < Lanes; ++j) ib[j] = ia[j] - ti[j];
    for (int32_t j = 0; j < Lanes; ++j) ra[j] += tr[j];
    for (int32_t j = 0; j < Lanes; ++j) ia[j] += ti[j];
}

// Butterflies of one stage over contiguous values, eight at a time so that the compiler
// can turn them into vector code; wr and wi hold the stage's f twiddle factors.
void ContiguousStage(float* __restrict re, float* __restrict im, int32_t n, int32_t f,
                     const float* __restrict wr, const float* __restrict wi) {
    constexpr int32_t kLanes = 8;
    for (int32_t k0 = 0; k0 < n; k0 += 2 * f) {
        float* __restrict ra = re + k0;
        float* __restrict ia = im + k0;
        float* __restrict rb = re + k0 + f;
        float* __restrict ib = im + k0 + f;
        // There is no remainder loop, so f must be a multiple of eight; Fft1D sends only powers of
        // two from 8 up.
        for (int32_t j0 = 0; j0 < f; j0 += kLanes) {
            ButterflyLanes<kLanes>(ra + j0, ia + j0, rb + j0, ib + j0, wr + j0, wi + j0);
        }
    }
}

}  // namespace

int32_t BitReverse(float* real, float* imaginary, int32_t log2n, ptrdiff_t stride) {
    if (log2n > kMaxFftLog2 || log2n < 0) return 1;
    const auto& rev = Tables().reversed8;
    const uint32_t n = 1u << log2n;
    for (uint32_t i = 0; i < n; ++i) {
        // Reverses all 16 bits by swapping the two reversed bytes; the shift then keeps the log2n
        // bits that count. With log2n = 3, i = 1 gives 0x8000 >> 13 = 4.
        const uint32_t full = (uint32_t{rev[i & 0xFFu]} << 8) | rev[(i >> 8) & 0xFFu];
        const uint32_t j = log2n == 0 ? 0 : full >> (16 - log2n);
        // The permutation is its own inverse, so a pair swapped from both ends would be back where
        // it started.
        if (j > i) {
            std::swap(real[i * stride], real[j * stride]);
            std::swap(imaginary[i * stride], imaginary[j * stride]);
        }
    }
    return 0;
}

int32_t Fft1D(float* real, float* imaginary, int32_t n, int32_t log2n, bool forward,
              ptrdiff_t stride) {
    // The range of log2n is tested before the shift uses it, and nothing has been changed yet on
    // refusal.
    if (log2n > kMaxFftLog2 || log2n < 0 || n != (1 << log2n)) return 1;
    BitReverse(real, imaginary, log2n, stride);
    const FftTables& t = Tables();
    // The twiddle of each group is the previous one turned by the stage's rotation, carried
    // in double precision. Contiguous lines keep each stage's twiddles from the last line of
    // the same length and direction.
    thread_local std::vector<float> twiddles;
    thread_local int32_t twiddleLength = 0;
    thread_local bool twiddleForward = false;
    const bool contiguous = stride == 1;
    if (contiguous && (twiddleLength != n || twiddleForward != forward)) {
        // The stage of half-length f keeps f cosines from index 2f and f sines from 3f, so the
        // last stage, f = n / 2, ends exactly at 2n. For f = 4 that is 8..11 and 12..15.
        twiddles.assign(static_cast<size_t>(2 * n), 0.0f);
        int32_t st = 0;
        for (int32_t f = 1; f < n; f *= 2, ++st) {
            const double cr = t.cosine[static_cast<size_t>(st)];
            const double ci =
                forward ? -t.sine[static_cast<size_t>(st)] : t.sine[static_cast<size_t>(st)];
            float* wr = twiddles.data() + 2 * f;
            float* wi = wr + f;
            double r = 1.0;
            double i = 0.0;
            for (int32_t j = 0; j < f; ++j) {
                wr[j] = static_cast<float>(r);
                wi[j] = static_cast<float>(i);
                // The new real part waits in next because the imaginary update still needs the old
                // r.
                const double next = r * cr - i * ci;
                i = r * ci + i * cr;
                r = next;
            }
        }
        twiddleLength = n;
        twiddleForward = forward;
    }
    int32_t stage = 0;
    for (int32_t f = 1; f < n; f *= 2, ++stage) {
        const double cr = t.cosine[static_cast<size_t>(stage)];
        const double ci =
            forward ? -t.sine[static_cast<size_t>(stage)] : t.sine[static_cast<size_t>(stage)];
        // The first stage's twiddle is 1, so sums and differences of neighbours suffice.
        if (contiguous && f == 1) {
            for (int32_t k = 0; k < n; k += 2) {
                const float r0 = real[k], i0 = imaginary[k];
                const float r1 = real[k + 1], i1 = imaginary[k + 1];
                real[k] = r0 + r1;
                imaginary[k] = i0 + i1;
                real[k + 1] = r0 - r1;
                imaginary[k + 1] = i0 - i1;
            }
            continue;
        }
        if (contiguous && f >= 8) {
            const float* wr = twiddles.data() + 2 * f;
            ContiguousStage(real, imaginary, n, f, wr, wr + f);
            continue;
        }
        // Reached by strided lines and by contiguous stages with f of 2 or 4. The outer loop runs
        // over twiddles, so each is computed once and shared by all groups of the stage.
        double wr = 1.0;
        double wi = 0.0;
        for (int32_t j = 0; j < f; ++j) {
            const auto fr = static_cast<float>(wr);
            const auto fi = static_cast<float>(wi);
            for (int32_t k = j; k < n; k += 2 * f) {
                float* rk = real + k * stride;
                float* ik = imaginary + k * stride;
                float* rf = real + (k + f) * stride;
                float* jf = imaginary + (k + f) * stride;
                const float tr = *rf * fr - *jf * fi;
                const float ti = *jf * fr + *rf * fi;
                *rf = *rk - tr;
                *jf = *ik - ti;
                *rk += tr;
                *ik += ti;
            }
            const double next = wr * cr - wi * ci;
            wi = wr * ci + wi * cr;
            wr = next;
        }
    }
    if (!forward) {
        const float scale = 1.0f / static_cast<float>(n);
        for (int32_t k = 0; k < n; ++k) {
            real[k * stride] *= scale;
            imaginary[k * stride] *= scale;
        }
    }
    return 0;
}

}  // namespace tessera
