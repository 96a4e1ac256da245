/*
 * Gives each slider dialog a plain Win32 dialog procedure and finds that procedure from a filter
 * number. Each procedure holds nothing but its number and hands the message to RunRow, which looks
 * up the matching row and passes both to the shared engine in SliderDialogProc. The lookup at the
 * end goes the other way, from a number to the function to open a dialog with. Nothing is kept
 * here between messages, so the number in a procedure and the one beside it in the table are the
 * only link between a dialog and its row.
 */
#include "shell/dialogs/slider_dialog_procedures.h"

#include "shell/dialogs/slider_dialog.h"

namespace tessera {

using namespace plat;

namespace {

// Looks the row up afresh for each message, because a dialog procedure receives only the window
// and the message and has nowhere to carry a row. The engine keeps a pointer to the row while the
// message is handled, so the row must outlive this call.
INT_PTR RunRow(int32_t filterId, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    const SliderDialogRow* sheet = FindSliderDialog(filterId);
    // FALSE tells the dialog manager that the message was not handled, so a number without a row
    // gets default processing and the engine never runs.
    if (sheet == nullptr) return FALSE;
    return SliderDialogProc(*sheet, dialog, message, wParam, lParam);
}

}  // namespace

// DLGPROC has no parameter for a filter number, so each dialog needs a function of its own with
// the number built in. The same number must stand beside the function in kProcedures; if they
// differed, the lookup for one filter would run another filter's row.
INT_PTR EdgePreservingSmoothDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(200, dialog, message, wParam, lParam);
}

INT_PTR UnsharpMaskDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(201, dialog, message, wParam, lParam);
}

INT_PTR LaplacianSharpenDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(202, dialog, message, wParam, lParam);
}

INT_PTR MinimumFilterDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(203, dialog, message, wParam, lParam);
}

INT_PTR LaplacianEdgesDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(204, dialog, message, wParam, lParam);
}

INT_PTR MaximumFilterDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(205, dialog, message, wParam, lParam);
}

INT_PTR MedianFilterDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(206, dialog, message, wParam, lParam);
}

INT_PTR SoftBlurDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(207, dialog, message, wParam, lParam);
}

INT_PTR SharpenDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(208, dialog, message, wParam, lParam);
}

INT_PTR LocalContrastDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(209, dialog, message, wParam, lParam);
}

// The engine's step for 210 disables control 109 when the host record reports exactly one channel.
// A missing record counts as 0 channels and leaves the control enabled.
INT_PTR AddNoiseDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(210, dialog, message, wParam, lParam);
}

INT_PTR DirectionalSmoothDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(211, dialog, message, wParam, lParam);
}

// For 212 the slider 106 is enabled only while the block's option is 0. A click on box 107 stores
// the new state first and then applies that rule again.
INT_PTR DespeckleDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(212, dialog, message, wParam, lParam);
}

INT_PTR EdgeThresholdDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(213, dialog, message, wParam, lParam);
}

INT_PTR DiffuseDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(214, dialog, message, wParam, lParam);
}

INT_PTR DetailSharpenDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(215, dialog, message, wParam, lParam);
}

INT_PTR EmbossDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(219, dialog, message, wParam, lParam);
}

INT_PTR EdgeOutlineDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(220, dialog, message, wParam, lParam);
}

INT_PTR BoxBlurDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(221, dialog, message, wParam, lParam);
}

INT_PTR WindowReliefDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(222, dialog, message, wParam, lParam);
}

INT_PTR SelectiveMedianDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(223, dialog, message, wParam, lParam);
}

// For 225 the mask is built from amountA and amountB before each preview render and once more on
// OK, after the controls are read, so it matches the values the dialog ends with.
INT_PTR WindowAverageDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(225, dialog, message, wParam, lParam);
}

INT_PTR GammaCorrectionDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(226, dialog, message, wParam, lParam);
}

INT_PTR BrightnessContrastDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(227, dialog, message, wParam, lParam);
}

INT_PTR BitPlanesDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(228, dialog, message, wParam, lParam);
}

INT_PTR PosterizeDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(229, dialog, message, wParam, lParam);
}

INT_PTR SolarizeDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(230, dialog, message, wParam, lParam);
}

INT_PTR ColourBalanceDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(231, dialog, message, wParam, lParam);
}

// For 232 a slider move reads the controls into the block before control 114 is invalidated, so
// the later repaint finds the new values there.
INT_PTR HueSaturationDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(232, dialog, message, wParam, lParam);
}

INT_PTR DesaturateDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(233, dialog, message, wParam, lParam);
}

INT_PTR InvertImageDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(236, dialog, message, wParam, lParam);
}

INT_PTR MosaicDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(239, dialog, message, wParam, lParam);
}

INT_PTR JitterDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(240, dialog, message, wParam, lParam);
}

INT_PTR VignetteDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(241, dialog, message, wParam, lParam);
}

INT_PTR SpherizeDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(242, dialog, message, wParam, lParam);
}

INT_PTR TwirlDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(243, dialog, message, wParam, lParam);
}

INT_PTR PinchDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(244, dialog, message, wParam, lParam);
}

INT_PTR MirrorTilesDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(245, dialog, message, wParam, lParam);
}

INT_PTR HorizontalStreaksDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(246, dialog, message, wParam, lParam);
}

INT_PTR PixelateDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(247, dialog, message, wParam, lParam);
}

INT_PTR VerticalStreaksDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(248, dialog, message, wParam, lParam);
}

INT_PTR SoftenTintDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(249, dialog, message, wParam, lParam);
}

// For 250 the radios 113 to 115 give modes 0 to 2: 113 also sets the angle to 90 and 114 sets it
// to 0, while 115 leaves it alone. Moving slider 108 selects mode 2.
INT_PTR WaveDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(250, dialog, message, wParam, lParam);
}

INT_PTR RandomTilesDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(251, dialog, message, wParam, lParam);
}

INT_PTR RippleDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(252, dialog, message, wParam, lParam);
}

// For 254 switching units converts the offsets with integer division, so a round trip can lose a
// little: at a preview width of 640, 100 pixels become 10000 / 640 = 15 percent, and 15 percent
// goes back to 96 pixels.
INT_PTR ImageOffsetDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(254, dialog, message, wParam, lParam);
}

INT_PTR DeinterlaceFilterDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(255, dialog, message, wParam, lParam);
}

INT_PTR GaussianBlurDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(259, dialog, message, wParam, lParam);
}

INT_PTR DirectionalSmearFilterDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(260, dialog, message, wParam, lParam);
}

INT_PTR HalftoneDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(269, dialog, message, wParam, lParam);
}

// For 271 a click stores id - 110 as the mode or id - 115 as the option, so button 116 gives
// option 1, and then the whole set-up runs again.
INT_PTR ProfileShadeDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(271, dialog, message, wParam, lParam);
}

INT_PTR RandomDotDepthDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunRow(272, dialog, message, wParam, lParam);
}

namespace {

struct NamedProcedure {
    int32_t filterId;
    DLGPROC procedure;
};

// The search compares each number, so the order is free and gaps are allowed. A new dialog needs
// an entry here as well as its function, or the lookup will not find it.
constexpr NamedProcedure kProcedures[] = {
    {200, EdgePreservingSmoothDialog},
    {201, UnsharpMaskDialog},
    {202, LaplacianSharpenDialog},
    {203, MinimumFilterDialog},
    {204, LaplacianEdgesDialog},
    {205, MaximumFilterDialog},
    {206, MedianFilterDialog},
    {207, SoftBlurDialog},
    {208, SharpenDialog},
    {209, LocalContrastDialog},
    {210, AddNoiseDialog},
    {211, DirectionalSmoothDialog},
    {212, DespeckleDialog},
    {213, EdgeThresholdDialog},
    {214, DiffuseDialog},
    {215, DetailSharpenDialog},
    {219, EmbossDialog},
    {220, EdgeOutlineDialog},
    {221, BoxBlurDialog},
    {222, WindowReliefDialog},
    {223, SelectiveMedianDialog},
    {225, WindowAverageDialog},
    {226, GammaCorrectionDialog},
    {227, BrightnessContrastDialog},
    {228, BitPlanesDialog},
    {229, PosterizeDialog},
    {230, SolarizeDialog},
    {231, ColourBalanceDialog},
    {232, HueSaturationDialog},
    {233, DesaturateDialog},
    {236, InvertImageDialog},
    {239, MosaicDialog},
    {240, JitterDialog},
    {241, VignetteDialog},
    {242, SpherizeDialog},
    {243, TwirlDialog},
    {244, PinchDialog},
    {245, MirrorTilesDialog},
    {246, HorizontalStreaksDialog},
    {247, PixelateDialog},
    {248, VerticalStreaksDialog},
    {249, SoftenTintDialog},
    {250, WaveDialog},
    {251, RandomTilesDialog},
    {252, RippleDialog},
    {254, ImageOffsetDialog},
    {255, DeinterlaceFilterDialog},
    {259, GaussianBlurDialog},
    {260, DirectionalSmearFilterDialog},
    {269, HalftoneDialog},
    {271, ProfileShadeDialog},
    {272, RandomDotDepthDialog},
};

}  // namespace

// Returns the first entry whose number matches, so a repeated number would hide the later one.
DLGPROC SliderDialogProcedure(int32_t filterId) {
    for (const NamedProcedure& entry : kProcedures) {
        if (entry.filterId == filterId) return entry.procedure;
    }
    // Numbers in the gaps, such as 224 or 253, end here, so callers must be ready for null before
    // opening a dialog.
    return nullptr;
}

}  // namespace tessera
