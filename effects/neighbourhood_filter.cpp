// The neighbourhood filter: the 3 x 3 filters (and the 5-row diffusion) of the filter ids 200
// to 215, computed from the slider values without prepared tables. It is the engine of the
// noise and diffusion filters and stands in for an effect instance that cannot be made.
//
// Each kind has its own row routine, chosen once per call. Most work on one channel at a
// time over work lines that hold the channel's values of the window rows; the noise with one
// draw per pixel and the diffusion with random offsets write every channel of a pixel at once.
#include "effects/neighbourhood_filter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "effects/effect_instance.h"
#include "effects/effects_api.h"
#include "effects/pixel_helpers.h"
#include "platform/memory.h"
#include "platform/random.h"

namespace tessera {
namespace {

// A 15-bit random number times this lies in 0..1.
constexpr double kRandomScale = 1.0 / 32768.0;
// The uniform deviate r * scale * kUniformSpan - kUniformOffset lies in -1..1.
constexpr double kUniformSpan = 2.0;
constexpr double kUniformOffset = 1.0;
// The polar method draws points inside the unit circle and scales by sqrt(-2 ln s / s).
constexpr double kUnitCircle = 1.0;
constexpr double kPolarFactor = -2.0;
// An impulse is a Gaussian value beyond two standard deviations, with its sign.
constexpr double kImpulseTail = 2.0;
// The density is a percentage.
constexpr double kPercent = 0.01;
// Noise values are the amount times the deviate.
constexpr double kNoiseAmountScale = 1.0;
// The random offsets of the diffusion span five columns and five rows (-2..2).
constexpr double kDiffusionSpan = 5.0;
// The diffusion's centre plus its twelve border cells.
constexpr int32_t kRingCells = 13;

constexpr int32_t kWorkSlack = 10;
constexpr int32_t kWorkLead = 2;  // work position of the first output pixel's left margin

double UniformDeviate() {
    return NextRandom() * kRandomScale * kUniformSpan - kUniformOffset;
}

double GaussianDeviate() {
    double u2 = 0.0, s = 0.0;
    do {
        const double u1 = UniformDeviate();
        u2 = UniformDeviate();
        s = u1 * u1 + u2 * u2;
    } while (s > kUnitCircle || s == 0.0);  // s = 0 would take the logarithm of 0
    return u2 * std::sqrt(kPolarFactor * std::log(s) / s);
}

uint8_t Amounted(int32_t v, int64_t delta, int32_t amount) {
    const int64_t t = v + delta * amount / 100;
    return ClampByte(static_cast<int32_t>(std::clamp<int64_t>(t, -1, 256)));
}

uint8_t ClampedTo(int64_t t) {
    return ClampByte(static_cast<int32_t>(std::clamp<int64_t>(t, -1, 256)));
}

// Ring of the diffusion: the centre and the 5 x 5 border without its corners and without the
// pixels next to the corners in the left and right columns (row, column offsets).
constexpr int kRing[kRingCells][2] = {{0, -2}, {0, 0}, {0, 2},   {-1, -2}, {-1, 2},
                                      {1, -2}, {1, 2}, {-2, -1}, {-2, 0},  {-2, 1},
                                      {2, -1}, {2, 0}, {2, 1}};

// One output row. For the routines of one channel, line(i)[x + j] is the channel's value at
// row offset i and column offset j of output pixel x; for the routines of whole pixels,
// centre is the source row of the output row, its first pixel the left margin.
struct RowJob {
    const uint8_t* lines[5];  // the work lines, centred: lines[m + i]
    int32_t margin;           // m: 1, or 2 for the diffusion
    const uint8_t* centre;
    ptrdiff_t srcStride;
    uint8_t* out;  // the output row, at the channel's first byte
    int32_t width;
    int32_t channel;
    int32_t channels;
    const NeighbourhoodSettings* settings;

    int32_t At(int32_t i, int32_t j, int32_t x) const { return lines[margin + i][x + j]; }
    Window3 WindowAt(int32_t x) const {
        Window3 w{};
        for (int i = -1; i <= 1; ++i) {
            for (int j = -1; j <= 1; ++j) w.w[i + 1][j + 1] = At(i, j, x);
        }
        return w;
    }
    void Put(int32_t x, uint8_t v) const { out[x * channels] = v; }
    int32_t Amount() const { return static_cast<int16_t>(settings->amount); }
};

using RowRoutine = void (*)(const RowJob&);

int32_t NeighbourSum4(const Window3& w) {
    return w.w[0][1] + w.w[2][1] + w.w[1][0] + w.w[1][2];
}

// The means of the centre and the two neighbours across each of the four lines through it:
// the main diagonal, the vertical, the other diagonal and the horizontal.
void DirectionalMeans(const Window3& w, int32_t d[4]) {
    const int32_t v = w.Centre();
    d[0] = (w.w[0][0] + v + w.w[2][2]) / 3;
    d[1] = (w.w[0][1] + v + w.w[2][1]) / 3;
    d[2] = (w.w[0][2] + v + w.w[2][0]) / 3;
    d[3] = (w.w[1][0] + v + w.w[1][2]) / 3;
}

// Kind 1: away from the farthest of the first three directional means (the amount's low byte).
constexpr int32_t kAwayCandidates = 3;
void AwayFromFarthestMeanRow(const RowJob& j) {
    const int32_t amount = j.settings->amount & 0xFF;
    for (int32_t x = 0; x < j.width; ++x) {
        const Window3 w = j.WindowAt(x);
        const int32_t v = w.Centre();
        int32_t d[4];
        DirectionalMeans(w, d);
        int32_t best = d[0];
        for (int k = 1; k < kAwayCandidates; ++k) {
            if (std::abs(v - d[k]) > std::abs(v - best)) best = d[k];
        }
        j.Put(x, Amounted(v, v - best, amount));
    }
}

// Kind 12: toward the nearest of the four directional means.
constexpr int32_t kTowardCandidates = 4;
void TowardNearestMeanRow(const RowJob& j) {
    const int32_t amount = j.Amount();
    for (int32_t x = 0; x < j.width; ++x) {
        const Window3 w = j.WindowAt(x);
        const int32_t v = w.Centre();
        int32_t d[4];
        DirectionalMeans(w, d);
        int32_t best = d[0];
        for (int k = 1; k < kTowardCandidates; ++k) {
            if (std::abs(v - d[k]) < std::abs(v - best)) best = d[k];
        }
        j.Put(x, Amounted(v, best - v, amount));
    }
}

// Kind 2: away from the 3 x 3 mean.
void AwayFromMeanRow(const RowJob& j) {
    const int32_t amount = j.Amount();
    for (int32_t x = 0; x < j.width; ++x) {
        const Window3 w = j.WindowAt(x);
        const int32_t v = w.Centre();
        j.Put(x, Amounted(v, v - w.Sum9() / 9, amount));
    }
}

// Kind 3: the eight-neighbour Laplacian at half the amount.
void EightNeighbourSharpenRow(const RowJob& j) {
    const int64_t half = static_cast<int64_t>(j.settings->amount) / 2;
    for (int32_t x = 0; x < j.width; ++x) {
        const Window3 w = j.WindowAt(x);
        const int32_t v = w.Centre();
        const int32_t s8 = w.Sum9() - v;
        j.Put(x, ClampedTo(v + (8 * v - s8) * half / 100));
    }
}

// Kind 5: the four-neighbour Laplacian.
void FourNeighbourSharpenRow(const RowJob& j) {
    const int64_t a = j.settings->amount;
    for (int32_t x = 0; x < j.width; ++x) {
        const Window3 w = j.WindowAt(x);
        const int32_t v = w.Centre();
        j.Put(x, ClampedTo(v - (NeighbourSum4(w) - 4 * v) * a / 100));
    }
}

// Kinds 4 and 6: toward the darkest or the brightest value of the window.
void TowardMinimumRow(const RowJob& j) {
    const int32_t amount = j.Amount();
    for (int32_t x = 0; x < j.width; ++x) {
        const Window3 w = j.WindowAt(x);
        j.Put(x, Amounted(w.Centre(), MinOf9(w) - w.Centre(), amount));
    }
}
void TowardMaximumRow(const RowJob& j) {
    const int32_t amount = j.Amount();
    for (int32_t x = 0; x < j.width; ++x) {
        const Window3 w = j.WindowAt(x);
        j.Put(x, Amounted(w.Centre(), MaxOf9(w) - w.Centre(), amount));
    }
}

// Kind 7: toward the median.
void TowardMedianRow(const RowJob& j) {
    const int32_t amount = j.Amount();
    for (int32_t x = 0; x < j.width; ++x) {
        const Window3 w = j.WindowAt(x);
        j.Put(x, Amounted(w.Centre(), MedianOf9(w) - w.Centre(), amount));
    }
}

// Kind 8: toward the binomial (1 2 1) mean.
void TowardBinomialMeanRow(const RowJob& j) {
    const int32_t amount = j.Amount();
    for (int32_t x = 0; x < j.width; ++x) {
        const Window3 w = j.WindowAt(x);
        const int32_t v = w.Centre();
        const int32_t corners = w.w[0][0] + w.w[0][2] + w.w[2][0] + w.w[2][2];
        j.Put(x, Amounted(v, (corners + 2 * NeighbourSum4(w) + 4 * v) / 16 - v, amount));
    }
}

// Kind 9: toward the mean with the centre counted three times.
void TowardCentreWeightedMeanRow(const RowJob& j) {
    const int32_t amount = j.Amount();
    for (int32_t x = 0; x < j.width; ++x) {
        const Window3 w = j.WindowAt(x);
        const int32_t v = w.Centre();
        j.Put(x, Amounted(v, (w.Sum9() - v + 2 * v) / 10 - v, amount));
    }
}

// Kind 10: the distance from the mean divided by the window's standard deviation.
void LocalContrastRow(const RowJob& j) {
    const int32_t amount = j.Amount();
    for (int32_t x = 0; x < j.width; ++x) {
        const Window3 w = j.WindowAt(x);
        const int32_t v = w.Centre();
        const int32_t mean = w.Sum9() / 9;
        int32_t q = SquaredDeviation9(w, mean) / 9;
        if (q == 0) q = 1;
        const int32_t s = std::max(1, ExactSqrt(q));
        j.Put(x, Amounted(v, (mean - v) / s - mean + v, amount));
    }
}

// Kind 11: noise, one draw per value.
void NoisePerValueRow(const RowJob& j) {
    const NeighbourhoodSettings& s = *j.settings;
    for (int32_t x = 0; x < j.width; ++x) {
        j.Put(x, ClampByte(j.At(0, 0, x) + NoiseSample(s.distribution, s.amount, s.density)));
    }
}

// Kind 11, option 0: noise, one draw per pixel added to every channel.
void NoisePerPixelRow(const RowJob& j) {
    const NeighbourhoodSettings& s = *j.settings;
    const int32_t c = j.channels;
    for (int32_t x = 0; x < j.width; ++x) {
        const int32_t noise = NoiseSample(s.distribution, s.amount, s.density);
        for (int32_t k = 0; k < c; ++k) {
            j.out[x * c + k] = ClampByte(j.centre[(x + j.margin) * c + k] + noise);
        }
    }
}

// Kind 13: the mean where the centre differs from it by more than the amount.
void DespeckleRow(const RowJob& j) {
    const int32_t amount = j.Amount();
    for (int32_t x = 0; x < j.width; ++x) {
        const Window3 w = j.WindowAt(x);
        const int32_t v = w.Centre();
        const int32_t mean = w.Sum9() / 9;
        j.Put(x, static_cast<uint8_t>(std::abs(v - mean) > amount ? mean : v));
    }
}

// Kind 14: an outline where the diagonal gradient reaches the amount; four channels
// (inverted) draw it white on black, the others black on white.
template <bool kInverted>
void DiagonalOutlineRow(const RowJob& j) {
    const int32_t amount = j.settings->amount;
    for (int32_t x = 0; x < j.width; ++x) {
        const Window3 w = j.WindowAt(x);
        const int32_t g = std::abs(
            2 * ((w.w[2][2] + w.w[1][2] + w.w[2][1]) - (w.w[0][0] + w.w[1][0] + w.w[0][1])));
        const bool edge = g >= amount;
        j.Put(x, static_cast<uint8_t>(kInverted ? (edge ? 255 : 0) : (edge ? 0 : 255)));
    }
}

// Kind 15, option 0: toward the mean of the diffusion ring.
void DiffuseTowardRingMeanRow(const RowJob& j) {
    const int32_t amount = j.Amount();
    for (int32_t x = 0; x < j.width; ++x) {
        int32_t sum = 0;
        for (const auto& cell : kRing) sum += j.At(cell[0], cell[1], x);
        const int32_t v = j.At(0, 0, x);
        j.Put(x, Amounted(v, sum / kRingCells - v, amount));
    }
}

// Kind 15, other options: a random pixel of the 5 x 5 window, blended toward the ring mean;
// one offset per pixel for every channel.
void DiffuseRandomPixelRow(const RowJob& j) {
    const int32_t amount = j.Amount();
    const int32_t c = j.channels;
    for (int32_t x = 0; x < j.width; ++x) {
        const int32_t dy = static_cast<int32_t>(NextRandom() * kRandomScale * kDiffusionSpan) - 2;
        const int32_t dx = static_cast<int32_t>(NextRandom() * kRandomScale * kDiffusionSpan) - 2;
        for (int32_t k = 0; k < c; ++k) {
            auto pixel = [&](int32_t i, int32_t jj) {
                return static_cast<int32_t>(
                    j.centre[i * j.srcStride + (x + j.margin + jj) * c + k]);
            };
            int32_t sum = 0;
            for (const auto& cell : kRing) sum += pixel(cell[0], cell[1]);
            const int32_t p = pixel(dy, dx);
            j.out[x * c + k] = Amounted(p, sum / kRingCells - p, amount);
        }
    }
}

// Kind 16: high pass; the colour channels (all but the third) subtract nine times the mean.
void HighPassRow(const RowJob& j) {
    const int32_t amount = j.Amount();
    const bool withMean = j.channels > 1 && j.channel != 2;
    for (int32_t x = 0; x < j.width; ++x) {
        const Window3 w = j.WindowAt(x);
        const int32_t v = w.Centre();
        const int32_t s9 = w.Sum9();
        const int32_t mean = withMean ? s9 / 9 : 0;
        const int32_t t = static_cast<int16_t>(s9 - 9 * mean);
        j.Put(x, Amounted(v, v - t, amount));
    }
}

struct KindRows {
    RowRoutine routine = nullptr;
    bool wholePixels = false;  // the routine writes every channel of a pixel at once
    int32_t rows = 3;          // rows of the window
};

KindRows RowsOf(const NeighbourhoodSettings& s, bool inverted) {
    switch (s.kind) {
        case 1:
            return {AwayFromFarthestMeanRow};
        case 2:
            return {AwayFromMeanRow};
        case 3:
            return {EightNeighbourSharpenRow};
        case 4:
            return {inverted ? TowardMaximumRow : TowardMinimumRow};
        case 5:
            return {FourNeighbourSharpenRow};
        case 6:
            return {inverted ? TowardMinimumRow : TowardMaximumRow};
        case 7:
            return {TowardMedianRow};
        case 8:
            return {TowardBinomialMeanRow};
        case 9:
            return {TowardCentreWeightedMeanRow};
        case 10:
            return {LocalContrastRow};
        case 11:
            return s.option == 0 ? KindRows{NoisePerPixelRow, true} : KindRows{NoisePerValueRow};
        case 12:
            return {TowardNearestMeanRow};
        case 13:
            return {DespeckleRow};
        case 14:
            return {inverted ? DiagonalOutlineRow<true> : DiagonalOutlineRow<false>};
        case 15:
            return s.option != 0 ? KindRows{DiffuseRandomPixelRow, true, 5}
                                 : KindRows{DiffuseTowardRingMeanRow, false, 5};
        case 16:
            return {HighPassRow};
        default:
            return {};
    }
}

}  // namespace

int32_t ImpulseNoiseSample() {
    const double g = GaussianDeviate();
    if (g > kImpulseTail) return 1;
    if (g < -kImpulseTail) return -1;
    return 0;
}

int16_t NoiseSample(int32_t distribution, int32_t amount, int32_t density) {
    double sample = 0.0;
    switch (distribution) {
        case 0:
            sample = GaussianDeviate();
            break;
        case 1:
            sample = ImpulseNoiseSample();
            break;
        case 2:
            sample = UniformDeviate();
            break;
        default:
            return 0;
    }
    if (sample != 0.0 && !(density * kPercent > NextRandom() * kRandomScale)) sample = 0.0;
    const double n = std::trunc(amount * sample * kNoiseAmountScale);
    return static_cast<int16_t>(std::clamp(n, -32768.0, 32767.0));
}

int32_t NeighbourhoodFilter(const NeighbourhoodBlock& b, const NeighbourhoodSettings& s) {
    const int32_t channels = b.channels;
    const KindRows kindRows = RowsOf(s, channels == 4);
    if (kindRows.routine == nullptr) return kKernelAborted;
    if (b.src == nullptr || b.dst == nullptr) return -1;
    if (channels != 1 && channels != 3 && channels != 4) return -1;
    if (b.width <= 0 || b.height <= 0) return 0;
    const int32_t n = kindRows.rows;
    const int32_t m = n / 2;
    const int64_t workWidth = static_cast<int64_t>(b.width) + kWorkSlack;
    uint8_t* work[5] = {};
    for (int32_t i = 0; i < n; ++i) {
        work[i] = static_cast<uint8_t*>(AllocMemoryLarge(workWidth));
        if (work[i] == nullptr) {
            for (int32_t k = 0; k < i; ++k) FreeMemory(work[k]);
            return -1;
        }
    }
    RowJob job{};
    job.margin = m;
    job.srcStride = b.srcStride;
    job.width = b.width;
    job.channels = channels;
    job.settings = &s;
    for (int32_t i = 0; i < n; ++i) job.lines[i] = work[i] + kWorkLead;
    const int32_t passes = kindRows.wholePixels ? 1 : channels;
    for (int32_t r = 0; r < b.height; ++r) {
        job.centre = b.src + (r + m) * b.srcStride;
        uint8_t* outRow = b.dst + r * b.dstStride;
        for (int32_t ch = 0; ch < passes; ++ch) {
            if (!kindRows.wholePixels) {
                for (int32_t i = 0; i < n; ++i) {
                    const uint8_t* row = b.src + (r + i) * b.srcStride + ch;
                    uint8_t* w = work[i] + kWorkLead - m;
                    for (int32_t k = 0; k < b.width + 2 * m; ++k) w[k] = row[k * channels];
                }
            }
            job.channel = ch;
            job.out = outRow + ch;
            kindRows.routine(job);
        }
    }
    for (int32_t i = 0; i < n; ++i) FreeMemory(work[i]);
    return 0;
}

}  // namespace tessera
