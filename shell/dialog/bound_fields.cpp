/*
 * Moves values between a dialog's controls and the fields of a parameter block, led by the field
 * descriptions of the filter table. Showing clamps each field and sets its control by kind;
 * reading goes the other way, for all fields or for the one a control id belongs to. The same
 * descriptions supply the texts a dialog template leaves null, which must be filled in before the
 * dialog is created from it.
 */
#include "shell/dialog/bound_fields.h"

#include <algorithm>
#include <deque>
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "ui/dialog_services.h"

namespace tessera {
namespace {

void ShowField(plat::HWND dialog, const BlockField& field, const void* block) {
    // The clamp affects only what is shown; the block keeps its own value until the control is
    // read back.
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
            // Buttons stand for consecutive values: with a first id of 110 and a minimum of 0,
            // value 2 checks button 112.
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
            // The inverse of the mapping in ShowField. If no button is checked, the field keeps
            // its value.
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

// Part k of a label whose parts are separated by '|' (the whole label for a single part).
const char* LabelPart(const char* label, int32_t k) {
    // Templates hold bare pointers into these strings. A deque does not move its elements on
    // push_back, whereas a growing vector would and could leave earlier pointers dangling.
    static std::deque<std::string> kept;
    if (label == nullptr) return "";
    std::string text = label;
    for (int32_t i = 0; i < k; ++i) {
        const size_t bar = text.find('|');
        if (bar == std::string::npos) return "";
        text.erase(0, bar + 1);
    }
    const size_t bar = text.find('|');
    if (bar != std::string::npos) text.resize(bar);
    kept.push_back(text);
    return kept.back().c_str();
}

}  // namespace

void TakeBoundLabels(int32_t filterId, plat::DialogItemTemplate* items, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        if (items[i].text != nullptr) continue;
        // An item that finds no label keeps this empty text, so no text stays null.
        items[i].text = "";
        const BlockField* own = BoundFieldOfControl(filterId, items[i].id);
        if (own != nullptr && own->control == FieldControl::kCheckBox) {
            items[i].text = LabelPart(own->label, 0);
        } else if (own != nullptr && own->control == FieldControl::kRadioGroup) {
            // Part 0 is the group's title, so the buttons start at part 1: in "Fill|White|Black"
            // the second button takes part 2, "Black".
            items[i].text = LabelPart(own->label, 1 + items[i].id - own->controlId);
        } else if (i + 1 < count) {
            const BlockField* next = BoundFieldOfControl(filterId, items[i + 1].id);
            if (next != nullptr) items[i].text = LabelPart(next->label, 0);
        }
    }
}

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
        // A single control matches only if its lastControlId equals its controlId.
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
