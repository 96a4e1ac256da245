// The fill descriptor: the paint of fills (solid colour, gradients, patterns, generated
// tiles), owned by a PaintState.
#pragma once

#include <cstdint>

#include "imaging/color_value.h"

namespace tessera {

struct RasterImage;

inline constexpr int32_t kFillNone = 1;         // outlines and frames with the pen colour
inline constexpr int32_t kFillSolid = 2;        // stop 0
inline constexpr int32_t kFillLinear = 3;       // along angle
inline constexpr int32_t kFillRadial = 4;       // around the centre
inline constexpr int32_t kFillRectangular = 5;  // around the centre
inline constexpr int32_t kFillAngular = 6;      // around the centre, from angle
inline constexpr int32_t kFillPattern = 7;      // pattern tiled from the lower-left corner
inline constexpr int32_t kFillGenerated = 8;    // generator's tile, then as kind 7

inline constexpr int32_t kMaxFillStops = 256;
inline constexpr int32_t kMaxFillLevels = 65536;

// Makes the tile of a generated fill for the filled area's size; the library destroys it.
using FillGenerator = RasterImage* (*)(int32_t generatorData, int32_t width, int32_t height);

struct FillDescriptor {
    int32_t fillKind;
    int32_t levels;    // 1 .. kMaxFillLevels
    int32_t margin;    // kinds 3, 4, 5: percent of the range held at the end colours
    int32_t centerX;   // kinds 4, 5, 6: percent of the width, 0 .. 100
    int32_t centerY;   // kinds 4, 5, 6: percent of the height, 0 .. 100
    int32_t angle;     // kinds 3, 6: degrees counter-clockwise from +x (y up)
    int32_t midpoint;  // 50 when created
    ColorValue colorA;
    ColorValue colorB;
    RasterImage* pattern;  // borrowed
    int32_t fillRule;      // 1 nonzero winding, other even-odd
    int32_t stopCount;     // 0 .. kMaxFillStops
    ColorValue stops[kMaxFillStops];
    int32_t positions[kMaxFillStops];
    int32_t generatorData;
    FillGenerator generator;
};

// A new descriptor (see SetFillDescriptor for the arguments); null when stopCount is
// outside 0..256, stops is null with stopCount > 0, or memory is short. Fields a kind does
// not take stay 0; levels is limited to 1..kMaxFillLevels, the centre to 0..100.
FillDescriptor* CreateFillDescriptor(int32_t kind, int32_t levels, int32_t stopCount,
                                     const ColorValue* stops, const int32_t* positions,
                                     const ColorValue* colorA, const ColorValue* colorB,
                                     int32_t angle, int32_t centerX, int32_t centerY,
                                     int32_t margin, RasterImage* pattern, FillGenerator generator,
                                     int32_t fillRule);
// Re-sets a descriptor: the kind and the fields that kind takes (3: angle, margin; 4, 5:
// margin, centre; 6: angle, centre; 7: pattern), colorA and colorB when given, and always
// fillRule, levels, stopCount, generator, stops and positions (the stop index where no
// positions are given). midpoint and generatorData stay. 1; 0 for a null descriptor or a
// refused stop count (the descriptor then stays as it was).
int32_t SetFillDescriptor(FillDescriptor* descriptor, int32_t kind, int32_t levels,
                          int32_t stopCount, const ColorValue* stops, const int32_t* positions,
                          const ColorValue* colorA, const ColorValue* colorB, int32_t angle,
                          int32_t centerX, int32_t centerY, int32_t margin, RasterImage* pattern,
                          FillGenerator generator, int32_t fillRule);
// 1, also for null.
int32_t FreeFillDescriptor(FillDescriptor* descriptor);
// oldOut's kind becomes 0 first; with a descriptor, a colour and index < stopCount the old
// stop goes to oldOut and the colour is stored. 1 when replaced, else 0.
int32_t ReplaceFillStop(ColorValue* oldOut, FillDescriptor* descriptor, const ColorValue* colour,
                        int32_t index);
// Copies stop index into out when both exist and 0 <= index < stopCount; 1 then, else 0.
int32_t GetFillStop(ColorValue* out, const FillDescriptor* descriptor, int32_t index);

}  // namespace tessera
