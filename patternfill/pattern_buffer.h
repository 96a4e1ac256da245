// The pattern fill's pixel buffers (tile, stage, input area) and their memory. Sizes are
// computed in 64 bits; a buffer above kMaxPatternBufferBytes is refused as out of memory.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessera {

// Allocator kinds: nothing allocated, or a block from the handle memory.
enum : int32_t { kBufferNone = 5, kBufferHandle = 2 };

// The largest single buffer the engine makes (a 4-byte tile of 16384 x 16384 pixels).
constexpr int64_t kMaxPatternBufferBytes = int64_t{1} << 30;

struct PatternBuffer {
    int32_t allocator = kBufferNone;
    int32_t locked = 0;
    uint8_t* block = nullptr;
    uint8_t* data = nullptr;  // valid while locked
    int16_t pixelMode = 0;
    ptrdiff_t rowBytes = 0;
    int64_t size = 0;  // pixels
    int32_t rows = 0;
    int32_t width = 0;
    int16_t bytesPerPixel = 0;
    int64_t allocatedBytes = 0;
};

void InitPatternBuffer(PatternBuffer* buffer);
// bytes per pixel x size bytes; 0 on success, -108 on failure.
int16_t AllocStageBuffer(PatternBuffer* buffer);
// row bytes x rows bytes; 0 on success, -108 on failure.
int16_t AllocTileBuffer(PatternBuffer* buffer);
// n cleared bytes into the descriptor; 0 with the allocator kind set, else -108 and the
// descriptor unchanged.
int16_t AllocPatternMemory(int64_t bytes, PatternBuffer* buffer);
void FreePatternBuffer(PatternBuffer* buffer);
uint8_t* LockPatternBuffer(PatternBuffer* buffer);
void UnlockPatternBuffer(PatternBuffer* buffer);

// Row bytes of a tile row: rows padded to four bytes.
int64_t PaddedRowBytes(int64_t width, int32_t bytesPerPixel);

}  // namespace tessera
