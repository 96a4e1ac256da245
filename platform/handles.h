// Handle blocks for the parameter blocks that hosts keep: the data block (cleared), the
// library's fixed value and the data size. One library-wide last memory error.
#pragma once

#include <cstdint>

#include "tessera/host_api.h"

namespace tessera {

constexpr int16_t kMemoryFull = -108;
constexpr int16_t kNullHandle = -109;

using Handle = TesseraHandleBlock*;

Handle NewHandle(int32_t size);
void DisposeHandle(Handle handle);
inline void LockHandle(Handle) {}
inline void UnlockHandle(Handle) {}
int16_t LastMemoryError();

}  // namespace tessera
