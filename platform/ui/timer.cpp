// Timers on the virtual clock. Time moves only in AdvanceClock; each due timer posts its
// WM_TIMER at its due time and the queue is run then, so handlers observe that time.
#include <algorithm>
#include <vector>

#include "platform/ui/driver.h"
#include "platform/ui/window_internal.h"

namespace tessera::plat {
namespace {

// Keeps the timers and a 64-bit millisecond count in one static Clock shared by the functions
// below. SetTimer adds or replaces an entry, AdvanceClock takes due entries in time order and
// hands them to the message queue, and KillTimer and KillTimersOf remove them. Handlers run inside
// AdvanceClock and may set or kill timers there, so no iterator into the list may be kept across a
// pump.
struct Timer {
    HWND window = nullptr;
    UINT_PTR id = 0;
    uint32_t period = 0;
    TIMERPROC procedure = nullptr;
    uint64_t due = 0;
    uint64_t order = 0;
};

struct Clock {
    uint64_t now = 0;
    uint64_t order = 0;
    UINT_PTR nextId = 0x7000;
    std::vector<Timer> timers;
};

Clock& TheClock() {
    static Clock clock;
    return clock;
}

}  // namespace

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC procedure) {
    Clock& c = TheClock();
    if (window != nullptr && LookupWindow(window) == nullptr) return 0;
    if (window == nullptr) {
        const bool known = std::any_of(c.timers.begin(), c.timers.end(), [id](const Timer& t) {
            return t.window == nullptr && t.id == id;
        });
        // An id not yet in use among windowless timers is replaced by a fresh one, so the caller
        // must keep the returned id.
        if (!known) id = c.nextId++;
    }
    Timer t;
    t.window = window;
    t.id = id;
    // The floor of 10 keeps the period above zero; with 0 the due time would never pass the target
    // and AdvanceClock would loop forever.
    t.period = std::max<uint32_t>(milliseconds, 10);
    t.procedure = procedure;
    t.due = c.now + t.period;
    // A replaced timer gets a new order too, so it moves behind others due at the same time.
    t.order = c.order++;
    auto it = std::find_if(c.timers.begin(), c.timers.end(),
                           [&](const Timer& x) { return x.window == window && x.id == id; });
    if (it != c.timers.end()) {
        *it = t;
    } else {
        c.timers.push_back(t);
    }
    return window == nullptr ? id : (id == 0 ? 1 : id);
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    Clock& c = TheClock();
    const auto before = c.timers.size();
    std::erase_if(c.timers, [&](const Timer& t) { return t.window == window && t.id == id; });
    // A WM_TIMER already in the queue must not arrive after the kill.
    DropPendingTimerMessages(window, id);
    return c.timers.size() != before ? TRUE : FALSE;
}

void KillTimersOf(HWND window) {
    std::erase_if(TheClock().timers, [window](const Timer& t) { return t.window == window; });
}

DWORD GetTickCount() {
    return static_cast<DWORD>(TheClock().now & 0xFFFFFFFFu);
}
uint64_t VirtualTime() {
    return TheClock().now;
}

void AdvanceClock(uint32_t milliseconds) {
    Clock& c = TheClock();
    const uint64_t target = c.now + milliseconds;
    for (;;) {
        auto next = c.timers.end();
        for (auto it = c.timers.begin(); it != c.timers.end(); ++it) {
            if (it->due > target) continue;
            if (next == c.timers.end() || it->due < next->due ||
                (it->due == next->due && it->order < next->order)) {
                next = it;
            }
        }
        if (next == c.timers.end()) break;
        c.now = next->due;
        // Rescheduling and copying come before the pump, because a handler may change the list and
        // leave next dangling. A timer of period 10 set at 0 and advanced by 25 fires at 10 and
        // 20, and is then due at 30.
        next->due += next->period;
        const Timer fired = *next;
        if (!HasPendingTimerMessage(fired.window, fired.id)) {
            PostMessage(fired.window, WM_TIMER, fired.id,
                        reinterpret_cast<LPARAM>(fired.procedure));
        }
        PumpMessages();
        // Once the running dialog has ended, its remaining time passes without firing.
        const Window* dialog = LookupWindow(DriverCurrentDialog());
        if (dialog != nullptr && dialog->dialogEnded) break;
    }
    c.now = target;
    PumpMessages();
}

int ActiveTimerCount() {
    return static_cast<int>(TheClock().timers.size());
}

void ResetTimers() {
    Clock& c = TheClock();
    c.timers.clear();
    c.now = 0;
}

}  // namespace tessera::plat
