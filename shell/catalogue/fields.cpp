#include "shell/catalogue/fields.h"

#include "shell/catalogue/fields_tables.h"

namespace tessera {
namespace {

const FilterFieldTable* FindTable(std::span<const FilterFieldTable> tables, int32_t filterId) {
    for (const FilterFieldTable& t : tables) {
        if (t.filterId == filterId) return &t;
    }
    return nullptr;
}

}  // namespace

// The step-list filters (216 to 218) keep lists, not fields; 233 and 236 have no parameters;
// 268 has no block of its own. They have no entries and get an empty list.
std::span<const BlockField> FieldsOfFilter(int32_t filterId) {
    if (const FilterFieldTable* t = FindTable(SliderFieldTables(), filterId)) return t->fields;
    if (const FilterFieldTable* t = FindTable(OtherKindFieldTables(), filterId)) return t->fields;
    return {};
}

}  // namespace tessera
