/*
 * Blends one row of a repeating pattern tile with an image row and writes the result in the
 * image's pixel layout. FindRowKernel picks a kernel by mode and opacity, and the kernel takes all
 * its input from RowKernelArgs, keeping no state between calls. WalkRow steps through tile, image
 * and output together and hands each pixel to an operation. SeparableRow makes that operation from
 * a rule for one channel, while NonSeparableRow sends whole colours through BlendNonSeparable. The
 * weight is the image's share in the mixing kernels, but the pattern's strength in Multiply and
 * Screen.
 */
#include "patternfill/blend_kernels.h"

#include <algorithm>
#include <cstring>

#include "patternfill/fixed_point.h"

namespace tessera {
namespace {

// The walk over one tile row: one tile pixel per image pixel plus the extra bytes, one more
// pixel whenever the accumulator turns non-negative; wrapped back into the row as often as
// needed, so that no advance leaves the row whatever the step.
struct TileWalk {
    // Must stay declared ahead of rowEnd and p, since members are initialised in declaration order
    // and both are computed from it.
    const uint8_t* rowStart;
    const uint8_t* rowEnd;
    // Covers the pixels alone, without padding that tileRowBytes may include. The tile width must
    // be at least 1, because the wrap divides by this length.
    ptrdiff_t rowLength;
    const uint8_t* p;
    // Stays from -100000 to -1 between steps. With a step of 25000 it reaches 0 on the fourth
    // advance, which skips one more tile pixel and sets it back to -100000.
    int32_t acc;
    int32_t step;
    ptrdiff_t advance;
    ptrdiff_t pixel;

    explicit TileWalk(const RowKernelArgs& a)
        : rowStart(a.tileBase + a.tileRow * a.tileRowBytes),
          rowEnd(rowStart + static_cast<ptrdiff_t>(a.tileWidth) * a.tileBytesPerPixel),
          rowLength(static_cast<ptrdiff_t>(a.tileWidth) * a.tileBytesPerPixel),
          p(rowStart + static_cast<ptrdiff_t>(a.firstColumn) * a.tileBytesPerPixel),
          acc(-kWalkUnit),
          step(a.fractionalStep),
          advance(a.extraBytes + a.tileBytesPerPixel),
          pixel(a.tileBytesPerPixel) {}

    void Next() {
        acc += step;
        p += advance;
        if (acc >= 0) {
            p += pixel;
            acc -= kWalkUnit;
        }
        // The remainder is needed because one advance can pass several row lengths: in a 12-byte
        // row, offset 30 becomes 6. Extra bytes must be whole tile pixels for p to stay on a pixel
        // boundary.
        if (p >= rowEnd) p = rowStart + (p - rowStart) % rowLength;
    }
};

// Runs op(tilePixel, imagePixel, outputPixel) over the row. The plain walk (one tile pixel
// per image pixel) goes by runs up to the tile row's end.
template <typename Op>
inline void WalkRow(const RowKernelArgs& a, Op op) {
    TileWalk walk(a);
    const ptrdiff_t ib = BytesPerPixel(a.imageMode);
    const uint8_t* img = a.image;
    uint8_t* out = a.output;
    if (a.fractionalStep == 0 && a.extraBytes == 0) {
        const ptrdiff_t tb = walk.pixel;
        int32_t i = 0;
        const uint8_t* p = walk.p;
        while (i < a.count) {
            // Ends a run at the tile row's end or the last image pixel, so the inner loop needs no
            // wrap test. A tile 4 wide, entered at column 3 for 6 pixels, gives runs of 1, 4 and
            // 1.
            const auto run =
                static_cast<int32_t>(std::min<ptrdiff_t>(a.count - i, (walk.rowEnd - p) / tb));
            for (int32_t k = 0; k < run; ++k) {
                op(p, img, out);
                p += tb;
                img += ib;
                out += ib;
            }
            i += run;
            p = walk.rowStart;
        }
        return;
    }
    for (int32_t i = 0; i < a.count; ++i) {
        op(walk.p, img, out);
        walk.Next();
        img += ib;
        out += ib;
    }
}

// Separable modes: a per-channel rule over the pixel's colour channels.
template <typename Channel>
void SeparableRow(const RowKernelArgs& a, Channel channel) {
    // Offsets of the first colour byte. In the skip-first layout byte 0 is passed over, and that
    // byte of the output is left as it was.
    const int32_t ts = a.tileMode == kPatternSkipFirst ? 1 : 0;
    const int32_t is = a.imageMode == kPatternSkipFirst ? 1 : 0;
    // The image alone decides the number of channels, so the tile's pixels must have at least as
    // many colour bytes.
    const int32_t n = ColourBytes(a.imageMode);
    switch (n) {
        case 1:
            WalkRow(a, [&](const uint8_t* t, const uint8_t* c, uint8_t* o) {
                o[0] = static_cast<uint8_t>(channel(t[ts], c[is]));
            });
            break;
        case 3:
            WalkRow(a, [&](const uint8_t* t, const uint8_t* c, uint8_t* o) {
                o[is] = static_cast<uint8_t>(channel(t[ts], c[is]));
                o[is + 1] = static_cast<uint8_t>(channel(t[ts + 1], c[is + 1]));
                o[is + 2] = static_cast<uint8_t>(channel(t[ts + 2], c[is + 2]));
            });
            break;
        default:
            WalkRow(a, [&](const uint8_t* t, const uint8_t* c, uint8_t* o) {
                for (int32_t k = 0; k < 4; ++k) o[k] = static_cast<uint8_t>(channel(t[k], c[k]));
            });
            break;
    }
}

void NormalOpaque(const RowKernelArgs& a) {
    // The skip-first layout is left out because memcpy would also overwrite byte 0 of each output
    // pixel, which SeparableRow leaves alone.
    const bool sameLayout = a.tileMode == a.imageMode && a.imageMode != kPatternSkipFirst &&
                            a.fractionalStep == 0 && a.extraBytes == 0;
    if (sameLayout) {
        // A straight copy of tile runs.
        const ptrdiff_t b = a.tileBytesPerPixel;
        const uint8_t* rowStart = a.tileBase + a.tileRow * a.tileRowBytes;
        const uint8_t* rowEnd = rowStart + static_cast<ptrdiff_t>(a.tileWidth) * b;
        const uint8_t* p = rowStart + static_cast<ptrdiff_t>(a.firstColumn) * b;
        uint8_t* out = a.output;
        int32_t left = a.count;
        while (left > 0) {
            const auto run = static_cast<int32_t>(std::min<ptrdiff_t>(left, (rowEnd - p) / b));
            std::memcpy(out, p, static_cast<size_t>(run * b));
            out += run * b;
            left -= run;
            p = rowStart;
        }
        return;
    }
    SeparableRow(a, [](int32_t p, int32_t) { return p; });
}

void Normal(const RowKernelArgs& a) {
    const int32_t d = a.weight;
    // Weight 0 gives the pattern alone. With p = 200, c = 100 and d = 128 the result is 200 +
    // (-12800 >> 8) = 150; the shift rounds down for negative differences too.
    SeparableRow(a, [d](int32_t p, int32_t c) { return p + ((d * (c - p)) >> 8); });
}
void DarkenOpaque(const RowKernelArgs& a) {
    SeparableRow(a, [](int32_t p, int32_t c) { return std::min(p, c); });
}
void Darken(const RowKernelArgs& a) {
    const int32_t d = a.weight;
    // A darker image pixel is kept whole, and the weight counts only where the pattern wins: p =
    // 100 and d = 128 turn c = 200 into 150 but leave c = 50.
    SeparableRow(a, [d](int32_t p, int32_t c) { return c < p ? c : p + ((d * (c - p)) >> 8); });
}
void LightenOpaque(const RowKernelArgs& a) {
    SeparableRow(a, [](int32_t p, int32_t c) { return std::max(p, c); });
}
void Lighten(const RowKernelArgs& a) {
    const int32_t d = a.weight;
    SeparableRow(a, [d](int32_t p, int32_t c) { return c > p ? c : p + ((d * (c - p)) >> 8); });
}
void MultiplyOpaque(const RowKernelArgs& a) {
    SeparableRow(a, [](int32_t p, int32_t c) { return (p * c) >> 8; });
}
void Multiply(const RowKernelArgs& a) {
    const int32_t o = a.weight;
    // 65280 is 255 * 256, so at weight 255 a black pattern brings the factor to exactly 0 and
    // never below it. With o = 128, p = 128 and c = 200 the factor is 48896 and the result 149.
    SeparableRow(a, [o](int32_t p, int32_t c) { return (c * (o * (p - 256) + 65280)) >> 16; });
}
void ScreenOpaque(const RowKernelArgs& a) {
    // The pattern lightens a part of the distance to 255, so the sum cannot pass 255: c = 100 and
    // p = 128 give 100 + 77 = 177.
    SeparableRow(a, [](int32_t p, int32_t c) { return c + (((255 - c) * p) >> 8); });
}
void Screen(const RowKernelArgs& a) {
    const int32_t o = a.weight;
    SeparableRow(a, [o](int32_t p, int32_t c) { return c + ((o * (((255 - c) * p) >> 8)) >> 8); });
}

// Non-separable modes, on (R, G, B) as signed integers.
constexpr int32_t kWeight8[3] = {kLumRed8, kLumGreen8, kLumBlue8};
constexpr int32_t kWeight16[3] = {kLumRed16, kLumGreen16, kLumBlue16};

// Channel indices of the smallest, middle and largest value.
struct Order {
    int s;
    int m;
    int l;
};

// Ties still give three different indices, so callers can write through all of them; three equal
// values give {1, 2, 0}.
Order OrderOf(const int32_t x[3]) {
    const int32_t r = x[0];
    const int32_t g = x[1];
    const int32_t b = x[2];
    if (r < g) {
        if (g < b) return {0, 1, 2};
        if (b < r) return {2, 0, 1};
        return {0, 2, 1};
    }
    if (r < b) return {1, 0, 2};
    if (b < g) return {2, 1, 0};
    return {1, 2, 0};
}

// The weights add up to 256, so a grey keeps its own value, and adding one amount to all channels
// moves the result by exactly that amount. SetLum relies on this.
int32_t Lum(const int32_t x[3], bool rounded) {
    return (kLumRed8 * x[0] + kLumGreen8 * x[1] + kLumBlue8 * x[2] + (rounded ? 128 : 0)) >> 8;
}

int32_t Sat(const int32_t x[3]) {
    return std::max({x[0], x[1], x[2]}) - std::min({x[0], x[1], x[2]});
}

// Holds the largest channel and moves the others to a spread of s: (200, 100, 50) with s = 60 has
// ratio 85 and becomes (200, 160, 140). A grey has no spread to scale and stays. An s above the
// largest value leaves negative channels, which the SetLum call after it brings back into range.
void SetSat(int32_t x[3], int32_t s) {
    const Order o = OrderOf(x);
    if (x[o.l] == x[o.s]) return;
    const int32_t ratio = ((x[o.m] - x[o.s]) * 256) / (x[o.l] - x[o.s]);
    const int32_t largest = x[o.l];
    x[o.s] = largest - s;
    x[o.m] = (largest - s) + ((s * ratio + 128) >> 8);
}

// Shifts all channels to the wanted luminance; if one leaves 0..255, pins that end and solves for
// the others, keeping the middle channel's relative place.
void SetLum(int32_t x[3], int32_t lum, bool rounded) {
    const int32_t shift = lum - Lum(x, rounded);
    int32_t y[3] = {x[0] + shift, x[1] + shift, x[2] + shift};
    const Order o = OrderOf(y);
    if (y[o.s] < 0 || y[o.l] > 255) {
        const bool low = y[o.s] < 0;
        // Equal channels would make the ratio below divide by zero.
        if (y[o.l] == y[o.s]) {
            x[0] = x[1] = x[2] = low ? 0 : 255;
            return;
        }
        // The shift changes no differences, so x and y can be mixed here. The ratio lies in 0..256
        // and fits the 16-bit cast.
        const auto ratio = static_cast<int32_t>(
            static_cast<int16_t>(((x[o.m] - x[o.s]) * 256) / (y[o.l] - y[o.s])));
        const int32_t wm = ratio * kWeight8[o.m];
        const int32_t wl = kWeight16[o.l];
        if (low) {
            const auto divisor = static_cast<uint32_t>(wm + wl);
            // With the smallest at 0, the largest is the luminance over the combined weights:
            // (100, 50, 0) at lum 20 has ratio 128 and divisor 38989, giving (33, 16, 0).
            const uint32_t top = divisor != 0 ? static_cast<uint32_t>(lum * 65536) / divisor : 0;
            y[o.s] = 0;
            y[o.l] = static_cast<int32_t>(top);
            y[o.m] = (ratio * static_cast<int32_t>(top)) >> 8;
        } else {
            const int32_t divisor = 65536 - wl - wm;
            // With the largest at 255, its share and the middle's are taken off before dividing:
            // (100, 50, 0) at lum 230 gives 193 for the smallest and 224 for the middle.
            const int32_t lowValue =
                divisor != 0 ? (lum * 65536 - wm * 255 - wl * 255) / divisor : 0;
            y[o.l] = 255;
            y[o.s] = lowValue;
            y[o.m] = lowValue + (((255 - lowValue) * ratio) >> 8);
        }
    }
    x[0] = y[0];
    x[1] = y[1];
    x[2] = y[2];
}

// The byte positions of red, green and blue in a pixel of the image mode.
struct RgbBytes {
    int32_t r;
    int32_t g;
    int32_t b;
};

// The flag decides between the two orders of three-byte pixels only; the four-byte layouts are
// fixed. NonSeparableRow applies the same flag to image and tile.
RgbBytes BytesOf(int16_t mode, uint8_t thirdByteRed) {
    switch (mode) {
        case kPatternQuad:
            return {0, 1, 2};
        case kPatternSkipFirst:
            return {1, 2, 3};
        default:
            return thirdByteRed != 0 ? RgbBytes{2, 1, 0} : RgbBytes{0, 1, 2};
    }
}

template <int32_t Mode, bool Opaque>
void NonSeparableRow(const RowKernelArgs& a) {
    if (a.imageMode == kPatternGrey) return;  // grey rows keep what the host put there
    const RgbBytes ib = BytesOf(a.imageMode, a.thirdByteRed);
    const RgbBytes tb = BytesOf(a.tileMode, a.thirdByteRed);
    const int32_t d = a.weight;
    WalkRow(a, [&](const uint8_t* t, const uint8_t* c, uint8_t* o) {
        const Rgb v =
            BlendNonSeparable(Mode, Rgb{t[tb.r], t[tb.g], t[tb.b]}, Rgb{c[ib.r], c[ib.g], c[ib.b]});
        if constexpr (Opaque) {
            o[ib.r] = static_cast<uint8_t>(v.r);
            o[ib.g] = static_cast<uint8_t>(v.g);
            o[ib.b] = static_cast<uint8_t>(v.b);
        } else {
            const auto mix = [d](int32_t value, int32_t image) {
                // Cuts the value to a byte as the casts in the opaque branch do, so weight 0 gives
                // the same bytes as the opaque kernel.
                const int32_t low = value & 0xFF;
                return static_cast<uint8_t>(low + ((d * (image - low)) >> 8));
            };
            o[ib.r] = mix(v.r, c[ib.r]);
            o[ib.g] = mix(v.g, c[ib.g]);
            o[ib.b] = mix(v.b, c[ib.b]);
        }
    });
}

// The row is the blend mode's number and column 0 is the opaque kernel, so the rows must keep the
// order of the enum. Row 0 fills the place of the unused mode 0.
constexpr RowKernel kKernels[10][2] = {
    {nullptr, nullptr},
    {NormalOpaque, Normal},
    {DarkenOpaque, Darken},
    {LightenOpaque, Lighten},
    {NonSeparableRow<kBlendHue, true>, NonSeparableRow<kBlendHue, false>},
    {NonSeparableRow<kBlendSaturation, true>, NonSeparableRow<kBlendSaturation, false>},
    {NonSeparableRow<kBlendColour, true>, NonSeparableRow<kBlendColour, false>},
    {NonSeparableRow<kBlendLuminosity, true>, NonSeparableRow<kBlendLuminosity, false>},
    {MultiplyOpaque, Multiply},
    {ScreenOpaque, Screen},
};

}  // namespace

RowKernel FindRowKernel(int32_t blendMode, bool opaque) {
    if (blendMode < 1 || blendMode > 9) return nullptr;
    return kKernels[blendMode][opaque ? 0 : 1];
}

Rgb BlendNonSeparable(int32_t blendMode, Rgb tile, Rgb image) {
    int32_t p[3] = {tile.r, tile.g, tile.b};
    int32_t c[3] = {image.r, image.g, image.b};
    switch (blendMode) {
        case kBlendHue:
            // Saturation goes first because it changes the luminance and may leave the byte range;
            // SetLum then corrects both. A grey tile stays grey and takes just the image's
            // luminance.
            SetSat(p, Sat(c));
            SetLum(p, Lum(c, true), true);
            return {p[0], p[1], p[2]};
        case kBlendSaturation: {
            // Read before SetSat changes c, since the image's original luminance is the one to
            // restore.
            const int32_t lum = Lum(c, true);
            SetSat(c, Sat(p));
            SetLum(c, lum, true);
            return {c[0], c[1], c[2]};
        }
        case kBlendColour:
            SetLum(p, Lum(c, false), false);
            return {p[0], p[1], p[2]};
        case kBlendLuminosity:
            SetLum(c, Lum(p, false), false);
            return {c[0], c[1], c[2]};
        default:
            // An unlisted mode gives back the image colour unchanged.
            return image;
    }
}

}  // namespace tessera
