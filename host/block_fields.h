// Reading and writing one field of a parameter block as the catalogue describes it, and the
// --set assignments of the command line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tessera/host_api.h"

namespace tessera::host {

// The width code of a text field (a path): its maximum is the longest text it holds.
constexpr int32_t kTextFieldWidth = 0;
inline bool IsTextField(const TesseraFieldInfo& field) {
    return field.width == kTextFieldWidth;
}

// Bytes of the field in a block.
size_t FieldBytes(const TesseraFieldInfo& field);

// The field's value in the block as text ("12", "0.5"), or "" when the field does not fit in
// the block.
std::string FieldValueText(const TesseraFieldInfo& field, const uint8_t* block, size_t size);

// Applies "name=value": the field is looked up by name (exact, else in any letter case), the
// value must be a number of the field's kind within its range, or for a text field a text
// that fits it (an empty one clears it). False with *error otherwise;
// the block is then unchanged.
bool ApplySetting(const std::vector<TesseraFieldInfo>& fields, const std::string& setting,
                  uint8_t* block, size_t size, std::string* error);

}  // namespace tessera::host
