// Sent and posted messages: SendMessage calls the window procedure at once; posted
// messages wait in one FIFO queue until a message loop (PumpMessages or a modal dialog's
// loop) takes them out in order.
#include <deque>

#include "platform/ui/window_internal.h"

namespace tessera::plat {
namespace {

// Delivers window messages, either by calling the window procedure directly or through one queue
// shared by all windows. Posted messages are stored with their time and pointer position, picked
// out by PeekMessage and handed by DispatchMessage to a timer callback or to SendMessage.
// PumpMessages repeats this and paints whenever the queue runs dry. The send depth counts nested
// calls across all windows.
struct Queue {
    std::deque<MSG> messages;
    int sendDepth = 0;
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

constexpr int kMaxSendDepth = 2000;
// Bounds one PumpMessages call, so handlers that keep posting new messages cannot hold it forever.
constexpr int kMaxPumpedMessages = 1000000;

// A window filter also accepts messages for its children. The message range includes both ends,
// and 0 with 0 accepts every message.
bool Matches(const MSG& m, HWND window, UINT first, UINT last) {
    if (window != nullptr && m.hwnd != window && !IsChild(window, m.hwnd)) return false;
    if (first == 0 && last == 0) return true;
    return m.message >= first && m.message <= last;
}

}  // namespace

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = LookupWindow(window);
    if (w == nullptr || w->procedure == nullptr) return 0;
    Queue& q = TheQueue();
    // A procedure that keeps sending to itself would exhaust the stack; stop it.
    if (q.sendDepth >= kMaxSendDepth) return 0;
    ++q.sendDepth;
    // The window record is not used after this call, because the procedure may destroy its own
    // window.
    const LRESULT result = w->procedure(window, message, wParam, lParam);
    --q.sendDepth;
    return result;
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A null window is accepted; DispatchMessage later drops such a message unless it is a timer
    // message with a callback.
    if (window != nullptr && LookupWindow(window) == nullptr) return FALSE;
    MSG m;
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = GetTickCount();
    GetCursorPos(&m.pt);
    TheQueue().messages.push_back(m);
    return TRUE;
}

BOOL PeekMessage(MSG* out, HWND window, UINT first, UINT last, UINT remove) {
    auto& messages = TheQueue().messages;
    for (auto it = messages.begin(); it != messages.end(); ++it) {
        if (!Matches(*it, window, first, last)) continue;
        if (out != nullptr) *out = *it;
        // Without PM_REMOVE the message stays queued and the next matching call finds it again.
        // Erasing invalidates the iterator, so the loop must return straight after.
        if ((remove & PM_REMOVE) != 0) messages.erase(it);
        return TRUE;
    }
    return FALSE;
}

LRESULT DispatchMessage(const MSG* message) {
    if (message == nullptr) return 0;
    // A timer message with a callback in lParam goes straight to it, bypassing the window
    // procedure. This comes before the null-window test because such a timer may have no window.
    if (message->message == WM_TIMER && message->lParam != 0) {
        auto procedure = reinterpret_cast<TIMERPROC>(message->lParam);
        procedure(message->hwnd, WM_TIMER, message->wParam, message->time);
        return 0;
    }
    if (message->hwnd == nullptr) return 0;
    return SendMessage(message->hwnd, message->message, message->wParam, message->lParam);
}

BOOL TranslateMessage(const MSG*) {
    return FALSE;
}

int PumpMessages() {
    int count = 0;
    MSG m;
    while (count < kMaxPumpedMessages) {
        while (count < kMaxPumpedMessages && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessage(&m);
            ++count;
        }
        // Painting waits until the queue is empty, and its handlers may post more, so the outer
        // loop goes round again until nothing is left. Painting does not add to the count
        // returned.
        PaintInvalidWindows(nullptr);
        if (PostedMessageCount() == 0) break;
    }
    return count;
}

int PostedMessageCount() {
    return static_cast<int>(TheQueue().messages.size());
}

// Matches this exact window only; messages for its children stay queued, unlike with the
// PeekMessage filter.
void DropPostedMessagesFor(HWND window) {
    auto& messages = TheQueue().messages;
    std::erase_if(messages, [window](const MSG& m) { return m.hwnd == window; });
}

// Removes ticks that are already queued, which would otherwise still be dispatched.
void DropPendingTimerMessages(HWND window, UINT_PTR id) {
    auto& messages = TheQueue().messages;
    std::erase_if(messages, [window, id](const MSG& m) {
        return m.message == WM_TIMER && m.hwnd == window && m.wParam == id;
    });
}

bool HasPendingTimerMessage(HWND window, UINT_PTR id) {
    for (const MSG& m : TheQueue().messages) {
        if (m.message == WM_TIMER && m.hwnd == window && m.wParam == id) return true;
    }
    return false;
}

void NotifyParent(HWND control, int code) {
    Window* w = LookupWindow(control);
    if (w == nullptr || w->parent == nullptr) return;
    // The id goes in the low word and the code in the high word: id 5 with code 1 gives
    // 0x00010005. The parent has handled it by the time this returns.
    SendMessage(w->parent, WM_COMMAND, MAKEWPARAM(w->id, code), reinterpret_cast<LPARAM>(control));
}

}  // namespace tessera::plat
