// Row countdown of the transfer loops: every row is counted, and the paint state's progress
// procedure hears of each one when the state switches progress on.
#include "transfer/support.h"

namespace tessera {

void ProgressBegin(ProgressCounter* counter, const PaintState* state, int32_t rows) {
    counter->countdown = 1;
    counter->step = 1;
    counter->done = 0;
    counter->interval = 1;
    counter->total = rows;
    const bool on =
        state != nullptr && state->progressEnabled != 0 && state->progressCallback != nullptr;
    counter->enabled = on ? 1 : 0;
    counter->callback = on ? state->progressCallback : nullptr;
    counter->userData = on ? state->progressUserData : nullptr;
}

int32_t ProgressCount(ProgressCounter* counter) {
    if (counter->enabled == 0 || --counter->countdown > 0) {
        return 1;
    }
    counter->done += counter->step;
    counter->step = counter->interval;
    counter->countdown = counter->interval;
    return counter->callback(counter->done, counter->total, counter->userData) != 0 ? 1 : 0;
}

}  // namespace tessera
