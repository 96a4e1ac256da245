/*
 * Makes a handle out of two cleared blocks, a small record and the data it points to, and frees
 * both together. The outcome goes into one shared error value, so it has to be read before the
 * next handle call replaces it.
 */
#include "platform/handles.h"

#include "platform/memory.h"

namespace tessera {
namespace {
int16_t g_lastMemoryError = 0;
}

Handle NewHandle(int32_t size) {
    if (size < 0) return nullptr;
    g_lastMemoryError = 0;
    auto* handle = static_cast<TesseraHandleBlock*>(
        AllocMemoryBlock(static_cast<int32_t>(sizeof(TesseraHandleBlock))));
    if (handle == nullptr) {
        g_lastMemoryError = kMemoryFull;
        return nullptr;
    }
    handle->data = AllocMemoryBlock(size);
    if (handle->data == nullptr) {
        // The record already exists at this point and must be given back, or each failed data
        // allocation would leak it.
        FreeMemoryBlock(handle);
        g_lastMemoryError = kMemoryFull;
        return nullptr;
    }
    handle->tag = TESSERA_HANDLE_TAG;
    handle->size = static_cast<uint32_t>(size);
    return handle;
}

void DisposeHandle(Handle handle) {
    g_lastMemoryError = 0;
    if (handle == nullptr) {
        g_lastMemoryError = kNullHandle;
        return;
    }
    FreeMemoryBlock(handle->data);
    FreeMemoryBlock(handle);
}

int16_t LastMemoryError() {
    return g_lastMemoryError;
}

}  // namespace tessera
