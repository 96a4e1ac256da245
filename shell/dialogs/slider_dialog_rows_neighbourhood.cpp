// The dialogs of the neighbourhood filters: 200 to 215, 219 to 223 and 225.
#include "shell/dialogs/slider_dialog_rows.h"

namespace tessera {
namespace {

using namespace slider_rows;

constexpr SliderDialogControl k200[] = {Slider(100, 0, 100, kA, "Amount")};
constexpr SliderDialogControl k201[] = {Slider(107, 0, 100, kA, "Amount"),
                                        Slider(108, 1, 20, kRadius, "Radius")};
constexpr SliderDialogControl k202[] = {Slider(106, 0, 100, kA, "Strength"),
                                        Slider(107, 0, 200, kB, "Centre weight")};
constexpr SliderDialogControl k203[] = {Slider(110, 0, 100, kA, "Amount"),
                                        Slider(111, 1, 20, kRadius, "Radius")};
constexpr SliderDialogControl k204[] = {Slider(106, 1, 255, kA, "Strength"),
                                        Radios(110, 111, kMode, "Style|Normal|Alternate")};
constexpr SliderDialogControl k205[] = {Slider(110, 0, 100, kA, "Amount"),
                                        Slider(111, 1, 20, kRadius, "Radius")};
constexpr SliderDialogControl k206[] = {Slider(108, 1, 20, kRadius, "Radius")};
constexpr SliderDialogControl k207[] = {Slider(106, 0, 100, kA, "Amount")};
constexpr SliderDialogControl k208[] = {Slider(106, 0, 100, kA, "Amount")};
constexpr SliderDialogControl k209[] = {Slider(107, 0, 100, kA, "Amount")};
constexpr SliderDialogControl k210[] = {
    Slider(107, 0, 100, kA, "Amount"), Slider(106, 0, 100, kB, "Density"),
    Check(109, kOption, "Colour noise"), Radios(111, 113, kMode, "Noise|Gaussian|Impulse|Uniform")};
constexpr SliderDialogControl k211[] = {Slider(100, 0, 100, kA, "Amount")};
constexpr SliderDialogControl k212[] = {Slider(106, 0, 255, kA, "Threshold"),
                                        Check(107, kOption, "Median")};
constexpr SliderDialogControl k213[] = {Slider(100, 1, 255, kA, "Threshold"),
                                        Radios(110, 111, kMode, "Edges|Graded|Black and white")};
constexpr SliderDialogControl k214[] = {Slider(106, 0, 255, kA, "Amount"),
                                        Check(107, kOption, "Random pixels")};
constexpr SliderDialogControl k215[] = {Slider(106, 0, 255, kA, "Amount")};
constexpr SliderDialogControl k219[] = {
    Slider(107, 1, 5, kA, "Depth"), Radios(110, 113, kMode, "Base|None|Mid grey|Black|Foreground"),
    Directions(120, 127, "Light from")};
constexpr SliderDialogControl k220[] = {Slider(107, 1, 10, kA, "Strength"),
                                        Radios(110, 112, kMode, "Fill|White|Black|Foreground")};
constexpr SliderDialogControl k221[] = {Slider(107, 0, 100, kA, "Amount"),
                                        Slider(108, 1, 20, kRadius, "Radius")};
constexpr SliderDialogControl k222[] = {Slider(107, 0, 100, kA, "Amount"),
                                        Slider(108, 1, 20, kRadius, "Radius")};
constexpr SliderDialogControl k223[] = {Slider(107, 0, 255, kA, "Threshold"),
                                        Slider(108, 1, 20, kRadius, "Radius")};
constexpr SliderDialogControl k225[] = {
    Slider(110, 1, 5, kA, "Width"), Slider(111, 1, 5, kB, "Height"), Check(112, kOption, "Linked")};

constexpr SliderDialogSpec kRows[] = {
    Row(200, "EdgePreservingSmooth", 16, kWarn, k200),
    Row(201, "UnsharpMask", 17, kClose, k201, {.constantMode = 0}),
    Row(202, "LaplacianSharpen", 18, kWarn, k202),
    Row(203, "MinimumFilter", 19, kWarn, k203, {.constantMode = 1}),
    Row(204, "LaplacianEdges", 20, kWarn, k204),
    Row(205, "MaximumFilter", 21, kWarn, k205, {.constantMode = 0}),
    Row(206, "MedianFilter", 22, kWarn, k206, {.constantMode = 0}),
    Row(207, "SoftBlur", 23, kWarn, k207),
    Row(208, "Sharpen", 24, kWarn, k208),
    Row(209, "LocalContrast", 25, kSilent, k209),
    Row(210, "AddNoise", 26, kWarn, k210, {.particular = SliderParticular::kOnePlaneOption}),
    Row(211, "DirectionalSmooth", 27, kWarn, k211),
    Row(212, "Despeckle", 28, kWarn, k212,
        {.readsControls = false, .particular = SliderParticular::kThresholdSwitch}),
    Row(213, "EdgeThreshold", 29, kWarn, k213),
    Row(214, "Diffuse", 30, kWarn, k214, {.extraRefreshId = 108}),
    Row(215, "DetailSharpen", 31, kWarn, k215),
    Row(219, "Emboss", 42, kWarn, k219, {.bitmapOffset = 70, .focusMark = true}),
    Row(220, "EdgeOutline", 41, kWarn, k220),
    Row(221, "BoxBlur", 95, kWarn, k221, {.constantMode = 1}),
    Row(222, "WindowRelief", 96, kWarn, k222, {.constantMode = 2}),
    Row(223, "SelectiveMedian", 97, kWarn, k223, {.constantMode = 1}),
    Row(225, "WindowAverage", 78, kWarn, k225, {.particular = SliderParticular::kLinkedWindow}),
};

}  // namespace

std::span<const SliderDialogSpec> NeighbourhoodDialogSpecs() {
    return kRows;
}

}  // namespace tessera
