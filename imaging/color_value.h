// Colour values: the colour that drawing, fill and pixel routines carry by pointer, and the
// conversion between its kinds.
//
// Kinds and their four component bytes:
//   3  four-channel pixels of 32-bit images, in pixel order: the host's four-channel colour
//      stored inverted (255 - cyan, 255 - magenta, 255 - yellow, 255 - black).
//   5  blue, green, red (24-bit and indexed images, view backgrounds, paint colours).
//   6  the host's four-channel colour as the host counts it: cyan, magenta, yellow, black
//      (the kind of host mode 4; no image of this library has that mode).
//   7  hue, lightness, saturation: an int16 hue in whole degrees 0..359 in bytes 0-1,
//      lightness in byte 2 and saturation in byte 3, each 0..255.
//   8  1-bit: the four bytes read as one 32-bit value; nonzero is a set (white) bit.
//   9  grey: the grey byte first, the other bytes 0.
//   13 colour-table index: an int16 in bytes 0-1, bytes 2-3 zero.
#pragma once

#include <cstdint>
#include <cstring>

namespace tessera {

inline constexpr int16_t kColorKindNone = 0;
inline constexpr int16_t kColorKindQuad = 3;
inline constexpr int16_t kColorKindBgr = 5;
inline constexpr int16_t kColorKindHostQuad = 6;
inline constexpr int16_t kColorKindHsl = 7;
inline constexpr int16_t kColorKindBit = 8;
inline constexpr int16_t kColorKindGray = 9;
inline constexpr int16_t kColorKindIndex = 13;

inline constexpr int16_t kColorValueTag = 5;

struct ColorValue {
    int16_t kind;
    int16_t tag;       // always 5
    int32_t reserved;  // always 0
    uint8_t components[4];
};
static_assert(sizeof(ColorValue) == 12);

inline ColorValue MakeColorValue(int16_t kind, uint8_t c0, uint8_t c1, uint8_t c2, uint8_t c3 = 0) {
    return ColorValue{kind, kColorValueTag, 0, {c0, c1, c2, c3}};
}
inline ColorValue MakeBgrColor(uint8_t blue, uint8_t green, uint8_t red) {
    return MakeColorValue(kColorKindBgr, blue, green, red, 0);
}
inline ColorValue MakeGrayColor(uint8_t grey) {
    return MakeColorValue(kColorKindGray, grey, 0, 0, 0);
}
inline ColorValue MakeBitColor(uint32_t value) {
    ColorValue c = MakeColorValue(kColorKindBit, 0, 0, 0, 0);
    std::memcpy(c.components, &value, sizeof value);
    return c;
}
inline ColorValue MakeIndexColor(int16_t index) {
    ColorValue c = MakeColorValue(kColorKindIndex, 0, 0, 0, 0);
    std::memcpy(c.components, &index, sizeof index);
    return c;
}
ColorValue MakeHslColor(int32_t hueDegrees, uint8_t lightness, uint8_t saturation);

// Field readers for the kinds whose components are wider than a byte.
uint32_t ColorBitValue(const ColorValue* colour);
int16_t ColorIndexValue(const ColorValue* colour);
int32_t ColorHueDegrees(const ColorValue* colour);

// Grey of a colour, the imaging layer's rule: (B + 6 G + 3 R) / 10, rounding down.
inline uint8_t GrayFromBgr(int32_t blue, int32_t green, int32_t red) {
    return static_cast<uint8_t>((blue + 6 * green + 3 * red) / 10);
}

// Converts src into the requested kind; dst may be src. Every kind above converts to every
// other through blue, green, red:
//   grey   = GrayFromBgr; grey g gives (g, g, g);
//   1-bit  = 1 when the grey is at least 128, else 0; set gives white, clear black;
//   kind 3 = (red, green, blue, 255) from B, G, R (the inverted four-channel colour with
//            no black), and back blue = byte2 * byte3 / 255, green = byte1 * byte3 / 255,
//            red = byte0 * byte3 / 255 (rounded to nearest);
//   kind 6 = 255 minus each byte of kind 3;
//   kind 7 = the usual hue, lightness and saturation model in bytes (rounded to nearest);
//   kind 13 has no table here: it stands for an entry of the fixed 236-colour table
//            (nearest entry when converting to it; an index outside the table is black).
// Returns 1, or 0 with dst unchanged for a null argument or an unknown kind.
int32_t ConvertColor(ColorValue* dst, int32_t kind, const ColorValue* src);

}  // namespace tessera
