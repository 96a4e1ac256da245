#include "shell/catalogue/fields.h"

namespace tessera {

std::span<const BlockField> FieldsOfFilter(int32_t) { return {}; }

}  // namespace tessera
