// The lighting effect: the destination starts black and every light adds its share. A spot
// light stands `height` pixels above its position and lights the pixels inside its cone,
// fully inside the inner cone and with a soft edge out to the outer cone, falling off with
// the squared distance; an ambient light scales the whole image by its colour.
//
// Buffers run top to bottom: row r is image row y = r, so a light's rows are measured as
// r - posY. Grey pixels take the colour's luminance; four-channel pixels are stored
// inverted, so they are lit as their inverse and the fourth byte is carried over.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "editors/editors_api.h"
#include "editors/lighting/light_set.h"
#include "editors/rotate/host_block.h"
#include "filters/host_calls.h"

namespace tessera {
namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
// Inner and outer half-angles of the cone per unit of coneAngle (degrees): the outer cone
// stays below a right angle for every cone of the dialog's range 1..180.
constexpr double kInnerConeFactor = 0.25 * kRadiansPerDegree;
constexpr double kOuterConeFactor = 0.49 * kRadiansPerDegree;
constexpr double kCosineLimit = 0.999999;  // narrower cones cannot be told from a ray
constexpr double kRootTolerance = 1e-3;
constexpr double kIntensityScale = 1.0 / 10000.0;  // intensity 100 and amount 100 give 1
constexpr double kColourDivisor = 255.0;           // a white light keeps the source
constexpr double kFalloffScale = 20000.0;          // the default spot's hot spot keeps the source
constexpr double kFlatCone = 1e-12;

struct PixelLayout {
    int32_t bytes;  // 1, 3 or 4
    bool inverted;  // four-channel host pixels
};

struct LightPass {
    const uint8_t* src;
    uint8_t* dst;
    int32_t width;
    int32_t height;
    ptrdiff_t srcStride;
    ptrdiff_t dstStride;
    PixelLayout layout;
    HostProgressProc progress;
    HostAbortProc abort;
};

uint8_t Stored(uint8_t value, bool inverted) {
    return inverted ? static_cast<uint8_t>(255 - value) : value;
}

// Adds v to one stored byte (inverted bytes are lit as their inverse).
void AddLight(uint8_t& stored, double v, bool inverted) {
    const int32_t current = Stored(stored, inverted);
    const auto add = static_cast<int32_t>(std::min(v, 255.0));  // truncates; v is not negative
    stored = Stored(static_cast<uint8_t>(std::min(255, current + add)), inverted);
}

// Channel factors per pixel byte: blue, green, red for three and four bytes, the colour's
// luminance for grey.
void ChannelFactors(const LightSource& light, int32_t bytes, double f[3]) {
    const uint8_t* c = light.color.components;
    if (bytes == 1) {
        f[0] = (11.0 * c[0] + 59.0 * c[1] + 30.0 * c[2]) / 100.0 / kColourDivisor;
        return;
    }
    for (int32_t n = 0; n < 3; ++n) f[n] = c[n] / kColourDivisor;
}

void LightPixel(const LightPass& pass, const uint8_t* s, uint8_t* d, const double f[3],
                double weight) {
    const int32_t lit = pass.layout.bytes == 1 ? 1 : 3;
    for (int32_t n = 0; n < lit; ++n) {
        const double v = Stored(s[n], pass.layout.inverted) * f[n] * weight;
        if (v > 0.0) AddLight(d[n], v, pass.layout.inverted);
    }
}

// Row progress of one light among count; false when the host asks to stop.
struct LightProgress {
    const LightPass* pass;
    int32_t index;
    int32_t count;
    int32_t last = 0;

    bool AfterRow(int32_t r) {
        if (pass->progress == nullptr) return true;
        const int64_t h = pass->height;
        const auto percent = static_cast<int32_t>(100 * (index * h + r) / (count * h));
        if (percent == last) return true;
        last = percent;
        pass->progress(percent, 100);
        return !AbortRequested(pass->abort);
    }
};

LightSource Sanitised(const LightSource& in) {
    LightSource l = in;
    if (l.height != kAmbientHeight) l.height = std::clamp(l.height, 1, 200);
    l.coneAngle = std::clamp(l.coneAngle, 1, 180);
    l.intensity = std::clamp(l.intensity, 1, 200);
    l.lightAmount = std::clamp(l.lightAmount, 1, 200);
    l.spotElevation = std::clamp(l.spotElevation, 0, 90);
    l.spotDirection = ((l.spotDirection % 360) + 360) % 360;
    return l;
}

double CosineToPixel(double xr, double dirX, double t, double q) {
    return (xr * dirX + t) / std::sqrt(xr * xr + q);
}

// 1 when the light is done, 0 on abort or when its cone cannot be used.
int32_t RenderOneLight(const LightSource& light, const LightPass& pass, int32_t index,
                       int32_t count) {
    const double inner = light.coneAngle * kInnerConeFactor;
    const double outer = light.coneAngle * kOuterConeFactor;
    const double cosA = std::cos(inner);
    const double cosB = std::cos(outer);
    if (!(std::fabs(cosA) < kCosineLimit) || !(cosB < cosA)) return 0;
    double dir[3];
    LightDirection(&light, dir);
    const double intensity =
        static_cast<double>(light.intensity) * light.lightAmount * kIntensityScale;
    double f[3] = {};
    ChannelFactors(light, pass.layout.bytes, f);
    for (double& v : f) v *= intensity;
    const int32_t bytes = pass.layout.bytes;
    LightProgress steps{&pass, index, count};

    if (light.height == kAmbientHeight) {
        for (int32_t r = 0; r < pass.height; ++r) {
            const uint8_t* s = pass.src + r * pass.srcStride;
            uint8_t* d = pass.dst + r * pass.dstStride;
            for (int32_t c = 0; c < pass.width; ++c)
                LightPixel(pass, s + c * bytes, d + c * bytes, f, 1.0);
            if (!steps.AfterRow(r)) return 0;
        }
        return 1;
    }

    const double h = light.height;
    const double q0 = h * h;
    const double spread = 1.0 / (cosA - cosB);
    bool lastSpanLit = false;
    for (int32_t r = 0; r < pass.height; ++r) {
        const double yr = static_cast<double>(r) - light.posY;
        const double t = h * dir[2] + dir[1] * yr;
        const double q = yr * yr + q0;
        int32_t first = 0, last = 0;
        if (ConeSpanOnRow(&first, &last, t, q, dir[0], light.posX, cosB, pass.width) == 0) {
            if (lastSpanLit) return 1;  // the lit area is behind us
        } else {
            bool rowLit = false;
            const uint8_t* s = pass.src + r * pass.srcStride;
            uint8_t* d = pass.dst + r * pass.dstStride;
            for (int32_t c = first; c <= last; ++c) {
                const double xr = static_cast<double>(c) - light.posX;
                const double d2 = xr * xr + q;
                const double cosTheta = (xr * dir[0] + t) / std::sqrt(d2);
                double w = (cosTheta - cosB) * spread;
                if (!(w > 0.0)) {
                    if (rowLit) break;
                    continue;
                }
                w = w > 1.0 ? 1.0 : w * (2.0 - w);
                rowLit = true;
                LightPixel(pass, s + c * bytes, d + c * bytes, f, w / d2 * kFalloffScale);
            }
            lastSpanLit = rowLit;
        }
        if (!steps.AfterRow(r)) return 0;
    }
    return 1;
}

void ClearRows(const LightPass& pass) {
    const uint8_t black = pass.layout.inverted ? 255 : 0;
    const size_t rowBytes = static_cast<size_t>(pass.width) * pass.layout.bytes;
    for (int32_t r = 0; r < pass.height; ++r) {
        uint8_t* d = pass.dst + r * pass.dstStride;
        std::memset(d, black, rowBytes);
        if (pass.layout.bytes == 4) {
            // The fourth byte is not light: it is carried over from the source.
            const uint8_t* s = pass.src + r * pass.srcStride;
            for (int32_t c = 0; c < pass.width; ++c) d[4 * c + 3] = s[4 * c + 3];
        }
    }
}

}  // namespace

void LightDirection(const LightSource* light, double vector[3]) {
    const double d = light->spotDirection * kRadiansPerDegree;
    const double e = light->spotElevation * kRadiansPerDegree;
    vector[0] = std::cos(e) * std::sin(d);
    vector[1] = -std::cos(e) * std::cos(d);
    vector[2] = std::sin(e);
}

int32_t ConeSpanOnRow(int32_t* first, int32_t* last, double t, double q, double dirX,
                      int32_t lightX, double cosOuter, int32_t width) {
    const double c2 = cosOuter * cosOuter;
    const double A = dirX * dirX - c2;
    const double B = 2.0 * t * dirX;
    const double C = t * t - c2 * q;
    *first = 0;
    *last = width - 1;
    double roots[2];
    int32_t candidates = 0;
    if (std::fabs(A) < kFlatCone) {
        // The cone's edge meets the row's line once at most.
        if (std::fabs(B) < kFlatCone) return 1;
        roots[candidates++] = -C / B;
    } else {
        const double disc = B * B - 4.0 * A * C;
        if (disc < 0.0) return 1;
        const double root = std::sqrt(disc);
        roots[candidates++] = (root - B) / (2.0 * A);
        roots[candidates++] = (-root - B) / (2.0 * A);
    }
    // The squared equation also has the points of the backward cone: keep the true edges.
    double counted[2];
    int32_t n = 0;
    for (int32_t i = 0; i < candidates; ++i) {
        const double x = roots[i];
        if (std::isfinite(x) &&
            std::fabs(CosineToPixel(x, dirX, t, q) - cosOuter) <= kRootTolerance) {
            counted[n++] = x;
        }
    }
    const auto column = [&](double x) {
        const double c = std::trunc(x) + lightX;
        return static_cast<int64_t>(std::clamp(c, -1e9, 1e9));
    };
    if (n == 0) return 1;
    if (n == 1) {
        const int64_t r = column(counted[0]);
        const bool firstInside =
            CosineToPixel(-static_cast<double>(lightX), dirX, t, q) >= cosOuter;
        const bool lastInside =
            CosineToPixel(static_cast<double>(width - 1 - lightX), dirX, t, q) >= cosOuter;
        if (r <= 0) return firstInside ? 1 : 0;
        if (r >= width - 1) return lastInside ? 1 : 0;
        if (firstInside) {
            *last = static_cast<int32_t>(r);
        } else {
            *first = static_cast<int32_t>(r);
        }
        return 1;
    }
    int64_t lo = column(counted[0]);
    int64_t hi = column(counted[1]);
    if (lo > hi) std::swap(lo, hi);
    if (hi < 0 || lo >= width) return 0;
    *first = static_cast<int32_t>(std::max<int64_t>(lo, 0));
    *last = static_cast<int32_t>(std::min<int64_t>(hi, width - 1));
    return 1;
}

int32_t RenderLightSet(const LightSet* block, const LightingBuffers& buffers) {
    const int32_t width = buffers.width;
    const int32_t height = buffers.height;
    if (block == nullptr || buffers.src == nullptr || buffers.dst == nullptr || width <= 0 ||
        height <= 0) {
        return 1;
    }
    const PixelLayout layout{buffers.pixelBytes, buffers.inverted};
    if (layout.bytes != 1 && layout.bytes != 3 && layout.bytes != 4) return 1;
    // The lights are read from a copy held to their ranges; a block whose set was never built
    // stands for the default set.
    LightSet set = *block;
    if (set.newSetPending == 1) {
        FillDefaultLightSet(&set);
        ScaleLightSet(&set, width, height);
    }
    const LightPass pass{buffers.src, buffers.dst,       width,
                         height,      buffers.srcStride, buffers.dstStride,
                         layout,      buffers.progress,  buffers.abort};
    ClearRows(pass);
    ReportProgress(pass.progress, 0, 100);
    const int32_t count = std::clamp(set.lightCount, 1, kMaxLights);
    for (int32_t i = 0; i < count; ++i) {
        if (RenderOneLight(Sanitised(set.lights[i]), pass, i, count) == 0) return 1;
    }
    return 0;
}

int32_t RenderLighting(HostFilterRecord* record, const uint8_t* src, uint8_t* dst, int32_t width,
                       int32_t height, ptrdiff_t srcStride, ptrdiff_t dstStride) {
    const auto* block = EditorBlockOf<LightSet>(record, kKindLightingBlock);
    if (block == nullptr) return 1;
    const LightingBuffers buffers{src,
                                  dst,
                                  width,
                                  height,
                                  srcStride,
                                  dstStride,
                                  HostPixelBytes(record),
                                  record->hostImageMode == kHostModeFourChannel,
                                  record->progressReport,
                                  record->abortCheck};
    return RenderLightSet(block, buffers);
}

}  // namespace tessera
