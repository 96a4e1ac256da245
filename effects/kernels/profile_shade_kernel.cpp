// Profile shading (filter 271): the image as a sheet whose chosen corner is rolled up over a
// cylinder. Seen along one line, walking from the far end toward the corner: the flat sheet,
// the roll's edge, the roll's front face lit by the brightness profile, the roll's underside
// fading into the background colour, a darkened band, and beyond the roll the background.
//
// The roll's axis runs parallel to a fold line that meets the first line at half the line
// length and the first pixel of every line at a quarter of the line count, so its angle
// follows the arctangent of the proportions W' / H' scaled by two; the roll's radius is a
// fixed share of the fold's length.
#include <algorithm>
#include <cmath>

#include "effects/kernels/kernel_rows.h"
#include "effects/kernels/profile_shade.h"
#include "filters/host_calls.h"

namespace tessera {

const uint8_t kBrightnessProfile[kProfileEntries] = {
    97,  100, 110, 113, 117, 121, 126, 131, 135, 139, 143, 145, 148, 149, 151, 152, 153, 153, 153,
    153, 153, 153, 152, 151, 151, 150, 149, 147, 146, 145, 143, 142, 141, 139, 138, 136, 135, 134,
    132, 131, 130, 129, 128, 127, 126, 125, 123, 122, 121, 120, 119, 118, 117, 116, 115, 114, 113,
    112, 111, 110, 108, 107, 106, 105, 104, 104, 103, 102, 102, 101, 101, 100, 100, 100, 99,  99,
    99,  98,  98,  98,  98,  98,  99,  99,  99,  99,  99,  100, 100, 100, 101, 101, 102, 103, 103,
    104, 106, 107, 108, 110, 111, 113, 115, 116, 118, 120, 122, 123, 125, 127, 129, 131, 133, 135,
    137, 139, 141, 143, 145, 147, 149, 151, 153, 155, 157, 159, 161, 162, 164, 166, 168, 170, 172,
    174, 176, 178, 180, 181, 183, 185, 187, 189, 191, 194, 196, 198, 201, 203, 205, 208, 210, 212,
    214, 216, 218, 220, 221, 223, 225, 226, 227, 229, 230, 231, 232, 234, 235, 236, 237, 238, 239,
    240, 241, 241, 241, 242, 243, 243, 244, 244, 245, 245, 246, 246, 246, 246, 246, 246, 246, 246,
    245, 245, 245, 244, 244, 243, 242, 242, 241, 240, 239, 238, 238, 237, 236, 235, 234, 233, 232,
    231, 230, 228, 227, 226, 224, 223, 221, 220, 218, 217, 216, 214, 213, 212, 211, 209, 208, 207,
    206, 205, 203, 202, 201, 199, 198, 196, 194, 193, 191, 189, 188, 186, 184, 182, 180, 177, 175,
    173, 171, 168, 166, 164, 162, 160, 158, 156, 154, 152, 151, 149, 147, 145, 143, 141, 139, 137,
    135, 133, 131, 129, 127, 125, 123, 121, 120, 118, 116, 115, 113, 112, 111, 109, 108, 107, 105,
    104, 102, 100, 99,  97,  96,  94,  92,  91,  89,  88,  86,  85,  83,  82,  80,  79,  77,  76,
    74,  73,  71,  70,  68,  67,  65,  64,  62,  61,  59,  58,  57,  55,  54,  53,  53,  52,  51,
    51,  50,  50,  50,  49,  49,  49,  49,  49,  49,  48,  48,  48,  48,  48,  48,  48,  48,  48,
    48,  48,  48,  48,  48,  48,  48,  48,  47,  47,  47,  47,  47,  47,  47,  47,  48,  48,  48,
    49,  49,  50,  50,  51,  52,  52,  53,  53,  54,  54,  55,  56,  56,  57,  57,  58,  59,  59,
    60,  61,  61,  62,  63,  64,  65,  66,  66,  67,  68,  69,  70,  71,  71,  72,  73,  74,  75,
    75,  76,  77,  78,  79,  80,  80,  81,  82,  83,  85,  86,  87,  88,  89,  90,  92,  93,  94,
    95,  96,  97,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114,
    115, 116, 117, 118, 119, 119, 120, 120, 121, 121, 121, 121, 121, 120, 119, 119, 118, 117, 116,
    115, 114, 113, 112, 111, 110, 109, 109, 108, 108, 107, 107, 107, 107, 107, 108, 108, 109, 110,
    111, 112, 113, 114, 115, 117, 118, 119, 120, 121, 122, 123, 124, 124, 125, 126, 126, 126, 127,
    127, 127, 127, 127, 127, 127, 127, 127, 126, 126, 125, 124, 123, 121, 119, 116, 113, 110, 106,
};

namespace {

constexpr double kFoldAlongShare = 0.5;    // of the line length
constexpr double kFoldAcrossShare = 0.25;  // of the line count
constexpr double kRadiusShare = 0.08;      // of the fold's length
constexpr double kUndersideShare = 0.6;    // of the radius
constexpr double kBandShare = 0.5;         // of the radius

inline int32_t ShadeValue(int32_t b, int32_t v, bool flat) {
    if (flat) return b;
    if (b <= 128) return (b + ((b * v) >> 7)) >> 1;
    return ((((255 - b) * v) >> 7) + 3 * b - 258) >> 1;
}

}  // namespace

void ShadeProfileRow(int32_t count, uint8_t* bytes, int32_t weight, int32_t profile, bool mix,
                     bool flat, bool invert) {
    for (int32_t i = 0; i < count; ++i) {
        int32_t v = invert ? 255 - bytes[i] : bytes[i];
        const int32_t s = ShadeValue(profile, v, flat);
        v = mix ? ((256 - weight) * v + weight * s) >> 8 : s;
        v = std::clamp(v, 0, 255);
        bytes[i] = static_cast<uint8_t>(invert ? 255 - v : v);
    }
}

void ShadeProfileRowOverColour(int32_t count, uint8_t* bytes, int32_t weight, int32_t profile,
                               bool mix, bool flat, const uint8_t* colour, bool invert) {
    for (int32_t i = 0; i < count; ++i) {
        int32_t v = invert ? 255 - bytes[i] : bytes[i];
        // The colour is mixed in the same (possibly inverted) values as the shade, so that
        // the underside fades into exactly the colour the background fill writes.
        const int32_t c = invert ? 255 - colour[i] : colour[i];
        const int32_t s = ShadeValue(profile, v, flat);
        v = mix ? ((256 - weight) * c + weight * s) >> 8 : s;
        v = std::clamp(v, 0, 255);
        bytes[i] = static_cast<uint8_t>(invert ? 255 - v : v);
    }
}

void DarkenRow(int32_t count, uint8_t* bytes, int32_t weight, bool invert) {
    const int32_t a = std::clamp(weight, 0, 512);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t v = invert ? 255 - bytes[i] : bytes[i];
        const int32_t d = (v * (3 * a + 512)) >> 11;
        bytes[i] = static_cast<uint8_t>(invert ? 255 - d : d);
    }
}

uint8_t* FillWithColour(int32_t count, uint8_t* pixel, int32_t channelCount, int32_t extraStep,
                        const uint8_t* colour) {
    for (int32_t i = 0; i < count; ++i) {
        for (int32_t c = 0; c < channelCount; ++c) pixel[c] = colour[c];
        pixel += channelCount + extraStep;
    }
    return pixel;
}

RollGeometry MakeRollGeometry(int32_t lineLength, int32_t lineCount) {
    RollGeometry g{};
    g.foldAlong = std::max(1.0, kFoldAlongShare * lineLength);
    g.foldAcross = std::max(1.0, kFoldAcrossShare * lineCount);
    g.norm = std::hypot(g.foldAlong, g.foldAcross);
    g.radius = std::max(1.5, kRadiusShare * g.norm);
    g.underside = std::max(1.0, kUndersideShare * g.radius);
    g.band = std::max(1.0, kBandShare * g.radius);
    return g;
}

double RollDistance(const RollGeometry& g, double along, double line) {
    return (g.foldAcross * along + g.foldAlong * line - g.foldAlong * g.foldAcross) / g.norm;
}

int32_t ProfileShadeKernel(const uint8_t* src, uint8_t* dst, ptrdiff_t srcStride,
                           ptrdiff_t dstStride, int32_t width, int32_t height,
                           const uint8_t* backgroundColor, int32_t pixelMode, int32_t mode,
                           int32_t direction, int32_t option, ProgressProc progress,
                           AbortProc abort) {
    (void)src;
    (void)srcStride;
    if (dst == nullptr || backgroundColor == nullptr || pixelMode < 1 || pixelMode > 4) return -1;
    if (width <= 0 || height <= 0) return 0;
    const int32_t n = pixelMode;
    const bool invert = n == 4;
    const bool flat = option == 0;
    uint8_t colour[4] = {backgroundColor[0], backgroundColor[1], backgroundColor[2],
                         backgroundColor[3]};
    if (n == 3) std::swap(colour[0], colour[2]);

    // Lines and positions along them, counted from the chosen corner.
    const bool columns = mode == 1;
    const int32_t lineLength = columns ? height : width;
    const int32_t lineCount = columns ? width : height;
    const bool fromRight = (direction & 1) != 0;
    const bool fromBottom = (direction & 2) != 0;
    const RollGeometry g = MakeRollGeometry(lineLength, lineCount);
    const double front = -g.radius;
    const double underEnd = front - g.underside;
    const double bandEnd = underEnd - g.band;

    auto pixelAt = [&](int32_t along, int32_t line) {
        int32_t x = columns ? line : along;
        int32_t y = columns ? along : line;
        if (fromRight) x = width - 1 - x;
        if (fromBottom) y = height - 1 - y;
        return RowAt(dst, dstStride, y) + static_cast<ptrdiff_t>(x) * n;
    };

    for (int32_t l = lineCount - 1; l >= 0; --l) {
        if ((l & 4) == 0) {
            if (AbortByte(abort) != 0) return kKernelAborted;
            ReportProgress(progress, lineCount - l, lineCount);
        }
        for (int32_t p = lineLength - 1; p >= 0; --p) {
            const double e = RollDistance(g, p, l);
            if (e >= g.radius) continue;  // the flat sheet
            uint8_t* px = pixelAt(p, l);
            if (e >= g.radius - 1.0) {
                const auto a = static_cast<int32_t>((g.radius - e) * 256.0);
                ShadeProfileRow(n, px, a, kBrightnessProfile[512], true, flat, invert);
            } else if (e >= front) {
                const auto idx = std::clamp(
                    static_cast<int32_t>((g.radius - e) / (2.0 * g.radius) * 512.0), 0, 512);
                ShadeProfileRow(n, px, 0, kBrightnessProfile[idx], false, flat, invert);
            } else if (e >= underEnd) {
                const auto a =
                    std::clamp(static_cast<int32_t>((e - underEnd) / g.underside * 256.0), 0, 256);
                ShadeProfileRowOverColour(n, px, a, kBrightnessProfile[0], true, flat, colour,
                                          invert);
            } else if (e >= bandEnd) {
                const auto a =
                    std::clamp(static_cast<int32_t>((underEnd - e) / g.band * 512.0), 0, 512);
                DarkenRow(n, px, a, invert);
            } else {
                FillWithColour(1, px, n, 0, colour);
            }
        }
    }
    return 0;
}

}  // namespace tessera
