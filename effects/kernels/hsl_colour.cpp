// The integer colour-space conversions of the hue and saturation filters. Every division
// rounds toward zero, as C integer division does, so the round trips are exact and the same
// on every machine.
#include "effects/kernels/hsl_colour.h"

#include <algorithm>

namespace tessera {

void RgbToHsl(int red, int green, int blue, int* hue, int* saturation, int* lightness) {
    const int r = red * 1000 / 255;
    const int g = green * 1000 / 255;
    const int b = blue * 1000 / 255;
    const int mx = std::max({r, g, b});
    const int mn = std::min({r, g, b});
    const int l = (mx + mn) / 2;
    *lightness = l;
    if (mx == mn) {
        *saturation = 0;
        *hue = -1;
        return;
    }
    const int d = mx - mn;
    *saturation = l <= 500 ? d * 1000 / (mx + mn) : d * 1000 / (2000 - mx - mn);
    int h;
    if (r == mx) {
        h = (g - b) * 1000 / d;
    } else if (g == mx) {
        h = (b - r) * 1000 / d + 2000;
    } else {
        h = (r - g) * 1000 / d + 4000;
    }
    h = h * 60 / 100;
    if (h < 0) h += 3600;
    *hue = h;
}

namespace {

int HueChannel(int x, int m1, int m2) {
    if (x >= 3600) {
        x -= 3600;
    } else if (x < 0) {
        x += 3600;
    }
    int v;
    if (x < 600) {
        v = m1 + (m2 - m1) * x / 600;
    } else if (x < 1800) {
        v = m2;
    } else if (x < 2400) {
        v = m1 + (m2 - m1) * (2400 - x) / 600;
    } else {
        v = m1;
    }
    // Values inside the fields' ranges always land in 0..255; the limit only keeps a
    // caller's out-of-range hue or saturation from producing a byte that wraps.
    return std::clamp(v * 255 / 1000, 0, 255);
}

}  // namespace

void HslToRgb(int hue, int lightness, int saturation, int* red, int* green, int* blue) {
    const int l = lightness;
    const int s = saturation;
    if (s == 0) {
        const int v = std::clamp(l * 255 / 1000, 0, 255);
        *red = v;
        *green = v;
        *blue = v;
        return;
    }
    const int m2 = l <= 500 ? l * (1000 + s) / 1000 : l + s - (l * s) / 1000;
    const int m1 = 2 * l - m2;
    *red = HueChannel(hue + 1200, m1, m2);
    *green = HueChannel(hue, m1, m2);
    // The blue hue is formed in 16 bits, as the dialog's hue ramps rely on.
    *blue = HueChannel(static_cast<int16_t>(hue - 1200), m1, m2);
}

}  // namespace tessera
