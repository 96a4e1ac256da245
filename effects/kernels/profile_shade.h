// Profile shading: the brightness profile across the roll and the row operations that shade,
// darken and fill runs of bytes, exposed for tests.
#pragma once

#include <cstdint>

namespace tessera {

constexpr int32_t kProfileEntries = 513;
extern const uint8_t kBrightnessProfile[kProfileEntries];

void ShadeProfileRow(int32_t count, uint8_t* bytes, int32_t weight, int32_t profile, bool mix,
                     bool flat, bool invert);
void ShadeProfileRowOverColour(int32_t count, uint8_t* bytes, int32_t weight, int32_t profile,
                               bool mix, bool flat, const uint8_t* colour, bool invert);
void DarkenRow(int32_t count, uint8_t* bytes, int32_t weight, bool invert);
// Copies the colour into count pixels, stepping channelCount + extraStep bytes; returns the
// pointer after the last pixel.
uint8_t* FillWithColour(int32_t count, uint8_t* pixel, int32_t channelCount, int32_t extraStep,
                        const uint8_t* colour);

// Where the roll lies on one line: signed distance of each pixel from the roll's axis, in
// pixels, grows away from the corner. Exposed so tests can check the segment order.
struct RollGeometry {
    double foldAlong;   // where the fold line meets line 0, in pixels from the corner
    double foldAcross;  // where it meets the first pixel of every line, in lines
    double norm;        // length of the fold's normal vector
    double radius;      // radius of the roll
    double underside;   // width of the visible underside
    double band;        // width of the darkened band
};
RollGeometry MakeRollGeometry(int32_t lineLength, int32_t lineCount);
double RollDistance(const RollGeometry& g, double along, double line);

}  // namespace tessera
