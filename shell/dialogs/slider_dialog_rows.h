// Builders for the rows of the slider dialogs, shared by the files that list them.
#pragma once

#include "shell/dialogs/slider_dialog.h"

namespace tessera::slider_rows {

struct RowOptions {
    bool readsControls = true;
    SliderParticular particular = SliderParticular::kNone;
    int32_t bitmapOffset = 0;
    bool focusMark = false;
    int32_t extraRefreshId = 0;
};

// The name, template, controls and constant mode are filled in from the filter table.
constexpr SliderDialogRow Row(int32_t filterId, NoPreviewBehaviour withoutPreview,
                              RowOptions options = {}) {
    return {filterId,
            nullptr,
            0,
            withoutPreview,
            {},
            kNoConstantMode,
            options.readsControls,
            options.particular,
            options.bitmapOffset,
            options.focusMark,
            options.extraRefreshId};
}

constexpr NoPreviewBehaviour kWarn = NoPreviewBehaviour::kWarn;
constexpr NoPreviewBehaviour kClose = NoPreviewBehaviour::kClose;
constexpr NoPreviewBehaviour kSilent = NoPreviewBehaviour::kSilent;

}  // namespace tessera::slider_rows
