// The parameter block behind a host record, seen as an editor filter's layout: null when the
// record has no block, or the block is too small or of another command kind.
#pragma once

#include <cstdint>

#include "tessera/host_api.h"

namespace tessera {

template <typename T>
T* EditorBlockOf(const HostFilterRecord* record, int32_t commandKind) {
    if (record == nullptr || record->paramHandle == nullptr) return nullptr;
    const TesseraHandleBlock* h = record->paramHandle;
    if (h->data == nullptr || h->size < sizeof(T)) return nullptr;
    auto* block = static_cast<T*>(h->data);
    if (block->commandKind != commandKind) return nullptr;
    return block;
}

// Channels per pixel of the host's areas: 4 in four-channel mode, else the record's count.
inline int32_t HostPixelBytes(const HostFilterRecord* record) {
    return record->hostImageMode == kHostModeFourChannel ? 4 : record->channelCount;
}

}  // namespace tessera
