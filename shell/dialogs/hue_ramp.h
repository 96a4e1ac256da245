// The two hue ramps of the hue and saturation dialog (filter 232): control 113 shows the
// hue circle unchanged, control 114 the hue circle as the current sliders change it.
#pragma once

#include <cstdint>

#include "platform/ui/ui_types.h"
#include "shell/params/blocks.h"

namespace tessera {

struct DialogContext;
struct RasterImage;

constexpr int32_t kPlainHueRamp = 113;
constexpr int32_t kChangedHueRamp = 114;

// The colour of one column of a ramp `width` columns wide, as blue, green, red.
void HueRampColumn(int32_t column, int32_t width, bool changed, const SliderParams& params,
                   uint8_t bgr[3]);
// A 24-bit picture of a ramp, or null when it cannot be made.
RasterImage* BuildHueRampImage(int32_t width, int32_t height, bool changed,
                               const SliderParams& params);
// Draws the ramp of the owner-drawn control the record describes; nothing when its picture
// cannot be made.
void DrawHueRamp(const plat::DRAWITEMSTRUCT* item, DialogContext* context);

}  // namespace tessera
