/*
 * Manages the memory behind a PatternBuffer. A buffer is initialised, given its dimensions,
 * allocated, then locked to obtain a data pointer that holds until unlock or free. Failures return
 * -108 and leave the buffer unchanged.
 */
#include "patternfill/pattern_buffer.h"

#include "platform/memory.h"

namespace tessera {

void InitPatternBuffer(PatternBuffer* buffer) {
    *buffer = PatternBuffer{};
}

int16_t AllocPatternMemory(int64_t bytes, PatternBuffer* buffer) {
    if (bytes < 0 || bytes > kMaxPatternBufferBytes) return -108;
    // An empty request still takes one byte, so a null block can only mean failure; allocatedBytes
    // keeps the 0.
    auto* block = static_cast<uint8_t*>(AllocMemoryLarge(bytes == 0 ? 1 : bytes));
    if (block == nullptr) return -108;
    buffer->allocator = kBufferHandle;
    buffer->locked = 0;
    buffer->block = block;
    buffer->data = nullptr;
    buffer->allocatedBytes = bytes;
    return 0;
}

int16_t AllocStageBuffer(PatternBuffer* buffer) {
    if (buffer->size < 0 || buffer->bytesPerPixel <= 0) return -108;
    // Dividing the limit keeps the product below from overflowing before it is checked.
    if (buffer->size > kMaxPatternBufferBytes / buffer->bytesPerPixel) return -108;
    return AllocPatternMemory(buffer->size * buffer->bytesPerPixel, buffer);
}

int16_t AllocTileBuffer(PatternBuffer* buffer) {
    if (buffer->rowBytes <= 0 || buffer->rows <= 0) return -108;
    if (buffer->rows > kMaxPatternBufferBytes / buffer->rowBytes) return -108;
    return AllocPatternMemory(static_cast<int64_t>(buffer->rowBytes) * buffer->rows, buffer);
}

void FreePatternBuffer(PatternBuffer* buffer) {
    // Clearing the allocator makes a second call harmless; the dimensions survive for another
    // allocation.
    if (buffer->allocator != kBufferNone) FreeMemory(buffer->block);
    buffer->allocator = kBufferNone;
    buffer->locked = 0;
    buffer->block = nullptr;
    buffer->data = nullptr;
    buffer->allocatedBytes = 0;
}

uint8_t* LockPatternBuffer(PatternBuffer* buffer) {
    if (buffer->allocator != kBufferHandle) return nullptr;
    buffer->locked = 1;
    buffer->data = buffer->block;
    return buffer->data;
}

void UnlockPatternBuffer(PatternBuffer* buffer) {
    buffer->locked = 0;
    buffer->data = nullptr;
}

int64_t PaddedRowBytes(int64_t width, int32_t bytesPerPixel) {
    // Rounds up to whole 32-bit words: 5 pixels of 3 bytes are 120 bits, giving 16 bytes.
    return (width * bytesPerPixel * 8 + 31) / 32 * 4;
}

}  // namespace tessera
