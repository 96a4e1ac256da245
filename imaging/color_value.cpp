// Conversion of colour values between their kinds, through blue, green and red.
#include "imaging/color_value.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "imaging/color_table.h"

namespace tessera {
namespace {

// Converts a colour value from one kind to another in two steps, with plain blue, green and red
// integers in between. ConvertColor checks the target kind, ToBgr decodes the source and FromBgr
// encodes the result, so a new kind needs one case in each direction and one in KnownKind. The
// values are self-contained and no state is kept between calls. Index colours are resolved against
// the fixed 236-colour table, not against the table of an image.
struct Bgr {
    int32_t b;
    int32_t g;
    int32_t r;
};

uint8_t ClampByte(double v) {
    if (v <= 0.0) return 0;
    if (v >= 255.0) return 255;
    return static_cast<uint8_t>(std::lround(v));
}

void HslFromBgr(const Bgr& c, int32_t* hue, uint8_t* lightness, uint8_t* saturation) {
    const int32_t mx = std::max(c.r, std::max(c.g, c.b));
    const int32_t mn = std::min(c.r, std::min(c.g, c.b));
    const int32_t sum = mx + mn;
    const int32_t delta = mx - mn;
    *lightness = static_cast<uint8_t>((sum + 1) / 2);
    if (delta == 0) {
        *hue = 0;
        *saturation = 0;
        return;
    }
    // Cannot be zero here: delta is nonzero, so sum lies strictly between 0 and 510. Pure red has
    // sum 255 and delta 255, which gives saturation 255 and lightness 128.
    const int32_t denominator = sum <= 255 ? sum : 510 - sum;
    *saturation = static_cast<uint8_t>((255 * delta + denominator / 2) / denominator);
    double h = 0.0;
    if (mx == c.r) {
        h = 60.0 * static_cast<double>(c.g - c.b) / delta;
    } else if (mx == c.g) {
        h = 120.0 + 60.0 * static_cast<double>(c.b - c.r) / delta;
    } else {
        h = 240.0 + 60.0 * static_cast<double>(c.r - c.g) / delta;
    }
    int32_t degrees = static_cast<int32_t>(std::lround(h));
    degrees %= 360;
    // Only the red case can be negative, when blue exceeds green: red 255, green 0, blue 128 gives
    // -30, stored as 330.
    if (degrees < 0) degrees += 360;
    *hue = degrees;
}

double HueChannel(double p, double q, double t) {
    // One step of wrapping is enough, because the caller passes a hue in 0..1 shifted by at most a
    // third.
    if (t < 0.0) t += 1.0;
    if (t >= 1.0) t -= 1.0;
    // Over one turn the channel climbs from p to q in the first sixth, holds q up to one half,
    // falls back by two thirds and then stays at p.
    if (t < 1.0 / 6.0) return p + (q - p) * 6.0 * t;
    if (t < 0.5) return q;
    if (t < 2.0 / 3.0) return p + (q - p) * (2.0 / 3.0 - t) * 6.0;
    return p;
}

Bgr BgrFromHsl(int32_t hue, int32_t lightness, int32_t saturation) {
    // Without saturation the hue has no influence, and returning the lightness directly keeps
    // greys exact.
    if (saturation == 0) return Bgr{lightness, lightness, lightness};
    int32_t degrees = hue % 360;
    if (degrees < 0) degrees += 360;
    const double l = lightness / 255.0;
    const double s = saturation / 255.0;
    // q is the largest channel value and p the smallest, placed symmetrically around the
    // lightness. The two formulas meet at l = 0.5.
    const double q = l < 0.5 ? l * (1.0 + s) : l + s - l * s;
    const double p = 2.0 * l - q;
    const double h = degrees / 360.0;
    return Bgr{ClampByte(255.0 * HueChannel(p, q, h - 1.0 / 3.0)),
               ClampByte(255.0 * HueChannel(p, q, h)),
               ClampByte(255.0 * HueChannel(p, q, h + 1.0 / 3.0))};
}

int32_t ScaleByte(int32_t a, int32_t b) {
    // Adding 127 rounds to the nearest integer. Scaling by 255 returns the value unchanged, so
    // colours that FromBgr writes with a fourth byte of 255 decode exactly.
    return (a * b + 127) / 255;
}

// The colour as blue, green, red; false for an unknown kind.
bool ToBgr(const ColorValue& src, Bgr* out) {
    const uint8_t* c = src.components;
    switch (src.kind) {
        case kColorKindBgr:
            *out = Bgr{c[0], c[1], c[2]};
            return true;
        case kColorKindGray:
            *out = Bgr{c[0], c[0], c[0]};
            return true;
        case kColorKindBit: {
            const int32_t v = ColorBitValue(&src) != 0 ? 255 : 0;
            *out = Bgr{v, v, v};
            return true;
        }
        case kColorKindQuad:
            *out = Bgr{ScaleByte(c[2], c[3]), ScaleByte(c[1], c[3]), ScaleByte(c[0], c[3])};
            return true;
        case kColorKindHostQuad: {
            // Each byte is inverted first, which turns this kind into the four-channel pixel form
            // and lets the same scaling apply. A black of 255 makes k zero and every channel 0.
            const int32_t k = 255 - c[3];
            *out =
                Bgr{ScaleByte(255 - c[2], k), ScaleByte(255 - c[1], k), ScaleByte(255 - c[0], k)};
            return true;
        }
        case kColorKindHsl:
            *out = BgrFromHsl(ColorHueDegrees(&src), c[2], c[3]);
            return true;
        case kColorKindIndex: {
            const int16_t index = ColorIndexValue(&src);
            // The index comes straight from the value's bytes and may be anything, so it is
            // checked before it is used to address the table.
            if (index < 0 || index >= kFixed236Count) {
                *out = Bgr{0, 0, 0};
            } else {
                const uint8_t* e = Fixed236Entries() + 3 * index;
                *out = Bgr{e[0], e[1], e[2]};
            }
            return true;
        }
        default:
            return false;
    }
}

bool FromBgr(const Bgr& c, int32_t kind, ColorValue* out) {
    const auto b = static_cast<uint8_t>(c.b);
    const auto g = static_cast<uint8_t>(c.g);
    const auto r = static_cast<uint8_t>(c.r);
    switch (kind) {
        case kColorKindBgr:
            *out = MakeBgrColor(b, g, r);
            return true;
        case kColorKindGray:
            *out = MakeGrayColor(GrayFromBgr(c.b, c.g, c.r));
            return true;
        case kColorKindBit:
            *out = MakeBitColor(GrayFromBgr(c.b, c.g, c.r) >= 128 ? 1u : 0u);
            return true;
        case kColorKindQuad:
            *out = MakeColorValue(kColorKindQuad, r, g, b, 255);
            return true;
        case kColorKindHostQuad:
            *out = MakeColorValue(kColorKindHostQuad, static_cast<uint8_t>(255 - r),
                                  static_cast<uint8_t>(255 - g), static_cast<uint8_t>(255 - b), 0);
            return true;
        case kColorKindHsl: {
            int32_t hue = 0;
            uint8_t lightness = 0;
            uint8_t saturation = 0;
            HslFromBgr(c, &hue, &lightness, &saturation);
            *out = MakeHslColor(hue, lightness, saturation);
            return true;
        }
        case kColorKindIndex:
            *out = MakeIndexColor(static_cast<int16_t>(NearestFixed236Index(c.r, c.g, c.b)));
            return true;
        default:
            return false;
    }
}

// Has to list the same kinds as FromBgr. ConvertColor ignores FromBgr's result, so a kind accepted
// only here would give a zeroed value and still return 1.
bool KnownKind(int32_t kind) {
    switch (kind) {
        case kColorKindQuad:
        case kColorKindBgr:
        case kColorKindHostQuad:
        case kColorKindHsl:
        case kColorKindBit:
        case kColorKindGray:
        case kColorKindIndex:
            return true;
        default:
            return false;
    }
}

}  // namespace

ColorValue MakeHslColor(int32_t hueDegrees, uint8_t lightness, uint8_t saturation) {
    ColorValue c = MakeColorValue(kColorKindHsl, 0, 0, lightness, saturation);
    // The hue is stored as given, without reduction to 0..359; BgrFromHsl does that when the
    // colour is decoded.
    const auto hue = static_cast<int16_t>(hueDegrees);
    std::memcpy(c.components, &hue, sizeof hue);
    return c;
}

uint32_t ColorBitValue(const ColorValue* colour) {
    if (colour == nullptr) return 0;
    uint32_t v;
    // All four bytes count, so a value whose first byte is 0 can still be a set bit.
    std::memcpy(&v, colour->components, sizeof v);
    return v;
}

int16_t ColorIndexValue(const ColorValue* colour) {
    if (colour == nullptr) return 0;
    int16_t v;
    std::memcpy(&v, colour->components, sizeof v);
    return v;
}

int32_t ColorHueDegrees(const ColorValue* colour) {
    // The hue occupies the same two bytes as a table index, so the same reader serves both.
    return ColorIndexValue(colour);
}

int32_t ConvertColor(ColorValue* dst, int32_t kind, const ColorValue* src) {
    if (dst == nullptr || src == nullptr || !KnownKind(kind)) return 0;
    if (src->kind == kind) {
        const ColorValue copy = *src;
        *dst = copy;
        // The component bytes are kept as they are, while tag and reserved are set to their fixed
        // values even if the source held others.
        dst->tag = kColorValueTag;
        dst->reserved = 0;
        return 1;
    }
    Bgr bgr{};
    // The result is built in a local and stored last, so dst may be the same object as src and
    // stays untouched when the source kind is unknown.
    if (!ToBgr(*src, &bgr)) return 0;
    ColorValue result{};
    FromBgr(bgr, kind, &result);
    *dst = result;
    return 1;
}

}  // namespace tessera
