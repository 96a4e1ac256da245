/*
 * Runs the dialogs of two levels filters over one set of routines, with the filter id as a
 * template parameter. Opening allocates a state record in the dialog context, counts the preview
 * image into histogram tables and replaces the histogram view's window procedure so that the bars
 * are drawn over it. Edits travel from the controls into the parameter block, then the slider is
 * repainted and a preview refresh is scheduled, while value changes also update the two
 * percentages. Destroying the dialog must restore the view's procedure before the state is freed,
 * since that procedure reads the state. Registration fills in the label texts and then builds the
 * templates from them.
 */
#include "shell/dialogs/levels/levels_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "editors/editors_api.h"
#include "editors/levels/levels_params.h"
#include "filters/filter_instance_record.h"
#include "imaging/raster_image.h"
#include "platform/gfx/gdi.h"
#include "platform/memory.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "shell/dialog/bound_fields.h"
#include "shell/dialog/dialog_skeleton.h"
#include "shell/params/blocks.h"
#include "shell/params/defaults.h"
#include "shell/preview/render_preview.h"
#include "ui/dialog_frame.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_registry.h"
#include "ui/dialog_services.h"
#include "ui/levels_slider.h"

namespace tessera {

using namespace plat;

namespace {

constexpr int kIdHistogram = 101;
constexpr int kIdSlider = 102;
constexpr int kIdBelowPercent = 109;
constexpr int kIdAbovePercent = 110;
constexpr int kIdOption = 112;
constexpr int kIdChannelLabel = 119;
// The channel buttons have consecutive ids, 120 to 123; opening the dialog and handling its
// commands both treat them as a range.
constexpr int kIdFirstChannel = 120;
constexpr int kIdLastChannel = 123;
// Passed to every number field call in these dialogs, so that setup, writing and reading agree.
constexpr int32_t kWhole = 16;
constexpr int32_t kHistogramLevelsTemplate = 10;
constexpr int32_t kLevelsTemplate = 11;

// What a levels dialog keeps while it runs: the instance that counts the preview image, the
// old procedure of the histogram view and the percentages shown.
struct LevelsDialogState {
    // Owned by the state together with its histogramTables; null when its allocation failed, which
    // the users of the counts test for.
    FilterInstance* counting;
    // Needed twice: to forward the view's messages and to restore the procedure in DestroyLevels.
    WNDPROC histogramProc;
    // The last values written to the percentage fields, or -1 before the first write.
    int32_t shownBelow;
    int32_t shownAbove;
};

// The cast is valid only for a block whose commandKind is kKindLevels, so go through this function
// rather than casting params directly. Callers take null to mean that there is nothing to edit.
LevelsParams* BlockOf(const DialogContext* context) {
    if (context == nullptr || context->params == nullptr ||
        context->params->commandKind != kKindLevels) {
        return nullptr;
    }
    return reinterpret_cast<LevelsParams*>(context->params);
}

// Null once DestroyLevels has run, or when the state could not be allocated, so callers have to
// test the result.
LevelsDialogState* StateOf(const DialogContext* context) {
    return context != nullptr ? static_cast<LevelsDialogState*>(context->filterState) : nullptr;
}

// A host record that describes the whole preview image as source and filter rectangle.
HostFilterRecord PreviewRecord(const DialogContext* context) {
    // Works on a copy, so the replaced rectangles, pixels and callbacks never reach the host's own
    // record.
    HostFilterRecord r = *context->hostRecord;
    const RasterImage* image = context->sourcePreviewImage;
    // A 24-bit image gives 3 here, hence channels 0 to 2 below. Without an image the rectangles
    // are empty and the pixel pointer is null.
    const int32_t bytes = image != nullptr ? image->bitsPerPixel / 8 : 0;
    const auto w = static_cast<int16_t>(image != nullptr ? image->width : 0);
    const auto h = static_cast<int16_t>(image != nullptr ? image->height : 0);
    // The height comes before the width: the order is top, left, bottom, right.
    r.targetRect = HostRect{0, 0, h, w};
    r.sourceRect = r.targetRect;
    r.resultRect = r.targetRect;
    r.channelCount = static_cast<int16_t>(bytes);
    r.sourceFirstChannel = 0;
    r.sourceLastChannel = static_cast<int16_t>(bytes - 1);
    r.sourcePixels = image != nullptr ? image->pixels : nullptr;
    r.sourceStride = image != nullptr ? image->rowBytes : 0;
    // The host's progress and abort callbacks are left out, since this record serves only the
    // dialog's own counting.
    r.progressReport = nullptr;
    r.abortCheck = nullptr;
    return r;
}

// Counts the preview image (PrepareLevelsHistogram) and records the occupied range in the
// block. Opening the dialog keeps the block's levels (taking the automatic ones there would
// lose what the user set last time); Reset of the histogram levels filter takes them.
void PrepareLevelsHistogram(DialogContext* context, LevelsDialogState* state, bool takeAutoLevels) {
    if (context->sourcePreviewImage == nullptr || state->counting == nullptr) return;
    HostFilterRecord r = PreviewRecord(context);
    int32_t done = 0;
    // The order matters: the old counts are cleared, the image is added as a single band because
    // the record's rectangles cover all of it, and only then is a histogram selected from the
    // finished counts.
    ClearHistograms(&r, state->counting);
    AccumulateHistogramBand(&r, state->counting, &done);
    SelectHistogram(&r, state->counting);
    LevelsParams* block = BlockOf(context);
    if (takeAutoLevels && block != nullptr) {
        block->black = std::clamp(block->autoBlack, 0, 255);
        block->mid = std::clamp(block->autoMid, 0, 255);
        block->white = std::clamp(block->autoWhite, 0, 255);
    }
}

// Points into the instance's tables, which lie one after another with 256 entries each. The result
// is borrowed and becomes invalid when DestroyLevels frees the tables.
const uint32_t* Heights(const LevelsDialogState* state) {
    if (state == nullptr || state->counting == nullptr ||
        state->counting->histogramTables == nullptr) {
        return nullptr;
    }
    return state->counting->histogramTables + 256 * kHistogramHeightTable;
}

// The histogram view's text names what it shows: the occupied levels and the highest bar.
void ShowHistogramText(HWND dialog, const LevelsDialogState* state) {
    const uint32_t* heights = Heights(state);
    if (heights == nullptr) return;
    // A first of -1 means that no occupied level has been met, which also tells an empty histogram
    // from one that starts at level 0.
    int32_t first = -1, last = -1, peak = 0;
    for (int32_t i = 0; i < 256; ++i) {
        if (heights[i] == 0) continue;
        if (first < 0) first = i;
        last = i;
        // The strict comparison keeps the lowest level on a tie. Heights of 5 at level 10 and 9 at
        // levels 40 and 200 give "histogram 10..200 peak 40".
        if (heights[i] > heights[peak]) peak = i;
    }
    // The longest text, "histogram 255..255 peak 255", needs 28 bytes with its zero.
    char text[64];
    if (first < 0) {
        std::snprintf(text, sizeof text, "histogram empty");
    } else {
        std::snprintf(text, sizeof text, "histogram %d..%d peak %d", first, last, peak);
    }
    SetWindowText(GetDlgItem(dialog, kIdHistogram), text);
}

void SetupLevelsControls(HWND dialog, int32_t filterId, LevelsParams* block) {
    const int32_t levels[3] = {block->black, block->mid, block->white};
    for (int32_t k = 0; k < 3; ++k) {
        // Relies on the black, mid and white fields having consecutive ids in that order. The
        // clamp applies to the value shown; the block itself is not changed here.
        SetNumberFieldRange(dialog, kIdBlackField + k, 0, 255, std::clamp(levels[k], 0, 255), 0,
                            kWhole, 0, 0, 1.0, kWhole);
    }
    ShowBoundFields(dialog, filterId, block);
}

// The counterpart of SetupLevelsControls for the three points and the option. The channel is not
// read here; Command takes it when one of its buttons is pressed.
void ReadLevelsControls(HWND dialog, int32_t filterId, LevelsParams* block) {
    block->black = static_cast<int32_t>(GetNumberFieldValue(dialog, kIdBlackField, kWhole));
    block->mid = static_cast<int32_t>(GetNumberFieldValue(dialog, kIdMidField, kWhole));
    block->white = static_cast<int32_t>(GetNumberFieldValue(dialog, kIdWhiteField, kWhole));
    // The option is read only if this filter has a bound field for that control.
    if (const BlockField* option = BoundFieldOfControl(filterId, kIdOption)) {
        ReadBoundField(dialog, filterId, option->controlId, block);
    }
}

// UpdateWindow paints at once instead of waiting for the message queue, so the block must already
// hold the new points when this is called.
void RepaintSlider(HWND dialog) {
    HWND slider = GetDlgItem(dialog, kIdSlider);
    InvalidateRect(slider, nullptr, TRUE);
    UpdateWindow(slider);
}

// Both ends are included and clipped to 0..255. An empty range gives 0, as in Sum(h, 0, -1) when
// black is 0. The 64-bit sum leaves room for the multiplication by 100 in ShowPercentages.
uint64_t Sum(const uint32_t* h, int32_t from, int32_t to) {
    uint64_t sum = 0;
    for (int32_t i = std::max(from, 0); i <= std::min(to, 255); ++i) sum += h[i];
    return sum;
}

void ShowPercentages(HWND dialog, const DialogContext* context) {
    LevelsDialogState* state = StateOf(context);
    const LevelsParams* b = BlockOf(context);
    if (state == nullptr || b == nullptr || state->counting == nullptr ||
        state->counting->currentHistogram == nullptr) {
        return;
    }
    const uint32_t* h = state->counting->currentHistogram;
    // White may lie below black while the user is editing. Taking the larger of the two keeps the
    // bounds of the following clamp in order, which std::clamp requires.
    const int32_t top = std::max(b->black, b->white);
    const int32_t m = std::clamp(b->mid, b->black, top);
    // Level m itself belongs to neither side. With black 50, mid 100 and white 200, the sums cover
    // 101..200 above, 201..255 beyond, 0..49 below and 50..99 inside.
    const uint64_t above = Sum(h, m + 1, top);
    const uint64_t beyond = Sum(h, top + 1, 255);
    const uint64_t below = Sum(h, 0, b->black - 1);
    const uint64_t inside = Sum(h, b->black, m - 1);
    // The share of the pixels over mid that lie no higher than top: 300 above and 100 beyond give
    // 300 * 100 / 400 = 75. The fraction is dropped, and a side without pixels shows 0 instead of
    // dividing by zero.
    const auto percentAbove =
        static_cast<int32_t>(above + beyond == 0 ? 0 : above * 100 / (above + beyond));
    const auto percentBelow =
        static_cast<int32_t>(below + inside == 0 ? 0 : inside * 100 / (below + inside));
    // A field is written only when its number changes, which spares needless updates while a point
    // is being moved.
    if (percentBelow != state->shownBelow) {
        state->shownBelow = percentBelow;
        SetNumberFieldValue(dialog, kIdBelowPercent, percentBelow, kWhole);
    }
    if (percentAbove != state->shownAbove) {
        state->shownAbove = percentAbove;
        SetNumberFieldValue(dialog, kIdAbovePercent, percentAbove, kWhole);
    }
}

LRESULT HistogramViewProc(HWND view, UINT message, WPARAM wParam, LPARAM lParam) {
    // The view carries no context of its own, so it is looked up through the parent dialog on each
    // message.
    const DialogContext* context = GetDialogContext(GetParent(view));
    const LevelsDialogState* state = StateOf(context);
    const WNDPROC old = state != nullptr ? state->histogramProc : nullptr;
    // The old procedure runs first, so on WM_PAINT it has validated the view and painted its own
    // content before the histogram covers it.
    const LRESULT result = old != nullptr ? CallWindowProc(old, view, message, wParam, lParam)
                                          : DefWindowProc(view, message, wParam, lParam);
    if (message == WM_PAINT && Heights(state) != nullptr) {
        // GetDC instead of BeginPaint, because the paint region has already been used up by the
        // call above. It has to be paired with ReleaseDC.
        HDC dc = GetDC(view);
        RECT r;
        GetClientRect(view, &r);
        // The flags value 25 contains 8, which draws bars, but not 2, which would draw the
        // outline. Colour 0 makes the bars black.
        DrawHistogram(view, dc, Heights(state), 256, 0, 25, &r);
        ReleaseDC(view, dc);
    }
    return result;
}

// The two filters' dialogs differ in their panels, the histogram's channels and whether
// they warn without a preview image; the routines take the filter as a parameter.
template <int32_t filterId>
struct LevelsHooks {
    static void Open(HWND dialog, DialogContext* context);
    static void Setup(HWND dialog, DialogContext* context);
    static void Read(HWND dialog, DialogContext* context);
    static void Reset(HWND dialog, DialogContext* context);
    static bool Command(HWND dialog, WPARAM wParam, LPARAM lParam, DialogContext* context);
    static void ValueChanged(HWND dialog, DialogContext* context);
};

// Stops the refresh timer so that it does not fire for a cancelled dialog. The handle bitmap is
// released here and in LevelsOkResult, so both ways out free it.
void CancelLevels(HWND dialog, DialogContext*) {
    KillTimer(dialog, kRefreshTimerId);
    FreeLevelsHandleBitmap();
}

// OK yields 1 only with a usable levels block; otherwise the result is 0.
int LevelsOkResult(HWND, DialogContext* context) {
    FreeLevelsHandleBitmap();
    return BlockOf(context) != nullptr ? 1 : 0;
}

// Without a levels block there is nothing to render from, so the preview stays as it is.
void RenderLevels(HWND dialog, DialogContext* context) {
    if (BlockOf(context) != nullptr) RefreshResultPreview(dialog, context);
}

template <int32_t filterId>
void LevelsHooks<filterId>::Read(HWND dialog, DialogContext* context) {
    // Only moves the controls into the block; the percentages are left to ValueChanged.
    if (LevelsParams* block = BlockOf(context)) ReadLevelsControls(dialog, filterId, block);
}

// After a value changed: the controls into the block and the percentages of the histogram
// beyond the new points.
template <int32_t filterId>
void LevelsHooks<filterId>::ValueChanged(HWND dialog, DialogContext* context) {
    if (LevelsParams* block = BlockOf(context)) {
        ReadLevelsControls(dialog, filterId, block);
        ShowPercentages(dialog, context);
    }
}

template <int32_t filterId>
void LevelsHooks<filterId>::Open(HWND dialog, DialogContext* context) {
    LevelsParams* block = BlockOf(context);
    // Leaves before any state exists, so a dialog without a levels block has nothing to release
    // and its histogram view keeps its own procedure.
    if (block == nullptr) return;
    auto* state = AllocRecord<LevelsDialogState>();
    // Stored at once, so that DestroyLevels finds the record even if one of the allocations below
    // fails.
    context->filterState = state;
    if (state != nullptr) {
        // -1 lies outside 0..100, so the first ShowPercentages writes both fields even when the
        // result is 0.
        state->shownBelow = -1;
        state->shownAbove = -1;
        state->counting = AllocRecord<FilterInstance>();
        if (state->counting != nullptr) {
            // One block holds all the tables, 256 counters each. It is a separate allocation from
            // the instance and is freed separately.
            state->counting->histogramTables = static_cast<uint32_t*>(
                AllocMemoryLarge(int64_t{kHistogramTableCount} * 256 * sizeof(uint32_t)));
        }
        // Counting comes before the histogram's text is set and its view is taken over, since both
        // use the heights.
        PrepareLevelsHistogram(context, state, false);
    }
    SetLevelsSliderContext(GetDlgItem(dialog, kIdSlider), context);
    // Each number field is initialised before it gets a range, including the three points, whose
    // ranges are set by SetupLevelsControls further down.
    for (int id : {kIdBlackField, kIdMidField, kIdWhiteField, kIdBelowPercent, kIdAbovePercent}) {
        InitNumberField(dialog, id, kWhole, 0, 0, 0, 0);
    }
    SetNumberFieldRange(dialog, kIdBelowPercent, 0, 100, 0, 0, kWhole, 0, 0, 1.0, kWhole);
    SetNumberFieldRange(dialog, kIdAbovePercent, 0, 100, 0, 0, kWhole, 0, 0, 1.0, kWhole);
    // The percentages are output only, so the user cannot type into them.
    EnableWindow(GetDlgItem(dialog, kIdBelowPercent), FALSE);
    EnableWindow(GetDlgItem(dialog, kIdAbovePercent), FALSE);
    // With at most one channel in this image mode there is nothing to choose: channel 0 is fixed,
    // and the label and all four buttons are hidden.
    if (filterId == kHistogramLevelsFilterId && context->hostRecord->channelCount <= 1 &&
        context->hostRecord->hostImageMode == 1) {
        block->channel = 0;
        ShowWindow(GetDlgItem(dialog, kIdChannelLabel), SW_HIDE);
        for (int id = kIdFirstChannel; id <= kIdLastChannel; ++id)
            ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
    }
    if (state != nullptr) {
        HWND view = GetDlgItem(dialog, kIdHistogram);
        // SetWindowLongPtr returns the procedure it replaces; losing that value would leave no way
        // to forward messages or to undo the change.
        state->histogramProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtr(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HistogramViewProc)));
        ShowHistogramText(dialog, state);
    }
    SetupLevelsControls(dialog, filterId, block);
    // Posted rather than sent, so the first refresh is handled from the message queue after the
    // dialog has been opened.
    PostMessage(dialog, kScheduleRefreshMessage, 0, 1);
}

template <int32_t filterId>
void LevelsHooks<filterId>::Setup(HWND dialog, DialogContext* context) {
    LevelsParams* block = BlockOf(context);
    if (block == nullptr) return;
    // Brings the controls and the slider into line with the block, for use after the block was
    // changed by something other than the controls.
    SetupLevelsControls(dialog, filterId, block);
    RepaintSlider(dialog);
}

// Reset: the histogram levels go back to the points found in the picture, the levels
// filter's to the defaults.
template <int32_t filterId>
void LevelsHooks<filterId>::Reset(HWND, DialogContext* context) {
    // Changes only the parameters. The controls and the slider show the result once Setup has run.
    LevelsParams* block = BlockOf(context);
    if (block == nullptr) return;
    if (filterId == kHistogramLevelsFilterId) {
        block->black = block->autoBlack;
        block->mid = block->autoMid;
        block->white = block->autoWhite;
    } else {
        SetLevelsDefaults(context->hostRecord);
    }
}

// The three points, the option and (histogram levels) the channel. Without a usable block
// every command but OK and Cancel is ignored.
template <int32_t filterId>
bool LevelsHooks<filterId>::Command(HWND dialog, WPARAM wParam, LPARAM, DialogContext* context) {
    LevelsParams* block = BlockOf(context);
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // Returning true marks the command as handled, so nothing further is done with it.
    if (block == nullptr) return true;
    switch (id) {
        case kIdBlackField:
        case kIdMidField:
        case kIdWhiteField:
            // Other notifications from the three fields are swallowed, so only a real change of
            // value costs a repaint and a refresh.
            if (code != kNumberFieldChanged) return TRUE;
            // The block is updated first because both the slider and the later preview refresh
            // work from it.
            ReadLevelsControls(dialog, filterId, block);
            RepaintSlider(dialog);
            PostScheduleRefresh(dialog);
            return TRUE;
        case kIdOption:
            ReadBoundField(dialog, filterId, kIdOption, block);
            PostScheduleRefresh(dialog);
            return TRUE;
        default:
            break;
    }
    if (filterId == kHistogramLevelsFilterId && id >= kIdFirstChannel && id <= kIdLastChannel) {
        // The new channel must be in the block before SelectHistogram picks the counts to show.
        ReadBoundField(dialog, filterId, id, block);
        if (LevelsDialogState* state = StateOf(context)) {
            HostFilterRecord r = PreviewRecord(context);
            // SelectHistogram can overwrite the three points, so they are saved around the call.
            // Only these are put back; anything else it changes in the block stays.
            const LevelsParams kept = *block;
            SelectHistogram(&r, state->counting);
            // The channel shows another histogram; the levels stay as they are.
            block->black = kept.black;
            block->mid = kept.mid;
            block->white = kept.white;
            ShowHistogramText(dialog, state);
        }
        SetupLevelsControls(dialog, filterId, block);
        // No erase is requested because DrawHistogram fills its whole rectangle itself, which
        // avoids a flash.
        InvalidateRect(GetDlgItem(dialog, kIdHistogram), nullptr, FALSE);
        PostScheduleRefresh(dialog);
        RepaintSlider(dialog);
        return true;
    }
    // Anything not matched here, including a channel id in the plain levels filter, is left to the
    // calling skeleton.
    return false;
}

void DestroyLevels(HWND dialog, DialogContext* context) {
    LevelsDialogState* state = StateOf(context);
    if (state == nullptr) return;
    // The view still receives messages while the dialog is torn down. Its old procedure must be
    // back before the state goes, or HistogramViewProc would read freed memory.
    if (state->histogramProc != nullptr) {
        SetWindowLongPtr(GetDlgItem(dialog, kIdHistogram), GWLP_WNDPROC,
                         reinterpret_cast<LONG_PTR>(state->histogramProc));
    }
    // The tables go first, since their pointer is stored in the instance freed next.
    if (state->counting != nullptr) FreeMemory(state->counting->histogramTables);
    FreeMemory(state->counting);
    FreeMemory(state);
    // Makes StateOf return null from here on, so a second call does nothing.
    context->filterState = nullptr;
}

// Only the levels filter warns without a preview image; the first control takes the focus.
template <int32_t filterId>
INT_PTR LevelsMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    using Hooks = LevelsHooks<filterId>;
    // A static inside a template function exists once per filter, so each filter has its own hook
    // table, built on the first message.
    static const FilterDialogHooks hooks{.setup = Hooks::Setup,
                                         .read = Hooks::Read,
                                         .command = Hooks::Command,
                                         .reset = Hooks::Reset,
                                         .warnWithoutPreview = filterId == kLevelsFilterId,
                                         .open = Hooks::Open,
                                         .render = RenderLevels,
                                         .okResult = LevelsOkResult,
                                         .cancel = CancelLevels,
                                         .valueChanged = Hooks::ValueChanged,
                                         .destroy = DestroyLevels,
                                         .focusFirstControl = true};
    return FilterDialogMessage(dialog, message, wParam, lParam, hooks);
}

// Null texts come from the filter table (TakeBoundLabels).
DialogItemTemplate kHistogramLevelsItems[] = {
    {"STATIC", kIdHistogram, "", 0, 0, 176, 70, SS_LEFT},
    {kLevelsSliderClass, kIdSlider, "", 0, 72, 176, 10, 0},
    {"STATIC", -1, "Black", 0, 86, 30, 9, SS_LEFT},
    {kNumberFieldClass, kIdBlackField, "", 0, 96, 36, 12, WS_TABSTOP},
    {"STATIC", -1, "Mid", 70, 86, 30, 9, SS_LEFT},
    {kNumberFieldClass, kIdMidField, "", 70, 96, 36, 12, WS_TABSTOP},
    {"STATIC", -1, "White", 140, 86, 30, 9, SS_LEFT},
    {kNumberFieldClass, kIdWhiteField, "", 140, 96, 36, 12, WS_TABSTOP},
    {"STATIC", -1, "Below mid %", 0, 114, 56, 9, SS_LEFT},
    {kNumberFieldClass, kIdBelowPercent, "", 56, 112, 30, 12, 0},
    {"STATIC", -1, "Above mid %", 92, 114, 52, 9, SS_LEFT},
    {kNumberFieldClass, kIdAbovePercent, "", 146, 112, 30, 12, 0},
    {"BUTTON", kIdOption, nullptr, 0, 130, 90, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {"STATIC", kIdChannelLabel, nullptr, 0, 144, 40, 9, SS_LEFT},
    {"BUTTON", kIdFirstChannel, nullptr, 0, 154, 54, 10,
     BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {"BUTTON", kIdFirstChannel + 1, nullptr, 60, 154, 36, 10, BS_AUTORADIOBUTTON},
    {"BUTTON", kIdFirstChannel + 2, nullptr, 98, 154, 40, 10, BS_AUTORADIOBUTTON},
    {"BUTTON", kIdLastChannel, nullptr, 140, 154, 36, 10, BS_AUTORADIOBUTTON},
};

// The same arrangement without the channel rows, hence the lower template: the last row ends at
// 130 + 10 = 140 within a height of 142, against 164 for the other. Not const, because
// TakeBoundLabels fills in the null text.
DialogItemTemplate kLevelsItems[] = {
    {"STATIC", kIdHistogram, "", 0, 0, 176, 70, SS_LEFT},
    {kLevelsSliderClass, kIdSlider, "", 0, 72, 176, 10, 0},
    {"STATIC", -1, "Below mid", 0, 86, 40, 9, SS_LEFT},
    {kNumberFieldClass, kIdBlackField, "", 0, 96, 36, 12, WS_TABSTOP},
    {"STATIC", -1, "Mid", 70, 86, 30, 9, SS_LEFT},
    {kNumberFieldClass, kIdMidField, "", 70, 96, 36, 12, WS_TABSTOP},
    {"STATIC", -1, "From mid", 140, 86, 36, 9, SS_LEFT},
    {kNumberFieldClass, kIdWhiteField, "", 140, 96, 36, 12, WS_TABSTOP},
    {"STATIC", -1, "Below mid %", 0, 114, 56, 9, SS_LEFT},
    {kNumberFieldClass, kIdBelowPercent, "", 56, 112, 30, 12, 0},
    {"STATIC", -1, "Above mid %", 92, 114, 52, 9, SS_LEFT},
    {kNumberFieldClass, kIdAbovePercent, "", 146, 112, 30, 12, 0},
    {"BUTTON", kIdOption, nullptr, 0, 130, 90, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
};

}  // namespace

// Draws into a memory bitmap and copies it over in one step to avoid flicker. In flags, 8 selects
// bars and 2 an outline; both may be set, and the outline then lies on top.
void DrawHistogram(HWND, HDC dc, const uint32_t* heights, int32_t count, uint32_t colour,
                   int32_t flags, const RECT* rect) {
    if (dc == nullptr || heights == nullptr || rect == nullptr || count < 2) return;
    const int32_t width = rect->right - rect->left;
    const int32_t height = rect->bottom - rect->top;
    // The margins and the frame's inset take 4 + 4 + 1 + 1 = 10 pixels, so 11 is the smallest
    // width that leaves the frame a column.
    if (width < 11 || height <= 0) return;
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = memory != nullptr ? CreateCompatibleBitmap(dc, width, height) : nullptr;
    // If the memory context or bitmap cannot be made, everything is drawn straight to dc. The
    // origin ox, oy hides the difference: the rectangle's corner on dc, 0, 0 in the bitmap.
    HDC target = dc;
    HGDIOBJ oldBitmap = nullptr;
    int32_t ox = rect->left, oy = rect->top;
    if (bitmap != nullptr) {
        // The old bitmap is kept because a bitmap must not be deleted while it is selected into a
        // context.
        oldBitmap = SelectObject(memory, bitmap);
        target = memory;
        ox = 0;
        oy = 0;
    }
    const RECT all{ox, oy, ox + width, oy + height};
    // The margins outside the frame get the dialog's face colour. The system owns this brush, so
    // it is not deleted.
    FillRect(target, &all, GetSysColorBrush(COLOR_BTNFACE));
    // The usable area: 4 pixels narrower on the left and right, 3 at the bottom; a sunken
    // two-pixel frame inset 1.
    const RECT area{ox + 4, oy, ox + width - 4, oy + height - 3};
    const RECT frame{area.left + 1, area.top + 1, area.right - 1, area.bottom - 1};
    HBRUSH grey = CreateSolidBrush(0x808080);
    // The right and bottom edges are exclusive, as usual for FillRect, so a line one pixel thick
    // ends at its start plus 1.
    auto line = [&](HBRUSH brush, int l, int t, int r, int b) {
        const RECT piece{l, t, r, b};
        FillRect(target, &piece, brush);
    };
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    // Grey and black at the top and left with white and grey at the bottom and right give the
    // sunken look. The order decides the corners: the bottom left pixel, first grey, ends up
    // white.
    line(grey, frame.left, frame.top, frame.right, frame.top + 1);
    line(grey, frame.left, frame.top, frame.left + 1, frame.bottom);
    line(black, frame.left + 1, frame.top + 1, frame.right - 1, frame.top + 2);
    line(black, frame.left + 1, frame.top + 1, frame.left + 2, frame.bottom - 1);
    line(white, frame.left, frame.bottom - 1, frame.right, frame.bottom);
    line(white, frame.right - 1, frame.top, frame.right, frame.bottom);
    line(grey, frame.left + 1, frame.bottom - 2, frame.right - 1, frame.bottom - 1);
    line(grey, frame.right - 2, frame.top + 1, frame.right - 1, frame.bottom - 1);
    // A rectangle 256 wide and 100 high leaves an inner area of 240 by 89: 16 pixels go in width
    // and 11 in height.
    const RECT inner{frame.left + 3, frame.top + 3, frame.right - 3, frame.bottom - 3};
    const int32_t w = inner.right - inner.left;
    const int32_t h = inner.bottom - inner.top;
    // Small views get only the frame. The test also protects the division by w - 1 below.
    if (w > 1 && h > 1) {
        for (int32_t q = 1; q <= 3; ++q) {
            // Grid lines at the quarters: for h = 89 they lie 22, 44 and 66 pixels below the top.
            // They are drawn before the data, which covers them.
            line(white, inner.left, inner.top + h * q / 4, inner.right, inner.top + h * q / 4 + 1);
            line(white, inner.left + w * q / 4, inner.top, inner.left + w * q / 4 + 1,
                 inner.bottom);
        }
        auto valueAt = [&](int32_t column) {
            // Spreads the entries over the width so that the first column shows entry 0 and the
            // last one entry count - 1. With w = 240 and 256 entries, column 120 shows 120 * 255 /
            // 239 = 128. Narrower views skip some entries.
            return heights[static_cast<size_t>(column * (count - 1) / (w - 1))];
        };
        if ((flags & 8) != 0) {
            HBRUSH bars = CreateSolidBrush(colour);
            // If no brush can be created, a stock grey one stands in. Only the created brush is
            // deleted afterwards.
            HBRUSH use = bars != nullptr ? bars : static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
            for (int32_t i = 0; i < w; ++i) {
                // 1023 is full height, and larger values are cut to it.
                const uint32_t v = std::min<uint32_t>(valueAt(i), 1023);
                if (v == 0) continue;
                // The added 1 keeps small counts visible. For h = 89, a value of 1 gives one
                // pixel, 512 gives 44 + 1 = 45 and 1023 fills all 89. Zero was skipped above, so
                // an empty level has no bar.
                const auto bar = static_cast<int32_t>(v * static_cast<uint32_t>(h - 1) / 1023 + 1);
                line(use, inner.left + i, inner.bottom - bar, inner.left + i + 1, inner.bottom);
            }
            if (bars != nullptr) DeleteObject(bars);
        }
        if ((flags & 2) != 0) {
            HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWFRAME));
            HGDIOBJ oldPen = SelectObject(target, pen);
            for (int32_t i = 0; i < w; ++i) {
                const uint32_t v = std::min<uint32_t>(valueAt(i), 1023);
                // Here zero is drawn too, on the bottom row, while 1023 reaches the top row: for h
                // = 89 that is bottom - 1 - 88.
                const int32_t y = inner.bottom - 1 -
                                  static_cast<int32_t>(v * static_cast<uint32_t>(h - 1) / 1023);
                if (i == 0) {
                    MoveToEx(target, inner.left, y, nullptr);
                } else {
                    LineTo(target, inner.left + i, y);
                }
            }
            // The old pen goes back first, because a pen must not be deleted while it is selected.
            SelectObject(target, oldPen);
            DeleteObject(pen);
        }
    }
    DeleteObject(grey);
    if (bitmap != nullptr) {
        // The copy must happen while the bitmap is still selected into the memory context; after
        // that the bitmap is unselected, deleted and its context released.
        BitBlt(dc, rect->left, rect->top, width, height, memory, 0, 0, SRCCOPY);
        SelectObject(memory, oldBitmap);
        DeleteObject(bitmap);
    }
    if (memory != nullptr) DeleteDC(memory);
}

// Fixes the filter id, which gives the registry an ordinary dialog procedure for this filter.
INT_PTR HistogramLevelsDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return LevelsMessage<kHistogramLevelsFilterId>(dialog, message, wParam, lParam);
}

INT_PTR LevelsDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return LevelsMessage<kLevelsFilterId>(dialog, message, wParam, lParam);
}

void RegisterLevelsDialogs() {
    // Each filter is tested separately, so calling this again, or after another dialog was entered
    // for one of them, replaces nothing.
    if (FindFilterDialog(kHistogramLevelsFilterId) == nullptr) {
        // Must run before MakeFilterTemplate is given the items, because it supplies the texts
        // that are still null in the table.
        TakeBoundLabels(kHistogramLevelsFilterId, kHistogramLevelsItems,
                        static_cast<int32_t>(std::size(kHistogramLevelsItems)));
        RegisterDialog(
            kHistogramLevelsFilterId, kHistogramLevelsTemplate, HistogramLevelsDialog,
            MakeFilterTemplate(kHistogramLevelsTemplate, "Histogram levels", kHistogramLevelsItems,
                               static_cast<int32_t>(std::size(kHistogramLevelsItems)), 176, 164));
    }
    if (FindFilterDialog(kLevelsFilterId) == nullptr) {
        TakeBoundLabels(kLevelsFilterId, kLevelsItems,
                        static_cast<int32_t>(std::size(kLevelsItems)));
        RegisterDialog(kLevelsFilterId, kLevelsTemplate, LevelsDialog,
                       MakeFilterTemplate(kLevelsTemplate, "Levels", kLevelsItems,
                                          static_cast<int32_t>(std::size(kLevelsItems)), 176, 142));
    }
}

}  // namespace tessera
