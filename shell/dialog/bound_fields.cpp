#include "shell/dialog/bound_fields.h"

#include <algorithm>

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "ui/dialog_services.h"

namespace tessera {
namespace {

void ShowField(plat::HWND dialog, const BlockField& field, const void* block) {
    const int32_t value = std::clamp(FieldValue(block, field), field.minimum, field.maximum);
    switch (field.control) {
        case FieldControl::kSlider:
            SetSliderControl(dialog, field.controlId, field.minimum, field.maximum, 1, value);
            break;
        case FieldControl::kCheckBox:
            plat::CheckDlgButton(dialog, field.controlId,
                                 value != 0 ? plat::BST_CHECKED : plat::BST_UNCHECKED);
            break;
        case FieldControl::kRadioGroup:
            plat::CheckRadioButton(dialog, field.controlId, field.lastControlId,
                                   field.controlId + value - field.minimum);
            break;
        default:
            break;
    }
}

void ReadField(plat::HWND dialog, const BlockField& field, void* block) {
    switch (field.control) {
        case FieldControl::kSlider:
            PutFieldValue(block, field, GetSliderValue(dialog, field.controlId));
            break;
        case FieldControl::kCheckBox:
            PutFieldValue(
                block, field,
                plat::IsDlgButtonChecked(dialog, field.controlId) == plat::BST_CHECKED ? 1 : 0);
            break;
        case FieldControl::kRadioGroup:
            for (int id = field.controlId; id <= field.lastControlId; ++id) {
                if (plat::IsDlgButtonChecked(dialog, id) == plat::BST_CHECKED) {
                    PutFieldValue(block, field, field.minimum + (id - field.controlId));
                }
            }
            break;
        default:
            break;
    }
}

}  // namespace

void ShowBoundFields(plat::HWND dialog, int32_t filterId, const void* block) {
    if (block == nullptr) return;
    for (const BlockField& field : DialogFieldsOf(filterId)) ShowField(dialog, field, block);
}

void ReadBoundFields(plat::HWND dialog, int32_t filterId, void* block) {
    if (block == nullptr) return;
    for (const BlockField& field : DialogFieldsOf(filterId)) ReadField(dialog, field, block);
}

const BlockField* BoundFieldOfControl(int32_t filterId, int controlId) {
    for (const BlockField& field : DialogFieldsOf(filterId)) {
        if (field.control != FieldControl::kNone && controlId >= field.controlId &&
            controlId <= field.lastControlId) {
            return &field;
        }
    }
    return nullptr;
}

bool ReadBoundField(plat::HWND dialog, int32_t filterId, int controlId, void* block) {
    const BlockField* field = BoundFieldOfControl(filterId, controlId);
    if (field == nullptr || block == nullptr) return false;
    ReadField(dialog, *field, block);
    return true;
}

}  // namespace tessera
