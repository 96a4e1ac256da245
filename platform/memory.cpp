/*
 * Hands out malloc or calloc blocks with a 16-byte header in front that keeps the payload size and
 * a live mark. The uncleared and the cleared family both end in AllocateBlock and ReleaseBlock,
 * which keep the counts in one shared state. That state has no lock, so calls from several threads
 * need ordering from outside.
 */
#include "platform/memory.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace tessera {
namespace {

constexpr uint32_t kLiveMark = 0x4D454D42;  // "MEMB"
constexpr uint32_t kFreedMark = 0x46524545;

// Placed in front of every block; 16 bytes keeps the payload aligned for any scalar.
struct alignas(16) BlockHeader {
    uint64_t size;
    uint32_t mark;
    uint32_t reserved;
};
static_assert(sizeof(BlockHeader) == 16);

struct MemoryState {
    int64_t failCountdown = 0;
    bool poison = false;
    int64_t liveBlocks = 0;
    int64_t liveBytes = 0;
    int64_t peakBytes = 0;
    int64_t attempts = 0;
};

MemoryState& State() {
    static MemoryState state;
    return state;
}

// A negative size returns before this is reached, so it neither counts as an attempt nor uses up
// the countdown.
bool ShouldFail() {
    MemoryState& s = State();
    ++s.attempts;
    // One failure is given, then the countdown rests at 0: set to 2, the first call lowers it to 1
    // and succeeds, the second reaches 0 and fails, later ones succeed.
    if (s.failCountdown > 0 && --s.failCountdown == 0) return true;
    return false;
}

void Account(int64_t bytes, int64_t blocks) {
    MemoryState& s = State();
    s.liveBytes += bytes;
    s.liveBlocks += blocks;
    if (s.liveBytes > s.peakBytes) s.peakBytes = s.liveBytes;
}

BlockHeader* HeaderOf(void* block) {
    auto* header = static_cast<BlockHeader*>(block) - 1;
    if (header->mark != kLiveMark) {
        // Freeing something that is not a live block of ours: stop before memory is corrupted.
        std::abort();
    }
    return header;
}

void* AllocateBlock(int64_t size, bool clear) {
    if (size < 0) return nullptr;
    if (ShouldFail()) return nullptr;
    // Stopping at half the signed range leaves room to add the header size below without wrapping
    // a 64-bit total.
    const auto limit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) / 2;
    if (static_cast<uint64_t>(size) > limit) return nullptr;
    const size_t total = sizeof(BlockHeader) + static_cast<size_t>(size);
    void* raw = clear ? std::calloc(1, total) : std::malloc(total);
    if (raw == nullptr) return nullptr;
    auto* header = static_cast<BlockHeader*>(raw);
    header->size = static_cast<uint64_t>(size);
    header->mark = kLiveMark;
    header->reserved = 0;
    void* payload = header + 1;
    if (!clear && State().poison) std::memset(payload, 0xCD, static_cast<size_t>(size));
    Account(size, 1);
    return payload;
}

void ReleaseBlock(void* block) {
    if (block == nullptr) return;
    BlockHeader* header = HeaderOf(block);
    Account(-static_cast<int64_t>(header->size), -1);
    header->mark = kFreedMark;
    std::free(header);
}

}  // namespace

void* MemAlloc(int64_t size) {
    return AllocateBlock(size, false);
}

void* MemRealloc(void* block, int64_t size) {
    if (block == nullptr) return MemAlloc(size);
    if (size < 0) return nullptr;
    BlockHeader* old = HeaderOf(block);
    // A resize makes a new block even when shrinking, so old pointers become invalid on success.
    // Both blocks are live during the copy: growing 100 bytes to 150 raises the live total to at
    // least 250, which the peak records.
    void* fresh = AllocateBlock(size, false);
    if (fresh == nullptr) return nullptr;  // the old block stays valid, as with realloc
    const uint64_t keep =
        old->size < static_cast<uint64_t>(size) ? old->size : static_cast<uint64_t>(size);
    std::memcpy(fresh, block, static_cast<size_t>(keep));
    ReleaseBlock(block);
    return fresh;
}

void MemFree(void* block) {
    ReleaseBlock(block);
}

void* AllocMemoryBlock(int32_t size) {
    return AllocateBlock(size, true);
}

void FreeMemoryBlock(void* block) {
    ReleaseBlock(block);
}

void* AllocMemoryLarge(int64_t size) {
    return AllocateBlock(size, true);
}

void* CopyMemoryBlock(void* destination, const void* source, int32_t count) {
    if (count > 0) std::memcpy(destination, source, static_cast<size_t>(count));
    return destination;
}

}  // namespace tessera

namespace tessera::memtest {

void FailAllocationAfter(int64_t n) {
    State().failCountdown = n > 0 ? n : 0;
}
void SetPoison(bool on) {
    State().poison = on;
}
int64_t LiveBlocks() {
    return State().liveBlocks;
}
int64_t LiveBytes() {
    return State().liveBytes;
}
int64_t PeakBytes() {
    return State().peakBytes;
}
void ResetPeak() {
    // Starts again from the bytes still live rather than 0, since the peak must not be below the
    // live total.
    State().peakBytes = State().liveBytes;
}
int64_t AllocationCount() {
    return State().attempts;
}

}  // namespace tessera::memtest
