// Builders for the rows of the slider dialogs, shared by the files that list them.
#pragma once

#include "shell/dialogs/slider_dialog.h"

namespace tessera::slider_rows {

using Field = int32_t SliderParams::*;

constexpr SliderDialogControl Slider(int32_t id, int32_t minimum, int32_t maximum, Field field,
                                     const char* label) {
    return {SliderControlKind::kSlider, id, id, minimum, maximum, field, label};
}
constexpr SliderDialogControl Check(int32_t id, Field field, const char* label) {
    return {SliderControlKind::kCheckBox, id, id, 0, 1, field, label};
}
// The label lists the buttons' texts separated by '|', the group's title first.
constexpr SliderDialogControl Radios(int32_t firstId, int32_t lastId, Field field,
                                     const char* labels) {
    return {SliderControlKind::kRadioGroup, firstId, lastId, 0, lastId - firstId, field, labels};
}
constexpr SliderDialogControl Directions(int32_t firstId, int32_t lastId, const char* label) {
    return {SliderControlKind::kDirectionButtons,
            firstId,
            lastId,
            0,
            lastId - firstId,
            &SliderParams::direction,
            label};
}

struct RowOptions {
    int32_t constantMode = kNoConstantMode;
    bool readsControls = true;
    SliderParticular particular = SliderParticular::kNone;
    int32_t bitmapOffset = 0;
    bool focusMark = false;
    int32_t extraRefreshId = 0;
};

constexpr SliderDialogSpec Row(int32_t filterId, const char* name, int32_t templateId,
                               NoPreviewBehaviour withoutPreview,
                               std::span<const SliderDialogControl> controls,
                               RowOptions options = {}) {
    return {filterId,
            name,
            templateId,
            withoutPreview,
            controls,
            options.constantMode,
            options.readsControls,
            options.particular,
            options.bitmapOffset,
            options.focusMark,
            options.extraRefreshId};
}

constexpr NoPreviewBehaviour kWarn = NoPreviewBehaviour::kWarn;
constexpr NoPreviewBehaviour kClose = NoPreviewBehaviour::kClose;
constexpr NoPreviewBehaviour kSilent = NoPreviewBehaviour::kSilent;

constexpr Field kMode = &SliderParams::mode;
constexpr Field kRadius = &SliderParams::radius;
constexpr Field kA = &SliderParams::amountA;
constexpr Field kB = &SliderParams::amountB;
constexpr Field kC = &SliderParams::amountC;
constexpr Field kD = &SliderParams::amountD;
constexpr Field kOption = &SliderParams::option;
constexpr Field kFlagA = &SliderParams::flagA;
constexpr Field kFlagB = &SliderParams::flagB;
constexpr Field kFlagC = &SliderParams::flagC;

}  // namespace tessera::slider_rows
