// The parameter dialogs of the slider filters (command kind 1): one table-driven engine for
// all of them. Each filter is a row of data: what it does when the host gives no preview
// image and the particular steps that set a few dialogs apart. Its name, template, controls
// (bound to fields of `SliderParams`, with their ranges and labels) and the constant `mode`
// its read-back writes come from the filter table (filters/filter_table.h).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "filters/blocks.h"
#include "filters/filter_table.h"
#include "platform/ui/ui_types.h"

namespace tessera {

struct DialogContext;

using SliderControlKind = FieldControl;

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

// One control of a slider dialog, made from a field of the filter table.
struct SliderDialogControl {
    SliderControlKind kind;
    int32_t id;      // the control, or the first of a group
    int32_t lastId;  // the last of a group; the control itself otherwise
    int32_t minimum;
    int32_t maximum;
    int32_t SliderParams::*field;
    const char* label;  // the text the template shows beside it
};

struct SliderDialogRow {
    int32_t filterId;
    // From the filter table, filled in when the rows are gathered:
    const char* name;    // the filter's name; the dialog procedure is this name + "Dialog"
    int32_t templateId;  // also the help topic
    NoPreviewBehaviour withoutPreview;
    std::span<const SliderDialogControl> controls;  // from the filter table
    int32_t constantMode;  // written into `mode` by the read-back; -1 for none (from the table)
    bool readsControls;    // false: OK only ends the dialog and the refresh reads nothing
    SliderParticular particular;
    int32_t bitmapOffset;    // direction buttons draw bitmap (id - bitmapOffset)
    bool focusMark;          // direction buttons mark the keyboard focus
    int32_t extraRefreshId;  // another id that only schedules a refresh; 0 for none
};

constexpr int32_t kNoConstantMode = -1;

// Every slider filter's dialog, in filter id order.
std::span<const SliderDialogRow> SliderDialogRows();
// The row of one filter, or null.
const SliderDialogRow* FindSliderDialog(int32_t filterId);
// The controls of a filter's dialog as the filter table binds them, in dialog order.
std::vector<SliderDialogControl> SliderControlsOf(int32_t filterId);
// The `mode` a filter's dialog fixes (a mode field with one value and no control), or
// kNoConstantMode.
int32_t ConstantModeOf(int32_t filterId);
// The rows of each group of filters, kept in the files that list them (without the parts
// taken from the filter table).
std::span<const SliderDialogRow> NeighbourhoodDialogRows();
std::span<const SliderDialogRow> ToneDialogRows();
std::span<const SliderDialogRow> DistortionDialogRows();

// The routines every slider dialog is made of. The block's `filterId` chooses the row.
// SetupDialogControls puts the block into the controls; ReadDialogControls takes the sliders
// and check boxes (and the constant mode) back; RefreshAfterPreview recomputes the result
// preview and returns what the renderer returned.
void SetupDialogControls(plat::HWND dialog, SliderParams* params);
void ReadDialogControls(plat::HWND dialog, SliderParams* params);
int32_t RefreshAfterPreview(plat::HWND dialog, DialogContext* context);

// The same with the row given.
void SetupSliderControls(plat::HWND dialog, const SliderDialogRow& sheet, DialogContext* context,
                         SliderParams* params);
void ReadSliderControls(plat::HWND dialog, const SliderDialogRow& sheet, SliderParams* params);
int32_t RefreshSliderPreview(plat::HWND dialog, const SliderDialogRow& sheet,
                             DialogContext* context);

// Enters (or replaces) the slider dialogs in the dialog registry with their templates; those
// that close without a preview image only when asked.
void RegisterSliderDialogs(bool withClosingDialogs);

// The dialog procedure of every row: the frame's message skeleton with the row's controls.
plat::INT_PTR SliderDialogProc(const SliderDialogRow& sheet, plat::HWND dialog, plat::UINT message,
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
