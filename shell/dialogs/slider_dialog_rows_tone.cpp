// The dialogs of the tone and colour filters: 226 to 233 and 236.
#include "shell/dialogs/slider_dialog_rows.h"

namespace tessera {
namespace {

using namespace slider_rows;

constexpr SliderDialogControl k226[] = {Slider(106, 10, 1000, kA, "Gamma x 100")};
constexpr SliderDialogControl k227[] = {Slider(106, -100, 100, kA, "Brightness"),
                                        Slider(107, -100, 100, kB, "Contrast"),
                                        Slider(108, -100, 100, kC, "Gain")};
constexpr SliderDialogControl k228[] = {
    Slider(110, 0, 7, kA, "Red bit"), Slider(111, 0, 7, kB, "Green bit"),
    Slider(112, 0, 7, kC, "Blue bit"), Check(113, kOption, "Linked")};
constexpr SliderDialogControl k229[] = {Slider(107, 2, 32, kA, "Levels")};
constexpr SliderDialogControl k230[] = {Slider(106, 0, 255, kA, "Threshold")};
constexpr SliderDialogControl k231[] = {
    Slider(107, -100, 100, kA, "Red"),   Slider(108, -100, 100, kB, "Green"),
    Slider(109, -100, 100, kC, "Blue"),  Check(110, kOption, "Shadows"),
    Check(111, kFlagA, "Midtones"),      Check(112, kFlagB, "Highlights"),
    Check(113, kFlagC, "Keep luminance")};
constexpr SliderDialogControl k232[] = {Slider(110, -180, 180, kA, "Hue"),
                                        Slider(111, -100, 100, kB, "Saturation"),
                                        Slider(112, -100, 100, kC, "Lightness")};

constexpr SliderDialogSpec kRows[] = {
    Row(226, "GammaCorrection", 32, kWarn, k226),
    Row(227, "BrightnessContrast", 33, kWarn, k227),
    Row(228, "BitPlanes", 44, kClose, k228, {.particular = SliderParticular::kLinkedBitPlanes}),
    Row(229, "Posterize", 34, kWarn, k229),
    Row(230, "Solarize", 35, kWarn, k230),
    Row(231, "ColourBalance", 36, kWarn, k231),
    Row(232, "HueSaturation", 37, kWarn, k232, {.particular = SliderParticular::kHueRamps}),
    Row(233, "Desaturate", 38, kWarn, {},
        {.readsControls = false, .particular = SliderParticular::kNoControls}),
    Row(236, "InvertImage", 43, kClose, {},
        {.readsControls = false, .particular = SliderParticular::kNoControls}),
};

}  // namespace

std::span<const SliderDialogSpec> ToneDialogSpecs() {
    return kRows;
}

}  // namespace tessera
