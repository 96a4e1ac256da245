// The engine of selective hue and saturation: every pixel is weighted by how near its hue,
// saturation and lightness are to the selected colour, and the three shifts apply in
// proportion to that weight. Runs of equal pixels share one conversion.
//
// Pixels that the shifts leave as they are (weight 0, or shifts that come to nothing) keep
// their bytes: the integer colour round trip alone would darken them by one level. One-byte
// pixels are grey: only their lightness moves. Four-channel pixels are converted to blue,
// green, red and back, as the other colour tables of the library do.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "editors/editors_api.h"
#include "editors/selective_hue/selective_hue.h"
#include "effects/effects_api.h"
#include "effects/kernels/hsl_colour.h"
#include "filters/host_calls.h"
#include "platform/memory.h"

namespace tessera {
namespace {

// The capped hue difference (at most 1200 tenths of a degree) goes onto the 0..1000 scale of
// the saturation and lightness distances as t x 1000 / 1200, in integers so that no rounding
// of a floating factor moves a boundary.
constexpr int64_t kHueScaleNumerator = 1000;
constexpr int64_t kHueScaleDenominator = 1200;

struct Shifts {
    int32_t hue;
    int32_t saturation;
    int32_t lightness;
};

// Shifts one colour by the weighted shifts; false when nothing changes.
bool ShiftColour(const SelectedColour& selected, int32_t colorRange, const Shifts& shifts, int* h,
                 int* s, int* l) {
    const int32_t w = SelectionWeight(SelectionDistances(selected, colorRange, *h, *s, *l));
    if (w == 0) return false;
    int64_t hue = *h;
    if (hue != -1) {
        hue += int64_t{shifts.hue} * 10 * w / 100;
        if (hue > 3600) {
            hue -= 3600;
        } else if (hue < 0) {
            hue += 3600;
        }
    }
    const int64_t sat0 = *s;
    const int64_t light0 = *l;
    const int64_t satTerm = shifts.saturation > 0 ? (1000 - sat0) * shifts.saturation
                                                  : int64_t{shifts.saturation} * sat0;
    const int64_t sat = sat0 + satTerm * w / 10000;
    const int64_t light =
        light0 + (shifts.lightness > 0 ? 1000 - light0 : light0) * w * shifts.lightness / 10000;
    const bool changed = hue != *h || sat != sat0 || light != light0;
    *h = static_cast<int>(hue);
    *s = static_cast<int>(std::clamp<int64_t>(sat, 0, 1000));
    *l = static_cast<int>(std::clamp<int64_t>(light, 0, 1000));
    return changed;
}

}  // namespace

ColourDistances SelectionDistances(const SelectedColour& selected, int32_t colorRange, int32_t hue,
                                   int32_t saturation, int32_t lightness) {
    const int64_t range = colorRange == 0 ? 1 : int64_t{colorRange} * 10;
    int64_t d = 0;
    if (hue != -1 && selected.hue != -1) {
        int64_t t = std::llabs(int64_t{selected.hue} - hue);
        if (t > 1800) t = 3600 - t;
        if (t >= 1200) t = 1200;
        d = t * kHueScaleNumerator / kHueScaleDenominator;
    }
    auto limited = [range](int64_t distance) {
        return static_cast<int32_t>(std::clamp<int64_t>(distance * 100 / range, 0, 100));
    };
    return {limited(std::llabs(int64_t{selected.lightness} - lightness)),
            limited(std::llabs(int64_t{selected.saturation} - saturation)), limited(d)};
}

int32_t SelectionMaskValue(const ColourDistances& d) {
    return (100 - d.lightness) * (100 - d.saturation) * (100 - d.hue) * 255 / 1000000;
}

int32_t SelectionWeight(const ColourDistances& d) {
    if (d.lightness >= 100 || d.saturation >= 100) return 0;
    return SelectionMaskValue(d) * 100 / 255;
}

int32_t ApplySelectiveHueSaturation(const uint8_t* src, int32_t width, int32_t height, uint8_t* dst,
                                    ptrdiff_t srcStride, ptrdiff_t dstStride, int32_t pixelMode,
                                    int32_t selectedHue, int32_t selectedSaturation,
                                    int32_t selectedLightness, int32_t hueShift,
                                    int32_t saturationShift, int32_t lightnessShift,
                                    int32_t colorRange, HostProgressProc progress,
                                    HostAbortProc abort) {
    if (src == nullptr || dst == nullptr) return -1;
    if (pixelMode != 1 && pixelMode != 3 && pixelMode != 4) return -1;
    if (width <= 0 || height <= 0) return 0;
    // Values from a block that bypassed its checks are held to the ranges the dialog offers.
    const SelectedColour selected{std::clamp(selectedHue, -1, 3599),
                                  std::clamp(selectedSaturation, 0, 1000),
                                  std::clamp(selectedLightness, 0, 1000)};
    const Shifts shifts{std::clamp(hueShift, -180, 180), std::clamp(saturationShift, -100, 100),
                        std::clamp(lightnessShift, -100, 100)};
    colorRange = std::clamp(colorRange, 0, 100);

    uint8_t* converted = nullptr;
    if (pixelMode == 4) {
        converted = static_cast<uint8_t*>(AllocMemoryLarge(int64_t{3} * width));
        if (converted == nullptr) return -1;
    }
    RowProgress rowProgress{progress, abort, height, 0};
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* in = src + y * srcStride;
        uint8_t* out = dst + y * dstStride;
        if (pixelMode == 1) {
            int previous = -1;
            uint8_t result = 0;
            for (int32_t x = 0; x < width; ++x) {
                if (in[x] != previous) {
                    previous = in[x];
                    int h = 0;
                    int s = 0;
                    int l = 0;
                    RgbToHsl(previous, previous, previous, &h, &s, &l);
                    const int lightness = l;
                    result = static_cast<uint8_t>(previous);
                    // A grey byte cannot take a colour; its lightness is what can move.
                    if (ShiftColour(selected, colorRange, shifts, &h, &s, &l) && l != lightness) {
                        int r = 0;
                        int g = 0;
                        int b = 0;
                        HslToRgb(-1, l, 0, &r, &g, &b);
                        result = static_cast<uint8_t>(r);
                    }
                }
                out[x] = result;
            }
        } else {
            const int32_t step = pixelMode;
            const uint8_t* row = in;
            if (pixelMode == 4) {
                Row4To3Channels(nullptr, converted, in, width, 1);
                row = converted;
            }
            uint8_t last[3] = {0, 0, 0};
            uint8_t result[3] = {0, 0, 0};
            bool changed = false;
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t* p = row + 3 * x;
                if (x == 0 || std::memcmp(p, last, 3) != 0) {
                    std::memcpy(last, p, 3);
                    int h = 0;
                    int s = 0;
                    int l = 0;
                    RgbToHsl(p[2], p[1], p[0], &h, &s, &l);
                    changed = ShiftColour(selected, colorRange, shifts, &h, &s, &l);
                    if (changed) {
                        int r = 0;
                        int g = 0;
                        int b = 0;
                        HslToRgb(h, l, s, &r, &g, &b);
                        result[0] = static_cast<uint8_t>(b);
                        result[1] = static_cast<uint8_t>(g);
                        result[2] = static_cast<uint8_t>(r);
                    }
                }
                uint8_t* q = out + static_cast<ptrdiff_t>(x) * step;
                const uint8_t* original = in + static_cast<ptrdiff_t>(x) * step;
                if (!changed) {
                    std::memmove(q, original, static_cast<size_t>(step));
                } else if (pixelMode == 4) {
                    Row3To4Channels(nullptr, q, result, 1, 1);
                } else {
                    std::memcpy(q, result, 3);
                }
            }
        }
        if (rowProgress.RowDone(y)) {
            FreeMemory(converted);
            return -99;
        }
    }
    FreeMemory(converted);
    return 0;
}

}  // namespace tessera
