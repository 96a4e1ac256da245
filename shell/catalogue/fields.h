// The fields of every filter's parameter block as that filter uses them: name, meaning,
// place, width and range. Declared once here; `tessera show`, `--set` and the validation of
// kept blocks read them.
#pragma once

#include <cstdint>
#include <span>

namespace tessera {

enum class FieldWidth : int8_t {
    kInt8 = 1,    // unsigned byte
    kInt16 = 2,   // signed 16 bits
    kUInt16 = 3,  // unsigned 16 bits
    kInt32 = 4,
    kFloat = 5,
    kDouble = 6,
};

struct BlockField {
    const char* name;     // the block's field name, used by --set
    const char* meaning;  // what it means for this filter
    int32_t offset;       // bytes from the start of the block
    FieldWidth width;
    int32_t minimum;
    int32_t maximum;
};

inline uint32_t FieldBytes(FieldWidth width) {
    switch (width) {
        case FieldWidth::kInt8: return 1;
        case FieldWidth::kInt16:
        case FieldWidth::kUInt16: return 2;
        case FieldWidth::kInt32:
        case FieldWidth::kFloat: return 4;
        case FieldWidth::kDouble: return 8;
    }
    return 4;
}

// The fields of a filter's block that the filter reads, in block order; empty for an unknown
// id.
std::span<const BlockField> FieldsOfFilter(int32_t filterId);

// A text of the block (a file path) that a user may set: capacity bytes at offset, ended by
// a zero within them.
struct TextField {
    const char* name;
    const char* meaning;
    int32_t offset;
    int32_t capacity;
};

// The text fields of a filter's block; empty for most filters.
std::span<const TextField> TextFieldsOfFilter(int32_t filterId);

}  // namespace tessera
