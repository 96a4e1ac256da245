// The step-sequence dialogs (216 noise steps, 217 sharpen steps, 218 blur steps): a row of
// step buttons, each appending its step with the current amounts to the filter's list and
// applying it at once to a copy of the visible preview, which the result preview shows;
// undo removes the last step. The dialog starts with an empty list.
#pragma once

#include <cstdint>

#include "platform/ui/ui_types.h"

namespace tessera {

inline constexpr int kIdFirstStepButton = 126;
inline constexpr int kIdUndoStep = 198;
inline constexpr int kIdFirstDirection = 140;  // filter 218: directions 0..7 at 140..147

// The step a button of the filter's dialog appends: its filter id and (216) variant; false
// for a control that is no step button of the filter.
bool StepOfButton(int32_t filterId, int buttonId, int32_t* stepFilterId, int32_t* variant);

plat::INT_PTR StepSequenceDialogA(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                  plat::LPARAM lParam);
plat::INT_PTR StepSequenceDialogB(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                  plat::LPARAM lParam);
plat::INT_PTR StepSequenceDialogC(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                  plat::LPARAM lParam);
void RegisterStepDialogs();

}  // namespace tessera
