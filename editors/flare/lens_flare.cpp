// The lens flare engine: the destination starts as the source and every element of the lens
// type moves its pixels toward white by its weight. Elements sit on the line from the flare
// centre through the image centre.
//
// Buffers run top to bottom, so an element's row is its image y. Grey pixels take the
// levels' luminance; four-channel pixels are stored inverted and are painted as their
// inverse, the fourth byte kept.
#include "editors/flare/lens_flare.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "editors/editors_api.h"
#include "editors/rotate/host_block.h"
#include "filters/host_calls.h"
#include "platform/random.h"

namespace tessera {
namespace {

constexpr double kBrightnessScale = 1.0 / 100.0;  // KB: brightness 100 gives b = 1
constexpr double kLevelScale = 1.0 / 255.0;       // KL
// Halo (shapes 1, 5 and 10): the core holds d^2 < T1 R^2, the halo fades from there to R.
constexpr double kCoreShare = 0.7;
// Ring (shape 2): from T2 R^2 to R^2, brightest in the middle of the band.
constexpr double kRingStart = 0.8;
// Rainbow (shape 3): four bands of equal width from T3a R^2 to R^2.
constexpr double kRainbowStart = 0.7;
constexpr double kRainbowBand = 0.075;
constexpr double kGlowFalloff = 5.0;  // S6
// Spikes (shape 9): p is the squared sine of the angle to a table direction, so the spikes
// stand across those directions; they start at T9a and are full from T9b on.
constexpr double kSpikeStart = 0.9985;
constexpr double kSpikeFull = 0.9995;
constexpr double kSpotCoreWeight = 4.0;                            // S10
constexpr double kSpikeDirections[6] = {0, 33, 61, 95, 124, 152};  // degrees
// Streaks (shape 4): angles over a half turn (each streak crosses the centre), the step
// growing with 1 / radius; each streak fades out over the outer part of its length.
constexpr double kStreakStep = 2.0;               // KS
constexpr double kStreakFirst = 0.0;              // A0
constexpr double kStreakLast = std::numbers::pi;  // A1
constexpr int32_t kStreakLength = 40;             // KLen
constexpr double kStreakSolidPart = 0.1;          // KE1: of the squared length
constexpr double kStreakFadePart = 0.9;           // KE2
constexpr double kStreakStrength = 0.04;
constexpr double kStreakMinWeight = 0.004;  // WMIN

using FlarePass = FlareTarget;

uint8_t Stored(int32_t visual, bool inverted) {
    return static_cast<uint8_t>(inverted ? 255 - visual : visual);
}

// Moves one byte toward white by weight (stored inverted bytes toward their white).
void Brighten(uint8_t& stored, double weight, bool inverted) {
    const int32_t v = inverted ? 255 - stored : stored;
    const double add = std::trunc((255 - v) * weight);
    stored = Stored(static_cast<int32_t>(std::clamp(v + add, 0.0, 255.0)), inverted);
}

void PaintPixel(const FlarePass& pass, int32_t x, int32_t row, const double w[3]) {
    uint8_t* p = pass.dst + row * pass.stride + static_cast<ptrdiff_t>(x) * pass.bytes;
    if (pass.bytes == 1) {
        Brighten(p[0], (11.0 * w[0] + 59.0 * w[1] + 30.0 * w[2]) / 100.0, false);
        return;
    }
    for (int32_t n = 0; n < 3; ++n) Brighten(p[n], w[n], pass.inverted);
}

double HaloWeight(double d2, double r2) {
    if (d2 < r2 * kCoreShare) return d2 / (r2 * kCoreShare);
    return 1.0 - (d2 - r2 * kCoreShare) / (r2 * (1.0 - kCoreShare));
}

// The weight of a non-rainbow shape at squared distance d2 (offsets dx, dy), or a negative
// value for a pixel that stays.
double ShapeWeight(const LensFlareElement& e, double d2, double r2, double dx, double dy) {
    const double u = d2 / r2;
    switch (e.shape) {
        case kFlareDisc:
            return 1.0 - u;
        case kFlareHalo:
            return HaloWeight(d2, r2);
        case kFlareRing: {
            if (d2 < r2 * kRingStart) return -1.0;
            const double middle = (1.0 + kRingStart) / 2.0;
            const double half = (1.0 - kRingStart) / 2.0;
            return 1.0 - std::fabs(d2 - r2 * middle) / (r2 * half);
        }
        case kFlareCoreHalo:
            return d2 < r2 * kCoreShare ? 1.0 : HaloWeight(d2, r2);
        case kFlareGlow: {
            const double g = 1.0 / (1.0 + std::sqrt(u) * kGlowFalloff);
            return g * g;
        }
        case kFlareCone:
            return 1.0 - std::sqrt(u);
        case kFlareSoftCone:
            return std::sqrt(std::max(0.0, 1.0 - std::sqrt(u)));
        case kFlareSpikes: {
            if (d2 == 0.0) return 1.0;
            for (double degrees : kSpikeDirections) {
                const double a = degrees * std::numbers::pi / 180.0;
                const double s = std::sin(a) * dx - std::cos(a) * dy;
                const double p = s * s / d2;
                if (p > kSpikeStart) {
                    const double w = 1.0 - std::sqrt(u);
                    if (p < kSpikeFull) return (p - kSpikeStart) * w / (kSpikeFull - kSpikeStart);
                    return w;
                }
            }
            return -1.0;
        }
        case kFlareSpot:
            if (d2 < e.elementFactor * r2) return e.elementFactor * kSpotCoreWeight;
            return HaloWeight(d2, r2);
        default:
            return -1.0;
    }
}

// Band weights of the rainbow ring for bytes 0, 1, 2; false outside the bands.
bool RainbowWeights(double d2, double r2, double w[3]) {
    const double u = d2 / r2;
    if (u < kRainbowStart) return false;
    const auto band = static_cast<int32_t>((u - kRainbowStart) / kRainbowBand);
    if (band > 3) return false;
    const double q = (u - (kRainbowStart + band * kRainbowBand)) / kRainbowBand;
    w[0] = w[1] = w[2] = 0.0;
    switch (band) {
        case 0:
            w[2] = 1.0 - q;
            break;
        case 1:
            w[1] = 1.0 - q;
            w[2] = q;
            break;
        case 2:
            w[0] = 1.0 - q;
            w[1] = q;
            break;
        default:
            w[0] = 1.0 - q;
            break;
    }
    return true;
}

// One white streak through the centre at angle a (direction (cos a, -sin a) in buffer rows).
void DrawFlareStreak(const FlarePass& pass, FlarePoint centre, double a, int32_t brightness) {
    const double length = NextRandom() % 64 + kStreakLength;
    const double l2 = length * length;
    const double strength =
        (NextRandom() % 8 + 1) * brightness * kBrightnessScale * kStreakStrength;
    const double ux = std::cos(a);
    const double uy = -std::sin(a);
    const bool alongX = std::fabs(ux) >= std::fabs(uy);
    const double reach = std::sqrt(l2 * (kStreakSolidPart + kStreakFadePart));
    const double major = alongX ? std::fabs(ux) : std::fabs(uy);
    const auto span = static_cast<int32_t>(std::ceil(reach * major));
    const double white[3] = {1.0, 1.0, 1.0};
    for (int32_t k = -span; k <= span; ++k) {
        // The line's crossing of this column (or row), and the pixels within one of it.
        const double along = k / (alongX ? ux : uy);
        const double cross = along * (alongX ? uy : ux);
        for (int32_t j = static_cast<int32_t>(std::floor(cross)) - 1;
             j <= static_cast<int32_t>(std::ceil(cross)) + 1; ++j) {
            const int32_t x = centre.x + (alongX ? k : j);
            const int32_t row = centre.row + (alongX ? j : k);
            if (x < 0 || x >= pass.width || row < 0 || row >= pass.height) continue;
            const double px = x - centre.x;
            const double py = row - centre.row;
            const double off = std::fabs(px * uy - py * ux);  // distance to the line
            double w = std::min(1.0, 1.0 - off);
            if (w <= 0.0) continue;
            const double d2 = px * px + py * py;
            if (d2 > l2 * kStreakSolidPart) {
                w *= std::min(1.0, 1.0 - (d2 - l2 * kStreakSolidPart) / (l2 * kStreakFadePart));
            }
            w *= strength;
            if (w < kStreakMinWeight) continue;
            const double ww[3] = {w * white[0], w * white[1], w * white[2]};
            PaintPixel(pass, x, row, ww);
        }
    }
}

int32_t ToPixel(int32_t size, double fraction) {
    if (!std::isfinite(fraction)) return 0;
    return static_cast<int32_t>(std::clamp(std::trunc(size * fraction), -1e9, 1e9));
}

}  // namespace

int32_t RenderFlareElement(const FlareTarget& pass, FlarePoint centre, const LensFlareElement& e,
                           int32_t brightness, int32_t index, int32_t count) {
    brightness = std::clamp(brightness, 1, 200);
    const double b = brightness * kBrightnessScale;
    if (e.shape == kFlareStreaks) {
        if (e.radius < 1) return 1;
        for (double a = -0.02;;) {
            a += (NextRandom() % 4 + 2) / static_cast<double>(e.radius) * kStreakStep;
            if (a >= kStreakLast) return 1;
            if (a > kStreakFirst) DrawFlareStreak(pass, centre, a, brightness);
        }
    }
    const double radius = e.growsWithBrightness != 0 ? e.radius * b * b : e.radius;
    if (!(radius >= 1.0)) return 1;
    const double r2 = radius * radius;
    const auto reach = static_cast<int64_t>(radius);
    const int64_t top = std::max<int64_t>(centre.row - reach, 0);
    const int64_t bottom = std::min<int64_t>(centre.row + reach, pass.height - 1);
    const int64_t left = std::max<int64_t>(centre.x - reach, 0);
    const int64_t right = std::min<int64_t>(centre.x + reach, pass.width - 1);
    if (top > bottom || left > right) return 1;
    double levels[3];
    for (int32_t n = 0; n < 3; ++n) levels[n] = e.channelLevels[n] * kLevelScale;
    const double gain = e.growsWithBrightness != 0 ? b * e.elementFactor : b;
    const int64_t rows = bottom - top + 1;
    int32_t lastPercent = 0;
    for (int64_t row = top; row <= bottom; ++row) {
        const double dy = static_cast<double>(centre.row - row);
        for (int64_t x = left; x <= right; ++x) {
            const double dx = static_cast<double>(centre.x - x);
            const double d2 = dx * dx + dy * dy;
            if (d2 > r2) continue;
            double w[3];
            if (e.shape == kFlareRainbow) {
                if (!RainbowWeights(d2, r2, w)) continue;
                for (int32_t n = 0; n < 3; ++n) w[n] *= levels[n];
            } else {
                const double weight = ShapeWeight(e, d2, r2, dx, dy);
                if (weight < 0.0) continue;
                for (int32_t n = 0; n < 3; ++n) w[n] = levels[n] * weight * gain;
            }
            PaintPixel(pass, static_cast<int32_t>(x), static_cast<int32_t>(row), w);
        }
        if (pass.progress != nullptr) {
            const auto percent =
                static_cast<int32_t>(100 * (index * rows + (row - top)) / (count * rows));
            if (percent != lastPercent) {
                lastPercent = percent;
                pass.progress(percent, 100);
                if (AbortRequested(pass.abort)) return 0;
            }
        }
    }
    return 1;
}

FlarePoint ElementCentre(const LensFlareParams* block, int32_t width, int32_t height,
                         double position) {
    const int32_t cw = width / 2;
    const int32_t ch = height / 2;
    const double x = (static_cast<double>(block->centerX) - cw) * position + cw;
    const double y = (static_cast<double>(block->centerY) - ch) * position + ch;
    return FlarePoint{static_cast<int32_t>(std::clamp(std::trunc(x), -1e9, 1e9)),
                      static_cast<int32_t>(std::clamp(std::trunc(y), -1e9, 1e9))};
}

void ScaleFlareCentre(HostFilterRecord* record, FilterInstance*) {
    auto* p = EditorBlockOf<LensFlareParams>(record, kKindLensFlareBlock);
    if (p == nullptr) return;
    p->centerX = ToPixel(record->targetRect.right - record->targetRect.left, p->centerFracX);
    p->centerY = ToPixel(record->targetRect.bottom - record->targetRect.top, p->centerFracY);
}

void FlareCentreToFractions(HostFilterRecord* record, FilterInstance*) {
    auto* p = EditorBlockOf<LensFlareParams>(record, kKindLensFlareBlock);
    if (p == nullptr) return;
    const int32_t w = record->targetRect.right - record->targetRect.left;
    const int32_t h = record->targetRect.bottom - record->targetRect.top;
    if (w <= 0 || h <= 0) return;
    p->centerFracX = static_cast<double>(p->centerX) / w;
    p->centerFracY = static_cast<double>(p->centerY) / h;
}

int32_t RenderLensFlareOver(const LensFlareParams* block, const uint8_t* src, ptrdiff_t srcStride,
                            const FlareTarget& target) {
    const int32_t width = target.width;
    const int32_t height = target.height;
    if (block == nullptr || src == nullptr || target.dst == nullptr || width <= 0 || height <= 0) {
        return 1;
    }
    if (target.bytes != 1 && target.bytes != 3 && target.bytes != 4) return 1;
    LensFlareParams p = *block;
    if (p.centerUnset == 1) {
        // A block that never saw the dialog: the flare stands in the middle of the image.
        p.centerX = width / 2;
        p.centerY = height / 2;
    }
    const int32_t brightness = std::clamp(p.brightness, 1, 200);
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(target.bytes);
    for (int32_t r = 0; r < height; ++r) {
        std::memcpy(target.dst + r * target.stride, src + r * srcStride, rowBytes);
    }
    ReportProgress(target.progress, 0, 100);
    const LensType& type = LensTypeTable(p.lensType);
    for (int32_t i = 0; i < type.elementCount; ++i) {
        const LensFlareElement& e = type.elements[i];
        const FlarePoint at = ElementCentre(&p, width, height, e.axisPosition);
        if (RenderFlareElement(target, at, e, brightness, i, type.elementCount) == 0) return 1;
    }
    return 0;
}

int32_t RenderLensFlare(HostFilterRecord* record, const uint8_t* src, uint8_t* dst, int32_t width,
                        int32_t height, ptrdiff_t srcStride, ptrdiff_t dstStride) {
    auto* block = EditorBlockOf<LensFlareParams>(record, kKindLensFlareBlock);
    if (block == nullptr) return 1;
    // A lens type the tables do not have is type 0, in the block as well as in the picture.
    if (block->lensType < 0 || block->lensType >= kLensTypeCount) block->lensType = 0;
    const FlareTarget target{dst,
                             width,
                             height,
                             dstStride,
                             HostPixelBytes(record),
                             record->hostImageMode == kHostModeFourChannel,
                             record->progressReport,
                             record->abortCheck};
    return RenderLensFlareOver(block, src, srcStride, target);
}

}  // namespace tessera
