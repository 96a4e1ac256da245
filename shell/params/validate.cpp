#include "shell/params/validate.h"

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
    UnlockParams(record);
}

}  // namespace tessera
