// The neighbourhood filter: the 3 x 3 filters (and the 5-row diffusion) of the filter ids 200
// to 215, computed from the slider values without prepared tables. It is the engine of the
// noise and diffusion filters and stands in for an effect instance that cannot be made.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "effects/effect_instance.h"
#include "effects/neighbourhood_filter.h"
#include "effects/pixel_helpers.h"
#include "platform/memory.h"
#include "platform/random.h"

namespace tessera {
namespace {

// Noise constants: the scale of a 15-bit random number to 0..1, the uniform deviate
// r K1 K2 - K3 in -1..1, the factor under the square root of the polar method, the density
// scale (percent), the amount scale and the scale of the diffusion offsets (five columns).
constexpr double kK1 = 1.0 / 32768.0;
constexpr double kK2 = 2.0;
constexpr double kK3 = 1.0;
constexpr double kK4 = -2.0;
constexpr double kK5 = 0.01;
constexpr double kK6 = 1.0;
constexpr double kK7 = 5.0;

constexpr int32_t kWorkSlack = 10;
constexpr int32_t kWorkLead = 2;   // work position of the first output pixel's left margin

double UniformDeviate() { return NextRandom() * kK1 * kK2 - kK3; }

double GaussianDeviate() {
    double u2 = 0.0, s = 0.0;
    do {
        const double u1 = UniformDeviate();
        u2 = UniformDeviate();
        s = u1 * u1 + u2 * u2;
    } while (s > kK3 || s == 0.0);   // s = 0 would take the logarithm of 0
    return u2 * std::sqrt(kK4 * std::log(s) / s);
}

uint8_t Amounted(int32_t v, int64_t delta, int32_t amount) {
    const int64_t t = v + delta * amount / 100;
    return ClampByte(static_cast<int32_t>(std::clamp<int64_t>(t, -1, 256)));
}

// Ring of the diffusion: the centre and the 5 x 5 border without its corners and without the
// pixels next to the corners in the left and right columns (row, column offsets).
constexpr int kRing[13][2] = {{0, -2}, {0, 0},  {0, 2},  {-1, -2}, {-1, 2}, {1, -2}, {1, 2},
                              {-2, -1}, {-2, 0}, {-2, 1}, {2, -1},  {2, 0},  {2, 1}};

}  // namespace

int32_t ImpulseNoiseSample() {
    const double g = GaussianDeviate();
    if (g > kK2) return 1;
    if (g < kK4) return -1;
    return 0;
}

int16_t NoiseSample(int32_t distribution, int32_t amount, int32_t density) {
    double sample = 0.0;
    switch (distribution) {
        case 0: sample = GaussianDeviate(); break;
        case 1: sample = ImpulseNoiseSample(); break;
        case 2: sample = UniformDeviate(); break;
        default: return 0;
    }
    if (sample != 0.0 && !(density * kK5 > NextRandom() * kK1)) sample = 0.0;
    const double n = std::trunc(amount * sample * kK6);
    return static_cast<int16_t>(std::clamp(n, -32768.0, 32767.0));
}

int32_t NeighbourhoodFilter(const uint8_t* src, int32_t width, int32_t height, uint8_t* dst,
                            ptrdiff_t srcStride, ptrdiff_t dstStride, int32_t pixelMode,
                            int32_t kind, int32_t mode, int32_t amountA, int32_t amountB,
                            int32_t, int32_t option, int32_t, int32_t, int32_t) {
    if (kind < 1 || kind > 16) return kKernelAborted;
    if (src == nullptr || dst == nullptr) return -1;
    if (pixelMode != 1 && pixelMode != 3 && pixelMode != 4) return -1;
    if (width <= 0 || height <= 0) return 0;
    const int32_t channels = pixelMode;
    const int32_t n = kind == 15 ? 5 : 3;
    const int32_t m = n / 2;
    const int64_t workWidth = static_cast<int64_t>(width) + kWorkSlack;
    uint8_t* work[5] = {};
    for (int32_t i = 0; i < n; ++i) {
        work[i] = static_cast<uint8_t*>(AllocMemoryLarge(workWidth));
        if (work[i] == nullptr) {
            for (int32_t k = 0; k < i; ++k) FreeMemory(work[k]);
            return -1;
        }
    }
    const int32_t a16 = static_cast<int16_t>(amountA);
    const int32_t a8 = amountA & 0xFF;
    const int64_t a = amountA;
    const bool inverted = channels == 4;

    for (int32_t r = 0; r < height; ++r) {
        const uint8_t* centreRow = src + (r + m) * srcStride;
        uint8_t* outRow = dst + r * dstStride;
        // Kinds 11 and 15 with their shared draw per pixel write every channel at channel 0.
        const bool perPixel = (kind == 11 && option == 0) || (kind == 15 && option != 0);
        for (int32_t ch = 0; ch < channels; ++ch) {
            if (perPixel && ch > 0) break;
            for (int32_t i = 0; i < n; ++i) {
                const uint8_t* row = src + (r + i) * srcStride + ch;
                uint8_t* w = work[i] + kWorkLead - m;
                for (int32_t k = 0; k < width + 2 * m; ++k) w[k] = row[k * channels];
            }
            auto at = [&](int32_t i, int32_t j, int32_t x) {
                return static_cast<int32_t>(work[m + i][kWorkLead + x + j]);
            };
            auto win = [&](int32_t x) {
                Window3 w{};
                for (int i = -1; i <= 1; ++i) {
                    for (int j = -1; j <= 1; ++j) w.w[i + 1][j + 1] = at(i, j, x);
                }
                return w;
            };
            uint8_t* out = outRow + ch;
            for (int32_t x = 0; x < width; ++x) {
                uint8_t result = 0;
                if (kind == 11) {
                    if (option == 0) {
                        const int32_t noise = NoiseSample(mode, amountA, amountB);
                        for (int32_t j = 0; j < channels; ++j) {
                            outRow[x * channels + j] =
                                ClampByte(centreRow[(x + m) * channels + j] + noise);
                        }
                    } else {
                        out[x * channels] = ClampByte(at(0, 0, x) + NoiseSample(mode, amountA, amountB));
                    }
                    continue;
                }
                if (kind == 15) {
                    if (option == 0) {
                        int32_t sum = 0;
                        for (const auto& cell : kRing) sum += at(cell[0], cell[1], x);
                        const int32_t v = at(0, 0, x);
                        out[x * channels] = Amounted(v, sum / 13 - v, a16);
                    } else {
                        const int32_t dy = static_cast<int32_t>(NextRandom() * kK1 * kK7) - 2;
                        const int32_t dx = static_cast<int32_t>(NextRandom() * kK1 * kK7) - 2;
                        for (int32_t j = 0; j < channels; ++j) {
                            auto pixel = [&](int32_t i, int32_t k) {
                                return static_cast<int32_t>(
                                    centreRow[i * srcStride + (x + m + k) * channels + j]);
                            };
                            int32_t sum = 0;
                            for (const auto& cell : kRing) sum += pixel(cell[0], cell[1]);
                            const int32_t p = pixel(dy, dx);
                            outRow[x * channels + j] = Amounted(p, sum / 13 - p, a16);
                        }
                    }
                    continue;
                }
                const Window3 w = win(x);
                const int32_t v = w.Centre();
                const int32_t s9 = w.Sum9();
                const int32_t s8 = s9 - v;
                const int32_t n4 = w.w[0][1] + w.w[2][1] + w.w[1][0] + w.w[1][2];
                switch (kind) {
                    case 1: case 12: {
                        const int32_t d[4] = {(w.w[0][0] + v + w.w[2][2]) / 3,
                                              (w.w[0][1] + v + w.w[2][1]) / 3,
                                              (w.w[0][2] + v + w.w[2][0]) / 3,
                                              (w.w[1][0] + v + w.w[1][2]) / 3};
                        int32_t best = d[0];
                        if (kind == 1) {
                            for (int k = 1; k < 3; ++k) {
                                if (std::abs(v - d[k]) > std::abs(v - best)) best = d[k];
                            }
                            result = Amounted(v, v - best, a8);
                        } else {
                            for (int k = 1; k < 4; ++k) {
                                if (std::abs(v - d[k]) < std::abs(v - best)) best = d[k];
                            }
                            result = Amounted(v, best - v, a16);
                        }
                        break;
                    }
                    case 2: result = Amounted(v, v - s9 / 9, a16); break;
                    case 3: {
                        const int64_t t = v + (8 * v - s8) * (a / 2) / 100;
                        result = ClampByte(static_cast<int32_t>(std::clamp<int64_t>(t, -1, 256)));
                        break;
                    }
                    case 4: result = Amounted(v, (inverted ? MaxOf9(w) : MinOf9(w)) - v, a16); break;
                    case 6: result = Amounted(v, (inverted ? MinOf9(w) : MaxOf9(w)) - v, a16); break;
                    case 7: result = Amounted(v, MedianOf9(w) - v, a16); break;
                    case 5: {
                        const int64_t t = v - (n4 - 4 * v) * a / 100;
                        result = ClampByte(static_cast<int32_t>(std::clamp<int64_t>(t, -1, 256)));
                        break;
                    }
                    case 8: {
                        const int32_t corners = w.w[0][0] + w.w[0][2] + w.w[2][0] + w.w[2][2];
                        result = Amounted(v, (corners + 2 * n4 + 4 * v) / 16 - v, a16);
                        break;
                    }
                    case 9: result = Amounted(v, (s8 + 2 * v) / 10 - v, a16); break;
                    case 10: {
                        const int32_t mean = s9 / 9;
                        int32_t q = SquaredDeviation9(w, mean) / 9;
                        if (q == 0) q = 1;
                        const int32_t s = std::max(1, ExactSqrt(q));
                        result = Amounted(v, (mean - v) / s - mean + v, a16);
                        break;
                    }
                    case 13: {
                        const int32_t mean = s9 / 9;
                        result = static_cast<uint8_t>(std::abs(v - mean) > a16 ? mean : v);
                        break;
                    }
                    case 14: {
                        const int32_t g = std::abs(2 * ((w.w[2][2] + w.w[1][2] + w.w[2][1]) -
                                                        (w.w[0][0] + w.w[1][0] + w.w[0][1])));
                        const bool edge = g >= amountA;
                        result = static_cast<uint8_t>(inverted ? (edge ? 255 : 0) : (edge ? 0 : 255));
                        break;
                    }
                    case 16: {
                        const int32_t mean = (channels > 1 && ch != 2) ? s9 / 9 : 0;
                        const int32_t t = static_cast<int16_t>(s9 - 9 * mean);
                        result = Amounted(v, v - t, a16);
                        break;
                    }
                    default: break;
                }
                out[x * channels] = result;
            }
        }
    }
    for (int32_t i = 0; i < n; ++i) FreeMemory(work[i]);
    return 0;
}

}  // namespace tessera
