// Access to the parameter block behind the host's handle.
#pragma once

#include <cstdint>

#include "shell/params/blocks.h"
#include "tessera/host_api.h"

namespace tessera {

// The block's address, or null when the record holds no handle or the handle no data.
FilterParams* LockParams(HostFilterRecord* record);
void UnlockParams(HostFilterRecord* record);
// The data size recorded in the handle, 0 without a block.
uint32_t ParamsSize(const HostFilterRecord* record);

template <typename T>
T* LockParamsAs(HostFilterRecord* record) {
    return reinterpret_cast<T*>(LockParams(record));
}

// Whether the record's block is one this filter can run and edit: its own id, a kind the
// filter accepts and the size of that kind.
bool HasUsableBlock(HostFilterRecord* record, int32_t filterId);

}  // namespace tessera
