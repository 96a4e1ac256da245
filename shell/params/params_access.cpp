#include "shell/params/params_access.h"

#include "shell/catalogue/catalogue.h"

namespace tessera {

FilterParams* LockParams(HostFilterRecord* record) {
    if (record == nullptr || record->paramHandle == nullptr) return nullptr;
    if (record->paramHandle->tag != TESSERA_HANDLE_TAG) return nullptr;
    // A kept block too short to name its filter and kind is no block: nothing reads past it.
    if (record->paramHandle->size < sizeof(FilterParams)) return nullptr;
    return static_cast<FilterParams*>(record->paramHandle->data);
}

void UnlockParams(HostFilterRecord*) {}

uint32_t ParamsSize(const HostFilterRecord* record) {
    if (record == nullptr || record->paramHandle == nullptr ||
        record->paramHandle->data == nullptr || record->paramHandle->tag != TESSERA_HANDLE_TAG) {
        return 0;
    }
    return record->paramHandle->size;
}

bool HasUsableBlock(HostFilterRecord* record, int32_t filterId) {
    const FilterParams* block = LockParams(record);
    const uint32_t size = ParamsSize(record);
    if (block == nullptr || size < sizeof(FilterParams)) return false;
    if (block->filterId != filterId) return false;
    return IsAcceptableBlock(filterId, block->commandKind, size);
}

}  // namespace tessera
