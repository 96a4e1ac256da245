// The controls of a dialog that the filter table binds to the fields of its block (sliders,
// check boxes and radio groups): set from the block, and read back into it, with the ranges
// of the table.
#pragma once

#include <cstdint>

#include "filters/filter_table.h"
#include "platform/ui/dialog.h"
#include "platform/ui/ui_types.h"

namespace tessera {

// Sets every bound control from its field (values outside the range shown at the nearer end).
void ShowBoundFields(plat::HWND dialog, int32_t filterId, const void* block);
// Writes every bound control's value into its field, clamped to the field's range.
void ReadBoundFields(plat::HWND dialog, int32_t filterId, void* block);
// The bound field a control belongs to (a radio group's any button), or null.
const BlockField* BoundFieldOfControl(int32_t filterId, int controlId);
// Writes one control's value into its field; false when the control is not bound.
bool ReadBoundField(plat::HWND dialog, int32_t filterId, int controlId, void* block);

// Fills the texts a dialog template leaves to the filter table (null texts): a bound check
// box or radio button takes its own label, an item before a bound slider takes the slider's
// label, and one before the first button of a radio group the group's title. The texts stay
// valid for the life of the library.
void TakeBoundLabels(int32_t filterId, plat::DialogItemTemplate* items, int32_t count);

}  // namespace tessera
