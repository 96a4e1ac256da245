/*
 * Timers run here against a simulated clock. A window procedure logs the tick count of each
 * WM_TIMER it receives, the tests move time on with AdvanceClock, and the log is then compared
 * with the expected times. The log is one static vector shared by the tests, so the fixture
 * empties it before a test body starts. Timers without a window report to a counting callback
 * instead.
 */
#include <gtest/gtest.h>

#include "platform/ui/window.h"
#include "ui_fixture.h"

namespace tessera::plat {
namespace {

using testing::UiTest;

std::vector<DWORD>& Fired() {
    static std::vector<DWORD> fired;
    return fired;
}

LRESULT TimerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER) {
        Fired().push_back(GetTickCount());
        return 0;
    }
    if (message == WM_USER) {  // a change: restart the one-second timer
        // The running countdown is dropped and a full 1000 ms begins again, so a burst of changes
        // ends in one firing, timed from the last change.
        KillTimer(window, 2900);
        SetTimer(window, 2900, 1000, nullptr);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

HWND TimerWindow() {
    WNDCLASS wc;
    wc.lpfnWndProc = TimerProc;
    wc.lpszClassName = "TimerWindow";
    RegisterClass(&wc);
    return CreateWindowEx(0, "TimerWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                          nullptr);
}

class UiTimers : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        Fired().clear();
    }
};

TEST_F(UiTimers, FireOnlyWhenTheClockAdvances) {
    HWND w = TimerWindow();
    EXPECT_EQ(SetTimer(w, 5, 1000, nullptr), 5u);
    PumpMessages();
    EXPECT_TRUE(Fired().empty());
    AdvanceClock(999);
    EXPECT_TRUE(Fired().empty());
    AdvanceClock(1);
    EXPECT_EQ(Fired(), (std::vector<DWORD>{1000}));
    // The clock moves from 1000 to 3500 in one call and passes two due times, 2000 and 3000. The
    // procedure must read those times from GetTickCount, not the final 3500.
    AdvanceClock(2500);
    EXPECT_EQ(Fired(), (std::vector<DWORD>{1000, 2000, 3000}))
        << "each firing runs at its own time";
    EXPECT_EQ(GetTickCount(), 3500u);
    EXPECT_TRUE(KillTimer(w, 5));
    EXPECT_FALSE(KillTimer(w, 5));
    AdvanceClock(5000);
    EXPECT_EQ(Fired().size(), 3u);
}

TEST_F(UiTimers, ThreeChangesHalfASecondApartFireOnceASecondAfterTheLast) {
    HWND w = TimerWindow();
    // The changes land at 0, 500 and 1000, and the loop leaves the clock at 1500. The last restart
    // is due at 2000: 499 more reaches 1999, and 1 more fires it.
    for (int i = 0; i < 3; ++i) {
        PostMessage(w, WM_USER, 0, 0);
        PumpMessages();
        AdvanceClock(500);
    }
    EXPECT_TRUE(Fired().empty());
    AdvanceClock(499);
    EXPECT_TRUE(Fired().empty());
    AdvanceClock(1);
    EXPECT_EQ(Fired(), (std::vector<DWORD>{2000}));
}

TEST_F(UiTimers, KillingATimerDropsItsPendingMessageAndDestroyingTheWindowKillsIt) {
    HWND w = TimerWindow();
    SetTimer(w, 1, 10, nullptr);
    SetTimer(w, 2, 10, nullptr);
    EXPECT_EQ(ActiveTimerCount(), 2);
    // Post a timer message by hand as the clock would, then kill the timer.
    PostMessage(w, WM_TIMER, 1, 0);
    // The posted message is still queued, so the kill has to remove it. Timer 2 stays silent
    // because the clock does not move.
    KillTimer(w, 1);
    PumpMessages();
    EXPECT_TRUE(Fired().empty());
    DestroyWindow(w);
    EXPECT_EQ(ActiveTimerCount(), 0);
    EXPECT_EQ(SetTimer(reinterpret_cast<HWND>(uintptr_t{0x77}), 1, 10, nullptr), 0u);
}

int g_procCalls = 0;
void CountingTimer(HWND, UINT, UINT_PTR, DWORD) {
    ++g_procCalls;
}

TEST_F(UiTimers, TimerProceduresWithoutAWindowGetTheirOwnIds) {
    g_procCalls = 0;
    // Without a window the id argument is ignored; the returned id is the one KillTimer needs.
    const UINT_PTR a = SetTimer(nullptr, 0, 100, CountingTimer);
    const UINT_PTR b = SetTimer(nullptr, 0, 100, CountingTimer);
    EXPECT_NE(a, b);
    AdvanceClock(100);
    EXPECT_EQ(g_procCalls, 2);
    KillTimer(nullptr, a);
    // Only b is left to fire, which takes the count from 2 to 3.
    AdvanceClock(100);
    EXPECT_EQ(g_procCalls, 3);
}

}  // namespace
}  // namespace tessera::plat
