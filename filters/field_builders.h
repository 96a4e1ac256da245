// Builders for the rows of the field tables: a field without a control, and the same field
// given the dialog control that shows it.
#pragma once

#include <cstddef>

#include "filters/filter_table.h"

namespace tessera::field_builders {

constexpr BlockField Typed(const char* name, size_t offset, FieldWidth width, const char* meaning,
                           int32_t minimum, int32_t maximum, double value) {
    return {name,    meaning, static_cast<int32_t>(offset), width, minimum,
            maximum, value,   FieldControl::kNone,          0,     0,
            nullptr};
}
constexpr BlockField Int32(const char* name, size_t offset, const char* meaning, int32_t minimum,
                           int32_t maximum, int32_t value) {
    return Typed(name, offset, FieldWidth::kInt32, meaning, minimum, maximum, value);
}

constexpr BlockField WithControl(BlockField field, FieldControl control, int32_t firstId,
                                 int32_t lastId, const char* label) {
    field.control = control;
    field.controlId = firstId;
    field.lastControlId = lastId;
    field.label = label;
    return field;
}
constexpr BlockField Slider(int32_t id, const char* label, BlockField field) {
    return WithControl(field, FieldControl::kSlider, id, id, label);
}
constexpr BlockField Check(int32_t id, const char* label, BlockField field) {
    return WithControl(field, FieldControl::kCheckBox, id, id, label);
}
// The labels list the buttons' texts separated by '|', the group's title first.
constexpr BlockField Radios(int32_t firstId, int32_t lastId, const char* labels, BlockField field) {
    return WithControl(field, FieldControl::kRadioGroup, firstId, lastId, labels);
}
constexpr BlockField Directions(int32_t firstId, int32_t lastId, const char* label,
                                BlockField field) {
    return WithControl(field, FieldControl::kDirectionButtons, firstId, lastId, label);
}

}  // namespace tessera::field_builders
