// The parameter dialogs of the slider filters (command kind 1): one table-driven engine for
// all of them. Each filter is a row of data: its template, what it does when the host gives
// no preview image, its controls bound to fields of `SliderParams`, the constant `mode` its
// read-back writes, and the particular steps that set a few dialogs apart.
#pragma once

#include <cstdint>
#include <span>

#include "platform/ui/ui_types.h"
#include "shell/params/blocks.h"

namespace tessera {

struct DialogContext;

enum class SliderControlKind : uint8_t {
    kSlider,            // the library's slider, an integer range with step 1
    kCheckBox,          // 0 clear, 1 checked
    kRadioGroup,        // consecutive ids; the field holds the index of the checked one
    kDirectionButtons,  // owner-drawn bitmap buttons; the field holds the selected index
};

// What a dialog does when the host supplied no preview image.
enum class NoPreviewBehaviour : uint8_t {
    kWarn,    // show the warning, then run without previews
    kClose,   // show the warning, then end at once as if cancelled
    kSilent,  // run without previews and without a message
};

// The steps that set a dialog apart from the plain pattern; each has its own routines.
enum class SliderParticular : uint8_t {
    kNone,
    kOnePlaneOption,   // 210: check box 109 disabled on one-channel images
    kThresholdSwitch,  // 212: slider and box write the block at once; box disables the slider
    kLinkedWindow,     // 225: linked width and height, and the neighbourhood mask
    kLinkedBitPlanes,  // 228: linked bit numbers, forced on one-channel images
    kHueRamps,         // 232: two owner-drawn hue ramps
    kNoControls,       // 233, 236: nothing to set, read or reset
    kWaveAngle,        // 250: angle radios coupled to the angle slider
    kOffsetUnits,      // 254: percent or pixel offsets
    kRadioSetup,       // 271: a radio click runs the set-up again
};

struct SliderDialogControl {
    SliderControlKind kind;
    int32_t id;      // the control, or the first of a group
    int32_t lastId;  // the last of a group; the control itself otherwise
    int32_t minimum;
    int32_t maximum;
    int32_t SliderParams::*field;
    const char* label;  // the text the template shows beside it
};

struct SliderDialogSpec {
    int32_t filterId;
    const char* name;    // the filter's name; the dialog procedure is this name + "Dialog"
    int32_t templateId;  // also the help topic
    NoPreviewBehaviour withoutPreview;
    std::span<const SliderDialogControl> controls;
    int32_t constantMode;  // written into `mode` by the read-back; -1 for none
    bool readsControls;    // false: OK only ends the dialog and the refresh reads nothing
    SliderParticular particular;
    int32_t bitmapOffset;    // direction buttons draw bitmap (id - bitmapOffset)
    bool focusMark;          // direction buttons mark the keyboard focus
    int32_t extraRefreshId;  // another id that only schedules a refresh; 0 for none
};

constexpr int32_t kNoConstantMode = -1;

// Every slider filter's dialog, in filter id order.
std::span<const SliderDialogSpec> SliderDialogSpecs();
// The row of one filter, or null.
const SliderDialogSpec* FindSliderDialog(int32_t filterId);
// The rows of each group of filters, kept in the files that list them.
std::span<const SliderDialogSpec> NeighbourhoodDialogSpecs();
std::span<const SliderDialogSpec> ToneDialogSpecs();
std::span<const SliderDialogSpec> DistortionDialogSpecs();

// The routines every slider dialog is made of. The block's `filterId` chooses the row.
// SetupDialogControls puts the block into the controls; ReadDialogControls takes the sliders
// and check boxes (and the constant mode) back; RefreshAfterPreview recomputes the result
// preview and returns what the renderer returned.
void SetupDialogControls(plat::HWND dialog, SliderParams* params);
void ReadDialogControls(plat::HWND dialog, SliderParams* params);
int32_t RefreshAfterPreview(plat::HWND dialog, DialogContext* context);

// The same with the row given.
void SetupSliderControls(plat::HWND dialog, const SliderDialogSpec& sheet, DialogContext* context,
                         SliderParams* params);
void ReadSliderControls(plat::HWND dialog, const SliderDialogSpec& sheet, SliderParams* params);
int32_t RefreshSliderPreview(plat::HWND dialog, const SliderDialogSpec& sheet,
                             DialogContext* context);

// Enters (or replaces) the slider dialogs in the dialog registry with their templates; those
// that close without a preview image only when asked.
void RegisterSliderDialogs(bool withClosingDialogs);

// The dialog procedure of every row: the frame's message skeleton with the row's controls.
plat::INT_PTR SliderDialogProc(const SliderDialogSpec& sheet, plat::HWND dialog, plat::UINT message,
                               plat::WPARAM wParam, plat::LPARAM lParam);

// True while the dialog's code itself moves its controls, so that the notifications those
// moves raise are not taken for the user's.
bool SliderDialogIsSettingControls();

// Marks the dialog's own moves of its controls for as long as it lives.
class SettingControlsScope {
  public:
    SettingControlsScope();
    ~SettingControlsScope();
    SettingControlsScope(const SettingControlsScope&) = delete;
    SettingControlsScope& operator=(const SettingControlsScope&) = delete;
};

}  // namespace tessera
