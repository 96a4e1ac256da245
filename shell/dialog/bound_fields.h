// The controls of a dialog that the filter table binds to the fields of its block (sliders,
// check boxes and radio groups): set from the block, and read back into it, with the ranges
// of the table.
#pragma once

#include <cstdint>

#include "filters/filter_table.h"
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

}  // namespace tessera
