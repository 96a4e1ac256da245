// The dialogs of the distortion and cell filters (239 to 252, 254, 255) and of the filters
// whose kernels are called directly (259, 260, 269, 271, 272).
#include "shell/dialogs/slider_dialog_rows.h"

namespace tessera {
namespace {

using namespace slider_rows;

constexpr SliderDialogControl k239[] = {
    Slider(107, 1, 100, kA, "Cell width"), Slider(109, 1, 100, kB, "Cell height"),
    Slider(106, 1, 100, kC, "Mix"), Radios(111, 112, kMode, "Cells|Rectangular|Polar")};
constexpr SliderDialogControl k240[] = {Slider(106, 1, 100, kA, "Horizontal"),
                                        Slider(108, 1, 100, kB, "Vertical")};
constexpr SliderDialogControl k241[] = {Slider(106, 0, 100, kA, "Size"),
                                        Slider(107, 0, 100, kB, "Softness"),
                                        Radios(110, 112, kMode, "Fill|Black|White|Foreground")};
constexpr SliderDialogControl k242[] = {
    Slider(106, -100, 100, kA, "Amount"),
    Radios(109, 111, kMode, "Axes|Both|Vertical only|Horizontal only")};
constexpr SliderDialogControl k243[] = {Slider(106, -360, 360, kA, "Angle")};
constexpr SliderDialogControl k244[] = {Slider(106, -100, 100, kA, "Amount")};
constexpr SliderDialogControl k245[] = {Slider(106, 1, 100, kA, "Tile width"),
                                        Slider(107, 1, 100, kB, "Tile height")};
constexpr SliderDialogControl k246[] = {Slider(106, 1, 100, kA, "Strength"),
                                        Slider(107, 0, 100, kB, "Threshold")};
constexpr SliderDialogControl k247[] = {Slider(106, 1, 100, kA, "Horizontal"),
                                        Slider(107, 1, 100, kB, "Vertical")};
constexpr SliderDialogControl k248[] = {Slider(106, 0, 100, kA, "Strength"),
                                        Slider(107, -50, 50, kB, "Probability")};
constexpr SliderDialogControl k249[] = {Slider(106, 0, 100, kA, "Tint"),
                                        Slider(107, 0, 100, kB, "Soften")};
constexpr SliderDialogControl k250[] = {
    Slider(106, 1, 100, kA, "Wavelength"), Slider(107, 1, 100, kB, "Amplitude"),
    Slider(108, 0, 180, kC, "Angle"), Check(109, kOption, "Second wave"),
    Radios(113, 115, kMode, "Direction|Sideways|Up and down|By angle")};
constexpr SliderDialogControl k251[] = {
    Slider(106, 1, 100, kA, "Tile width"), Slider(107, 1, 100, kB, "Tile height"),
    Slider(108, 0, 200, kC, "Scatter"),
    Radios(111, 115, kMode, "Background|Black|White|Foreground|Image|Inverted image")};
constexpr SliderDialogControl k252[] = {Slider(107, 1, 100, kA, "Wavelength"),
                                        Slider(108, 1, 100, kB, "Amplitude"),
                                        Slider(109, 1, 100, kC, "Damping")};
constexpr SliderDialogControl k254[] = {
    Slider(107, -100, 100, kA, "Horizontal"), Slider(108, -100, 100, kB, "Vertical"),
    Check(109, kOption, "Percent"),
    Radios(111, 113, kMode, "Uncovered part|Wrap around|Repeat edges|Foreground")};
constexpr SliderDialogControl k255[] = {Radios(
    110, 113, kMode, "Rows|Copy into even|Average into even|Copy into odd|Average into odd")};
constexpr SliderDialogControl k259[] = {Slider(107, 1, 50, kA, "Radius")};
constexpr SliderDialogControl k260[] = {Slider(107, 1, 50, kA, "Strength"),
                                        Directions(110, 117, "Direction")};
constexpr SliderDialogControl k269[] = {
    Slider(110, 2, 10, kA, "Dot radius"), Slider(111, 0, 359, kB, "Red angle"),
    Slider(112, 0, 359, kC, "Green angle"), Slider(113, 0, 359, kD, "Blue angle")};
constexpr SliderDialogControl k271[] = {Radios(110, 111, kMode, "Roll|Along rows|Along columns"),
                                        Radios(115, 116, kOption, "Shading|Replace|Light"),
                                        Directions(120, 123, "Corner")};
constexpr SliderDialogControl k272[] = {Slider(428, 1, 9, kA, "Depth"),
                                        Check(429, kOption, "Guide marks")};

constexpr SliderDialogSpec kRows[] = {
    Row(239, "Mosaic", 60, kWarn, k239),
    Row(240, "Jitter", 61, kClose, k240),
    Row(241, "Vignette", 70, kClose, k241),
    Row(242, "Spherize", 62, kWarn, k242),
    Row(243, "Twirl", 63, kClose, k243),
    Row(244, "Pinch", 64, kWarn, k244),
    Row(245, "MirrorTiles", 65, kWarn, k245),
    Row(246, "HorizontalStreaks", 66, kClose, k246),
    Row(247, "Pixelate", 67, kClose, k247),
    Row(248, "VerticalStreaks", 69, kClose, k248),
    Row(249, "SoftenTint", 68, kWarn, k249),
    Row(250, "Wave", 71, kWarn, k250, {.particular = SliderParticular::kWaveAngle}),
    Row(251, "RandomTiles", 72, kWarn, k251),
    Row(252, "Ripple", 73, kClose, k252),
    Row(254, "ImageOffset", 75, kClose, k254, {.particular = SliderParticular::kOffsetUnits}),
    Row(255, "DeinterlaceFilter", 98, kWarn, k255, {.readsControls = false}),
    Row(259, "GaussianBlur", 39, kWarn, k259),
    Row(260, "DirectionalSmearFilter", 40, kWarn, k260, {.bitmapOffset = 60, .focusMark = true}),
    Row(269, "Halftone", 99, kWarn, k269),
    Row(271, "ProfileShade", 102, kClose, k271,
        {.readsControls = false, .particular = SliderParticular::kRadioSetup, .bitmapOffset = 60}),
    Row(272, "RandomDotDepth", 103, kClose, k272),
};

}  // namespace

std::span<const SliderDialogSpec> DistortionDialogSpecs() {
    return kRows;
}

}  // namespace tessera
