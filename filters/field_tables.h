// The per-kind halves of the field tables behind FieldsOfFilter: the slider filters'
// `SliderParams` fields and the fields of the blocks of every other command kind.
#pragma once

#include <cstdint>
#include <span>

#include "filters/filter_table.h"

namespace tessera {

// A filter id and the fields of its block, in dialog order.
struct FilterFieldTable {
    int32_t filterId;
    std::span<const BlockField> fields;
};

// The filters whose block is a `SliderParams` (command kind 1), the step ids 263 and 264
// included.
std::span<const FilterFieldTable> SliderFieldTables();
// The filters whose block belongs to another command kind.
std::span<const FilterFieldTable> OtherKindFieldTables();

}  // namespace tessera
