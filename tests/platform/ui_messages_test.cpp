/*
 * Checks the window system through window procedures written for the purpose: message order,
 * destruction, subclassing, extra bytes, focus, capture, cursor clipping and extreme coordinates.
 * MakeWindow registers a class on LoggingProc, which turns chosen messages into words in the
 * shared Log(), and tests compare the joined words to pin down the order of calls. Posted messages
 * wait until a test calls PumpMessages, whereas sent ones run inside the call. The log survives
 * from test to test, so the tests that read it clear it first.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/ui/window.h"
#include "ui_fixture.h"

namespace tessera::plat {
namespace {

using testing::Joined;
using testing::Log;
using testing::UiTest;

constexpr UINT kA = WM_USER + 1, kB = WM_USER + 2, kC = WM_USER + 3, kD = WM_USER + 4;

// Appends a word for each message it knows and adds the control id where several windows may share
// the log. The window notifications still go on to DefWindowProc, while the four private messages
// return their own result.
LRESULT LoggingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCCREATE:
            Log().push_back("nccreate");
            break;
        case WM_CREATE:
            Log().push_back("create");
            break;
        case WM_DESTROY:
            Log().push_back("destroy" + std::to_string(GetDlgCtrlID(window)));
            break;
        case WM_NCDESTROY:
            Log().push_back("ncdestroy" + std::to_string(GetDlgCtrlID(window)));
            break;
        case WM_SETFOCUS:
            Log().push_back("setfocus" + std::to_string(GetDlgCtrlID(window)));
            break;
        case WM_KILLFOCUS:
            Log().push_back("killfocus" + std::to_string(GetDlgCtrlID(window)));
            break;
        case kA:
            Log().push_back("A");
            // Posted before kD is sent, yet C is logged last: the send calls this procedure again
            // at once, and the post joins the queue behind the waiting kB.
            PostMessage(window, kC, 0, 0);
            Log().push_back("D=" + std::to_string(SendMessage(window, kD, 0, 0)));
            return 0;
        case kB:
            Log().push_back("B");
            return 0;
        case kC:
            Log().push_back("C");
            return 0;
        case kD:
            Log().push_back("D");
            return 42;
        default:
            break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// Creates a visible popup with no parent and a null menu, so its control id reads 0 in the log.
// Tests that create children of class "LogWindow" call this first, because it registers the class.
HWND MakeWindow(const char* className = "LogWindow") {
    WNDCLASS wc;
    wc.lpfnWndProc = LoggingProc;
    wc.lpszClassName = className;
    // WindowDataStaysWithinTheExtraBytes relies on this size, which gives two 8-byte slots at
    // offsets 0 and 8.
    wc.cbWndExtra = 16;
    RegisterClass(&wc);
    return CreateWindowEx(0, className, "log", WS_POPUP | WS_VISIBLE, 0, 0, 50, 40, nullptr,
                          nullptr, nullptr, nullptr);
}

class UiMessages : public UiTest {};

TEST_F(UiMessages, SentMessagesRunAtOncePostedOnesInOrderAfterTheHandler) {
    Log().clear();
    HWND w = MakeWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Joined(Log()), "nccreate create");
    Log().clear();
    PostMessage(w, kA, 0, 0);
    PostMessage(w, kB, 0, 0);
    EXPECT_TRUE(Log().empty()) << "posted messages wait for the loop";
    EXPECT_EQ(PostedMessageCount(), 2);
    // Three messages run although two were queued, because kA posts kC during the pump and the
    // pump goes on to handle it.
    EXPECT_EQ(PumpMessages(), 3);
    EXPECT_EQ(Joined(Log()), "A D D=42 B C");
    EXPECT_EQ(PostedMessageCount(), 0);
}

TEST_F(UiMessages, MessagesForUnknownOrDestroyedWindowsAreRefusedOrDropped) {
    Log().clear();
    HWND w = MakeWindow();
    EXPECT_FALSE(PostMessage(reinterpret_cast<HWND>(uintptr_t{0x999}), kB, 0, 0));
    // A refused send gives 0, which can be told apart from the 42 that LoggingProc returns for kD.
    EXPECT_EQ(SendMessage(reinterpret_cast<HWND>(uintptr_t{0x999}), kD, 0, 0), 0);
    PostMessage(w, kB, 0, 0);
    DestroyWindow(w);
    // Drops the words logged by the destruction itself, so that a word found after the pump would
    // have to come from the kB queued earlier.
    Log().clear();
    PumpMessages();
    EXPECT_TRUE(Log().empty());
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(UiMessages, ChildrenAreDestroyedAfterTheirParentsDestroyMessage) {
    Log().clear();
    HWND parent = MakeWindow();
    // For a child window the menu argument carries the control id, here 7, which GetDlgItem looks
    // up below.
    HWND child = CreateWindowEx(0, "LogWindow", "", WS_CHILD | WS_VISIBLE, 1, 1, 5, 5, parent,
                                reinterpret_cast<HMENU>(uintptr_t{7}), nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(GetParent(child), parent);
    EXPECT_EQ(GetDlgItem(parent, 7), child);
    EXPECT_FALSE(UnregisterClass("logwindow", nullptr)) << "windows of the class still exist";
    Log().clear();
    DestroyWindow(parent);
    // The parent, id 0, hears WM_DESTROY first; the child then goes through both of its messages
    // before the parent gets WM_NCDESTROY.
    EXPECT_EQ(Joined(Log()), "destroy0 destroy7 ncdestroy7 ncdestroy0");
    // Succeeds now that both windows are gone, and shows that class names compare without regard
    // to case, since the class was registered as "LogWindow".
    EXPECT_TRUE(UnregisterClass("LOGWINDOW", nullptr));
}

LRESULT Interceptor(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Holds the replaced procedure so that Interceptor can forward to it; it must be set before a
// message other than kD needs forwarding.
WNDPROC g_previous = nullptr;
LRESULT Interceptor(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kD) return 7;
    return CallWindowProc(g_previous, window, message, wParam, lParam);
}

TEST_F(UiMessages, SubclassingReplacesAndForwards) {
    Log().clear();
    HWND w = MakeWindow();
    g_previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Interceptor)));
    EXPECT_EQ(g_previous, LoggingProc);
    EXPECT_EQ(SendMessage(w, kD, 0, 0), 7);
    Log().clear();
    SendMessage(w, kB, 0, 0);
    EXPECT_EQ(Joined(Log()), "B") << "other messages reach the old procedure";
    // With the old procedure back in place, kD gets 42 from LoggingProc again and not 7.
    SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_previous));
    EXPECT_EQ(SendMessage(w, kD, 0, 0), 42);
}

TEST_F(UiMessages, WindowDataStaysWithinTheExtraBytes) {
    HWND w = MakeWindow();
    int anchor = 0;
    // The pointer takes bytes 8 to 15, the last 8 of the 16 extra bytes. The call returns the
    // slot's previous value, 0 in a fresh window.
    EXPECT_EQ(SetWindowLongPtr(w, 8, reinterpret_cast<LONG_PTR>(&anchor)), 0);
    EXPECT_EQ(GetWindowLongPtr(w, 8), reinterpret_cast<LONG_PTR>(&anchor));
    // An 8-byte value at offset 9 would need bytes 9 to 16, one past the last valid byte, 15.
    EXPECT_EQ(SetWindowLongPtr(w, 9, 5), 0) << "a slot past the 16 extra bytes";
    EXPECT_EQ(GetWindowLongPtr(w, 9), 0);
    EXPECT_EQ(SetWindowLong(w, 0, 77), 0);
    EXPECT_EQ(GetWindowLong(w, 0), 77);
    // Bytes 13 to 16 cross the end again. The pointer read back next shows that neither refused
    // write changed bytes 8 to 15.
    EXPECT_EQ(SetWindowLong(w, 13, 1), 0) << "a 32-bit slot past the extra bytes";
    EXPECT_EQ(GetWindowLongPtr(w, 8), reinterpret_cast<LONG_PTR>(&anchor));
    SetWindowLongPtr(w, GWLP_USERDATA, 1234);
    EXPECT_EQ(GetWindowLongPtr(w, GWLP_USERDATA), 1234);
}

TEST_F(UiMessages, FocusMovesWithKillBeforeSetAndSkipsDisabledWindows) {
    HWND parent = MakeWindow();
    HWND a = CreateWindowEx(0, "LogWindow", "", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, parent,
                            reinterpret_cast<HMENU>(uintptr_t{1}), nullptr, nullptr);
    HWND b = CreateWindowEx(0, "LogWindow", "", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, parent,
                            reinterpret_cast<HMENU>(uintptr_t{2}), nullptr, nullptr);
    SetFocus(a);
    // Clearing after the first SetFocus leaves just the move from a to b to compare.
    Log().clear();
    SetFocus(b);
    EXPECT_EQ(Joined(Log()), "killfocus1 setfocus2");
    EXPECT_EQ(GetFocus(), b);
    EnableWindow(a, FALSE);
    EXPECT_FALSE(IsWindowEnabled(a));
    // A refused SetFocus returns null and leaves the focus on b.
    EXPECT_EQ(SetFocus(a), nullptr);
    EXPECT_EQ(GetFocus(), b);
    EnableWindow(b, FALSE);
    EXPECT_EQ(GetFocus(), nullptr) << "a disabled window loses the focus";
    ShowWindow(a, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(a));
    ShowWindow(parent, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(b)) << "a child of a hidden window is not visible";
}

TEST_F(UiMessages, CaptureAndCursorsAreTracked) {
    HWND w = MakeWindow();
    EXPECT_EQ(SetCapture(w), nullptr);
    EXPECT_EQ(GetCapture(), w);
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
    HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
    EXPECT_EQ(LoadCursor(nullptr, IDC_WAIT), wait);
    HCURSOR old = SetCursor(wait);
    EXPECT_EQ(CursorResourceId(GetCursor()), IDC_WAIT);
    SetCursor(old);
    SetScreenSize(801, 600);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 801);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
}

TEST_F(UiMessages, AClippedPointerStaysInsideItsRectangleUntilReleased) {
    const RECT box{10, 20, 30, 40};
    // Starts outside the box, so that ClipCursor itself has to move the pointer.
    ASSERT_TRUE(SetCursorPos(5, 5));
    ClipCursor(&box);
    POINT p{};
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 10) << "the pointer moves into the rectangle at once";
    EXPECT_EQ(p.y, 20);
    // The right and bottom edges are exclusive, so x is held to 10..29 and y to 20..39: (100, 100)
    // becomes (29, 39), while (-7, 39) changes in x alone and becomes (10, 39).
    const struct {
        int x, y, heldX, heldY;
    } moves[] = {{15, 25, 15, 25}, {100, 100, 29, 39}, {-7, 39, 10, 39}, {30, 40, 29, 39}};
    for (const auto& m : moves) {
        SetCursorPos(m.x, m.y);
        GetCursorPos(&p);
        EXPECT_EQ(p.x, m.heldX) << m.x;
        EXPECT_EQ(p.y, m.heldY) << m.y;
    }
    RECT held{};
    GetClipCursor(&held);
    EXPECT_EQ(held.right, 30);
    ClipCursor(nullptr);
    SetCursorPos(100, 100);
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 100);
    ClipCursor(&box);
    // Clipping is left on for the reset to clear; if it stayed, (3, 4) would be held at (10, 20).
    ResetWindowSystem();
    SetCursorPos(3, 4);
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 3) << "a reset frees the pointer";
}

}  // namespace
}  // namespace tessera::plat

namespace tessera::plat {
namespace {

// Feeds the limits of int in as places and sizes, where a plain left plus width would overflow,
// and checks for bounded results and intact windows, not for exact numbers.
TEST_F(UiMessages, ExtremePlacesAndSizesAreBounded) {
    const int lo = INT32_MIN, hi = INT32_MAX;
    HWND w = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, hi, lo, hi, hi, nullptr,
                            nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_LE(r.right - r.left, 8192);
    // The width INT32_MIN is negative; the later check that left is not beyond right requires that
    // it does not turn the rectangle inside out.
    SetWindowPos(w, nullptr, lo, hi, lo, hi, SWP_NOZORDER);
    HWND child = CreateWindowEx(0, "STATIC", "x", WS_CHILD | WS_VISIBLE, hi, hi, hi, hi, w, nullptr,
                                nullptr, nullptr);
    // The width hi - lo is 2^32 - 1, which does not fit in an int.
    RECT all{lo, lo, hi, hi};
    InvalidateRect(child, &all, TRUE);
    InvalidateRect(w, &all, TRUE);
    PumpMessages();
    HDC dc = GetDC(child);
    FillRect(dc, &all, GetStockObject(BLACK_BRUSH));
    ReleaseDC(child, dc);
    // Dialog units and screen places saturate instead of wrapping around.
    RECT units{lo, lo, hi, hi};
    EXPECT_TRUE(MapDialogRect(nullptr, &units));
    EXPECT_LT(units.left, 0);
    EXPECT_LT(units.top, 0);
    EXPECT_GT(units.right, 0);
    EXPECT_GT(units.bottom, 0);
    POINT p{hi, lo};
    EXPECT_TRUE(ClientToScreen(child, &p));
    // A wrapped sum would flip the sign of a coordinate near the limit, so checking the sign is
    // enough here.
    EXPECT_GT(p.x, 0);
    EXPECT_LT(p.y, 0);
    // The places stay bounded after the move, the windows stay sound, and the child goes with
    // its parent.
    GetWindowRect(w, &r);
    EXPECT_LE(r.left, r.right);
    EXPECT_LE(r.right - r.left, 8192);
    EXPECT_LE(r.bottom - r.top, 8192);
    EXPECT_TRUE(IsWindow(child));
    EXPECT_EQ(GetParent(child), w);
    EXPECT_TRUE(DestroyWindow(w));
    EXPECT_FALSE(IsWindow(w));
    EXPECT_FALSE(IsWindow(child));
}

}  // namespace
}  // namespace tessera::plat
