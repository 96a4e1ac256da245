// The process-wide switch of the vector rows.
#include "imaging/fast_rows.h"

#include <atomic>

namespace tessera {
namespace {

std::atomic<bool> fastRows{true};

}  // namespace

bool FastRowsOn() {
    return fastRows.load(std::memory_order_relaxed);
}
void UseFastRows(bool on) {
    fastRows.store(on, std::memory_order_relaxed);
}

}  // namespace tessera
