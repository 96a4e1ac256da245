// Memory of the library: the movable global memory stand-in, the imaging layer's uncleared
// blocks (MemAlloc family) and the filters' cleared blocks (AllocMemory family).
//
// Every block carries a small header so that its size is known, live blocks can be counted
// and freeing can check that the address is one of ours. Tests use the hooks below to make
// the Nth allocation fail, to poison fresh uncleared blocks and to find leaks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessera {

// The imaging layer's memory: locked at once, not cleared. Freeing null succeeds.
void* MemAlloc(int64_t size);
void* MemRealloc(void* block, int64_t size);
void MemFree(void* block);

// The filters' memory: cleared. Null for a negative size; a size of 0 gives a valid block.
void* AllocMemoryBlock(int32_t size);
void FreeMemoryBlock(void* block);
inline void* AllocMemory(int32_t size) {
    return AllocMemoryBlock(size);
}
inline void FreeMemory(void* block) {
    FreeMemoryBlock(block);
}

// Cleared memory for sizes that need 64 bits (large images, tables of many rows).
void* AllocMemoryLarge(int64_t size);

void* CopyMemoryBlock(void* destination, const void* source, int32_t count);

// Typed helpers over the cleared family, for the library's own records.
template <typename T>
T* AllocRecord() {
    return static_cast<T*>(AllocMemoryLarge(static_cast<int64_t>(sizeof(T))));
}

}  // namespace tessera

namespace tessera::memtest {

// Makes the Nth allocation from now fail (1 = the next one); 0 turns failure off.
void FailAllocationAfter(int64_t n);
// Fills new uncleared blocks with 0xCD so that code relying on cleared memory shows up.
void SetPoison(bool on);
int64_t LiveBlocks();
int64_t LiveBytes();
int64_t PeakBytes();
void ResetPeak();
// Allocations attempted since start (failed ones included).
int64_t AllocationCount();

}  // namespace tessera::memtest
