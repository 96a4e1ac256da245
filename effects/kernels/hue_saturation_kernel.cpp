// Hue, saturation and lightness shift of three-byte pixels (filters 232, 233 and 238).
#include <algorithm>
#include <cstring>

#include "effects/kernels/hsl_colour.h"
#include "effects/kernels/hsl_fast_rows.h"
#include "effects/kernels/kernel_rows.h"
#include "imaging/fast_rows.h"

namespace tessera {
namespace {

// Moves a value on a 0..1000 scale by a percentage of the room left in that direction, so changes
// of -100..100 can't leave the scale: 400 with +50 gives 400 + 50 * 600 / 100 = 700, with -50 it
// gives 200.
int ApplyChange(int value, int change) {
    return change > 0 ? value + (change * (1000 - value)) / 100 : value + (change * value) / 100;
}

}  // namespace

int32_t AdjustHueSaturationLightness(const uint8_t* src, int32_t width, int32_t height,
                                     uint8_t* dst, ptrdiff_t srcStride, ptrdiff_t dstStride,
                                     int32_t pixelMode, int32_t hue, int32_t saturation,
                                     int32_t lightness, ProgressProc progress, AbortProc abort) {
    // With the shift held to half a turn, a single wrap of the hue is enough further down.
    const int hueShift = std::clamp(hue, -180, 180);
    const int satChange = std::clamp(saturation, -100, 100);
    const int lightChange = std::clamp(lightness, -100, 100);
    if (src == nullptr || dst == nullptr || width <= 0 || height <= 0) return 0;
    if (pixelMode != 3) {
        // Only three-byte colour pixels have a hue; other pixels pass through unchanged, so
        // the destination always holds the result.
        const int32_t bytes = pixelMode == 1 ? 1 : 4;
        if (pixelMode != 1 && pixelMode != 4) return 0;
        // Copying row by row leaves any stride padding untouched, and memmove permits source and
        // destination to overlap.
        for (int32_t y = 0; y < height; ++y) {
            std::memmove(dst + y * dstStride, src + y * srcStride,
                         static_cast<size_t>(width) * static_cast<size_t>(bytes));
        }
        return 0;
    }
    // The previous pixel and its result; a first value no byte can hold forces a conversion.
    int lastB = -1;
    int lastG = -1;
    int lastR = -1;
    uint8_t result[3] = {0, 0, 0};
    RowPercentProgress rowProgress{progress, abort, height};
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* s = RowAt(src, srcStride, y);
        uint8_t* d = RowAt(dst, dstStride, y);
        int32_t x = 0;
        // The vector code may stop short of the row's end; x, s and d must advance together so
        // that the scalar loop finishes exactly the remaining pixels.
        if (FastRowsOn()) {
            x = static_cast<int32_t>(
                ShiftHslFast(s, d, width, 10 * hueShift, satChange, lightChange));
            s += 3 * static_cast<ptrdiff_t>(x);
            d += 3 * static_cast<ptrdiff_t>(x);
        }
        for (; x < width; ++x, s += 3, d += 3) {
            // Runs of one colour are converted once, and the remembered pixel carries over from
            // row to row.
            if (s[0] != lastB || s[1] != lastG || s[2] != lastR) {
                lastB = s[0];
                lastG = s[1];
                lastR = s[2];
                int h = 0;
                int sat = 0;
                int l = 0;
                RgbToHsl(lastR, lastG, lastB, &h, &sat, &l);
                h += 10 * hueShift;
                // Hue is in tenths of a degree: 3500 shifted by 30 degrees becomes 3800, then 200.
                // Exactly 3600 is left as it is.
                if (h > 3600) {
                    h -= 3600;
                } else if (h < 0) {
                    h += 3600;
                }
                sat = ApplyChange(sat, satChange);
                l = ApplyChange(l, lightChange);
                int r = 0;
                int g = 0;
                int b = 0;
                // Lightness is passed before saturation here, the reverse of the order in
                // RgbToHsl.
                HslToRgb(h, l, sat, &r, &g, &b);
                result[0] = static_cast<uint8_t>(b);
                result[1] = static_cast<uint8_t>(g);
                result[2] = static_cast<uint8_t>(r);
            }
            d[0] = result[0];
            d[1] = result[1];
            d[2] = result[2];
        }
        // On abort the rows finished so far stay in the destination.
        if (rowProgress.AfterRow(y + 1)) return kKernelAborted;
    }
    return 0;
}

}  // namespace tessera
