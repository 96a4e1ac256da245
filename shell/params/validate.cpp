#include "shell/params/validate.h"

#include <cstring>

#include "filters/filter_table.h"
#include "shell/params/params_access.h"

namespace tessera {

void ClampBlockValues(HostFilterRecord* record) {
    FilterParams* head = LockParams(record);
    if (head == nullptr) return;
    const uint32_t size = ParamsSize(record);
    auto* block = reinterpret_cast<uint8_t*>(head);
    // Legacy blocks keep their values in another layout; their run routines bound them.
    if (head->commandKind == kKindLegacy) return;
    for (const BlockField& f : FieldsOfFilter(head->filterId)) {
        if (f.offset < 8 || static_cast<uint32_t>(f.offset) + FieldBytes(f.width) > size) continue;
        ClampField(block, f);
    }
    for (const TextField& t : TextFieldsOfFilter(head->filterId)) {
        if (t.offset < 8 ||
            static_cast<uint32_t>(t.offset) + static_cast<uint32_t>(t.capacity) > size) {
            continue;
        }
        // A text that does not end within its field is ended at its last byte.
        if (std::memchr(block + t.offset, 0, static_cast<size_t>(t.capacity)) == nullptr) {
            block[t.offset + t.capacity - 1] = 0;
        }
    }
    UnlockParams(record);
}

}  // namespace tessera
